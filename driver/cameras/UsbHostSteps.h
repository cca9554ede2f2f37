#pragma once

// What the host processing of a USB camera's raw frame asks of the camera access library: the
// step list of the processing parameters and the mode of its shading table.

#include <cstdint>
#include <vector>

namespace vyk::driver {

struct UsbHostStepChoice {
    bool shading;       // a reference is asked for and a host block exists
    bool matrixEnabled;  // the colour-matrix record's enable byte
    uint32_t correctColors;
    int32_t ciCode;
    int32_t transferCode;
};

// In order, ended by 0: 3 shading; 33 the matrix before interpolation (a bit of 0xF0000 in
// correctColors); 8 for ciCode 1, else 7; 15 the matrix after interpolation; 34 for transfer
// 219, 49 for transfer 4.
std::vector<uint32_t> UsbHostSteps(const UsbHostStepChoice& choice);

// Mode word of the shading table: 2 with both references, 4 with black only, 0 with white only.
uint32_t UsbShadingMode(bool black, bool white);

// Bits per sample of a bit mask: the number of its highest set bit + 1, 12 for 0.
uint32_t UsbBitsOfMask(uint32_t bitmask);

}  // namespace vyk::driver
