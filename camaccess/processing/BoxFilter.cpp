#include "camaccess/processing/BoxFilter.h"

#include "camaccess/processing/ImageBuffers.h"
#include "imaging/base/SimdDispatch.h"

#include <immintrin.h>

#include <algorithm>
#include <limits>
#include <vector>

namespace vyk::lumbrix {

namespace {

// sum / divisor truncated, through the divisor's reciprocal: the half added keeps the product
// clear of the rounding errors of the reciprocal for every mean below 2^17 and divisor below
// 2^31, so the result equals the integer division.
inline std::uint32_t truncatedQuotient(std::uint32_t sum, double reciprocal)
{
    return static_cast<std::uint32_t>((static_cast<double>(sum) + 0.5) * reciprocal);
}

// running[x + 1] = running[x] + columns[x], modulo 2^32; running[0] stays.
void runningSumsPlain(const std::uint32_t* columns, std::uint32_t* running, std::int32_t length)
{
    for (std::int32_t x = 0; x < length; ++x) {
        running[x + 1] = running[x] + columns[x];
    }
}

// Eight sums a step: the prefix within each half by two shifted adds, the lower half's total
// into the upper half, and the total so far into both.
[[gnu::target("avx2")]] void runningSumsAvx2(const std::uint32_t* columns, std::uint32_t* running, std::int32_t length)
{
    __m256i carry = _mm256_set1_epi32(static_cast<std::int32_t>(running[0]));
    std::int32_t x = 0;
    for (; x + 8 <= length; x += 8) {
        __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(columns + x));
        v = _mm256_add_epi32(v, _mm256_slli_si256(v, 4));
        v = _mm256_add_epi32(v, _mm256_slli_si256(v, 8));
        const __m256i lowerTotal = _mm256_shuffle_epi32(v, 0xFF);
        v = _mm256_add_epi32(v, _mm256_permute2x128_si256(lowerTotal, lowerTotal, 0x08));
        v = _mm256_add_epi32(v, carry);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(running + x + 1), v);
        carry = _mm256_permutevar8x32_epi32(v, _mm256_set1_epi32(7));
    }
    for (; x < length; ++x) {
        running[x + 1] = running[x] + columns[x];
    }
}

template <typename Sample, typename Sum, auto runningSums>
[[gnu::always_inline]] inline void boxFilter(std::int32_t a, std::int32_t b, std::uint8_t* const* source,
                                             std::uint8_t* const* target, std::int32_t length, std::int32_t rows)
{
    if (length <= 0 || rows <= 0) {
        return;
    }
    a = std::max(a, 1);
    b = std::max(b, 1);
    const std::int32_t left = a / 2;         // columns before x
    const std::int32_t right = a - left - 1; // columns after x
    const std::int32_t above = b / 2;
    const std::int32_t below = b - above - 1;
    const auto row = [&](std::int32_t y) { return reinterpret_cast<const Sample*>(source[y]); };

    std::vector<Sum> columns(static_cast<std::size_t>(length), 0);
    // Running sums of the column sums: a window's sum is the difference of two of them, also
    // where the unsigned sums wrap around.
    std::vector<std::uint32_t> running(static_cast<std::size_t>(length) + 1, 0);
    for (std::int32_t y = 0; y <= std::min(below, rows - 1); ++y) {
        const Sample* in = row(y);
        for (std::int32_t x = 0; x < length; ++x) {
            columns[static_cast<std::size_t>(x)] += in[x];
        }
    }
    const std::int32_t interiorEnd = std::max(left, length - right);
    for (std::int32_t y = 0; y < rows; ++y) {
        const std::int32_t rowsInside = std::min(rows - 1, y + below) - std::max(0, y - above) + 1;
        runningSums(reinterpret_cast<const std::uint32_t*>(columns.data()), running.data(), length);
        auto* out = reinterpret_cast<Sample*>(target[y]);
        const auto mean = [&](std::int32_t x, double reciprocal) {
            const std::uint32_t sum = running[static_cast<std::size_t>(std::min(length, x + right + 1))] -
                                      running[static_cast<std::size_t>(std::max(0, x - left))];
            out[x] = static_cast<Sample>(truncatedQuotient(sum, reciprocal));
        };
        const auto edge = [&](std::int32_t x) {
            const std::int32_t columnsInside = std::min(length - 1, x + right) - std::max(0, x - left) + 1;
            mean(x, 1.0 / (static_cast<double>(columnsInside) * rowsInside));
        };
        for (std::int32_t x = 0; x < std::min(left, length); ++x) {
            edge(x);
        }
        const double divisor = static_cast<double>(a) * rowsInside;
        const double reciprocal = 1.0 / divisor;
        if (divisor * std::numeric_limits<Sample>::max() < 2147483648.0) {
            // The window sums fit a signed word, whose conversions the compiler vectorises.
            const std::uint32_t* ahead = running.data() + right + 1;
            const std::uint32_t* behind = running.data();
            for (std::int32_t x = left; x < interiorEnd; ++x) {
                const auto sum = static_cast<std::int32_t>(ahead[x] - behind[x - left]);
                out[x] = static_cast<Sample>(static_cast<std::int32_t>((sum + 0.5) * reciprocal));
            }
        } else {
            for (std::int32_t x = left; x < interiorEnd; ++x) {
                mean(x, reciprocal);
            }
        }
        for (std::int32_t x = std::max(left, interiorEnd); x < length; ++x) {
            edge(x);
        }
        // The column sums move one row down: the row entering below, the row leaving above.
        const std::int32_t entering = y + below + 1;
        const std::int32_t leaving = y - above;
        if (entering < rows && leaving >= 0) {
            const Sample* in = row(entering);
            const Sample* gone = row(leaving);
            for (std::int32_t x = 0; x < length; ++x) {
                columns[static_cast<std::size_t>(x)] += static_cast<Sum>(in[x]) - static_cast<Sum>(gone[x]);
            }
        } else if (entering < rows) {
            const Sample* in = row(entering);
            for (std::int32_t x = 0; x < length; ++x) {
                columns[static_cast<std::size_t>(x)] += in[x];
            }
        } else if (leaving >= 0) {
            const Sample* gone = row(leaving);
            for (std::int32_t x = 0; x < length; ++x) {
                columns[static_cast<std::size_t>(x)] -= gone[x];
            }
        }
    }
}

using BoxFilterFn = void (*)(std::int32_t, std::int32_t, std::uint8_t* const*, std::uint8_t* const*, std::int32_t,
                             std::int32_t);

template <typename Sample, typename Sum>
void boxFilterPlain(std::int32_t a, std::int32_t b, std::uint8_t* const* source, std::uint8_t* const* target,
                    std::int32_t length, std::int32_t rows)
{
    boxFilter<Sample, Sum, runningSumsPlain>(a, b, source, target, length, rows);
}

// The same loops built for AVX2: twice the lanes for the column sums and the quotients, and
// the running sums eight at a time.
template <typename Sample, typename Sum>
[[gnu::target("avx2")]] void boxFilterAvx2(std::int32_t a, std::int32_t b, std::uint8_t* const* source,
                                           std::uint8_t* const* target, std::int32_t length, std::int32_t rows)
{
    boxFilter<Sample, Sum, runningSumsAvx2>(a, b, source, target, length, rows);
}

// In place the filter reads a table that keeps the unchanged image while it writes the source
// rows: the rows still to be read lie below the rows already written.
template <typename Sample, typename Sum>
void boxFilterRows(gravimund::simd::Form form, std::int32_t a, std::int32_t b, std::uint8_t* const* source,
                   std::uint8_t* const* target, std::int32_t length, std::int32_t rows)
{
    const BoxFilterFn filter =
        gravimund::simd::Choose<BoxFilterFn>(form, boxFilterPlain<Sample, Sum>, boxFilterAvx2<Sample, Sum>);
    if (source != target) {
        filter(a, b, source, target, length, rows);
        return;
    }
    RowTable unchanged;
    unchanged.AttachShifted(source, length, rows, sizeof(Sample), std::max(b, 1));
    filter(a, b, unchanged.RowPointers(), source, length, rows);
}

} // namespace

void BoxFilterRows8(std::int32_t a, std::int32_t b, std::uint8_t* const* source, std::uint8_t* const* target,
                    std::int32_t length, std::int32_t rows, gravimund::simd::Form form)
{
    boxFilterRows<std::uint8_t, std::int32_t>(form, a, b, source, target, length, rows);
}

void BoxFilterRows16(std::int32_t a, std::int32_t b, std::uint8_t* const* source, std::uint8_t* const* target,
                     std::int32_t length, std::int32_t rows, gravimund::simd::Form form)
{
    boxFilterRows<std::uint16_t, std::uint32_t>(form, a, b, source, target, length, rows);
}

void BoxFilterRows(std::int32_t a, std::int32_t b, std::uint8_t* const* source, std::uint8_t* const* target,
                   std::int32_t length, std::int32_t rows, std::int32_t bytesPerSample, gravimund::simd::Form form)
{
    if (bytesPerSample == 1) {
        BoxFilterRows8(a, b, source, target, length, rows, form);
    } else {
        BoxFilterRows16(a, b, source, target, length, rows, form);
    }
}

} // namespace vyk::lumbrix
