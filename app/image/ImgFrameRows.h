#pragma once

// Heights of the image frame's two rows: the image window and the gallery (155 pixels or
// hidden) in a frame `height` pixels high.
struct ImgFrameRows {
    int image = 0;
    int gallery = 0;
    bool operator==(const ImgFrameRows&) const = default;
};

inline constexpr int kGalleryRowHeight = 155;

ImgFrameRows SplitterRowsFor(int height, bool showGallery);
