#pragma once

#include <cstdint>

namespace vyk::lumbrix {

class ImageRows;

// Colour-difference demosaic: green as in the bilinear kernel (edges average three samples),
// then red and blue as green plus the colour difference (sample − green) interpolated along
// the colour's rows and between them, limited to 0..65535. Width and height are those of the
// output rows (source rows may be further apart); nothing is done for an empty image or
// samples of other than 2 bytes.
void DemosaicColourDifference(const ImageRows& source, const ImageRows& output, std::int32_t layout);

// Sets the outer `left`/`right` columns and `top`/`bottom` rows of a plane (rows `width` apart) to 0.
void ClearBorderFrame(std::uint16_t* plane, std::int32_t width, std::int32_t height, std::int32_t left,
                      std::int32_t right, std::int32_t top, std::int32_t bottom);

// Which rows of the frame a banded run recomputes: the top strip belongs to the first band, the
// bottom strip to the last; the column strips run in every band.
struct FrameRows {
    bool top = true;
    bool bottom = true;
};

// The colour-difference demosaic of a width × height mosaic with its border frame (16 left,
// 14 right, 18 top, 12 bottom) recomputed by the bilinear kernel on strips with one line of
// context. Source rows are `sourceStride` samples apart, output rows `outputStride`; `bits` is the
// sample depth (2 bytes for 9 to 16 bits). An image too
// small for the frame and its context is demosaiced by the bilinear kernel alone.
void DemosaicColourDifferenceWindow(std::int32_t layout, const std::uint16_t* source, std::int32_t sourceStride,
                                    std::int32_t width, std::int32_t height, std::int32_t bits, std::uint16_t* red,
                                    std::uint16_t* green, std::uint16_t* blue, std::int32_t outputStride,
                                    FrameRows frame = {});

// The same over a whole image.
void DemosaicColourDifferenceImage(std::int32_t layout, const std::uint16_t* source, std::int32_t width,
                                   std::int32_t height, std::int32_t bits, std::uint16_t* red,
                                   std::uint16_t* green, std::uint16_t* blue);

}  // namespace vyk::lumbrix
