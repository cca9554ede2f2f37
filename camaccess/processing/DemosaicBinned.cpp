/*
 * Turns a window of a Bayer mosaic into a smaller colour image by sampling one 2 × 2 cell per
 * block. The cell positions of red, blue and the two greens are worked out once from the layout;
 * because origin and steps are even, every block starts on the same colour phase and the same
 * indices serve throughout. The caller has to keep the window inside the source and supply planes
 * large enough for the result.
 */
#include "camaccess/processing/DemosaicBinned.h"

#include "camaccess/processing/DemosaicLayout.h"

#include <algorithm>

namespace vyk::lumbrix {

void DemosaicBinned(std::int32_t layout, const std::uint16_t* source, std::int32_t sourceWidth, std::int32_t bits,
                    std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height,
                    std::int32_t binningX, std::int32_t binningY, std::uint16_t* red, std::uint16_t* green,
                    std::uint16_t* blue, std::int32_t outputStride)
{
    // Factors 0, 1 and 2 give 2, and 3 gives 4, so a step is neither zero nor odd.
    const auto even = [](std::int32_t f) { return std::max(2, (f + 1) & ~1); };
    const std::int32_t bx = even(binningX);
    const std::int32_t by = even(binningY);
    left &= ~1;
    top &= ~1;
    const std::uint32_t maximum = (std::uint32_t{1} << std::clamp(bits, 0, 16)) - 1;
    // Positions in the cell (0 even row even column … 3 odd row odd column) of red and blue;
    // the greens are the other two.
    const bool topLeftGreen = (layout & 1) == 0;
    const bool rowZeroBlue = bayer::RowIsBlue(layout, 0);
    const std::int32_t colourOfRow0 = topLeftGreen ? 1 : 0;
    const std::int32_t colourOfRow1 = topLeftGreen ? 2 : 3;
    const std::int32_t redAt = rowZeroBlue ? colourOfRow1 : colourOfRow0;
    const std::int32_t blueAt = rowZeroBlue ? colourOfRow0 : colourOfRow1;
    const std::int32_t greenA = topLeftGreen ? 0 : 1;
    const std::int32_t greenB = topLeftGreen ? 3 : 2;
    std::ptrdiff_t outRow = 0;
    // With height 6 and by = 4, rows 0 and 4 yield output; height 5 yields row 0 alone.
    for (std::int32_t j = 0; j + 2 <= height; j += by, outRow += outputStride) {
        const std::uint16_t* r0 = source + static_cast<std::ptrdiff_t>(top + j) * sourceWidth + left;
        const std::uint16_t* r1 = r0 + sourceWidth;
        std::ptrdiff_t o = outRow;
        for (std::int32_t i = 0; i + 2 <= width; i += bx, ++o) {
            const std::uint32_t cell[4] = {r0[i], r0[i + 1], r1[i], r1[i + 1]};
            red[o] = static_cast<std::uint16_t>(std::min(cell[redAt], maximum));
            green[o] = static_cast<std::uint16_t>(std::min((cell[greenA] + cell[greenB]) >> 1, maximum));
            blue[o] = static_cast<std::uint16_t>(std::min(cell[blueAt], maximum));
        }
    }
}

}  // namespace vyk::lumbrix
