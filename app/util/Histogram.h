#pragma once

#include <cstdint>
#include <memory>

// Counts the samples of an 8-bit or 16-bit buffer into bins and answers the exposure and focus
// questions asked of an image. One user at a time; no locking.
class Histogram {
public:
    enum SampleType : int { kSamples8 = 1, kSamples16 = 2 };

    // Replaces the bins by `binCount` zeroed counters; null (and no bins) when that fails.
    std::int32_t* Init(int binCount, int sampleType);
    // Counts n samples (bytes, or 16-bit little-endian values); n on success, 0 without bins or
    // with a bad bin count or n, type - 2 for an unknown sample type.
    int Compute(const void* data, int n);

    int PercentileFromTop(double x) const;
    int PercentileFromBottom(double x) const;
    int CountFrom(int value) const;
    bool MeanVariance(int first, int last, double* mean, double* variance) const;
    bool FractionFrom(int value, double* fraction) const;
    int SaturatedFraction(double* fraction) const;
    int FractionUpTo(int value, double* fraction) const;

    bool IsValid() const { return valid_; }
    int GetBinCount() const { return binCount_; }
    int GetSampleType() const { return sampleType_; }
    std::uint32_t GetSamples() const { return samples_; }
    // Counter of `bin`; 0 outside the bins.
    std::int32_t GetBin(int bin) const;

private:
    // Sum of the counters first..last (both inside the bins).
    std::int64_t Sum(int first, int last) const;

    std::unique_ptr<std::int32_t[]> bins_;
    bool valid_ = false;
    int sampleType_ = 0;
    int binCount_ = 0;
    std::uint32_t samples_ = 0;
};
