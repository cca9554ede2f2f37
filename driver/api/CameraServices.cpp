/*
 * Translates between the driver's conventions and those of the camera access library: image
 * records one way, result codes the other.
 */
#include "driver/api/CameraServices.h"

#include <bit>

namespace vyk::driver {

void ConvertPuxImgToLumxImage(const puxImg& image, LUMX_IMAGE& out)
{
    out.Plane = image.pBw;
    out.Red = image.pRed;
    out.Green = image.pGreen;
    out.Blue = image.pBlue;
    out.Channels = uint32_t(image.channels);
    out.Width = uint32_t(image.dimX);
    out.Height = uint32_t(image.dimY);
    // A mask of 0x0FFF gives 12, a zero mask gives 0.
    out.BitsPerSample = uint32_t(std::bit_width(image.bitmask));
    out.CameraClass = 1;
    out.Attribute1 = 0;
    out.Attribute2 = 0;
    // Any channel count other than 1, 0 included, counts as colour.
    out.ColourFlag = image.channels != 1 ? 1 : 0;
    out.Ticks = image.stdTicks;
    out.AdditionalTicks = image.addTicks;
    out.BitMask = image.bitmask;
}

int32_t CheckResultToError(int32_t value)
{
    switch (value) {
    case 0: return puxOK;
    case 1: return puxErrRange;
    default: return puxErrArgument;
    }
}

}  // namespace vyk::driver
