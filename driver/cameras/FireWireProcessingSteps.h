#pragma once

// The processing step list of a FireWire acquisition (the camera access library's step codes),
// chosen by the acquisition mode code, the mode row and what the processing parameters carry.

#include "camaccess/api/Lumbrix.h"

#include <array>
#include <cstdint>

namespace vyk::driver {

struct ProcessingStepInputs {
    int32_t type = 0;
    int32_t modeRow = 0;          // ModeRowIndex of the record's mode
    int32_t acquisitionCode = 0;  // the acquisition mode code sent
    int32_t interpolation = 0;    // the colour-interpolation index
    uint32_t colorCode = 0;       // correctColors with the selected matrix in its low 16 bits
    bool whiteBalance = false;
    bool transfer219 = false;     // the sensor transfer code is 219
    uint8_t dorvaStep = 0;        // option byte 89 of the record
    bool defects = false;         // the defect pair has a count and a pointer
    // The direct pipeline's rows 29 and 30: the mode of that row supports black and white
    // shading.
    bool rowShading = false;
    // Type 17 white balance in the pipeline replaces the white-correction factors with these
    // Bayer-site gains (g1, (g3 + g0) / 2, g2).
    std::array<double, 4> gains{1.0, 1.0, 1.0, 1.0};
};

// Writes the list from the first step, ended by 0; the shading table and the colour matrix are
// taken from the parameters. An acquisition mode code of neither pipeline leaves the list as it
// was.
void BuildProcessingSteps(const ProcessingStepInputs& in, LumxProcessingParameters& proc);

}  // namespace vyk::driver
