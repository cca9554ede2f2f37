/*
 * Creates, finds and destroys stacks by handle; Lookup decides for Close as well whether a handle
 * is valid.
 */
#include "focusstack/HandleTable.h"

#include <new>

namespace Kandolib {

DpHandle CHandleTable::HandleOf(uint32_t serial) const
{
    // Generation 1 with serial 2 gives 0x100000002.
    return (static_cast<DpHandle>(generation_) << 32) | serial;
}

int CHandleTable::Create(DpHandle* handle)
{
    *handle = 0;
    std::unique_ptr<CDeptaris> stack(new (std::nothrow) CDeptaris());
    if (!stack) {
        return INITFAILED;
    }
    // If the serial is already taken, nothing is stored, the new stack is destroyed and the
    // caller's variable stays 0.
    const auto [place, inserted] = map_.try_emplace(nextSerial_, Entry{handle, std::move(stack)});
    if (!inserted) {
        return INITFAILED;
    }
    *handle = HandleOf(place->first);
    ++nextSerial_;
    return OKOK;
}

int CHandleTable::Lookup(DpHandle handle, CDeptaris** stack) const
{
    if (handle == 0 || (handle >> 32) != generation_) {
        return INVALIDHANDLE;
    }
    const auto entry = map_.find(static_cast<uint32_t>(handle));
    if (entry == map_.end()) {
        return INVALIDHANDLE;
    }
    *stack = entry->second.stack.get();
    return OKOK;
}

int CHandleTable::Close(DpHandle handle)
{
    CDeptaris* stack = nullptr;
    if (Lookup(handle, &stack) != OKOK) {
        return INVALIDHANDLE;
    }
    // Lookup has just found this serial, so the iterator is valid.
    const auto entry = map_.find(static_cast<uint32_t>(handle));
    entry->second.stack.reset();
    *entry->second.callerVariable = 0;
    map_.erase(entry);
    return OKOK;
}

int CHandleTable::CloseAll()
{
    for (auto& [serial, entry] : map_) {
        entry.stack.reset();
        *entry.callerVariable = 0;
    }
    map_.clear();
    nextSerial_ = 0;
    // Serials restart at 0, so only the new generation separates old handles from new: the first
    // handle changes from 0x100000000 to 0x200000000.
    ++generation_;
    return OKOK;
}

} // namespace Kandolib
