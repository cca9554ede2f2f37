#include "driver/cameras/LumxBinding.h"

#include "driver/api/pux.h"

#include <iterator>

namespace vyk::driver {

namespace {

constexpr int32_t kLumxApiVersion = 4;

// One default entry per function signature: it does nothing and answers 1.
template <class Function>
struct DefaultEntry;

template <class R, class... Args>
struct DefaultEntry<R (*)(Args...)> {
    static R Entry(Args...) { return R(1); }
};

// Only the type of each export is taken from its declaration: the driver never links the library.
template <class Function>
void (*defaultEntry())()
{
    return reinterpret_cast<void (*)()>(&DefaultEntry<Function>::Entry);
}

#define PUX_LUMX_TABLE_ROW(name) \
    {"LUMX_" #name, defaultEntry<decltype(&::LUMX_##name)>(), defaultEntry<decltype(&::LUMX_##name)>()},
LumxRow table[] = {PUX_LUMX_NAMES(PUX_LUMX_TABLE_ROW)};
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
