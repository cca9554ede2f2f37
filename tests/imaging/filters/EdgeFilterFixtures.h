#pragma once
// Shared pieces of the edge-weighted noise, sharpening and edge-smoothing tests: three random
// colour planes, the mixing rules as plain per-pixel formulas, the library's means as the
// filters call them, and the texts of a time table.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "imaging/algorithms/KastenFilter000.h"
#include "imaging/base/BildCopy.h"
#include "imaging/base/CTimeTable.h"
#include "imaging/base/GaussFilter000.h"
#include "tests/imaging/algorithms/FilterImage.h"

namespace gravimund::test {

struct ColourPlanes {
    ColourPlanes(int rows, int cols, unsigned seed, int maxValue)
        : red(FilterImage::Random(rows, cols, seed, maxValue)),
          green(FilterImage::Random(rows, cols, seed + 1, maxValue)),
          blue(FilterImage::Random(rows, cols, seed + 2, maxValue))
    {
    }
    FilterImage red;
    FilterImage green;
    FilterImage blue;
};

inline int MixARef(int o, int s, int d, int t)
{
    return d < t ? static_cast<int>((static_cast<int64_t>(d) * o + (static_cast<int64_t>(t) - d) * s) / t) : o;
}

inline int MixBRef(int o, int s, int da, int ta, int db, int tb)
{
    if (da > ta || db > tb)
        return o;
    if (static_cast<int64_t>(da) * tb < static_cast<int64_t>(db) * ta)
        return ta == 0 ? o : static_cast<int>((static_cast<int64_t>(da) * o + (static_cast<int64_t>(ta) - da) * s) / ta);
    return tb == 0 ? o : static_cast<int>((static_cast<int64_t>(db) * o + (static_cast<int64_t>(tb) - db) * s) / tb);
}

// Type 1 Gauss, else box; size below 1 a copy.
inline FilterImage LowPassRef(int type, int size, FilterImage src)
{
    FilterImage dst(src.matrix.rows, src.matrix.cols);
    if (size <= 0) {
        SchnelleBildCopy(src.get(), dst.get());
    } else if (type == 1) {
        GaussFilter000().GaussMittelung(size, src.get(), dst.get());
    } else {
        KastenFilter000().KastenMittelung(size, src.get(), dst.get());
    }
    return dst;
}

inline FilterImage AbsDiff(const FilterImage& a, const FilterImage& b)
{
    FilterImage d(a.matrix.rows, a.matrix.cols);
    for (std::size_t i = 0; i < d.samples.size(); ++i)
        d.samples[i] = static_cast<uint16_t>(std::abs(a.samples[i] - b.samples[i]));
    return d;
}

inline std::vector<std::string> Entries(const CTimeTable& table)
{
    std::vector<std::string> texts;
    for (int i = 0; i < table.count; ++i)
        texts.emplace_back(table.names[i]);
    return texts;
}

}  // namespace gravimund::test
