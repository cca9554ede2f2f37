#pragma once

#include <cstdint>

// Division by a quantiser divisor, rounded half away from zero: (v + d/2) / d for v >= 0 and
// -((d/2 - v) / d) below, with integer division. The quotient comes from a multiplication by
// the divisor's reciprocal, which equals the integer division exactly for divisors up to 4096
// and numerators below 2^20 (the quotient of n is (n x ceil(2^32 / d)) >> 32 there).
class JpegQuantiser {
public:
    static constexpr int kMaxDivisor = 4096;
    static constexpr int kMaxNumerator = 1 << 20;

    JpegQuantiser() = default;
    explicit JpegQuantiser(int divisor)
        : half_(divisor / 2), reciprocal_(((std::uint64_t{1} << 32) + static_cast<std::uint64_t>(divisor) - 1) / static_cast<std::uint64_t>(divisor))
    {
    }

    // Both signs divide |v| + d/2, so the sign is taken off and put back without a branch.
    int Quantise(int v) const
    {
        const int sign = v >> 31;
        return (Divide(((v ^ sign) - sign) + half_) ^ sign) - sign;
    }

    int Half() const { return half_; }
    std::uint64_t Reciprocal() const { return reciprocal_; }

private:
    int Divide(int n) const { return static_cast<int>((static_cast<std::uint64_t>(n) * reciprocal_) >> 32); }

    int half_ = 0;
    std::uint64_t reciprocal_ = 0;
};
