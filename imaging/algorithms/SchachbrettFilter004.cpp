/*
 * Replaces the coefficient loops of SchachbrettFilter002 by fixed sums that group equally weighted
 * taps. The constructor loads the averaging kernels and the index lists that pick taps out of
 * their offset arrays; the inherited row walk refreshes those offsets and calls the overrides
 * here. The sums fit only that one coefficient set.
 */
#include "imaging/algorithms/SchachbrettFilter004.h"

#include <algorithm>
#include <iterator>

namespace {

int At(const uint16_t* p, const int* offsets, int position)
{
    return p[offsets[position]];
}

}  // namespace

SchachbrettFilter004::SchachbrettFilter004()
{
    // Replaces the set 0 that the base constructor has just loaded.
    SetFilterKoeffizienten_FarbeMittelung();
    SetFilterPositionen_FarbeMittelung();
}

SchachbrettFilter004::~SchachbrettFilter004() = default;

int SchachbrettFilter004::SetFilterPositionen_FarbeMittelung()
{
    // The tap order of the averaging set: Zentrum rows dy = -2, 0, 2 at dx = -2, 0, 2 (centre at
    // 4); Senkrecht and Waagerecht weights 1, 2, 1 twice.
    constexpr int zentrumOrder[8] = {0, 2, 6, 8, 1, 3, 5, 7};
    constexpr int zentriertOrder[4] = {0, 1, 2, 3};
    // Indexes 1 and 4 carry weight 2 in both line kernels, so one order serves both and they go
    // last.
    constexpr int lineOrder[6] = {0, 2, 3, 5, 1, 4};
    std::copy(std::begin(zentrumOrder), std::end(zentrumOrder), zentrumTaps);
    std::copy(std::begin(zentriertOrder), std::end(zentriertOrder), zentriertTaps);
    std::copy(std::begin(lineOrder), std::end(lineOrder), waagerechtTaps);
    std::copy(std::begin(lineOrder), std::end(lineOrder), senkrechtTaps);
    return 0;
}

int SchachbrettFilter004::FilterZentrum(const uint16_t* p)
{
    const int* o = zentrum.offsets;
    const int* t = zentrumTaps;
    const int corners = At(p, o, t[0]) + At(p, o, t[1]) + At(p, o, t[2]) + At(p, o, t[3]);
    const int edges = At(p, o, t[4]) + At(p, o, t[5]) + At(p, o, t[6]) + At(p, o, t[7]);
    // The centre offset is 0 and reflection leaves it so, hence p[0]. Nine samples of 100 give 400
    // + 800 + 400 = 1600, and 1600 >> 4 = 100.
    return ((corners + 2 * edges + 4 * p[0]) >> zentrum.shift) + zentrum.addend;
}

int SchachbrettFilter004::FilterZentriert(const uint16_t* p)
{
    const int* o = zentriert.offsets;
    const int* t = zentriertTaps;
    const int sum = At(p, o, t[0]) + At(p, o, t[1]) + At(p, o, t[2]) + At(p, o, t[3]);
    return (sum >> zentriert.shift) + zentriert.addend;
}

namespace {

// Outer taps + 2 · middle taps of a three-by-two kernel.
int LineSum(const uint16_t* p, const int* o, const int* t)
{
    return At(p, o, t[0]) + At(p, o, t[1]) + At(p, o, t[2]) + At(p, o, t[3]) + 2 * (At(p, o, t[4]) + At(p, o, t[5]));
}

}  // namespace

int SchachbrettFilter004::FilterWaagerecht(const uint16_t* p)
{
    return (LineSum(p, waagerecht.offsets, waagerechtTaps) >> waagerecht.shift) + waagerecht.addend;
}

int SchachbrettFilter004::FilterSenkrecht(const uint16_t* p)
{
    return (LineSum(p, senkrecht.offsets, senkrechtTaps) >> senkrecht.shift) + senkrecht.addend;
}
