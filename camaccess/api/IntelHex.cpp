#include "camaccess/api/IntelHex.h"

#include <algorithm>

namespace vyk::lumbrix {

namespace {

int hexDigit(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

std::string_view trimmed(std::string_view line)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!line.empty() && blank(line.back())) {
        line.remove_suffix(1);
    }
    while (!line.empty() && blank(line.front())) {
        line.remove_prefix(1);
    }
    return line;
}

// The bytes of a record line after its ':', or nothing for a digit that is not hexadecimal
// or an odd number of digits.
std::optional<std::vector<std::uint8_t>> recordBytes(std::string_view digits)
{
    if (digits.size() % 2 != 0) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes;
    bytes.reserve(digits.size() / 2);
    for (std::size_t i = 0; i < digits.size(); i += 2) {
        const int high = hexDigit(digits[i]);
        const int low = hexDigit(digits[i + 1]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        bytes.push_back(static_cast<std::uint8_t>(high << 4 | low));
    }
    return bytes;
}

}  // namespace

std::optional<std::vector<FlashBlock>> ParseIntelHex(std::string_view text)
{
    text = text.substr(0, std::min(text.find('\0'), text.size()));
    std::vector<FlashBlock> blocks;
    std::uint32_t base = 0;
    bool inRecords = false;
    bool ended = false;
    while (!text.empty()) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        const std::string_view line = trimmed(text.substr(0, end));
        text.remove_prefix(std::min(end + 1, text.size()));
        if (line.empty()) {
            continue;
        }
        if (line.front() != ':') {
            // The firmware's C header stands before the first record; nothing else may.
            if (inRecords) {
                return std::nullopt;
            }
            continue;
        }
        if (ended) {
            return std::nullopt;
        }
        inRecords = true;
        const auto bytes = recordBytes(line.substr(1));
        // Byte count, two address bytes, type, data, checksum.
        if (!bytes || bytes->size() < 5 || bytes->size() != std::size_t{(*bytes)[0]} + 5) {
            return std::nullopt;
        }
        std::uint8_t sum = 0;
        for (std::uint8_t b : *bytes) {
            sum = static_cast<std::uint8_t>(sum + b);
        }
        if (sum != 0) {
            return std::nullopt;
        }
        const std::uint8_t count = (*bytes)[0];
        const std::uint32_t address = std::uint32_t{(*bytes)[1]} << 8 | (*bytes)[2];
        const std::uint8_t type = (*bytes)[3];
        const auto data = bytes->begin() + 4;
        const std::uint32_t value16 = count == 2 ? (std::uint32_t{data[0]} << 8 | data[1]) : 0;
        switch (type) {
        case 0:
            blocks.push_back({base + address, std::vector<std::uint8_t>(data, data + count)});
            break;
        case 1:
            if (count != 0) {
                return std::nullopt;
            }
            ended = true;
            break;
        case 2:
        case 4:
            if (count != 2) {
                return std::nullopt;
            }
            base = type == 2 ? value16 << 4 : value16 << 16;
            break;
        case 3:
        case 5:
            break;
        default:
            return std::nullopt;
        }
    }
    if (!ended) {
        return std::nullopt;
    }
    return blocks;
}

}  // namespace vyk::lumbrix
