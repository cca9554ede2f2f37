/*
 * Applies small per-pixel functions to whole images and collects extrema and means. Operations on
 * two images hand a lambda to Combine, which checks the sizes, and changes to a single image hand
 * one to Map, which silently does nothing for a missing or empty image. Both pass samples as int
 * and keep the low 16 bits of the result, so clamping is up to the lambda. Since each result
 * depends only on samples at its own index, the output may be one of the inputs.
 */
#include "imaging/base/BildArithmetik.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "imaging/base/PlaneAccess.h"

using gravimund::HasSamples;
using gravimund::SampleCount;

namespace {

bool SameSize(const CI2Matrix* a, const CI2Matrix* b)
{
    return HasSamples(a) && HasSamples(b) && a->rows == b->rows && a->cols == b->cols;
}

int64_t Count(const CI2Matrix* image)
{
    return SampleCount(image->rows, image->cols);
}

// out = low 16 bits of f(a, b) per pixel.
template <class F>
int Combine(const CI2Matrix* a, const CI2Matrix* b, CI2Matrix* out, F f)
{
    // Comparing a with b and a with out is enough to make all three sizes equal, and it also rules
    // out missing images before Count reads them.
    if (!SameSize(a, b) || !SameSize(a, out))
        return -1;
    const int64_t count = Count(a);
    for (int64_t i = 0; i < count; ++i)
        out->data[i] = static_cast<uint16_t>(f(int{a->data[i]}, int{b->data[i]}));
    return 0;
}

bool Empty(const CI2Matrix* image)
{
    return !HasSamples(image) || Count(image) == 0;
}

// p = low 16 bits of f(p) per pixel of an image that may be missing.
template <class F>
void Map(CI2Matrix* image, F f)
{
    if (Empty(image))
        return;
    const int64_t count = Count(image);
    for (int64_t i = 0; i < count; ++i)
        image->data[i] = static_cast<uint16_t>(f(int{image->data[i]}));
}

// A class value below 0 keeps the pixel.
int ClassValue(int value, int pixel)
{
    return value < 0 ? pixel : value;
}

}  // namespace

int BildSumme(int limit, const CI2Matrix* a, CI2Matrix* b)
{
    // Halving turns 1 into 0, so 2 is the smallest limit accepted.
    if (limit / 2 <= 0)
        return -1;
    return Combine(a, b, b, [limit](int x, int y) { return std::min(limit, x + y); });
}

int BildSummeShift(int s, const CI2Matrix* a, CI2Matrix* b)
{
    // This test comes first, so differing sizes give -1 even when s is above 32.
    if (s < 0 || !SameSize(a, b))
        return -1;
    if (s > 32)
        return -2;
    // Shifting a 32-bit int by 32 is undefined in C++, so 32 is mapped to 0.
    const int shift = s % 32;
    return Combine(a, b, b, [shift](int x, int y) { return (x + y) >> shift; });
}

int BildDifferenzBetrag(const CI2Matrix* a, const CI2Matrix* b, CI2Matrix* c)
{
    return Combine(a, b, c, [](int x, int y) { return std::abs(x - y); });
}

int BildDifferenzBetrag(const CI2Matrix* a, CI2Matrix* b)
{
    return BildDifferenzBetrag(a, b, b);
}

int BildDifferenzAbsolut(const CI2Matrix* a, CI2Matrix* b)
{
    return BildDifferenzBetrag(a, b, b);
}

int BildDifferenzRelativ(const CI2Matrix* a, CI2Matrix* b)
{
    // With A = 30 and B = 40 this is |−1000 / 40| = 25. A zero in B divides by 1, so A = 7 gives
    // 700.
    return Combine(a, b, b, [](int x, int y) { return std::abs((x - y) * 100 / std::max(y, 1)); });
}

int BildDifferenzPlusNull(const CI2Matrix* a, CI2Matrix* b)
{
    return Combine(a, b, b, [](int x, int y) { return std::max(0, x - y); });
}

int BildDifferenzPlusNull_1(CI2Matrix* a, const CI2Matrix* b)
{
    // The output is the first operand here, so x is the pixel being replaced.
    return Combine(a, b, a, [](int x, int y) { return std::max(0, x - y); });
}

int BildProdukt(int limit, const CI2Matrix* a, CI2Matrix* b)
{
    // Two samples can multiply to 4294836225, so the product is widened before it meets the limit.
    return Combine(a, b, b, [limit](int x, int y) { return std::min<int64_t>(limit, int64_t{x} * y); });
}

int BildProdukt(const CI2Matrix* a, CI2Matrix* b)
{
    // Unsigned multiplication has defined wrapping, where a signed int would overflow. 300 × 300 =
    // 90000 is stored as 24464.
    return Combine(a, b, b, [](int x, int y) { return static_cast<uint32_t>(x) * static_cast<uint32_t>(y); });
}

int BildProduktShift(int s, const CI2Matrix* a, CI2Matrix* b)
{
    const int shift = std::max(s, 0) % 32;
    return Combine(a, b, b, [shift](int x, int y) {
        // The product as the signed 32-bit int it wraps to, shifted arithmetically.
        const auto product = static_cast<int32_t>(static_cast<uint32_t>(x) * static_cast<uint32_t>(y));
        // 65535 × 65535 wraps to −131071; shifted by 16 that is −2, stored as 65534.
        return product >> shift;
    });
}

int BildMaximum(const CI2Matrix* image, int& max)
{
    if (Empty(image))
        return -1;
    max = *std::max_element(image->data, image->data + Count(image));
    return 0;
}

int BildMinimum(const CI2Matrix* image, int& min)
{
    if (Empty(image))
        return -1;
    min = *std::min_element(image->data, image->data + Count(image));
    return 0;
}

int BildExtrema(const CI2Matrix* image, int& min, int& max)
{
    if (Empty(image))
        return -1;
    const int64_t count = Count(image);
    int low = image->data[0];
    int high = image->data[0];
    for (int64_t i = 1; i < count; ++i) {
        const int p = image->data[i];
        if (p < low)
            low = p;
        else if (p > high)
            high = p;
    }
    min = low;
    max = high;
    return 0;
}

int BildMittelwert(const CI2Matrix* image, double& mean)
{
    if (Empty(image)) {
        mean = -1;
        return -1;
    }
    const int64_t count = Count(image);
    int64_t sum = 0;
    for (int64_t i = 0; i < count; ++i)
        sum += image->data[i];
    mean = static_cast<double>(sum) / static_cast<double>(count);
    return 0;
}

int GrauwertKomplement(int top, CI2Matrix* image)
{
    // BildMaximum writes the largest sample into the local top, and this must happen before the
    // lambda captures it. Samples 10, 200 and 255 with top 0 become 245, 55 and 0.
    if (top <= 0 && BildMaximum(image, top) != 0)
        return 1;
    Map(image, [top](int p) { return std::max(0, top - p); });
    return 1;
}

int Digitalisierung(int t, int low, int high, CI2Matrix* image)
{
    Map(image, [=](int p) { return p < t ? ClassValue(low, p) : ClassValue(high, p); });
    return 0;
}

int Segmentierung0(int t1, int t2, int below, int between, int above, CI2Matrix* image)
{
    Map(image, [=](int p) {
        // t1 is tested first, so if t2 lies below t1 the middle class stays empty and every pixel
        // from t1 up counts as above.
        if (p < t1)
            return ClassValue(below, p);
        return p <= t2 ? ClassValue(between, p) : ClassValue(above, p);
    });
    return 0;
}
