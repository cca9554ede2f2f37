// The names of the parameter sets: each named set keeps a current name beside its default name.
// Names are copied bounded, so a longer text is cut to what a name has room for.
#include <cstring>

#include "imaging/facade/ZaleqInterpolationsInterface1.h"
#include "imaging/facade/ZaleqParameterTable.h"

using gravimund::ParameterSetEntry;

namespace {

constexpr size_t kNameCapacity = ZaleqParameterSatz<>::kNameCapacity;

void CopyName(char* target, const char* source)
{
    const size_t length = strnlen(source, kNameCapacity - 1);
    std::memcpy(target, source, length);
    target[length] = '\0';
}

// The named set an id addresses; null for the unnamed sets, control ids and unknown ids.
const ParameterSetEntry* NamedSet(int id)
{
    const ParameterSetEntry* set = gravimund::FindParameterSet(id);
    return set != nullptr && set->defaultName != nullptr ? set : nullptr;
}

}  // namespace

int ZaleqInterpolationsInterface1::GetParameterName(int id, char* name)
{
    if (name == nullptr)
        return 0;
    const ParameterSetEntry* set = NamedSet(id);
    CopyName(name, set != nullptr ? Storage(set->id).name : gravimund::kUnknownParameterName);
    return 0;
}

int ZaleqInterpolationsInterface1::GetDefaultParameterName(int id, char* name)
{
    if (name == nullptr)
        return 0;
    const ParameterSetEntry* set = NamedSet(id);
    CopyName(name, set != nullptr ? set->defaultName : gravimund::kUnknownParameterName);
    return 0;
}

int ZaleqInterpolationsInterface1::SetParameterName(int id, const char* name)
{
    if (const ParameterSetEntry* set = NamedSet(id))
        CopyName(Storage(set->id).name, name != nullptr ? name : set->defaultName);
    return 0;
}

// Only the default names are searched: a set renamed by its user is still found by its default.
int ZaleqInterpolationsInterface1::GetParameterIdFromName(int* id, const char* name)
{
    if (id == nullptr)
        return 0;
    *id = -1;
    if (name == nullptr)
        return 0;
    for (const int setId : gravimund::NamedParameterSets()) {
        if (std::strcmp(NamedSet(setId)->defaultName, name) == 0) {
            *id = setId;
            break;
        }
    }
    return 0;
}

// 1 when the array was filled (or had no room), 0 when every id fitted with room to spare.
int ZaleqInterpolationsInterface1::GetParameterIdListe(int capacity, int* count, int* ids)
{
    const std::span<const int> named = gravimund::NamedParameterSets();
    const int room = ids != nullptr ? capacity : 0;
    int written = 0;
    for (; written < room && written < static_cast<int>(named.size()); ++written)
        ids[written] = named[written];
    if (count != nullptr)
        *count = written;
    return room <= 0 || written == room ? 1 : 0;
}
