#include "camaccess/processing/DemosaicBilinear.h"

#include "camaccess/processing/DemosaicLayout.h"
#include "camaccess/processing/ImageRows.h"
#include "imaging/base/SimdDispatch.h"

#include <immintrin.h>

#include <vector>

namespace vyk::lumbrix {
namespace {

using Sample = std::uint16_t;

inline Sample Mean2(std::uint32_t a, std::uint32_t b) { return static_cast<Sample>((a + b) >> 1); }

[[gnu::target("avx2")]] inline __m256i Load(const Sample* at)
{
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
}

// Floor means of 16-bit lanes without a wider sum.
[[gnu::target("avx2")]] inline __m256i FloorMean(__m256i a, __m256i b)
{
    return _mm256_add_epi16(_mm256_and_si256(a, b), _mm256_srli_epi16(_mm256_xor_si256(a, b), 1));
}

// The interior columns 1 … last − 1 of a row sixteen at a time, as the plain loop below computes
// them; returns the first column not done. The mean of four, (a + b + c + d) >> 2, is formed in
// 16 bits from the two pair means s = (a + b) >> 1 and t = (c + d) >> 1: it is (s + t) >> 1, plus
// one where s + t, a + b and c + d are all odd.
template <bool kInner>
[[gnu::target("avx2")]] inline std::int32_t InteriorRunsAvx2(const Sample* up, const Sample* s, const Sample* down,
                                                             std::int32_t last, std::int32_t gx, Sample* green,
                                                             Sample* own, Sample* other)
{
    const __m256i one = _mm256_set1_epi16(1);
    // Column 1 + j is green when (1 + j) ^ gx is even.
    const __m256i lanes = _mm256_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    const __m256i isGreen = _mm256_cmpeq_epi16(
        _mm256_and_si256(_mm256_add_epi16(lanes, _mm256_set1_epi16(static_cast<std::int16_t>(1 + gx))), one),
        _mm256_setzero_si256());
    std::int32_t x = 1;
    for (; x + 16 <= last; x += 16) {
        const __m256i l = Load(s + x - 1);
        const __m256i c = Load(s + x);
        const __m256i r = Load(s + x + 1);
        const __m256i upCentre = Load(up + x);
        const __m256i downCentre = Load(down + x);
        const __m256i vl = FloorMean(Load(up + x - 1), Load(down + x - 1));
        const __m256i vc = FloorMean(upCentre, downCentre);
        const __m256i vr = FloorMean(Load(up + x + 1), Load(down + x + 1));
        const __m256i h = FloorMean(l, r);
        __m256i g = h;
        if constexpr (kInner) {
            const __m256i odd = _mm256_and_si256(_mm256_and_si256(_mm256_xor_si256(vc, h), one),
                                                 _mm256_and_si256(_mm256_xor_si256(upCentre, downCentre),
                                                                  _mm256_xor_si256(l, r)));
            g = _mm256_add_epi16(FloorMean(vc, h), odd);
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(green + x), _mm256_blendv_epi8(g, c, isGreen));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(own + x), _mm256_blendv_epi8(c, h, isGreen));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(other + x), _mm256_blendv_epi8(FloorMean(vl, vr), vc, isGreen));
    }
    return x;
}

// One output row. `up`/`down` are the rows the missing colour is read from (the same row twice
// on the first and last row); kInner: the row has a row above and below for green.
// gx is the parity of the green columns; `own` receives the colour of the row, `other` the
// colour of its neighbour rows. kVector: the interior's runs of sixteen columns take the AVX2
// lanes.
template <bool kInner, bool kVector>
[[gnu::always_inline]] inline void BilinearRow(const Sample* up, const Sample* s, const Sample* down, std::int32_t width, std::int32_t gx,
                        Sample* green, Sample* own, Sample* other)
{
    const auto vertical = [&](std::int32_t x) { return Mean2(up[x], down[x]); };
    if (width == 1) {
        const bool isGreen = gx == 0;
        green[0] = isGreen ? s[0] : (kInner ? vertical(0) : Sample{0});
        own[0] = isGreen ? Sample{0} : s[0];
        other[0] = isGreen ? vertical(0) : Sample{0};
        return;
    }
    // Column 0 and the last column copy their only horizontal neighbour.
    const auto edge = [&](std::int32_t x, std::int32_t n) {
        if (((x ^ gx) & 1) == 0) {
            green[x] = s[x];
            own[x] = s[n];
            other[x] = vertical(x);
        } else {
            green[x] = kInner ? vertical(x) : s[n];
            own[x] = s[x];
            other[x] = vertical(n);
        }
    };
    edge(0, 1);
    const std::int32_t last = width - 1;
    // The interior in one branch-free pass: every site's candidates are formed and the site's
    // parity picks them.
    std::int32_t x = 1;
    if constexpr (kVector) {
        x = InteriorRunsAvx2<kInner>(up, s, down, last, gx, green, own, other);
    }
    for (; x < last; ++x) {
        const bool isGreen = ((x ^ gx) & 1) == 0;
        const std::uint32_t l = s[x - 1];
        const std::uint32_t r = s[x + 1];
        const std::uint32_t c = s[x];
        const std::uint32_t vl = (std::uint32_t{up[x - 1]} + down[x - 1]) >> 1;
        const std::uint32_t vc = (std::uint32_t{up[x]} + down[x]) >> 1;
        const std::uint32_t vr = (std::uint32_t{up[x + 1]} + down[x + 1]) >> 1;
        const std::uint32_t g = kInner ? (std::uint32_t{up[x]} + down[x] + l + r) >> 2 : (l + r) >> 1;
        green[x] = static_cast<Sample>(isGreen ? c : g);
        own[x] = static_cast<Sample>(isGreen ? (l + r) >> 1 : c);
        other[x] = static_cast<Sample>(isGreen ? vc : (vl + vr) >> 1);
    }
    edge(last, last - 1);
}

// Rows [first, end) of the image.
template <bool kVector>
[[gnu::always_inline]] inline void BilinearRowsBody(std::int32_t layout, const std::uint16_t* const* source,
                                                    std::int32_t width, std::int32_t height, std::int32_t first,
                                                    std::int32_t end, std::uint16_t* const* red,
                                                    std::uint16_t* const* green, std::uint16_t* const* blue,
                                                    const Sample* zeros)
{
    for (std::int32_t r = first; r < end; ++r) {
        const Sample* s = source[r];
        const std::int32_t gx = bayer::GreenColumnParity(layout, r);
        const bool blueRow = bayer::RowIsBlue(layout, r);
        Sample* own = blueRow ? blue[r] : red[r];
        Sample* other = blueRow ? red[r] : blue[r];
        if (height == 1) {
            BilinearRow<false, kVector>(zeros, s, zeros, width, gx, green[r], own, other);
        } else if (r == 0) {
            BilinearRow<false, kVector>(source[1], s, source[1], width, gx, green[r], own, other);
        } else if (r == height - 1) {
            BilinearRow<false, kVector>(source[r - 1], s, source[r - 1], width, gx, green[r], own, other);
        } else {
            BilinearRow<true, kVector>(source[r - 1], s, source[r + 1], width, gx, green[r], own, other);
        }
    }
}

using BilinearRowsFn = void (*)(std::int32_t, const std::uint16_t* const*, std::int32_t, std::int32_t, std::int32_t,
                                std::int32_t, std::uint16_t* const*, std::uint16_t* const*, std::uint16_t* const*,
                                const Sample*);

// The rows with the interior in AVX2 lanes.
[[gnu::target("avx2")]] void BilinearRowsAvx2(std::int32_t layout, const std::uint16_t* const* source,
                                              std::int32_t width, std::int32_t height, std::int32_t first,
                                              std::int32_t end, std::uint16_t* const* red,
                                              std::uint16_t* const* green, std::uint16_t* const* blue,
                                              const Sample* zeros)
{
    BilinearRowsBody<true>(layout, source, width, height, first, end, red, green, blue, zeros);
}

void BilinearRowsBaseline(std::int32_t layout, const std::uint16_t* const* source, std::int32_t width,
                          std::int32_t height, std::int32_t first, std::int32_t end, std::uint16_t* const* red,
                          std::uint16_t* const* green, std::uint16_t* const* blue, const Sample* zeros)
{
    BilinearRowsBody<false>(layout, source, width, height, first, end, red, green, blue, zeros);
}

}  // namespace

void DemosaicBilinear(std::int32_t layout, const std::uint16_t* const* source, std::int32_t width,
                      std::int32_t height, std::uint16_t* const* red, std::uint16_t* const* green,
                      std::uint16_t* const* blue, gravimund::simd::Form form)
{
    if (width <= 0 || height <= 0) {
        return;
    }
    // A one-row image has no row to take the other colour from.
    const std::vector<Sample> zeros(height == 1 ? static_cast<std::size_t>(width) : 0U, 0);
    const BilinearRowsFn rows = gravimund::simd::Choose<BilinearRowsFn>(form, BilinearRowsBaseline, BilinearRowsAvx2);
    rows(layout, source, width, height, 0, height, red, green, blue, zeros.data());
}

void DemosaicBilinearImage(std::int32_t layout, const std::uint16_t* source, std::int32_t width,
                           std::int32_t height, std::int32_t bits, std::uint16_t* red, std::uint16_t* green,
                           std::uint16_t* blue)
{
    ImageRows in;
    ImageRows out;
    in.AttachMono(const_cast<std::uint16_t*>(source), width, height, bits);
    out.AttachRgb(red, green, blue, width, height, bits);
    DemosaicBilinear(layout, in.First(), width, height, out.Third(), out.Second(), out.First());
}

}  // namespace vyk::lumbrix
