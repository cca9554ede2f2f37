#pragma once

#include <cstdint>

// The application's image object. Stand-in until the real image code is built: only the frame information
// that the command processor's worker copies into a live buffer.
class VykImg {
public:
    void ResetBitmapState() { bitmapState = 0; }

    uint32_t frameNumber = 0;
    uint32_t frameWords[4] = {0, 0, 0, 0};
    uint32_t stdTicks = 0;
    uint32_t addTicks = 0;
    uint32_t exposureTime = 0;
    int frameSkip = 0;
    int bitmapState = 0;
};
