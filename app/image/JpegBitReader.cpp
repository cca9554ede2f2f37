#include "app/image/JpegBitReader.h"

#include "app/image/JpegTables.h"

bool JpegHuffmanTable::Build(std::span<const std::uint8_t, 16> counts, std::span<const std::uint8_t> values)
{
    std::array<jpeg::HuffmanCode, 256> codes{};
    int total = 0;
    for (std::uint8_t count : counts) {
        total += count;
    }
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
                const auto prefix = static_cast<std::size_t>((code.code << shift) | fill);
                lookLength[prefix] = static_cast<std::uint8_t>(length);
                lookSymbol[prefix] = values[static_cast<std::size_t>(k + i)];
            }
        }
        k += count;
    }
    defined = true;
    return true;
}

int JpegBitReader::DecodeHuffman(const JpegHuffmanTable& table)
{
    Fill();
    const auto look = static_cast<std::size_t>((accumulator_ >> (bitCount_ - 8)) & 0xFF);
    if (const int length = table.lookLength[look]; length != 0) {
        bitCount_ -= length;
        return table.lookSymbol[look];
    }
    // Longer codes: their prefixes exceed every shorter code, so the search starts at 9 bits.
    int code = GetBits(9);
    int length = 9;
    while (length <= 16 && code > table.maxCode[static_cast<std::size_t>(length)]) {
        code = (code << 1) | GetBits(1);
        ++length;
    }
    if (length > 16) {
        return 0;
    }
    const auto l = static_cast<std::size_t>(length);
    const int index = table.valuePointer[l] + code - table.minCode[l];
    return index < table.symbolCount ? table.symbols[static_cast<std::size_t>(index)] : 0;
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
    accumulator_ = 0;
    bitCount_ = 0;
    int marker = pendingMarker_;
    pendingMarker_ = 0;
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
