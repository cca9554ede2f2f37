#pragma once

// The application's binding of the camera access library (liblumbrix.so): one pointer variable
// per exported name, typed as the library's header declares it, and the table that fills them.
// A variable holds its default entry, which answers 1, before loading, after unloading and for a
// name the loaded file lacks, so every caller may call unconditionally.

#include "app/camera/BindingTable.h"
#include "camaccess/api/Lumbrix.h"
#include "camaccess/api/LumbrixNames.h"

#include <atomic>
#include <cstddef>
#include <span>

namespace vyk::camera::lumx {

// Every default entry answers the library's general failure code.
template <class Function>
inline constexpr Function kDefault = &DefaultEntry<LUMX_RES_FAILED, Function>::Entry;

// The pointer variables (pLUMX_<name>), statically initialised to their default entries, and
// the call-throughs LUMX_<name> that read them.
#define VYK_LUMX_VARIABLE(name)                                                               \
    inline std::atomic<decltype(&::LUMX_##name)> pLUMX_##name{kDefault<decltype(&::LUMX_##name)>}; \
    inline constexpr auto LUMX_##name = &CallThrough<pLUMX_##name>::Call;
LUMX_EXPORT_NAMES(VYK_LUMX_VARIABLE)
#undef VYK_LUMX_VARIABLE

// The rows in table order.
std::span<BindingRow> Rows();

}  // namespace vyk::camera::lumx

namespace vyk::camera {

inline constexpr int kLumxNameCount = 82;

// Loads the camera access library from `folder` (null: the program's folder; the rules of
// ComposeLibraryPath) and fills every row; returns the number of resolved rows, 0 when the file
// could not be loaded (the rows are then left as they were).
int LoadLumxLibrary(const char* folder);
// Frees the library when loaded, clears its handle, every variable back to its default entry,
// every loaded flag cleared.
void UnloadLumxLibrary();

}  // namespace vyk::camera
