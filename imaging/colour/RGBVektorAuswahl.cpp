/*
 * Copies selected triples from one vector to another and finds which colours of a vector repeat.
 * Both overloads of the filter hand a test on the index to Select, which does the copying.
 * RGBVektorKorrelation writes a mask in which 0 means a colour to keep, so its mask can go
 * straight into the masked overload to leave the distinct colours.
 */
#include "imaging/colour/RGBVektorAuswahl.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "imaging/base/IVektor.h"
#include "imaging/colour/FarbTripelVektor.h"

namespace {

// Sizes dst to n empty slots and appends the triples of src that keep(i) selects. src may be
// dst itself.
template <typename Keep>
int Select(FarbTripelVektor& src, FarbTripelVektor& dst, int slots, int upTo, Keep keep)
{
    // Collected before dst is resized, because Create on dst would otherwise disturb the triples
    // still to be read when both are one vector.
    std::vector<FarbTripel> kept;
    for (int i = 0; i < upTo; ++i)
        if (keep(i))
            kept.push_back(src[i]);
    dst.Create(slots);
    dst.SetCount(0);
    for (const FarbTripel& t : kept)
        dst.AddFarbTripel(t.first, t.second, t.third);
    return 1;
}

double Length(double r, double g, double b)
{
    return std::sqrt(r * r + g * g + b * b);
}

}  // namespace

int RGBBereichsAusblendung(FarbTripelVektor* src, FarbTripelVektor* dst, int first, int end)
{
    const int n = src->GetCount();
    return Select(*src, *dst, n - (end - first), n, [&](int i) { return i < first || i >= end; });
}

int RGBBereichsAusblendung(FarbTripelVektor* src, FarbTripelVektor* dst, const IVektor* mask)
{
    const int n = std::min(mask->size, src->GetCount());
    return Select(*src, *dst, n, n, [&](int i) { return mask->data[i] == 0; });
}

int RGBVektorKorrelation(FarbTripelVektor* v, double level, IVektor* mask)
{
    const int n = v->GetCount();
    mask->Create(n, 0);
    std::vector<double> sum(static_cast<std::size_t>(n));
    // The limit loses its fraction: level 10.5 gives 31.5, cut to 31, so a sum of 31 still passes.
    const double dark = std::trunc(3 * level);
    for (int i = 0; i < n; ++i) {
        const FarbTripel& t = (*v)[i];
        sum[i] = t.first + t.second + t.third;
        if (sum[i] < dark)
            mask->data[i] = -1;
    }
    int distinct = 0;
    for (int i = 0; i < n; ++i) {
        // Skips dark triples and those already assigned to an earlier one, so a repeat never
        // becomes a reference itself.
        if (mask->data[i] != 0)
            continue;
        ++distinct;
        const FarbTripel& p = (*v)[i];
        const double norm = Length(p.first, p.second, p.third);
        for (int j = i + 1; j < n; ++j) {
            if (mask->data[j] != 0)
                continue;
            const FarbTripel& q = (*v)[j];
            // Brings q to the sum of p before comparing: (100, 50, 50) and (50, 25, 25) give f = 2
            // and difference 0.
            const double f = sum[i] / sum[j];
            if (Length(p.first - f * q.first, p.second - f * q.second, p.third - f * q.third) / norm < 0.02)
                mask->data[j] = i + 1;
        }
    }
    return distinct;
}
