// The pixel type of a USB camera's acquisition by mode, transfer code, bit depth and colour.
#include "driver/cameras/UsbPixelType.h"

#include <gtest/gtest.h>

namespace vyk::driver {
namespace {

// Leaves runas and ciCode at 0 unless a row passes them, because the pixel type depends on both
// once the host does the processing.
puxAcquisParams Params(int32_t mode, int32_t transfer, int32_t runas = 0, int32_t ciCode = 0)
{
    // Value-initialised so that the fields not set below are zero and cannot sway the result.
    puxAcquisParams params{};
    params.mode = mode;
    params.ccdtransferCode = transfer;
    params.runas = runas;
    params.ciCode = ciCode;
    return params;
}

TEST(UsbPixelType, ByModeTransferBitsAndColour)
{
    // Each row fills the fields in this order. For mode 0 on colour type 11, transfer 219 or 4
    // gives 8-bit Bayer, while transfer 0 follows the bits: 10 gives BayerGR10, 12 gives
    // BayerGR12. Modes 13 and -1 give 0. The last four rows start from one raw case and change
    // host, runas or ciCode in turn, each of which brings back BGR8.
    const struct {
        puxAcquisParams params;
        int32_t type;
        bool colour;
        uint32_t bits;
        bool host;
        uint32_t expected;
    } cases[] = {
        {Params(1, 219), 11, true, 12, false, kPixelBGR8Packed},
        {Params(3, 4), 11, true, 12, false, kPixelRGB8Planar},
        {Params(2, 0), 11, true, 10, false, kPixelRGB10Planar},
        {Params(12, 0), 11, true, 12, false, kPixelRGB12Planar},
        {Params(1, 219), 7, false, 12, false, kPixelMonoDib},
        {Params(1, 4), 7, false, 12, false, kPixelMono8},
        {Params(1, 0), 7, false, 10, false, kPixelMono10},
        {Params(0, 0), 7, false, 12, false, kPixelMono12},
        {Params(0, 219), 11, true, 12, false, kPixelBayerGR8},
        {Params(0, 4), 11, true, 12, false, kPixelBayerGR8},
        {Params(0, 0), 11, true, 10, false, kPixelBayerGR10},
        {Params(0, 0), 11, true, 12, false, kPixelBayerGR12},
        {Params(10, 219), 16, true, 12, false, kPixelBayerGR8},
        {Params(10, 219), 15, true, 12, false, kPixelBGR8Packed},
        {Params(13, 0), 11, true, 12, false, 0u},
        {Params(-1, 0), 11, true, 12, false, 0u},
        // Host processing takes an interpolated mode-1 request raw.
        {Params(1, 219, 0, 3), 11, true, 12, true, kPixelBayerGR12},
        {Params(1, 219, 0, 3), 11, true, 12, false, kPixelBGR8Packed},
        {Params(1, 219, 1, 3), 11, true, 12, true, kPixelBGR8Packed},
        {Params(1, 219, 0, 0), 11, true, 12, true, kPixelBGR8Packed},
    };
    // EXPECT rather than ASSERT keeps the loop going, so one wrong row does not hide the others.
    for (const auto& c : cases) {
        EXPECT_EQ(UsbPixelType(c.params, c.type, c.colour, c.bits, c.host), c.expected)
            << "mode " << c.params.mode << " transfer " << c.params.ccdtransferCode << " type " << c.type;
    }
}

}  // namespace
}  // namespace vyk::driver
