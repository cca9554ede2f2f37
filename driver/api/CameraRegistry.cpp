/*
 * Keeps the open and closed camera objects of one owner in a fixed set of slots, and caches what
 * was read about each GUID. Adding a camera runs from the GUID through BuildInfo, which finds
 * type, model and texts from the cache, the FireWire bus or the USB list, to the factory and then
 * into a free slot. slotsMutex_ guards the slots, their count and the current camera; infoMutex_
 * guards the info cache and the USB list. The two are never held together here, and the device and
 * library reads run with neither held. RefreshUsbList has to run before USB cameras can get
 * complete information.
 */
#include "driver/api/CameraRegistry.h"

#include "driver/api/CameraCatalogue.h"
#include "driver/api/CameraClassify.h"
#include "driver/cameras/Cam1394Basic.h"
#include "driver/cameras/Cam1394Scan.h"
#include "driver/cameras/CamUK.h"
#include "driver/cameras/CameraFamily.h"
#include "driver/cameras/CameraMemory.h"
#include "driver/cameras/LumxBinding.h"
#include "driver/cameras/TorfexBinding.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>

namespace vyk::driver {

namespace {

constexpr int32_t kUnknownType = 21;
// USB cameras have the model indexes of their types 6-16 plus 5.
constexpr int32_t kFirstUsbModel = 11;
constexpr int32_t kLastUsbModel = 21;

uint32_t EntryWord(const TorFexCameraEntry& entry, size_t offset)
{
    // Copied bytewise because the offset need not be aligned; the caller keeps offset plus four
    // inside the entry.
    uint32_t value;
    std::memcpy(&value, entry.bytes + offset, sizeof(value));
    return value;
}

uint16_t EntryHalf(const TorFexCameraEntry& entry, size_t offset)
{
    uint16_t value;
    std::memcpy(&value, entry.bytes + offset, sizeof(value));
    return value;
}

// Model index and subtype of a type-2 or type-3 camera by its variant letter.
bool ModelOfVariant(uint8_t letter, int32_t& modelIndex, int32_t& subtype)
{
    struct Row {
        char letter;
        int32_t modelIndex, subtype;
    };
    static constexpr Row rows[] = {{'M', 2, 0}, {'m', 3, 1}, {'n', 4, 2}, {'C', 5, 0},
                                   {'k', 6, 1}, {'c', 7, 2}, {'F', 8, 3}};
    // Letters are case-sensitive: 'M' is model 2 and 'm' is model 3. An unknown letter leaves both
    // outputs as they were.
    for (const Row& row : rows) {
        if (letter == static_cast<uint8_t>(row.letter)) {
            modelIndex = row.modelIndex;
            subtype = row.subtype;
            return true;
        }
    }
    return false;
}

// What the registry reads of an information block: keys 1, 2, 3, 4, 5 and 7.
lumbrix::CameraInfoRecord InfoBlockRequest()
{
    lumbrix::CameraInfoRecord request{};
    // 95 is 1 + 2 + 4 + 8 + 16 + 64, one bit per key, with key n at bit n - 1.
    request.selection = 95;
    return request;
}

uint32_t ModelCodeOf(const RegistryInfoRecord& record)
{
    // The same formula as ModelCode in CameraClassify.cpp; the two must agree, because
    // BuildFireWireInfo tests a code that was classified there.
    return ((record.guidHigh << 16) & 0xFFFFFF) | (record.guidLow >> 16);
}

bool ReadVersion(CameraGuid guid, puxVersion& out)
{
    static_assert(sizeof(LumxVersion) == sizeof(puxVersion));
    LumxVersion version{};
    // On failure out is not touched, so callers keep what they had put there.
    if (LUMX_GetCameraVersion(guidLow(guid), guidHigh(guid), 0, &version) != 0) {
        return false;
    }
    std::memcpy(&out, &version, sizeof(out));
    return true;
}

}  // namespace

std::shared_ptr<CamBase> CreateCameraObject(uint32_t low, uint32_t high, int32_t modelIndex)
{
    if (modelIndex < 0 || modelIndex >= kUnknownModelIndex) {
        return nullptr;
    }
    // The USB range is tested first; of the remaining indexes, four need the scan class and the
    // others take the basic one.
    if (modelIndex >= kFirstUsbModel && modelIndex <= kLastUsbModel) {
        return std::make_shared<CamUK>(low, high, modelIndex);
    }
    if (modelIndex == 2 || modelIndex == 5 || modelIndex == 8 || modelIndex == 24) {
        return std::make_shared<Cam1394Scan>(low, high, modelIndex);
    }
    return std::make_shared<Cam1394Basic>(low, high, modelIndex);
}

CameraRegistry::CameraRegistry(PuxIF* owner)
    : owner_(owner), factory_(&CreateCameraObject), placeholder_(std::make_shared<CamBase>(0, 0, kUnknownModelIndex))
{
}

CameraRegistry::~CameraRegistry() { Clear(); }

// An empty function restores the default factory, so factory_ can be called without a test.
void CameraRegistry::SetFactory(Factory factory) { factory_ = factory ? std::move(factory) : Factory(&CreateCameraObject); }

std::shared_ptr<CamBase> CameraRegistry::FindCamera(CameraGuid guid)
{
    std::lock_guard lock(slotsMutex_);
    // The usual case, repeated calls for the same camera, ends here without a search. The slot
    // number is looked up again so that it matches current_.
    if (current_ && current_->Guid() == guid && current_->Opened()) {
        const auto it = std::find(slots_.begin(), slots_.end(), current_);
        if (it != slots_.end()) {
            currentSlot_ = static_cast<int>(it - slots_.begin());
        }
        return current_;
    }
    for (size_t i = 0; i < slots_.size(); ++i) {
        const auto& camera = slots_[i];
        // Only opened cameras count; a registered but closed one is a miss here and is found
        // through FindRegistered instead.
        if (camera && camera->Opened() && camera->Guid() == guid) {
            current_ = camera;
            currentSlot_ = static_cast<int>(i);
            camera->SetOwner(owner_);
            return camera;
        }
    }
    // A miss normally drops the current camera in favour of the placeholder. A GUID whose low 16
    // bits are all zero leaves the current camera in place.
    if ((guidLow(guid) & 0xFFFF) != 0) {
        currentSlot_ = -1;
        current_ = placeholder_;
    }
    return nullptr;
}

std::shared_ptr<CamBase> CameraRegistry::FindRegistered(CameraGuid guid)
{
    std::lock_guard lock(slotsMutex_);
    for (const auto& camera : slots_) {
        // Matches whether or not the camera is open, and leaves the current camera alone.
        if (camera && camera->Guid() == guid) {
            return camera;
        }
    }
    return nullptr;
}

std::shared_ptr<CamBase> CameraRegistry::AddCamera(CameraGuid guid)
{
    if (IsFull()) {
        return nullptr;
    }
    if (auto existing = FindRegistered(guid)) {
        return existing;
    }
    RegistryInfoRecord record{};
    record.guidLow = guidLow(guid);
    record.guidHigh = guidHigh(guid);
    // Done without slotsMutex_, because it may talk to the device; the slots are therefore
    // searched again further down before anything is stored.
    BuildInfo(record, true);
    if (record.modelIndex == kUnknownModelIndex) {
        return nullptr;
    }
    std::shared_ptr<CamBase> camera;
    try {
        camera = factory_(record.guidLow, record.guidHigh, record.modelIndex);
    } catch (const std::exception&) {
        // A factory that throws a standard exception counts as one that made no camera, and no
        // slot has been used yet.
        return nullptr;
    }
    if (!camera) {
        return nullptr;
    }
    // Set before the object enters a slot, so no other thread can find a camera that lacks its
    // registry data.
    camera->SetRegistryInfo(record.type, record.modelIndex, record.subtype, record.firmwareMajor,
                            record.firmwareMinor, record.productionText);
    std::lock_guard lock(slotsMutex_);
    for (const auto& other : slots_) {
        if (other && other->Guid() == guid) {
            // The object just made is discarded and both callers share the registered one, which
            // keeps a GUID in at most one slot.
            return other;  // another thread registered it meanwhile
        }
    }
    const auto free = std::find(slots_.begin(), slots_.end(), nullptr);
    if (free == slots_.end()) {
        return nullptr;
    }
    *free = camera;
    // The count changes under the same lock as the slot, since IsFull relies on the count and not
    // on a search.
    ++count_;
    camera->SetOwner(owner_);
    current_ = camera;
    currentSlot_ = static_cast<int>(free - slots_.begin());
    return camera;
}

void CameraRegistry::RemoveCamera(CameraGuid guid)
{
    std::shared_ptr<CamBase> camera;
    {
        std::lock_guard lock(slotsMutex_);
        const auto it = std::find_if(slots_.begin(), slots_.end(),
                                     [guid](const auto& c) { return c && c->Guid() == guid; });
        if (it == slots_.end()) {
            return;
        }
        // The local pointer keeps the camera alive after its slot is emptied, so it can be closed
        // once the lock is released.
        camera = std::move(*it);
        it->reset();
        --count_;
        if (current_ == camera) {
            currentSlot_ = -1;
            current_ = placeholder_;
        }
    }
    // Outside the lock, so a slow close doesn't hold up other registry calls. Holders of a shared
    // pointer keep the object, but closed.
    camera->Close();
}

void CameraRegistry::Clear()
{
    std::array<std::shared_ptr<CamBase>, kCapacity> cameras;
    {
        std::lock_guard lock(slotsMutex_);
        // Swapping empties the registry in one step: other threads find no camera while the old
        // ones are being closed below.
        cameras.swap(slots_);
        count_ = 0;
        currentSlot_ = -1;
        // Null here, not the placeholder, so CurrentCamera can return an empty pointer after a
        // clear.
        current_.reset();
    }
    // A camera is closed before it goes, so no acquisition calls back into a freed object.
    for (const auto& camera : cameras) {
        if (camera) {
            camera->Close();
        }
    }
    std::lock_guard lock(infoMutex_);
    info_.clear();
    usbList_.clear();
}

int CameraRegistry::FreeSlot()
{
    std::lock_guard lock(slotsMutex_);
    const auto free = std::find(slots_.begin(), slots_.end(), nullptr);
    // The answer is a snapshot; another thread can take the slot as soon as the lock is gone,
    // which is why AddCamera searches for itself.
    return free == slots_.end() ? -1 : static_cast<int>(free - slots_.begin());
}

bool CameraRegistry::IsFull()
{
    std::lock_guard lock(slotsMutex_);
    return count_ >= kCapacity;
}

int CameraRegistry::Count()
{
    std::lock_guard lock(slotsMutex_);
    return count_;
}

std::shared_ptr<CamBase> CameraRegistry::CurrentCamera()
{
    std::lock_guard lock(slotsMutex_);
    return current_;
}

std::optional<RegistryInfoRecord> CameraRegistry::StoredInfo(CameraGuid guid)
{
    std::lock_guard lock(infoMutex_);
    const auto it = info_.find(guid);
    // Returns a copy, which stays valid when the cache is changed or cleared.
    return it == info_.end() ? std::nullopt : std::optional<RegistryInfoRecord>(it->second);
}

int32_t CameraRegistry::BuildInfo(RegistryInfoRecord& record, bool refresh)
{
    // Saved first, because the next line wipes the record that carries the GUID in.
    const CameraGuid guid = makeGuid(record.guidLow, record.guidHigh);
    record = RegistryInfoRecord{};
    record.guidLow = guidLow(guid);
    record.guidHigh = guidHigh(guid);
    record.type = CameraTypeFromGuid(record.guidLow, record.guidHigh);
    record.modelIndex = kUnknownModelIndex;
    // A cached record wins even when refresh is set; refresh only reaches the loader connection of
    // a FireWire read.
    if (const auto stored = StoredInfo(guid)) {
        record = *stored;
        return 0;
    }
    bool complete = false;
    if (IsFireWireCameraType(record.type)) {
        BuildFireWireInfo(record, refresh, complete);
    } else if (IsUsbCameraType(record.type)) {
        // The model index follows from the type alone, so a USB camera absent from the list still
        // gets one: type 6 gives 11.
        record.modelIndex = record.type + 5;
        if (const auto entry = UsbEntry(guid)) {
            record.subtype = UsbCameraVariant(record.type, entry->bytes) > 0 ? 1 : 0;
            const uint16_t firmware = EntryHalf(*entry, 34);
            // The high byte is the major and the low byte the minor number: 0x0312 is 3 and 18.
            record.firmwareMajor = firmware >> 8;
            record.firmwareMinor = firmware & 0xFF;
            const auto text = UsbProductionText(EntryWord(*entry, TORFEX_ENTRY_PRODUCTION), record.guidLow);
            std::memcpy(record.productionText, text.data(), sizeof(record.productionText));
            complete = true;
        }
    }
    // Incomplete records are returned but not cached, so a later call reads the device or list
    // again.
    if (complete && record.type != kUnknownType && record.modelIndex != kUnknownModelIndex) {
        std::lock_guard lock(infoMutex_);
        // emplace keeps a record that another thread stored in the meantime.
        info_.emplace(guid, record);
    }
    return 0;
}

void CameraRegistry::BuildFireWireInfo(RegistryInfoRecord& record, bool refresh, bool& complete)
{
    const CameraGuid guid = makeGuid(record.guidLow, record.guidHigh);
    // Held for the whole function, since the reads below need the connection to last until they
    // are done.
    const LoaderConnection connection(guid, refresh);
    switch (record.type) {
    case 0:
    case 1:
        record.modelIndex = record.type;
        break;
    case 2:
    case 3:
        // For types 2 and 3 the GUID doesn't settle the model; the variant letter comes from a
        // byte of camera memory.
        if (!ModelOfVariant(ReadCameraMemoryByte(record.guidLow, record.guidHigh), record.modelIndex, record.subtype)) {
            record.modelIndex = kUnknownModelIndex;
        }
        break;
    case 4: record.modelIndex = 9; break;
    case 5: record.modelIndex = 10; break;
    case 17:
    case 18: {
        lumbrix::CameraInfoRecord info = InfoBlockRequest();
        complete = ReadCameraInfoBlock(record.guidLow, record.guidHigh, info) == 0;
        if (complete) {
            // The text is terminated within the record's 32 bytes.
            std::memcpy(record.productionText, info.key4Text, sizeof(record.productionText) - 1);
            // Code 16 is classified as type 17 from the GUID alone; the flag in the information
            // block can turn it into 18.
            if (ModelCodeOf(record) == 16) {
                record.type = info.monoFlag == 1 ? 18 : 17;
            }
        }
        // Chosen after the possible change of type. If the block could not be read, the type from
        // the GUID decides and the record stays incomplete.
        record.modelIndex = record.type == 17 ? 22 : 23;
        break;
    }
    case 19: record.modelIndex = 24; break;
    case 20:
        record.modelIndex = 5;
        record.subtype = 0;
        break;
    default: break;
    }
    // Types 17 and 18 have their text from the information block; for the others the serial block
    // supplies it and decides whether the record is complete.
    if (record.type != 17 && record.type != 18) {
        puxInfo info{};
        std::array<uint8_t, 12> block{};
        if (ReadCameraSerialBlock(guid, info, block)) {
            const auto text = FireWireProductionText(block);
            std::memcpy(record.productionText, text.data(), sizeof(record.productionText));
            complete = true;
        }
    }
    puxVersion version{};
    // A failed version read leaves the firmware fields alone and doesn't keep the record out of
    // the cache.
    if (ReadVersion(guid, version)) {
        record.firmwareMajor = static_cast<int32_t>(version.major);
        record.firmwareMinor = static_cast<int32_t>(version.minor);
    }
}

int32_t CameraRegistry::ModelIndexForGuid(CameraGuid guid, puxVersion* version)
{
    // A registered camera answers without any device access, and version is then left untouched.
    if (const auto camera = FindRegistered(guid)) {
        return camera->GetModelIndex();
    }
    const uint32_t low = guidLow(guid);
    const uint32_t high = guidHigh(guid);
    const int32_t type = CameraTypeFromGuid(low, high);
    int32_t modelIndex = kUnknownModelIndex;
    switch (type) {
    case 0:
    case 1: modelIndex = type; break;
    case 4: modelIndex = 9; break;
    case 5: modelIndex = 10; break;
    case 19: modelIndex = 24; break;
    case 20: modelIndex = 5; break;
    case 2:
    case 3: {
        const LoaderConnection connection(guid, true);
        int32_t subtype = 0;
        // Without a connection the model stays unknown, and the memory byte is not read at all.
        if (!connection.connected() || !ModelOfVariant(ReadCameraMemoryByte(low, high), modelIndex, subtype)) {
            modelIndex = kUnknownModelIndex;
        }
        break;
    }
    case 17:
    case 18: {
        lumbrix::CameraInfoRecord info = InfoBlockRequest();
        // Unlike BuildFireWireInfo, a failed read gives the unknown index here and not a guess
        // from the type.
        modelIndex = ReadCameraInfoBlock(low, high, info) != 0 ? kUnknownModelIndex : info.monoFlag == 1 ? 23 : 22;
        break;
    }
    default:
        if (IsUsbCameraType(type)) {
            modelIndex = type + 5;
        }
        break;
    }
    // The version is read for these four types only, even if the model stayed unknown. The result
    // is not reported, so the caller should initialise *version.
    if (version && (type == 2 || type == 3 || type == 17 || type == 18)) {
        ReadVersion(guid, *version);
    }
    return modelIndex;
}

int32_t CameraRegistry::RefreshUsbList()
{
    // Called without a buffer to learn the count that sizes the list for the second call.
    const int32_t count = usb::TorFEX_GetCameraList(nullptr, nullptr);
    if (count <= 0) {
        std::lock_guard lock(infoMutex_);
        usbList_.clear();
        return 0;
    }
    std::vector<TorFexCameraEntry> list(static_cast<size_t>(count));
    // The clamp makes the result usable as a size: a negative return becomes 0, and one above
    // count becomes count.
    const int32_t filled = std::clamp(usb::TorFEX_GetCameraListEx(list.data(), static_cast<uint32_t>(count)), 0, count);
    // Only what the library filled is kept: a refresh whose two calls disagree never leaves
    // entries behind that nobody wrote.
    list.resize(static_cast<size_t>(filled));
    std::lock_guard lock(infoMutex_);
    usbList_ = std::move(list);
    // If 3 cameras were announced and 2 filled, those 2 are kept and the result is 2.
    return filled == count ? 0 : 2;
}

int CameraRegistry::FindUsbEntry(CameraGuid guid)
{
    // USB cameras have a small high half, and their low half is the unit id that is compared
    // below.
    if (guidHigh(guid) >= 256) {
        return -1;
    }
    std::lock_guard lock(infoMutex_);
    for (size_t i = 0; i < usbList_.size(); ++i) {
        if (EntryWord(usbList_[i], TORFEX_ENTRY_UNIT_ID) == guidLow(guid)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

std::optional<TorFexCameraEntry> CameraRegistry::UsbEntry(CameraGuid guid)
{
    const int index = FindUsbEntry(guid);
    std::lock_guard lock(infoMutex_);
    // The lock was released after the search, so the list may have become shorter; the index is
    // tested again before use.
    if (index < 0 || static_cast<size_t>(index) >= usbList_.size()) {
        return std::nullopt;
    }
    return usbList_[static_cast<size_t>(index)];
}

std::vector<TorFexCameraEntry> CameraRegistry::UsbList()
{
    std::lock_guard lock(infoMutex_);
    return usbList_;
}

int32_t CameraRegistry::CheckUsbList()
{
    std::vector<TorFexCameraEntry> list = UsbList();
    // Works on a copy, so the library is called without the lock and a failed check leaves the
    // stored list as it was.
    const auto filled = usb::TorFEX_GetCameraListEx(list.data(), static_cast<uint32_t>(list.size()));
    if (filled != static_cast<int32_t>(list.size())) {
        return 31;
    }
    std::lock_guard lock(infoMutex_);
    usbList_ = std::move(list);
    return 0;
}

int32_t CameraRegistry::FillUsbInfo(CameraGuid guid, puxInfo& out)
{
    const auto entry = UsbEntry(guid);
    // Returns before out is written, so the caller's record is unchanged for a camera not in the
    // list.
    if (!entry) {
        return 3;
    }
    char serial[8];
    std::snprintf(serial, sizeof serial, "%5.5X", EntryWord(*entry, TORFEX_ENTRY_UNIT_ID) & 0xFFFFF);
    // Exactly five characters are copied, without a terminator: unit id 0x1A2B gives "01A2B".
    std::memcpy(out.serial, serial, 5);
    const int32_t type = CameraTypeFromGuid(guidLow(guid), guidHigh(guid));
    // The four listed types are reported as not colour, and every other type as colour.
    out.isColor = type == 7 || type == 9 || type == 12 || type == 14 ? 0 : 1;
    const uint32_t firmware = EntryWord(*entry, TORFEX_ENTRY_FIRMWARE_WORD);
    // The top byte is the major and the next one the minor number: 0x03120000 gives 3 and 18, as
    // the second cast drops the higher bits.
    out.firmwareMajor = static_cast<uint8_t>(firmware >> 24);
    out.firmwareMinor = static_cast<uint8_t>(firmware >> 16);
    // The date fields get fixed values and are not taken from the entry.
    out.firmwareDay = 0;
    out.firmwareMonth = 0;
    out.firmwareYear = 1970;
    out.reserved0 = 0;
    out.reserved14 = 0;
    out.serialWord = -1;
    return 0;
}

}  // namespace vyk::driver
