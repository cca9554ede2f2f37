#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The entropy-coded output: bits are gathered in a 64-bit accumulator, most significant first,
// and go out four bytes at a time; a 0xFF data byte is followed by a stuffed 0x00 so that it
// cannot be taken for a marker. Room is made ahead of each block, so a put never grows the
// output.
class JpegBitWriter {
public:
    // Enough for one block: 64 codes of at most 16 + 11 bits, every byte stuffed.
    static constexpr std::size_t kBlockBytes = 2 * (64 * 27 / 8 + 8);

    explicit JpegBitWriter(std::vector<std::uint8_t>& out) : out_(out), used_(out.size()) {}

    // Makes room for `bytes` more output bytes.
    void Reserve(std::size_t bytes)
    {
        if (out_.size() - used_ < bytes) {
            out_.resize(used_ + bytes + out_.size() / 2);
        }
    }

    // Adds the low `count` (1..32) bits of `value`, within the room reserved.
    void PutBits(std::uint32_t value, int count)
    {
        accumulator_ = (accumulator_ << count) | (value & (~std::uint32_t{0} >> (32 - count)));
        bitCount_ += count;
        if (bitCount_ >= 32) {
            bitCount_ -= 32;
            PutWord(static_cast<std::uint32_t>(accumulator_ >> bitCount_));
        }
    }

    // Pads a started byte with 1-bits, empties the accumulator and trims the output to what
    // was written.
    void Flush()
    {
        Reserve(8);
        const int whole = bitCount_ / 8 * 8;
        if (bitCount_ > whole) {
            accumulator_ = (accumulator_ << (whole + 8 - bitCount_)) | ((1u << (whole + 8 - bitCount_)) - 1);
            bitCount_ = whole + 8;
        }
        for (; bitCount_ >= 8; bitCount_ -= 8) {
            PutByte(static_cast<std::uint8_t>(accumulator_ >> (bitCount_ - 8)));
        }
        accumulator_ = 0;
        bitCount_ = 0;
        out_.resize(used_);
    }

private:
    void PutByte(std::uint8_t byte)
    {
        out_[used_++] = byte;
        if (byte == 0xFF) {
            out_[used_++] = 0;
        }
    }

    void PutWord(std::uint32_t word)
    {
        // A byte of 0xFF in the word is a zero byte of its complement.
        const std::uint32_t inverse = ~word;
        if (((inverse - 0x01010101u) & ~inverse & 0x80808080u) == 0) {
            std::uint8_t* at = out_.data() + used_;
            at[0] = static_cast<std::uint8_t>(word >> 24);
            at[1] = static_cast<std::uint8_t>(word >> 16);
            at[2] = static_cast<std::uint8_t>(word >> 8);
            at[3] = static_cast<std::uint8_t>(word);
            used_ += 4;
            return;
        }
        for (int shift = 24; shift >= 0; shift -= 8) {
            PutByte(static_cast<std::uint8_t>(word >> shift));
        }
    }

    std::vector<std::uint8_t>& out_;
    std::size_t used_;
    std::uint64_t accumulator_ = 0;
    int bitCount_ = 0;
};
