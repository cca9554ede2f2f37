/*
 * Turns rows of blue-green-red pixels into level-shifted luminance and chroma samples, and 8 x 8
 * blocks of samples into quantised DCT coefficients. Each of the three jobs has a plain and an
 * AVX2 function, and the exported functions at the end pick one by the caller's form. The AVX2
 * conversions finish a row with the plain loops, and both DCT forms share one line transform. A
 * BlockQuantiser must be filled through Set at its 64 positions before a block is transformed with
 * it. A constant, shift or pass order changed in one form must change in the other, or their
 * outputs differ.
 */
#include "app/image/JpegEncodeKernels.h"

#include "app/image/JpegLanes.h"
#include "app/image/JpegTables.h"

#include <immintrin.h>

namespace jpeg {
namespace {

using gravimund::simd::Choose;
using gravimund::simd::Form;

// The colour conversion in 16.16 fixed point, the rounding terms folded into the constant.
inline std::int16_t Luminance(const std::uint8_t* p)
{
    // The weights add up to 65536, so a grey pixel keeps its value: white gives (65536 x 255 +
    // 32768) >> 16 = 255 and then 127, black gives -128.
    return static_cast<std::int16_t>(((19595 * p[2] + 38470 * p[1] + 7471 * p[0] + 32768) >> 16) - 128);
}

inline std::int16_t BlueDifference(const std::uint8_t* p)
{
    // The constant is 128 x 65536 + 32767: the 128 keeps the sum from going negative before the
    // shift, and 32767 rather than 32768 keeps pure blue in range. 32768 x 255 + 8421375 =
    // 16777215 shifts down to 255, where one more would give 256. The weights add up to 0, so
    // greys give 0.
    return static_cast<std::int16_t>(((-11059 * p[2] - 21709 * p[1] + 32768 * p[0] + 8421375) >> 16) - 128);
}

inline std::int16_t RedDifference(const std::uint8_t* p)
{
    // These weights add up to 0 as well; pure red reaches 127, and full green and blue without red
    // reach -128.
    return static_cast<std::int16_t>(((32768 * p[2] - 27439 * p[1] - 5329 * p[0] + 8421375) >> 16) - 128);
}

// The plain form and the tail of the AVX2 form both run through here, so the pixels at the right
// end get the same arithmetic in either form.
inline void LuminanceBody(const std::uint8_t* bgr, int width, std::int16_t* luminance)
{
    for (int x = 0; x < width; ++x) {
        luminance[x] = Luminance(bgr + 3 * x);
    }
}

// Needs a width of at least 1, because the padding reads the row's last pixel.
inline void ChrominanceBody(const std::uint8_t* bgr, int width, int count, std::int16_t* cb, std::int16_t* cr)
{
    // The samples that have a pixel of their own: a width of 5 has three, at the pixels 0, 2 and
    // 4. With a count of 8 the other five samples repeat pixel 4.
    const int inside = count < (width + 1) / 2 ? count : (width + 1) / 2;
    for (int x = 0; x < inside; ++x) {
        cb[x] = BlueDifference(bgr + 6 * x);
        cr[x] = RedDifference(bgr + 6 * x);
    }
    const std::uint8_t* last = bgr + 3 * (width - 1);
    for (int x = inside; x < count; ++x) {
        cb[x] = BlueDifference(last);
        cr[x] = RedDifference(last);
    }
}

void LuminancePlain(const std::uint8_t* bgr, int width, std::int16_t* luminance)
{
    LuminanceBody(bgr, width, luminance);
}

// Blue, green and red as 32-bit lanes, picked from the bytes by the blue mask (the byte of each
// lane's blue sample, or -128 for none) and the same mask one and two bytes on.
struct Channels {
    __m256i blue, green, red;
};

[[gnu::target("avx2")]] inline Channels Spread(__m256i bytes, __m256i blueMask)
{
    const __m256i one = _mm256_set1_epi8(1);
    // The -128 entries become -127 and then -126 in the two derived masks. Their top bit stays
    // set, so the shuffle still writes zero there and each sample arrives zero-extended to 32
    // bits.
    const __m256i greenMask = _mm256_add_epi8(blueMask, one);
    const __m256i redMask = _mm256_add_epi8(greenMask, one);
    return {_mm256_shuffle_epi8(bytes, blueMask), _mm256_shuffle_epi8(bytes, greenMask),
            _mm256_shuffle_epi8(bytes, redMask)};
}

[[gnu::target("avx2")]] inline __m256i Load2(const std::uint8_t* low, const std::uint8_t* high)
{
    // The byte shuffle in Spread cannot cross the 128-bit halves, so each half gets its own load
    // and the masks count from 0 again in the upper half.
    return _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(low))),
                                   _mm_loadu_si128(reinterpret_cast<const __m128i*>(high)), 1);
}

// (a x ka + b x kb + c x kc + constant) >> 16, minus the level shift.
[[gnu::target("avx2")]] inline __m256i Combine(__m256i a, int ka, __m256i b, int kb, __m256i c, int kc, int constant)
{
    // With byte samples and the weights used in this file the sum stays below 2^24 in magnitude,
    // so the low 32 bits of each product are exact.
    const __m256i sum = _mm256_add_epi32(
        _mm256_add_epi32(_mm256_mullo_epi32(a, _mm256_set1_epi32(ka)), _mm256_mullo_epi32(b, _mm256_set1_epi32(kb))),
        _mm256_add_epi32(_mm256_mullo_epi32(c, _mm256_set1_epi32(kc)), _mm256_set1_epi32(constant)));
    return _mm256_sub_epi32(_mm256_srai_epi32(sum, 16), _mm256_set1_epi32(128));
}

[[gnu::target("avx2")]] inline __m128i Narrow(__m256i lanes)
{
    // Packing the two halves as 128-bit registers keeps the eight values in order; a 256-bit pack
    // would work within each half and need a permutation. The values lie in -128 to 127, so the
    // saturation does not alter them.
    return _mm_packs_epi32(_mm256_castsi256_si128(lanes), _mm256_extracti128_si256(lanes, 1));
}

// Eight pixels a step: the loads at 0 and 12 bytes read 4 bytes past the eighth pixel, so the
// last ten pixels go the plain way.
[[gnu::target("avx2")]] void LuminanceAvx2(const std::uint8_t* bgr, int width, std::int16_t* luminance)
{
    const __m256i blueMask =
        _mm256_setr_epi8(0, -128, -128, -128, 3, -128, -128, -128, 6, -128, -128, -128, 9, -128, -128, -128, 0, -128,
                         -128, -128, 3, -128, -128, -128, 6, -128, -128, -128, 9, -128, -128, -128);
    int x = 0;
    // A step reads bytes 0 to 27 of the 30 that ten pixels occupy. A width of 18 takes two steps
    // and leaves 2 pixels for the tail; a width of 17 takes one and leaves 9.
    for (; x + 10 <= width; x += 8) {
        const std::uint8_t* p = bgr + 3 * x;
        const Channels c = Spread(Load2(p, p + 12), blueMask);
        const __m256i y = Combine(c.red, 19595, c.green, 38470, c.blue, 7471, 32768);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(luminance + x), Narrow(y));
    }
    LuminanceBody(bgr + 3 * x, width - x, luminance + x);
}

void ChrominancePlain(const std::uint8_t* bgr, int width, int count, std::int16_t* cb, std::int16_t* cr)
{
    ChrominanceBody(bgr, width, count, cb, cr);
}

// Eight samples a step from the pixels 0, 2 ... 14: four loads 12 bytes apart hold two each;
// the first two loads fill the lanes 0 1 and 4 5, the other two the lanes 2 3 and 6 7, and a
// 64-bit permutation puts them in order. The loads reach 7 bytes past the 15th pixel, so the
// samples of the last 18 pixels go the plain way.
[[gnu::target("avx2")]] void ChrominanceAvx2(const std::uint8_t* bgr, int width, int count, std::int16_t* cb,
                                             std::int16_t* cr)
{
    const __m256i firstMask =
        _mm256_setr_epi8(0, -128, -128, -128, 6, -128, -128, -128, -128, -128, -128, -128, -128, -128, -128, -128, 0,
                         -128, -128, -128, 6, -128, -128, -128, -128, -128, -128, -128, -128, -128, -128, -128);
    const __m256i secondMask =
        _mm256_setr_epi8(-128, -128, -128, -128, -128, -128, -128, -128, 0, -128, -128, -128, 6, -128, -128, -128, -128,
                         -128, -128, -128, -128, -128, -128, -128, 0, -128, -128, -128, 6, -128, -128, -128);
    int x = 0;
    // The last load ends at byte 36 + 16 = 52, within the 54 bytes of 18 pixels. The first
    // condition keeps the stores inside cb and cr, which hold count samples.
    for (; x + 8 <= count && 2 * x + 18 <= width; x += 8) {
        const std::uint8_t* p = bgr + 6 * x;
        // Bytes 0 and 6 of a load are two pixels apart, so the first pair of loads gives the
        // pixels 0, 2 and 4, 6, and the second pair 8, 10 and 12, 14.
        const Channels a = Spread(Load2(p, p + 12), firstMask);
        const Channels b = Spread(Load2(p + 24, p + 36), secondMask);
        // The masks leave zeros where the other pair has its samples, so an OR merges them into
        // the sample order 0 1 4 5 2 3 6 7. 0xD8 swaps the two middle 64-bit quarters, which gives
        // 0 to 7.
        const __m256i blue = _mm256_permute4x64_epi64(_mm256_or_si256(a.blue, b.blue), 0xD8);
        const __m256i green = _mm256_permute4x64_epi64(_mm256_or_si256(a.green, b.green), 0xD8);
        const __m256i red = _mm256_permute4x64_epi64(_mm256_or_si256(a.red, b.red), 0xD8);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(cb + x),
                         Narrow(Combine(red, -11059, green, -21709, blue, 32768, 8421375)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(cr + x),
                         Narrow(Combine(red, 32768, green, -27439, blue, -5329, 8421375)));
    }
    // After a step at least 2 pixels are left, so the tail still finds the row's true last pixel
    // for its padding, even when no samples remain to be written.
    ChrominanceBody(bgr + 6 * x, width - 2 * x, count - x, cb + x, cr + x);
}

// The scaled AAN forward DCT of one line of eight values, in place: T is one value or eight
// lanes that carry eight lines at once. Each product is taken down by 8 bits.
template <typename T> [[gnu::always_inline]] inline void ForwardDctLine(T* d)
{
    // The eight inputs are read into temporaries before the first output is stored, which is what
    // allows the transform to work in place.
    const T tmp0 = d[0] + d[7];
    const T tmp7 = d[0] - d[7];
    const T tmp1 = d[1] + d[6];
    const T tmp6 = d[1] - d[6];
    const T tmp2 = d[2] + d[5];
    const T tmp5 = d[2] - d[5];
    const T tmp3 = d[3] + d[4];
    const T tmp4 = d[3] - d[4];

    T tmp10 = tmp0 + tmp3;
    const T tmp13 = tmp0 - tmp3;
    T tmp11 = tmp1 + tmp2;
    T tmp12 = tmp1 - tmp2;
    // A flat line of eight tens gives 80 here and 0 elsewhere, so a flat block grows by 64 over
    // both passes. The transform leaves such scaling in; the quantiser's divisors have to take it
    // out.
    d[0] = tmp10 + tmp11;
    d[4] = tmp10 - tmp11;
    // 181 / 256 is about 0.707, the square root of one half. The shift rounds towards minus
    // infinity, also for negative products, so regrouping the terms can change the low bit.
    const T z1 = ((tmp12 + tmp13) * 181) >> 8;
    d[2] = tmp13 + z1;
    d[6] = tmp13 - z1;

    tmp10 = tmp4 + tmp5;
    tmp11 = tmp5 + tmp6;
    tmp12 = tmp6 + tmp7;
    const T z5 = ((tmp10 - tmp12) * 98) >> 8;
    const T z2 = ((tmp10 * 139) >> 8) + z5;
    const T z4 = ((tmp12 * 334) >> 8) + z5;
    const T z3 = (tmp11 * 181) >> 8;
    const T z11 = tmp7 + z3;
    const T z13 = tmp7 - z3;
    d[5] = z13 + z2;
    d[3] = z13 - z2;
    d[1] = z11 + z4;
    d[7] = z11 - z4;
}

std::uint64_t DctPlain(const std::int16_t* samples, std::ptrdiff_t stride, const BlockQuantiser& quantiser,
                       std::int32_t* coefficients)
{
    std::int32_t* block = coefficients;
    for (int row = 0; row < 8; ++row) {
        for (int c = 0; c < 8; ++c) {
            // Widened to 32 bits first, since the products of the transform would not fit in 16.
            block[8 * row + c] = samples[row * stride + c];
        }
        ForwardDctLine(block + 8 * row);
    }
    // The columns must come after the rows: the rounding inside ForwardDctLine makes the two
    // orders differ in low bits, and the AVX2 form uses this order too.
    for (int column = 0; column < 8; ++column) {
        std::int32_t line[8];
        for (int k = 0; k < 8; ++k) {
            line[k] = block[8 * k + column];
        }
        ForwardDctLine(line);
        for (int k = 0; k < 8; ++k) {
            block[8 * k + column] = line[k];
        }
    }
    std::uint64_t nonZero = 0;
    for (std::size_t i = 0; i < 64; ++i) {
        block[i] = quantiser.quantisers[i].Quantise(block[i]);
    }
    // Tested after the division, since many coefficients become zero only there. The block itself
    // stays in natural order; only the bit numbers follow the zigzag.
    for (std::size_t k = 0; k < 64; ++k) {
        nonZero |= static_cast<std::uint64_t>(block[kZigzag[k]] != 0) << k;
    }
    return nonZero;
}

// The zigzag bits of each row's eight natural-order bits.
struct ZigzagBits {
    ZigzagBits()
    {
        // The inverse of kZigzag: the place in the zigzag of each natural position.
        std::array<int, 64> rank{};
        for (int k = 0; k < 64; ++k) {
            rank[kZigzag[static_cast<std::size_t>(k)]] = k;
        }
        for (int row = 0; row < 8; ++row) {
            for (int bits = 0; bits < 256; ++bits) {
                std::uint64_t zigzag = 0;
                for (int c = 0; c < 8; ++c) {
                    if ((bits >> c) & 1) {
                        zigzag |= std::uint64_t{1} << rank[static_cast<std::size_t>(8 * row + c)];
                    }
                }
                // Row 1 with only its first bit set gives bit 2, because natural position 8 comes
                // third in the zigzag. The entries of different rows share no bits, so eight
                // lookups joined by OR give the mask of the whole block.
                byRow[row][bits] = zigzag;
            }
        }
    }
    std::uint64_t byRow[8][256];
};

// Filled during static initialisation, so the AVX2 DCT must not be called from another file's
// static initialiser.
const ZigzagBits kZigzagBits;

// The row pass runs on the transposed block (each lane one row), the column pass on the block.
[[gnu::target("avx2")]] std::uint64_t DctAvx2(const std::int16_t* samples, std::ptrdiff_t stride,
                                              const BlockQuantiser& quantiser, std::int32_t* coefficients)
{
    Lanes v[8];
    for (int row = 0; row < 8; ++row) {
        const __m128i line = _mm_loadu_si128(reinterpret_cast<const __m128i*>(samples + row * stride));
        v[row] = reinterpret_cast<Lanes>(_mm256_cvtepi16_epi32(line));
    }
    // After this v[k] holds the k-th sample of the eight rows, so one call of ForwardDctLine
    // transforms the rows together. The second transposition brings the rows back, and the same
    // call then runs down the columns.
    Transpose(v);
    ForwardDctLine(v);
    Transpose(v);
    ForwardDctLine(v);
    std::uint64_t nonZero = 0;
    for (int row = 0; row < 8; ++row) {
        const __m256i value = reinterpret_cast<__m256i>(v[row]);
        // The sign is 0 or -1, and (value ^ sign) - sign gives the magnitude: -20 becomes 19 and
        // then 20. The same step puts the sign back on the quotient, so rounding is symmetric
        // about zero.
        const __m256i sign = _mm256_srai_epi32(value, 31);
        const __m256i half =
            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(&quantiser.half[8 * static_cast<std::size_t>(row)]));
        const __m256i reciprocal = _mm256_loadu_si256(
            reinterpret_cast<const __m256i*>(&quantiser.reciprocal[8 * static_cast<std::size_t>(row)]));
        const __m256i whole = _mm256_loadu_si256(
            reinterpret_cast<const __m256i*>(&quantiser.wholeMask[8 * static_cast<std::size_t>(row)]));
        const __m256i n = _mm256_add_epi32(_mm256_sub_epi32(_mm256_xor_si256(value, sign), sign), half);
        // The 32 x 32 bit multiplication takes only the even lanes, so the odd lanes are shifted
        // down for a second one. The quotient is the high half of each product: the even ones are
        // shifted into place, the odd ones already lie in the odd lanes that the blend picks.
        const __m256i even = _mm256_srli_epi64(_mm256_mul_epu32(n, reciprocal), 32);
        const __m256i odd = _mm256_mul_epu32(_mm256_srli_epi64(n, 32), _mm256_srli_epi64(reciprocal, 32));
        // For the reciprocal 2^32 the stored low bits are 0 and so is the product; the mask then
        // lets n through as the quotient.
        const __m256i quotient = _mm256_add_epi32(_mm256_blend_epi32(even, odd, 0xAA), _mm256_and_si256(n, whole));
        const __m256i signed_ = _mm256_sub_epi32(_mm256_xor_si256(quotient, sign), sign);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(coefficients + 8 * row), signed_);
        const int zeros = _mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpeq_epi32(signed_, _mm256_setzero_si256())));
        // The complement also sets the bits above the eight lanes, so it is cut to 8 bits to stay
        // within the 256 entries of a row.
        nonZero |= kZigzagBits.byRow[row][~zeros & 0xFF];
    }
    return nonZero;
}

using LuminanceFn = void (*)(const std::uint8_t*, int, std::int16_t*);
using ChrominanceFn = void (*)(const std::uint8_t*, int, int, std::int16_t*, std::int16_t*);
using DctFn = std::uint64_t (*)(const std::int16_t*, std::ptrdiff_t, const BlockQuantiser&, std::int32_t*);

} // namespace

// The position is in natural order. The four arrays describe the same divisor and must be set
// together, as the plain form reads quantisers and the AVX2 form the other three.
void BlockQuantiser::Set(std::size_t position, const JpegQuantiser& quantiser)
{
    quantisers[position] = quantiser;
    half[position] = quantiser.Half();
    reciprocal[position] = static_cast<std::uint32_t>(quantiser.Reciprocal());
    wholeMask[position] = quantiser.Reciprocal() >> 32 != 0 ? -1 : 0;
}

void ConvertLuminance(Form form, const std::uint8_t* bgr, int width, std::int16_t* luminance)
{
    Choose<LuminanceFn>(form, LuminancePlain, LuminanceAvx2)(bgr, width, luminance);
}

void ConvertChrominance(Form form, const std::uint8_t* bgr, int width, int count, std::int16_t* cb, std::int16_t* cr)
{
    Choose<ChrominanceFn>(form, ChrominancePlain, ChrominanceAvx2)(bgr, width, count, cb, cr);
}

std::uint64_t ForwardDctQuantise(Form form, const std::int16_t* samples, std::ptrdiff_t stride,
                                 const BlockQuantiser& quantiser, std::int32_t* coefficients)
{
    return Choose<DctFn>(form, DctPlain, DctAvx2)(samples, stride, quantiser, coefficients);
}

} // namespace jpeg
