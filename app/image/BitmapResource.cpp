#include "app/image/BitmapResource.h"

#include <mutex>

namespace {

struct LookupSlot {
    std::mutex guard;
    BitmapLookup lookup;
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
