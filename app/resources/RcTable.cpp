#include "app/resources/RcTable.h"

#include <algorithm>
#include <cstring>
#include <tuple>

namespace {

// The named resources: the four states of the refresh button (up, down, focused, disabled).
struct NamedId {
    std::string_view name;
    int id;
};
constexpr NamedId kNamedIds[] = {
    {"REFRESHU", 30001},
    {"REFRESHD", 30002},
    {"REFRESHF", 30003},
    {"REFRESHX", 30004},
    {"SHIFTLEFT", 30011},
    {"SHIFTUP", 30012},
    {"SHIFTRIGHT", 30013},
    {"SHIFTDOWN", 30014},
    {"SHIFTRESET", 30015},
};

} // namespace

const char* FindRcString(std::span<const RcString> table, int id)
{
    const auto it = std::lower_bound(table.begin(), table.end(), id,
                                     [](const RcString& entry, int key) { return entry.id < key; });
    return it != table.end() && it->id == id ? it->text : nullptr;
}

const RcBlock* FindRcBlock(std::span<const RcBlock> table, int32_t type, int32_t id)
{
    const auto key = std::make_tuple(type, id);
    const auto it = std::lower_bound(table.begin(), table.end(), key, [](const RcBlock& entry, const auto& k) {
        return std::make_tuple(entry.type, entry.id) < k;
    });
    return it != table.end() && it->type == type && it->id == id ? &*it : nullptr;
}

int FindRcEntry(std::span<const RcString> strings, int32_t type, int32_t id, const void** data, uint32_t* size)
{
    return FindRcEntry(strings, {}, type, id, data, size);
}

int FindRcEntry(std::span<const RcString> strings, std::span<const RcBlock> blocks, int32_t type, int32_t id,
                const void** data, uint32_t* size)
{
    if (!data || !size)
        return 0;
    if (type == kRcString) {
        const char* text = FindRcString(strings, id);
        if (!text)
            return 0;
        *data = text;
        *size = static_cast<uint32_t>(std::strlen(text));
        return 1;
    }
    const RcBlock* block = FindRcBlock(blocks, type, id);
    if (!block)
        return 0;
    *data = block->data;
    *size = block->size;
    return 1;
}

int RcNamedId(std::string_view name)
{
    for (const NamedId& entry : kNamedIds)
        if (entry.name == name)
            return entry.id;
    return 0;
}
