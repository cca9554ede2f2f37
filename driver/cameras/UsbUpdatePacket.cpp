/*
 * Opens firmware packets in the outside update library, copies out their entries and picks the
 * ones that fit a sensor code and firmware part. ReadUpdatePacketVersions does the whole path for
 * a version query. The library itself holds the open packet, so InstallUpdateEntry must come after
 * a successful OpenUpdatePacket and takes an entry from it.
 */
#include "driver/cameras/UsbUpdatePacket.h"

#include "driver/cameras/CameraAccessLoader.h"
#include "driver/cameras/LittleEndian.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>

namespace vyk::driver {

namespace {

constexpr int32_t kFailed = 31;
constexpr uint32_t kMostEntries = 10;
constexpr int kUpdateNameCount = 5;

// Built from the same name list as the table below, so row_ constants and table rows keep the same
// order.
enum Row : size_t {
#define PUX_TORWIP_ROW(name) row_##name,
    TORWIP_NAMES(PUX_TORWIP_ROW)
#undef PUX_TORWIP_ROW
    kRowCount
};

#define PUX_TORWIP_TABLE_ROW(name) {#name, defaultEntry<decltype(&::name), 3>(), defaultEntry<decltype(&::name), 3>()},
LumxRow table[] = {TORWIP_NAMES(PUX_TORWIP_TABLE_ROW)};
#undef PUX_TORWIP_TABLE_ROW

// UpdateLibraryReady compares the loader's answer with this constant, so it must change together
// with the name list.
static_assert(std::size(table) == kUpdateNameCount);

std::span<LumxRow> Rows() { return table; }

CameraAccessLoader& Loader()
{
    // Constructed once, on first use, and shared by all later calls.
    static CameraAccessLoader instance(table, kUpdateLibraryFile);
    return instance;
}

// Loaded from the driver's folder on first use; a later load keeps the library.
bool UpdateLibraryReady() { return Loader().Load(nullptr, "Puxorin.dll", false) >= kUpdateNameCount; }

// Every name is bound (the library counts as loaded only with all five), but the packet is only ever
// opened from memory and never freed by the driver.
namespace call {
#define PUX_TORWIP_CALL_THROUGH(name) \
    [[maybe_unused]] inline constexpr auto name = &CallThrough<&Rows, row_##name, decltype(&::name)>::Call;
TORWIP_NAMES(PUX_TORWIP_CALL_THROUGH)
#undef PUX_TORWIP_CALL_THROUGH
}  // namespace call

// Both arrays are indexed by UsbFirmwarePart, so their order must stay loader, application, CPLD.
constexpr uint16_t kKindOfPart[3] = {TORWIP_KIND_LOADER, TORWIP_KIND_APPLICATION, TORWIP_KIND_CPLD};
constexpr const char* kSuffixOfPart[3] = {" , bootloader", " , application", " , CPLD"};
constexpr uint32_t kInstallFlags = 32;

}  // namespace

std::vector<TorWipEntry> OpenUpdatePacket(const void* packet, uint32_t size)
{
    // The tests run left to right: a null packet does not even load the library.
    if (!packet || !UpdateLibraryReady() || call::TorWIP_OpenUpdatePacketFromMem(packet, size) != TORWIP_OK) {
        return {};
    }
    // Called without a buffer, this only asks how many entries there are.
    const int32_t count = call::TorWIP_GetUpdateInformationsFromPacket(nullptr, 0);
    if (count <= 0) {
        return {};
    }
    std::vector<TorWipEntry> entries(std::min(uint32_t(count), kMostEntries));
    // The answer is compared with the full count, not with the room given: for 12 entries ten are
    // fetched, and the library must still answer 12.
    if (call::TorWIP_GetUpdateInformationsFromPacket(entries.data(), uint32_t(entries.size())) != count) {
        return {};
    }
    return entries;
}

// The result points into entries and is valid only while that vector lives unchanged.
const TorWipEntry* FindUpdateEntry(const std::vector<TorWipEntry>& entries, uint16_t sensorCode, UsbFirmwarePart part)
{
    const auto match = std::find_if(entries.begin(), entries.end(), [&](const TorWipEntry& entry) {
        return le::Get16(entry.bytes + TORWIP_ENTRY_SENSOR) == sensorCode &&
               le::Get16(entry.bytes + TORWIP_ENTRY_KIND) == kKindOfPart[part];
    });
    return match == entries.end() ? nullptr : &*match;
}

bool UpdateEntryPart(const TorWipEntry& entry, UsbFirmwarePart& part)
{
    // The position of the kind in the array is the part number; for an unknown kind, part keeps
    // its old value.
    const auto kind = std::find(std::begin(kKindOfPart), std::end(kKindOfPart), le::Get16(entry.bytes + TORWIP_ENTRY_KIND));
    if (kind == std::end(kKindOfPart)) {
        return false;
    }
    part = UsbFirmwarePart(kind - std::begin(kKindOfPart));
    return true;
}

int32_t InstallUpdateEntry(const TorWipIdentity& identity, const TorWipEntry& entry)
{
    return call::TorWIP_InstallUpdate(identity, &entry, kInstallFlags);
}

int32_t ReadUpdatePacketVersions(const void* packet, uint32_t size, uint16_t sensorCode, uint32_t wanted,
                                 uint32_t& found, puxVersion (&parts)[3])
{
    const std::vector<TorWipEntry> entries = OpenUpdatePacket(packet, size);
    if (entries.empty()) {
        return kFailed;
    }
    // Cleared only once the packet has entries, so on 31 the caller's value is untouched. Parts
    // that are not wanted or not matched keep their old contents too.
    found = 0;
    for (uint32_t part = kUsbLoader; part <= kUsbCpld; ++part) {
        // A request of 5 asks for bits 0 and 2, the loader and the CPLD.
        if (!(wanted & (1u << part))) {
            continue;
        }
        const TorWipEntry* match = FindUpdateEntry(entries, sensorCode, UsbFirmwarePart(part));
        if (!match) {
            continue;
        }
        // The high byte is the major version and the low byte the minor: 0x0203 reads as 2 and 3.
        const uint16_t version = le::Get16(match->bytes + TORWIP_ENTRY_VERSION);
        // The entry's name may fill all 8 bytes without a terminator; the ninth byte stays zero
        // and ends the string.
        char name[9] = {};
        std::memcpy(name, match->bytes, 8);
        parts[part] = {};
        parts[part].major = version >> 8;
        parts[part].minor = version & 0xFF;
        std::snprintf(parts[part].text, sizeof parts[part].text, "%s%s", name, kSuffixOfPart[part]);
        found |= 1u << part;
    }
    return 0;
}

}  // namespace vyk::driver
