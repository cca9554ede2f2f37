#include "app/camera/IntelHex.h"

#include <optional>
#include <string_view>

namespace vyk::camera {

namespace {

std::optional<uint8_t> HexByte(std::string_view digits)
{
    int value = 0;
    for (const char c : digits) {
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else
            return std::nullopt;
        value = value * 16 + digit;
    }
    return static_cast<uint8_t>(value);
}

enum class Record { Invalid, Data, EndOfFile };

Record CheckRecord(std::string_view line)
{
    if (line.size() < 11 || line[0] != ':' || (line.size() - 1) % 2 != 0)
        return Record::Invalid;
    const std::size_t bytes = (line.size() - 1) / 2;
    unsigned sum = 0;
    uint8_t fields[4] = {};
    for (std::size_t i = 0; i < bytes; ++i) {
        const auto value = HexByte(line.substr(1 + 2 * i, 2));
        if (!value)
            return Record::Invalid;
        if (i < 4)
            fields[i] = *value;
        sum += *value;
    }
    const uint8_t count = fields[0];
    const uint8_t type = fields[3];
    if (bytes != count + 5u || (sum & 0xFF) != 0 || type > 5)
        return Record::Invalid;
    if (type == 1)
        return count == 0 ? Record::EndOfFile : Record::Invalid;
    return Record::Data;
}

}  // namespace

bool IsValidIntelHex(std::span<const uint8_t> text)
{
    const std::string_view all(reinterpret_cast<const char*>(text.data()), text.size());
    bool ended = false;
    std::size_t start = 0;
    while (start < all.size()) {
        std::size_t end = all.find('\n', start);
        if (end == std::string_view::npos)
            end = all.size();
        std::string_view line = all.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        start = end + 1;
        if (line.empty())
            continue;
        if (ended)
            return false;
        switch (CheckRecord(line)) {
        case Record::Invalid: return false;
        case Record::EndOfFile: ended = true; break;
        case Record::Data: break;
        }
    }
    return ended;
}

}  // namespace vyk::camera
