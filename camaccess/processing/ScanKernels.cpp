#include "camaccess/processing/ScanKernels.h"

#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace vyk::lumbrix {

std::int32_t ScanShotPosition(std::int32_t n, std::int32_t k, std::int32_t order)
{
    const std::int32_t r = k / n;
    const std::int32_t c = k % n;
    const std::int32_t last = n - 1;
    std::int32_t row = r;
    std::int32_t column = c;
    switch (order) {
    case 1: row = last - r; column = last - c; break;
    case 2: column = last - c; break;
    case 3: row = last - r; break;
    case 4: row = c; column = r; break;
    case 5: row = last - c; column = last - r; break;
    case 6: row = c; column = last - r; break;
    case 7: row = last - c; column = r; break;
    default: break;
    }
    return row * n + column;
}

void ScanChannelMeans(const std::uint16_t* shot, std::int32_t width, std::int32_t height, std::int32_t x0,
                      std::int32_t y0, double means[4])
{
    long double totals[4] = {};
    for (std::int32_t y = 0; y < height; ++y) {
        const std::uint16_t* row = shot + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
        std::uint64_t sums[2] = {};
        for (std::int32_t x = 0; x < width; ++x) {
            sums[x & 1] += row[x];
        }
        totals[(y & 1) * 2] += static_cast<long double>(sums[0]);
        totals[(y & 1) * 2 + 1] += static_cast<long double>(sums[1]);
    }
    const long double area = static_cast<long double>(width) * static_cast<long double>(height);
    for (int c = 0; c < 4; ++c) {
        const int parity = ((y0 + (c >> 1)) & 1) * 2 + ((x0 + c) & 1);
        means[c] = area > 0 ? static_cast<double>(totals[parity] * 4.0L / area) : 0.0;
    }
}

bool ScanSpreadExceeds(const double (*stats)[4], std::int32_t slots, double limit)
{
    if (slots <= 0) {
        return false;
    }
    limit = limit < 0.0 ? 0.0 : (limit > 1.0 ? 1.0 : limit);
    double largest = stats[0][0];
    double smallest = stats[0][0];
    for (std::int32_t s = 0; s < slots; ++s) {
        for (int c = 0; c < 4; ++c) {
            largest = std::max(largest, stats[s][c]);
            smallest = std::min(smallest, stats[s][c]);
        }
    }
    return largest - smallest > limit * largest;
}

void PlaceShotSamples(const ScanGrid& grid, std::int32_t top, std::int32_t left, std::int32_t step,
                      const std::uint16_t* shot, std::int32_t shotWidth, std::int32_t x0, std::int32_t y0,
                      std::int32_t sourceStep, std::int32_t columns, std::int32_t rows)
{
    for (std::int32_t j = 0; j < rows; ++j) {
        const std::int32_t y = top + step * j;
        if (y >= grid.height) {
            break;
        }
        const std::uint16_t* source =
            shot + static_cast<std::size_t>(y0 + sourceStep * j) * static_cast<std::size_t>(shotWidth) + x0;
        std::uint16_t* target = grid.rows[y];
        for (std::int32_t i = 0, x = left; i < columns && x < grid.width; ++i, x += step) {
            target[x] = source[static_cast<std::size_t>(sourceStep) * static_cast<std::size_t>(i)];
        }
    }
}

namespace {

// target / mean, or 1 where the mean is 0, whose quotient would be no gain at all.
double slotGain(double target, double mean) { return mean > 0.0 ? target / mean : 1.0; }

}  // namespace

void ComputeScanGains(const double (*stats)[4], std::int32_t slots, double (*gains)[4])
{
    double means[4] = {};
    double ratio = -1.0;
    for (int c = 0; c < 4; ++c) {
        double sum = 0.0;
        double largest = 0.0;
        for (std::int32_t s = 0; s < slots; ++s) {
            sum += stats[s][c];
            largest = std::max(largest, stats[s][c]);
        }
        means[c] = sum / slots;
        ratio = std::max(ratio, means[c] > 0.0 ? largest / means[c] : 0.0);
    }
    for (std::int32_t s = 0; s < slots; ++s) {
        for (int c = 0; c < 4; ++c) {
            gains[s][c] = slotGain(ratio * means[c], stats[s][c]);
        }
    }
}

void ComputeMonoScanGains(const double (*stats)[4], std::int32_t slots, double* gains)
{
    double largest = 0.0;
    for (std::int32_t s = 0; s < slots; ++s) {
        largest = std::max(largest, stats[s][0] + stats[s][1] + stats[s][2] + stats[s][3]);
    }
    for (std::int32_t s = 0; s < slots; ++s) {
        gains[s] = slotGain(largest, stats[s][0] + stats[s][1] + stats[s][2] + stats[s][3]);
    }
}

std::size_t GainTableEntries(std::int32_t bits)
{
    return (std::size_t{1} << std::clamp(bits, 1, 16)) + 1;
}

namespace {

// The table entry of sample v: v × gain + half (0 or 0.5) limited to 0 … top and truncated, top
// above the depth.
inline std::uint16_t gainEntry(std::uint32_t v, double gain, std::uint32_t top, double half)
{
    if (v > top) {
        return static_cast<std::uint16_t>(top);
    }
    const double product = v * gain + half;
    // A gain from an empty channel is infinite: 0 × it is not a number and stays 0.
    return static_cast<std::uint16_t>(product > 0.0 ? std::min(product, static_cast<double>(top)) : 0.0);
}

std::uint32_t topOf(std::int32_t bits) { return (1u << std::clamp(bits, 1, 16)) - 1; }

}  // namespace

namespace {

void buildTable(double gain, std::int32_t bits, double half, std::span<std::uint16_t> table)
{
    const std::uint32_t top = topOf(bits);
    for (std::uint32_t v = 0; v <= top + 1; ++v) {
        table[v] = gainEntry(v, gain, top, half);
    }
}

}  // namespace

void BuildGainTable(double gain, std::int32_t bits, std::span<std::uint16_t> table)
{
    buildTable(gain, bits, 0.0, table);
}

namespace {

// One row from column `left` on through the tables of its column phases (period P). A group of
// samples is read before any is written, so that its lookups overlap; samples above the depth
// look up the last entry.
template <std::int32_t P>
void tableRow(std::uint16_t* row, std::int32_t left, std::int32_t width, std::uint32_t last,
              const std::uint16_t* const* phaseTables)
{
    constexpr std::int32_t group = P == 1 ? 4 : P;
    const std::uint16_t* tables[P];
    std::copy_n(phaseTables, P, tables);
    std::int32_t x = left;
    for (; x + group <= width; x += group) {
        std::uint32_t v[group];
        for (std::int32_t j = 0; j < group; ++j) {
            v[j] = std::min<std::uint32_t>(row[x + j], last);
        }
        for (std::int32_t j = 0; j < group; ++j) {
            v[j] = tables[j % P][v[j]];
        }
        for (std::int32_t j = 0; j < group; ++j) {
            row[x + j] = static_cast<std::uint16_t>(v[j]);
        }
    }
    for (std::int32_t j = 0; x < width; ++x, ++j) {
        row[x] = tables[j % P][std::min<std::uint32_t>(row[x], last)];
    }
}

void tableRowAny(std::uint16_t* row, std::int32_t left, std::int32_t width, std::uint32_t last, std::int32_t period,
                 const std::uint16_t* const* tables)
{
    for (std::int32_t x = left, j = 0; x < width; ++x, j = j + 1 == period ? 0 : j + 1) {
        row[x] = tables[j][std::min<std::uint32_t>(row[x], last)];
    }
}

using GainRowFn = void (*)(std::uint16_t* row, std::int32_t left, std::int32_t width, std::uint32_t top,
                           std::int32_t period, double half, const double* gains, const std::uint16_t* const* tables);

void gainRowPlain(std::uint16_t* row, std::int32_t left, std::int32_t width, std::uint32_t top, std::int32_t period,
                  double, const double*, const std::uint16_t* const* tables)
{
    switch (period) {
    case 1: tableRow<1>(row, left, width, top + 1, tables); break;
    case 2: tableRow<2>(row, left, width, top + 1, tables); break;
    case 3: tableRow<3>(row, left, width, top + 1, tables); break;
    case 4: tableRow<4>(row, left, width, top + 1, tables); break;
    case 6: tableRow<6>(row, left, width, top + 1, tables); break;
    default: tableRowAny(row, left, width, top + 1, period, tables); break;
    }
}

// The entries of eight samples with their lanes' gains: min(top, v × gain) keeps a product
// that is not a number, which truncates to the integer indefinite and packs to 0 as a product
// at or below 0 does; samples above the depth take the top.
[[gnu::target("avx2")]] inline __m128i gainEntries8(__m128i samples, __m256d low, __m256d high, __m256d half,
                                                   __m256d top, __m128i top16)
{
    const __m256d v0 = _mm256_cvtepi32_pd(_mm_cvtepu16_epi32(samples));
    const __m256d v1 = _mm256_cvtepi32_pd(_mm_cvtepu16_epi32(_mm_srli_si128(samples, 8)));
    const __m128i e0 = _mm256_cvttpd_epi32(_mm256_min_pd(top, _mm256_add_pd(_mm256_mul_pd(v0, low), half)));
    const __m128i e1 = _mm256_cvttpd_epi32(_mm256_min_pd(top, _mm256_add_pd(_mm256_mul_pd(v1, high), half)));
    const __m128i inside = _mm_cmpeq_epi16(_mm_subs_epu16(samples, top16), _mm_setzero_si128());
    return _mm_blendv_epi8(top16, _mm_packus_epi32(e0, e1), inside);
}

// Twenty-four samples a step, a whole number of the periods 1, 2, 3, 4 and 6: three groups of
// eight, each with its lanes' gains.
[[gnu::target("avx2")]] void gainRowAvx2(std::uint16_t* row, std::int32_t left, std::int32_t width,
                                         std::uint32_t top, std::int32_t period, double half, const double* gains,
                                         const std::uint16_t* const* tables)
{
    constexpr std::int32_t kStep = 24;
    if (kStep % period != 0) {
        gainRowPlain(row, left, width, top, period, half, gains, tables);
        return;
    }
    double lanes[kStep];
    for (std::int32_t i = 0; i < kStep; ++i) {
        lanes[i] = gains[i % period];
    }
    __m256d g[6];
    for (std::int32_t k = 0; k < 6; ++k) {
        g[k] = _mm256_loadu_pd(lanes + 4 * k);
    }
    const __m256d halves = _mm256_set1_pd(half);
    const __m256d limit = _mm256_set1_pd(static_cast<double>(top));
    const __m128i limit16 = _mm_set1_epi16(static_cast<short>(top));
    std::int32_t x = left;
    for (; x + kStep <= width; x += kStep) {
        for (std::int32_t k = 0; k < 3; ++k) {
            auto* at = reinterpret_cast<__m128i*>(row + x + 8 * k);
            _mm_storeu_si128(at, gainEntries8(_mm_loadu_si128(at), g[2 * k], g[2 * k + 1], halves, limit, limit16));
        }
    }
    for (std::int32_t j = 0; x < width; ++x, ++j) {
        row[x] = gainEntry(row[x], lanes[j], top, half);
    }
}

// A gain as a 32-bit multiplier of the samples shifted left by `shift`: entry v = min(top,
// ((v << shift) × multiplier + half · 2^32) >> 32) for every v up to the top, checked against the table's own
// entries; none when no multiplier near the gain gives them all.
struct FixedGain {
    std::uint32_t multiplier = 0;
    bool exact = false;
};

FixedGain fixedGainOf(double gain, std::uint32_t top, std::int32_t shift, double half)
{
    FixedGain fixed;
    const double scaled = std::ldexp(gain, 32 - shift);
    if (!(gain > 0.0) || !(scaled < 4294967295.0)) {
        return fixed;
    }
    const auto nearest = static_cast<std::uint64_t>(std::ceil(scaled));
    const std::uint64_t rounding = half > 0.0 ? std::uint64_t{1} << 31 : 0;
    for (const std::uint64_t m : {nearest, nearest - 1, nearest + 1}) {
        bool all = m <= 0xFFFFFFFFu;
        for (std::uint32_t v = 0; all && v <= top; ++v) {
            const std::uint64_t entry =
                std::min<std::uint64_t>(((std::uint64_t{v} << shift) * m + rounding) >> 32, top);
            all = entry == gainEntry(v, gain, top, half);
        }
        if (all) {
            fixed.multiplier = static_cast<std::uint32_t>(m);
            fixed.exact = true;
            return fixed;
        }
    }
    return fixed;
}

// Sixteen entries: the high half of (v << shift) × multiplier + rounding over 2^32 from three
// 16-bit products and the rounding's 16 bits (the carries of the middle sums found by unsigned
// comparisons), limited to the top; samples above the depth take the top.
[[gnu::target("avx2")]] inline __m256i fixedEntries16(__m256i samples, __m128i shift, __m256i high, __m256i low,
                                                      __m256i rounding, __m256i top16)
{
    const __m256i ones = _mm256_set1_epi16(-1);
    const __m256i w = _mm256_sll_epi16(samples, shift);
    const __m256i h1 = _mm256_mulhi_epu16(w, high);
    const __m256i l1 = _mm256_mullo_epi16(w, high);
    const __m256i sum = _mm256_add_epi16(l1, _mm256_mulhi_epu16(w, low));
    const __m256i carry = _mm256_xor_si256(_mm256_cmpeq_epi16(_mm256_max_epu16(sum, l1), sum), ones);
    const __m256i rounded = _mm256_add_epi16(sum, rounding);
    const __m256i carry2 = _mm256_xor_si256(_mm256_cmpeq_epi16(_mm256_max_epu16(rounded, sum), rounded), ones);
    const __m256i entry = _mm256_min_epu16(_mm256_sub_epi16(_mm256_sub_epi16(h1, carry), carry2), top16);
    const __m256i inside = _mm256_cmpeq_epi16(_mm256_subs_epu16(samples, top16), _mm256_setzero_si256());
    return _mm256_blendv_epi8(top16, entry, inside);
}

// Forty-eight samples a step (a whole number of the periods 1, 2, 3, 4 and 6), the lanes'
// multipliers split into high and low halves.
[[gnu::target("avx2")]] void fixedRowAvx2(std::uint16_t* row, std::int32_t left, std::int32_t width,
                                          std::uint32_t top, std::int32_t period, std::int32_t shift, double half,
                                          const FixedGain* gains, const double* doubles)
{
    constexpr std::int32_t kStep = 48;
    alignas(32) std::uint16_t high[kStep];
    alignas(32) std::uint16_t low[kStep];
    for (std::int32_t i = 0; i < kStep; ++i) {
        high[i] = static_cast<std::uint16_t>(gains[i % period].multiplier >> 16);
        low[i] = static_cast<std::uint16_t>(gains[i % period].multiplier);
    }
    __m256i h[3], l[3];
    for (std::int32_t k = 0; k < 3; ++k) {
        h[k] = _mm256_load_si256(reinterpret_cast<const __m256i*>(high + 16 * k));
        l[k] = _mm256_load_si256(reinterpret_cast<const __m256i*>(low + 16 * k));
    }
    const __m128i count = _mm_cvtsi32_si128(shift);
    const __m256i rounding = _mm256_set1_epi16(static_cast<short>(half > 0.0 ? 0x8000 : 0));
    const __m256i top16 = _mm256_set1_epi16(static_cast<short>(top));
    std::int32_t x = left;
    for (; x + kStep <= width; x += kStep) {
        for (std::int32_t k = 0; k < 3; ++k) {
            auto* at = reinterpret_cast<__m256i*>(row + x + 16 * k);
            _mm256_storeu_si256(at, fixedEntries16(_mm256_loadu_si256(at), count, h[k], l[k], rounding, top16));
        }
    }
    for (std::int32_t j = 0; x < width; ++x, ++j) {
        row[x] = gainEntry(row[x], doubles[j % period], top, half);
    }
}

// Multipliers for every phase at one shift, or false: only for depths up to 12 bits (each is
// checked over all entries) and gains below 2^shift with the shifted samples inside 16 bits.
bool fixedGainsOf(const double* gains, std::size_t phases, std::int32_t bits, double half,
                  std::vector<FixedGain>& fixed, std::int32_t& shift)
{
    if (bits > 12) {
        return false;
    }
    double largest = 0.0;
    for (std::size_t k = 0; k < phases; ++k) {
        largest = std::max(largest, gains[k]);
    }
    shift = 0;
    while (shift + bits < 16 && !(largest < std::ldexp(1.0, shift))) {
        ++shift;
    }
    fixed.resize(phases);
    for (std::size_t k = 0; k < phases; ++k) {
        fixed[k] = fixedGainOf(gains[k], topOf(bits), shift, half);
        if (!fixed[k].exact) {
            return false;
        }
    }
    return true;
}

}  // namespace

void ApplyPhaseGains(gravimund::simd::Form form, const ScanGrid& grid, std::int32_t top, std::int32_t left,
                     std::int32_t period, std::int32_t bits, const double* gains, bool roundHalf)
{
    const double half = roundHalf ? 0.5 : 0.0;
    if (period < 1 || top < 0 || left < 0 || top >= grid.height || left >= grid.width) {
        return;
    }
    const GainRowFn run = gravimund::simd::Choose<GainRowFn>(form, gainRowPlain, gainRowAvx2);
    const std::size_t phases = static_cast<std::size_t>(period) * static_cast<std::size_t>(period);
    std::vector<std::uint16_t> store;
    std::vector<const std::uint16_t*> tables(phases, nullptr);
    if (run == gainRowPlain || 24 % period != 0) {  // the AVX2 form looks up periods it cannot hold
        const std::size_t entries = GainTableEntries(bits);
        store.resize(phases * entries);
        for (std::size_t k = 0; k < phases; ++k) {
            tables[k] = store.data() + k * entries;
            buildTable(gains[k], bits, half, std::span<std::uint16_t>(store.data() + k * entries, entries));
        }
    }
    const std::uint32_t depthTop = topOf(bits);
    std::vector<FixedGain> fixed;
    std::int32_t shift = 0;
    const bool whole = run == gainRowAvx2 && 48 % period == 0 && fixedGainsOf(gains, phases, bits, half, fixed, shift);
    for (std::int32_t y = top, phase = 0; y < grid.height; ++y, phase = phase + 1 == period ? 0 : phase + 1) {
        const std::size_t first = static_cast<std::size_t>(phase) * static_cast<std::size_t>(period);
        if (whole) {
            fixedRowAvx2(grid.rows[y], left, grid.width, depthTop, period, shift, half, fixed.data() + first,
                         gains + first);
        } else {
            run(grid.rows[y], left, grid.width, depthTop, period, half, gains + first, tables.data() + first);
        }
    }
}

void CopyGridColumn(const ScanGrid& grid, std::int32_t to, std::int32_t from)
{
    for (std::int32_t y = 0; y < grid.height; ++y) {
        grid.rows[y][to] = grid.rows[y][from];
    }
}

void CopyGridRow(const ScanGrid& grid, std::int32_t to, std::int32_t from)
{
    std::copy_n(grid.rows[from], grid.width, grid.rows[to]);
}

}  // namespace vyk::lumbrix
