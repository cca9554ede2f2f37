#include "app/image/BitmapResource.h"

#include "app/resources/ProgramBitmaps.h"

#include <mutex>

namespace {

struct LookupSlot {
    std::mutex guard;
    BitmapLookup lookup;
    ToolBarLookup toolBar;
};

LookupSlot& Slot()
{
    static LookupSlot slot;
    return slot;
}

} // namespace

void SetBitmapLookup(BitmapLookup lookup)
{
    LookupSlot& slot = Slot();
    std::lock_guard<std::mutex> hold(slot.guard);
    slot.lookup = std::move(lookup);
}

bool LoadResourceBitmap(int id, const void* module, ResourceBitmap& out)
{
    BitmapLookup lookup;
    {
        LookupSlot& slot = Slot();
        std::lock_guard<std::mutex> hold(slot.guard);
        lookup = slot.lookup;
    }
    return lookup && lookup(id, module, out);
}

void InstallProgramBitmapLookup()
{
    SetBitmapLookup([](int id, const void* module, ResourceBitmap& out) {
        return module == nullptr && ProgramBitmap(id, out.width, out.height, out.bitsPerPixel, out.bits);
    });
}

void SetToolBarLookup(ToolBarLookup lookup)
{
    LookupSlot& slot = Slot();
    std::lock_guard<std::mutex> hold(slot.guard);
    slot.toolBar = std::move(lookup);
}

bool LoadResourceToolBar(int id, std::vector<std::uint16_t>& out)
{
    ToolBarLookup lookup;
    {
        LookupSlot& slot = Slot();
        std::lock_guard<std::mutex> hold(slot.guard);
        lookup = slot.toolBar;
    }
    if (!lookup || !lookup(id, out))
        out = ProgramToolBar(id);
    return out.size() >= 4 && out.size() == 4u + out[3];
}
