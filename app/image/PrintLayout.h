#pragma once

#include <array>
#include <cstdint>

// The ten print settings as the preferences keep them.
struct PrintOptions {
    // The zoom edit's limits: above the largest while typing, below the smallest on leaving.
    static constexpr int kMaxZoom = 400;
    static constexpr int kMinZoom = 10;

    int scale = 100;
    bool fitToPage = true;
    bool centred = true;
    bool overlays = true;
    bool timeStamp = true;
    bool fileName = true;
    int left = 15;
    int right = 10;
    int top = 15;
    int bottom = 20;

    static PrintOptions FromPreferences(const std::array<std::int32_t, 10>& values);
    std::array<std::int32_t, 10> ToPreferences() const;
};

// A printer page: its size in millimetres and its resolution in dots per inch.
struct PrintPage {
    double widthMm = 0;
    double heightMm = 0;
    int dpiX = 0;
    int dpiY = 0;
};

// Where a picture of bitmapW x bitmapH goes on the page, in device pixels from the page's
// top-left corner.
struct PrintPlacement {
    // The printable area inside the margins and its offsets.
    int width = 0;
    int height = 0;
    int left = 0;
    int top = 0;
    // The footer's height (0 without time stamp and file name), its line and font height.
    int footer = 0;
    int footerLineY = 0;
    int fontHeight = 0;
    // The picture's destination.
    int x = 0;
    int y = 0;
    int drawWidth = 0;
    int drawHeight = 0;
};

// Vertical lengths use the vertical resolution, horizontal ones the horizontal.
PrintPlacement PlaceOnPage(const PrintPage& page, const PrintOptions& options, int bitmapW, int bitmapH);
