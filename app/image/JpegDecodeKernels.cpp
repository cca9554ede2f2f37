/*
 * Turns dequantised coefficient blocks into 8-bit samples and rows of luminance and chroma into
 * blue, green, red pixels. Each job has a scalar form and an AVX2 form, and the exported functions
 * pick one by the form the caller passes. The two must agree bit for bit, so they share
 * InverseDctLine, the same constants, the same rounding and the same pass order; a change to one
 * side has to be made on the other. The AVX2 forms fall back on the scalar ones for blocks with
 * large coefficients and for the last pixels of a row. Nothing is kept between calls.
 */
#include "app/image/JpegDecodeKernels.h"

#include "app/image/JpegLanes.h"

#include <immintrin.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace jpeg {
namespace {

using gravimund::simd::Choose;
using gravimund::simd::Form;

// The largest dequantised magnitude for which no step of the inverse DCT leaves 32 bits
// (the bound holds with room to spare; valid streams stay below half of it).
constexpr std::int32_t kNarrowLimit = 16384;

// The fast inverse DCT of one 8-value line in place (the odd and even halves of the AAN
// factorisation): T is one 64-bit value or eight 32-bit lanes that carry eight lines at once.
// Each product is taken down by 8 bits.
template <typename T> [[gnu::always_inline]] inline void InverseDctLine(T* d)
{
    // All eight inputs are copied to locals before any output is stored, which makes working in
    // place possible. With only d[0] set to x, the odd half is 0 and all eight outputs are x;
    // InverseDctOfDc rests on this.
    T tmp0 = d[0];
    T tmp1 = d[2];
    T tmp2 = d[4];
    T tmp3 = d[6];
    T tmp10 = tmp0 + tmp2;
    T tmp11 = tmp0 - tmp2;
    T tmp13 = tmp1 + tmp3;
    // The factors are scaled by 256: 362 / 256 is about 1.414, the square root of 2. The shift
    // rounds towards minus infinity, so regrouping these terms would change samples.
    T tmp12 = (((tmp1 - tmp3) * 362) >> 8) - tmp13;
    tmp0 = tmp10 + tmp13;
    tmp3 = tmp10 - tmp13;
    tmp1 = tmp11 + tmp12;
    tmp2 = tmp11 - tmp12;

    // The even half is now complete in tmp0 to tmp3. The odd half reuses tmp10 to tmp12, so it
    // cannot be moved up.
    T tmp4 = d[1];
    T tmp5 = d[3];
    T tmp6 = d[5];
    T tmp7 = d[7];
    const T z13 = tmp6 + tmp5;
    const T z10 = tmp6 - tmp5;
    const T z11 = tmp4 + tmp7;
    const T z12 = tmp4 - tmp7;
    tmp7 = z11 + z13;
    tmp11 = ((z11 - z13) * 362) >> 8;
    const T z5 = ((z10 + z12) * 473) >> 8;
    tmp10 = ((z12 * 277) >> 8) - z5;
    tmp12 = ((z10 * -669) >> 8) + z5;
    // These three form a chain, each needing the one before: tmp6 from tmp7, tmp5 from tmp6, tmp4
    // from tmp5.
    tmp6 = tmp12 - tmp7;
    tmp5 = tmp11 - tmp6;
    tmp4 = tmp10 + tmp5;

    d[0] = tmp0 + tmp7;
    d[7] = tmp0 - tmp7;
    d[1] = tmp1 + tmp6;
    d[6] = tmp1 - tmp6;
    d[2] = tmp2 + tmp5;
    d[5] = tmp2 - tmp5;
    // The signs are the other way round from the pairs above: the sum goes to d[4] and the
    // difference to d[3].
    d[4] = tmp3 + tmp4;
    d[3] = tmp3 - tmp4;
}

std::uint8_t RangeLimit(std::int64_t value)
{
    // Drops 5 fraction bits, adds the level shift of 128 and wraps to 10 bits. 3200 gives 100 +
    // 128 = 228; 6400 gives 328, so 255; -4800 gives -22, which wraps to 1002 and so to 0.
    const auto u = static_cast<std::int32_t>(((value >> 5) + 128) & 1023);
    return static_cast<std::uint8_t>(u <= 255 ? u : u < 640 ? 255 : 0);
}

// In 64 bits, which no coefficient of a 16-bit stream can leave.
void InverseDctPlain(const std::int16_t* coefficients, const std::uint16_t* multipliers, std::uint8_t* samples,
                     std::ptrdiff_t stride)
{
    std::int64_t block[64];
    for (std::size_t i = 0; i < 64; ++i) {
        block[i] = static_cast<std::int64_t>(coefficients[i]) * multipliers[i];
    }
    for (int column = 0; column < 8; ++column) {
        // A column's values lie 8 apart, so they are gathered into a line and put back; the rows
        // below are contiguous and are transformed in place. Columns must go first, as in the AVX2
        // form, because the shifts make the result depend on the order.
        std::int64_t line[8];
        for (int k = 0; k < 8; ++k) {
            line[k] = block[8 * k + column];
        }
        InverseDctLine(line);
        for (int k = 0; k < 8; ++k) {
            block[8 * k + column] = line[k];
        }
    }
    for (int row = 0; row < 8; ++row) {
        std::int64_t* line = block + 8 * row;
        InverseDctLine(line);
        for (int c = 0; c < 8; ++c) {
            samples[row * stride + c] = RangeLimit(line[c]);
        }
    }
}

[[gnu::target("avx2")]] inline __m256i RangeLimit8(__m256i value)
{
    const __m256i u = _mm256_and_si256(_mm256_add_epi32(_mm256_srai_epi32(value, 5), _mm256_set1_epi32(128)),
                                       _mm256_set1_epi32(1023));
    // Values from 640 up stand for negatives, so the mask clears them to 0 after the minimum has
    // capped the rest at 255; this matches the scalar RangeLimit.
    const __m256i wrapped = _mm256_cmpgt_epi32(u, _mm256_set1_epi32(639));
    return _mm256_andnot_si256(wrapped, _mm256_min_epi32(u, _mm256_set1_epi32(255)));
}

// Columns in the lanes of the block's rows, then rows in the lanes of its transpose, in 32
// bits; a block with a larger coefficient than the narrow bound takes the 64-bit way.
[[gnu::target("avx2")]] void InverseDctAvx2(const std::int16_t* coefficients, const std::uint16_t* multipliers,
                                            std::uint8_t* samples, std::ptrdiff_t stride)
{
    // Each vector holds one row, so lane c of v[k] is row k, column c, and one InverseDctLine call
    // transforms all eight columns.
    Lanes v[8];
    __m256i largest = _mm256_setzero_si256();
    for (int row = 0; row < 8; ++row) {
        const __m256i c =
            _mm256_cvtepi16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(coefficients + 8 * row)));
        const __m256i m =
            _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(multipliers + 8 * row)));
        // A signed 16-bit by unsigned 16-bit product is at most 32768 * 65535 in magnitude, just
        // under 2^31, so neither the low-half multiply nor the absolute value overflows.
        const __m256i product = _mm256_mullo_epi32(c, m);
        largest = _mm256_max_epi32(largest, _mm256_abs_epi32(product));
        v[row] = reinterpret_cast<Lanes>(product);
    }
    const __m256i over = _mm256_cmpgt_epi32(largest, _mm256_set1_epi32(kNarrowLimit));
    // One lane above the limit is enough to send the whole block to the scalar form, which starts
    // again from the coefficients; a magnitude of exactly 16384 stays here.
    if (!_mm256_testz_si256(over, over)) {
        InverseDctPlain(coefficients, multipliers, samples, stride);
        return;
    }
    InverseDctLine(v);
    Transpose(v);
    InverseDctLine(v);
    // Transposing back makes each vector a row of samples again, ready to be stored.
    Transpose(v);
    for (int row = 0; row < 8; row += 4) {
        const __m256i r0 = RangeLimit8(reinterpret_cast<__m256i>(v[row]));
        const __m256i r1 = RangeLimit8(reinterpret_cast<__m256i>(v[row + 1]));
        const __m256i r2 = RangeLimit8(reinterpret_cast<__m256i>(v[row + 2]));
        const __m256i r3 = RangeLimit8(reinterpret_cast<__m256i>(v[row + 3]));
        // The pack instructions work within each 128-bit half and leave the quarters in the order
        // 0, 2, 1, 3; the permutation 0xD8 swaps the middle two back. After the last one, low
        // holds the first two rows and high the other two.
        const __m256i words01 = _mm256_permute4x64_epi64(_mm256_packus_epi32(r0, r1), 0xD8);
        const __m256i words23 = _mm256_permute4x64_epi64(_mm256_packus_epi32(r2, r3), 0xD8);
        const __m256i bytes = _mm256_permute4x64_epi64(_mm256_packus_epi16(words01, words23), 0xD8);
        const __m128i low = _mm256_castsi256_si128(bytes);
        const __m128i high = _mm256_extracti128_si256(bytes, 1);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(samples + row * stride), low);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(samples + (row + 1) * stride), _mm_unpackhi_epi64(low, low));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(samples + (row + 2) * stride), high);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(samples + (row + 3) * stride), _mm_unpackhi_epi64(high, high));
    }
}

// The chroma terms of the colour conversion in 16.16 fixed point.
inline int BlueTerm(int cb)
{
    // 116130 / 65536 is 1.772, and 32768 adds a half for rounding. For cb = 228, 100 * 116130 +
    // 32768 = 11645768, which shifts down to 177.
    return ((cb - 128) * 116130 + 32768) >> 16;
}

inline int RedTerm(int cr)
{
    return ((cr - 128) * 91881 + 32768) >> 16;
}

inline int GreenTerm(int cb, int cr)
{
    // Both products go into one sum that is rounded once; adding two separately rounded terms
    // could differ by 1. For cb = cr = 228 the sum is -6902832 and the result -106.
    return (32768 - (cb - 128) * 22554 - (cr - 128) * 46802) >> 16;
}

inline std::uint8_t Clamp(int value)
{
    return static_cast<std::uint8_t>(std::clamp(value, 0, 255));
}

void ConvertRowPlain(const std::uint8_t* luminance, const std::uint8_t* cb, const std::uint8_t* cr, int width,
                     int chromaShift, std::uint8_t* bgr)
{
    // Chroma is repeated, not interpolated: with a shift of 1, pixels 2 and 3 both take sample 1.
    for (int x = 0; x < width; ++x) {
        const int y = luminance[x];
        const int b = cb[x >> chromaShift];
        const int r = cr[x >> chromaShift];
        bgr[3 * x] = Clamp(y + BlueTerm(b));
        bgr[3 * x + 1] = Clamp(y + GreenTerm(b, r));
        bgr[3 * x + 2] = Clamp(y + RedTerm(r));
    }
}

// The byte shuffles that interleave 16 blue, green and red samples into 48 DIB bytes: for
// each 16-byte part of the output and each channel, the sample each byte takes (-128: none).
struct InterleaveMasks {
    InterleaveMasks()
    {
        for (int part = 0; part < 3; ++part) {
            for (int channel = 0; channel < 3; ++channel) {
                for (int i = 0; i < 16; ++i) {
                    const int at = 16 * part + i;
                    // Byte 16, the first of part 1, has 16 % 3 = 1 and 16 / 3 = 5, so it takes the
                    // green of pixel 5. In the other channels' masks it is -128, which the shuffle
                    // turns into 0, so the three results can be ORed together.
                    masks[part][channel][i] = static_cast<std::int8_t>(at % 3 == channel ? at / 3 : -128);
                }
            }
        }
    }
    // ConvertRowAvx2 uses aligned loads on these 16-byte rows.
    alignas(16) std::int8_t masks[3][3][16];
};

const InterleaveMasks kInterleave;

[[gnu::target("avx2")]] inline __m128i TermsOf8(const std::uint8_t* samples, int k, int constant)
{
    const __m256i c = _mm256_sub_epi32(_mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(samples))),
                                       _mm256_set1_epi32(128));
    const __m256i terms = _mm256_srai_epi32(
        _mm256_add_epi32(_mm256_mullo_epi32(c, _mm256_set1_epi32(k)), _mm256_set1_epi32(constant)), 16);
    // The terms stay within -227 to 225, so the signed pack to 16 bits never saturates, and it
    // keeps the samples in order.
    return _mm_packs_epi32(_mm256_castsi256_si128(terms), _mm256_extracti128_si256(terms, 1));
}

[[gnu::target("avx2")]] inline __m128i GreenTermsOf8(const std::uint8_t* cb, const std::uint8_t* cr)
{
    const __m256i b = _mm256_sub_epi32(_mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(cb))),
                                       _mm256_set1_epi32(128));
    const __m256i r = _mm256_sub_epi32(_mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(cr))),
                                       _mm256_set1_epi32(128));
    const __m256i sum =
        _mm256_sub_epi32(_mm256_sub_epi32(_mm256_set1_epi32(32768), _mm256_mullo_epi32(b, _mm256_set1_epi32(22554))),
                         _mm256_mullo_epi32(r, _mm256_set1_epi32(46802)));
    const __m256i terms = _mm256_srai_epi32(sum, 16);
    return _mm_packs_epi32(_mm256_castsi256_si128(terms), _mm256_extracti128_si256(terms, 1));
}

// The terms of 16 pixels: 16 chroma samples, or 8 each standing for two pixels.
[[gnu::target("avx2")]] inline __m256i Spread16(__m128i first, __m128i second, bool doubled)
{
    if (doubled) {
        // Interleaving the terms with themselves gives t0, t0, t1, t1 and so on up to t7, t7;
        // second is not used.
        return _mm256_set_m128i(_mm_unpackhi_epi16(first, first), _mm_unpacklo_epi16(first, first));
    }
    return _mm256_set_m128i(second, first);
}

[[gnu::target("avx2")]] inline __m128i Channel(__m256i luminance, __m256i terms)
{
    // The sums lie between -227 and 480, far inside 16 bits, and the unsigned pack then clamps
    // them to 0..255 as Clamp does.
    const __m256i sum = _mm256_add_epi16(luminance, terms);
    return _mm_packus_epi16(_mm256_castsi256_si128(sum), _mm256_extracti128_si256(sum, 1));
}

// Sixteen pixels a step; the loads of 8 chroma samples read 8 bytes, which the MCU-wide rows
// hold wherever 16 pixels are left.
[[gnu::target("avx2")]] void ConvertRowAvx2(const std::uint8_t* luminance, const std::uint8_t* cb,
                                            const std::uint8_t* cr, int width, int chromaShift, std::uint8_t* bgr)
{
    const bool doubled = chromaShift == 1;
    int x = 0;
    for (; x + 16 <= width; x += 16) {
        const std::uint8_t* b = cb + (x >> chromaShift);
        const std::uint8_t* r = cr + (x >> chromaShift);
        // When each sample covers two pixels, 8 samples are enough for this step, so the load at b
        // + 8 is left out; it could pass the end of the chroma row.
        const __m256i blueTerms =
            Spread16(TermsOf8(b, 116130, 32768), doubled ? __m128i{} : TermsOf8(b + 8, 116130, 32768), doubled);
        const __m256i redTerms =
            Spread16(TermsOf8(r, 91881, 32768), doubled ? __m128i{} : TermsOf8(r + 8, 91881, 32768), doubled);
        const __m256i greenTerms =
            Spread16(GreenTermsOf8(b, r), doubled ? __m128i{} : GreenTermsOf8(b + 8, r + 8), doubled);
        const __m256i y = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(luminance + x)));
        const __m128i channels[3] = {Channel(y, blueTerms), Channel(y, greenTerms), Channel(y, redTerms)};
        // Three stores of 16 bytes cover exactly the 48 bytes of these pixels, so nothing past
        // them is touched.
        for (int part = 0; part < 3; ++part) {
            __m128i out = _mm_setzero_si128();
            for (int channel = 0; channel < 3; ++channel) {
                const __m128i mask = _mm_load_si128(reinterpret_cast<const __m128i*>(kInterleave.masks[part][channel]));
                out = _mm_or_si128(out, _mm_shuffle_epi8(channels[channel], mask));
            }
            _mm_storeu_si128(reinterpret_cast<__m128i*>(bgr + 3 * x + 16 * part), out);
        }
    }
    // The 0 to 15 pixels left over. x is a multiple of 16 here, so the halved chroma offset is
    // exact and the pixel pairs stay aligned.
    ConvertRowPlain(luminance + x, cb + (x >> chromaShift), cr + (x >> chromaShift), width - x, chromaShift,
                    bgr + 3 * x);
}

using InverseDctFn = void (*)(const std::int16_t*, const std::uint16_t*, std::uint8_t*, std::ptrdiff_t);
using ConvertRowFn = void (*)(const std::uint8_t*, const std::uint8_t*, const std::uint8_t*, int, int, std::uint8_t*);

} // namespace

void InverseDct(Form form, const std::int16_t* coefficients, const std::uint16_t* multipliers, std::uint8_t* samples,
                std::ptrdiff_t stride)
{
    Choose<InverseDctFn>(form, InverseDctPlain, InverseDctAvx2)(coefficients, multipliers, samples, stride);
}

void InverseDctOfDc(std::int16_t dc, std::uint16_t multiplier, std::uint8_t* samples, std::ptrdiff_t stride)
{
    // With no AC terms both passes hand the DC value on unchanged, so one sample serves the block:
    // dc 10 with multiplier 64 gives 640 >> 5 = 20, and 148 after the level shift.
    const std::uint8_t sample = RangeLimit(static_cast<std::int64_t>(dc) * multiplier);
    for (int row = 0; row < 8; ++row) {
        std::memset(samples + row * stride, sample, 8);
    }
}

void ConvertRow(Form form, const std::uint8_t* luminance, const std::uint8_t* cb, const std::uint8_t* cr, int width,
                int chromaShift, std::uint8_t* bgr)
{
    Choose<ConvertRowFn>(form, ConvertRowPlain, ConvertRowAvx2)(luminance, cb, cr, width, chromaShift, bgr);
}

} // namespace jpeg
