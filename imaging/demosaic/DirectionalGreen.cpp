#include "imaging/demosaic/DirectionalGreen.h"

#include "imaging/demosaic/Avx512Lanes.h"
#include "imaging/demosaic/DemosaicArithmetic.h"
#include "imaging/demosaic/KernelForm.h"
#include "imaging/demosaic/RowClones.h"

namespace gravimund::demosaic {

namespace {

inline int Clamped(int v, int minimum, int maximum)
{
    return v < minimum ? minimum : v > maximum ? maximum : v;
}

inline int Distance(int a, int b)
{
    return a > b ? a - b : b - a;
}

// The estimates are computed into a buffer first, so the compiler forms several at a time (with
// wider vectors where the processor has them; IEEE arithmetic without contraction gives the same
// results in every clone).
VYK_ROW_CLONES void ClonedDirectionalGreenRow(const uint16_t* site, int count, std::ptrdiff_t stride,
                                              uint16_t* slots, int minimum, int maximum)
{
    constexpr int kChunk = 128;
    int values[2 * kChunk];
    for (int start = 0; start < count; start += kChunk) {
        const int n = count - start < kChunk ? count - start : kChunk;
        const uint16_t* from = site + 2 * static_cast<std::ptrdiff_t>(start);
        for (int i = 0; i < n; ++i) {
            values[2 * i] = DirectionalGreenEstimate(from + 2 * i, 1);
            values[2 * i + 1] = DirectionalGreenEstimate(from + 2 * i, stride);
        }
        uint16_t* to = slots + 2 * static_cast<std::ptrdiff_t>(start);
        for (int i = 0; i < 2 * n; ++i) {
            const int v = values[i];
            to[i] = static_cast<uint16_t>(v < minimum ? minimum : v > maximum ? maximum : v);
        }
    }
}

// The weighted sum is exact in double precision and rounded to single precision once, as the
// per-cell form does through 64-bit integers; the reliability sum stays below 2^24, so
// 1/sum in single precision is the reciprocal table's entry.
VYK_ROW_CLONES void ClonedRefinedGreenRow(const uint16_t* site, int count, std::ptrdiff_t stride, uint16_t* target,
                                          std::ptrdiff_t copy, int minimum, int maximum)
{
    constexpr int kChunk = 128;
    int values[kChunk];
    for (int start = 0; start < count; start += kChunk) {
        const int n = count - start < kChunk ? count - start : kChunk;
        const uint16_t* from = site + 2 * static_cast<std::ptrdiff_t>(start);
        for (int i = 0; i < n; ++i) {
            const uint16_t* p = from + 2 * i;
            const int estimateH = DirectionalGreenEstimate(p, 1), estimateV = DirectionalGreenEstimate(p, stride);
            const int reliabilityH = Distance(p[0], estimateH) + Distance(p[-1], p[1]);
            const int reliabilityV = Distance(p[0], estimateV) + Distance(p[-stride], p[stride]);
            const int h = Clamped(estimateH, minimum, maximum), v = Clamped(estimateV, minimum, maximum);
            const int sum = reliabilityH + reliabilityV;
            const float weighted = static_cast<float>(double(v) * reliabilityH + double(h) * reliabilityV);
            const float reciprocal = 1.0f / static_cast<float>(sum > 0 ? sum : 1);
            const int mixed = static_cast<int>(weighted * reciprocal);
            values[i] = Select(sum >= 1, mixed, (h + v) / 2);
        }
        uint16_t* to = target + 2 * static_cast<std::ptrdiff_t>(start);
        for (int i = 0; i < n; ++i) {
            to[2 * i] = static_cast<uint16_t>(values[i]);
            to[2 * i + copy] = from[2 * i + copy];
        }
    }
}

// The curvature sum stays below 2^24, so 1/sum in single precision is the reciprocal table's
// entry; the weighted sum is exact in double precision and rounded once, as through 64 bits.
VYK_ROW_CLONES void ClonedWeighedGreenRow(const uint16_t* a, const uint16_t* b, const uint16_t* c, int count,
                                          std::ptrdiff_t stride, uint16_t* target, const uint16_t* copyFrom,
                                          std::ptrdiff_t copyAt)
{
    constexpr int kChunk = 128;
    int values[kChunk];
    auto curvature = [](const uint16_t* p, std::ptrdiff_t d) {
        return Distance(p[d], p[-d]) + Distance(p[d] + p[-d], 2 * p[0]);
    };
    for (int start = 0; start < count; start += kChunk) {
        const int n = count - start < kChunk ? count - start : kChunk;
        const std::ptrdiff_t first = 2 * static_cast<std::ptrdiff_t>(start);
        for (int i = 0; i < n; ++i) {
            const std::ptrdiff_t h = first + 2 * i, v = h + 1;
            const int alongRow = curvature(b + h, 2) + curvature(c + h, 2);
            const int alongColumn = curvature(b + v, 2 * stride) + curvature(c + v, 2 * stride);
            const int sum = alongRow + alongColumn;
            const float weighted = static_cast<float>(double(a[h]) * alongColumn + double(a[v]) * alongRow);
            const int mixed = static_cast<int>(weighted * (1.0f / static_cast<float>(sum > 0 ? sum : 1)));
            values[i] = Select(sum >= 1, mixed, (a[h] + a[v]) / 2);
        }
        if (copyFrom != nullptr)
            for (int i = 0; i < n; ++i)
                target[first + 2 * i + copyAt] = copyFrom[first + 2 * i];
        for (int i = 0; i < n; ++i)
            target[first + 2 * i] = static_cast<uint16_t>(values[i]);
    }
}

// Sixteen sites a block in 512-bit lanes: the same operations (sums and products exact in double
// precision, rounded to single precision where the estimate says so, the quotient in double),
// selections by masks instead of factors of 1 and 0. The products and sums of the estimate are
// integers below 2^53, so their order does not matter.
VYK_AVX512_CODE_BEGIN
namespace wide {

using avx512::Even;
using avx512::Split;

[[VYK_AVX512]] inline __m512d Low(__m512i v)
{
    return _mm512_cvtepi32_pd(_mm512_castsi512_si256(v));
}

[[VYK_AVX512]] inline __m512d High(__m512i v)
{
    return _mm512_cvtepi32_pd(_mm512_extracti64x4_epi64(v, 1));
}

// c · float(numerator) / float(denominator) of eight lanes, truncated.
[[VYK_AVX512]] inline __m256i EstimateHalf(__m512d c, __m512d l1, __m512d r1, __m512d L, __m512d R, __m512d G,
                                          __mmask8 first)
{
    const __m512d fit = _mm512_add_pd(_mm512_add_pd(_mm512_mul_pd(L, l1), _mm512_mul_pd(R, r1)),
                                      _mm512_mul_pd(_mm512_add_pd(c, c), G));
    const __m512d twoFit = _mm512_add_pd(fit, fit);
    const __m512d squares = _mm512_add_pd(_mm512_mul_pd(_mm512_mul_pd(c, c), _mm512_set1_pd(8.0)),
                                          _mm512_add_pd(_mm512_mul_pd(L, L), _mm512_mul_pd(R, R)));
    const __m512d outer = _mm512_add_pd(_mm512_mul_pd(l1, l1), _mm512_mul_pd(r1, r1));
    const __m512d inner = _mm512_add_pd(_mm512_mul_pd(G, G), _mm512_add_pd(outer, outer));
    const __m512d numerator = _mm512_mask_blend_pd(first, _mm512_add_pd(inner, inner), twoFit);
    const __m512d denominator = _mm512_mask_blend_pd(first, twoFit, squares);
    const __m512d n = _mm512_cvtps_pd(_mm512_cvtpd_ps(numerator));
    const __m512d d = _mm512_cvtps_pd(_mm512_cvtpd_ps(denominator));
    return _mm512_cvttpd_epi32(_mm512_div_pd(_mm512_mul_pd(c, n), d));
}

// The samples of sixteen sites and those d and 2d away raised by 128, their sums, and which
// sites take the estimate's first form.
struct Sites {
    __m512i raise, c, l1, r1, L, R, G;
    __mmask16 first;
};

[[VYK_AVX512]] inline Sites RaisedSites(__m512i c0, __m512i l10, __m512i r10, __m512i l20, __m512i r20)
{
    Sites s;
    s.raise = _mm512_set1_epi32(128);
    s.c = _mm512_add_epi32(c0, s.raise);
    s.l1 = _mm512_add_epi32(l10, s.raise);
    s.r1 = _mm512_add_epi32(r10, s.raise);
    const __m512i l2 = _mm512_add_epi32(l20, s.raise), r2 = _mm512_add_epi32(r20, s.raise);
    const __m512i distL = _mm512_abs_epi32(_mm512_sub_epi32(s.c, l2));
    const __m512i distR = _mm512_abs_epi32(_mm512_sub_epi32(s.c, r2));
    const __m512i spread = _mm512_abs_epi32(_mm512_sub_epi32(s.r1, s.l1));
    s.first = _mm512_cmplt_epi32_mask(_mm512_max_epi32(distL, distR), spread);
    s.L = _mm512_add_epi32(s.c, l2);
    s.R = _mm512_add_epi32(s.c, r2);
    s.G = _mm512_add_epi32(s.l1, s.r1);
    return s;
}

// DirectionalGreenEstimate of sixteen sites from their samples and those d and 2d away.
[[VYK_AVX512]] inline __m512i Estimate(__m512i c0, __m512i l10, __m512i r10, __m512i l20, __m512i r20)
{
    const auto [raise, c, l1, r1, L, R, G, first] = RaisedSites(c0, l10, r10, l20, r20);
    const __m256i low = EstimateHalf(Low(c), Low(l1), Low(r1), Low(L), Low(R), Low(G), static_cast<__mmask8>(first));
    const __m256i high = EstimateHalf(High(c), High(l1), High(r1), High(L), High(R), High(G),
                                      static_cast<__mmask8>(first >> 8));
    return _mm512_sub_epi32(_mm512_inserti64x4(_mm512_castsi256_si512(low), high, 1), raise);
}

// Estimate for samples of at most kNarrowSample: raised by 128 they stay below 2^14, so the
// sums and products of the estimate, with twice the fit, twice the inner sum and the squares
// (each at most 4 · 16383 · 32766 < 2^32), are exact in unsigned 32-bit lanes and round to single
// precision from there as from double; only the final quotient is formed in double.
constexpr int kNarrowSample = 16383 - 128;

[[VYK_AVX512]] inline __m512d LowOf(__m512 v)
{
    return _mm512_cvtps_pd(_mm512_castps512_ps256(v));
}

[[VYK_AVX512]] inline __m512d HighOf(__m512 v)
{
    return _mm512_cvtps_pd(_mm512_extractf32x8_ps(v, 1));
}

[[VYK_AVX512]] inline __m512i NarrowEstimate(__m512i c0, __m512i l10, __m512i r10, __m512i l20, __m512i r20)
{
    const auto [raise, c, l1, r1, L, R, G, first] = RaisedSites(c0, l10, r10, l20, r20);
    const __m512i fit = _mm512_add_epi32(_mm512_add_epi32(_mm512_mullo_epi32(L, l1), _mm512_mullo_epi32(R, r1)),
                                         _mm512_mullo_epi32(_mm512_add_epi32(c, c), G));
    const __m512i twoFit = _mm512_add_epi32(fit, fit);
    const __m512i squares =
        _mm512_add_epi32(_mm512_slli_epi32(_mm512_mullo_epi32(c, c), 3),
                         _mm512_add_epi32(_mm512_mullo_epi32(L, L), _mm512_mullo_epi32(R, R)));
    const __m512i outer = _mm512_add_epi32(_mm512_mullo_epi32(l1, l1), _mm512_mullo_epi32(r1, r1));
    const __m512i inner = _mm512_add_epi32(_mm512_mullo_epi32(G, G), _mm512_add_epi32(outer, outer));
    const __m512 n = _mm512_cvtepu32_ps(_mm512_mask_blend_epi32(first, _mm512_add_epi32(inner, inner), twoFit));
    const __m512 d = _mm512_cvtepu32_ps(_mm512_mask_blend_epi32(first, twoFit, squares));
    const __m256i low = _mm512_cvttpd_epi32(_mm512_div_pd(_mm512_mul_pd(Low(c), LowOf(n)), LowOf(d)));
    const __m256i high = _mm512_cvttpd_epi32(_mm512_div_pd(_mm512_mul_pd(High(c), HighOf(n)), HighOf(d)));
    return _mm512_sub_epi32(_mm512_inserti64x4(_mm512_castsi256_si512(low), high, 1), raise);
}

struct Estimates {
    __m512i horizontal;
    __m512i vertical;
};

// Both estimates of the sixteen sites p, p + 2, … (a row of the given stride); the narrow form
// where every sample they read allows it.
[[VYK_AVX512]] inline Estimates EstimatesAt(const uint16_t* p, std::ptrdiff_t stride)
{
    const avx512::Lanes at = Split(p), before = Split(p - 2);
    const __m512i right = Even(p + 2);
    const __m512i up = Even(p - stride), down = Even(p + stride);
    const __m512i up2 = Even(p - 2 * stride), down2 = Even(p + 2 * stride);
    const __m512i largest =
        _mm512_max_epi32(_mm512_max_epi32(_mm512_max_epi32(at.even, at.odd), _mm512_max_epi32(before.odd, before.even)),
                         _mm512_max_epi32(_mm512_max_epi32(right, up), _mm512_max_epi32(_mm512_max_epi32(down, up2), down2)));
    if (_mm512_cmpgt_epi32_mask(largest, _mm512_set1_epi32(kNarrowSample)) == 0)
        return {NarrowEstimate(at.even, before.odd, at.odd, before.even, right),
                NarrowEstimate(at.even, up, down, up2, down2)};
    return {Estimate(at.even, before.odd, at.odd, before.even, right), Estimate(at.even, up, down, up2, down2)};
}

[[VYK_AVX512]] inline __m512i Clamped(__m512i v, __m512i minimum, __m512i maximum)
{
    return _mm512_mask_blend_epi32(_mm512_cmplt_epi32_mask(v, minimum), _mm512_min_epi32(v, maximum), minimum);
}

// Sixteen values in the low half of each lane and sixteen in the high half, stored as 32 samples.
[[VYK_AVX512]] inline void StorePairs(uint16_t* p, __m512i low, __m512i high)
{
    _mm512_storeu_si512(p, _mm512_or_si512(_mm512_and_si512(low, _mm512_set1_epi32(0xFFFF)),
                                           _mm512_slli_epi32(high, 16)));
}

[[VYK_AVX512]] inline void DirectionalBlock(const uint16_t* site, std::ptrdiff_t stride, uint16_t* slots, __m512i low,
                                            __m512i high)
{
    const Estimates e = EstimatesAt(site, stride);
    StorePairs(slots, Clamped(e.horizontal, low, high), Clamped(e.vertical, low, high));
}

[[VYK_AVX512]] inline void RefinedBlock(const uint16_t* p, std::ptrdiff_t stride, uint16_t* target,
                                        std::ptrdiff_t copy, __m512i low, __m512i high)
{
    const Estimates e = EstimatesAt(p, stride);
    const avx512::Lanes here = Split(p), before = Split(p - 2);
    const __m512i x0 = here.even;
    const __m512i reliabilityH = _mm512_add_epi32(_mm512_abs_epi32(_mm512_sub_epi32(x0, e.horizontal)),
                                                  _mm512_abs_epi32(_mm512_sub_epi32(before.odd, here.odd)));
    const __m512i reliabilityV =
        _mm512_add_epi32(_mm512_abs_epi32(_mm512_sub_epi32(x0, e.vertical)),
                         _mm512_abs_epi32(_mm512_sub_epi32(Even(p - stride), Even(p + stride))));
    const __m512i h = Clamped(e.horizontal, low, high), v = Clamped(e.vertical, low, high);
    const __m512i sum = _mm512_add_epi32(reliabilityH, reliabilityV);
    const __m512d weightedLow =
        _mm512_add_pd(_mm512_mul_pd(Low(v), Low(reliabilityH)), _mm512_mul_pd(Low(h), Low(reliabilityV)));
    const __m512d weightedHigh =
        _mm512_add_pd(_mm512_mul_pd(High(v), High(reliabilityH)), _mm512_mul_pd(High(h), High(reliabilityV)));
    const __m512 weighted =
        _mm512_insertf32x8(_mm512_castps256_ps512(_mm512_cvtpd_ps(weightedLow)), _mm512_cvtpd_ps(weightedHigh), 1);
    const __m512 reciprocal =
        _mm512_div_ps(_mm512_set1_ps(1.0f), _mm512_cvtepi32_ps(_mm512_max_epi32(sum, _mm512_set1_epi32(1))));
    const __m512i mixed = _mm512_cvttps_epi32(_mm512_mul_ps(weighted, reciprocal));
    const __m512i both = _mm512_add_epi32(h, v);
    const __m512i mean = _mm512_srai_epi32(_mm512_add_epi32(both, _mm512_srli_epi32(both, 31)), 1);
    const __m512i value = _mm512_mask_blend_epi32(_mm512_cmpgt_epi32_mask(sum, _mm512_setzero_si512()), mean, mixed);
    // The copied samples beside the sites: after each (copy 1) or before each (copy −1).
    if (copy > 0)
        StorePairs(target, value, here.odd);
    else
        StorePairs(target - 1, before.odd, value);
}

// Blocks of sixteen sites; the loads read nothing past a block's last site's neighbours (the
// even samples only where the odd ones are not needed), so the blocks cover the whole row, a
// short rest by a block moved back over sites already done (no site reads what another
// writes). Rows too short for a block take the cloned form.
[[VYK_AVX512]] inline int BlockStart(int i, int count)
{
    return 2 * (i + 16 <= count ? i : count - 16);
}

[[VYK_AVX512]] void DirectionalRow(const uint16_t* site, int count, std::ptrdiff_t stride, uint16_t* slots,
                                   int minimum, int maximum)
{
    if (count < 16) {
        ClonedDirectionalGreenRow(site, count, stride, slots, minimum, maximum);
        return;
    }
    const __m512i low = _mm512_set1_epi32(minimum), high = _mm512_set1_epi32(maximum);
    for (int i = 0; i < count; i += 16) {
        const std::ptrdiff_t at = BlockStart(i, count);
        DirectionalBlock(site + at, stride, slots + at, low, high);
    }
}

[[VYK_AVX512]] void RefinedRow(const uint16_t* site, int count, std::ptrdiff_t stride, uint16_t* target,
                               std::ptrdiff_t copy, int minimum, int maximum)
{
    // Copies beside the sites only; any other offset takes the cloned form.
    if (count < 16 || (copy != 1 && copy != -1)) {
        ClonedRefinedGreenRow(site, count, stride, target, copy, minimum, maximum);
        return;
    }
    const __m512i low = _mm512_set1_epi32(minimum), high = _mm512_set1_epi32(maximum);
    for (int i = 0; i < count; i += 16) {
        const std::ptrdiff_t at = BlockStart(i, count);
        RefinedBlock(site + at, stride, target + at, copy, low, high);
    }
}

// The curvatures of sixteen sites' tones along the row and along the column: horizontal slots
// at the even samples, vertical ones at the odd samples.
struct ToneCurvatures {
    __m512i alongRow;
    __m512i alongColumn;
};

// |plus − minus| + |plus + minus − 2 · centre| is twice the larger distance from the centre.
[[VYK_AVX512]] inline __m512i Curvature(__m512i minus, __m512i centre, __m512i plus)
{
    const __m512i larger = _mm512_max_epi32(_mm512_abs_epi32(_mm512_sub_epi32(plus, centre)),
                                            _mm512_abs_epi32(_mm512_sub_epi32(minus, centre)));
    return _mm512_add_epi32(larger, larger);
}

[[VYK_AVX512]] inline ToneCurvatures CurvaturesOf(const uint16_t* p, std::ptrdiff_t stride)
{
    const avx512::Lanes here = Split(p);
    return {Curvature(Even(p - 2), here.even, Even(p + 2)),
            Curvature(Split(p - 2 * stride).odd, here.odd, Split(p + 2 * stride).odd)};
}

// The curvature sums stay below 2^24 and the products below 2^53, as in the cloned form. Where
// the greens are at most 16383 and each curvature sum at most 2 · 2 · 32767 (tones of 15 bits),
// the weighted sum stays below 2^32 and is exact in unsigned 32-bit lanes, rounding to single
// precision from there as from double.
[[VYK_AVX512]] inline __m512i WeighedBlock(const uint16_t* a, const uint16_t* b, const uint16_t* c,
                                          std::ptrdiff_t stride)
{
    const avx512::Lanes green = Split(a);
    const ToneCurvatures red = CurvaturesOf(b, stride), blue = CurvaturesOf(c, stride);
    const __m512i alongRow = _mm512_add_epi32(red.alongRow, blue.alongRow);
    const __m512i alongColumn = _mm512_add_epi32(red.alongColumn, blue.alongColumn);
    const __m512i sum = _mm512_add_epi32(alongRow, alongColumn);
    const __mmask16 wide =
        _mm512_cmpgt_epi32_mask(_mm512_max_epi32(green.even, green.odd), _mm512_set1_epi32(16383)) |
        _mm512_cmpgt_epi32_mask(_mm512_max_epi32(alongRow, alongColumn), _mm512_set1_epi32(4 * 32767));
    __m512 weighted;
    if (wide == 0) {
        weighted = _mm512_cvtepu32_ps(_mm512_add_epi32(_mm512_mullo_epi32(green.even, alongColumn),
                                                       _mm512_mullo_epi32(green.odd, alongRow)));
    } else {
        const __m512d low = _mm512_add_pd(_mm512_mul_pd(Low(green.even), Low(alongColumn)),
                                          _mm512_mul_pd(Low(green.odd), Low(alongRow)));
        const __m512d high = _mm512_add_pd(_mm512_mul_pd(High(green.even), High(alongColumn)),
                                           _mm512_mul_pd(High(green.odd), High(alongRow)));
        weighted = _mm512_insertf32x8(_mm512_castps256_ps512(_mm512_cvtpd_ps(low)), _mm512_cvtpd_ps(high), 1);
    }
    const __m512 reciprocal =
        _mm512_div_ps(_mm512_set1_ps(1.0f), _mm512_cvtepi32_ps(_mm512_max_epi32(sum, _mm512_set1_epi32(1))));
    const __m512i mixed = _mm512_cvttps_epi32(_mm512_mul_ps(weighted, reciprocal));
    const __m512i mean = _mm512_srli_epi32(_mm512_add_epi32(green.even, green.odd), 1);
    return _mm512_mask_blend_epi32(_mm512_cmpgt_epi32_mask(sum, _mm512_setzero_si512()), mean, mixed);
}

[[VYK_AVX512]] void WeighedRow(const uint16_t* a, const uint16_t* b, const uint16_t* c, int count,
                               std::ptrdiff_t stride, uint16_t* target, const uint16_t* copyFrom, std::ptrdiff_t copyAt)
{
    // Copies beside the sites only; any other offset takes the cloned form.
    if (count < 16 || (copyFrom != nullptr && copyAt != 1 && copyAt != -1)) {
        ClonedWeighedGreenRow(a, b, c, count, stride, target, copyFrom, copyAt);
        return;
    }
    for (int i = 0; i < count; i += 16) {
        const std::ptrdiff_t at = BlockStart(i, count);
        const __m512i value = WeighedBlock(a + at, b + at, c + at, stride);
        // The copied samples go beside the sites: after each (copyAt 1) or before each (−1).
        if (copyFrom == nullptr)
            avx512::StoreEven(target + at, value);
        else if (copyAt > 0)
            StorePairs(target + at, value, Even(copyFrom + at));
        else
            StorePairs(target + at - 1, Even(copyFrom + at), value);
    }
}

} // namespace wide
VYK_AVX512_CODE_END

} // namespace

void DirectionalGreenRow(const uint16_t* site, int count, std::ptrdiff_t stride, uint16_t* slots, int minimum,
                         int maximum)
{
    ChooseKernel(&ClonedDirectionalGreenRow, &ClonedDirectionalGreenRow,
                 &wide::DirectionalRow)(site, count, stride, slots, minimum, maximum);
}

void WeighedGreenRow(const uint16_t* a, const uint16_t* b, const uint16_t* c, int count, std::ptrdiff_t stride,
                     uint16_t* target, const uint16_t* copyFrom, std::ptrdiff_t copyAt)
{
    ChooseKernel(&ClonedWeighedGreenRow, &ClonedWeighedGreenRow, &wide::WeighedRow)(a, b, c, count, stride, target,
                                                                                     copyFrom, copyAt);
}

void RefinedGreenRow(const uint16_t* site, int count, std::ptrdiff_t stride, uint16_t* target, std::ptrdiff_t copy,
                     int minimum, int maximum)
{
    ChooseKernel(&ClonedRefinedGreenRow, &ClonedRefinedGreenRow, &wide::RefinedRow)(site, count, stride, target, copy,
                                                                                     minimum, maximum);
}

} // namespace gravimund::demosaic
