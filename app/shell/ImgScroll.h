#pragma once

#include "app/shell/VykRoi.h"

// What the image window's scroll bars show.
struct ScrollBarState {
    bool shown = false;
    int min = 0;
    int max = 0;
    int page = 0;
    int pos = 0;
    bool operator==(const ScrollBarState&) const = default;
};

// The image window as its scroll bars see it: the geometry, and a new source origin that the
// window lays out again.
class ImgScrollViewIF {
public:
    virtual ~ImgScrollViewIF() = default;
    virtual RoiViewGeometry ScrollGeometry() const = 0;
    virtual void ScrollTo(int x, int y) = 0;
};

// The image window's scroll-bar object.
class ImgScroll {
public:
    // Scroll codes of OnScroll.
    enum : int {
        kLineUp = 0, kLineDown, kPageUp, kPageDown, kThumbPosition, kThumbTrack, kTop, kBottom, kEndScroll,
    };

    // bar 0 horizontal, 1 vertical.
    void OnScroll(int bar, int code, int position);
    void UpdateScrollBars();

    ImgScrollViewIF* view = nullptr;
    int lineStep = 1;
    ScrollBarState vertical;
    ScrollBarState horizontal;
};
