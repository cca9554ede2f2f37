#pragma once

#include "app/util/C42Roi.h"

// The view geometry a region reads from the image window.
struct RoiViewGeometry {
    int imageWidth = 0;
    int imageHeight = 0;
    int border = 0;
    // Image pixel shown at the view's top-left, and the visible size in image pixels.
    int scrollX = 0;
    int scrollY = 0;
    int visibleWidth = 0;
    int visibleHeight = 0;
    // Origin of the displayed image in the window, and its size in window pixels.
    int originX = 0;
    int originY = 0;
    int displayWidth = 0;
    int displayHeight = 0;
    // 0 numerator / denominator, 1 the factor, other modes 1.0.
    int zoomMode = 0;
    int nom = 1;
    int denom = 1;
    float factor = 1.0f;
    WinRect imageArea;

    float Zoom() const
    {
        if (zoomMode == 0)
            return denom != 0 ? static_cast<float>(nom) / static_cast<float>(denom) : 1.0f;
        return zoomMode == 1 ? factor : 1.0f;
    }
};

// The image window as its regions see it.
class VykRoiViewIF {
public:
    virtual ~VykRoiViewIF() = default;
    virtual RoiViewGeometry RoiGeometry() const = 0;
    virtual void InvalidateImageArea() = 0;
};

// A region of the image window: the window rectangle of C42Roi plus the same region in image
// pixels, kept in step through the window's zoom and scroll position.
class VykRoi : public C42Roi {
public:
    VykRoi() = default;

    int Track(WinPoint p) override;
    void EndTrack() override;
    // Style 0 single outline starting white, 1 double outline starting black.
    void Draw(DashCanvas& dc, int style);

    int SetFromImage(bool show, int allowed, int options);
    void ApplyRelative();
    void ClampToImage();
    void ImageToWindow();
    void Update();
    WinRect GetImageRect() const { return imageRect; }
    void SetImageRect(const WinRect& r);
    void MoveCenterTo(int x, int y);

    double relCentreX = 0;
    double relCentreY = 0;
    bool needsUpdate = true;
    VykRoiViewIF* view = nullptr;
    WinRect imageRect{1, 1, 50, 50};

private:
    using C42Roi::Draw;
    void DrawFrame(DashCanvas& dc, const WinRect& r, int style) const;
};

// The rectangle with left <= right and top <= bottom.
WinRect NormalizeRect(WinRect rect);
