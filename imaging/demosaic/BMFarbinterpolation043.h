#pragma once
// The Bayer-mask demosaicing with the plain mean of the two greens of the chosen direction, and
// every limiting done by one read of a table built at construction from the grey range of that
// moment: entries for -16384 ... 32767.
#include <array>

#include "imaging/demosaic/BMFarbinterpolation017.h"

class GRAVIMUND_API BMFarbinterpolation043 : public BMFarbinterpolation017 {
public:
    static constexpr int kTableOffset = 16384;
    static constexpr int kTableLength = 3 * 16384;

    BMFarbinterpolation043();

    int BayermaskenInterpolation() override;

    std::array<int16_t, kTableLength> table;

private:
    // The table's entry of v; an index beyond the table counts as its nearest end.
    int Table(int v) const
    {
        const int index = v + kTableOffset;
        return table[index < 0 ? 0 : index >= kTableLength ? kTableLength - 1 : index];
    }
};
