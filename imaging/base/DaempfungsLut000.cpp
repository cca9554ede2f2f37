/*
 * Builds the curve table from two joined pieces and rebuilds it only when the requested count
 * differs from the stored one.
 */
#include "imaging/base/DaempfungsLut000.h"

#include <algorithm>

#include "imaging/base/KurvenLut.h"

DaempfungsLut000::~DaempfungsLut000()
{
    delete[] table;
}

int DaempfungsLut000::Aktualisiere(int newCount)
{
    if (newCount != count)
        Berechne(newCount);
    return 0;
}

int DaempfungsLut000::Berechne(int newCount)
{
    if (newCount < 0)
        return 0;
    const int n = newCount;
    uint16_t* const built = new uint16_t[static_cast<size_t>(n) + 1];
    for (int i = 0; i <= n; ++i)
        built[i] = static_cast<uint16_t>(i);
    // Shorter tables stay the identity: 16 gives 0 … 16.
    if (n >= 17) {
        KurvenLutKubisch2(0, n / 32, 0.0f, 0.5f, n / 8 + 1, built);
        KurvenLutKubisch2(n / 32, n, 0.5f, 1.0f, n - n / 8 + 1, built + n / 8);
        for (int i = 0; i <= n; ++i)
            built[i] = std::min<uint16_t>(built[i], static_cast<uint16_t>(i));
    }
    // Released only now, so a throwing allocation leaves the old table and count intact.
    delete[] table;
    table = built;
    count = n;
    return 0;
}
