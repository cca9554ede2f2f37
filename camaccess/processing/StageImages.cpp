/*
 * Checks whether a pair of images suits a step code before a stage works on them. The first failed
 * check decides the result, so two unusable images give 1 and a size mismatch is reported ahead of
 * a channel mismatch.
 */
#include "camaccess/processing/StageImages.h"

namespace vyk::lumbrix {
namespace {

bool HasSizeAndPlanes(const LUMX_IMAGE& image)
{
    // The signed casts reject sizes of 2^31 and above, which would turn negative in 32-bit signed
    // arithmetic.
    if (image.Width == 0 || image.Height == 0 || static_cast<std::int32_t>(image.Width) < 0 ||
        static_cast<std::int32_t>(image.Height) < 0) {
        return false;
    }
    return image.Channels == 3 ? image.Red && image.Green && image.Blue : image.Plane != nullptr;
}

bool KeepsGeometry(std::int32_t code) { return (code >= 1 && code <= 6) || code == 32 || code == 33; }

bool Interpolates(std::int32_t code)
{
    return code == 7 || code == 8 || code == 30 || code == 31 || code == 44 || code == 45;
}

}  // namespace

std::int32_t CheckStageImages(const LUMX_IMAGE& input, std::int32_t code, const LUMX_IMAGE& output)
{
    if (!HasSizeAndPlanes(input)) {
        return 1;
    }
    if (!HasSizeAndPlanes(output)) {
        return 2;
    }
    if (KeepsGeometry(code) && (input.Width != output.Width || input.Height != output.Height ||
                                input.BitsPerSample != output.BitsPerSample)) {
        return 3;
    }
    if (Interpolates(code)) {
        if (input.Channels != 1) {
            return 4;
        }
        return output.Channels == 3 ? 0 : 5;
    }
    // Codes that keep the geometry also get here, so images of equal size and depth still give 6
    // when their channel codes differ.
    return input.Channels != output.Channels ? 6 : 0;
}

}  // namespace vyk::lumbrix
