#pragma once

#include <cstdint>

// One row of the command processor's resolution-mode table, as the camera classes read it:
// ten 32-bit words, 40 bytes.
struct VykResModeInfo {
    int32_t key = 0;
    int32_t stepCode = 0;  // the interpolation step of the mode (7, 8, or 0 for none)
    int32_t acqModeCode = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t factor = 0;
    int32_t binningX = 0;
    int32_t binningY = 0;
    int32_t binningKind = 0;
    int32_t timingConstant = 0;
};
static_assert(sizeof(VykResModeInfo) == 40);
