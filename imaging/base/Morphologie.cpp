#include "imaging/base/Morphologie.h"

#include <immintrin.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "imaging/base/FastMeans.h"
#include "imaging/base/MeanKernels.h"
#include "imaging/base/PlaneAccess.h"

namespace gravimund::mean {
namespace {

// The 3 × 3 count of one output row in a single pass over its three source rows: the 16-bit row
// sums (the first and last sample as they are) added up, and value where the count reaches
// least, for columns first … end − 1.
void Count3Plain(const uint16_t* above, const uint16_t* here, const uint16_t* below, int least, int value,
                 uint16_t* out, int cols, int first, int end)
{
    const auto rowSum = [cols](const uint16_t* s, int c) {
        return c == 0 || c == cols - 1 ? int{s[c]} : int{static_cast<uint16_t>(s[c - 1] + s[c] + s[c + 1])};
    };
    for (int c = first; c < end; ++c)
        out[c] = static_cast<uint16_t>(rowSum(above, c) + rowSum(here, c) + rowSum(below, c) >= least ? value : 0);
}

[[gnu::target("avx2")]] __m256i Load16(const uint16_t* p)
{
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

// Sixteen 16-bit row sums about s[0] … s[15].
[[gnu::target("avx2")]] __m256i RowSum3(const uint16_t* s)
{
    return _mm256_add_epi16(_mm256_add_epi16(Load16(s - 1), Load16(s)), Load16(s + 1));
}

// Saturating the count at 65535 keeps every comparison with a least of at most 65535.
[[gnu::target("avx2")]] void Count3Avx2(const uint16_t* above, const uint16_t* here, const uint16_t* below,
                                        int least, int value, uint16_t* out, int cols, int, int)
{
    const __m256i limit = _mm256_set1_epi16(static_cast<short>(least));
    const __m256i mark = _mm256_set1_epi16(static_cast<short>(value));
    Count3Plain(above, here, below, least, value, out, cols, 0, 1);
    int c = 1;
    for (; c + 16 <= cols - 1; c += 16) {
        const __m256i count =
            _mm256_adds_epu16(_mm256_adds_epu16(RowSum3(above + c), RowSum3(here + c)), RowSum3(below + c));
        const __m256i reached = _mm256_cmpeq_epi16(_mm256_max_epu16(count, limit), count);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + c), _mm256_and_si256(reached, mark));
    }
    Count3Plain(above, here, below, least, value, out, cols, c, cols);
}

bool Overlap(const CI2Matrix* a, const CI2Matrix* b)
{
    const size_t n = static_cast<size_t>(a->rows) * static_cast<size_t>(a->cols);
    return a->data < b->data + n && b->data < a->data + n;
}

}  // namespace

int BoxCount(simd::Form form, int n, int threshold, bool dilation, int value, const CI2Matrix* src,
             CI2Matrix* dst, bool streaming)
{
    if (!HasSamples(src) || !HasSamples(dst) || src->rows != dst->rows || src->cols != dst->cols)
        return -1;
    if (n < 1)
        return -2;
    const int rows = src->rows;
    const int cols = src->cols;
    if (n > cols - 2 || cols < 2 * n + 1)
        return -3;
    if (n > rows - 2 || rows < 2 * n + 1)
        return -4;
    const size_t rowBytes = static_cast<size_t>(cols) * sizeof(uint16_t);
    const auto row = [cols](auto* base, int r) { return base + static_cast<ptrdiff_t>(r) * cols; };
    const int64_t least = std::clamp<int64_t>(dilation ? int64_t{threshold} : int64_t{threshold} + 1, 0, 65536);
    // The 3 × 3 window in one pass, where the rows need not be kept for an output in place.
    if (n == 1 && least <= 65535 && !streaming && !Overlap(src, dst)) {
        const auto count3 = simd::Choose(form, Count3Plain, Count3Avx2);
        for (int y = 1; y < rows - 1; ++y)
            count3(row(src->data, y - 1), row(src->data, y), row(src->data, y + 1), static_cast<int>(least), value,
                   row(dst->data, y), cols, 0, cols);
        std::memset(row(dst->data, 0), 0, rowBytes);
        std::memset(row(dst->data, rows - 1), 0, rowBytes);
        return 0;
    }
    // The row pass's window sums of the 2n + 2 rows the column count still needs, each formed
    // when first asked for, with its largest sum: every source row is read before an output row
    // at or after it is written, so src may be dst.
    const int slots = 2 * n + 2;
    std::vector<uint16_t> ring = WorkBuffer<uint16_t>(static_cast<size_t>(slots) * cols);
    std::vector<int> largest(static_cast<size_t>(slots));
    int formed = 0;
    const auto rowSums = [&](int r) {
        for (; formed <= r; ++formed) {
            const uint16_t* in = row(src->data, formed);
            uint16_t* out = row(ring.data(), formed % slots);
            std::memcpy(out, in, static_cast<size_t>(n) * sizeof(uint16_t));
            std::memcpy(out + cols - n, in + cols - n, static_cast<size_t>(n) * sizeof(uint16_t));
            const uint16_t inner = WindowSums16(form, in + n, n, out + n, cols - 2 * n);
            largest[formed % slots] =
                std::max({inner, LargestSample(form, in, n), LargestSample(form, in + cols - n, n)});
        }
        return row(ring.data(), r % slots);
    };
    // Column counts in 16 bits wherever the window's largest row sums add up to less than 65536
    // (0/1 images always), else in 32 bits. Either count is formed afresh when the width changes.
    enum class Width { None, Narrow, Wide };
    Width held = Width::None;
    std::vector<uint16_t> narrow = WorkBuffer<uint16_t>(static_cast<size_t>(cols));
    std::vector<int32_t> wide = WorkBuffer<int32_t>(static_cast<size_t>(cols));
    for (int y = n; y < rows - n; ++y) {
        // Source rows are fetched three rows before they are summed, output rows that are not
        // streamed two before they are written, while this row is counted.
        if (y + n + 3 < rows)
            FetchRow(row(src->data, y + n + 3), rowBytes, false);
        if (!streaming && y + 2 < rows - n)
            FetchRow(row(dst->data, y + 2), rowBytes, true);
        const uint16_t* entering = rowSums(y + n);
        int64_t bound = 0;
        for (int r = y - n; r <= y + n; ++r)
            bound += largest[r % slots];
        const Width width = bound < 65536 ? Width::Narrow : Width::Wide;
        const uint16_t* leaving = entering;
        if (width != held) {
            // The window complete already: the count slides by nothing.
            std::fill(narrow.begin(), narrow.end(), uint16_t{0});
            std::fill(wide.begin(), wide.end(), 0);
            for (int r = y - n; r <= y + n; ++r) {
                const uint16_t* sums = rowSums(r);
                if (width == Width::Narrow)
                    std::transform(narrow.begin(), narrow.end(), sums, narrow.begin(),
                                   [](uint16_t a, uint16_t b) { return static_cast<uint16_t>(a + b); });
                else
                    AddSamples(form, wide.data(), sums, 1, cols);
            }
            held = width;
        } else {
            leaving = rowSums(y - n - 1);
        }
        if (width == Width::Narrow)
            SlideAndThreshold16(form, narrow.data(), entering, leaving, static_cast<int>(least), value,
                                row(dst->data, y), cols, streaming);
        else
            SlideAndThreshold(form, wide.data(), entering, leaving, threshold, dilation, value, row(dst->data, y),
                              cols, streaming);
    }
    for (int k = 0; k < n; ++k) {
        std::memset(row(dst->data, k), 0, rowBytes);
        std::memset(row(dst->data, rows - 1 - k), 0, rowBytes);
    }
    return 0;
}

}  // namespace gravimund::mean

using gravimund::mean::BoxCount;
using gravimund::simd::BestForm;

namespace {

// An output of this size or more would not stay in the cache for its reader anyway: it is
// streamed, which saves reading the old output lines before they are overwritten.
constexpr int64_t kStreamedSamples = int64_t{8} << 20;

bool Streamed(const CI2Matrix* dst)
{
    return dst != nullptr && gravimund::SampleCount(dst->rows, dst->cols) >= kStreamedSamples;
}

}  // namespace

int SchnelleErosion(int n, int threshold, int value, const CI2Matrix* src, CI2Matrix* dst)
{
    return BoxCount(BestForm(), n, threshold, false, value, src, dst, Streamed(dst));
}

int SchnelleDilatation(int n, int threshold, int value, const CI2Matrix* src, CI2Matrix* dst)
{
    return BoxCount(BestForm(), n, threshold, true, value, src, dst, Streamed(dst));
}

int SchnelleErosion(int n, int threshold, int value, const CI2Matrix* src1, const CI2Matrix* src2,
                    const CI2Matrix* src3, CI2Matrix* dst1, CI2Matrix* dst2, CI2Matrix* dst3)
{
    return gravimund::mean::OnThreePlanes([=](auto s, auto d) { SchnelleErosion(n, threshold, value, s, d); }, src1,
                                          src2, src3, dst1, dst2, dst3);
}

int SchnelleDilatation(int n, int threshold, int value, const CI2Matrix* src1, const CI2Matrix* src2,
                       const CI2Matrix* src3, CI2Matrix* dst1, CI2Matrix* dst2, CI2Matrix* dst3)
{
    return gravimund::mean::OnThreePlanes([=](auto s, auto d) { SchnelleDilatation(n, threshold, value, s, d); },
                                          src1, src2, src3, dst1, dst2, dst3);
}
