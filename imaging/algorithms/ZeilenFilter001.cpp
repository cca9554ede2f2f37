/*
 * Writes the plain window sum of each row or column where the base class writes the mean; checks,
 * stepping and line descriptions stay with ZeilenFilter000.
 */
#include "imaging/algorithms/ZeilenFilter001.h"

#include "imaging/algorithms/BoxSums.h"

ZeilenFilter001::~ZeilenFilter001() = default;

void ZeilenFilter001::Sums(const Line& line, int radius)
{
    const uint16_t* x = line.input;
    uint16_t* out = line.output;
    const std::ptrdiff_t step = line.step;
    // Three samples of 40000 sum to 120000, which is kept as 54464.
    gravimund::box::LineSums<uint16_t>(
        line.length, radius, [x, step](int k) { return x[k * step]; },
        [out, step](int j, uint16_t sum) { out[j * step] = sum; });
}

int ZeilenFilter001::ZeilenFilter()
{
    Sums(CurrentRow(), radius);
    return 1;
}

int ZeilenFilter001::SpaltenFilter()
{
    Sums(CurrentColumn(), radius);
    return 1;
}
