#include "imaging/scan/ScanPlacementRows.h"

#include <algorithm>
#include <cstddef>

#include <immintrin.h>

using namespace gravimund;
using namespace gravimund::scan;

namespace {

// Cells from … last.
void PlaceCellsFrom(CellOp op, const CellRow& r, std::ptrdiff_t from)
{
    const uint16_t* in = r.in.data() + r.inCol;
    uint16_t* out = r.out.data() + r.outCol;
    const std::ptrdiff_t period = r.period;
    if (op == CellOp::Write) {
        for (std::ptrdiff_t i = from; i <= r.last; ++i)
            out[i * period] = in[2 * i];
    } else {
        for (std::ptrdiff_t i = from; i <= r.last; ++i)
            out[i * period] = static_cast<uint16_t>(out[i * period] + in[2 * i]);
    }
}

void PlaceCellsPlain(CellOp op, const CellRow& r)
{
    PlaceCellsFrom(op, r, r.first);
}

void CountSaturatedPlain(const uint16_t* in, uint16_t* out, std::size_t count, int maxGrey)
{
    for (std::size_t c = 0; c < count; ++c)
        out[c] = static_cast<uint16_t>(out[c] + (in[c] >= maxGrey ? 1 : 0));
}

// ⌊a / b⌋ for b > 0.
std::ptrdiff_t FloorDiv(std::ptrdiff_t a, std::ptrdiff_t b)
{
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// The last cell at which a step of eight cells still lies inside both rows and the range.
std::ptrdiff_t LastStepStart(const CellRow& r)
{
    const std::ptrdiff_t in = static_cast<std::ptrdiff_t>(r.in.size()) - r.inCol - 16;
    const std::ptrdiff_t out = static_cast<std::ptrdiff_t>(r.out.size()) - r.outCol - 8 * r.period;
    return std::min({static_cast<std::ptrdiff_t>(r.last) - 7, FloorDiv(in, 2), FloorDiv(out, r.period)});
}

// The eight samples of `cells` at their period in the plane row: Write takes the lanes of
// `mask` from them, Add adds them (the other lanes of `cells` are 0).
template <int Mask> [[gnu::target("avx2")]] inline void Merge(CellOp op, uint16_t* out, __m256i cells)
{
    const __m256i old = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(out));
    const __m256i merged = op == CellOp::Write ? _mm256_blend_epi16(old, cells, Mask) : _mm256_add_epi16(old, cells);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), merged);
}

// Periods 2 and 4, eight cells a step: the even input samples (one per 32-bit lane) are already
// at period 2 and widen to period 4.
[[gnu::target("avx2")]] void PlaceCellsAvx2(CellOp op, const CellRow& r)
{
    std::ptrdiff_t i = r.first;
    if (r.period != 2 && r.period != 4) {
        PlaceCellsFrom(op, r, i);
        return;
    }
    const std::ptrdiff_t lastStart = LastStepStart(r);
    const __m256i even = _mm256_set1_epi32(0xFFFF);
    for (; i <= lastStart; i += 8) {
        const __m256i s = _mm256_and_si256(
            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(r.in.data() + r.inCol + 2 * i)), even);
        uint16_t* out = r.out.data() + r.outCol + r.period * i;
        if (r.period == 2) {
            Merge<0x55>(op, out, s);
        } else {
            Merge<0x11>(op, out, _mm256_cvtepu32_epi64(_mm256_castsi256_si128(s)));
            Merge<0x11>(op, out + 16, _mm256_cvtepu32_epi64(_mm256_extracti128_si256(s, 1)));
        }
    }
    PlaceCellsFrom(op, r, i);
}

[[gnu::target("avx2")]] void CountSaturatedAvx2(const uint16_t* in, uint16_t* out, std::size_t count,
                                                        int maxGrey)
{
    // in >= t exactly where max(in, t) == in; the mask lanes are -1.
    const __m256i t = _mm256_set1_epi16(static_cast<short>(maxGrey));
    std::size_t c = 0;
    for (; c + 16 <= count; c += 16) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + c));
        const __m256i atLeast = _mm256_cmpeq_epi16(_mm256_max_epu16(v, t), v);
        __m256i* o = reinterpret_cast<__m256i*>(out + c);
        _mm256_storeu_si256(o, _mm256_sub_epi16(_mm256_loadu_si256(o), atLeast));
    }
    CountSaturatedPlain(in + c, out + c, count - c, maxGrey);
}

} // namespace

void gravimund::scan::PlaceCells(simd::Form form, CellOp op, const CellRow& row)
{
    if (row.first <= row.last)
        simd::Choose(form, PlaceCellsPlain, PlaceCellsAvx2)(op, row);
}

void gravimund::scan::CountSaturated(simd::Form form, std::span<const uint16_t> in, std::span<uint16_t> out,
                                     int maxGrey)
{
    // No 16-bit sample reaches a larger grey; from 0 down every sample counts.
    if (maxGrey > 0xFFFF)
        return;
    simd::Choose(form, CountSaturatedPlain, CountSaturatedAvx2)(in.data(), out.data(), std::min(in.size(), out.size()),
                                                               std::max(maxGrey, 0));
}
