#include "imaging/algorithms/RekursiverTiefpass.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>

#include "imaging/base/CI2Matrix.h"
#include "imaging/base/DaempfungsLut000.h"

namespace {

enum Setting { kMode = 0, kBits = 1, kWeightBits = 2, kStrength = 3, kThresholdShift = 4, kKnee = 5, kKneeShift = 6 };

// The damping table has 2^(N − T + P) + 1 entries; beyond 2^20 the block is refused rather
// than allocating megabytes for a setting no camera uses.
constexpr int kMaxSlopeBits = 20;
constexpr int64_t kLimit = int64_t{1} << 31;

// Where a still pixel's result goes: into the frame, into the reference, or into both.
enum class Target { Frame, Reference, Both };

struct Constants {
    int maxv;
    int U;
    int V;
    int W;
    int G;
    int64_t A;
    const int* S;
    const int* R;
    const uint16_t* F;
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
void Run(const Constants& c, std::size_t count, uint16_t* frame, uint16_t* reference, uint16_t* state)
{
    for (std::size_t i = 0; i < count; ++i) {
        const int f = frame[i];
        const int m = std::min<int>(reference[i], c.maxv);
        const int n = std::min(f, c.maxv);
        const int d = std::abs(m - n);
        const int index = Variant == 0 ? m : Variant == 1 ? n : (m + n) >> 1;
        const bool still = d < c.S[index];
        // A moving pixel's weight is not used; a zero difference keeps its table index valid.
        const int scaled = still ? d * c.R[index] : 0;
        int64_t w;
        if constexpr (Variant <= 3)
            w = (c.A * (c.U - scaled)) >> c.V;
        else if constexpr (Variant == 4)
            w = (int64_t{state[i]} * (c.U - scaled)) >> c.V;
        else
            w = ((int64_t{c.U} - c.damping[scaled]) * state[i] + (c.U >> 1)) >> c.V;
        int64_t x = Clamp((m * w + n * (c.W - w)) >> c.G, c.maxv);
        if constexpr (Variant == 3) {
            const int64_t v = x;
            const int64_t d2 = std::abs(v - n);
            const auto j = static_cast<std::size_t>((n + v) >> 1);
            const bool again = d2 < c.S[j];
            const int64_t w2 = (c.A * (c.U - (again ? d2 * c.R[j] : 0))) >> c.V;
            x = again ? Clamp((v * w2 + n * (c.W - w2)) >> c.G, c.maxv) : v;
        }
        if constexpr (Variant >= 4)
            state[i] = still ? c.F[w] : c.F[0];
        if constexpr (Into != Target::Reference)
            frame[i] = static_cast<uint16_t>(still ? x : f);
        if constexpr (Into != Target::Frame)
            reference[i] = static_cast<uint16_t>(still ? x : n);
    }
}

template <Target Into>
void RunVariant(int variant, const Constants& c, std::size_t count, uint16_t* frame, uint16_t* reference,
                uint16_t* state)
{
    switch (variant) {
    case 1: Run<1, Into>(c, count, frame, reference, state); break;
    case 2: Run<2, Into>(c, count, frame, reference, state); break;
    case 3: Run<3, Into>(c, count, frame, reference, state); break;
    case 4: Run<4, Into>(c, count, frame, reference, state); break;
    case 5: Run<5, Into>(c, count, frame, reference, state); break;
    default: Run<0, Into>(c, count, frame, reference, state); break;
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
    if (N < 1 || N > 16 || T < 0 || T > N || P < 0 || G < 0 || G > 16 || N - T + P > kMaxSlopeBits)
        return false;
    const int64_t i0 = (int64_t{settings[kKnee]} << N) >> P;
    const int64_t U = int64_t{1} << (N - T + P);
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
    for (int j = 0; j < values; ++j) {
        const double root = std::sqrt(static_cast<double>(j));
        threshold[j] = j < i0 ? T0 : static_cast<int>(T0 * (root / rootKnee));
        slope[j] = j < i0 ? D : static_cast<int>(D * (rootKnee / root));
    }

    const int64_t W = int64_t{1} << weightBits;
    sequence.resize(static_cast<std::size_t>(W));
    for (int64_t i = 0; i < W; ++i) {
        int64_t q = W * W / (2 * W - i);
        if (q == i)
            q = i + 1;
        if (q == W)
            q = W - 1;
        sequence[i] = static_cast<uint16_t>(q);
    }

    if (!damping)
        damping = std::make_unique<DaempfungsLut000>();
    damping->Berechne(1 << (bits - thresholdShift + kneeShift));
    dampingTable = damping->table;
}

void RekursiverTiefpass::Step(const int* settings, int variant, CI2Matrix* frame, CI2Matrix* reference,
                              CI2Matrix* state) const
{
    const bool withState = variant == 4 || variant == 5;
    if (threshold.empty() || !SameSize(*frame, *reference) || (withState && !SameSize(*frame, *state)) ||
        (variant == 5 && dampingTable == nullptr))
        return;
    const Constants c{(1 << bits) - 1,
                      1 << (bits - thresholdShift + kneeShift),
                      bits - thresholdShift + kneeShift,
                      1 << weightBits,
                      weightBits,
                      settings[kStrength],
                      threshold.data(),
                      slope.data(),
                      sequence.data(),
                      dampingTable};
    const std::size_t count =
        frame->rows > 0 && frame->cols > 0 ? static_cast<std::size_t>(frame->rows) * static_cast<std::size_t>(frame->cols) : 0;
    const int mode = settings[kMode];
    const bool known = variant >= 0 && variant <= 5;
    // A variant outside 0..5 runs variant 0 into the frame; modes 1 and 2 then keep the reference.
    if (known && mode == 1)
        RunVariant<Target::Reference>(variant, c, count, frame->data, reference->data, state->data);
    else if (known && mode == 2)
        RunVariant<Target::Both>(variant, c, count, frame->data, reference->data, state->data);
    else
        RunVariant<Target::Frame>(known ? variant : 0, c, count, frame->data, reference->data, state->data);
    if (mode != 1 && mode != 2)
        std::copy(frame->data, frame->data + count, reference->data);
}
