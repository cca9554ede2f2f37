/*
 * Sums a triple vector over a sliding window of 2h + 1 elements, with an entry built from the
 * grand total in front.
 */
#include "imaging/colour/GleitendeFensterSummen.h"

#include <algorithm>
#include <vector>

#include "imaging/colour/FarbTripelVektor.h"

int GleitendeFensterSummen(FarbTripelVektor* in, FarbTripelVektor* out, int h)
{
    const int n = in->GetCount();
    h = std::max(h, 1);
    if (n < 2 * h + 1)
        return 0;
    // n = 7 and h = 2 give m = 4: the total entry and three windows, starting at in[0], in[1] and
    // in[2]; the last ends at in[6].
    const int m = n - 2 * h + 1;
    FarbTripel total;
    for (int i = 0; i < n; ++i) {
        total.first += (*in)[i].first;
        total.second += (*in)[i].second;
        total.third += (*in)[i].third;
    }
    // Results are collected here first because out may be in, and Create would then disturb the
    // input.
    std::vector<FarbTripel> sums{
        FarbTripel(total.first + total.first / n, total.second + total.second / n, total.third + total.third / n)};
    for (int k = 1; k < m; ++k) {
        FarbTripel s;
        for (int i = k - 1; i <= k - 1 + 2 * h; ++i) {
            s.first += (*in)[i].first;
            s.second += (*in)[i].second;
            s.third += (*in)[i].third;
        }
        sums.push_back(s);
    }
    out->Create(m);
    out->SetCount(0);
    for (const FarbTripel& s : sums)
        out->AddFarbTripel(s.first, s.second, s.third);
    return m;
}
