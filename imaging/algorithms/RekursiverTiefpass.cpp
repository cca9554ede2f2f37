/*
 * Smooths a sequence of images by blending each frame with a reference, weighting the reference
 * less the more a pixel differs and not at all once it counts as moving. InitTabellen turns the
 * settings into tables over the grey value, and Step picks one of the compiled kernels by variant,
 * target and processor form and runs it over all pixels. Zulaessig must have accepted the settings
 * before InitTabellen, and InitTabellen must have run before Step. Variants 4 and 5 also keep a
 * weight per pixel in the state image, which carries over from one frame to the next.
 */
#include "imaging/algorithms/RekursiverTiefpass.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>

#include <immintrin.h>

#include "imaging/base/Avx2Samples.h"
#include "imaging/base/CI2Matrix.h"
#include "imaging/base/DaempfungsLut000.h"

namespace {

using gravimund::simd::StoreLow16;
using gravimund::simd::Widen;

// Positions in the settings array. Step reads the mode and the strength afresh each time, but
// takes the others from what InitTabellen stored, so a change to those needs new tables.
enum Setting { kMode = 0, kBits = 1, kWeightBits = 2, kStrength = 3, kThresholdShift = 4, kKnee = 5, kKneeShift = 6 };

// The damping table has 2^(N − T + P) + 1 entries; beyond 2^20 the block is refused rather
// than allocating megabytes for a setting no camera uses.
constexpr int kMaxSlopeBits = 20;
// First value that no longer fits a signed 32-bit lane.
constexpr int64_t kLimit = int64_t{1} << 31;

// Where a still pixel's result goes: into the frame, into the reference, into both, or into the
// frame with the reference then equal to the frame (moving pixels too).
enum class Target { Frame, Reference, Both, FrameCopied };

// Values fixed for one step. The pointers borrow tables of the RekursiverTiefpass object, which
// has to outlive the kernel call.
struct Constants {
    int maxv;
    // 2^V, the scale of the difference term: a scaled difference of 0 leaves the full weight and
    // one near U leaves almost none.
    int U;
    int V;
    // 2^G, the sum of the two weights in a blend.
    int W;
    int G;
    int64_t A;
    // Difference, per grey value, from which a pixel counts as moving.
    const int* S;
    // Factor, per grey value, that scales a difference to the range of U.
    const int* R;
    // S in the upper and R in the lower 16 bits, or null when one of them does not fit; only the
    // AVX2 form reads it.
    const int32_t* SR;
    const uint16_t* F;
    // The entries of F in 32 bits, so that a gather at the last one stays inside the table.
    const int32_t* F32;
    const uint16_t* damping;
};

int64_t Clamp(int64_t x, int maxv)
{
    return x < 0 ? 0 : x > maxv ? maxv : x;
}

// Products are formed in 64 bits: within the block's limits they equal the 32-bit ones, and a
// strength changed between steps cannot overflow them. Still and moving pixels take one path
// and choose their results at the end, as the choice depends on the noise.
template <int Variant, Target Into>
void RunPlain(const Constants& c, std::size_t count, uint16_t* frame, uint16_t* reference, uint16_t* state)
{
    for (std::size_t i = 0; i < count; ++i) {
        // The unclipped value is kept for moving pixels; m and n are clipped because they index
        // tables of maxv + 1 entries.
        const int f = frame[i];
        const int m = std::min<int>(reference[i], c.maxv);
        const int n = std::min(f, c.maxv);
        const int d = std::abs(m - n);
        const int index = Variant == 0 ? m : Variant == 1 ? n : (m + n) >> 1;
        const bool still = d < c.S[index];
        // A moving pixel's weight is not used; a zero difference keeps its table index valid.
        const int scaled = still ? d * c.R[index] : 0;
        // The reference's weight. With A = 32, U = 4096, V = 12, R = 64 and d = 16, scaled is 1024
        // and w = 32 × 3072 >> 12 = 24; d = 0 would give the full 32.
        int64_t w;
        if constexpr (Variant <= 3)
            w = (c.A * (c.U - scaled)) >> c.V;
        else if constexpr (Variant == 4)
            w = (int64_t{state[i]} * (c.U - scaled)) >> c.V;
        else
            w = ((int64_t{c.U} - c.damping[scaled]) * state[i] + (c.U >> 1)) >> c.V;
        // Continuing with W = 64, m = 56 and n = 40: (56 × 24 + 40 × 40) >> 6 = 46. A strength
        // outside 0 … W can push the result past either end, hence the clamp.
        int64_t x = Clamp((m * w + n * (c.W - w)) >> c.G, c.maxv);
        // Variant 3 blends a second time with the first result in place of the reference, and
        // keeps that result if it is no longer close enough to n.
        if constexpr (Variant == 3) {
            const int64_t v = x;
            const int64_t d2 = std::abs(v - n);
            const auto j = static_cast<std::size_t>((n + v) >> 1);
            const bool again = d2 < c.S[j];
            const int64_t w2 = (c.A * (c.U - (again ? d2 * c.R[j] : 0))) >> c.V;
            x = again ? Clamp((v * w2 + n * (c.W - w2)) >> c.G, c.maxv) : v;
        }
        // The weight just used selects the next frame's weight; motion restarts at F[0], which is
        // half of W for W above 1. States must stay below W, because w indexes F.
        if constexpr (Variant >= 4)
            state[i] = still ? c.F[w] : c.F[0];
        // A moving pixel passes through unclipped into the frame, while the separate reference
        // targets below store its clipped value.
        const auto frameAfter = static_cast<uint16_t>(still ? x : f);
        if constexpr (Into != Target::Reference)
            frame[i] = frameAfter;
        if constexpr (Into == Target::FrameCopied)
            reference[i] = frameAfter;
        if constexpr (Into == Target::Reference || Into == Target::Both)
            reference[i] = static_cast<uint16_t>(still ? x : n);
    }
}

// (m × w + n × (W − w)) >> G clamped to 0 … maxv.
[[gnu::target("avx2")]] inline __m256i Blend(__m256i m, __m256i n, __m256i w, __m256i W, __m128i G, __m256i maxv)
{
    // The shift is arithmetic, so a negative sum stays negative and the lower clamp turns it into
    // 0.
    const __m256i sum = _mm256_add_epi32(_mm256_mullo_epi32(m, w), _mm256_mullo_epi32(n, _mm256_sub_epi32(W, w)));
    return _mm256_min_epi32(_mm256_max_epi32(_mm256_sra_epi32(sum, G), _mm256_setzero_si256()), maxv);
}

// Eight pixels at a time in 32-bit lanes, the tables read by gathers (S and R in one); the caller
// runs this form only where Fits32 holds and S and R fit 16 bits, so every lane equals the plain
// form's 64-bit value. A moving lane's
// products may wrap: they are masked before use.
template <int Variant, Target Into>
[[gnu::target("avx2")]] void RunAvx2(const Constants& c, std::size_t count, uint16_t* frame, uint16_t* reference,
                                     uint16_t* state)
{
    const __m256i maxv = _mm256_set1_epi32(c.maxv);
    const __m256i U = _mm256_set1_epi32(c.U);
    const __m256i halfU = _mm256_set1_epi32(c.U >> 1);
    const __m256i W = _mm256_set1_epi32(c.W);
    const __m256i A = _mm256_set1_epi32(static_cast<int>(c.A));
    const __m256i low16 = _mm256_set1_epi32(0xFFFF);
    const __m128i V = _mm_cvtsi32_si128(c.V);
    const __m128i G = _mm_cvtsi32_si128(c.G);
    std::size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m256i f = Widen(frame + i);
        const __m256i m = _mm256_min_epi32(Widen(reference + i), maxv);
        const __m256i n = _mm256_min_epi32(f, maxv);
        const __m256i d = _mm256_abs_epi32(_mm256_sub_epi32(m, n));
        const __m256i index = Variant == 0 ? m : Variant == 1 ? n : _mm256_srli_epi32(_mm256_add_epi32(m, n), 1);
        // One gather fetches both values. The index is at most maxv, because m and n were clipped
        // first.
        const __m256i SR = _mm256_i32gather_epi32(c.SR, index, 4);
        // A logical shift, as a threshold of 32768 or more sets the lane's sign bit.
        const __m256i still = _mm256_cmpgt_epi32(_mm256_srli_epi32(SR, 16), d);
        const __m256i scaled = _mm256_and_si256(still, _mm256_mullo_epi32(d, _mm256_and_si256(SR, low16)));
        __m256i w;
        __m256i s;
        if constexpr (Variant <= 3) {
            // An arithmetic shift, since the strength may be negative; the state variants have no
            // negative products and shift logically.
            w = _mm256_sra_epi32(_mm256_mullo_epi32(A, _mm256_sub_epi32(U, scaled)), V);
        } else if constexpr (Variant == 4) {
            s = Widen(state + i);
            w = _mm256_srl_epi32(_mm256_mullo_epi32(s, _mm256_sub_epi32(U, scaled)), V);
        } else {
            // The damping table has U + 1 entries and scaled < U, so the 32 bits read stay inside.
            s = Widen(state + i);
            // The scale of 2 steps through 16-bit entries, but each lane reads 32 bits, so the
            // following entry is masked off.
            const __m256i damping = _mm256_and_si256(
                _mm256_i32gather_epi32(reinterpret_cast<const int*>(c.damping), scaled, 2), low16);
            w = _mm256_srl_epi32(_mm256_add_epi32(_mm256_mullo_epi32(_mm256_sub_epi32(U, damping), s), halfU), V);
        }
        __m256i x = Blend(m, n, w, W, G, maxv);
        if constexpr (Variant == 3) {
            const __m256i d2 = _mm256_abs_epi32(_mm256_sub_epi32(x, n));
            const __m256i j = _mm256_srli_epi32(_mm256_add_epi32(n, x), 1);
            const __m256i SR2 = _mm256_i32gather_epi32(c.SR, j, 4);
            const __m256i again = _mm256_cmpgt_epi32(_mm256_srli_epi32(SR2, 16), d2);
            const __m256i scaled2 = _mm256_and_si256(again, _mm256_mullo_epi32(d2, _mm256_and_si256(SR2, low16)));
            const __m256i w2 = _mm256_sra_epi32(_mm256_mullo_epi32(A, _mm256_sub_epi32(U, scaled2)), V);
            x = _mm256_blendv_epi8(x, Blend(x, n, w2, W, G, maxv), again);
        }
        // A moving lane's w may be any value, so it is zeroed before the gather; that also selects
        // entry 0, the restart value.
        if constexpr (Variant >= 4)
            StoreLow16(state + i, _mm256_i32gather_epi32(c.F32, _mm256_and_si256(still, w), 4));
        const __m256i frameAfter = _mm256_blendv_epi8(f, x, still);
        if constexpr (Into != Target::Reference)
            StoreLow16(frame + i, frameAfter);
        if constexpr (Into == Target::FrameCopied)
            StoreLow16(reference + i, frameAfter);
        if constexpr (Into == Target::Reference || Into == Target::Both)
            StoreLow16(reference + i, _mm256_blendv_epi8(n, x, still));
    }
    // The remaining pixels, at most seven, take the plain form. The state pointer advances only
    // where it is used, as Step checks the state's size for variants 4 and 5 alone.
    RunPlain<Variant, Into>(c, count - i, frame + i, reference + i, Variant >= 4 ? state + i : state);
}

// True when every product of the step stays inside 32 bits for the strength of this step and
// states below W (the only ones a step writes).
bool Fits32(const Constants& c, int variant)
{
    // The bounds follow the kernels' sums. With states below W, variants 4 and 5 reach at most W ×
    // U plus the rounding half, and their blend at most maxv × W. In the others |w| can reach |A|,
    // so the two blend products together stay within maxv × (2|A| + W).
    const int64_t absA = c.A < 0 ? -c.A : c.A;
    if (variant == 4 || variant == 5)
        return int64_t{c.W} * c.U + c.U < kLimit && int64_t{c.maxv} * c.W < kLimit;
    return absA * c.U < kLimit && int64_t{c.maxv} * (2 * absA + c.W) < kLimit;
}

using Kernel = void (*)(const Constants&, std::size_t, uint16_t*, uint16_t*, uint16_t*);

template <int Variant, Target Into>
Kernel Choose(gravimund::simd::Form form)
{
    return gravimund::simd::Choose(form, RunPlain<Variant, Into>, RunAvx2<Variant, Into>);
}

// Turns the run-time variant into a template argument, so the pixel loops carry no test for it.
template <Target Into>
Kernel ChooseVariant(int variant, gravimund::simd::Form form)
{
    switch (variant) {
    case 1: return Choose<1, Into>(form);
    case 2: return Choose<2, Into>(form);
    case 3: return Choose<3, Into>(form);
    case 4: return Choose<4, Into>(form);
    case 5: return Choose<5, Into>(form);
    default: return Choose<0, Into>(form);
    }
}

bool SameSize(const CI2Matrix& a, const CI2Matrix& b)
{
    return a.rows == b.rows && a.cols == b.cols;
}

}  // namespace

RekursiverTiefpass::RekursiverTiefpass() = default;
RekursiverTiefpass::~RekursiverTiefpass() = default;

bool RekursiverTiefpass::Zulaessig(const int* settings)
{
    const int N = settings[kBits];
    const int G = settings[kWeightBits];
    const int T = settings[kThresholdShift];
    const int P = settings[kKneeShift];
    // Comes first because the shifts below need counts in range; N − T and P are both non-negative
    // here, so P is at most 20 too.
    if (N < 1 || N > 16 || T < 0 || T > N || P < 0 || G < 0 || G > 16 || N - T + P > kMaxSlopeBits)
        return false;
    // The grey value of the knee. It must be at least 1, since its root is a divisor in
    // InitTabellen. N = 12, knee 1 and P = 6 give 64.
    const int64_t i0 = (int64_t{settings[kKnee]} << N) >> P;
    const int64_t U = int64_t{1} << (N - T + P);
    // Full strength times U has to fit a lane, and N + G may be at most 30: 16 bits allow 14
    // weight bits but not 15.
    return i0 >= 1 && i0 <= (int64_t{1} << N) && settings[kStrength] * U < kLimit && (int64_t{1} << (G + N)) < kLimit;
}

void RekursiverTiefpass::InitTabellen(const int* settings)
{
    bits = settings[kBits];
    weightBits = settings[kWeightBits];
    thresholdShift = settings[kThresholdShift];
    kneeNumerator = settings[kKnee];
    kneeShift = settings[kKneeShift];
    slopeBits = kneeShift;

    const int values = 1 << bits;
    const int T0 = 1 << (bits - thresholdShift);
    const int D = 1 << kneeShift;
    const auto i0 = static_cast<int>((int64_t{kneeNumerator} << bits) >> kneeShift);
    const double rootKnee = std::sqrt(static_cast<double>(i0));
    threshold.resize(static_cast<std::size_t>(values));
    slope.resize(static_cast<std::size_t>(values));
    // Up to the knee both tables are flat; above it the threshold grows with the root of the grey
    // value and the slope falls with it. With i0 = 64 and T0 = D = 64, grey 256 gets threshold 128
    // and slope 32. Their product stays within T0 × D = U, so a still pixel's scaled difference is
    // below U.
    for (int j = 0; j < values; ++j) {
        const double root = std::sqrt(static_cast<double>(j));
        threshold[j] = j < i0 ? T0 : static_cast<int>(T0 * (root / rootKnee));
        slope[j] = j < i0 ? D : static_cast<int>(D * (rootKnee / root));
    }
    // The limit is passed when T0 or D reaches 65536, for example with 16 bits and no threshold
    // shift. The packed table then stays empty and Step falls back to the plain form.
    const bool narrow = *std::max_element(threshold.begin(), threshold.end()) < 65536 &&
                        *std::max_element(slope.begin(), slope.end()) < 65536;
    thresholdSlope.clear();
    if (narrow)
        for (int j = 0; j < values; ++j)
            thresholdSlope.push_back(
                static_cast<int32_t>(static_cast<uint32_t>(threshold[j]) << 16 | static_cast<uint32_t>(slope[j])));

    const int64_t W = int64_t{1} << weightBits;
    sequence.resize(static_cast<std::size_t>(W));
    for (int64_t i = 0; i < W; ++i) {
        // Next weight after weight i, as in a running mean: for W = 64 it goes 0 → 32 → 42 → 47.
        int64_t q = W * W / (2 * W - i);
        // Truncation would stop the climb early: at 56, 4096 / 72 gives 56 again, so one is added.
        if (q == i)
            q = i + 1;
        // A weight of W would index past the table and, with 16 weight bits, not fit the entry, so
        // the climb ends at W − 1.
        if (q == W)
            q = W - 1;
        sequence[i] = static_cast<uint16_t>(q);
    }
    sequenceWide.assign(sequence.begin(), sequence.end());

    if (!damping)
        damping = std::make_unique<DaempfungsLut000>();
    damping->Berechne(1 << (bits - thresholdShift + kneeShift));
    // Borrowed from the damping object and fetched again after each Berechne; RunAvx2 and RunPlain
    // read it only in variant 5.
    dampingTable = damping->table;
}

void RekursiverTiefpass::Step(const int* settings, int variant, CI2Matrix* frame, CI2Matrix* reference,
                              CI2Matrix* state, gravimund::simd::Form form) const
{
    const bool withState = variant == 4 || variant == 5;
    // Missing tables or unequal sizes end the step silently, with all images unchanged.
    if (threshold.empty() || !SameSize(*frame, *reference) || (withState && !SameSize(*frame, *state)) ||
        (variant == 5 && dampingTable == nullptr))
        return;
    // Filled by position, so the order has to match the members of Constants.
    const Constants c{(1 << bits) - 1,
                      1 << (bits - thresholdShift + kneeShift),
                      bits - thresholdShift + kneeShift,
                      1 << weightBits,
                      weightBits,
                      settings[kStrength],
                      threshold.data(),
                      slope.data(),
                      thresholdSlope.empty() ? nullptr : thresholdSlope.data(),
                      sequence.data(),
                      sequenceWide.data(),
                      dampingTable};
    const std::size_t count =
        frame->rows > 0 && frame->cols > 0 ? static_cast<std::size_t>(frame->rows) * static_cast<std::size_t>(frame->cols) : 0;
    const int mode = settings[kMode];
    const bool known = variant >= 0 && variant <= 5;
    const int runs = known ? variant : 0;
    // The strength can differ from step to step, so the range is tested here and not when the
    // tables are built.
    if (!Fits32(c, runs) || c.SR == nullptr)
        form = gravimund::simd::Form::Plain;
    // A variant outside 0..5 runs variant 0 into the frame; modes 1 and 2 then keep the reference.
    Kernel kernel;
    // Mode 1 updates only the reference and mode 2 both images; with any other mode the result
    // goes to the frame and is copied into the reference.
    if (known && mode == 1)
        kernel = ChooseVariant<Target::Reference>(runs, form);
    else if (known && mode == 2)
        kernel = ChooseVariant<Target::Both>(runs, form);
    else if (mode == 1 || mode == 2)
        kernel = ChooseVariant<Target::Frame>(runs, form);
    else
        kernel = ChooseVariant<Target::FrameCopied>(runs, form);
    // The state's data pointer is read for every variant, so state must point to a matrix even
    // where its samples are not used.
    kernel(c, count, frame->data, reference->data, state->data);
}
