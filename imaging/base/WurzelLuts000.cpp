/*
 * Builds the two lookup tables in one pass over the grey values, rounding each entry by adding 0.5
 * and keeping its low 16 bits. The stored arguments let the update call skip a rebuild when
 * nothing changed.
 */
#include "imaging/base/WurzelLuts000.h"

#include <cmath>
#include <cstddef>

#include "imaging/base/TableValue.h"

namespace {

double PowerOfTwo(int shift)
{
    // The shift wraps modulo 32, so 33 gives 2, and the signed cast turns shift 31 into
    // -2147483648.
    return static_cast<double>(static_cast<int32_t>(1u << (shift & 31)));
}

}  // namespace

WurzelLuts000::~WurzelLuts000()
{
    delete[] rootTable;
    delete[] weightTable;
}

int WurzelLuts000::Aktualisiere(int a, int b, int c, int newCount)
{
    if (newCount != count || b != rootShift || a != knee || c != weightShift)
        Berechne(a, b, c, newCount);
    return 0;
}

int WurzelLuts000::Berechne(int a, int b, int c, int newCount)
{
    if (newCount < 0)
        return 0;
    // Stored as passed, not clamped to 1, because Aktualisiere compares against the raw argument;
    // otherwise a knee of 0 would force a rebuild every time.
    knee = a;
    rootShift = b;
    weightShift = c;
    count = newCount;
    delete[] rootTable;
    delete[] weightTable;
    const size_t entries = static_cast<size_t>(newCount) + 1;
    rootTable = new uint16_t[entries];
    weightTable = new uint16_t[entries];

    // At least 1, so rootKnee is a nonzero divisor and entry 0 takes the constant weight instead
    // of dividing by sqrt(0).
    const int usableKnee = a > 0 ? a : 1;
    const double rootKnee = std::sqrt(static_cast<double>(usableKnee));
    const double rootScale = PowerOfTwo(b);
    const double weightScale = PowerOfTwo(c);
    for (size_t i = 0; i < entries; ++i) {
        const double rootI = std::sqrt(static_cast<double>(i));
        weightTable[i] = i < static_cast<size_t>(usableKnee)
                             ? gravimund::Low16(weightScale + 0.5)
                             : gravimund::Low16((rootKnee * weightScale) / rootI + 0.5);
        // With a = 100 and b = 8, entry 400 is 20 × 25.6 = 512.
        rootTable[i] = gravimund::Low16(rootI * (rootScale / rootKnee) + 0.5);
    }
    return 0;
}
