/*
 * Pulls the version numbers, the date and the device group out of the #define lines in front of a
 * firmware text. Both parsers share one walker: it finds a '#', checks for the word after it,
 * skips to the name, looks the name up, skips to the value and hands the key index and value
 * position to the caller's visitor, whose false answer ends the walk. Positions are offsets into
 * the view and are checked against its size before a character is read, so the text needs no
 * terminator.
 */
#include "driver/api/FirmwareHeader.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace vyk::driver {

namespace {

using namespace std::string_view_literals;

// The enumerators index kKeys as well as the found flags in ParseFirmwareHeader, so the two lists
// must keep the same order.
enum Key { kHigh, kLow, kGroup, kDay, kMonth, kYear, kKeyCount };
constexpr std::array<std::string_view, kKeyCount> kKeys = {"VERSION_HIGH"sv,      "VERSION_LOW"sv, "DEVICE_GROUP_NAME"sv,
                                                           "VERSION_DAY"sv,       "VERSION_MONTH"sv, "VERSION_YEAR"sv};

// The accepted groups, quotes included; matching runs from the last entry back.
constexpr std::array<std::string_view, 11> kFirmwareGroupNames = {
    "\"Kelvora C24\""sv, "\"KelvoraC24\""sv, "\"Kelvora C18\""sv, "\"KelvoraC18\""sv,
    "\"Kelvora C16\""sv, "\"KelvoraC16\""sv, "\"Kelvora CQ4\""sv, "\"Kelvora\""sv,
    "\"RarezeZOV11\""sv, "\"Pellarion\""sv,  "\"Pellarion\""sv};

bool blank(char c) { return c == ' ' || c == '\t'; }

// The position after the first blank run at or after `position`.
size_t skipToValue(std::string_view text, size_t position)
{
    // Leaves the rest of the current word first, then the blanks behind it; either loop may end at
    // the text's size, which callers may still pass on as a position.
    while (position < text.size() && !blank(text[position])) {
        ++position;
    }
    while (position < text.size() && blank(text[position])) {
        ++position;
    }
    return position;
}

// Leading decimal digits; 0 without any.
uint32_t decimal(std::string_view text, size_t position)
{
    uint32_t value = 0;
    for (; position < text.size() && text[position] >= '0' && text[position] <= '9'; ++position) {
        value = value * 10u + uint32_t(text[position] - '0');
    }
    return value;
}

// Walks the #define lines: `visit`(key index, value position) for each define whose key is
// known, until it answers false or the text ends.
template <typename Visit>
void forEachDefine(std::string_view text, Visit visit)
{
    constexpr std::string_view kDefine = "define";
    size_t position = 0;
    while ((position = text.find('#', position)) != std::string_view::npos) {
        // A run of '#' counts as one, and moving past it before any continue is what keeps the
        // search from finding the same character again.
        while (position < text.size() && text[position] == '#') {
            ++position;
        }
        if (text.substr(position, kDefine.size()) != kDefine) {
            continue;
        }
        position = skipToValue(text, position + kDefine.size());
        const int32_t key = FindDefineKey(text, position, kKeys);
        if (key < 0) {
            continue;
        }
        position = skipToValue(text, position + kKeys[size_t(key)].size());
        if (!visit(key, position)) {
            return;
        }
    }
}

}  // namespace

int32_t FindDefineKey(std::string_view text, size_t position, std::span<const std::string_view> keys)
{
    // The strict size comparison means that a key reaching exactly to the end of the text does not
    // match, so at least one character is left behind a match.
    for (size_t i = keys.size(); i-- > 0;) {
        const std::string_view key = keys[i];
        if (position < text.size() && key.size() < text.size() - position && text.substr(position, key.size()) == key) {
            return int32_t(i);
        }
    }
    return -1;
}

int32_t ParseFirmwareHeader(std::string_view text, puxVersion& out)
{
    // One flag per key, the group included although its value is not stored here: the walk ends
    // early once all six were seen, and until then a repeated define overwrites the earlier value.
    std::array<bool, kKeyCount> found{};
    forEachDefine(text, [&](int32_t key, size_t value) {
        switch (key) {
        case kHigh:
            out.major = decimal(text, value);
            break;
        case kLow:
            out.minor = decimal(text, value);
            break;
        case kDay:
            out.day = decimal(text, value + 1);  // after the opening quote
            break;
        case kMonth:
            out.month = decimal(text, value + 1);
            break;
        case kYear:
            out.year = decimal(text, value + 1);
            break;
        default:
            break;
        }
        found[size_t(key)] = true;
        return !std::all_of(found.begin(), found.end(), [](bool f) { return f; });
    });
    return puxOK;
}

int32_t ParseFirmwareGroupName(std::string_view text, std::span<char> field)
{
    int32_t result = puxErrUnknownType;
    forEachDefine(text, [&](int32_t key, size_t value) {
        if (key != kGroup) {
            return true;
        }
        const int32_t group = FindDefineKey(text, value, kFirmwareGroupNames);
        if (group >= 0 && !field.empty()) {
            // Drops the quotes at both ends: the 13 characters of "Kelvora C24" with quotes become
            // 11.
            const std::string_view quoted = kFirmwareGroupNames[size_t(group)];
            const std::string_view name = quoted.substr(1, quoted.size() - 2);
            std::fill(field.begin(), field.end(), '\0');
            std::memcpy(field.data(), name.data(), std::min(name.size(), field.size() - 1));
            result = puxOK;
        }
        return false;
    });
    return result;
}

}  // namespace vyk::driver
