/*
 * Transposes a plane of 16-bit samples in one of two ways chosen by the caller's form. The plain
 * way runs one scalar loop over the whole plane; the AVX2 way moves 8 x 8 tiles and hands the
 * strips that fill no tile to that same loop. Between them the tiles and the two strips cover each
 * sample once.
 */
#include "imaging/base/TransposeKernel.h"

#include <immintrin.h>

#include <cstddef>

namespace gravimund {
namespace {

using TransposeFn = void (*)(const uint16_t*, int, int, uint16_t*);

// Both ranges are half-open, and an empty one writes nothing. cols and rows are those of the whole
// plane even for a partial range, because they serve as the strides of source and target.
void TransposeRange(const uint16_t* src, int cols, int rows, int rowBegin, int rowEnd, int colBegin, int colEnd,
                    uint16_t* dst)
{
    for (int c = colBegin; c < colEnd; ++c) {
        // Widened before the multiplication, so that the offset of a large plane does not overflow
        // int.
        uint16_t* out = dst + static_cast<ptrdiff_t>(c) * rows;
        for (int r = rowBegin; r < rowEnd; ++r)
            out[r] = src[static_cast<ptrdiff_t>(r) * cols + c];
    }
}

// Column by column: the reference.
void TransposePlain(const uint16_t* src, int rows, int cols, uint16_t* dst)
{
    TransposeRange(src, cols, rows, 0, rows, 0, cols, dst);
}

// One 8 x 8 tile through three rounds of interleaving.
[[gnu::target("avx2")]] inline void TransposeTile(const uint16_t* src, ptrdiff_t srcStride, uint16_t* dst,
                                                  ptrdiff_t dstStride)
{
    __m128i r[8];
    for (int i = 0; i < 8; ++i)
        r[i] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i * srcStride));
    // Round one pairs rows: a0 holds samples 0 to 3 of rows 0 and 1, alternating. Round two makes
    // b0 hold column 0 and then column 1 of rows 0 to 3, and b4 the same for rows 4 to 7. Round
    // three joins their lower halves into column 0 of all eight rows.
    const __m128i a0 = _mm_unpacklo_epi16(r[0], r[1]);
    const __m128i a1 = _mm_unpackhi_epi16(r[0], r[1]);
    const __m128i a2 = _mm_unpacklo_epi16(r[2], r[3]);
    const __m128i a3 = _mm_unpackhi_epi16(r[2], r[3]);
    const __m128i a4 = _mm_unpacklo_epi16(r[4], r[5]);
    const __m128i a5 = _mm_unpackhi_epi16(r[4], r[5]);
    const __m128i a6 = _mm_unpacklo_epi16(r[6], r[7]);
    const __m128i a7 = _mm_unpackhi_epi16(r[6], r[7]);
    const __m128i b0 = _mm_unpacklo_epi32(a0, a2);
    const __m128i b1 = _mm_unpackhi_epi32(a0, a2);
    const __m128i b2 = _mm_unpacklo_epi32(a1, a3);
    const __m128i b3 = _mm_unpackhi_epi32(a1, a3);
    const __m128i b4 = _mm_unpacklo_epi32(a4, a6);
    const __m128i b5 = _mm_unpackhi_epi32(a4, a6);
    const __m128i b6 = _mm_unpacklo_epi32(a5, a7);
    const __m128i b7 = _mm_unpackhi_epi32(a5, a7);
    const __m128i out[8] = {_mm_unpacklo_epi64(b0, b4), _mm_unpackhi_epi64(b0, b4), _mm_unpacklo_epi64(b1, b5),
                            _mm_unpackhi_epi64(b1, b5), _mm_unpacklo_epi64(b2, b6), _mm_unpackhi_epi64(b2, b6),
                            _mm_unpacklo_epi64(b3, b7), _mm_unpackhi_epi64(b3, b7)};
    for (int i = 0; i < 8; ++i)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i * dstStride), out[i]);
}

// Bands of 32 source rows, so that each target row gets whole cache lines of 64 bytes, crossed
// by 8 x 8 tiles; the ragged right and bottom edges go sample by sample.
[[gnu::target("avx2")]] void TransposeAvx2(const uint16_t* src, int rows, int cols, uint16_t* dst)
{
    constexpr int kBand = 32;
    const int fullRows = rows / 8 * 8;
    const int fullCols = cols / 8 * 8;
    for (int band = 0; band < fullRows; band += kBand) {
        // The last band may be shorter but stays a multiple of 8: 40 full rows give bands 0 to 31
        // and 32 to 39.
        const int bandEnd = band + kBand < fullRows ? band + kBand : fullRows;
        for (int c = 0; c < fullCols; c += 8) {
            for (int r = band; r < bandEnd; r += 8)
                TransposeTile(src + static_cast<ptrdiff_t>(r) * cols + c, cols,
                              dst + static_cast<ptrdiff_t>(c) * rows + r, rows);
        }
    }
    // The right strip stops at fullRows and the bottom strip takes the corner. For 10 rows x 11
    // columns these are rows 0 to 7 of columns 8 to 10, then rows 8 and 9 across all columns.
    TransposeRange(src, cols, rows, 0, fullRows, fullCols, cols, dst);
    TransposeRange(src, cols, rows, fullRows, rows, 0, cols, dst);
}

} // namespace

void TransposeSamples(simd::Form form, const uint16_t* src, int rows, int cols, uint16_t* dst)
{
    simd::Choose<TransposeFn>(form, TransposePlain, TransposeAvx2)(src, rows, cols, dst);
}

} // namespace gravimund
