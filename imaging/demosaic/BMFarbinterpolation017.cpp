#include "imaging/demosaic/BMFarbinterpolation017.h"

namespace {

constexpr int kBorder = 2;
constexpr int kDivisor = 10000;
constexpr int kLineBorder = 6;

} // namespace

BMFarbinterpolation017::BMFarbinterpolation017()
{
    passCount = 1;
    border[0] = kBorder;
    divisor[0] = kDivisor;
}

int BMFarbinterpolation017::Interpolate(CBereich_Offset* newRegion, CI2Matrix* newMosaic, CI2Matrix* newRed,
                                        CI2Matrix* newGreen, CI2Matrix* newBlue)
{
    if (const int code = BeginRun(newRegion, newMosaic, newRed, newGreen, newBlue); code != 0)
        return code;
    InitPointerBereich();
    WalkCells([this] { UpdatePointerUndWerteZeilenanfang(); }, [this] { BayermaskenInterpolation(); },
              [this] { UpdatePointerBayerzelle(); }, true, [this] { UpdatePointerZeilenende(); });
    return EndRun();
}

int BMFarbinterpolation017::ParameterInitUndCheck()
{
    if (const int code = BMFarbinterpolation000::ParameterInitUndCheck(); code != 0)
        return code;
    strides.Derive(mosaicCols, targetCols);
    return 0;
}

int BMFarbinterpolation017::GetMaxRand()
{
    return kLineBorder;
}

int BMFarbinterpolation017::BayermaskenInterpolation()
{
    InterpolateCell([](int difference, int pair) { return (difference >> 2) + (pair >> 1); },
                    [this](int v) { return Limit(v); }, false);
    return 1;
}
