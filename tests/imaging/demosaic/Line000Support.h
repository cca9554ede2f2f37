#pragma once
// Makers and run helpers for the 000 demosaicing line's tests.
#include <memory>
#include <string>

#include "imaging/demosaic/BMFarbinterpolation014.h"
#include "imaging/demosaic/BMFarbinterpolation017.h"
#include "imaging/demosaic/BMFarbinterpolation026.h"
#include "imaging/demosaic/BMFarbinterpolation033.h"
#include "imaging/demosaic/BMFarbinterpolation041.h"
#include "imaging/demosaic/BMFarbinterpolation042.h"
#include "imaging/demosaic/BMFarbinterpolation043.h"
#include "tests/imaging/demosaic/MosaicFixture.h"

namespace demosaic_test {

inline std::unique_ptr<BMFarbinterpolation000> MakeLine000(int number)
{
    switch (number) {
    case 14:
        return std::make_unique<BMFarbinterpolation014>();
    case 26:
        return std::make_unique<BMFarbinterpolation026>();
    case 33:
        return std::make_unique<BMFarbinterpolation033>();
    case 41:
        return std::make_unique<BMFarbinterpolation041>();
    case 42:
        return std::make_unique<BMFarbinterpolation042>();
    case 43:
        return std::make_unique<BMFarbinterpolation043>();
    default:
        return std::make_unique<BMFarbinterpolation017>();
    }
}

inline std::string VariantName(int number)
{
    return "V0" + std::to_string(number);
}

inline int RunLine000(BMFarbinterpolation000& algorithm, CBereich_Offset region, Plane& mosaic, RgbPlanes& planes)
{
    return algorithm.Interpolate(&region, &mosaic.matrix, &planes.red.matrix, &planes.green.matrix,
                                 &planes.blue.matrix);
}

} // namespace demosaic_test
