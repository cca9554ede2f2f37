/*
 * Computes means, window sums, threshold marks and extremes over runs of 16-bit samples. The work
 * sits in pairs of internal kernels, a plain loop and an AVX2 form with the same parameters; the
 * public functions at the end let simd::Choose pick one by the given form. A vector loop takes
 * whole blocks and leaves the rest to scalar code. Running sums, extremes, counts and filter
 * states live in the caller's arrays and are updated in place, so rows must be fed in order.
 * StageLanes keeps its own buffer instead, and Divider supplies the multiplier and shift that
 * replace a division.
 */
#include "imaging/base/MeanKernels.h"

#include <immintrin.h>

#include <algorithm>

#include "imaging/base/Avx2Samples.h"

namespace gravimund::mean {
namespace {

using simd::Load;
using simd::Store;
using simd::StoreLow16;
using simd::Widen;

inline uint16_t Average(uint16_t a, uint16_t b)
{
    return static_cast<uint16_t>((a + b) >> 1);
}

// (a & b) + ((a ^ b) >> 1) is the truncated mean of two unsigned samples without a carry out.
[[gnu::target("avx2")]] inline __m256i Average(__m256i a, __m256i b)
{
    // In 16-bit lanes 65535 + 65534 would wrap. Here the common bits are 65534, the differing bit
    // 1 is halved to 0, and the result is 65534.
    return _mm256_add_epi16(_mm256_and_si256(a, b), _mm256_srli_epi16(_mm256_xor_si256(a, b), 1));
}

[[gnu::target("avx2")]] inline __m256i LoadSums(const int32_t* p)
{
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

[[gnu::target("avx2")]] inline void StoreSums(int32_t* p, __m256i v)
{
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
}

void AveragePassPlain(const uint16_t* a, const uint16_t* b, uint16_t* out, int count)
{
    for (int i = 0; i < count; ++i)
        out[i] = Average(a[i], b[i]);
}

[[gnu::target("avx2")]] void AveragePassAvx2(const uint16_t* a, const uint16_t* b, uint16_t* out, int count)
{
    int i = 0;
    for (; i + 16 <= count; i += 16)
        Store(out + i, Average(Load(a + i), Load(b + i)));
    AveragePassPlain(a + i, b + i, out + i, count - i);
}

// One entry per lane: the entering sample climbs the stages, each old stage value making room
// for the new one below it.
void EnterPlain(uint16_t* values, int width, int top, const uint16_t* samples, int begin)
{
    // With 10, 20 and 40 entered in turn, the stages hold 40, then (20 + 40) / 2 = 30, then the
    // mean of 15 and 30, which is 22. Stage j is thus a mean of the last j + 1 samples with
    // binomial weights, truncated at each step.
    for (int c = begin; c < width; ++c) {
        uint16_t carried = samples[c];
        uint16_t* stage = values + c;
        for (int j = 0; j < top; ++j, stage += width) {
            const uint16_t next = Average(*stage, carried);
            *stage = carried;
            carried = next;
        }
        *stage = carried;
    }
}

// The unnamed last parameter matches EnterPlain, so that both can be passed to simd::Choose; this
// form starts at lane 0 and hands its own stopping point to the plain one.
[[gnu::target("avx2")]] void EnterAvx2(uint16_t* values, int width, int top, const uint16_t* samples, int)
{
    int c = 0;
    for (; c + 16 <= width; c += 16) {
        __m256i carried = Load(samples + c);
        uint16_t* stage = values + c;
        for (int j = 0; j < top; ++j, stage += width) {
            const __m256i old = Load(stage);
            Store(stage, carried);
            carried = Average(old, carried);
        }
        Store(stage, carried);
    }
    EnterPlain(values, width, top, samples, c);
}

// _mm256_mul_epu32 multiplies only the low 32 bits of each 64-bit lane, so the odd lanes are moved
// down and multiplied separately. The multiplier must therefore fit 32 bits, which holds for a
// Divider up to 32767, where it is at most about 2 × 65535 × divisor. The blend mask 0xAA takes
// lanes 1, 3, 5 and 7 from the odd quotients.
[[gnu::target("avx2")]] inline __m256i Quotients(__m256i v, __m256i multiplier, __m128i shift)
{
    const __m256i even = _mm256_srl_epi64(_mm256_mul_epu32(v, multiplier), shift);
    const __m256i odd = _mm256_srl_epi64(_mm256_mul_epu32(_mm256_srli_epi64(v, 32), multiplier), shift);
    return _mm256_blend_epi32(even, _mm256_slli_epi64(odd, 32), 0xAA);
}

// Each sum must lie between 0 and 65535 × divisor: a negative one becomes a huge unsigned number
// in the cast, and a larger quotient would lose its upper bits in the 16-bit output.
void DivideSumsPlain(const int32_t* sums, uint16_t* out, int count, const Divider& divide)
{
    for (int i = 0; i < count; ++i)
        out[i] = static_cast<uint16_t>(divide(static_cast<uint32_t>(sums[i])));
}

// The 64-bit products of the even and of the odd lanes, shifted, put back in lane order.
[[gnu::target("avx2")]] void DivideSumsAvx2(const int32_t* sums, uint16_t* out, int count, const Divider& divide)
{
    const __m256i multiplier = _mm256_set1_epi64x(static_cast<long long>(divide.multiplier));
    const __m128i shift = _mm_cvtsi32_si128(divide.shift);
    int i = 0;
    for (; i + 8 <= count; i += 8)
        StoreLow16(out + i, Quotients(LoadSums(sums + i), multiplier, shift));
    DivideSumsPlain(sums + i, out + i, count - i, divide);
}

// The products are ints, so with samples up to 65535 the factor can go to 32768 (2147450880)
// without overflow; the accumulated sum has to stay in range as well.
void AddSamplesPlain(int32_t* sums, const uint16_t* samples, int factor, int count)
{
    for (int i = 0; i < count; ++i)
        sums[i] += factor * samples[i];
}

[[gnu::target("avx2")]] void AddSamplesAvx2(int32_t* sums, const uint16_t* samples, int factor, int count)
{
    const __m256i f = _mm256_set1_epi32(factor);
    int i = 0;
    for (; i + 8 <= count; i += 8)
        StoreSums(sums + i, _mm256_add_epi32(LoadSums(sums + i), _mm256_mullo_epi32(Widen(samples + i), f)));
    AddSamplesPlain(sums + i, samples + i, factor, count - i);
}

// The step entries before sums must already be filled, since the first results build on them. With
// sums[-1] = 10, step 1, entering 5, 6 and leaving 2, 4 the results are 13 and 15.
void RunningSumsPlain(const uint16_t* entering, const uint16_t* leaving, int32_t* sums, int count, int step)
{
    for (int i = 0; i < count; ++i)
        sums[i] = sums[i - step] + entering[i] - leaving[i];
}

// Eight differences at a time: their prefix sums within the vector (each line of a step-2 run
// on its own lanes), plus the last sums before them.
[[gnu::target("avx2")]] void RunningSumsAvx2(const uint16_t* entering, const uint16_t* leaving, int32_t* sums,
                                             int count, int step)
{
    const __m256i lastOne = _mm256_set1_epi32(7);
    const __m256i lastTwo = _mm256_setr_epi32(6, 7, 6, 7, 6, 7, 6, 7);
    // Any step other than 1 is treated as 2 here, so only these two values may be passed.
    const __m256i lowEnd = step == 1 ? _mm256_set1_epi32(3) : _mm256_setr_epi32(2, 3, 2, 3, 2, 3, 2, 3);
    __m256i before = _mm256_set1_epi32(0);
    int i = 0;
    // The sums in front are read only when a vector round follows, and sums[-2] only for step 2,
    // so step 1 needs just one entry there.
    if (count >= 8)
        before = step == 1 ? _mm256_set1_epi32(sums[-1]) : _mm256_setr_epi32(sums[-2], sums[-1], sums[-2], sums[-1],
                                                                            sums[-2], sums[-1], sums[-2], sums[-1]);
    for (; i + 8 <= count; i += 8) {
        __m256i v = _mm256_sub_epi32(Widen(entering + i), Widen(leaving + i));
        // For step 1 and eight differences of 1, the shift by one lane gives 1, 2, 2, 2 in each
        // half and the shift by two gives 1, 2, 3, 4. The byte shifts do not cross the 128-bit
        // border, so lane 3 is then added to the upper half, making 5, 6, 7, 8.
        if (step == 1)
            v = _mm256_add_epi32(v, _mm256_slli_si256(v, 4));
        v = _mm256_add_epi32(v, _mm256_slli_si256(v, 8));
        const __m256i carry = _mm256_permutevar8x32_epi32(v, lowEnd);
        v = _mm256_add_epi32(v, _mm256_blend_epi32(_mm256_setzero_si256(), carry, 0xF0));
        v = _mm256_add_epi32(v, before);
        StoreSums(sums + i, v);
        // The last sum, or the last two for step 2, becomes the base of the next round.
        before = _mm256_permutevar8x32_epi32(v, step == 1 ? lastOne : lastTwo);
    }
    RunningSumsPlain(entering + i, leaving + i, sums + i, count - i, step);
}

void SlideSumsPlain(int32_t* sums, const uint16_t* entering, const uint16_t* leaving, int count)
{
    for (int i = 0; i < count; ++i)
        sums[i] += entering[i] - leaving[i];
}

[[gnu::target("avx2")]] void SlideSumsAvx2(int32_t* sums, const uint16_t* entering, const uint16_t* leaving,
                                           int count)
{
    int i = 0;
    for (; i + 8 <= count; i += 8)
        StoreSums(sums + i,
                  _mm256_add_epi32(LoadSums(sums + i), _mm256_sub_epi32(Widen(entering + i), Widen(leaving + i))));
    SlideSumsPlain(sums + i, entering + i, leaving + i, count - i);
}

// Weights adding up to more than 32767 take 64-bit products; smaller totals divide exactly by
// a multiplication and a shift.
void WeightedMeanPlain(const uint16_t* samples, uint16_t* state, int wa, int wb, size_t count)
{
    const int64_t total = int64_t{wa} + wb;
    // With weights of at least 0 and a total up to 32767, the weighted sum is at most 65535 ×
    // 32767 = 2147385345, which still fits an int. The total must be at least 1, as it is the
    // divisor.
    if (total > 32767) {
        for (size_t i = 0; i < count; ++i)
            state[i] = static_cast<uint16_t>((int64_t{wa} * samples[i] + int64_t{wb} * state[i]) / total);
        return;
    }
    const Divider divide(static_cast<int>(total));
    for (size_t i = 0; i < count; ++i)
        state[i] = static_cast<uint16_t>(divide(static_cast<uint32_t>(wa * samples[i] + wb * state[i])));
}

// (wa × s + wb × d) >> k for wa + wb = 2^k is k truncated means, from wa's lowest bit up: x = d,
// then x = (v + x) >> 1 with v = s where the bit is set, else d. Each mean halves the sum of all
// steps so far, so the truncations compose to the one of the sum. On complements the
// rounding-up mean of the instruction set is the truncated one. Two rounds of 16 samples at a
// time keep more loads in flight.
template <int Steps>
[[gnu::target("avx2")]] size_t ChainedMeansAvx2(const uint16_t* samples, uint16_t* state, int wa, size_t count)
{
    const __m256i ones = _mm256_set1_epi16(-1);
    __m256i pick[Steps];
    // For wa = 3, wb = 1, a sample of 10 and a state of 3, both bits are set: (10 + 3) >> 1 = 6,
    // then (10 + 6) >> 1 = 8, the same as (30 + 3) >> 2.
    for (int j = 0; j < Steps; ++j)
        pick[j] = (wa >> j) & 1 ? ones : _mm256_setzero_si256();
    size_t i = 0;
    for (; i + 32 <= count; i += 32) {
        // Complementing turns rounding up into truncation: 3 and 4 become 65532 and 65531, their
        // rounded-up mean is 65532, and its complement is 3.
        const __m256i s0 = _mm256_xor_si256(Load(samples + i), ones);
        const __m256i d0 = _mm256_xor_si256(Load(state + i), ones);
        const __m256i s1 = _mm256_xor_si256(Load(samples + i + 16), ones);
        const __m256i d1 = _mm256_xor_si256(Load(state + i + 16), ones);
        __m256i x0 = d0, x1 = d1;
        for (int j = 0; j < Steps; ++j) {
            x0 = _mm256_avg_epu16(_mm256_blendv_epi8(d0, s0, pick[j]), x0);
            x1 = _mm256_avg_epu16(_mm256_blendv_epi8(d1, s1, pick[j]), x1);
        }
        Store(state + i, _mm256_xor_si256(x0, ones));
        Store(state + i + 16, _mm256_xor_si256(x1, ones));
    }
    return i;
}

// Sixteen pixels a round: the samples moved into the signed range pair up with the weights in
// one multiply-add (a weight below 32768 and a moved sample give an exact int), the move is
// added back, and the quotient is a shift when the weights add up to a power of two.
[[gnu::target("avx2")]] void WeightedMeanAvx2(const uint16_t* samples, uint16_t* state, int wa, int wb, size_t count)
{
    const int64_t sum = int64_t{wa} + wb;
    if (sum > 32767) {
        WeightedMeanPlain(samples, state, wa, wb, count);
        return;
    }
    const int total = static_cast<int>(sum);
    const Divider divide(total);
    const __m256i multiplier = _mm256_set1_epi64x(static_cast<long long>(divide.multiplier));
    const __m128i shift = _mm_cvtsi32_si128(divide.shift);
    const bool powerOfTwo = (total & (total - 1)) == 0;
    const __m128i totalShift = _mm_cvtsi32_si128(__builtin_ctz(static_cast<unsigned>(total)));
    // wa sits in the low half of each 32-bit lane and wb in the high half, matching the unpacks,
    // which put the sample below the state.
    const __m256i weights = _mm256_set1_epi32(static_cast<int>((static_cast<uint32_t>(wb) << 16) | static_cast<uint32_t>(wa)));
    const __m256i flip = _mm256_set1_epi16(static_cast<short>(0x8000));
    // Flipping the top bit subtracts 32768 from a sample, which takes 32768 × (wa + wb) off the
    // weighted sum. For 3 × 10 + 1 × 3 the multiply-add gives −131039, and adding 131072 restores
    // 33.
    const __m256i moved = _mm256_set1_epi32(32768 * total);
    size_t i = 0;
    if (powerOfTwo && total <= 16) {
        switch (total) {
        case 2: i = ChainedMeansAvx2<1>(samples, state, wa, count); break;
        case 4: i = ChainedMeansAvx2<2>(samples, state, wa, count); break;
        case 8: i = ChainedMeansAvx2<3>(samples, state, wa, count); break;
        default: i = ChainedMeansAvx2<4>(samples, state, wa, count); break;
        }
    }
    for (; i + 16 <= count; i += 16) {
        const __m256i s = _mm256_xor_si256(Load(samples + i), flip);
        const __m256i d = _mm256_xor_si256(Load(state + i), flip);
        const __m256i low = _mm256_add_epi32(_mm256_madd_epi16(_mm256_unpacklo_epi16(s, d), weights), moved);
        const __m256i high = _mm256_add_epi32(_mm256_madd_epi16(_mm256_unpackhi_epi16(s, d), weights), moved);
        // The unpacks and the pack work within 128-bit halves, so the samples come back in order.
        const __m256i lowQuotients = powerOfTwo ? _mm256_srl_epi32(low, totalShift) : Quotients(low, multiplier, shift);
        const __m256i highQuotients =
            powerOfTwo ? _mm256_srl_epi32(high, totalShift) : Quotients(high, multiplier, shift);
        Store(state + i, _mm256_packus_epi32(lowQuotients, highQuotients));
    }
    WeightedMeanPlain(samples + i, state + i, wa, wb, count - i);
}

// Streaming stores write whole 32-byte lines past the cache (no read of the old output first); the
// samples before the first line boundary take the plain form.
int SamplesBeforeLine(const uint16_t* out, int count)
{
    // An address 10 bytes past a boundary leaves 22 bytes, so 11 samples go first; the outer
    // remainder turns 32 into 0 when the address is already on a boundary.
    const auto offset = reinterpret_cast<uintptr_t>(out) % 32;
    return std::min(count, static_cast<int>((32 - offset) % 32 / sizeof(uint16_t)));
}

// _mm256_stream_si256 needs an address that is a multiple of 32, so streaming may be set only
// after the SamplesBeforeLine samples are done, moving on in steps of 16.
[[gnu::target("avx2")]] inline void StoreMarks(uint16_t* p, __m256i v, bool streaming)
{
    if (streaming)
        _mm256_stream_si256(reinterpret_cast<__m256i*>(p), v);
    else
        Store(p, v);
}

void SlideAndThresholdPlain(int32_t* sums, const uint16_t* entering, const uint16_t* leaving, int threshold,
                            bool inclusive, int value, uint16_t* out, int count, bool)
{
    for (int i = 0; i < count; ++i) {
        // The sum is moved to the new window before it is tested, so the mark belongs to the
        // updated position.
        sums[i] += entering[i] - leaving[i];
        out[i] = static_cast<uint16_t>((inclusive ? sums[i] >= threshold : sums[i] > threshold) ? value : 0);
    }
}

// ≥ t is > t − 1; a threshold of INT32_MIN with ≥ takes every sum, which the plain form sees too.
// Sixteen lanes a round, their marks packed into one store.
[[gnu::target("avx2")]] void SlideAndThresholdAvx2(int32_t* sums, const uint16_t* entering, const uint16_t* leaving,
                                                   int threshold, bool inclusive, int value, uint16_t* out,
                                                   int count, bool streaming)
{
    int i = streaming ? SamplesBeforeLine(out, count) : 0;
    SlideAndThresholdPlain(sums, entering, leaving, threshold, inclusive, value, out, i, false);
    // threshold − 1 would overflow for INT32_MIN, so that case skips the vector loop and the plain
    // call below takes the whole rest.
    if (!inclusive || threshold != INT32_MIN) {
        const __m256i limit = _mm256_set1_epi32(inclusive ? threshold - 1 : threshold);
        const __m256i mark = _mm256_set1_epi16(static_cast<short>(value));
        for (; i + 16 <= count; i += 16) {
            const __m256i low = _mm256_add_epi32(LoadSums(sums + i),
                                                 _mm256_sub_epi32(Widen(entering + i), Widen(leaving + i)));
            const __m256i high = _mm256_add_epi32(LoadSums(sums + i + 8),
                                                  _mm256_sub_epi32(Widen(entering + i + 8), Widen(leaving + i + 8)));
            StoreSums(sums + i, low);
            StoreSums(sums + i + 8, high);
            // Comparison lanes are −1 or 0, which the signed pack keeps as 16-bit masks. It works
            // within 128-bit halves and so mixes low and high; the permutation 0xD8 swaps the two
            // middle quarters back into sample order.
            const __m256i above = _mm256_packs_epi32(_mm256_cmpgt_epi32(low, limit), _mm256_cmpgt_epi32(high, limit));
            StoreMarks(out + i, _mm256_and_si256(_mm256_permute4x64_epi64(above, 0xD8), mark), streaming);
        }
        // Streaming stores are weakly ordered; the fence puts them before any later store, for
        // example one that tells another thread the row is done.
        if (streaming)
            _mm_sfence();
    }
    SlideAndThresholdPlain(sums + i, entering + i, leaving + i, threshold, inclusive, value, out + i, count - i,
                           false);
}

// The sums are kept modulo 65536, so only the true window sum has to fit 16 bits. In the vector
// lanes 65000 + 1000 wraps to 464, and taking off 2000 wraps back to 64000.
void SlideAndThreshold16Plain(uint16_t* sums, const uint16_t* entering, const uint16_t* leaving, int least,
                              int value, uint16_t* out, int count, bool)
{
    for (int i = 0; i < count; ++i) {
        sums[i] = static_cast<uint16_t>(sums[i] + entering[i] - leaving[i]);
        out[i] = static_cast<uint16_t>(sums[i] >= least ? value : 0);
    }
}

// s ≥ least is max(s, least) = s for unsigned lanes; a least of 65536 marks nothing.
[[gnu::target("avx2")]] void SlideAndThreshold16Avx2(uint16_t* sums, const uint16_t* entering,
                                                     const uint16_t* leaving, int least, int value, uint16_t* out,
                                                     int count, bool streaming)
{
    // In 16 bits a least of 65536 would become 0 and mark every position. Zeroing the mark as well
    // makes the outputs 0, while the sums still slide.
    const bool none = least > 65535;
    const __m256i limit = _mm256_set1_epi16(static_cast<short>(none ? 0 : least));
    const __m256i mark = _mm256_set1_epi16(static_cast<short>(none ? 0 : value));
    int i = streaming ? SamplesBeforeLine(out, count) : 0;
    SlideAndThreshold16Plain(sums, entering, leaving, least, value, out, i, false);
    for (; i + 16 <= count; i += 16) {
        const __m256i s = _mm256_sub_epi16(_mm256_add_epi16(Load(sums + i), Load(entering + i)), Load(leaving + i));
        Store(sums + i, s);
        const __m256i above = _mm256_cmpeq_epi16(_mm256_max_epu16(s, limit), s);
        StoreMarks(out + i, _mm256_and_si256(above, mark), streaming);
    }
    if (streaming)
        _mm_sfence();
    SlideAndThreshold16Plain(sums + i, entering + i, leaving + i, least, value, out + i, count - i, false);
}

// count must be at least 1: for an empty run max_element returns the end, which cannot be read.
uint16_t LargestSamplePlain(const uint16_t* samples, int count)
{
    return *std::max_element(samples, samples + count);
}

// The largest of sixteen samples.
[[gnu::target("avx2")]] uint16_t LargestLane(__m256i v)
{
    const __m128i half = _mm_max_epu16(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
    // minpos of the complements finds the largest of eight.
    const __m128i flipped = _mm_minpos_epu16(_mm_xor_si128(half, _mm_set1_epi16(-1)));
    // The complement reverses the order: a largest sample of 5 becomes 65530, the smallest
    // complement, and is turned back here.
    return static_cast<uint16_t>(~_mm_extract_epi16(flipped, 0));
}

[[gnu::target("avx2")]] uint16_t LargestSampleAvx2(const uint16_t* samples, int count)
{
    __m256i largest = _mm256_setzero_si256();
    int i = 0;
    for (; i + 16 <= count; i += 16)
        largest = _mm256_max_epu16(largest, Load(samples + i));
    uint16_t result = LargestLane(largest);
    for (; i < count; ++i)
        result = std::max(result, samples[i]);
    return result;
}

// Reads from samples[-n] to samples[count − 1 + n], so the caller provides n samples on both
// sides. out must not overlap samples, because the slide reads samples[i − n] after out has been
// written up to i. The returned maximum is that of the wrapped sums, so it is the true one only if
// the window sums fit 16 bits.
uint16_t WindowSums16Plain(const uint16_t* samples, int n, uint16_t* out, int count)
{
    uint16_t sum = 0;
    uint16_t largest = 0;
    for (int k = -n; k <= n; ++k)
        sum = static_cast<uint16_t>(sum + samples[k]);
    for (int i = 0; i < count; ++i) {
        out[i] = sum;
        largest = std::max(largest, sum);
        // With n = 1 and samples 1, 2, 3, 4 from index −1, the first sum is 6 and the slide gives
        // 6 + 4 − 1 = 9. The last position does not slide, as that would read one sample too far.
        if (i + 1 < count)
            sum = static_cast<uint16_t>(sum + samples[i + n + 1] - samples[i - n]);
    }
    return largest;
}

// Sums of shifted loads for small windows; wider windows run the sliding sum, whose 16-bit
// wrap gives the same low bits.
[[gnu::target("avx2")]] uint16_t WindowSums16Avx2(const uint16_t* samples, int n, uint16_t* out, int count)
{
    if (n > 6)
        return WindowSums16Plain(samples, n, out, count);
    __m256i largest = _mm256_setzero_si256();
    int i = 0;
    for (; i + 16 <= count; i += 16) {
        __m256i sum = Load(samples + i - n);
        for (int k = -n + 1; k <= n; ++k)
            sum = _mm256_add_epi16(sum, Load(samples + i + k));
        Store(out + i, sum);
        largest = _mm256_max_epu16(largest, sum);
    }
    const uint16_t head = LargestLane(largest);
    // The plain form sums its first window afresh, so it needs nothing from the vector loop. It is
    // skipped when nothing is left, because even with a count of 0 it would read up to
    // samples[count + n], one beyond the last window.
    return i < count ? std::max(head, WindowSums16Plain(samples + i, n, out + i, count - i)) : head;
}

// lowIn and highIn may be the same arrays as low and high, which makes the call an in-place
// update, since each position depends only on itself.
void ExtremesPlain(const uint16_t* samples, const uint16_t* lowIn, const uint16_t* highIn, uint16_t* low,
                   uint16_t* high, int count)
{
    for (int i = 0; i < count; ++i) {
        low[i] = std::min(lowIn[i], samples[i]);
        high[i] = std::max(highIn[i], samples[i]);
    }
}

[[gnu::target("avx2")]] void ExtremesAvx2(const uint16_t* samples, const uint16_t* lowIn, const uint16_t* highIn,
                                          uint16_t* low, uint16_t* high, int count)
{
    int i = 0;
    for (; i + 16 <= count; i += 16) {
        const __m256i s = Load(samples + i);
        Store(low + i, _mm256_min_epu16(Load(lowIn + i), s));
        Store(high + i, _mm256_max_epu16(Load(highIn + i), s));
    }
    ExtremesPlain(samples + i, lowIn + i, highIn + i, low + i, high + i, count - i);
}

uint16_t AddSaturated(uint16_t count, int weight)
{
    return static_cast<uint16_t>(std::min(count + weight, 65535));
}

void CountExtremesPlain(const uint16_t* samples, int weight, const uint16_t* low, const uint16_t* high,
                        uint16_t* lowCount, uint16_t* highCount, int count)
{
    for (int i = 0; i < count; ++i) {
        // The two tests are independent: where low equals high, a matching sample counts for both.
        if (samples[i] == low[i])
            lowCount[i] = AddSaturated(lowCount[i], weight);
        if (samples[i] == high[i])
            highCount[i] = AddSaturated(highCount[i], weight);
    }
}

[[gnu::target("avx2")]] void CountExtremesAvx2(const uint16_t* samples, int weight, const uint16_t* low,
                                               const uint16_t* high, uint16_t* lowCount, uint16_t* highCount,
                                               int count)
{
    // A weight above 65535 fills the counter from any start, so capping it changes no result and
    // keeps it from wrapping in the 16-bit lane.
    const __m256i w = _mm256_set1_epi16(static_cast<short>(std::min(weight, 65535)));
    int i = 0;
    for (; i + 16 <= count; i += 16) {
        const __m256i s = Load(samples + i);
        const __m256i atLow = _mm256_and_si256(_mm256_cmpeq_epi16(s, Load(low + i)), w);
        const __m256i atHigh = _mm256_and_si256(_mm256_cmpeq_epi16(s, Load(high + i)), w);
        Store(lowCount + i, _mm256_adds_epu16(Load(lowCount + i), atLow));
        Store(highCount + i, _mm256_adds_epu16(Load(highCount + i), atHigh));
    }
    CountExtremesPlain(samples + i, weight, low + i, high + i, lowCount + i, highCount + i, count - i);
}

// Takes one smallest and one largest value out of each window sum. A window of 10, 12, 50, 11 and
// 13 sums to 96; without 10 and 50 it leaves 36, and a divisor of 3 gives 12. The divisor has to
// be the window's sample count less 2 for this to be a mean.
void TrimmedInnerRowPlain(const TrimmedRow& row, int divisor, int count)
{
    for (int i = 0; i < count; ++i) {
        const uint16_t entering = row.entering[i];
        row.sums[i] += entering - row.leaving[i];
        // On a restart the stored extremes are not read and begin again from the entering sample,
        // while the sums slide on regardless.
        row.low[i] = row.restart ? entering : std::min(row.low[i], entering);
        row.high[i] = row.restart ? entering : std::max(row.high[i], entering);
        int smallest = row.low[i];
        int largest = row.high[i];
        // The tail extremes are merged into local copies only; row.low and row.high must stay free
        // of them, as the next call builds on those. tailHigh is read only when tailLow is set, so
        // the two come as a pair.
        if (row.tailLow != nullptr) {
            smallest = std::min<int>(smallest, row.tailLow[i]);
            largest = std::max<int>(largest, row.tailHigh[i]);
        }
        row.out[i] = static_cast<uint16_t>((row.sums[i] - smallest - largest) / divisor);
    }
}

[[gnu::target("avx2")]] inline __m256i WidenLow(__m256i v)
{
    return _mm256_cvtepu16_epi32(_mm256_castsi256_si128(v));
}

[[gnu::target("avx2")]] inline __m256i WidenHigh(__m256i v)
{
    return _mm256_cvtepu16_epi32(_mm256_extracti128_si256(v, 1));
}

// Sixteen lanes a round: extremes in 16 bits, sums and quotients in two halves of eight. The
// remainder after the trim is at most 65535 × divisor, which the multiply-shift divides exactly
// for a divisor up to 32767; larger ones take the plain form.
[[gnu::target("avx2")]] void TrimmedInnerRowAvx2(const TrimmedRow& row, int divisor, int count)
{
    if (divisor > 32767) {
        TrimmedInnerRowPlain(row, divisor, count);
        return;
    }
    const Divider divide(divisor);
    const __m256i multiplier = _mm256_set1_epi64x(static_cast<long long>(divide.multiplier));
    const __m128i shift = _mm_cvtsi32_si128(divide.shift);
    int i = 0;
    for (; i + 16 <= count; i += 16) {
        const __m256i entering = Load(row.entering + i);
        const __m256i leaving = Load(row.leaving + i);
        __m256i low = row.restart ? entering : _mm256_min_epu16(Load(row.low + i), entering);
        __m256i high = row.restart ? entering : _mm256_max_epu16(Load(row.high + i), entering);
        Store(row.low + i, low);
        Store(row.high + i, high);
        if (row.tailLow != nullptr) {
            low = _mm256_min_epu16(low, Load(row.tailLow + i));
            high = _mm256_max_epu16(high, Load(row.tailHigh + i));
        }
        const __m256i sums0 = _mm256_add_epi32(LoadSums(row.sums + i),
                                               _mm256_sub_epi32(WidenLow(entering), WidenLow(leaving)));
        const __m256i sums1 = _mm256_add_epi32(LoadSums(row.sums + i + 8),
                                               _mm256_sub_epi32(WidenHigh(entering), WidenHigh(leaving)));
        StoreSums(row.sums + i, sums0);
        StoreSums(row.sums + i + 8, sums1);
        const __m256i rest0 = _mm256_sub_epi32(sums0, _mm256_add_epi32(WidenLow(low), WidenLow(high)));
        const __m256i rest1 = _mm256_sub_epi32(sums1, _mm256_add_epi32(WidenHigh(low), WidenHigh(high)));
        const __m256i quotients = _mm256_packus_epi32(Quotients(rest0, multiplier, shift),
                                                      Quotients(rest1, multiplier, shift));
        // The sums were widened half by half in sample order, so the pack mixes them and needs
        // this permutation, unlike the unpacked lanes in WeightedMeanAvx2.
        Store(row.out + i, _mm256_permute4x64_epi64(quotients, 0xD8));
    }
    TrimmedRow tail = row;
    tail.entering += i;
    tail.leaving += i;
    // A null tailLow means there is no tail and must stay null; moving it would make the plain
    // loop read through it.
    if (tail.tailLow != nullptr) {
        tail.tailLow += i;
        tail.tailHigh += i;
    }
    tail.sums += i;
    tail.low += i;
    tail.high += i;
    tail.out += i;
    TrimmedInnerRowPlain(tail, divisor, count - i);
}

}  // namespace

void AveragePass(simd::Form form, const uint16_t* a, const uint16_t* b, uint16_t* out, int count)
{
    simd::Choose(form, AveragePassPlain, AveragePassAvx2)(a, b, out, count);
}

// Rows 0 to stages make stages + 1 rows. Enter lays them width_ apart, so width_ must not exceed
// capacity.
StageLanes::StageLanes(int stages, int capacity)
    : stages_(stages), values_(WorkBuffer<uint16_t>(static_cast<size_t>(stages + 1) * capacity))
{
}

void StageLanes::Enter(simd::Form form, const uint16_t* samples)
{
    // Only stages that earlier calls have filled are combined, so the buffer's starting content
    // does not matter. With 2 stages the third call is the first to write row 2, and each later
    // one renews it.
    const int top = entered_ < stages_ ? entered_ : stages_;
    simd::Choose(form, EnterPlain, EnterAvx2)(values_.data(), width_, top, samples, 0);
    ++entered_;
}

// Rounds 2^shift / divisor up. The rounding adds less than divisor to the numerator, and with
// 2^shift at least 65535 × divisor² this surplus is too small to lift a quotient for values up to
// 65535 × divisor. For 3, shift is 20 and multiplier 349526: 8 × 349526 >> 20 is 2 and 9 × 349526
// >> 20 is 3. The divisor must be at least 1.
Divider::Divider(int divisor)
{
    shift = 0;
    const uint64_t bound = 65535ULL * static_cast<uint64_t>(divisor) * static_cast<uint64_t>(divisor);
    while ((1ULL << shift) < bound)
        ++shift;
    multiplier = ((1ULL << shift) + static_cast<uint64_t>(divisor) - 1) / static_cast<uint64_t>(divisor);
}

void DivideSums(simd::Form form, const int32_t* sums, uint16_t* out, int count, const Divider& divide)
{
    simd::Choose(form, DivideSumsPlain, DivideSumsAvx2)(sums, out, count, divide);
}

void AddSamples(simd::Form form, int32_t* sums, const uint16_t* samples, int factor, int count)
{
    simd::Choose(form, AddSamplesPlain, AddSamplesAvx2)(sums, samples, factor, count);
}

void RunningSums(simd::Form form, const uint16_t* entering, const uint16_t* leaving, int32_t* sums, int count,
                 int step)
{
    simd::Choose(form, RunningSumsPlain, RunningSumsAvx2)(entering, leaving, sums, count, step);
}

void SlideSums(simd::Form form, int32_t* sums, const uint16_t* entering, const uint16_t* leaving, int count)
{
    simd::Choose(form, SlideSumsPlain, SlideSumsAvx2)(sums, entering, leaving, count);
}

// state is input and output at once, which makes the call one step of a recursive filter: with
// weights 1 and 3, a state of 100 and a sample of 200 give 125, and another 200 gives 143.
void WeightedMean(simd::Form form, const uint16_t* samples, uint16_t* state, int wa, int wb, size_t count)
{
    simd::Choose(form, WeightedMeanPlain, WeightedMeanAvx2)(samples, state, wa, wb, count);
}

void SlideAndThreshold(simd::Form form, int32_t* sums, const uint16_t* entering, const uint16_t* leaving,
                       int threshold, bool inclusive, int value, uint16_t* out, int count, bool streaming)
{
    simd::Choose(form, SlideAndThresholdPlain, SlideAndThresholdAvx2)(sums, entering, leaving, threshold, inclusive,
                                                                     value, out, count, streaming);
}

// Suits windows whose largest possible sum is at most 65535; for 25 samples that means values up
// to 2621. Larger sums need the 32-bit SlideAndThreshold.
void SlideAndThreshold16(simd::Form form, uint16_t* sums, const uint16_t* entering, const uint16_t* leaving,
                         int least, int value, uint16_t* out, int count, bool streaming)
{
    simd::Choose(form, SlideAndThreshold16Plain, SlideAndThreshold16Avx2)(sums, entering, leaving, least, value, out,
                                                                         count, streaming);
}

uint16_t LargestSample(simd::Form form, const uint16_t* samples, int count)
{
    return simd::Choose(form, LargestSamplePlain, LargestSampleAvx2)(samples, count);
}

uint16_t WindowSums16(simd::Form form, const uint16_t* samples, int n, uint16_t* out, int count)
{
    return simd::Choose(form, WindowSums16Plain, WindowSums16Avx2)(samples, n, out, count);
}

void Extremes(simd::Form form, const uint16_t* samples, const uint16_t* lowIn, const uint16_t* highIn, uint16_t* low,
              uint16_t* high, int count)
{
    simd::Choose(form, ExtremesPlain, ExtremesAvx2)(samples, lowIn, highIn, low, high, count);
}

// low and high must already be final for the window, because a count is not reset when an extreme
// changes afterwards.
void CountExtremes(simd::Form form, const uint16_t* samples, int weight, const uint16_t* low, const uint16_t* high,
                   uint16_t* lowCount, uint16_t* highCount, int count)
{
    simd::Choose(form, CountExtremesPlain, CountExtremesAvx2)(samples, weight, low, high, lowCount, highCount, count);
}

// Sums and running extremes carry over from call to call, so the rows must come in window order,
// and divisor must be at least 1.
void TrimmedInnerRow(simd::Form form, const TrimmedRow& row, int divisor, int count)
{
    simd::Choose(form, TrimmedInnerRowPlain, TrimmedInnerRowAvx2)(row, divisor, count);
}

}  // namespace gravimund::mean
