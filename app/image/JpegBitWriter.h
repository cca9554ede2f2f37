#pragma once

#include <cstdint>
#include <vector>

// The entropy-coded output: bits are gathered in a 24-bit accumulator, most significant first,
// and go out byte by byte; a 0xFF data byte is followed by a stuffed 0x00 so that it cannot be
// taken for a marker. The output grows as needed.
class JpegBitWriter {
public:
    explicit JpegBitWriter(std::vector<std::uint8_t>& out) : out_(out) {}

    // Adds the low `count` (1..16) bits of `value`.
    void PutBits(std::uint32_t value, int count)
    {
        bitCount_ += count;
        accumulator_ |= (value & ((1u << count) - 1)) << (24 - bitCount_);
        while (bitCount_ >= 8) {
            const auto byte = static_cast<std::uint8_t>(accumulator_ >> 16);
            out_.push_back(byte);
            if (byte == 0xFF) {
                out_.push_back(0);
            }
            accumulator_ = (accumulator_ << 8) & 0xFFFFFF;
            bitCount_ -= 8;
        }
    }

    // Pads a started byte with 1-bits and empties the accumulator.
    void Flush()
    {
        PutBits(0x7F, 7);
        accumulator_ = 0;
        bitCount_ = 0;
    }

private:
    std::vector<std::uint8_t>& out_;
    std::uint32_t accumulator_ = 0;
    int bitCount_ = 0;
};
