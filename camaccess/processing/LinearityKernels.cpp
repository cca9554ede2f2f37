#include "camaccess/processing/LinearityKernels.h"

#include "camaccess/processing/SampleWalk.h"
#include "imaging/base/SimdDispatch.h"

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

// Four entries a step: v > 0 ? v : 0 (NaN gives 0) and min(v, m) as masks and minima, then
// truncation, which the limits keep exact.
[[gnu::target("avx2")]] void FillRunAvx2(double gain, bool withTable, const double* values, std::int64_t offset,
                                         std::int64_t first, std::int64_t end, std::int32_t m, std::uint16_t* table)
{
    const __m256d g = _mm256_set1_pd(gain);
    const __m256d top = _mm256_set1_pd(m);
    const __m256d half = _mm256_set1_pd(0.5);
    const __m256d zero = _mm256_setzero_pd();
    __m256d at = _mm256_add_pd(_mm256_set1_pd(static_cast<double>(offset + first)), _mm256_setr_pd(0, 1, 2, 3));
    std::int64_t i = first;
    for (; i + 4 <= end; i += 4) {
        __m256d v;
        if (withTable) {
            const __m256d scaled = _mm256_mul_pd(g, _mm256_loadu_pd(values + offset + i));
            v = _mm256_min_pd(_mm256_and_pd(scaled, _mm256_cmp_pd(scaled, zero, _CMP_GT_OQ)), top);
        } else {
            v = _mm256_mul_pd(g, at);
            at = _mm256_add_pd(at, _mm256_set1_pd(4.0));
        }
        v = _mm256_add_pd(v, half);
        v = _mm256_min_pd(_mm256_and_pd(v, _mm256_cmp_pd(v, zero, _CMP_GT_OQ)), top);
        const __m128i whole = _mm256_cvttpd_epi32(v);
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

void MapAlternateRow(const SampleWalk& a, const SampleWalk& b, std::int32_t j, const SourcePlane& input,
                     const TargetPlane& output, const std::uint16_t* tableA, const std::uint16_t* tableB,
                     std::int32_t m)
{
    const std::uint16_t* in = input.samples + static_cast<std::ptrdiff_t>(a.StoredRow(j)) * input.width + a.column;
    std::uint16_t* out =
        output.samples + static_cast<std::ptrdiff_t>(a.outputRow + j * a.outputStep) * output.width + a.outputColumn;
    for (std::int32_t i = 0; i < b.columns; ++i) {
        const std::uint16_t first = tableA[in[2 * i] & m];
        const std::uint16_t second = tableB[in[2 * i + 1] & m];
        out[2 * i] = first;
        out[2 * i + 1] = second;
    }
    if (a.columns > b.columns) {
        out[2 * b.columns] = tableA[in[2 * b.columns] & m];
    }
}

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
        std::vector<std::uint16_t> tables[4];
        std::int32_t rows = 0;
        for (std::size_t p = 0; p < passes.size(); ++p) {
            tables[p] = BuildLinearityTable(form, *passes[p].channel, withTables, m);
            rows = std::max(rows, passes[p].walk.rows);
        }
        for (std::int32_t j = 0; j < rows; ++j) {
            for (std::size_t p = 0; p < passes.size(); ++p) {
                if (j >= passes[p].walk.rows) {
                    continue;
                }
                if (p + 1 < passes.size() && Alternate(passes[p].walk, passes[p + 1].walk)) {
                    MapAlternateRow(passes[p].walk, passes[p + 1].walk, j, input, output, tables[p].data(),
                                    tables[p + 1].data(), m);
                    ++p;
                    continue;
                }
                const std::uint16_t* table = tables[p].data();
                MapWalkRow(passes[p].walk, j, input, output, [table, m](std::uint16_t v) { return table[v & m]; });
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
