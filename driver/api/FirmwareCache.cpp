/*
 * Hands out FPGA and firmware images by index, loading each from the resource source on first use
 * and keeping a copy. Both public look-ups check the index, translate it to a resource id and
 * share one locked load routine; only FPGA images must also pass a content check.
 */
#include "driver/api/FirmwareCache.h"

#include "driver/api/FirmwareImageCheck.h"
#include "driver/resources/ModuleResources.h"

namespace vyk::driver {

int32_t FpgaResourceId(int32_t index)
{
    switch (index) {
    case 0: return 101;
    case 1: return 102;
    case 2: return 103;
    case 3: return 104;
    case 4: return 105;
    case 5: return 112;
    case 17: return 114;
    default: return 0;
    }
}

// Indexes 6 to 16 map to consecutive ids, 6 to 115 and 16 to 125. Indexes 2 and 4 share id 108,
// but each fills its own entry.
int32_t FirmwareResourceId(int32_t index)
{
    if (index >= 6 && index <= 16) {
        return 115 + (index - 6);
    }
    switch (index) {
    case 0: return 106;
    case 1: return 107;
    case 2: return 108;
    case 3: return 110;
    case 4: return 108;
    case 5: return 111;
    case 17: return 113;
    default: return 0;
    }
}

// A null source selects the module's own resources.
FirmwareCache::FirmwareCache(ResourceSource source) : source_(source ? source : &ModuleResource) {}

std::span<const uint8_t> FirmwareCache::FpgaImage(int32_t index)
{
    if (index < 0 || index >= kEntries) {
        return {};
    }
    return load(entries_[size_t(index)].fpga, FpgaResourceId(index), &BitstreamLoadable);
}

std::span<const uint8_t> FirmwareCache::Firmware(int32_t index)
{
    if (index < 0 || index >= kEntries) {
        return {};
    }
    return load(entries_[size_t(index)].firmware, FirmwareResourceId(index), nullptr);
}

// Returns an empty span when the resource is empty or refused by the check. Such a failure is not
// remembered, so the next call asks the source again.
std::span<const uint8_t> FirmwareCache::load(FirmwareData::ResourceSet& set, int32_t resourceId, Check check)
{
    std::lock_guard lock(mutex_);
    if (!set.loaded) {
        const std::span<const uint8_t> resource = source_(resourceId);
        if (resource.empty() || (check && !check(resource))) {
            return {};
        }
        set.copy.assign(resource.begin(), resource.end());
        // The copy gets one zero byte behind the image; size is taken from the resource, so the
        // returned span does not include it.
        set.copy.push_back(0);
        set.size = resource.size();
        // Set last, so an exception while copying leaves the entry unloaded. Afterwards this
        // routine no longer changes the copy, which matters because callers use the span after the
        // lock is released.
        set.loaded = true;
    }
    return {set.copy.data(), set.size};
}

}  // namespace vyk::driver
