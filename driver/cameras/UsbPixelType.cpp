/*
 * Chooses the pixel-format code for an acquisition: host processing may first rewrite mode and
 * transfer code, then colour, rawness, transfer code and bit depth decide.
 */
#include "driver/cameras/UsbPixelType.h"

namespace vyk::driver {

namespace {

constexpr int32_t kTransferDib = 219;
constexpr int32_t kTransferPlanar8 = 4;

uint32_t MonochromeType(int32_t transfer, uint32_t bitDepth)
{
    if (transfer == kTransferDib) {
        return kPixelMonoDib;
    }
    if (transfer == kTransferPlanar8) {
        return kPixelMono8;
    }
    // A depth other than 10 is treated as 12.
    return bitDepth == 10 ? kPixelMono10 : kPixelMono12;
}

}  // namespace

uint32_t UsbPixelType(const puxAcquisParams& params, int32_t type, bool colour, uint32_t bitDepth, bool hostProcessing)
{
    int32_t mode = params.mode;
    int32_t transfer = params.ccdtransferCode;
    // The transfer code is cleared along with the mode, otherwise an 8-bit transfer would ask for
    // 8-bit Bayer data. A 12-bit colour camera with transfer 219 thus gets kPixelBayerGR12, not
    // kPixelBGR8Packed.
    if (hostProcessing && params.runas == 0 && params.mode == 1 && params.ciCode != 0) {
        mode = 0;
        transfer = 0;
    }
    // Checked before the colour test, so monochrome cameras also get 0 here.
    if (mode < 0 || mode > 12) {
        return 0;
    }
    // Mode 10 of type 16 delivers the raw mosaic.
    const bool raw = mode == 0 || (mode == 10 && type == 16);
    if (!colour) {
        return MonochromeType(transfer, bitDepth);
    }
    if (raw) {
        if (transfer == kTransferDib || transfer == kTransferPlanar8) {
            return kPixelBayerGR8;
        }
        return bitDepth == 10 ? kPixelBayerGR10 : kPixelBayerGR12;
    }
    if (transfer == kTransferDib) {
        return kPixelBGR8Packed;
    }
    if (transfer == kTransferPlanar8) {
        return kPixelRGB8Planar;
    }
    return bitDepth == 10 ? kPixelRGB10Planar : kPixelRGB12Planar;
}

}  // namespace vyk::driver
