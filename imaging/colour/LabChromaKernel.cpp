#include "imaging/colour/LabChromaKernel.h"

#include <immintrin.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace gravimund::colour {
namespace {

using Wide = std::int64_t;

// A lightness beyond the reciprocal table, or a cell outside the plane, enters nothing.
void EnterCell(const ChromaPlaneJob& j, int L, int a, int b)
{
    if (L < 0 || L >= j.inverseSize)
        return;
    const Wide inverse = j.inverse[L];
    const Wide column = ((inverse * a) >> j.tableBits) + j.offset;
    const Wide row = ((inverse * b) >> j.tableBits) + j.offset;
    if (column < 0 || column >= j.cols || row < 0 || row >= j.rows)
        return;
    std::uint16_t& cell = j.plane[row * j.cols + column];
    cell = std::max(cell, static_cast<std::uint16_t>(std::min(L, 65535)));
}

int TableIndex(const ChromaPlaneJob& j, const std::int32_t* c, int r, int g, int b)
{
    const Wide sum = (Wide{c[0]} * r + Wide{c[1]} * g + Wide{c[2]} * b) >> j.shift;
    return std::clamp(static_cast<int>(sum), 0, j.tableTop);
}

int PlainRange(const ChromaPlaneJob& j, long first)
{
    int saturated = 0;
    for (long i = first; i < j.pixels; ++i) {
        const int r = j.red[i], g = j.green[i], b = j.blue[i];
        if (r >= j.greyMax || g >= j.greyMax || b >= j.greyMax) {
            ++saturated;
            continue;
        }
        const int x = TableIndex(j, j.coefficients, r, g, b);
        const int y = TableIndex(j, j.coefficients + 3, r, g, b);
        const int z = TableIndex(j, j.coefficients + 6, r, g, b);
        const Wide fx = j.companding[x], fy = j.companding[y], fz = j.companding[z];
        const int a = static_cast<int>(((fx - fy) * j.aFactor) >> j.xyzBits);
        const int bOut = static_cast<int>(((fy - fz) * j.bFactor) >> j.xyzBits);
        EnterCell(j, j.yToL[y], a, bOut);
    }
    return saturated;
}

int Plain(const ChromaPlaneJob& j)
{
    return PlainRange(j, 0);
}

[[gnu::target("avx2")]] __m256i LoadSamples(const std::uint16_t* at)
{
    return _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)));
}

// Eight table entries: plain loads, which this processor family issues faster than a gather.
[[gnu::target("avx2")]] __m256i Gather(const std::int32_t* table, __m256i index)
{
    alignas(32) std::int32_t at[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(at), index);
    return _mm256_setr_epi32(table[at[0]], table[at[1]], table[at[2]], table[at[3]], table[at[4]], table[at[5]],
                             table[at[6]], table[at[7]]);
}

// The lightness cells of eight Y indices, split into the reciprocals, the companding entries
// and the cell values.
struct LightnessLanes {
    __m256i inverse;
    __m256i companded;
    __m256i value;
};

[[gnu::target("avx2")]] LightnessLanes LookUpLightness(const std::uint64_t* cells, __m256i index)
{
    alignas(32) std::int32_t at[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(at), index);
    const auto entry = [cells](std::int32_t i) { return static_cast<long long>(cells[i]); };
    const __m256i low = _mm256_setr_epi64x(entry(at[0]), entry(at[1]), entry(at[2]), entry(at[3]));
    const __m256i high = _mm256_setr_epi64x(entry(at[4]), entry(at[5]), entry(at[6]), entry(at[7]));
    // Even 32-bit halves are the reciprocals, odd ones the packed companding entry and value.
    const __m256i order = _mm256_setr_epi32(0, 2, 4, 6, 1, 3, 5, 7);
    const __m256i lowParts = _mm256_permutevar8x32_epi32(low, order);
    const __m256i highParts = _mm256_permutevar8x32_epi32(high, order);
    const __m256i inverse = _mm256_permute2x128_si256(lowParts, highParts, 0x20);
    const __m256i packed = _mm256_permute2x128_si256(lowParts, highParts, 0x31);
    return {inverse, _mm256_and_si256(packed, _mm256_set1_epi32(0xFFFF)), _mm256_srli_epi32(packed, 16)};
}

// One XYZ row for eight pixels, clamped to the table.
[[gnu::target("avx2")]] __m256i TableIndices(const __m256i c[3], __m256i r, __m256i g, __m256i b, __m128i shift,
                                            __m256i top)
{
    const __m256i sum = _mm256_add_epi32(_mm256_add_epi32(_mm256_mullo_epi32(c[0], r), _mm256_mullo_epi32(c[1], g)),
                                         _mm256_mullo_epi32(c[2], b));
    // Arithmetic shifts by 32 or more fill with the sign, as the 64-bit shift of a 32-bit sum does.
    return _mm256_min_epi32(_mm256_max_epi32(_mm256_sra_epi32(sum, shift), _mm256_setzero_si256()), top);
}

// The reciprocal step of four pixels in doubles: inverse · v is exact below 2^53, scaling by
// 2^−tableBits is exact and floor gives the arithmetic shift.
[[gnu::target("avx2")]] __m256d Cells(__m128i inverse, __m128i v, __m256d down, __m256d offset)
{
    const __m256d product = _mm256_mul_pd(_mm256_cvtepi32_pd(inverse), _mm256_cvtepi32_pd(v));
    return _mm256_add_pd(_mm256_floor_pd(_mm256_mul_pd(product, down)), offset);
}

struct CellLanes {
    __m128i index;
    int inside;
};

// The plane index of four pixels and which of them fall inside the plane.
[[gnu::target("avx2")]] CellLanes PlaneCells(__m128i inverse, __m128i a, __m128i b, __m256d down, __m256d offset,
                                             __m256d rows, __m256d cols)
{
    const __m256d column = Cells(inverse, a, down, offset);
    const __m256d row = Cells(inverse, b, down, offset);
    const __m256d zero = _mm256_setzero_pd();
    const __m256d inside = _mm256_and_pd(
        _mm256_and_pd(_mm256_cmp_pd(column, zero, _CMP_GE_OQ), _mm256_cmp_pd(column, cols, _CMP_LT_OQ)),
        _mm256_and_pd(_mm256_cmp_pd(row, zero, _CMP_GE_OQ), _mm256_cmp_pd(row, rows, _CMP_LT_OQ)));
    // Lanes outside give no index worth reading; they are left out by the mask.
    const __m256d index = _mm256_blendv_pd(zero, _mm256_add_pd(_mm256_mul_pd(row, cols), column), inside);
    return {_mm256_cvttpd_epi32(index), _mm256_movemask_pd(inside)};
}

// Everything up to the plane index in lanes; only the write into the plane stays per pixel.
[[gnu::target("avx2")]] int Avx2(const ChromaPlaneJob& j)
{
    const __m256i grey = _mm256_set1_epi32(j.greyMax);
    const __m256i top = _mm256_set1_epi32(j.tableTop);
    __m256i c[9];
    for (int k = 0; k < 9; ++k)
        c[k] = _mm256_set1_epi32(j.coefficients[k]);
    const __m128i shift = _mm_cvtsi32_si128(j.shift);
    const __m128i xyzShift = _mm_cvtsi32_si128(j.xyzBits);
    const __m256i aFactor = _mm256_set1_epi32(j.aFactor);
    const __m256i bFactor = _mm256_set1_epi32(j.bFactor);
    const __m256i minusOne = _mm256_set1_epi32(-1);
    const __m256d down = _mm256_set1_pd(1.0 / static_cast<double>(Wide{1} << j.tableBits));
    const __m256d offset = _mm256_set1_pd(static_cast<double>(j.offset));
    const __m256d rows = _mm256_set1_pd(j.rows), cols = _mm256_set1_pd(j.cols);
    std::uint16_t* const plane = j.plane;
    const __m256i laneBits = _mm256_setr_epi32(1, 2, 4, 8, 16, 32, 64, 128);
    const __m256i laneIndex = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    alignas(32) std::int32_t cells[8], values[8];
    int saturated = 0;
    long i = 0;
    for (; i + 8 <= j.pixels; i += 8) {
        const __m256i r = LoadSamples(j.red + i), g = LoadSamples(j.green + i), bl = LoadSamples(j.blue + i);
        const __m256i usable = _mm256_and_si256(_mm256_cmpgt_epi32(grey, r),
                                                _mm256_and_si256(_mm256_cmpgt_epi32(grey, g), _mm256_cmpgt_epi32(grey, bl)));
        const int unsaturated = _mm256_movemask_ps(_mm256_castsi256_ps(usable));
        saturated += 8 - __builtin_popcount(static_cast<unsigned>(unsaturated));
        if (unsaturated == 0)
            continue;
        const __m256i x = TableIndices(c, r, g, bl, shift, top);
        const __m256i y = TableIndices(c + 3, r, g, bl, shift, top);
        const __m256i z = TableIndices(c + 6, r, g, bl, shift, top);
        const LightnessLanes lightness = LookUpLightness(j.lightnessCells, y);
        const __m256i fx = Gather(j.companding, x), fy = lightness.companded, fz = Gather(j.companding, z);
        const __m256i a = _mm256_sra_epi32(_mm256_mullo_epi32(_mm256_sub_epi32(fx, fy), aFactor), xyzShift);
        const __m256i b = _mm256_sra_epi32(_mm256_mullo_epi32(_mm256_sub_epi32(fy, fz), bFactor), xyzShift);
        const __m256i inverse = lightness.inverse;
        const __m256i inTable = _mm256_xor_si256(_mm256_cmpeq_epi32(inverse, minusOne), minusOne);
        const CellLanes low = PlaneCells(_mm256_castsi256_si128(inverse), _mm256_castsi256_si128(a),
                                         _mm256_castsi256_si128(b), down, offset, rows, cols);
        const CellLanes high = PlaneCells(_mm256_extracti128_si256(inverse, 1), _mm256_extracti128_si256(a, 1),
                                          _mm256_extracti128_si256(b, 1), down, offset, rows, cols);
        // Every lane writes: one that enters nothing raises cell k by 0, which changes nothing and
        // spares a branch per pixel.
        const int inside = low.inside | high.inside << 4;
        const __m256i insideLanes = _mm256_cmpeq_epi32(
            _mm256_and_si256(_mm256_set1_epi32(inside), laneBits), laneBits);
        const __m256i entered = _mm256_and_si256(_mm256_and_si256(usable, inTable), insideLanes);
        _mm256_store_si256(reinterpret_cast<__m256i*>(cells),
                           _mm256_blendv_epi8(laneIndex, _mm256_set_m128i(high.index, low.index), entered));
        _mm256_store_si256(reinterpret_cast<__m256i*>(values), _mm256_and_si256(lightness.value, entered));
        for (int k = 0; k < 8; ++k) {
            std::uint16_t& cell = plane[cells[k]];
            cell = std::max(cell, static_cast<std::uint16_t>(values[k]));
        }
    }
    return saturated + PlainRange(j, i);
}

// Whether lanes hold every step: 32 bits for the XYZ sums of unsaturated pixels, the chroma
// products and the plane index, 53 bits for the reciprocal products.
bool FitsLanes(const ChromaPlaneJob& j)
{
    constexpr Wide kLargest = INT32_MAX;
    if (j.lightnessCells == nullptr || j.greyMax < 1 || j.tableBits > 62 || Wide{j.rows} * j.cols > kLargest)
        return false;
    const Wide sample = std::min(j.greyMax - 1, 65535);
    for (int row = 0; row < 3; ++row) {
        const std::int32_t* c = j.coefficients + 3 * row;
        if ((std::llabs(c[0]) + std::llabs(c[1]) + std::llabs(c[2])) * sample > kLargest)
            return false;
    }
    const Wide span = Wide{j.compandingHigh} - j.compandingLow;
    const Wide product = span * std::max(std::llabs(j.aFactor), std::llabs(j.bFactor));
    if (product > kLargest)
        return false;
    const Wide chroma = (product >> j.xyzBits) + 1;
    Wide inverse = 0;
    for (long k = 0; k < j.inverseSize; ++k)
        inverse = std::max<Wide>(inverse, std::llabs(j.inverse[k]));
    return inverse * chroma < (Wide{1} << 53);
}

}  // namespace

std::vector<std::uint64_t> LightnessCells(std::span<const std::int32_t> yToL, std::span<const std::int32_t> companding,
                                          std::span<const std::int32_t> inverse)
{
    std::vector<std::uint64_t> cells;
    if (yToL.size() != companding.size())
        return cells;
    for (const std::int32_t f : companding)
        if (f < 0 || f > 65535)
            return cells;
    cells.resize(yToL.size());
    for (std::size_t y = 0; y < cells.size(); ++y) {
        const std::int32_t L = yToL[y];
        const bool inTable = L >= 0 && static_cast<std::size_t>(L) < inverse.size();
        const std::uint64_t reciprocal = inTable ? static_cast<std::uint32_t>(inverse[static_cast<std::size_t>(L)])
                                                 : std::uint64_t{0xFFFFFFFF};
        const std::uint64_t value = inTable ? static_cast<std::uint64_t>(std::min(L, 65535)) : 0;
        cells[y] = reciprocal | static_cast<std::uint64_t>(companding[y]) << 32 | value << 48;
    }
    return cells;
}

ChromaPlaneKernel ChooseChromaPlane(simd::Form form, const ChromaPlaneJob& job)
{
    if (!FitsLanes(job))
        return Plain;
    return simd::Choose<ChromaPlaneKernel>(form, Plain, Avx2);
}

}  // namespace gravimund::colour
