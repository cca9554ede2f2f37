#pragma once

// The machinery both library bindings share: a table of rows {loaded flag, how to fill the
// pointer variable, name}, the file a folder argument names, and binding a loaded library.

#include "platform/loader/SharedLibrary.h"

#include <atomic>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace vyk::camera {

// One row of a binding table. The pointer variable itself is a typed atomic of its own; the row
// reaches it through `bind` (store a found address, or the default entry for null) and
// `holdsDefault`, so one loop serves every signature.
struct BindingRow {
    int loaded;  // 1 once the name was looked up, 0 after unloading
    void (*bind)(void* address);
    bool (*holdsDefault)();
    const char* name;
};

// The pointer variable `Variable`'s side of a row; `Fallback` is its default entry.
template <auto& Variable, auto Fallback>
void BindVariable(void* address)
{
    using Function = decltype(Fallback);
    Variable.store(address ? reinterpret_cast<Function>(address) : Fallback, std::memory_order_relaxed);
}

template <auto& Variable, auto Fallback>
bool VariableHoldsDefault()
{
    return Variable.load(std::memory_order_relaxed) == Fallback;
}

// The row of a pointer variable and its default entry.
template <auto& Variable, auto Fallback>
constexpr BindingRow MakeRow(const char* name)
{
    return {0, &BindVariable<Variable, Fallback>, &VariableHoldsDefault<Variable, Fallback>, name};
}

// The default entry of a signature: ignores its arguments and answers `Value` (nothing for a
// function without result).
template <int Value, class Function>
struct DefaultEntry;

template <int Value, class R, class... Args>
struct DefaultEntry<Value, R (*)(Args...)> {
    static R Entry(Args...)
    {
        if constexpr (!std::is_void_v<R>) {
            return R(Value);
        }
    }
};

// Calls through a pointer variable. Every thread calls without a lock; the variables are
// written only while no camera thread runs (start-up and shut-down), so relaxed loads suffice.
template <auto& Variable, class Function = typename std::remove_reference_t<decltype(Variable)>::value_type>
struct CallThrough;

template <auto& Variable, class R, class... Args>
struct CallThrough<Variable, R (*)(Args...)> {
    static R Call(Args... args) { return Variable.load(std::memory_order_relaxed)(args...); }
};

// The library file that a folder argument names, or empty when nothing may be loaded. A folder
// ending in a separator gets `fileName`; one whose last part already is `fileName` (compared
// without regard to case) is used as it stands; any other gets a separator and `fileName`.
// '/' and '\' both separate and come out as '/'. Only an absolute path is returned: an empty
// or relative argument is refused, so no search path and no current folder take part.
std::string ComposeLibraryPath(std::string_view folder, std::string_view fileName);

// Looks every row's name up in `library` (every row when it is not loaded: all keep their
// default entries) and sets its loaded flag; returns how many rows are resolved.
int BindRows(const platform::SharedLibrary& library, std::span<BindingRow> rows);
// Looks up one row.
void BindRow(const platform::SharedLibrary& library, BindingRow& row);
// Every variable back to its default entry, every loaded flag cleared.
void ResetRows(std::span<BindingRow> rows);
// Rows whose variable no longer holds its default entry.
int CountResolved(std::span<const BindingRow> rows);

}  // namespace vyk::camera
