#pragma once

// The driver's binding of the outside USB camera library: the table of its 77 names, loaded
// from the driver's own folder, and the call-through functions by which the driver calls the
// 37 it uses. A call before loading, after unloading, or of a name the library lacks reaches
// the name's default entry, which answers 0 (false).

#include "driver/cameras/CameraAccessLoader.h"
#include "platform/torfex/torfex_api.h"

#include <cstddef>
#include <span>
#include <string_view>

namespace vyk::driver {

inline constexpr std::string_view kUsbLibraryFile = "libtorfex.so";

namespace torfex {

enum Row : size_t {
#define PUX_TORFEX_ROW(name) row_##name,
    TORFEX_NAMES(PUX_TORFEX_ROW)
#undef PUX_TORFEX_ROW
    kRowCount
};

std::span<LumxRow> Rows();

}  // namespace torfex

inline constexpr size_t kTorfexNameCount = torfex::kRowCount;

// LoadUsbLibrary(path or null, module name or null, fallback flag) -> names resolved. The
// library is only ever loaded by absolute path: the fallback flag is accepted and ignored.
int LoadUsbLibrary(const char* path, const char* moduleName, int fallback);
// Frees the library; every name holds its default entry again.
void UnloadUsbLibrary();
// 1 when the library is loaded (its file name then goes into a non-empty buffer), else 0.
int GetUsbLibraryPath(std::span<char> buffer);

// The call-through functions, typed as the library declares its functions.
namespace usb {
#define PUX_TORFEX_CALL_THROUGH(name) \
    inline constexpr auto name = &CallThrough<&torfex::Rows, torfex::row_##name, decltype(&::name)>::Call;
TORFEX_CLIENT_NAMES(PUX_TORFEX_CALL_THROUGH)
#undef PUX_TORFEX_CALL_THROUGH
}  // namespace usb

}  // namespace vyk::driver
