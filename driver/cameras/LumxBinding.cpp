#include "driver/cameras/LumxBinding.h"

#include "driver/api/pux.h"

#include <iterator>

namespace vyk::driver {

namespace {

constexpr int32_t kLumxApiVersion = 4;

// Only the type of each export is taken from its declaration: the driver never links the
// library. Every default entry answers 1.
#define PUX_LUMX_TABLE_ROW(name) \
    {"LUMX_" #name, defaultEntry<decltype(&::LUMX_##name), 1>(), defaultEntry<decltype(&::LUMX_##name), 1>()},
LumxRow table[] = {LUMX_EXPORT_NAMES(PUX_LUMX_TABLE_ROW)};
#undef PUX_LUMX_TABLE_ROW

static_assert(std::size(table) == 82);

CameraAccessLoader& loader()
{
    static CameraAccessLoader instance(table);
    return instance;
}

}  // namespace

std::span<LumxRow> lumx::Rows() { return table; }

int LoadCameraAccessLibrary(const char* path, const char* moduleName, int fallback)
{
    return loader().Load(path, moduleName, fallback != 0);
}

void UnloadCameraAccessLibrary() { loader().Unload(); }

int GetCameraAccessLibraryPath(std::span<char> buffer) { return loader().GetPath(buffer) ? 1 : 0; }

int32_t EnsureCameraAccessLibrary()
{
    if (LoadCameraAccessLibrary(nullptr, kDriverModuleName, 0) != int(kLumxNameCount)) {
        return puxErrProcessing;
    }
    LUMX_SetApiVersion(kLumxApiVersion);
    return 0;
}

}  // namespace vyk::driver
