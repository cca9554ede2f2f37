/*
 * Fills tables of function-pointer variables from a loaded library, with a default for each name
 * not found. The pointers lead into the library's code, so call resetBindings() before unloading
 * it, or the variables are left dangling.
 */
#include "platform/loader/SymbolBinder.h"

#include <cstring>

namespace vyk::platform {

namespace {

void store(const BindRow& row, void (*entry)())
{
    static_assert(sizeof(entry) == sizeof(void*));
    // The variable's real function-pointer type is unknown here, so the bytes are copied rather
    // than assigned through a cast pointer.
    std::memcpy(row.slot, &entry, sizeof(entry));
}

}  // namespace

int bindSymbols(const SharedLibrary& library, std::span<const BindRow> rows)
{
    int resolved = 0;
    for (const BindRow& row : rows) {
        void* address = library.symbol(row.name);
        void (*entry)() = row.fallback;
        if (address) {
            std::memcpy(&entry, &address, sizeof(entry));
            ++resolved;
        }
        store(row, entry);
        if (row.loaded) {
            *row.loaded = address != nullptr;
        }
    }
    // With three rows and one missing name this is 2; comparing it with rows.size() tells whether
    // the table is complete.
    return resolved;
}

void resetBindings(std::span<const BindRow> rows)
{
    for (const BindRow& row : rows) {
        store(row, row.fallback);
        if (row.loaded) {
            *row.loaded = false;
        }
    }
}

}  // namespace vyk::platform
