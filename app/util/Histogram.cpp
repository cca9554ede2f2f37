#include "app/util/Histogram.h"

#include <algorithm>
#include <cstring>
#include <new>

std::int32_t* Histogram::Init(int binCount, int sampleType)
{
    bins_.reset();
    valid_ = false;
    binCount_ = 0;
    if (binCount > 0) {
        bins_.reset(new (std::nothrow) std::int32_t[static_cast<std::size_t>(binCount)]());
    }
    if (bins_) {
        binCount_ = binCount;
    }
    sampleType_ = sampleType;
    samples_ = 0;
    return bins_.get();
}

int Histogram::Compute(const void* data, int n)
{
    if (!bins_) {
        valid_ = false;
        return 0;
    }
    std::fill_n(bins_.get(), binCount_, 0);
    if (binCount_ <= 0 || n < 0 || (n > 0 && data == nullptr)) {
        valid_ = false;
        return 0;
    }
    int values = 0;
    if (sampleType_ == kSamples8) {
        values = 256;
    } else if (sampleType_ == kSamples16) {
        values = 65536;
    } else {
        valid_ = false;
        return sampleType_ - 2;
    }
    int width = 1;
    if (binCount_ < values) {
        width = values / binCount_ + (values % binCount_ != 0 ? 1 : 0);
    }
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    for (int i = 0; i < n; ++i) {
        int value = 0;
        if (sampleType_ == kSamples8) {
            value = bytes[i];
        } else {
            value = bytes[2 * i] | (bytes[2 * i + 1] << 8);
        }
        ++bins_[value / width];
    }
    valid_ = true;
    samples_ = static_cast<std::uint32_t>(n);
    return n;
}

std::int32_t Histogram::GetBin(int bin) const
{
    return (bins_ && bin >= 0 && bin < binCount_) ? bins_[bin] : 0;
}

std::int64_t Histogram::Sum(int first, int last) const
{
    std::int64_t sum = 0;
    for (int k = first; k <= last; ++k) {
        sum += bins_[k];
    }
    return sum;
}

int Histogram::PercentileFromTop(double x) const
{
    if (!valid_ || x < 0 || x > 1) {
        return -1;
    }
    if (samples_ == 0) {
        return 0;
    }
    std::int64_t sum = 0;
    for (int k = binCount_ - 1; k >= 0; --k) {
        sum += bins_[k];
        if (static_cast<double>(sum) / samples_ > x) {
            return k;
        }
    }
    return 0;
}

int Histogram::PercentileFromBottom(double x) const
{
    if (!valid_ || x < 0 || x > 1) {
        return -1;
    }
    if (samples_ == 0) {
        return 0;
    }
    std::int64_t sum = 0;
    for (int k = 0; k < binCount_; ++k) {
        sum += bins_[k];
        if (static_cast<double>(sum) / samples_ > x) {
            return k;
        }
    }
    return binCount_ - 1;
}

int Histogram::CountFrom(int value) const
{
    if (!valid_ || value < 0 || binCount_ < 65536) {
        return -1;
    }
    if (value > 65535) {
        return 0;
    }
    return static_cast<int>(Sum(value, 65535));
}

bool Histogram::MeanVariance(int first, int last, double* mean, double* variance) const
{
    if (mean == nullptr || variance == nullptr || !valid_ || first < 0 || last >= binCount_ || first >= last) {
        return false;
    }
    double count = 0;
    double s1 = 0;
    double s2 = 0;
    for (int k = first; k <= last; ++k) {
        const double n = bins_[k];
        count += n;
        s1 += k * n;
        s2 += static_cast<double>(k) * k * n;
    }
    if (count > 1) {
        *mean = s1 / count;
        *variance = (s2 - s1 * s1 / count) / (count - 1);
        return true;
    }
    *mean = 0;
    *variance = 0;
    return false;
}

bool Histogram::FractionFrom(int value, double* fraction) const
{
    if (fraction == nullptr || !valid_ || binCount_ < 255 || value < 0 || value > 254) {
        return false;
    }
    *fraction = static_cast<double>(Sum(value, 254)) / samples_;
    return true;
}

int Histogram::SaturatedFraction(double* fraction) const
{
    if (fraction == nullptr) {
        return -1;
    }
    *fraction = 0;
    if (!valid_ || binCount_ < 256 || samples_ == 0) {
        return -1;
    }
    *fraction = static_cast<double>(Sum(255, binCount_ - 1)) / samples_;
    return 0;
}

int Histogram::FractionUpTo(int value, double* fraction) const
{
    if (fraction == nullptr) {
        return -1;
    }
    *fraction = 0;
    if (!valid_ || value < 0 || value > binCount_ - 1 || samples_ == 0) {
        return -1;
    }
    *fraction = static_cast<double>(Sum(0, value)) / samples_;
    return 0;
}
