#pragma once
// Stand-in for the seam correction of multi-output sensors, replaced by the development
// subsystem: made over a mosaic's pixels and size, it logs its run and leaves them as they are.
#include <cstdint>

#include "imaging/facade/StandInObject.h"

class TRGGBBitmapDestitchHV : public gravimund::StandInObject {
public:
    TRGGBBitmapDestitchHV(uint16_t* pixels, int columns, int rows)
        : StandInObject("TRGGBBitmapDestitchHV", 16383), pixels_(pixels), columns_(columns), rows_(rows)
    {
    }

    int Destitch()
    {
        Log("Destitch", {pixels_ != nullptr, columns_, rows_, setting});
        return 0;
    }

    int setting = 2;

private:
    uint16_t* pixels_;
    int columns_;
    int rows_;
};
