#pragma once

#include "platform/loader/SharedLibrary.h"

#include <span>

namespace vyk::platform {

// One row of a binding table: a name to look up in a loaded library, the pointer variable
// it fills, and the default entry that the variable keeps when the name is missing.
struct BindRow {
    bool* loaded;           // set to whether the name resolved; may be null
    void* slot;             // address of the function-pointer variable
    void (*fallback)();     // default entry, stored as a generic function pointer
    const char* name;
};

template <class R, class... A>
BindRow bindRow(bool* loaded, R (**slot)(A...), R (*fallback)(A...), const char* name)
{
    return BindRow{loaded, slot, reinterpret_cast<void (*)()>(fallback), name};
}

// Looks every name up in `library` and fills its variable; a missing name (or an unloaded
// library) keeps the default entry. Returns how many names resolved.
int bindSymbols(const SharedLibrary& library, std::span<const BindRow> rows);

// Puts every variable back to its default entry, as before loading.
void resetBindings(std::span<const BindRow> rows);

}  // namespace vyk::platform
