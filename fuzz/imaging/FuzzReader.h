#pragma once

// Takes the values a fuzz target needs from the front of its input; 0 once it is used up.

#include <algorithm>
#include <cstddef>
#include <cstdint>

class FuzzReader {
public:
    FuzzReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    int Byte() { return at_ < size_ ? data_[at_++] : 0; }
    int Word() { return Byte() | (Byte() << 8); }
    // An int in lo .. hi.
    int Range(int lo, int hi) { return lo + Word() % (hi - lo + 1); }
    // A double of either sign with fractions, sometimes 0 or far out.
    double Real(double scale)
    {
        const int kind = Byte() % 8;
        if (kind == 0) {
            return 0.0;
        }
        const double v = (Word() - 32768) / 32768.0 * scale;
        return kind == 1 ? v * 1e6 : v;
    }
    std::size_t Left() const { return size_ - std::min(at_, size_); }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};
