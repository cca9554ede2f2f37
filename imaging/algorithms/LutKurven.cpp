/*
 * Turns knots and slopes into tone tables by laying curve pieces end to end. KnotIndex and
 * KnotValue turn a knot's two doubles into a table position, Span runs a piece builder over the
 * entries between two such positions, and most curves end with a pass that bounds or straightens
 * the result. Neighbouring pieces share the entry, value and slope of their knot, so each piece
 * has to start from the numbers on which the one before it ended.
 */
#include "imaging/algorithms/LutKurven.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "imaging/algorithms/LutFunktionen.h"
#include "imaging/base/KurvenLut.h"
#include "imaging/base/TableValue.h"

namespace {

constexpr int kMinCurveEntries = 16;
// Knot 11 takes d[35] to d[37]; a twelfth would need d[40], one past the 40 doubles.
constexpr int kMaxKnots = 11;
constexpr int kFirstKnot = 3;
constexpr int kFurtherKnots = 8;

using Piece = int (*)(int, int, float, float, int, uint16_t*);

int KnotIndex(int n, double fraction, int lowest)
{
    // Clamped in 64 bits before narrowing, so a fraction outside 0 … 1 still lands in lowest … n.
    // The caller keeps lowest at or below n.
    const int64_t index = gravimund::TruncToInt64(static_cast<double>(n) * fraction);
    return static_cast<int>(std::clamp<int64_t>(index, lowest, n));
}

int KnotValue(double ratio, int index)
{
    // The product is rounded to a float before it is truncated, which can matter: ratio 0.29 at
    // index 100 gives 29 here but 28 in double precision.
    return static_cast<int>(gravimund::TruncToInt64(static_cast<float>(ratio) * static_cast<float>(index)));
}

// The piece from (from, a) to (to, b) over entries from..to.
void Span(Piece piece, int from, int to, int a, int b, double s0, double s1, uint16_t* values)
{
    piece(a, b, static_cast<float>(s0), static_cast<float>(s1), to - from + 1, values + from);
}

void LowerTo(int n, uint16_t* values, bool identity)
{
    for (int i = 0; i <= n; ++i) {
        const int bound = identity ? i : n;
        if (values[i] > bound)
            values[i] = static_cast<uint16_t>(bound);
    }
}

void Stueckweise(Piece piece, int n, int count, const double* d, uint16_t* values)
{
    if (n < 0)
        return;
    // A count of 0 or less still uses the first knot.
    count = std::clamp(count, 1, kMaxKnots);
    int k = KnotIndex(n, d[kFirstKnot], 0);
    int y = KnotValue(d[kFirstKnot + 1], k);
    double slope = d[6];
    Span(piece, 0, k, 0, y, d[5], slope, values);
    for (int j = 2; j <= count; ++j) {
        // Knot 2 starts at d[8], knot 3 at d[11]; d[7] between them and the first knot is the
        // slope at n.
        const double* knot = d + kFurtherKnots + 3 * (j - 2);
        const int next = KnotIndex(n, knot[0], k);
        const int value = KnotValue(knot[1], next);
        // The slope of the previous knot starts this piece and knot[2] ends it, so the curve has
        // no kink at a knot when the pieces are cubic.
        Span(piece, k, next, y, value, slope, knot[2], values);
        k = next;
        y = value;
        slope = knot[2];
    }
    Span(piece, k, n, y, n, slope, d[7], values);
    LowerTo(n, values, false);
}

}  // namespace

void LutZweiSegmenteGemischt(int n, const double* knot, uint16_t* values)
{
    if (n < 0 || n > 65535)
        return;
    const int k = KnotIndex(n, knot[0], 0);
    const auto s0 = static_cast<float>(knot[2]);
    const auto s1 = static_cast<float>(knot[3]);
    const auto s2 = static_cast<float>(knot[4]);
    std::vector<uint16_t> straight(static_cast<std::size_t>(n) + 1);
    LutZweiSegmente2(n, k, s0, s1, s2, straight.data());
    LutZweiSegmente(n, k, s0, s1, s2, values);
    // With x = 0 nothing moves and only the bound acts: at index 100 with the straight curve at
    // 120, a cubic 130 becomes 120 and a cubic 110 stays.
    LutMischung(n, values, straight.data(), 0.0f);
}

void LutKubischMitKnie(int n, const double* knot, uint16_t* values)
{
    if (n < 0)
        return;
    if (n + 1 <= kMinCurveEntries) {
        LutIdentitaet(n, values);
        return;
    }
    const int k = KnotIndex(n, knot[0], 0);
    const int y = KnotValue(knot[1], k);
    Span(KurvenLutKubisch2, 0, k, 0, y, knot[2], knot[3], values);
    Span(KurvenLutKubisch2, k, n, y, n, knot[3], knot[4], values);
    LowerTo(n, values, true);
}

void LutKubischMitZweiKnien(int n, const double* knots, uint16_t* values)
{
    if (n < 0)
        return;
    if (n + 1 <= kMinCurveEntries) {
        LutIdentitaet(n, values);
        return;
    }
    const int k1 = KnotIndex(n, knots[0], 0);
    const int y1 = KnotValue(knots[1], k1);
    // k1 as the lower limit keeps the middle piece from running backwards when the second fraction
    // is the smaller one.
    const int k2 = KnotIndex(n, knots[5], k1);
    const int y2 = KnotValue(knots[6], k2);
    Span(KurvenLutKubisch2, 0, k1, 0, y1, knots[2], knots[3], values);
    Span(KurvenLutKubisch2, k1, k2, y1, y2, knots[3], knots[7], values);
    // The end slope is knots[4], stored ahead of the second knot's three doubles.
    Span(KurvenLutKubisch2, k2, n, y2, n, knots[7], knots[4], values);
    LowerTo(n, values, false);
}

void LutKubischStueckweise(int n, int count, const double* d, uint16_t* values)
{
    Stueckweise(KurvenLutKubisch2, n, count, d, values);
}

void LutLinearStueckweise(int n, int count, const double* d, uint16_t* values)
{
    Stueckweise(KurvenLutLinear, n, count, d, values);
}

void LutZweiSegmenteMonoton(int n, const double* knot, uint16_t* values)
{
    if (n < 0)
        return;
    const int k = KnotIndex(n, knot[0], 0);
    LutZweiSegmente(n, k, static_cast<float>(knot[2]), static_cast<float>(knot[3]), static_cast<float>(knot[4]),
                    values);
    // Both calls need the same k: the pieces meet there, and it is the one entry LutMonoton leaves
    // alone.
    LutMonoton(n, k, values);
}
