#include "imaging/base/HalfRgb.h"

#include <immintrin.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "imaging/base/Avx2Samples.h"
#include "imaging/base/BayerPhase.h"
#include "imaging/base/C3I2Matrizen.h"
#include "imaging/base/CI2Matrix.h"
#include "imaging/base/PlaneSamples.h"

namespace gravimund::bayer {
namespace {

struct HalfInput {
    HalfForm form;
    const CI2Matrix* mosaic;
    const CI2Matrix* green;
    int height;
    int width;
    int f;
};

// One output row of the three planes.
struct HalfRow {
    uint16_t* red;
    uint16_t* green;
    uint16_t* blue;
};

// Output (k, l) of row y = a + 2k: the reference sample R0 is the green at (y, f + 2l); X
// samples are its row neighbours, Y samples those above and below. Rows whose R0 has no row
// above (first) or below (last) in the mosaic's even part take single neighbours.
void HalfPixel(const HalfInput& in, int y, bool first, bool last, int l, const HalfRow& out)
{
    const HalfForm form = in.form;
    const auto m = [&](int r, int c) { return At(in.mosaic, r, c); };
    const auto g = [&](int r, int c) { return form == HalfForm::Plain ? m(r, c) : At(in.green, r, c); };
    const int x = in.f + 2 * l;
    const int base = g(y, x);
    int red, blue;
    if (first || last) {
        const int xs = x == 0 ? 1 : x - 1;
        const int ys = first ? y + 1 : y - 1;
        red = form == HalfForm::Plain ? m(y, xs) : std::max(0, m(y, xs) + base - g(y, xs));
        blue = form == HalfForm::Plain ? m(ys, x) : std::max(0, m(ys, x) + base - g(ys, x));
    } else {
        // Differences of the X samples right and left of R0 from R0 (plain) or from the green
        // plane at the X sample.
        const auto difference = [&](int xs, int of) {
            return form == HalfForm::Plain ? m(y, xs) - m(y, of) : m(y, xs) - g(y, xs);
        };
        const bool lastColumn = x + 1 >= in.width;
        const int right = lastColumn ? 0 : difference(x + 1, x);
        const int left = x == 0 ? 0 : difference(x - 1, l == 0 ? x : x - 2);
        const int vertical = form == HalfForm::Plain
                                 ? (m(y - 1, x) + m(y + 1, x)) >> 1
                                 : (m(y - 1, x) + m(y + 1, x) - g(y - 1, x) - g(y + 1, x)) >> 1;
        if (x == 0) {
            red = form == HalfForm::Plain ? m(y, 1) : std::max(0, base + right);
        } else if (lastColumn) {
            red = std::max(0, base + left);
        } else if (form == HalfForm::Shrunk) {
            const int mismatch = std::abs(m(y, x) - base);
            const int sum = right + left;
            int shrunk = sum < 2 ? mismatch + (sum >> 1) : (sum >> 1) - mismatch;
            if ((sum < 2 && shrunk > 0) || (sum >= 2 && shrunk < 0))
                shrunk = 0;
            red = std::max(0, base + shrunk);
        } else {
            red = std::max(0, base + ((right + left) >> 1));
        }
        if (form == HalfForm::Plain) {
            blue = vertical;
        } else if (form == HalfForm::Shrunk && x != 0 && !lastColumn) {
            const int mismatch = std::abs(m(y, x) - base);
            int v = vertical <= 0 ? vertical + mismatch : vertical - mismatch;
            if ((vertical <= 0 && v > 0) || (vertical > 0 && v < 0))
                v = 0;
            blue = std::max(0, base + v);
        } else {
            blue = std::max(0, base + vertical);
        }
    }
    out.red[l] = static_cast<uint16_t>(red);
    out.green[l] = static_cast<uint16_t>(base);
    out.blue[l] = static_cast<uint16_t>(blue);
}

// Outputs from … to − 1 of an inner row, none of them in a border column (nor the first output,
// whose left X sample has no left neighbour, in the plain form).
void SpanPlain(const HalfInput& in, int y, int from, int to, const HalfRow& out)
{
    for (int l = from; l < to; ++l)
        HalfPixel(in, y, false, false, l, out);
}

// 16 samples from column c on; lane i holds columns c + 2i (low half) and c + 2i + 1 (high).
[[gnu::target("avx2")]] inline __m256i Pairs(const uint16_t* row, int c)
{
    return simd::Load(row + c);
}

[[gnu::target("avx2")]] inline __m256i Low(__m256i pairs)
{
    return _mm256_and_si256(pairs, _mm256_set1_epi32(0xFFFF));
}

[[gnu::target("avx2")]] inline __m256i High(__m256i pairs)
{
    return _mm256_srli_epi32(pairs, 16);
}

// Eight outputs a round in 32-bit lanes: R0 of output l sits in the high half of the pair
// loaded from column x − 1, its right neighbour in the low half of the pair from x + 1 (and the
// plain form's second left one in the low half of the pair from x − 2). A round reads up to
// column x + 16 of its first output, so it runs only while that lies in the row.
template <HalfForm Form>
[[gnu::target("avx2")]] void SpanAvx2(const HalfInput& in, int y, int from, int to, const HalfRow& out)
{
    const int cols = in.mosaic->cols;
    const auto row = [cols](const CI2Matrix* plane, int r) {
        return plane->data + static_cast<ptrdiff_t>(r) * cols;
    };
    // The plain form reads the mosaic for the green plane.
    const CI2Matrix* const green = Form == HalfForm::Plain ? in.mosaic : in.green;
    const uint16_t* const m = row(in.mosaic, y);
    const uint16_t* const g = row(green, y);
    const uint16_t* const mUp = row(in.mosaic, y - 1);
    const uint16_t* const mDown = row(in.mosaic, y + 1);
    const uint16_t* const gUp = row(green, y - 1);
    const uint16_t* const gDown = row(green, y + 1);
    const __m256i zero = _mm256_setzero_si256();
    const __m256i one = _mm256_set1_epi32(1);
    const __m256i two = _mm256_set1_epi32(2);
    int l = from;
    for (; l + 8 <= to && in.f + 2 * l + 16 < cols; l += 8) {
        const int s = in.f + 2 * l - 1;
        const __m256i mPairs = Pairs(m, s);
        const __m256i upDown = _mm256_add_epi32(High(Pairs(mUp, s)), High(Pairs(mDown, s)));
        if constexpr (Form == HalfForm::Plain) {
            const __m256i base = High(mPairs);
            const __m256i right = _mm256_sub_epi32(Low(Pairs(m, s + 2)), base);
            const __m256i left = _mm256_sub_epi32(Low(mPairs), Low(Pairs(m, s - 1)));
            const __m256i half = _mm256_srai_epi32(_mm256_add_epi32(right, left), 1);
            simd::StoreLow16(out.red + l, _mm256_max_epi32(_mm256_add_epi32(base, half), zero));
            simd::StoreLow16(out.green + l, base);
            simd::StoreLow16(out.blue + l, _mm256_srai_epi32(upDown, 1));
            continue;
        }
        const __m256i gPairs = Pairs(g, s);
        const __m256i base = High(gPairs);
        const __m256i left = _mm256_sub_epi32(Low(mPairs), Low(gPairs));
        const __m256i right = _mm256_sub_epi32(Low(Pairs(m, s + 2)), Low(Pairs(g, s + 2)));
        const __m256i vertical = _mm256_srai_epi32(
            _mm256_sub_epi32(upDown, _mm256_add_epi32(High(Pairs(gUp, s)), High(Pairs(gDown, s)))), 1);
        const __m256i sum = _mm256_add_epi32(right, left);
        const __m256i half = _mm256_srai_epi32(sum, 1);
        __m256i shrunk = half;
        __m256i v = vertical;
        if constexpr (Form == HalfForm::Shrunk) {
            // Below 2 the sum's half moves up by the mismatch but not past 0, else down to 0 at
            // most; the vertical difference likewise, split at 0.
            const __m256i mismatch = _mm256_abs_epi32(_mm256_sub_epi32(High(mPairs), base));
            shrunk = _mm256_blendv_epi8(_mm256_max_epi32(_mm256_sub_epi32(half, mismatch), zero),
                                        _mm256_min_epi32(_mm256_add_epi32(half, mismatch), zero),
                                        _mm256_cmpgt_epi32(two, sum));
            v = _mm256_blendv_epi8(_mm256_max_epi32(_mm256_sub_epi32(vertical, mismatch), zero),
                                   _mm256_min_epi32(_mm256_add_epi32(vertical, mismatch), zero),
                                   _mm256_cmpgt_epi32(one, vertical));
        }
        simd::StoreLow16(out.red + l, _mm256_max_epi32(_mm256_add_epi32(base, shrunk), zero));
        simd::StoreLow16(out.green + l, base);
        simd::StoreLow16(out.blue + l, _mm256_max_epi32(_mm256_add_epi32(base, v), zero));
    }
    SpanPlain(in, y, l, to, out);
}

using Span = void (*)(const HalfInput&, int, int, int, const HalfRow&);

Span ChooseSpan(simd::Form simdForm, HalfForm form)
{
    switch (form) {
    case HalfForm::Plain: return simd::Choose(simdForm, SpanPlain, SpanAvx2<HalfForm::Plain>);
    case HalfForm::Corrected: return simd::Choose(simdForm, SpanPlain, SpanAvx2<HalfForm::Corrected>);
    default: return simd::Choose(simdForm, SpanPlain, SpanAvx2<HalfForm::Shrunk>);
    }
}

}  // namespace

int HalfRgb(simd::Form simdForm, HalfForm form, int p, const CI2Matrix* mosaic, const CI2Matrix* green,
            C3I2Matrizen* rgb)
{
    if (!HasSamples(mosaic) || rgb == nullptr || !HasSamples(rgb))
        return -1;
    if (form != HalfForm::Plain && !SameSize(mosaic, green))
        return -1;
    const int height = mosaic->rows / 2 * 2;
    const int width = mosaic->cols / 2 * 2;
    if (rgb->rows < height / 2 || rgb->cols < width / 2)
        return -1;
    const int a = RowParity(p);
    const HalfInput in{form, mosaic, green, height, width, (p & 1) == 0 ? 1 : 0};
    const int columns = width / 2;
    // Outputs from … to − 1 of an inner row have both X samples inside the even part (and in the
    // plain form a sample left of the left one).
    const int from = std::min(form == HalfForm::Plain ? 1 : 1 - in.f, columns);
    const int to = std::max(from, columns - in.f);
    const Span span = ChooseSpan(simdForm, form);
    for (int k = 0; k < height / 2; ++k) {
        const int y = a + 2 * k;
        const bool first = y == 0;
        const bool last = y + 1 >= height;
        const ptrdiff_t offset = static_cast<ptrdiff_t>(k) * rgb->cols;
        const HalfRow out{rgb->plane1 + offset, rgb->plane2 + offset, rgb->plane3 + offset};
        int l = 0;
        if (!first && !last) {
            for (; l < from; ++l)
                HalfPixel(in, y, first, last, l, out);
            span(in, y, from, to, out);
            l = to;
        }
        for (; l < columns; ++l)
            HalfPixel(in, y, first, last, l, out);
    }
    return 0;
}

}  // namespace gravimund::bayer
