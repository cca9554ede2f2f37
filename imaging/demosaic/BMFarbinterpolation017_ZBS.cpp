#include "imaging/demosaic/BMFarbinterpolation017_ZBS.h"

using gravimund::demosaic::AlongRow;
using gravimund::demosaic::CellGreens;
using gravimund::demosaic::CellNeighbourhood;

namespace {

constexpr int kBorder = 2;
constexpr int kDivisor = 10000;
constexpr int kLineBorder = 6;

} // namespace

BMFarbinterpolation017_ZBS::BMFarbinterpolation017_ZBS()
{
    passCount = 1;
    border[0] = kBorder;
    divisor[0] = kDivisor;
}

int BMFarbinterpolation017_ZBS::ParameterInitUndCheck()
{
    if (const int code = BMFarbinterpolation000_ZBS01::ParameterInitUndCheck(); code != 0)
        return code;
    strides.Derive(mosaicCols, targetCols);
    return 0;
}

int BMFarbinterpolation017_ZBS::GetMaxRand()
{
    return kLineBorder;
}

int BMFarbinterpolation017_ZBS01::Interpolate(CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* red,
                                              CI2Matrix* green, CI2Matrix* blue)
{
    return Run(region, mosaic, red, green, blue, [this] { BayermaskenInterpolation(); });
}

int BMFarbinterpolation017_ZBS01::BayermaskenInterpolation()
{
    Cell([](const CellNeighbourhood& c) {
        const bool row = AlongRow(c.hR, c.vR);
        const int gR = (row ? c.rowR : c.colR) >> 1, gB = (row ? c.rowB : c.colB) >> 1;
        return CellGreens{gR, gB, gR, gB};
    });
    return 1;
}

int BMFarbinterpolation017_ZBS02::Interpolate(CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* red,
                                              CI2Matrix* green, CI2Matrix* blue)
{
    return Run(region, mosaic, red, green, blue, [this] { BayermaskenInterpolation(); });
}

int BMFarbinterpolation017_ZBS02::BayermaskenInterpolation()
{
    Cell([](const CellNeighbourhood& c) {
        const bool row = AlongRow(c.hR, c.vR);
        const int term = (row ? c.hR : c.vR) >> 2;
        const int gR = Fix(term + ((row ? c.rowR : c.colR) >> 1)), gB = Fix(term + ((row ? c.rowB : c.colB) >> 1));
        return CellGreens{gR, gB, gR, gB};
    });
    return 1;
}

int BMFarbinterpolation017_ZBS03::Interpolate(CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* red,
                                              CI2Matrix* green, CI2Matrix* blue)
{
    return Run(region, mosaic, red, green, blue, [this] { BayermaskenInterpolation(); });
}

int BMFarbinterpolation017_ZBS03::BayermaskenInterpolation()
{
    Cell([](const CellNeighbourhood& c) {
        const auto directional = [](int h, int v, int rowPair, int colPair) {
            return Fix(AlongRow(h, v) ? (h >> 2) + (rowPair >> 1) : (v >> 2) + (colPair >> 1));
        };
        const int gR = directional(c.hR, c.vR, c.rowR, c.colR), gB = directional(c.hB, c.vB, c.rowB, c.colB);
        return CellGreens{gR, gB, gR, gB};
    });
    return 1;
}
