#include "app/camera/LumxBinding.h"

#include "app/camera/LibraryLoader.h"

#include <iterator>

namespace vyk::camera {

namespace lumx {

namespace {

#define VYK_LUMX_ROW(name) MakeRow<pLUMX_##name, kDefault<decltype(&::LUMX_##name)>>("LUMX_" #name),
BindingRow table[] = {LUMX_EXPORT_NAMES(VYK_LUMX_ROW)};
#undef VYK_LUMX_ROW

static_assert(std::size(table) == kLumxNameCount);

}  // namespace

std::span<BindingRow> Rows() { return table; }

}  // namespace lumx

namespace {

// "LumbriX.dll" on this platform.
LibraryLoader& loader()
{
    static LibraryLoader instance("liblumbrix.so", lumx::Rows());
    return instance;
}

}  // namespace

int LoadLumxLibrary(const char* folder) { return loader().Load(folder, false); }

void UnloadLumxLibrary() { loader().Unload(); }

}  // namespace vyk::camera
