#pragma once
// The inner loops of the fast means, the Gaussian filters and the morphology, each in its plain
// and AVX2 form; both forms give the same samples. Lanes are adjacent samples of one row: a
// lane is one line of a column pass, or one position of a row whose running values were
// formed beforehand.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

#include "imaging/base/SimdDispatch.h"

namespace gravimund::mean {

// A scratch block of the filters; a failed allocation raises the int 2 (out of memory).
template <class T>
std::vector<T> WorkBuffer(size_t count)
{
    try {
        return std::vector<T>(count);
    } catch (const std::bad_alloc&) {
        throw 2;
    }
}

// out[i] = (a[i] + b[i]) >> 1, formed without overflow; out may be a or b.
void AveragePass(simd::Form form, const uint16_t* a, const uint16_t* b, uint16_t* out, int count);

// The stage values of the truncating binomial cascade for `width` lines side by side.
// Entering a sample per line at time t sets stage 0 to it and stage j + 1 to the truncated mean
// of stage j before and after the entry, for every stage that exists by then (min(t, stages)).
class StageLanes {
public:
    // Room for up to `capacity` lines.
    StageLanes(int stages, int capacity);

    // Nothing entered yet; the next entries have `width` lines (at most the capacity).
    void Restart(int width)
    {
        width_ = width;
        entered_ = 0;
    }
    void Enter(simd::Form form, const uint16_t* samples);
    // The highest stage that holds a value after the last entry.
    int Top() const { return entered_ - 1 < stages_ ? entered_ - 1 : stages_; }
    const uint16_t* Stage(int j) const { return values_.data() + static_cast<size_t>(j) * width_; }

private:
    int stages_;
    int width_ = 0;
    int entered_ = 0;
    std::vector<uint16_t> values_;
};

// Exact integer division of non-negative sums up to 65535 × divisor by a divisor of at most
// 32767, by a multiplication and a shift.
struct Divider {
    explicit Divider(int divisor);
    uint32_t operator()(uint32_t sum) const { return static_cast<uint32_t>((sum * multiplier) >> shift); }

    uint64_t multiplier;
    int shift;
};

// A block of count samples left unset (a temporary image); a failed allocation raises the int 2.
template <class T>
std::unique_ptr<T[]> UnsetBuffer(size_t count)
{
    T* block = new (std::nothrow) T[count];
    if (block == nullptr)
        throw 2;
    return std::unique_ptr<T[]>(block);
}

// Asks for a row ahead of its use, one request per 64-byte line. A row of a wide plane is a page
// or more, where the processor's own stream fetching starts afresh and reaches only a few lines
// ahead.
inline void FetchRow(const uint16_t* row, size_t bytes, bool forWriting)
{
    const auto* p = reinterpret_cast<const char*>(row);
    for (size_t offset = 0; offset < bytes; offset += 64) {
        if (forWriting)
            __builtin_prefetch(p + offset, 1, 2);
        else
            __builtin_prefetch(p + offset, 0, 2);
    }
}

// out[i] = low 16 bits of sums[i] / divisor.
void DivideSums(simd::Form form, const int32_t* sums, uint16_t* out, int count, const Divider& divide);
// sums[i] += factor × samples[i].
void AddSamples(simd::Form form, int32_t* sums, const uint16_t* samples, int factor, int count);
// sums[i] = sums[i − step] + entering[i] − leaving[i] for i = 0 … count − 1, in order (step 1 or
// 2; sums[−step] … sums[−1] hold the sums before).
void RunningSums(simd::Form form, const uint16_t* entering, const uint16_t* leaving, int32_t* sums, int count,
                 int step);
// sums[i] += entering[i] − leaving[i].
void SlideSums(simd::Form form, int32_t* sums, const uint16_t* entering, const uint16_t* leaving, int count);
// state[i] = (wa × samples[i] + wb × state[i]) / (wa + wb) for positive weights.
void WeightedMean(simd::Form form, const uint16_t* samples, uint16_t* state, int wa, int wb, size_t count);
// sums[i] += entering[i] − leaving[i], then out[i] = value where sums[i] > threshold (or ≥ when
// inclusive), else 0.
// With streaming, out is written past the cache (for outputs too large to stay there).
void SlideAndThreshold(simd::Form form, int32_t* sums, const uint16_t* entering, const uint16_t* leaving,
                       int threshold, bool inclusive, int value, uint16_t* out, int count, bool streaming);
// sums[i] += entering[i] − leaving[i] in 16 bits (exact while the true sums stay below 65536), then
// out[i] = value where sums[i] ≥ least, else 0; least is 0 … 65536.
void SlideAndThreshold16(simd::Form form, uint16_t* sums, const uint16_t* entering, const uint16_t* leaving,
                         int least, int value, uint16_t* out, int count, bool streaming);
// The largest of count ≥ 1 samples.
uint16_t LargestSample(simd::Form form, const uint16_t* samples, int count);
// low[i] = min(lowIn[i], samples[i]), high[i] = max(highIn[i], samples[i]); in place allowed.
void Extremes(simd::Form form, const uint16_t* samples, const uint16_t* lowIn, const uint16_t* highIn, uint16_t* low,
              uint16_t* high, int count);
// lowCount[i] += weight where samples[i] = low[i], highCount[i] likewise, saturating at 65535.
void CountExtremes(simd::Form form, const uint16_t* samples, int weight, const uint16_t* low, const uint16_t* high,
                   uint16_t* lowCount, uint16_t* highCount, int count);

// One row of the trimmed column mean away from the line ends, lanes side by side. The window's
// rows are split at a block boundary: low/high hold the extremes of its rows in the current
// block (restarted by the entering row when it opens a block), tailLow/tailHigh those of its
// rows in the block before (null when the window is one whole block).
struct TrimmedRow {
    const uint16_t* entering;
    const uint16_t* leaving;
    const uint16_t* tailLow;
    const uint16_t* tailHigh;
    bool restart;
    int32_t* sums;
    uint16_t* low;
    uint16_t* high;
    uint16_t* out;
};
// sums[i] += entering[i] − leaving[i]; out[i] = (sums[i] − smallest − largest) / divisor.
void TrimmedInnerRow(simd::Form form, const TrimmedRow& row, int divisor, int count);

// out[i] = low 16 bits of samples[i − n] + … + samples[i + n] for i = 0 … count − 1 (samples
// reaches n beyond both ends); returns the largest out[i].
uint16_t WindowSums16(simd::Form form, const uint16_t* samples, int n, uint16_t* out, int count);

}  // namespace gravimund::mean
