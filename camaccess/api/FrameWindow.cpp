/*
 * Derives the window the camera reads out from a requested one, then rewrites the request as the
 * window of the delivered frame.
 */
#include "camaccess/api/FrameWindow.h"

#include <algorithm>

namespace vyk::lumbrix {

namespace {

bool RoundsUp(std::int32_t mode)
{
    return mode == 257 || mode == 258 || mode == 273 || mode == 274 || mode == 277 || mode == 278;
}

// The line-skipping modes read whole sensor columns; their height is not checked.
bool ChecksHeight(std::int32_t mode)
{
    const bool skipping = (mode >= 257 && mode <= 259) || (mode >= 273 && mode <= 278) ||
                          (mode >= 290 && mode <= 295) || mode == 321;
    return !skipping;
}

}  // namespace

FrameWindowResult SetUpFrameWindow(const FrameWindowInput& in, Window& stepWindow)
{
    // Keeps the divisions below valid for a step of 0.
    const std::int32_t s = std::max(in.lineStep, 1);
    FrameWindowResult result;
    Window& f = result.frame;
    if (in.colour) {
        f.x = EvenDown(stepWindow.x);
        f.y = EvenDown(stepWindow.y / s);
        f.width = RoundsUp(in.mode) ? EvenUp(stepWindow.width) : EvenDown(stepWindow.width);
        f.height = RoundsUp(in.mode) ? EvenUp(stepWindow.height / s) : EvenDown(stepWindow.height / s);
        if (in.cameraType == 11 && in.binningMode == 2 && in.binningX > 0) {
            // Makes the width a whole number of bins: 998 with binning 3 gives 332 bins and a
            // width of 996.
            f.width = EvenDown(f.width / in.binningX) * in.binningX;
        }
    } else {
        f = {stepWindow.x, stepWindow.y / s, stepWindow.width, stepWindow.height / s};
    }
    // Tested after the rounding, which can push a width past the limit; the sums are 64-bit so
    // that large values do not wrap. A window outside is only reported, and the rest still runs.
    result.inside = f.x >= 0 && f.y >= 0 && std::int64_t{f.x} + f.width <= in.usableWidth &&
                    (!ChecksHeight(in.mode) || std::int64_t{f.y} + f.height <= in.usableHeight);

    const auto even = [&](std::int32_t v) { return in.colour ? EvenDown(v) : v; };
    // The request is overwritten here, so the frame must be complete. With a vertical camera
    // binning of 2, a frame height of 1200 stays and the step height becomes 600.
    stepWindow = {0, 0, f.width, f.height};
    if (in.cameraBinY > 1) {
        result.binY = in.cameraBinY;
        stepWindow.height = even(f.height / result.binY);
    }
    if (in.cameraBinX > 1) {
        result.binX = in.cameraBinX;
        stepWindow.width = even(f.width / result.binX);
    }
    return result;
}

}  // namespace vyk::lumbrix
