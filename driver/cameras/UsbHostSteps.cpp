/*
 * Turns an acquisition's choices into the zero-ended step list and the mode word for the camera
 * access library, with functions that keep no state.
 */
#include "driver/cameras/UsbHostSteps.h"

#include <bit>

namespace vyk::driver {

std::vector<uint32_t> UsbHostSteps(const UsbHostStepChoice& choice)
{
    std::vector<uint32_t> steps;
    const bool beforeInterpolation = (choice.correctColors & 0xF0000) != 0;
    if (choice.shading) {
        steps.push_back(3);
    }
    if (choice.matrixEnabled && beforeInterpolation) {
        steps.push_back(33);
    }
    // This step is pushed in every case, with the matrix on one side of it at most. Shading,
    // matrix, correctColors 0x10000, ciCode 1 and transfer 219 give 3, 33, 8, 34, 0.
    steps.push_back(choice.ciCode == 1 ? 8 : 7);
    if (choice.matrixEnabled && !beforeInterpolation) {
        steps.push_back(15);
    }
    if (choice.transferCode == 219) {
        steps.push_back(34);
    } else if (choice.transferCode == 4) {
        steps.push_back(49);
    }
    steps.push_back(0);
    return steps;
}

uint32_t UsbShadingMode(bool black, bool white)
{
    if (black && white) {
        return 2;
    }
    return black ? 4 : 0;
}

uint32_t UsbBitsOfMask(uint32_t bitmask)
{
    return bitmask == 0 ? 12 : uint32_t(std::bit_width(bitmask));
}

}  // namespace vyk::driver
