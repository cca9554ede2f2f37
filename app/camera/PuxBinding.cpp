#include "app/camera/PuxBinding.h"

#include "app/camera/LibraryLoader.h"

#include <iterator>

namespace vyk::camera {

namespace pux {

namespace {

#define VYK_PUX_ROW(name, value) MakeRow<ppux##name, kDefault<decltype(&::pux##name), value>>("pux" #name),
BindingRow table[] = {VYK_PUX_NAMES(VYK_PUX_ROW)};
#undef VYK_PUX_ROW

static_assert(std::size(table) == kPuxNameCount);

}  // namespace

std::span<BindingRow> Rows() { return table; }

}  // namespace pux

namespace {

// "Puxorin.dll" on this platform.
LibraryLoader& loader()
{
    static LibraryLoader instance("libpuxorin.so", pux::Rows());
    return instance;
}

}  // namespace

int LoadPuxLibrary(const char* folder) { return loader().Load(folder, true); }

void ResolvePuxEntry(int index) { loader().Resolve(index); }

void ResetPuxTable() { loader().Reset(); }

void FreePuxLibrary() { loader().Free(); }

}  // namespace vyk::camera
