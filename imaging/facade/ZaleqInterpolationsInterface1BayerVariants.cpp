// The Bayer-mask variants built for one call (codes 2019-2021) and the runs of the checkerboard
// green line (codes 2202-2205) on the whole mosaic or on a copy of the region.
#include <cstddef>

#include "imaging/base/BereichsCopy.h"
#include "imaging/facade/ZaleqGuard.h"
#include "imaging/facade/ZaleqInterpolationsInterface1.h"
#include "imaging/facade/ZaleqResults.h"

using namespace gravimund;

namespace {

// What the G objects answer for planes they cannot serve.
constexpr int kPlanesRefused = 1;

}  // namespace

int ZaleqInterpolationsInterface1::OnCallVariant(int code, const std::function<int(BMFarbinterpolation017_ZBS&)>& f)
{
    const auto run = [&](BMFarbinterpolation017_ZBS&& object) {
        object.maximum = satz1999.ints[0];
        return f(object);
    };
    switch (code) {
    case 2019: return run(BMFarbinterpolation017_ZBS01{});
    case 2020: return run(BMFarbinterpolation017_ZBS02{});
    case 2021: return run(BMFarbinterpolation017_ZBS03{});
    default: return kNotServed;
    }
}

// The copy in work plane 3 starts at the region's first row and column, so the red pixel's
// parities there are the region's offset with those of its origin taken out. A region of whole
// rows of the mosaic is already such a plane inside the mosaic's block: the objects only read
// their mosaic, so they take those rows where they are (a band of a frame in a tiled run copied
// its rows first, a pass over the band that the result does not need).
int ZaleqInterpolationsInterface1::RunLineG(int code, CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* red,
                                            CI2Matrix* green, CI2Matrix* blue)
{
    if (region == nullptr || mosaic == nullptr || red == nullptr)
        return kNotServed;
    Require(CreateLineObject(code));
    if (red->rows == mosaic->rows && red->cols == mosaic->cols)
        return objectG->Interpolate(region->bayerOffset, mosaic, red, green, blue);
    const int origin = ((region->firstRow & 1) << 1) | (region->firstCol & 1);
    if (mosaic->data != nullptr && region->firstCol == 0 && region->lastCol == mosaic->cols - 1 &&
        region->firstRow >= 0 && region->firstRow <= region->lastRow && region->lastRow < mosaic->rows) {
        CI2Matrix rows;
        rows.Init(region->lastRow - region->firstRow + 1, mosaic->cols,
                  mosaic->data + static_cast<std::ptrdiff_t>(region->firstRow) * mosaic->cols);
        return objectG->Interpolate(region->bayerOffset ^ origin, &rows, red, green, blue);
    }
    Require(SetArbeitsMatrixBereich(region));
    if (BVA_CopyMatrix(region, mosaic, &workPlane3) != 0)
        return kPlanesRefused;
    return objectG->Interpolate(region->bayerOffset ^ origin, &workPlane3, red, green, blue);
}
