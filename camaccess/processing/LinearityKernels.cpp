#include "camaccess/processing/LinearityKernels.h"

#include "camaccess/processing/SampleWalk.h"
#include "imaging/base/SimdDispatch.h"
#include "imaging/base/TableLookUp8.h"

#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <span>
#include <vector>

namespace vyk::lumbrix {
namespace {

struct LinearityPass {
    SampleWalk walk;
    const LinearityChannel* channel;
};

bool NeedsCorrection(const LinearityChannel& channel, bool withTable, std::int32_t bits)
{
    return std::fabs(channel.gain - 1.0) > 0.5 / static_cast<double>(1 << bits) || channel.offset != 0 || withTable;
}

// The entry of a corrected value before the + 0.5 and the limits of TruncateLimited.
inline std::uint16_t ValueEntry(double v, std::int32_t m)
{
    return static_cast<std::uint16_t>(TruncateLimited(v + 0.5, m));
}

inline std::uint16_t TableEntry(double gain, double value, std::int32_t m)
{
    const double scaled = gain * value;
    return ValueEntry(scaled > 0.0 ? (scaled < m ? scaled : m) : 0.0, m);
}

// Entries first … end − 1 (i: offset + i without a table; with one, the table at offset + i,
// which the caller keeps inside it).
using FillRunFn = void (*)(double gain, bool withTable, const double* values, std::int64_t offset, std::int64_t first,
                           std::int64_t end, std::int32_t m, std::uint16_t* table);

void FillRunPlain(double gain, bool withTable, const double* values, std::int64_t offset, std::int64_t first,
                  std::int64_t end, std::int32_t m, std::uint16_t* table)
{
    for (std::int64_t i = first; i < end; ++i) {
        table[i] =
            withTable ? TableEntry(gain, values[offset + i], m) : ValueEntry(gain * static_cast<double>(offset + i), m);
    }
}

// v limited to 0 … m and truncated (TruncateLimited), four lanes, once the caller's unsigned
// pack to 16 bits has turned what is below 0 into 0: min(m, v) keeps NaN and the truncation
// makes it the negative integer indefinite; values at or below 0 truncate to 0 or below.
[[gnu::target("avx2")]] inline __m128i TruncateLimitedFour(__m256d v, __m256d top)
{
    return _mm256_cvttpd_epi32(_mm256_min_pd(top, v));
}

// trunc(g × (x + k) + 0.5) limited to 0 … m, four lanes: the same operations in the same
// order as the scalar form (x + k is an exact integer in a double).
[[gnu::target("avx2")]] inline __m128i CorrectedFour(__m256d x, __m256d gain, __m256d offset, __m256d top)
{
    return TruncateLimitedFour(_mm256_add_pd(_mm256_mul_pd(gain, _mm256_add_pd(x, offset)), _mm256_set1_pd(0.5)), top);
}

// Four entries a step.
[[gnu::target("avx2")]] void FillRunAvx2(double gain, bool withTable, const double* values, std::int64_t offset,
                                         std::int64_t first, std::int64_t end, std::int32_t m, std::uint16_t* table)
{
    const __m256d g = _mm256_set1_pd(gain);
    const __m256d top = _mm256_set1_pd(m);
    const __m256d k = _mm256_set1_pd(static_cast<double>(offset));
    __m256d at = _mm256_add_pd(_mm256_set1_pd(static_cast<double>(first)), _mm256_setr_pd(0, 1, 2, 3));
    std::int64_t i = first;
    for (; i + 4 <= end; i += 4) {
        __m128i whole;
        if (withTable) {
            const __m256d scaled = _mm256_mul_pd(g, _mm256_loadu_pd(values + offset + i));
            // v > 0 ? v : 0 (NaN gives 0) and min(v, m) as a mask and a minimum.
            const __m256d limited = _mm256_min_pd(
                _mm256_and_pd(scaled, _mm256_cmp_pd(scaled, _mm256_setzero_pd(), _CMP_GT_OQ)), top);
            whole = TruncateLimitedFour(_mm256_add_pd(limited, _mm256_set1_pd(0.5)), top);
        } else {
            whole = CorrectedFour(at, g, k, top);
            at = _mm256_add_pd(at, _mm256_set1_pd(4.0));
        }
        _mm_storel_epi64(reinterpret_cast<__m128i*>(table + i), _mm_packus_epi32(whole, whole));
    }
    FillRunPlain(gain, withTable, values, offset, i, end, m, table);
}

// The table over 0 … m; with the channel's table its index is held inside it, so the entries
// fall into a run before its start, a run along it and a run past its end.
void FillLinearityTable(gravimund::simd::Form form, const LinearityChannel& channel, bool withTable, std::int32_t m,
                        std::uint16_t* table)
{
    const FillRunFn run = gravimund::simd::Choose<FillRunFn>(form, FillRunPlain, FillRunAvx2);
    const std::int64_t offset = channel.offset;
    const std::int64_t entries = std::int64_t{m} + 1;
    if (!withTable) {
        run(channel.gain, false, nullptr, offset, 0, entries, m, table);
        return;
    }
    const std::int64_t last = static_cast<std::int64_t>(channel.table.size()) - 1;
    const std::int64_t along = std::clamp<std::int64_t>(-offset, 0, entries);
    const std::int64_t past = std::clamp<std::int64_t>(last - offset + 1, along, entries);
    const double* values = channel.table.data();
    std::fill(table, table + along, TableEntry(channel.gain, values[0], m));
    run(channel.gain, true, values, offset, along, past, m, table);
    std::fill(table + past, table + entries, TableEntry(channel.gain, values[last], m));
}

std::vector<std::uint16_t> BuildLinearityTable(gravimund::simd::Form form, const LinearityChannel& channel,
                                               bool withTable, std::int32_t m)
{
    std::vector<std::uint16_t> table(static_cast<std::size_t>(m) + 1);
    FillLinearityTable(form, channel, withTable, m, table.data());
    return table;
}

// The passes may go row by row together (each row of the image once through the cache, not
// once per pass) when no pass can read what another has written: output and input apart, or
// every pass writing each sample onto the place it read it from.
bool PassesMayInterleave(std::span<const LinearityPass> passes, const SourcePlane& input, const TargetPlane& output)
{
    const std::less<const void*> before;
    const void* inputEnd = input.samples + static_cast<std::ptrdiff_t>(input.width) * input.height;
    const void* outputEnd = output.samples + static_cast<std::ptrdiff_t>(output.width) * output.height;
    if (!before(input.samples, outputEnd) || !before(output.samples, inputEnd)) {
        return true;
    }
    return std::all_of(passes.begin(), passes.end(),
                       [&](const LinearityPass& pass) { return WalksOntoItself(pass.walk, input, output); });
}

// Two passes over the same rows whose samples alternate, as the two channels of a Bayer row do
// without steps: one loop takes both, a pair of samples at a time.
bool Alternate(const SampleWalk& a, const SampleWalk& b)
{
    return a.row == b.row && a.rowStep == b.rowStep && a.rows == b.rows && a.fieldRows == b.fieldRows &&
           a.outputRow == b.outputRow && a.columnStep == 2 && b.columnStep == 2 && a.outputStep == 2 &&
           b.outputStep == 2 && b.column == a.column + 1 && b.outputColumn == a.outputColumn + 1 &&
           (b.columns == a.columns || b.columns == a.columns - 1);
}

// count samples alternating between table A (first) and table B.
using LookUpPairsFn = void (*)(const std::uint16_t* in, std::uint16_t* out, std::int32_t count,
                               const std::uint16_t* tableA, const std::uint16_t* tableB, std::int32_t m);

void LookUpPairsPlain(const std::uint16_t* in, std::uint16_t* out, std::int32_t count, const std::uint16_t* tableA,
                      const std::uint16_t* tableB, std::int32_t m)
{
    std::int32_t i = 0;
    for (; i + 2 <= count; i += 2) {
        const std::uint16_t first = tableA[in[i] & m];
        const std::uint16_t second = tableB[in[i + 1] & m];
        out[i] = first;
        out[i + 1] = second;
    }
    if (i < count) {
        out[i] = tableA[in[i] & m];
    }
}

// Sixteen samples a step from masked words.
[[gnu::target("avx2,bmi")]] void LookUpPairsAvx2(const std::uint16_t* in, std::uint16_t* out, std::int32_t count,
                                             const std::uint16_t* tableA, const std::uint16_t* tableB,
                                             std::int32_t m)
{
    const __m256i mask = _mm256_set1_epi16(static_cast<std::int16_t>(m));
    std::int32_t i = 0;
    for (; i + 16 <= count; i += 16) {
        const __m256i v = _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i)), mask);
        const __m128i low = _mm256_castsi256_si128(v);
        const __m128i high = _mm256_extracti128_si256(v, 1);
        const __m128i first = gravimund::simd::LookUpEight(static_cast<std::uint64_t>(_mm_cvtsi128_si64(low)),
                                          static_cast<std::uint64_t>(_mm_extract_epi64(low, 1)), tableA, tableB);
        const __m128i second = gravimund::simd::LookUpEight(static_cast<std::uint64_t>(_mm_cvtsi128_si64(high)),
                                           static_cast<std::uint64_t>(_mm_extract_epi64(high, 1)), tableA, tableB);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm256_setr_m128i(first, second));
    }
    LookUpPairsPlain(in + i, out + i, count - i, tableA, tableB, m);
}

void MapAlternateRow(gravimund::simd::Form form, const SampleWalk& a, const SampleWalk& b, std::int32_t j,
                     const SourcePlane& input, const TargetPlane& output, const std::uint16_t* tableA,
                     const std::uint16_t* tableB, std::int32_t m)
{
    const std::uint16_t* in = input.samples + static_cast<std::ptrdiff_t>(a.StoredRow(j)) * input.width + a.column;
    std::uint16_t* out =
        output.samples + static_cast<std::ptrdiff_t>(a.outputRow + j * a.outputStep) * output.width + a.outputColumn;
    gravimund::simd::Choose<LookUpPairsFn>(form, LookUpPairsPlain, LookUpPairsAvx2)(in, out, a.columns + b.columns,
                                                                                    tableA, tableB, m);
}

// Without tables a channel's entries follow from its gain and offset, so the vector form
// computes them (the entry of input & m) instead of looking them up: the look-ups bound the
// table path, the arithmetic runs at a fraction of their cost. Samples alternate between the
// two channels from the first (both the same channel for a plain row).
[[gnu::target("avx2")]] void CorrectRowAvx2(const std::uint16_t* in, std::uint16_t* out, std::int32_t count,
                                            const LinearityChannel& first, const LinearityChannel& second,
                                            std::int32_t m)
{
    const __m256d gain = _mm256_setr_pd(first.gain, second.gain, first.gain, second.gain);
    const __m256d offset = _mm256_setr_pd(first.offset, second.offset, first.offset, second.offset);
    const __m256d top = _mm256_set1_pd(m);
    const __m128i mask = _mm_set1_epi16(static_cast<std::int16_t>(m));
    std::int32_t i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m128i v = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i)), mask);
        const __m256i wide = _mm256_cvtepu16_epi32(v);
        const __m128i low = CorrectedFour(_mm256_cvtepi32_pd(_mm256_castsi256_si128(wide)), gain, offset, top);
        const __m128i high = CorrectedFour(_mm256_cvtepi32_pd(_mm256_extracti128_si256(wide, 1)), gain, offset, top);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi32(low, high));
    }
    for (; i < count; ++i) {
        const LinearityChannel& channel = (i & 1) ? second : first;
        const double sum = static_cast<double>(static_cast<std::int64_t>(in[i] & m) + channel.offset);
        out[i] = ValueEntry(channel.gain * sum, m);
    }
}

// A row the arithmetic form takes: a plain row, or two alternating channels as one.
bool Contiguous(const SampleWalk& walk) { return walk.columnStep == 1 && walk.outputStep == 1; }

void RunPasses(std::span<const LinearityPass> passes, bool withTables, const SourcePlane& input, std::int32_t bits,
               const TargetPlane& output, gravimund::simd::Form form)
{
    bits = SampleBits(bits);
    const std::int32_t m = (1 << bits) - 1;
    std::int64_t samples = 0;
    for (const LinearityPass& pass : passes) {
        samples += pass.walk.Samples();
    }
    const bool tablePath = withTables || samples > (std::int64_t{4} << bits);
    const bool allCorrected = std::all_of(passes.begin(), passes.end(), [&](const LinearityPass& pass) {
        return NeedsCorrection(*pass.channel, withTables, bits);
    });
    if (tablePath && allCorrected && PassesMayInterleave(passes, input, output)) {
        const bool computable = !withTables && gravimund::simd::Choose(form, false, true);
        // Each pass either leads a pair with the next one or runs alone; a row the arithmetic
        // form takes needs no table.
        bool pairsNext[4] = {};
        bool computed[4] = {};
        std::vector<std::uint16_t> tables[4];
        std::int32_t rows = 0;
        for (std::size_t p = 0; p < passes.size(); ++p) {
            pairsNext[p] = p + 1 < passes.size() && Alternate(passes[p].walk, passes[p + 1].walk);
            computed[p] = computable && (pairsNext[p] || Contiguous(passes[p].walk));
            const std::size_t led = pairsNext[p] ? p + 1 : p;
            for (std::size_t q = p; q <= led; ++q) {
                if (!computed[p]) {
                    tables[q] = BuildLinearityTable(form, *passes[q].channel, withTables, m);
                }
                rows = std::max(rows, passes[q].walk.rows);
            }
            p = led;
        }
        for (std::int32_t j = 0; j < rows; ++j) {
            for (std::size_t p = 0; p < passes.size(); p += pairsNext[p] ? 2 : 1) {
                const SampleWalk& walk = passes[p].walk;
                if (j >= walk.rows) {
                    continue;
                }
                if (computed[p]) {
                    const std::uint16_t* in =
                        input.samples + static_cast<std::ptrdiff_t>(walk.StoredRow(j)) * input.width + walk.column;
                    std::uint16_t* out = output.samples +
                                         static_cast<std::ptrdiff_t>(walk.outputRow + j * walk.outputStep) *
                                             output.width +
                                         walk.outputColumn;
                    const std::size_t second = pairsNext[p] ? p + 1 : p;
                    const std::int32_t count = walk.columns + (pairsNext[p] ? passes[second].walk.columns : 0);
                    CorrectRowAvx2(in, out, count, *passes[p].channel, *passes[second].channel, m);
                } else if (pairsNext[p]) {
                    MapAlternateRow(form, walk, passes[p + 1].walk, j, input, output, tables[p].data(),
                                    tables[p + 1].data(), m);
                } else {
                    const std::uint16_t* table = tables[p].data();
                    MapWalkRow(walk, j, input, output, [table, m](std::uint16_t v) { return table[v & m]; });
                }
            }
        }
        return;
    }
    for (const LinearityPass& pass : passes) {
        const LinearityChannel& channel = *pass.channel;
        if (!NeedsCorrection(channel, withTables, bits)) {
            CopyWalk(pass.walk, input, output);
        } else if (tablePath) {
            const std::vector<std::uint16_t> table = BuildLinearityTable(form, channel, withTables, m);
            MapWalk(pass.walk, input, output, [&](std::uint16_t v) { return table[v & m]; });
        } else {
            MapWalk(pass.walk, input, output, [&](std::uint16_t v) {
                const double sum = static_cast<double>(static_cast<std::int64_t>(v) + channel.offset);
                return static_cast<std::uint16_t>(TruncateLimited(channel.gain * sum + 0.5, m));
            });
        }
    }
}

bool TablesUsable(const BayerLinearity& channels, std::int32_t bits)
{
    const std::size_t needed = std::size_t{1} << SampleBits(bits);
    return std::all_of(channels.begin(), channels.end(),
                       [&](const LinearityChannel& c) { return c.table.size() >= needed; });
}

} // namespace

void ApplyLinearityMono(const LinearityChannel& channel, const SourcePlane& input, std::int32_t bits,
                        const SampleWindow& window, const TargetPlane& output, gravimund::simd::Form form)
{
    const LinearityPass pass{PlaneWalk(window, BoundsOf(input, output)), &channel};
    RunPasses({&pass, 1}, channel.table.size() >= (std::size_t{1} << SampleBits(bits)), input, bits, output, form);
}

void ApplyLinearityBayer(const BayerLinearity& channels, const SourcePlane& input, std::int32_t bits,
                         const SampleWindow& window, const TargetPlane& output, gravimund::simd::Form form)
{
    LinearityPass passes[4];
    for (std::int32_t c = 0; c < 4; ++c) {
        passes[c] = {MosaicWalk(window, BoundsOf(input, output), c), &channels[static_cast<std::size_t>(c)]};
    }
    RunPasses(passes, TablesUsable(channels, bits), input, bits, output, form);
}

void ApplyLinearityField(std::int32_t fieldRows, const BayerLinearity& channels, const SourcePlane& field,
                         std::int32_t bits, const SampleWindow& window, const TargetPlane& output,
                         gravimund::simd::Form form)
{
    LinearityPass passes[2];
    for (std::int32_t parity = 0; parity < 2; ++parity) {
        const SampleWalk walk = FieldWalk(window, BoundsOf(field, output), fieldRows, parity);
        passes[parity] = {walk, &channels[static_cast<std::size_t>(walk.channel)]};
    }
    RunPasses(passes, TablesUsable(channels, bits), field, bits, output, form);
}

} // namespace vyk::lumbrix
