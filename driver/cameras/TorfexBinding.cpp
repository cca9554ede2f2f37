/*
 * Keeps one table of the USB library's names and one loader over it, which loading, unloading and
 * the path query all go through.
 */
#include "driver/cameras/TorfexBinding.h"

#include <iterator>

namespace vyk::driver {

namespace {

// Every default entry answers zero (false).
#define PUX_TORFEX_TABLE_ROW(name) {#name, defaultEntry<decltype(&::name), 0>(), defaultEntry<decltype(&::name), 0>()},
LumxRow table[] = {TORFEX_NAMES(PUX_TORFEX_TABLE_ROW)};
#undef PUX_TORFEX_TABLE_ROW

static_assert(std::size(table) == 77);

CameraAccessLoader& loader()
{
    // Built on the first call; C++ guarantees that concurrent first callers still get one and the
    // same loader.
    static CameraAccessLoader instance(table, kUsbLibraryFile);
    return instance;
}

}  // namespace

std::span<LumxRow> torfex::Rows() { return table; }

int LoadUsbLibrary(const char* path, const char* moduleName, int) { return loader().Load(path, moduleName, false); }

void UnloadUsbLibrary() { loader().Unload(); }

int GetUsbLibraryPath(std::span<char> buffer) { return loader().GetPath(buffer) ? 1 : 0; }

}  // namespace vyk::driver
