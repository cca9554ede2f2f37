#pragma once

#include <cstdint>
#include <memory>

class VykImg;

// A window pixel buffer: 4 bytes per pixel (blue, green, red, unused), rows without gaps.
struct DisplayBuffer {
    std::unique_ptr<std::uint8_t[]> pixels;
    // The size the buffer was allocated for.
    int width = 0;
    int height = 0;
    // Frees and allocates again when the size changed; false (and 0 x 0) when that fails.
    bool Fit(int w, int h);
};

// What of the shown image goes into the display buffer.
struct DisplaySection {
    int originX = 0;
    int originY = 0;
    int srcW = 0;
    int srcH = 0;
    int nom = 1;
    int denom = 1;
};

// Converts the visible part of the image's 24-bit DIB into `buffer` of displayWidth x
// displayHeight: every m-th pixel when reducing 1:m, each pixel m x m times when magnifying
// m:1, else copied. Unchanged (false) without DIB or with an origin outside the image; when the
// buffer cannot be had, displayWidth and displayHeight become 0.
bool BuildDisplayBuffer(const VykImg& image, const DisplaySection& section, DisplayBuffer& buffer, int& displayWidth,
                        int& displayHeight);
// The whole image unscaled into `buffer` (sized to it; 0 x 0 when that fails).
bool BuildSecondBuffer(const VykImg& image, DisplayBuffer& buffer);
// Every pixel with a blue, green or red byte of 255 takes the marking colour 0 ... 7.
void MarkSaturated(std::uint8_t* pixels, int width, int height, int colour);
