/*
 * Transforms three 16-bit planes in place with integer matrices that carry ten fraction bits. An
 * exported function turns its arguments into a Q10Plan holding coefficients, offset, input limits,
 * top value and perhaps a table, and Run passes that plan with the sample count to RunQ10. RunQ10
 * bounds the plan's worst-case sums once per call: if they fit, a 32-bit pass runs in the plain or
 * AVX2 form, otherwise a 64-bit pass runs. The AVX2 form narrows further to 16-bit multiply-adds
 * when the plan permits, and leaves the last few pixels to the general pass, so the routes have to
 * agree to the bit.
 */
#include "imaging/development/FarbTransformation_3x3.h"

#include "imaging/development/FarbTransformationPasses.h"

#include <immintrin.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <limits>

namespace gravimund::colourkernel {
namespace {

// Both limits are held in 64 bits so that comparisons against wider values are not narrowed first.
constexpr std::int64_t kInt32Max = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t kInt32Min = std::numeric_limits<std::int32_t>::min();

// Needed because the difference of two ints can take 33 bits: max 2147483647 with offset -1 gives
// 2147483648, which becomes 2147483647 here.
std::int32_t Saturate32(std::int64_t value) noexcept
{
    return static_cast<std::int32_t>(std::clamp(value, kInt32Min, kInt32Max));
}

// The scale is applied before the truncation, so each coefficient is cut only once: 1.5 gives
// 1536, and -0.3 gives -307 rather than -308. Infinite or NaN products from an extreme scale are
// settled by TruncSaturated.
void Coefficients(const double* matrix, double scale, std::int32_t* target) noexcept
{
    for (int k = 0; k < 9; ++k) {
        target[k] = TruncSaturated(matrix[k] * scale * 1024.0);
    }
}

int LargestLevel(FarbClipLevels levels) noexcept
{
    return std::max({levels.red, levels.green, levels.blue});
}

// The sum of three products. Products of 32-bit values fit 64 bits; the 64-bit sum saturates,
// which the output rule then maps to 0 or the top, as it would the exact sum.
template <typename Acc>
[[gnu::always_inline]] inline Acc Sum3(Acc a, Acc b, Acc c) noexcept
{
    // Plain addition is enough here because FitsIn32Bits has bounded the sum before a 32-bit pass
    // starts; without that bound signed overflow would be undefined.
    if constexpr (sizeof(Acc) == 4) {
        return a + b + c;
    } else {
        Acc sum;
        // An addition overflows only when both operands have the same sign, so the sign of one
        // tells which end to saturate to.
        if (__builtin_add_overflow(a, b, &sum)) {
            sum = a < 0 ? std::numeric_limits<Acc>::min() : std::numeric_limits<Acc>::max();
        }
        Acc total;
        // A saturated first sum still ends on the right side: a and b of 2^62 each give 2^63 - 1,
        // and a c no lower than -2^62 leaves it far above any T · 1024.
        if (__builtin_add_overflow(sum, c, &total)) {
            total = c < 0 ? std::numeric_limits<Acc>::min() : std::numeric_limits<Acc>::max();
        }
        return total;
    }
}

// The values fit 32 bits in either width of Acc, so the casts lose nothing and the 32-bit and
// 64-bit passes pick the same matrix. The comparison is strict, hence a tie returns false.
template <Choice kChoice, typename Acc>
[[gnu::always_inline]] inline bool TakesFirst(Acc r, Acc g, Acc b) noexcept
{
    const auto ur = static_cast<std::uint32_t>(r);
    const auto ug = static_cast<std::uint32_t>(g);
    const auto ub = static_cast<std::uint32_t>(b);
    if constexpr (kChoice == Choice::RedBelowGreen) {
        return ur < ug;
    } else if constexpr (kChoice == Choice::BlueBelowGreen) {
        return ub < ug;
    } else {
        return ur < ub;
    }
}

// One pass over the planes: Acc is std::int32_t where the plan's bound shows that no sum can
// leave 32 bits (the loop then vectorises), std::int64_t otherwise.
template <typename Acc, Choice kChoice, bool kLut>
[[gnu::always_inline]] inline void Q10Pixels(const Q10Plan& plan, std::size_t count, unsigned short* red,
                                             unsigned short* green, unsigned short* blue) noexcept
{
    // The coefficients are widened to Acc before any product is formed; multiplying them as 32-bit
    // values would overflow for the plans that need the 64-bit pass.
    Acc a[9];
    Acc z[9];
    for (int k = 0; k < 9; ++k) {
        a[k] = plan.first[k];
        z[k] = plan.second[k];
    }
    const Acc offset = plan.offset;
    const Acc limitR = plan.limit[0];
    const Acc limitG = plan.limit[1];
    const Acc limitB = plan.limit[2];
    const Acc top = static_cast<Acc>(plan.top);
    // The product is formed in 64 bits and then narrowed, which loses nothing in the 32-bit pass
    // because FitsIn32Bits has checked it.
    const Acc top1024 = static_cast<Acc>(plan.top * 1024);
    // The three row sums of pixel i, from its inputs as they are before anything is written.
    const auto sums = [&](std::size_t i, Acc& s0, Acc& s1, Acc& s2) {
        // The offset comes off before the clamp, since the limits are given for values without it.
        // With offset 64 a sample of 60 becomes -4 and stays negative.
        Acc r = static_cast<Acc>(red[i]) - offset;
        Acc g = static_cast<Acc>(green[i]) - offset;
        Acc b = static_cast<Acc>(blue[i]) - offset;
        r = r > limitR ? limitR : r;
        g = g > limitG ? limitG : g;
        b = b > limitB ? limitB : b;
        Acc k[9];
        if constexpr (kChoice == Choice::Single) {
            for (int j = 0; j < 9; ++j) {
                k[j] = a[j];
            }
        } else {
            // The choice is made on the clamped values, and coefficients are selected instead of
            // results, so a pixel needs just one set of nine products.
            const bool takesFirst = TakesFirst<kChoice>(r, g, b);
            for (int j = 0; j < 9; ++j) {
                k[j] = takesFirst ? a[j] : z[j];
            }
        }
        // With an identity row (1024, 0, 0) and r = 300 the sum is 307200, and the later shift by
        // 10 gives 300 back.
        s0 = Sum3<Acc>(k[0] * r, k[1] * g, k[2] * b);
        s1 = Sum3<Acc>(k[3] * r, k[4] * g, k[5] * b);
        s2 = Sum3<Acc>(k[6] * r, k[7] * g, k[8] * b);
    };
    if constexpr (kLut) {
        // The table indices of a run of pixels first (a loop that vectorises), then the look-ups.
        constexpr std::size_t kRun = 512;
        // The buffer lives on the stack and takes 6 KiB with 32-bit entries and 12 KiB with 64-bit
        // ones; a longer run raises that in proportion.
        Acc index[3][kRun];
        const unsigned short* lut = plan.lut;
        // Clamping before the shift keeps the index within 0 to T. This relies on T not being
        // negative, which RunQ10 ensures by returning early for a table with a negative top.
        const auto clamped = [&](Acc sum) { return (sum < 0 ? 0 : (sum > top1024 ? top1024 : sum)) >> 10; };
        for (std::size_t first = 0; first < count; first += kRun) {
            // The last run may be shorter: 1000 pixels are done as 512 and 488.
            const std::size_t n = std::min(kRun, count - first);
            for (std::size_t i = 0; i < n; ++i) {
                Acc s0, s1, s2;
                sums(first + i, s0, s1, s2);
                index[0][i] = clamped(s0);
                index[1][i] = clamped(s1);
                index[2][i] = clamped(s2);
            }
            // The planes are overwritten only after the whole run has been read, so the index loop
            // above never sees a finished pixel.
            for (std::size_t i = 0; i < n; ++i) {
                red[first + i] = lut[index[0][i]];
                green[first + i] = lut[index[1][i]];
                blue[first + i] = lut[index[2][i]];
            }
        }
    } else {
        // The test for a negative sum has to come first, so that such a sum gives 0 whatever the
        // top value is.
        const auto output = [&](Acc sum) {
            return static_cast<unsigned short>(sum < 0 ? 0 : (sum > top1024 ? top : sum >> 10));
        };
        for (std::size_t i = 0; i < count; ++i) {
            Acc s0, s1, s2;
            sums(i, s0, s1, s2);
            red[i] = output(s0);
            green[i] = output(s1);
            blue[i] = output(s2);
        }
    }
}

// Turns the run-time choice and the presence of a table into template arguments, so the pixel
// loops carry no such tests. A table is looked at only for single-matrix plans; the two-matrix
// cases ignore plan.lut. Forced inlining lets the body be compiled for the instruction set of its
// caller.
template <typename Acc>
[[gnu::always_inline]] inline void Q10Pass(const Q10Plan& plan, std::size_t count, unsigned short* red,
                                           unsigned short* green, unsigned short* blue) noexcept
{
    switch (plan.choice) {
    case Choice::Single:
        if (plan.lut != nullptr) {
            Q10Pixels<Acc, Choice::Single, true>(plan, count, red, green, blue);
        } else {
            Q10Pixels<Acc, Choice::Single, false>(plan, count, red, green, blue);
        }
        break;
    case Choice::RedBelowGreen: Q10Pixels<Acc, Choice::RedBelowGreen, false>(plan, count, red, green, blue); break;
    case Choice::BlueBelowGreen: Q10Pixels<Acc, Choice::BlueBelowGreen, false>(plan, count, red, green, blue); break;
    case Choice::RedBelowBlue: Q10Pixels<Acc, Choice::RedBelowBlue, false>(plan, count, red, green, blue); break;
    }
}

// Has the same signature as NarrowAvx2 so that RunQ10 can choose between them, and like it
// requires a plan that passed FitsIn32Bits.
void NarrowPlain(const Q10Plan& plan, std::size_t count, unsigned short* red, unsigned short* green,
                 unsigned short* blue) noexcept
{
    Q10Pass<std::int32_t>(plan, count, red, green, blue);
}

// Whether the single-matrix pass can take its products from 16-bit multiply-adds: coefficients
// and inputs (after offset and clamp) fit 16 bits, the clamp is one unsigned minimum before the
// offset, and the outputs fit 16 bits. The 32-bit bound still holds for the sums.
bool FitsMultiplyAdd(const Q10Plan& plan) noexcept
{
    // The pack in MultiplyAddAvx2 saturates to 16 bits while the general pass casts, so the two
    // agree only for a top value from 0 to 65535.
    if (plan.choice != Choice::Single || plan.top < 0 || plan.top > 65535) {
        return false;
    }
    for (const std::int32_t c : plan.first) {
        // Leaving out -32768 rules out the one case in which a 16-bit multiply-add wraps, where
        // all four factors are -32768.
        if (c < -32767 || c > 32767) {
            return false;
        }
    }
    for (const std::int32_t limit : plan.limit) {
        // Offset 64 and limit 959 give a clamp of 1023 and inputs from -64 to 959, which fit.
        // Offset 0 and limit 65535 give a high of 65535, too large for a signed lane, so such a
        // plan stays with the 32-bit pass.
        const std::int64_t clamp = static_cast<std::int64_t>(limit) + plan.offset;
        const std::int64_t low = std::min<std::int64_t>(-static_cast<std::int64_t>(plan.offset), limit);
        const std::int64_t high = std::min<std::int64_t>(65535 - static_cast<std::int64_t>(plan.offset), limit);
        if (clamp < 0 || clamp > 65535 || low < -32768 || high > 32767) {
            return false;
        }
    }
    return true;
}

// Packs two coefficients into each 32-bit lane, the low one meeting the first sample of an
// unpacked pair and the high one the second. The mask keeps the sign bits of a negative low value
// out of the upper half: -1 and 2 give 0x0002FFFF.
[[gnu::target("avx2")]] inline __m256i CoefficientPair(std::int32_t low, std::int32_t high) noexcept
{
    return _mm256_set1_epi32(
        static_cast<std::int32_t>((static_cast<std::uint32_t>(high) << 16) | (static_cast<std::uint32_t>(low) & 0xFFFFu)));
}

// Keeps the low 16 bits, which is enough for a negative offset because lane subtraction wraps:
// -100 is stored as 65436, and 50 - 65436 wraps to 150, as 50 + 100 should.
[[gnu::target("avx2")]] inline __m256i Samples16(std::uint32_t value) noexcept
{
    return _mm256_set1_epi16(static_cast<short>(static_cast<std::uint16_t>(value)));
}

// v = min(s, limit + offset) − offset: the input rule in 16-bit lanes.
[[gnu::target("avx2")]] inline __m256i LoadInputs(const unsigned short* plane, __m256i clamp, __m256i offset) noexcept
{
    // The load is unaligned, so the planes may start at any sample.
    const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(plane));
    // The minimum is unsigned and taken before the subtraction, because a raw sample above 32767
    // would count as negative in a signed comparison.
    return _mm256_sub_epi16(_mm256_min_epu16(s, clamp), offset);
}

// clamp(S, 0, T · 1024) >> 10 of eight 32-bit sums: the table index, and for T ≥ 0 the output
// rule too (0 below 0, T above T · 1024, else S >> 10), in three steps instead of four.
[[gnu::target("avx2")]] inline __m256i TableIndex(__m256i sum, __m256i top1024) noexcept
{
    // With T = 1023 the cap is 1047552, so a sum of 2000000 gives 1023. Nothing is negative once
    // the maximum is taken, so a logical shift will do.
    return _mm256_srli_epi32(_mm256_min_epi32(_mm256_max_epi32(sum, _mm256_setzero_si256()), top1024), 10);
}

// Sixteen pixels at a time: the inputs in 16-bit lanes, (R, G) and (B, 0) pairs into one
// multiply-add each per output row, the output rule (or the table index) on the 32-bit sums.
template <bool kLut>
[[gnu::target("avx2")]] void MultiplyAddAvx2(const Q10Plan& plan, std::size_t count, unsigned short* red,
                                             unsigned short* green, unsigned short* blue) noexcept
{
    // Each row is split into a red-green pair and a blue coefficient paired with zero, to match
    // the unpacked samples in the loop.
    __m256i rg[3];
    __m256i b0[3];
    for (int row = 0; row < 3; ++row) {
        rg[row] = CoefficientPair(plan.first[row * 3], plan.first[row * 3 + 1]);
        b0[row] = CoefficientPair(plan.first[row * 3 + 2], 0);
    }
    // Adding the offset back gives the clamp for raw samples; FitsMultiplyAdd has checked that
    // each of these sums lies in 0 to 65535.
    const __m256i clampR = Samples16(static_cast<std::uint32_t>(plan.limit[0] + plan.offset));
    const __m256i clampG = Samples16(static_cast<std::uint32_t>(plan.limit[1] + plan.offset));
    const __m256i clampB = Samples16(static_cast<std::uint32_t>(plan.limit[2] + plan.offset));
    const __m256i offset = Samples16(static_cast<std::uint32_t>(plan.offset));
    const __m256i top1024 = _mm256_set1_epi32(static_cast<std::int32_t>(plan.top * 1024));
    const __m256i zero = _mm256_setzero_si256();
    std::size_t i = 0;
    // Only full blocks are taken, so no load or store passes the end of a plane: 40 pixels give
    // two blocks and leave 8.
    for (; i + 16 <= count; i += 16) {
        // All three planes are loaded before any is stored, since each output row needs the old
        // red, green and blue.
        const __m256i r = LoadInputs(red + i, clampR, offset);
        const __m256i g = LoadInputs(green + i, clampG, offset);
        const __m256i b = LoadInputs(blue + i, clampB, offset);
        const __m256i rgLow = _mm256_unpacklo_epi16(r, g);
        const __m256i rgHigh = _mm256_unpackhi_epi16(r, g);
        const __m256i bLow = _mm256_unpacklo_epi16(b, zero);
        const __m256i bHigh = _mm256_unpackhi_epi16(b, zero);
        __m256i out[3];
        for (int row = 0; row < 3; ++row) {
            // Every 32-bit lane receives k0·R + k1·G from the first multiply-add and k2·B + 0 from
            // the second. Their sum cannot overflow under the bound from FitsIn32Bits.
            const __m256i low = _mm256_add_epi32(_mm256_madd_epi16(rgLow, rg[row]), _mm256_madd_epi16(bLow, b0[row]));
            const __m256i high =
                _mm256_add_epi32(_mm256_madd_epi16(rgHigh, rg[row]), _mm256_madd_epi16(bHigh, b0[row]));
            // The unpacks split each 128-bit lane in halves; the pack joins them back per lane.
            out[row] = _mm256_packus_epi32(TableIndex(low, top1024), TableIndex(high, top1024));
        }
        unsigned short* planes[3] = {red + i, green + i, blue + i};
        for (int row = 0; row < 3; ++row) {
            if constexpr (kLut) {
                // The aligned store requires the 32-byte alignment. Sixteen bits hold every index
                // because the top value is at most 65535.
                alignas(32) unsigned short index[16];
                _mm256_store_si256(reinterpret_cast<__m256i*>(index), out[row]);
                for (int j = 0; j < 16; ++j) {
                    planes[row][j] = plan.lut[index[j]];
                }
            } else {
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(planes[row]), out[row]);
            }
        }
    }
    // The remaining 0 to 15 pixels take the general pass, which must follow exactly the same input
    // and output rules or the end of a plane would differ from the rest.
    Q10Pass<std::int32_t>(plan, count - i, red + i, green + i, blue + i);
}

// Takes the multiply-add route where the plan fits it. Two-matrix plans and large inputs or
// coefficients fall through to the general 32-bit pass, compiled here for AVX2.
[[gnu::target("avx2")]] void NarrowAvx2(const Q10Plan& plan, std::size_t count, unsigned short* red,
                                        unsigned short* green, unsigned short* blue) noexcept
{
    if (FitsMultiplyAdd(plan)) {
        if (plan.lut != nullptr) {
            MultiplyAddAvx2<true>(plan, count, red, green, blue);
        } else {
            MultiplyAddAvx2<false>(plan, count, red, green, blue);
        }
        return;
    }
    Q10Pass<std::int32_t>(plan, count, red, green, blue);
}

// Whether every value of the 32-bit pass stays within 32 bits: the inputs after offset and
// clamp, each product, each sum and T · 1024.
bool FitsIn32Bits(const Q10Plan& plan) noexcept
{
    constexpr std::int64_t kLargestSample = 65535;
    // A top value of 2097151 still passes, as times 1024 it is 2147482624; 2097152 reaches 2^31
    // and does not.
    if (plan.top * 1024 > kInt32Max || plan.top * 1024 < kInt32Min || kLargestSample - plan.offset > kInt32Max ||
        -static_cast<std::int64_t>(plan.offset) < kInt32Min) {
        return false;
    }
    std::int64_t bound[3];
    for (int c = 0; c < 3; ++c) {
        // A sample lies between 0 and 65535, so these are the extremes after offset and clamp, and
        // the larger magnitude is the bound. Offset 64 and limit 959 give -64, 959 and a bound of
        // 959.
        const std::int64_t low = std::min<std::int64_t>(-static_cast<std::int64_t>(plan.offset), plan.limit[c]);
        const std::int64_t high = std::min<std::int64_t>(kLargestSample - plan.offset, plan.limit[c]);
        bound[c] = std::max(std::abs(low), std::abs(high));
    }
    const auto rowsFit = [&](const std::int32_t* k) {
        for (int row = 0; row < 3; ++row) {
            std::int64_t sum = 0;
            for (int c = 0; c < 3; ++c) {
                // Adding magnitudes covers the partial sums too, whatever the signs. A row of
                // 2048, -512, -512 with bounds of 1023 gives 3072 · 1023 = 3142656. The widening
                // comes before abs because the magnitude of -2^31 does not fit 32 bits.
                sum += std::abs(static_cast<std::int64_t>(k[row * 3 + c])) * bound[c];
            }
            if (sum > kInt32Max) {
                return false;
            }
        }
        return true;
    };
    return rowsFit(plan.first) && (plan.choice == Choice::Single || rowsFit(plan.second));
}

// Returns 0 in every case, also when RunQ10 leaves the planes untouched.
int Run(const Q10Plan& plan, int columns, int rows, unsigned short* red, unsigned short* green, unsigned short* blue)
{
    RunQ10(simd::BestForm(), plan, SampleCount(columns, rows), red, green, blue);
    return 0;
}

// The plan only borrows the table, which must stay valid until the pass has ended.
Q10Plan WithLut(Q10Plan plan, const unsigned short* lut) noexcept
{
    plan.lut = lut;
    return plan;
}

}  // namespace

// The offset keeps its default of 0. With max 1023 and a lone coefficient of 1.5, an input of 500
// gives 1536 · 500 >> 10 = 750, and 800 would give 1200 and is cut to 1023.
Q10Plan PlanInt(int max, const double* matrix) noexcept
{
    Q10Plan plan;
    Coefficients(matrix, 1.0, plan.first);
    std::fill(std::begin(plan.limit), std::end(plan.limit), max);
    plan.top = max;
    return plan;
}

// Stretches what is left above the offset back to nearly the full range. With offset 64 and max
// 1023 a coefficient of 1.0 becomes 1092, so a full input of 959 gives 1047228 >> 10 = 1022; the
// truncated coefficient costs the last step.
Q10Plan PlanOffset(int offset, int max, const double* matrix) noexcept
{
    // Subtracted in 64 bits because max - offset may not fit an int.
    const std::int64_t range = static_cast<std::int64_t>(max) - offset;
    Q10Plan plan;
    Coefficients(matrix, static_cast<double>(max) / static_cast<double>(range), plan.first);
    plan.offset = offset;
    std::fill(std::begin(plan.limit), std::end(plan.limit), Saturate32(range));
    plan.top = max;
    return plan;
}

// Inputs have separate limits but the outputs share one top value, so a channel clamped at a low
// level can still reach the largest level through the matrix.
Q10Plan PlanLevels(FarbClipLevels levels, const double* matrix) noexcept
{
    Q10Plan plan;
    Coefficients(matrix, 1.0, plan.first);
    plan.limit[0] = levels.red;
    plan.limit[1] = levels.green;
    plan.limit[2] = levels.blue;
    plan.top = LargestLevel(levels);
    return plan;
}

// The scale follows from the largest level alone and is shared by the three channels, which keeps
// their balance.
Q10Plan PlanOffsetLevels(int offset, FarbClipLevels levels, const double* matrix) noexcept
{
    const int largest = LargestLevel(levels);
    const double scale =
        static_cast<double>(largest) / static_cast<double>(static_cast<std::int64_t>(largest) - offset);
    Q10Plan plan;
    Coefficients(matrix, scale, plan.first);
    plan.offset = offset;
    // The limits are divided by the scale because they act on inputs that the coefficients will
    // stretch again. Offset 64 and levels 1023, 900 and 800 give limits of 843 for 900 and 749 for
    // 800.
    plan.limit[0] = TruncSaturated(levels.red / scale);
    plan.limit[1] = TruncSaturated(levels.green / scale);
    plan.limit[2] = TruncSaturated(levels.blue / scale);
    plan.top = largest;
    return plan;
}

// Both matrices share the limits and top value that PlanInt sets, and no offset is involved.
Q10Plan PlanTwo(int max, const double* first, const double* second, Choice choice) noexcept
{
    Q10Plan plan = PlanInt(max, first);
    Coefficients(second, 1.0, plan.second);
    plan.choice = choice;
    return plan;
}

void RunQ10(simd::Form form, const Q10Plan& plan, std::size_t count, unsigned short* red, unsigned short* green,
            unsigned short* blue)
{
    // A table with a negative top has no valid index, so the planes are left as they are; without
    // a table the pass still runs.
    if (count == 0 || (plan.lut != nullptr && plan.top < 0)) {
        return;
    }
    // The width is decided from the plan alone, not from the pixels. The 64-bit pass ignores the
    // requested form.
    if (FitsIn32Bits(plan)) {
        simd::Choose(form, NarrowPlain, NarrowAvx2)(plan, count, red, green, blue);
    } else {
        Q10Pass<std::int64_t>(plan, count, red, green, blue);
    }
}

}  // namespace gravimund::colourkernel

using namespace gravimund::colourkernel;

// The plan is built anew on each call and nothing is kept between calls, as in the functions
// below.
int FarbTransformationInt_3x3(int max, const double* matrix, int columns, int rows, unsigned short* red,
                              unsigned short* green, unsigned short* blue)
{
    return Run(PlanInt(max, matrix), columns, rows, red, green, blue);
}

int FarbTransformationInt_3x3mO(int offset, int max, const double* matrix, int columns, int rows, unsigned short* red,
                                unsigned short* green, unsigned short* blue)
{
    return Run(PlanOffset(offset, max, matrix), columns, rows, red, green, blue);
}

int FarbTransformationInt_3x3mG(FarbClipLevels levels, const double* matrix, int columns, int rows,
                                unsigned short* red, unsigned short* green, unsigned short* blue)
{
    return Run(PlanLevels(levels, matrix), columns, rows, red, green, blue);
}

int FarbTransformationInt_3x3mOmG(int offset, FarbClipLevels levels, const double* matrix, int columns, int rows,
                                  unsigned short* red, unsigned short* green, unsigned short* blue)
{
    return Run(PlanOffsetLevels(offset, levels, matrix), columns, rows, red, green, blue);
}

// The table is applied to the clamped result, so an overflowing sum yields lut[max] and a negative
// one lut[0].
int FarbTransformationInt_3x3Lut(int max, const double* matrix, int columns, int rows, unsigned short* red,
                                 unsigned short* green, unsigned short* blue, const unsigned short* lut)
{
    return Run(WithLut(PlanInt(max, matrix), lut), columns, rows, red, green, blue);
}

int FarbTransformationInt_3x3mOLut(int offset, int max, const double* matrix, int columns, int rows,
                                   unsigned short* red, unsigned short* green, unsigned short* blue,
                                   const unsigned short* lut)
{
    return Run(WithLut(PlanOffset(offset, max, matrix), lut), columns, rows, red, green, blue);
}

int FarbTransformationInt_3x3mGLut(FarbClipLevels levels, const double* matrix, int columns, int rows,
                                   unsigned short* red, unsigned short* green, unsigned short* blue,
                                   const unsigned short* lut)
{
    return Run(WithLut(PlanLevels(levels, matrix), lut), columns, rows, red, green, blue);
}

// The table index runs up to the largest of the three levels, so that level sets the length the
// table needs.
int FarbTransformationInt_3x3mOmGLut(int offset, FarbClipLevels levels, const double* matrix, int columns, int rows,
                                     unsigned short* red, unsigned short* green, unsigned short* blue,
                                     const unsigned short* lut)
{
    return Run(WithLut(PlanOffsetLevels(offset, levels, matrix), lut), columns, rows, red, green, blue);
}

// Clamping can create ties: with max 1023, raw samples R = 1030 and G = 1050 both become 1023, so
// the pixel takes the second matrix.
int FarbTransformationIntRG_3x3(int max, const double* first, const double* second, int columns, int rows,
                                unsigned short* red, unsigned short* green, unsigned short* blue)
{
    return Run(PlanTwo(max, first, second, Choice::RedBelowGreen), columns, rows, red, green, blue);
}

int FarbTransformationIntBG_3x3(int max, const double* first, const double* second, int columns, int rows,
                                unsigned short* red, unsigned short* green, unsigned short* blue)
{
    return Run(PlanTwo(max, first, second, Choice::BlueBelowGreen), columns, rows, red, green, blue);
}

int FarbTransformationIntRB_3x3(int max, const double* first, const double* second, int columns, int rows,
                                unsigned short* red, unsigned short* green, unsigned short* blue)
{
    return Run(PlanTwo(max, first, second, Choice::RedBelowBlue), columns, rows, red, green, blue);
}
