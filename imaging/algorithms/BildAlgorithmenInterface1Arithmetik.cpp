// Pixel arithmetic on one image and between two or three, and the row and column difference
// images. Intermediates are formed in 64 bits: within 16-bit samples and sensible constants
// they equal the 32-bit ones, and no constant can overflow them. Results are stored in 16 bits,
// clamped where the operation says so and wrapping (the low 16 bits) elsewhere. An operation
// with two images changes nothing when their sizes differ.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "imaging/algorithms/BildAlgorithmenInterface1.h"
#include "imaging/algorithms/GrauwertAddition.h"
#include "imaging/algorithms/KontrastStreckung.h"
#include "imaging/base/BayerFarbhilfen.h"
#include "imaging/base/BildArithmetik.h"
#include "imaging/base/C3I2Matrizen.h"
#include "imaging/base/TableKernel.h"
#include "imaging/base/TableValue.h"

namespace {

// Both factors are widened before the multiplication, so 50000 × 50000 gives 2500000000 instead of
// overflowing an int. A zero or negative dimension gives 0, which makes the sample loops run no
// rounds and leaves data unread.
std::size_t Count(int rows, int cols)
{
    return rows > 0 && cols > 0 ? static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols) : 0;
}

std::size_t Count(const CI2Matrix& m) { return Count(m.rows, m.cols); }

// Both dimensions are compared, not the sample count: 2 × 6 and 3 × 4 hold 12 samples each, yet
// their rows would not line up.
bool SameSize(const CI2Matrix& a, const CI2Matrix& b) { return a.rows == b.rows && a.cols == b.cols; }

// Conversion to an unsigned type works modulo 65536: 65537 becomes 1 and −1 becomes 65535.
uint16_t Wrap(int64_t value) { return static_cast<uint16_t>(value); }

// The result saturates only while high itself lies in 0..65535, because the final cast still keeps
// just the low 16 bits.
uint16_t Clamp(int64_t value, int64_t high)
{
    return static_cast<uint16_t>(value < 0 ? 0 : value > high ? high : value);
}

// A shift count that keeps a 32-bit shift defined.
bool UsableShift(int s) { return s >= 1 && s <= 31; }

// p << s in 32 bits, wrapping as a 32-bit register does.
int32_t ShiftLeft(int64_t p, int s)
{
    // The shift is done unsigned because moving bits into the sign of a signed value is not
    // defined everywhere. The result can come out negative: 40000 << 16 is 2621440000, which reads
    // as −1673527296.
    return static_cast<int32_t>(static_cast<uint32_t>(p) << s);
}

// Overwrites the image in place, treating it as rows × cols samples without padding. f receives
// the sample widened to 64 bits, so sums and products inside it do not overflow, and must itself
// reduce its answer to 16 bits.
template <typename F>
void EachSample(CI2Matrix* img, F f)
{
    const std::size_t count = Count(*img);
    for (std::size_t i = 0; i < count; ++i)
        img->data[i] = f(int64_t{img->data[i]});
}

// The same over planes of count samples each; over large planes f is first tabulated for every
// 16-bit value, once for all of them, and the table applied by the library's table kernel, which
// gives the same samples faster.
template <typename F>
void EachSampleTabulated(std::initializer_list<uint16_t*> planes, std::size_t count, F f)
{
    constexpr std::size_t kValues = 65536;
    // Building the table costs 65536 calls of f, so it is used from 262144 samples per plane
    // upward; a 512 × 512 plane just reaches that.
    if (count < 4 * kValues) {
        for (uint16_t* plane : planes)
            for (std::size_t i = 0; i < count; ++i)
                plane[i] = f(int64_t{plane[i]});
        return;
    }
    // Every possible sample value gets an entry, so the lookup needs no range check. This requires
    // f to depend on the sample value alone, not on position or on earlier calls.
    std::vector<uint16_t> table(kValues);
    for (std::size_t p = 0; p < kValues; ++p)
        table[p] = f(static_cast<int64_t>(p));
    for (uint16_t* plane : planes)
        gravimund::ApplyTable16(gravimund::simd::BestForm(), table.data(), plane, static_cast<int64_t>(count));
}

template <typename F>
void EachPlane(C3I2Matrizen* rgb, F f)
{
    const std::size_t count = Count(rgb->rows, rgb->cols);
    for (uint16_t* plane : {rgb->plane1, rgb->plane2, rgb->plane3})
        for (std::size_t i = 0; i < count; ++i)
            plane[i] = f(int64_t{plane[i]});
}

// dst = f(source sample, target sample) over two images of one size.
template <typename F>
void EachPair(const CI2Matrix* src, CI2Matrix* dst, F f)
{
    // Equal sizes let one index address the same pixel in both images. Both samples are read
    // before the target is written, so src and dst may also be the same image.
    if (!SameSize(*src, *dst))
        return;
    const std::size_t count = Count(*dst);
    for (std::size_t i = 0; i < count; ++i)
        dst->data[i] = f(int64_t{src->data[i]}, int64_t{dst->data[i]});
}

// num / den truncated toward zero, through doubles: num and den stay below 2^52 here (16-bit
// samples times 32-bit constants), where the correctly rounded double quotient never crosses
// an integer, so the result is the integer division's; the double division is the faster one.
int64_t Quotient(int64_t num, int64_t den)
{
    // den must not be 0, since the cast of an infinite quotient is undefined; the callers test
    // their divisor first. Truncation means −7 / 2 gives −3, not −4.
    return static_cast<int64_t>(static_cast<double>(num) / static_cast<double>(den));
}

// [low, high] stretched onto [0, high] over planes of count samples; nothing for low >= high.
void Stretch(int low, int high, std::initializer_list<uint16_t*> planes, std::size_t count)
{
    const auto stretch = gravimund::KontrastStreckung::Aus(low, high);
    if (!stretch)
        return;
    // The stretch object decides which path applies. Where its 32-bit form does not, the object
    // itself is called as the per-sample function.
    if (stretch->In32Bit()) {
        for (uint16_t* plane : planes)
            gravimund::KontrastStreckungIn32Bit(gravimund::simd::BestForm(), *stretch, plane,
                                                static_cast<int64_t>(count));
        return;
    }
    EachSampleTabulated(planes, count, *stretch);
}

// (value << s) / p, or value << s for p = 0.
uint16_t Reciprocal(int value, int s, int64_t p)
{
    // With value 1 and s 16, p = 300 gives 65536 / 300 = 218. For p = 0 the undivided 65536 is
    // kept, of which the low 16 bits are 0.
    const int64_t scaled = ShiftLeft(value, s);
    return Wrap(p == 0 ? scaled : scaled / p);
}

// The difference (step) or Laplace (2 × |step| ≤ length) image along one direction: samples
// `length` apart by `stride`, lines of them `lines` apart by `lineStride`.
struct Lines {
    int lines;
    int length;
    std::ptrdiff_t lineStride;
    std::ptrdiff_t stride;
};

// An image of 4 rows and 6 columns gives 4 lines of 6 samples with lineStride 6 and stride 1.
// AlongColumns turns this into 6 lines of 4 with lineStride 1 and stride 6, so one loop serves
// both directions.
Lines AlongRows(const CI2Matrix& m) { return {m.rows, m.cols, m.cols, 1}; }
Lines AlongColumns(const CI2Matrix& m) { return {m.cols, m.rows, 1, m.cols}; }

// Stores in[x + step] + a − in[x]. src and dst must be different buffers: with a negative step the
// neighbour was already passed, and in place it would be read after being overwritten.
void Difference(int a, int step, const CI2Matrix* src, CI2Matrix* dst, Lines along)
{
    // Limiting |step| to the line length also keeps x + step from overflowing. At |step| = length
    // no sample has a neighbour, and the whole image becomes a.
    if (!SameSize(*src, *dst) || step < -along.length || step > along.length)
        return;
    for (int line = 0; line < along.lines; ++line) {
        const uint16_t* in = src->data + line * along.lineStride;
        uint16_t* out = dst->data + line * along.lineStride;
        for (int x = 0; x < along.length; ++x) {
            const int to = x + step;
            // For length 10 and step 3, the samples 0..6 have a neighbour and 7..9 take a. That
            // border value is wrapped while the differences are clamped, so a = −1 stores 65535 at
            // the border.
            const bool inside = to >= 0 && to < along.length;
            out[x * along.stride] =
                inside ? Clamp(int64_t{in[to * along.stride]} + a - in[x * along.stride], 65535) : Wrap(a);
        }
    }
}

// Stores the centre plus a minus the halved sum of the two neighbours s away: centre 110,
// neighbours 100 and 103 and a = 5 give 115 − (203 >> 1) = 14. It needs separate buffers, because
// the neighbour at x − s has already been written when x is computed.
void Laplace(int a, int step, const CI2Matrix* src, CI2Matrix* dst, Lines along)
{
    // The absolute value is taken in 64 bits because the smallest int has no positive counterpart
    // in 32 bits. The sign of step therefore makes no difference to the result.
    const int64_t s = std::abs(int64_t{step});
    if (!SameSize(*src, *dst) || 2 * s > along.length)
        return;
    for (int line = 0; line < along.lines; ++line) {
        const uint16_t* in = src->data + line * along.lineStride;
        uint16_t* out = dst->data + line * along.lineStride;
        for (int64_t x = 0; x < along.length; ++x) {
            const bool inner = x >= s && x < along.length - s;
            out[x * along.stride] =
                inner ? Clamp(int64_t{in[x * along.stride]} + a -
                                  ((int64_t{in[(x - s) * along.stride]} + in[(x + s) * along.stride]) >> 1),
                              65535)
                      : Wrap(a);
        }
    }
}

}  // namespace

// With s = 4 and max = 4095, a sample of 300 becomes 4800 and is cut to 4095. The comparison is
// signed, so a shift that sets bit 31 yields a negative number that passes below max. Outside
// 1..31 the image stays as it is and max is not applied either.
int BildAlgorithmenInterface1::BitShiftLinksMitGrenze(int s, int max, CI2Matrix* img, int)
{
    if (UsableShift(s))
        EachSample(img, [&](int64_t p) { return Wrap(std::min<int64_t>(max, ShiftLeft(p, s))); });
    return 0;
}

int BildAlgorithmenInterface1::BitShiftLinks(int s, CI2Matrix* img, int)
{
    if (UsableShift(s))
        EachSample(img, [&](int64_t p) { return Wrap(ShiftLeft(p, s)); });
    return 0;
}

int BildAlgorithmenInterface1::BitShiftRechts(int s, CI2Matrix* img, int)
{
    // Samples have 16 bits, so a shift of 16 or more clears the image.
    if (UsableShift(s))
        EachSample(img, [&](int64_t p) { return Wrap(p >> s); });
    return 0;
}

int BildAlgorithmenInterface1::GrauwertAdditionRGBMitGrenze(int a, int max, C3I2Matrizen* rgb, int)
{
    // The lower bound is applied first and max last, so max decides when the two conflict. With a
    // = −50, a sample of 30 gives −20 and is stored as 0.
    EachPlane(rgb, [&](int64_t p) { return Wrap(std::min<int64_t>(std::max<int64_t>(p + a, 0), max)); });
    return 0;
}

int BildAlgorithmenInterface1::GrauwertAdditionRGB(int a, C3I2Matrizen* rgb, int)
{
    ZeitStart();
    const auto count = static_cast<int64_t>(Count(rgb->rows, rgb->cols));
    // The three planes share one size and go through the same kernel as the single-image
    // GrauwertAddition, so equal samples get equal results in both.
    for (uint16_t* plane : {rgb->plane1, rgb->plane2, rgb->plane3})
        gravimund::GrauwertAdditionOderNull(gravimund::simd::BestForm(), a, plane, count);
    ZeitEnde("GrauwertAddition");
    return 0;
}

int BildAlgorithmenInterface1::GrauwertAdditionMitGrenze(int a, int max, CI2Matrix* img, int)
{
    EachSample(img, [&](int64_t p) { return Wrap(std::min<int64_t>(std::max<int64_t>(p + a, 0), max)); });
    return 0;
}

int BildAlgorithmenInterface1::GrauwertAddition(int a, CI2Matrix* img, int)
{
    gravimund::GrauwertAdditionOderNull(gravimund::simd::BestForm(), a, img->data,
                                        static_cast<int64_t>(Count(*img)));
    return 0;
}

int BildAlgorithmenInterface1::GrauwertMultiplikation(float f, CI2Matrix* img, int)
{
    EachSample(img, [&](int64_t p) {
        // A 16-bit sample is exact in a float, so rounding enters only with the product. 1.5 × 3 =
        // 4.5 is cut to 4; 2 × 40000 = 80000 wraps to 14464; anything below 1, negative products
        // included, becomes 0.
        const int64_t product = gravimund::TruncToInt64(f * static_cast<float>(p));
        return product < 1 ? uint16_t{0} : Wrap(product);
    });
    return 0;
}

int BildAlgorithmenInterface1::BildFuellen(int a, CI2Matrix* img, int)
{
    // A negative a fills with 0 rather than wrapping, while a value above 65535 does wrap: 65537
    // fills with 1.
    std::fill_n(img->data, Count(*img), a < 0 ? uint16_t{0} : Wrap(a));
    return 0;
}

int BildAlgorithmenInterface1::KontrastStreckungRGB(int low, int high, C3I2Matrizen* rgb, int)
{
    Stretch(low, high, {rgb->plane1, rgb->plane2, rgb->plane3}, Count(rgb->rows, rgb->cols));
    return 0;
}

int BildAlgorithmenInterface1::KontrastStreckung(int low, int high, CI2Matrix* img, int)
{
    Stretch(low, high, {img->data}, Count(*img));
    return 0;
}

int BildAlgorithmenInterface1::ZeilenRotation(int n, CI2Matrix* img, int)
{
    ZeitStart();
    // The guard keeps the remainder below from dividing by zero when the image has no columns.
    if (img->cols > 0) {
        // A negative n rotates left: the count is taken into 0..columns − 1.
        const int shift = static_cast<int>(((int64_t{n} % img->cols) + img->cols) % img->cols);
        for (int row = 0; row < img->rows; ++row) {
            uint16_t* begin = img->data + static_cast<std::ptrdiff_t>(row) * img->cols;
            // std::rotate moves its middle element to the front. With 5 columns and shift 2 the
            // middle is column 3, so a b c d e becomes d e a b c.
            std::rotate(begin, begin + (img->cols - shift) % img->cols, begin + img->cols);
        }
    }
    ZeitEnde("ZeilenRotation");
    return 0;
}

// v must hold four values, one for each position in the 2 × 2 cell: row 3, column 4 uses v[1 · 2 +
// 0] = v[2]. Zero samples take the shifted value undivided.
int BildAlgorithmenInterface1::BayerKehrwertRGB(const int* v, int s, CI2Matrix* img, int)
{
    if (s < 0 || s > 31)
        return 0;
    for (int row = 0; row < img->rows; ++row) {
        uint16_t* line = img->data + static_cast<std::ptrdiff_t>(row) * img->cols;
        for (int col = 0; col < img->cols; ++col)
            line[col] = Reciprocal(v[(row % 2) * 2 + col % 2], s, line[col]);
    }
    return 0;
}

int BildAlgorithmenInterface1::Kehrwert(int a, int s, CI2Matrix* img, int)
{
    // Unlike the bit shifts, s = 0 is accepted here and gives the plain quotient a / p.
    if (s >= 0 && s <= 31)
        EachSample(img, [&](int64_t p) { return Reciprocal(a, s, p); });
    return 0;
}

int BildAlgorithmenInterface1::BildMischung(int w, const CI2Matrix* src, CI2Matrix* dst, int)
{
    // The source sample serves both as value and as its own weight out of w. With w = 256, s = 64
    // and d = 100 the result is (100 · 192 + 64 · 64) / 256 = 91. A sample above w makes the
    // target's weight negative.
    if (w != 0)
        EachPair(src, dst, [&](int64_t s, int64_t d) { return Wrap(Quotient(d * (w - s) + s * s, w)); });
    return 0;
}

int BildAlgorithmenInterface1::BildMischungMitGewichtsbild(int w, const CI2Matrix* src, CI2Matrix* dst,
                                                           const CI2Matrix* weight, int)
{
    // All three sizes must agree because one index runs through all the images; w is the divisor
    // and so may not be 0.
    if (w == 0 || !SameSize(*src, *dst) || !SameSize(*weight, *dst))
        return 0;
    const std::size_t count = Count(*dst);
    for (std::size_t i = 0; i < count; ++i) {
        const int64_t g = weight->data[i];
        // A weight of 0 keeps the target sample and a weight of w replaces it by the source
        // sample; values between mix the two linearly.
        dst->data[i] = Wrap(Quotient(dst->data[i] * (w - g) + g * src->data[i], w));
    }
    return 0;
}

int BildAlgorithmenInterface1::BildMittelungGewichtet(int a, int b, const CI2Matrix* src, CI2Matrix* dst, int)
{
    // a weights the source and b the target: a = 1, b = 3, s = 100 and d = 200 give 700 / 4 = 175.
    // The sum is formed in 64 bits to avoid overflow, and weights that cancel out leave the target
    // unchanged.
    const int64_t sum = int64_t{a} + b;
    if (sum != 0)
        EachPair(src, dst, [&](int64_t s, int64_t d) { return Wrap(Quotient(b * d + a * s, sum)); });
    return 0;
}

int BildAlgorithmenInterface1::BildSummePlusKonstante(int a, const CI2Matrix* src, CI2Matrix* dst, int)
{
    // The sum wraps instead of saturating: 60000 + 10000 with a = 0 stores 4464.
    EachPair(src, dst, [&](int64_t s, int64_t d) { return Wrap(d + s + a); });
    return 0;
}

int BildAlgorithmenInterface1::BildDifferenzPlusKonstante(int a, const CI2Matrix* src, CI2Matrix* dst, int)
{
    // The target is subtracted from the source, and a lifts the result so that small negative
    // differences survive the clamp at 0.
    EachPair(src, dst, [&](int64_t s, int64_t d) { return Clamp(s + a - d, 65535); });
    return 0;
}

// Only positive differences of source minus target remain, cut at a: 500 − 300 with a = 100 stores
// 100, and 300 − 500 stores 0.
int BildAlgorithmenInterface1::BildDifferenzMitGrenze(int a, const CI2Matrix* src, CI2Matrix* dst, int)
{
    EachPair(src, dst, [&](int64_t s, int64_t d) {
        const int64_t difference = s - d;
        return difference < 0 ? uint16_t{0} : Wrap(std::min<int64_t>(difference, a));
    });
    return 0;
}

// Moves each target sample h towards the source sample x, ignoring differences within a band that
// widens with brightness. With s = 4, max = 4095 and h = 100, the index is 108 >> 4 = 6 and the
// band 11; b = 4 makes l = 11. For x = 130 the difference 30 shrinks to 19; d = 2, s2 = 1 and c =
// 5 add 5 more, storing 124.
int BildAlgorithmenInterface1::RauschSchwellenFilter(int max, int s, int b, int c, int s2, int d,
                                                     const CI2Matrix* src, CI2Matrix* dst, int)
{
    if (s < 0 || s > 30 || s2 < 0 || s2 > 31 || !SameSize(*src, *dst))
        return 0;
    // Half a step, so that the later right shift rounds to the nearest index: with s = 4, g is 8,
    // and h = 7 reads entry 0 while h = 8 reads entry 1.
    const int64_t g = (int64_t{1} << s) / 2;
    // The band table t[i] = trunc(4√i + 2), never fewer than 2 entries; a reference sample
    // beyond max reads its last entry. Entries past the largest index a 16-bit sample reaches
    // are never read and are not built.
    const int64_t entries = std::max<int64_t>(2, (int64_t{max} + g) >> s);
    // For s = 4 this is (65543 >> 4) + 1 = 4097 entries, however large max is.
    const int64_t reachable = ((g + 65535) >> s) + 1;
    std::vector<int64_t> band(static_cast<std::size_t>(std::min(entries, reachable)));
    for (std::size_t i = 0; i < band.size(); ++i)
        band[i] = i < 2 ? 1 : static_cast<int64_t>(4.0 * std::sqrt(static_cast<double>(i)) + 2.0);
    // Taken from entries, not from the built size. Where fewer were built, the sample range
    // already keeps the index inside the table.
    const int64_t last = entries - 1;
    const std::size_t count = Count(*dst);
    for (std::size_t i = 0; i < count; ++i) {
        const int64_t h = dst->data[i];
        const int64_t x = src->data[i];
        const int64_t l = (b * band[static_cast<std::size_t>(std::min((g + h) >> s, last))]) >> 2;
        int64_t e = x - h;
        // The band is subtracted from what exceeds it, not just used as a threshold, so the
        // correction starts at 0 at the band's edge without a jump.
        e = e > l ? e - l : e < -l ? e + l : 0;
        const int64_t o = std::min<int64_t>(std::max<int64_t>((d * e) >> s2, -int64_t{c}), c);
        // A negative max counts as 0, which keeps the upper limit from falling below the lower
        // one.
        dst->data[i] = Clamp(h + e + o, std::max(max, 0));
    }
    return 0;
}

int BildAlgorithmenInterface1::BildQuotientUmOffset(int a, int b, const CI2Matrix* src, CI2Matrix* dst, int)
{
    // Only samples on the same side of b are divided, which also excludes v = 0. With a = 256, b =
    // 10, s = 60 and d = 35 the result is 50 · 256 / 25 = 512; all other cases store 0.
    EachPair(src, dst, [&](int64_t s, int64_t d) {
        const int64_t u = s - b;
        const int64_t v = d - b;
        return (u > 0 && v > 0) || (u < 0 && v < 0) ? Wrap(u * a / v) : uint16_t{0};
    });
    return 0;
}

int BildAlgorithmenInterface1::BildProduktDurchKonstante(int a, const CI2Matrix* src, CI2Matrix* dst, int)
{
    // The product of two samples can reach almost 2^32, which is why it is formed in 64 bits
    // before a divides it.
    if (a != 0)
        EachPair(src, dst, [&](int64_t s, int64_t d) { return Wrap(Quotient(d * s, a)); });
    return 0;
}

// The leading :: in the call selects the global function; the bare name would find this member
// instead.
int BildAlgorithmenInterface1::GrauwertKomplement(int max, CI2Matrix* img, int)
{
    ::GrauwertKomplement(max, img);
    return 0;
}

int BildAlgorithmenInterface1::BildDifferenzPlusNull(const CI2Matrix* src, CI2Matrix* dst, int)
{
    ::BildDifferenzPlusNull(src, dst);
    return 0;
}

// The global function takes the images first and the two constants last, the reverse of this
// signature.
int BildAlgorithmenInterface1::BayerFarbDifferenz(int a, int b, CI2Matrix* m1, CI2Matrix* m2, CI2Matrix* m3, int)
{
    ::BayerFarbDifferenz(m1, m2, m3, a, b);
    return 0;
}

int BildAlgorithmenInterface1::BildProduktShift(int s, const CI2Matrix* src, CI2Matrix* dst, int)
{
    ::BildProduktShift(s, src, dst);
    return 0;
}

// A positive step compares each sample with the one to its right, a negative step with the one to
// its left.
int BildAlgorithmenInterface1::ZeilenDifferenzBild(int a, int step, const CI2Matrix* src, CI2Matrix* dst, int)
{
    Difference(a, step, src, dst, AlongRows(*dst));
    return 0;
}

// Here a positive step reaches for the row below, and the last step rows take a.
int BildAlgorithmenInterface1::SpaltenDifferenzBild(int a, int step, const CI2Matrix* src, CI2Matrix* dst, int)
{
    Difference(a, step, src, dst, AlongColumns(*dst));
    return 0;
}

// The first and last |step| columns have only one neighbour and take a.
int BildAlgorithmenInterface1::ZeilenLaplaceBild(int a, int step, const CI2Matrix* src, CI2Matrix* dst, int)
{
    Laplace(a, step, src, dst, AlongRows(*dst));
    return 0;
}

// Same calculation across rows; an image with fewer than 2 · |step| rows is left unchanged.
int BildAlgorithmenInterface1::SpaltenLaplaceBild(int a, int step, const CI2Matrix* src, CI2Matrix* dst, int)
{
    Laplace(a, step, src, dst, AlongColumns(*dst));
    return 0;
}
