#include "imaging/demosaic/BMFarbinterpolation17.h"

#include "imaging/demosaic/BayerMaskCell.h"

using gravimund::demosaic::AlongRow;
using gravimund::demosaic::CellNeighbourhood;

namespace {

constexpr int kMargin = 2;

} // namespace

int BMFarbinterpolation17::ParameterInitUndCheck(int mt, int ml, int pt, int pl)
{
    if (const int code = BMFarbinterpolation::ParameterInitUndCheck(mt, ml, pt, pl); code != 0)
        return code;
    strides.Derive(mosaicCols, targetCols);
    return 0;
}

int BMFarbinterpolation17::Interpolate(CBereich_Offset* newRegion, CI2Matrix* newMosaic, CI2Matrix* newRed,
                                       CI2Matrix* newGreen, CI2Matrix* newBlue, CBereichsAbbildung* newMapping)
{
    StoreInputs(newRegion, newMosaic, newRed, newGreen, newBlue);
    if (const int code = ParameterInitUndCheck(kMargin, kMargin, kMargin, kMargin); code != 0)
        return code;
    if (newMapping != nullptr)
        *newMapping = mapping;
    InitPointerBereich();
    WalkCells([this] { UpdatePointerUndWerteZeilenanfang(); }, [this] { BayermaskenInterpolation(); },
              [this] { UpdatePointerBayerzelle(); }, [this] { UpdatePointerZeilenende(); });
    MirrorRegionPlanes();
    return kDone;
}

int BMFarbinterpolation17::BayermaskenInterpolation()
{
    const auto limit = [this](int v) { return v < minimum ? minimum : v > maximum ? maximum : v; };
    const auto estimate = [](int difference, int pair) { return difference / 4 + (pair >> 1); };
    gravimund::demosaic::InterpolateBayerCell<true>(gravimund::demosaic::CellOf(*this), [&](const CellNeighbourhood& c) {
        const int gR = limit(AlongRow(c.hR, c.vR) ? estimate(c.hR, c.rowR) : estimate(c.vR, c.colR));
        const int gB = limit(AlongRow(c.hB, c.vB) ? estimate(c.hB, c.rowB) : estimate(c.vB, c.colB));
        return gravimund::demosaic::CellGreens{gR, gB, gR, gB};
    }, limit);
    return 1;
}
