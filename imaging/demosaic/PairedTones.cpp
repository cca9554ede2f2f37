#include "imaging/demosaic/PairedTones.h"

#include <initializer_list>

#include "imaging/base/KehrwertTabelle.h"
#include "imaging/demosaic/Avx2Lanes.h"
#include "imaging/demosaic/Avx512Lanes.h"
#include "imaging/demosaic/DemosaicArithmetic.h"
#include "imaging/demosaic/KernelForm.h"

namespace gravimund::demosaic {

Paired PairedCorrelation(const float* T, int64_t c, int64_t lo, int64_t hi, int64_t e, int64_t d, int minimum,
                         int maximum)
{
    const int64_t s = d + e;
    // The colour ratio of each neighbour, the neighbour whose guide lies nearer weighing more.
    auto ratios = [&](int64_t towardHi, int64_t towardLo) {
        const float loRatio = static_cast<float>(e) * Reciprocal(T, lo);
        const float hiRatio = static_cast<float>(d) * Reciprocal(T, hi);
        return Truncate(static_cast<float>(c) *
                        (loRatio * static_cast<float>(towardHi) + hiRatio * static_cast<float>(towardLo)) *
                        Reciprocal(T, towardHi + towardLo));
    };
    int64_t result = 0;
    if (c < lo && c < hi)
        result = ratios(hi - c, lo - c);
    else if (c >= lo && c > hi)
        result = ratios(c - hi, c - lo);
    else if (hi == lo)
        result = s / 2;
    else
        result = e + (c - lo) * (d - e) / (hi - lo);
    const int clamped = Clamp(result, minimum, maximum);
    return {clamped, Saturate(Abs(s - 2 * int64_t{clamped}) + Abs(d - e))};
}

int64_t CombinedDiagonals(const float* T, int64_t e1, int64_t r1, int64_t e2, int64_t r2)
{
    if (r1 + r2 >= 1)
        return Truncate(static_cast<float>(e2 * r1 + e1 * r2) * Reciprocal(T, r1 + r2));
    return (e1 + e2) / 2;
}

namespace {

// One cell of the row: both variants, both diagonals.
inline void PairedCell(const PairedToneRow& row, int i)
{
    const uint16_t* site = row.site + 2 * static_cast<std::ptrdiff_t>(i);
    const std::ptrdiff_t at = 2 * static_cast<std::ptrdiff_t>(i);
    for (std::ptrdiff_t variant : {std::ptrdiff_t{0}, std::ptrdiff_t{1}}) {
        const uint16_t* g = row.a + at + variant;
        auto diagonal = [&](std::ptrdiff_t dm, std::ptrdiff_t dp) {
            return PairedCorrelation(row.reciprocal, g[0], g[-dp], g[dp], site[-dm], site[dm], row.minimum,
                                     row.maximum);
        };
        const Paired minus = diagonal(row.mosaicMinus, row.planeMinus);
        const Paired plus = diagonal(row.mosaicPlus, row.planePlus);
        const int64_t estimate =
            CombinedDiagonals(row.reciprocal, minus.result, minus.reliability, plus.result, plus.reliability);
        const int64_t measured = site[0];
        const int64_t sum = g[0] + measured + estimate;
        row.red[at + variant] = ToneShare(row.redSite ? measured : estimate, sum, row.toneScale);
        row.blue[at + variant] = ToneShare(row.redSite ? estimate : measured, sum, row.toneScale);
    }
}

void PlainRow(const PairedToneRow& row)
{
    for (int i = 0; i < row.count; ++i)
        PairedCell(row, i);
}

// Eight cells at a time in 32-bit lanes. Every quantity stays inside the lanes' range for
// samples and limits of 16 bits; products that may pass 32 bits are formed in double precision,
// where they are exact, and rounded to single precision once, as the 64-bit form does.
using namespace avx2;

// Truncation of a float clamped to [minimum, maximum]; NaN gives minimum, as Truncate and Clamp do.
[[gnu::target("avx2")]] inline __m256i ClampedTruncation(__m256 v, __m256 minimum, __m256 maximum)
{
    return _mm256_cvttps_epi32(_mm256_min_ps(_mm256_max_ps(v, minimum), maximum));
}

// Truncating integer quotient n / d of exact doubles (d ≠ 0), four lanes.
[[gnu::target("avx2")]] inline __m128i Quotient(__m256d n, __m256d d)
{
    return _mm256_cvttpd_epi32(_mm256_div_pd(n, d));
}

// x / 2 truncating toward zero.
[[gnu::target("avx2")]] inline __m256i Half(__m256i x)
{
    return _mm256_srai_epi32(_mm256_add_epi32(x, _mm256_srli_epi32(x, 31)), 1);
}

struct PairedLanes {
    __m256i result;
    __m256i reliability;
};

[[gnu::target("avx2")]] inline PairedLanes PairedVector(__m256i c, __m256i lo, __m256i hi, __m256i e, __m256i d,
                                                        __m256 minimumF, __m256 maximumF, __m256i minimum,
                                                        __m256i maximum)
{
    const __m256i s = _mm256_add_epi32(d, e);
    const __m256i below = _mm256_and_si256(_mm256_cmpgt_epi32(lo, c), _mm256_cmpgt_epi32(hi, c));
    const __m256i above = _mm256_andnot_si256(_mm256_cmpgt_epi32(lo, c), _mm256_cmpgt_epi32(c, hi));
    const __m256i outside = _mm256_or_si256(below, above);
    // Below both: toward hi = hi − c, toward lo = lo − c; above: c − hi and c − lo.
    const __m256i towardHi = _mm256_abs_epi32(_mm256_sub_epi32(hi, c));
    const __m256i towardLo = _mm256_abs_epi32(_mm256_sub_epi32(lo, c));
    const __m256 loRatio = _mm256_mul_ps(_mm256_cvtepi32_ps(e), ReciprocalOf(lo));
    const __m256 hiRatio = _mm256_mul_ps(_mm256_cvtepi32_ps(d), ReciprocalOf(hi));
    const __m256 mixed = _mm256_add_ps(_mm256_mul_ps(loRatio, _mm256_cvtepi32_ps(towardHi)),
                                       _mm256_mul_ps(hiRatio, _mm256_cvtepi32_ps(towardLo)));
    const __m256 ratio =
        _mm256_mul_ps(_mm256_mul_ps(_mm256_cvtepi32_ps(c), mixed), ReciprocalOf(_mm256_add_epi32(towardHi, towardLo)));
    const __m256i ratioResult = ClampedTruncation(ratio, minimumF, maximumF);
    // Between: e + (c − lo)(d − e) / (hi − lo); equal guides: s / 2.
    const __m256i equal = _mm256_cmpeq_epi32(hi, lo);
    const __m256i span = _mm256_blendv_epi8(_mm256_sub_epi32(hi, lo), _mm256_set1_epi32(1), equal);
    const __m256i cl = _mm256_sub_epi32(c, lo);
    const __m256i de = _mm256_sub_epi32(d, e);
    const __m128i qLow = Quotient(_mm256_mul_pd(Low(cl), Low(de)), Low(span));
    const __m128i qHigh = Quotient(_mm256_mul_pd(High(cl), High(de)), High(span));
    const __m256i between = _mm256_add_epi32(e, Join(qLow, qHigh));
    const __m256i inner = _mm256_blendv_epi8(between, _mm256_srli_epi32(s, 1), equal);
    const __m256i clampedInner = _mm256_min_epi32(_mm256_max_epi32(inner, minimum), maximum);
    const __m256i result = _mm256_blendv_epi8(clampedInner, ratioResult, outside);
    const __m256i reliability =
        _mm256_add_epi32(_mm256_abs_epi32(_mm256_sub_epi32(s, _mm256_add_epi32(result, result))), _mm256_abs_epi32(de));
    return {result, reliability};
}

[[gnu::target("avx2")]] inline __m256i CombinedVector(PairedLanes first, PairedLanes second)
{
    const __m256d low = _mm256_add_pd(_mm256_mul_pd(Low(second.result), Low(first.reliability)),
                                      _mm256_mul_pd(Low(first.result), Low(second.reliability)));
    const __m256d high = _mm256_add_pd(_mm256_mul_pd(High(second.result), High(first.reliability)),
                                       _mm256_mul_pd(High(first.result), High(second.reliability)));
    const __m256 sums = _mm256_set_m128(_mm256_cvtpd_ps(high), _mm256_cvtpd_ps(low));
    const __m256i weights = _mm256_add_epi32(first.reliability, second.reliability);
    const __m256i weighed = _mm256_cvttps_epi32(_mm256_mul_ps(sums, ReciprocalOf(weights)));
    const __m256i none = _mm256_cmpgt_epi32(_mm256_set1_epi32(1), weights);
    return _mm256_blendv_epi8(weighed, Half(_mm256_add_epi32(first.result, second.result)), none);
}

// ToneShare of eight lanes: value, sum ≥ 0 and toneScale · value exact in double precision.
[[gnu::target("avx2")]] inline __m256i ToneVector(__m256i value, __m256i sum, __m256d scale)
{
    const __m256i positive = _mm256_cmpgt_epi32(sum, _mm256_setzero_si256());
    const __m256i divisor = _mm256_blendv_epi8(_mm256_set1_epi32(1), sum, positive);
    const __m128i low = Quotient(_mm256_mul_pd(scale, Low(value)), Low(divisor));
    const __m128i high = Quotient(_mm256_mul_pd(scale, High(value)), High(divisor));
    return _mm256_and_si256(Join(low, high), positive);
}

// The eight cells from sample offset at on.
[[gnu::target("avx2")]] inline void PairedBlock(const PairedToneRow& row, std::ptrdiff_t at)
{
    const __m256 minimumF = _mm256_set1_ps(static_cast<float>(row.minimum));
    const __m256 maximumF = _mm256_set1_ps(static_cast<float>(row.maximum));
    const __m256i minimum = _mm256_set1_epi32(row.minimum);
    const __m256i maximum = _mm256_set1_epi32(row.maximum);
    const __m256d scale = _mm256_set1_pd(row.toneScale);
    const uint16_t* site = row.site + at;
    const uint16_t* a = row.a + at;
    const __m256i measured = Split(site).even;
    const Lanes guide = Split(a);
    // The horizontal variant sits at even slots of A, the vertical one at odd slots.
    const __m256i eMinus = Split(site - row.mosaicMinus).even, dMinus = Split(site + row.mosaicMinus).even;
    const __m256i ePlus = Split(site - row.mosaicPlus).even, dPlus = Split(site + row.mosaicPlus).even;
    const Lanes loMinus = Split(a - row.planeMinus), hiMinus = Split(a + row.planeMinus);
    const Lanes loPlus = Split(a - row.planePlus), hiPlus = Split(a + row.planePlus);
    __m256i tones[2][2];
    for (int variant = 0; variant < 2; ++variant) {
        const bool even = variant == 0;
        const __m256i c = even ? guide.even : guide.odd;
        const PairedLanes minus = PairedVector(c, even ? loMinus.even : loMinus.odd, even ? hiMinus.even : hiMinus.odd,
                                               eMinus, dMinus, minimumF, maximumF, minimum, maximum);
        const PairedLanes plus = PairedVector(c, even ? loPlus.even : loPlus.odd, even ? hiPlus.even : hiPlus.odd,
                                              ePlus, dPlus, minimumF, maximumF, minimum, maximum);
        const __m256i estimate = CombinedVector(minus, plus);
        const __m256i sum = _mm256_add_epi32(_mm256_add_epi32(c, measured), estimate);
        tones[0][variant] = ToneVector(row.redSite ? measured : estimate, sum, scale);
        tones[1][variant] = ToneVector(row.redSite ? estimate : measured, sum, scale);
    }
    // Horizontal tone in the low half of each 32-bit lane, vertical in the high half.
    for (int plane = 0; plane < 2; ++plane) {
        const __m256i packed = _mm256_or_si256(_mm256_and_si256(tones[plane][0], _mm256_set1_epi32(0xFFFF)),
                                               _mm256_slli_epi32(tones[plane][1], 16));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>((plane == 0 ? row.red : row.blue) + at), packed);
    }
}

// Blocks of eight cells; a block's loads read one sample past its eighth cell, so blocks end
// before the last cell, which the plain form takes. A short rest is covered by a block moved
// back over cells already done: cells read only A and the mosaic, so they get the same tones.
[[gnu::target("avx2")]] void Avx2Row(const PairedToneRow& row)
{
    const int blocks = row.count - 1;
    if (blocks < 8) {
        PlainRow(row);
        return;
    }
    for (int i = 0; i < blocks; i += 8)
        PairedBlock(row, 2 * static_cast<std::ptrdiff_t>(i + 8 <= blocks ? i : blocks - 8));
    PairedCell(row, blocks);
}

// The same blocks sixteen cells wide, conditions in mask registers.
VYK_AVX512_CODE_BEGIN
namespace wide {

using avx512::Divisor;
using avx512::DivisorOf;
using avx512::Even;
using avx512::Lanes;
using avx512::ProductQuotient;
using avx512::Split;

[[VYK_AVX512]] inline __m512 ReciprocalOf(__m512i x)
{
    return _mm512_div_ps(_mm512_set1_ps(1.0f), _mm512_cvtepi32_ps(_mm512_max_epi32(x, _mm512_set1_epi32(1))));
}

[[VYK_AVX512]] inline __m512d Low(__m512i v)
{
    return _mm512_cvtepi32_pd(_mm512_castsi512_si256(v));
}

[[VYK_AVX512]] inline __m512d High(__m512i v)
{
    return _mm512_cvtepi32_pd(_mm512_extracti64x4_epi64(v, 1));
}

[[VYK_AVX512]] inline __m512i Half(__m512i x)
{
    return _mm512_srai_epi32(_mm512_add_epi32(x, _mm512_srli_epi32(x, 31)), 1);
}

struct PairedLanes {
    __m512i result;
    __m512i reliability;
};

[[VYK_AVX512]] inline PairedLanes PairedVector(__m512i c, __m512i lo, __m512i hi, __m512i e, __m512i d,
                                               __m512 minimumF, __m512 maximumF, __m512i minimum, __m512i maximum)
{
    const __m512i s = _mm512_add_epi32(d, e);
    const __mmask16 loAbove = _mm512_cmpgt_epi32_mask(lo, c);
    const __mmask16 below = loAbove & _mm512_cmpgt_epi32_mask(hi, c);
    const __mmask16 above = ~loAbove & _mm512_cmpgt_epi32_mask(c, hi);
    const __mmask16 outside = below | above;
    const __m512i towardHi = _mm512_abs_epi32(_mm512_sub_epi32(hi, c));
    const __m512i towardLo = _mm512_abs_epi32(_mm512_sub_epi32(lo, c));
    const __m512 loRatio = _mm512_mul_ps(_mm512_cvtepi32_ps(e), ReciprocalOf(lo));
    const __m512 hiRatio = _mm512_mul_ps(_mm512_cvtepi32_ps(d), ReciprocalOf(hi));
    const __m512 mixed = _mm512_add_ps(_mm512_mul_ps(loRatio, _mm512_cvtepi32_ps(towardHi)),
                                       _mm512_mul_ps(hiRatio, _mm512_cvtepi32_ps(towardLo)));
    const __m512 ratio =
        _mm512_mul_ps(_mm512_mul_ps(_mm512_cvtepi32_ps(c), mixed), ReciprocalOf(_mm512_add_epi32(towardHi, towardLo)));
    const __m512i ratioResult = _mm512_cvttps_epi32(_mm512_min_ps(_mm512_max_ps(ratio, minimumF), maximumF));
    // Between the guides |c − lo| ≤ |hi − lo|, so the quotient is at most |d − e| < 2^16; a
    // negative span turns both signs.
    const __mmask16 equal = _mm512_cmpeq_epi32_mask(hi, lo);
    const __m512i span = _mm512_sub_epi32(hi, lo);
    const __mmask16 falling = _mm512_cmplt_epi32_mask(span, _mm512_setzero_si512());
    const __m512i cl = _mm512_mask_sub_epi32(_mm512_sub_epi32(c, lo), falling, lo, c);
    const __m512i de = _mm512_sub_epi32(d, e);
    const __m512i between = _mm512_add_epi32(e, ProductQuotient(cl, de, DivisorOf(_mm512_abs_epi32(span))));
    const __m512i inner = _mm512_mask_blend_epi32(equal, between, _mm512_srli_epi32(s, 1));
    const __m512i clampedInner = _mm512_min_epi32(_mm512_max_epi32(inner, minimum), maximum);
    const __m512i result = _mm512_mask_blend_epi32(outside, clampedInner, ratioResult);
    const __m512i reliability =
        _mm512_add_epi32(_mm512_abs_epi32(_mm512_sub_epi32(s, _mm512_add_epi32(result, result))), _mm512_abs_epi32(de));
    return {result, reliability};
}

[[VYK_AVX512]] inline __m512i CombinedVector(PairedLanes first, PairedLanes second)
{
    const __m512d low = _mm512_add_pd(_mm512_mul_pd(Low(second.result), Low(first.reliability)),
                                      _mm512_mul_pd(Low(first.result), Low(second.reliability)));
    const __m512d high = _mm512_add_pd(_mm512_mul_pd(High(second.result), High(first.reliability)),
                                       _mm512_mul_pd(High(first.result), High(second.reliability)));
    const __m512 sums = _mm512_insertf32x8(_mm512_castps256_ps512(_mm512_cvtpd_ps(low)), _mm512_cvtpd_ps(high), 1);
    const __m512i weights = _mm512_add_epi32(first.reliability, second.reliability);
    const __m512i weighed = _mm512_cvttps_epi32(_mm512_mul_ps(sums, ReciprocalOf(weights)));
    const __mmask16 none = _mm512_cmplt_epi32_mask(weights, _mm512_set1_epi32(1));
    return _mm512_mask_blend_epi32(none, weighed, Half(_mm512_add_epi32(first.result, second.result)));
}

// The value is at most the sum (its other parts are not negative), so the quotient is at most
// the tone scale, below 2^16.
[[VYK_AVX512]] inline __m512i ToneVector(__m512i value, const Divisor& sum, __m512i scale)
{
    return _mm512_maskz_mov_epi32(sum.positive, ProductQuotient(scale, value, sum));
}

// The row's limits and scale in lanes.
struct RowLanes {
    __m512 minimumF;
    __m512 maximumF;
    __m512i minimum;
    __m512i maximum;
    __m512i scale;
};

struct Tones {
    __m512i red;
    __m512i blue;
};

// One variant's tones of sixteen cells: its guides c, lo and hi along both diagonals.
template <bool RedSite>
[[VYK_AVX512]] inline Tones VariantTones(const RowLanes& k, __m512i c, __m512i loMinus, __m512i hiMinus, __m512i loPlus,
                                         __m512i hiPlus, __m512i eMinus, __m512i dMinus, __m512i ePlus, __m512i dPlus,
                                         __m512i measured)
{
    const PairedLanes minus =
        PairedVector(c, loMinus, hiMinus, eMinus, dMinus, k.minimumF, k.maximumF, k.minimum, k.maximum);
    const PairedLanes plus =
        PairedVector(c, loPlus, hiPlus, ePlus, dPlus, k.minimumF, k.maximumF, k.minimum, k.maximum);
    const __m512i estimate = CombinedVector(minus, plus);
    const Divisor sum = DivisorOf(_mm512_add_epi32(_mm512_add_epi32(c, measured), estimate));
    return {ToneVector(RedSite ? measured : estimate, sum, k.scale),
            ToneVector(RedSite ? estimate : measured, sum, k.scale)};
}

// Horizontal tone in the low half of each 32-bit lane, vertical in the high half.
[[VYK_AVX512]] inline void StoreTones(uint16_t* p, __m512i horizontal, __m512i vertical)
{
    _mm512_storeu_si512(p, _mm512_or_si512(_mm512_and_si512(horizontal, _mm512_set1_epi32(0xFFFF)),
                                           _mm512_slli_epi32(vertical, 16)));
}

// The sixteen cells from sample offset at on; the horizontal variant sits at even slots of A,
// the vertical one at odd slots.
template <bool RedSite>
[[VYK_AVX512]] inline void PairedBlock(const PairedToneRow& row, const RowLanes& k, std::ptrdiff_t at)
{
    const uint16_t* site = row.site + at;
    const uint16_t* a = row.a + at;
    const __m512i measured = Even(site);
    const Lanes guide = Split(a);
    const __m512i eMinus = Even(site - row.mosaicMinus), dMinus = Even(site + row.mosaicMinus);
    const __m512i ePlus = Even(site - row.mosaicPlus), dPlus = Even(site + row.mosaicPlus);
    const Lanes loMinus = Split(a - row.planeMinus), hiMinus = Split(a + row.planeMinus);
    const Lanes loPlus = Split(a - row.planePlus), hiPlus = Split(a + row.planePlus);
    const Tones h = VariantTones<RedSite>(k, guide.even, loMinus.even, hiMinus.even, loPlus.even, hiPlus.even, eMinus,
                                          dMinus, ePlus, dPlus, measured);
    const Tones v = VariantTones<RedSite>(k, guide.odd, loMinus.odd, hiMinus.odd, loPlus.odd, hiPlus.odd, eMinus,
                                          dMinus, ePlus, dPlus, measured);
    StoreTones(row.red + at, h.red, v.red);
    StoreTones(row.blue + at, h.blue, v.blue);
}

template <bool RedSite> [[VYK_AVX512]] void Blocks(const PairedToneRow& row)
{
    const RowLanes k{_mm512_set1_ps(static_cast<float>(row.minimum)), _mm512_set1_ps(static_cast<float>(row.maximum)),
                     _mm512_set1_epi32(row.minimum), _mm512_set1_epi32(row.maximum), _mm512_set1_epi32(row.toneScale)};
    const int count = row.count;
    for (int i = 0; i < count; i += 16)
        PairedBlock<RedSite>(row, k, 2 * static_cast<std::ptrdiff_t>(i + 16 <= count ? i : count - 16));
}

// As Avx2Row, sixteen cells a block; the site loads read the even samples only, so a block
// reads nothing past its last cell's neighbours and the blocks cover the whole row (a short rest
// by a block moved back). Rows too short for one block take the AVX2 form.
[[VYK_AVX512]] void Row(const PairedToneRow& row)
{
    if (row.count < 16)
        Avx2Row(row);
    else if (row.redSite)
        Blocks<true>(row);
    else
        Blocks<false>(row);
}

} // namespace wide
VYK_AVX512_CODE_END

} // namespace

void PairedFirstFormRow(const PairedToneRow& row)
{
    // The lanes hold 16-bit samples and limits and non-negative tones and divide as the shared
    // reciprocal table holds its entries; anything else runs plain.
    const bool fits = row.minimum >= 0 && row.maximum <= 0xFFFF && row.minimum <= row.maximum && row.toneScale >= 0 &&
                      row.toneScale <= 0xFFFF && row.reciprocal == KehrwertTabelle();
    (fits ? ChooseKernel(&PlainRow, &Avx2Row, &wide::Row) : &PlainRow)(row);
}

} // namespace gravimund::demosaic
