#include "app/resources/RcTable.h"

#include <algorithm>
#include <cstring>

const char* FindRcString(std::span<const RcString> table, int id)
{
    const auto it = std::lower_bound(table.begin(), table.end(), id,
                                     [](const RcString& entry, int key) { return entry.id < key; });
    return it != table.end() && it->id == id ? it->text : nullptr;
}

int FindRcEntry(std::span<const RcString> strings, int32_t type, int32_t id, const void** data, uint32_t* size)
{
    if (!data || !size || type != kRcString)
        return 0;
    const char* text = FindRcString(strings, id);
    if (!text)
        return 0;
    *data = text;
    *size = static_cast<uint32_t>(std::strlen(text));
    return 1;
}
