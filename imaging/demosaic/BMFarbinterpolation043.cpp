#include "imaging/demosaic/BMFarbinterpolation043.h"

BMFarbinterpolation043::BMFarbinterpolation043()
{
    for (int i = 0; i < kTableLength; ++i) {
        const int v = i - kTableOffset;
        table[i] = static_cast<int16_t>(v < minimum ? minimum : v >= maximum ? maximum : v);
    }
}

int BMFarbinterpolation043::BayermaskenInterpolation()
{
    InterpolateCell([](int, int pair) { return pair >> 1; }, [this](int v) { return Table(v); }, true);
    return 1;
}
