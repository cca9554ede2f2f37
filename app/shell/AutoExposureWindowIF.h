#pragma once

#include "app/util/WinRect.h"

#include <array>

// What the auto exposure asks of the image window: its two auto-exposure rectangles and its
// image tools. The image window implements it; the command processor finds it behind the
// window's message target.
class AutoExposureWindowIF {
public:
    // The tools that drag the auto-exposure region and the image-region rectangle.
    static constexpr int kAutoExposureTool = 7;
    static constexpr int kImageRegionTool = 8;

    virtual ~AutoExposureWindowIF() = default;
    // The auto-exposure region in image pixels.
    virtual WinRect AutoExposureRect() = 0;
    // The image-region auto exposure's rectangle in image pixels.
    virtual WinRect ImageRegionRect() = 0;
    // Puts the image-region rectangle at fractions (top, left, bottom, right) of the image.
    virtual void RestoreImageRegionRect(const std::array<double, 4>& fractions) = 0;
    virtual int ImageTool() = 0;
    // Switches the tool and brings the toolbar up to date.
    virtual void SelectImageTool(int tool) = 0;
    virtual void RepaintImage() = 0;
};
