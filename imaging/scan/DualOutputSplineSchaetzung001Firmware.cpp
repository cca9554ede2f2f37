// The firmware table of the dual-output estimator: word 0 the number of segments, words 1 and 2
// the base spline's knot spacing h0 and interval count g0, then its g0 + 3 coefficients × 1024,
// then per extra segment its spacing h, its interval count g and its g + 3 coefficients × 1024;
// 3 + 64 words at most.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "imaging/scan/DualOutputSplineSchaetzung001.h"

namespace {

// A spline over g intervals has g + kDegree coefficients. The literals in the length sums below
// contain this 3: 5 is spacing, count and 3, and 6 is the three header words and 3.
constexpr int kDegree = 3;
constexpr int kWords = DualOutputSplineSchaetzung001::kTableWords;
constexpr int kValues = DualOutputSplineSchaetzung001::kMaxValues;

// × 1024, rounded half away from zero, within the int range.
int Fest(double value)
{
    const double scaled = std::round(value * 1024.0);
    // Only NaN is unequal to itself. It must be caught here because the clamp would pass it on and
    // its conversion to int is undefined.
    if (!(scaled == scaled))
        return 0;
    return static_cast<int>(std::clamp(scaled, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

// The values of one extra segment at values[k]: its spacing h, its length and g = length / h.
struct Segment {
    int h;
    int g;
};

// Reads the head of a segment at values[k] and reports whether its g + 3 coefficients also end
// within the 64 values. With h = 32 and length = 160, g is 5 and the segment takes 2 + 5 + 3 = 10
// values.
bool ReadSegment(const double* values, int k, Segment& segment)
{
    if (k + 1 >= kValues)
        return false;
    const double h = values[k];
    const double length = values[k + 1];
    // The negated form makes NaN fail as well, and h of at least 1 rules out a division by zero
    // below.
    if (!(h >= 1.0 && h <= INT_MAX && length >= 0.0 && length <= INT_MAX))
        return false;
    segment.h = static_cast<int>(h);
    segment.g = static_cast<int>(length) / segment.h;
    return k + 2 + segment.g + kDegree <= kValues;
}

}  // namespace

int DualOutputSplineSchaetzung001::GetAktSplineDefLen(const int* table)
{
    if (table == nullptr)
        return 0;
    const int g0 = table[2];
    if (g0 < 1)
        return 3;
    // With table[0] = 2, g0 = 4 and one segment of g = 2, the length starts at 10, the count is
    // read from word 11 and the result is 17.
    int64_t length = static_cast<int64_t>(g0) + 6;
    // Word 0 counts the base too, so extra segments start at 1. The bound limits which words are
    // read, not the sum: a large count can still give a result above 67.
    for (int segment = 1; segment < table[0] && length + 1 < kWords; ++segment) {
        const int g = table[length + 1];
        length += g <= 0 ? 2 : static_cast<int64_t>(g) + 5;
    }
    return static_cast<int>(std::min<int64_t>(length, INT_MAX));
}

// The fault number is the 1-based position of the offending word, so a bad spacing at index p
// gives p + 1 and a bad count p + 2.
int DualOutputSplineSchaetzung001::CheckFirmwareFormat(const int* table)
{
    if (table[0] <= 0)
        return 1;
    if (table[1] <= 0)
        return 2;
    if (table[2] <= 0 || table[2] + 3 > kValues)
        return 3;
    // Counts the words behind the three header words. The index p stays at used + 3, so both must
    // advance by the same g + 5.
    int used = table[2] + 3;
    int p = table[2] + 6;
    for (int segment = 1; segment < table[0]; ++segment) {
        // A segment needs its spacing, its count and at least one coefficient word: one that
        // would start beyond the table's last words is refused without reading there.
        if (used + 5 > kValues)
            return p + 1;
        if (table[p] < 1)
            return p + 1;
        const int g = table[p + 1];
        if (g <= 0 || used + g + 5 > kValues)
            return p + 2;
        used += g + 5;
        p += g + 5;
    }
    return 0;
}

int DualOutputSplineSchaetzung001::ConvertSchaetzWerteInFirmwareFormat(const int* header, const double* values,
                                                                      int* table)
{
    const int h0 = header[2];
    const int degree = header[1] & 0xFF;
    if (h0 <= 0)
        return 1;
    // Adding half of h0 rounds to the nearest interval count: h0 = 64 and header[3] = 1000 give
    // 1032 / 64 = 16.
    const int64_t g0 = (static_cast<int64_t>(h0) / 2 + header[3]) / h0;
    if (g0 < 0 || g0 + degree > kValues)
        return 1;
    table[1] = h0;
    table[2] = static_cast<int>(g0);
    int k = static_cast<int>(g0) + degree;
    for (int i = 0; i < k; ++i)
        table[3 + i] = Fest(values[i]);
    int word = 3 + k;
    int segments = 1;
    // The low byte of header[1] holds the degree, the bits above it the number of values that
    // follow the base coefficients.
    const int extra = header[1] >> 8;
    const int end = std::min(k + std::max(extra, 0), kValues);
    Segment segment{};
    // The first segment that cannot be read or placed ends the loop. It and all later ones are
    // left out, and the result is still 0.
    while (k < end && ReadSegment(values, k, segment) && word + 2 + segment.g + kDegree <= kWords) {
        table[word] = segment.h;
        table[word + 1] = segment.g;
        for (int i = 0; i < segment.g + kDegree; ++i)
            table[word + 2 + i] = Fest(values[k + 2 + i]);
        word += 2 + segment.g + kDegree;
        k += 2 + segment.g + kDegree;
        ++segments;
    }
    table[0] = segments;
    return 0;
}

int DualOutputSplineSchaetzung001::ConvertFirmwareFormatInSchaetzWerte(const int* table, int* header, double* values)
{
    const int fault = CheckFirmwareFormat(table);
    if (fault != 0)
        return fault;
    header[0] = 0;
    header[1] = kDegree;
    header[2] = table[1];
    // Storing h0 × g0 lets the rounding division of the opposite conversion arrive at g0 again.
    header[3] = static_cast<int>(std::clamp<int64_t>(static_cast<int64_t>(table[1]) * table[2], INT_MIN, INT_MAX));
    const int base = table[2] + kDegree;
    for (int i = 0; i < base; ++i)
        values[i] = table[3 + i] / 1024.0;
    // The check above has limited the sum of all counts, so k and p need no bounds of their own
    // here; p stays at k + 3.
    int k = base;
    int p = 3 + base;
    for (int segment = 1; segment < table[0]; ++segment) {
        const int h = table[p];
        const int g = table[p + 1];
        values[k] = h;
        values[k + 1] = static_cast<double>(h) * g;
        for (int i = 0; i < g + kDegree; ++i)
            values[k + 2 + i] = table[p + 2 + i] / 1024.0;
        k += g + 5;
        p += g + 5;
    }
    // For g0 = 4 and one segment of g = 2, base is 7 and k ends at 14, which gives 3 + 256 × 7 =
    // 1795.
    header[1] += 256 * (k - base);
    return 0;
}

// Scales coefficients only. Each segment's h and length keep their values, because ReadSegment
// derives from them where the next segment starts.
int DualOutputSplineSchaetzung001::MultipliziereSchaetzWerte(double factor, const int* header, double* values)
{
    const int h0 = header[2];
    if (h0 <= 0)
        return 1;
    const int64_t base = (header[3] + static_cast<int64_t>(h0) / 2) / h0 + (header[1] & 0xFF);
    if (base < 0 || base > kValues)
        return 1;
    for (int i = 0; i < base; ++i)
        values[i] *= factor;
    int k = static_cast<int>(base);
    const int end = std::min<int64_t>(base + std::max(header[1] >> 8, 0), kValues);
    Segment segment{};
    while (k < end && ReadSegment(values, k, segment)) {
        for (int i = 0; i < segment.g + kDegree; ++i)
            values[k + 2 + i] *= factor;
        k += 2 + segment.g + kDegree;
    }
    return 0;
}
