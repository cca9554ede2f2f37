/*
 * Prepares Huffman tables for decoding and feeds entropy-coded bytes to the bit-level calls
 * declared in the header. Build lays each table out three ways: code ranges by length, an 8-bit
 * look-up, and a 10-bit one that includes the value bits. Refill stocks the accumulator, going
 * through NextByte wherever a 0xFF needs care; a marker found there waits in pendingMarker_ until
 * TakeMarker collects it. The bits held are the low bitCount_ bits of accumulator_; what lies
 * above them is stale, and the readers mask it off.
 */
#include "app/image/JpegBitReader.h"

#include "app/image/JpegTables.h"

#include <cstring>

bool JpegHuffmanTable::Build(std::span<const std::uint8_t, 16> counts, std::span<const std::uint8_t> values)
{
    std::array<jpeg::HuffmanCode, 256> codes{};
    int total = 0;
    for (std::uint8_t count : counts) {
        total += count;
    }
    // Both checks come before the reset, so a refused table leaves the old contents as they were.
    // ReadHuffmanTables has already held the total to 256, the size of codes and symbols.
    if (total > static_cast<int>(values.size()) || !jpeg::GenerateCodes(counts, codes)) {
        return false;
    }
    *this = JpegHuffmanTable{};
    symbolCount = total;
    for (int i = 0; i < total; ++i) {
        symbols[static_cast<std::size_t>(i)] = values[static_cast<std::size_t>(i)];
    }
    int k = 0;
    for (int length = 1; length <= 16; ++length) {
        const int count = counts[static_cast<std::size_t>(length - 1)];
        const auto l = static_cast<std::size_t>(length);
        maxCode[l] = -1;
        if (count == 0) {
            continue;
        }
        valuePointer[l] = k;
        minCode[l] = codes[static_cast<std::size_t>(k)].code;
        maxCode[l] = codes[static_cast<std::size_t>(k + count - 1)].code;
        for (int i = 0; i < count && length <= 8; ++i) {
            const jpeg::HuffmanCode code = codes[static_cast<std::size_t>(k + i)];
            const int shift = 8 - length;
            for (int fill = 0; fill < (1 << shift); ++fill) {
                // Every 8-bit prefix that starts with the code gets its entry: the 3-bit code 101
                // has shift 5 and fills 160 to 191.
                const auto prefix = static_cast<std::size_t>((code.code << shift) | fill);
                lookLength[prefix] = static_cast<std::uint8_t>(length);
                lookSymbol[prefix] = values[static_cast<std::size_t>(k + i)];
            }
        }
        k += count;
    }
    // The short codes as the look-ahead resolves them, then those of 9 and 10 bits as the
    // search for longer codes does (an index past the symbols gives 0 there).
    for (int prefix = 0; prefix < (1 << kFastBits); ++prefix) {
        int length = lookLength[static_cast<std::size_t>(prefix >> (kFastBits - 8))];
        int symbol = lookSymbol[static_cast<std::size_t>(prefix >> (kFastBits - 8))];
        for (int l = 9; length == 0 && l <= kFastBits; ++l) {
            const int code = prefix >> (kFastBits - l);
            const auto at = static_cast<std::size_t>(l);
            if (code <= maxCode[at]) {
                const int index = valuePointer[at] + code - minCode[at];
                length = l;
                symbol = index < symbolCount ? symbols[static_cast<std::size_t>(index)] : 0;
            }
        }
        const int size = symbol & 15;
        // The entry stays 0, which sends DecodeBlock to DecodeHuffman and GetBits instead.
        if (length == 0 || length + size > kFastBits) {
            continue;
        }
        // With the 3-bit code 101 and size 2, prefix 1011001010 gives (prefix >> 5) & 3 = 2;
        // Extend keeps 2 and the entry takes 5 bits.
        const int bits = (prefix >> (kFastBits - length - size)) & ((1 << size) - 1);
        const auto value = static_cast<std::uint16_t>(JpegBitReader::Extend(size, bits));
        fast[static_cast<std::size_t>(prefix)] = static_cast<std::uint32_t>(value) << 16 |
                                                 static_cast<std::uint32_t>(symbol) << 8 |
                                                 static_cast<std::uint32_t>(length + size);
    }
    defined = true;
    return true;
}

// Longer codes: their prefixes exceed every shorter code, so the search starts at 9 bits. A
// code longer than 16 bits takes 17 bits and gives 0.
int JpegBitReader::DecodeLongCode(const JpegHuffmanTable& table)
{
    // DecodeHuffman has just called Fill, so at least 32 bits are held and the shift cannot be
    // negative.
    const auto peek = static_cast<int>((accumulator_ >> (bitCount_ - 16)) & 0xFFFF);
    for (int length = 9; length <= 16; ++length) {
        const int code = peek >> (16 - length);
        const auto l = static_cast<std::size_t>(length);
        if (code <= table.maxCode[l]) {
            bitCount_ -= length;
            const int index = table.valuePointer[l] + code - table.minCode[l];
            return index < table.symbolCount ? table.symbols[static_cast<std::size_t>(index)] : 0;
        }
    }
    bitCount_ -= 16;
    GetBits(1);
    return 0;
}

void JpegBitReader::Refill()
{
    // Whole bytes up to 56 bits held; eight bytes without 0xFF go in one step.
    const int room = (63 - bitCount_) / 8;
    if (pendingMarker_ == 0 && position_ + 8 <= data_.size()) {
        std::uint64_t word;
        std::memcpy(&word, data_.data() + position_, sizeof word);
        word = __builtin_bswap64(word);
        const std::uint64_t inverse = ~word;
        // A zero byte in the complement is a 0xFF in the word. All eight bytes are tested though
        // at most seven are taken.
        if (((inverse - 0x0101010101010101u) & ~inverse & 0x8080808080808080u) == 0) {
            // Fill calls only below 32 bits, so room is 4 to 7 and neither shift reaches 64, which
            // would be undefined. The word's unused low bytes are read again next time.
            accumulator_ = accumulator_ << (8 * room) | word >> (64 - 8 * room);
            position_ += static_cast<std::size_t>(room);
            bitCount_ += 8 * room;
            return;
        }
    }
    for (int i = 0; i < room; ++i) {
        accumulator_ = (accumulator_ << 8) | NextByte();
        bitCount_ += 8;
    }
}

std::uint32_t JpegBitReader::NextByte()
{
    if (pendingMarker_ != 0 || position_ >= data_.size()) {
        return 0;
    }
    const std::uint8_t byte = data_[position_++];
    if (byte != 0xFF) {
        return byte;
    }
    while (position_ < data_.size() && data_[position_] == 0xFF) {
        ++position_;
    }
    if (position_ >= data_.size()) {
        return 0;
    }
    const std::uint8_t code = data_[position_++];
    if (code == 0) {
        return 0xFF;
    }
    pendingMarker_ = code;
    return 0;
}

int JpegBitReader::TakeMarker()
{
    // Refill never reads beyond a marker, so the bits dropped are data before it or the zeros
    // supplied after it.
    accumulator_ = 0;
    bitCount_ = 0;
    int marker = pendingMarker_;
    pendingMarker_ = 0;
    // A stuffed 0xFF 0x00 met in the search leaves marker at 0, so the loop goes on.
    while (marker == 0 && position_ < data_.size()) {
        if (data_[position_++] != 0xFF) {
            continue;
        }
        while (position_ < data_.size() && data_[position_] == 0xFF) {
            ++position_;
        }
        if (position_ < data_.size()) {
            marker = data_[position_++];
        }
    }
    return marker;
}
