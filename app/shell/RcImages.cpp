#include "app/shell/RcImages.h"

#include "app/image/BitmapResource.h"
#include "app/resources/ProgramBitmaps.h"
#include "app/resources/RcBitmap.h"
#include "app/resources/RcTable.h"
#include "app/resources/share/SharedImages.h"
#include "app/shell/RcModule.h"

#include <cstring>
#include <functional>

namespace {

// The entry from the first module that holds it; the program's own copy is the caller's
// fallback.
bool FindEntry(const RcModule* named, int32_t type, int id, const void*& data, uint32_t& size)
{
    const RcModule* order[] = {named, named ? nullptr : CurrentRcModule(), named ? nullptr : SharedRcModule()};
    for (const RcModule* module : order)
        if (module && module->Entry(type, id, data, size))
            return true;
    return false;
}

// Entry (`type`, `id`) of the current module or the shared library that `decode` accepts,
// else the program's own copy of it.
bool LoadTable(int32_t type, int id, const std::function<bool(const void*, uint32_t)>& decode)
{
    const void* data = nullptr;
    uint32_t size = 0;
    if (FindEntry(nullptr, type, id, data, size) && decode(data, size))
        return true;
    const RcBlock* own = FindRcBlock(SharedImageTable(), type, id);
    return own && decode(own->data, own->size);
}

bool LoadBitmap(int id, const void* module, ResourceBitmap& out)
{
    const void* data = nullptr;
    uint32_t size = 0;
    if (FindEntry(static_cast<const RcModule*>(module), kRcBitmap, id, data, size) && DecodeRcBitmap(data, size, out))
        return true;
    return ProgramBitmap(id, out.width, out.height, out.bitsPerPixel, out.bits);
}

bool LoadToolBar(int id, std::vector<std::uint16_t>& out)
{
    const void* data = nullptr;
    uint32_t size = 0;
    if (!FindEntry(nullptr, kRcToolBar, id, data, size))
        return false;
    out.resize(size / sizeof(std::uint16_t));
    std::memcpy(out.data(), data, out.size() * sizeof(std::uint16_t));
    return true;
}

} // namespace

void InstallRcImageLookup()
{
    SetBitmapLookup(LoadBitmap);
    SetToolBarLookup(LoadToolBar);
}

std::vector<RcAccel> LoadRcAccelerators(int id)
{
    std::vector<RcAccel> table;
    LoadTable(kRcAccelerator, id,
              [&table](const void* data, uint32_t size) { return DecodeRcAccelerators(data, size, table); });
    return table;
}

bool LoadRcMenu(int id, RcMenu& out)
{
    return LoadTable(kRcMenu, id, [&out](const void* data, uint32_t size) { return DecodeRcMenu(data, size, out); });
}
