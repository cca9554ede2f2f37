#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

// A Huffman table prepared for decoding: the canonical code ranges of each length and an 8-bit
// look-ahead that resolves every code of at most 8 bits at once.
struct JpegHuffmanTable {
    // False when the counts do not fit 16-bit codes or exceed the symbols given.
    bool Build(std::span<const std::uint8_t, 16> counts, std::span<const std::uint8_t> symbols);

    bool defined = false;
    int symbolCount = 0;
    std::array<std::uint8_t, 256> symbols{};
    // By code length 1..16: the largest code (-1: none), the first code and its symbol index.
    std::array<std::int32_t, 17> maxCode{};
    std::array<std::int32_t, 17> minCode{};
    std::array<std::int32_t, 17> valuePointer{};
    // By the next 8 bits: the length of the code they start with (0: longer) and its symbol.
    std::array<std::uint8_t, 256> lookLength{};
    std::array<std::uint8_t, 256> lookSymbol{};
    // By the next kFastBits bits, for a code and value bits that both lie within them: the
    // value (bits 16..31, signed), the symbol (8..15) and the bits they take (0..7; 0: not
    // within them).
    static constexpr int kFastBits = 10;
    std::array<std::uint32_t, 1 << kFastBits> fast{};
};

// The entropy-coded input. Stuffed 0xFF 0x00 pairs give 0xFF, fill bytes are skipped, and a
// marker stops the reading: from then on, as past the end of the data, zero bits are read.
// Bits wait in a 64-bit accumulator, refilled several bytes at a time where no 0xFF is near.
class JpegBitReader {
public:
    explicit JpegBitReader(std::span<const std::uint8_t> data) : data_(data) {}

    // `count` bits (0..16), most significant first.
    int GetBits(int count)
    {
        if (count == 0) {
            return 0;
        }
        Fill();
        bitCount_ -= count;
        return static_cast<int>((accumulator_ >> bitCount_) & ((1u << count) - 1));
    }
    // The next symbol of `table`; 0 for a code that the table does not hold.
    int DecodeHuffman(const JpegHuffmanTable& table)
    {
        Fill();
        const auto look = static_cast<std::size_t>((accumulator_ >> (bitCount_ - 8)) & 0xFF);
        if (const int length = table.lookLength[look]; length != 0) {
            bitCount_ -= length;
            return table.lookSymbol[look];
        }
        return DecodeLongCode(table);
    }
    // The next `count` (1..32) bits, left where they are.
    std::uint32_t Peek(int count)
    {
        Fill();
        return static_cast<std::uint32_t>(accumulator_ >> (bitCount_ - count)) & (~std::uint32_t{0} >> (32 - count));
    }
    // Takes `count` bits of those a Peek has shown.
    void Skip(int count) { bitCount_ -= count; }
    // The signed value of `size` bits `bits` (the low half of each size category is negative).
    static int Extend(int size, int bits)
    {
        return size == 0 ? 0 : bits < (1 << (size - 1)) ? bits - (1 << size) + 1 : bits;
    }

    // Drops the bits held and takes the next marker (the one that stopped the reading, or the
    // next one in the data); its code, or 0 when the data end first.
    int TakeMarker();

private:
    // Keeps at least 32 bits in the accumulator: a code and its value bits.
    void Fill()
    {
        if (bitCount_ < 32) {
            Refill();
        }
    }
    void Refill();
    int DecodeLongCode(const JpegHuffmanTable& table);
    std::uint32_t NextByte();

    std::span<const std::uint8_t> data_;
    std::size_t position_ = 0;
    std::uint64_t accumulator_ = 0;
    int bitCount_ = 0;
    int pendingMarker_ = 0;
};
