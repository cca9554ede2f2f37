// The driver object's camera discovery: searches, classification, opening and closing, and
// the information queries answered without a camera object.

#include "driver/api/CameraCatalogue.h"
#include "driver/api/CameraClassify.h"
#include "driver/api/CameraTypeBuilders.h"
#include "driver/api/PuxImpl.h"
#include "driver/cameras/CameraFamily.h"
#include "driver/cameras/CameraMemory.h"
#include "driver/cameras/LumxBinding.h"
#include "driver/cameras/TorfexBinding.h"
#include "driver/api/FirmwareImageCheck.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace vyk::driver {

namespace {

// Sizes the local search arrays and caps what a search lists, however long the caller's list is.
constexpr size_t kSearchCapacity = 32;
// The two vendor patterns are high words of a GUID. Under kVendorMask their low 8 bits are free,
// so the first one covers 0x44C00 to 0x44CFF.
constexpr uint32_t kMakerPattern = 0x00044C00;
constexpr uint32_t kPartnerPattern = 0x001C5D00;
constexpr uint32_t kVendorMask = 0xFFFFFF00;
// One above the highest type OpenCamera accepts; the searches leave out FireWire cameras
// classified as this.
constexpr int32_t kUnknownType = 21;
constexpr int32_t kDispatchOutputOption = 11;
constexpr uint32_t kOutputOptionWord = 0x101;
// LUMX_ConnectCamera: the camera was connected before.
constexpr int32_t kAlreadyConnected = 26;

// A blank record for BuildInfo to fill: the GUID is set, and type and model start as unknown so
// that a caller can tell when nothing was found out.
RegistryInfoRecord RecordOf(CameraGuid guid)
{
    RegistryInfoRecord record{};
    record.guidLow = guidLow(guid);
    record.guidHigh = guidHigh(guid);
    record.type = kUnknownType;
    record.modelIndex = kUnknownModelIndex;
    return record;
}

uint16_t EntryProductId(const TorFexCameraEntry& entry)
{
    uint16_t id;
    std::memcpy(&id, entry.bytes + TORFEX_ENTRY_PRODUCT_ID, sizeof(id));
    return id;
}

// A USB camera's GUID is put together here: the unit id is the low word, the type derived from the
// product id the high word.
CameraGuid UsbGuid(const TorFexCameraEntry& entry)
{
    uint32_t unit;
    std::memcpy(&unit, entry.bytes + TORFEX_ENTRY_UNIT_ID, sizeof(unit));
    return makeGuid(unit, static_cast<uint32_t>(UsbTypeFromProductId(EntryProductId(entry))));
}

// Refreshes the USB list and appends the GUID of each camera that accept(GUID, list place)
// takes, while fewer than capacity are listed; answers the new number listed.
template <class Accept>
size_t AppendUsbCameras(CameraRegistry& registry, uint64_t* guidList, size_t listed, size_t capacity, Accept accept)
{
    registry.RefreshUsbList();
    for (const TorFexCameraEntry& entry : registry.UsbList()) {
        if (listed >= capacity) {
            break;
        }
        const CameraGuid guid = UsbGuid(entry);
        // The visitor gets the place the camera would take, which lets FindCameras fill the record
        // of the same index; a refused camera leaves no gap.
        if (accept(guid, listed)) {
            guidList[listed++] = guid;
        }
    }
    return listed;
}

bool IsMakerHigh(uint32_t high) { return high >= 0x44C00 && high <= 0x44CFF; }

}  // namespace

// Types 17 and 18 are not settled by the GUID alone: the model index in a freshly built record
// decides between them, 22 giving 17 and 23 giving 18. With another model index the type passed in
// stands, and other types return without building a record.
int32_t PuxImpl::TypeByRecord(CameraGuid guid, int32_t type)
{
    if (type != 17 && type != 18) {
        return type;
    }
    RegistryInfoRecord record = RecordOf(guid);
    registry_.BuildInfo(record, true);
    return record.modelIndex == 22 ? 17 : record.modelIndex == 23 ? 18 : type;
}

int32_t PuxImpl::GetCameraType(CameraGuid guid)
{
    if (const auto camera = registry_.FindCamera(guid)) {
        return camera->GetType();
    }
    return TypeByRecord(guid, CameraTypeFromGuid(guidLow(guid), guidHigh(guid)));
}

// Differs from GetCameraType only for a camera the registry does not find: the GUID is then judged
// by ClassifySearchGuid, the rule for search results, instead of CameraTypeFromGuid.
int32_t PuxImpl::ClassifyCamera(CameraGuid guid)
{
    if (const auto camera = registry_.FindCamera(guid)) {
        return camera->GetType();
    }
    return TypeByRecord(guid, ClassifySearchGuid(guidLow(guid), guidHigh(guid)));
}

void PuxImpl::InitialSearch()
{
    std::array<uint64_t, 16> list{};
    uint32_t count = list.size();
    FindCameras(&count, list.data());
    // Taken only after the search, because FindCameras locks searchMutex_ itself.
    std::lock_guard lock(searchMutex_);
    initialList_ = list;
}

// Searches FireWire for the two vendor patterns, then USB, and lists both in guidList with a
// record for each at the same index. On entry *pNumber is the room in the list, on return the
// number listed. The error for an uninitialised driver stands unless a FireWire search succeeds or
// USB is up.
int32_t PuxImpl::FindCameras(uint32_t* pNumber, uint64_t* guidList)
{
    if (!pNumber || !guidList) {
        return puxErrArgument;
    }
    const size_t capacity = std::min<size_t>(*pNumber, kSearchCapacity);
    std::array<RegistryInfoRecord, kSearchCapacity> records{};
    std::array<uint64_t, kSearchCapacity> found{};
    size_t listed = 0;
    int32_t result = puxErrNotInitialised;
    if (FireWireUp()) {
        // The array works both ways: its first element carries the pattern in, and the search
        // writes the GUIDs found over it.
        found[0] = makeGuid(0, kMakerPattern);
        int32_t n = int32_t(kSearchCapacity);
        const int32_t first = LUMX_FindCameras(0, kVendorMask, &n, found.data());
        size_t fireWireCount = 0;
        bool searched = false;
        if (first == 0) {
            const size_t n1 = std::clamp<int32_t>(n, 0, int32_t(kSearchCapacity));
            searched = true;
            fireWireCount = n1;
            // The second vendor is searched into the space behind the first results: after 3
            // cameras the pattern goes to found[3] and 29 places are left. With all 32 taken there
            // is no place for a pattern, and the second search is left out.
            if (n1 < kSearchCapacity) {
                found[n1] = makeGuid(0, kPartnerPattern);
                int32_t n2 = int32_t(kSearchCapacity - n1);
                if (LUMX_FindCameras(0, kVendorMask, &n2, found.data() + n1) == 0) {
                    fireWireCount = n1 + size_t(std::clamp<int32_t>(n2, 0, int32_t(kSearchCapacity - n1)));
                    if (n2 <= 0) {
                        // Nothing was found, so the pattern still lying here is wiped and cannot
                        // pass for a camera.
                        found[n1] = 0;
                    }
                } else {
                    found[n1] = 0;
                    // A failed second search discards the first vendor's results too: no FireWire
                    // camera is listed, and only USB can still make the call succeed.
                    searched = false;
                }
            }
        } else if (!(first == 1 && n == int32_t(kSearchCapacity))) {
            return puxErrArgument;
        }
        if (searched) {
            result = puxOK;
            // Read once, so that all FireWire records of one search are built with the same
            // setting.
            const bool refresh = refreshSearch_.load();
            for (size_t i = 0; i < fireWireCount && listed < capacity; ++i) {
                // Unknown types are skipped without advancing listed, which keeps guidList and
                // records in step.
                if (ClassifyCamera(found[i]) == kUnknownType) {
                    continue;
                }
                guidList[listed] = found[i];
                records[listed] = RecordOf(found[i]);
                registry_.BuildInfo(records[listed], refresh);
                ++listed;
            }
        }
    }
    if (UsbUp()) {
        result = puxOK;
        listed = AppendUsbCameras(registry_, guidList, listed, capacity, [&](CameraGuid guid, size_t at) {
            records[at] = RecordOf(guid);
            registry_.BuildInfo(records[at], true);
            return true;
        });
    }
    *pNumber = static_cast<uint32_t>(listed);
    // The lock covers only the copy, not the slow bus searches. The whole array is replaced, so
    // records of an earlier search do not linger behind a shorter one.
    std::lock_guard lock(searchMutex_);
    searchRecords_ = records;
    return result;
}

// Lists the cameras whose GUID equals the pattern in the bits set in mask. The pattern comes in
// through guidList[0], which the results then overwrite, so it is copied out first.
int32_t PuxImpl::FindCamerasEx(uint64_t mask, uint32_t* pNumber, uint64_t* guidList)
{
    if (!pNumber || !guidList) {
        return puxErrArgument;
    }
    const size_t capacity = std::min<size_t>(*pNumber, kSearchCapacity);
    // The pattern is the list's first element; a list of capacity 0 has none to read.
    const uint64_t pattern = *pNumber > 0 ? guidList[0] : 0;
    std::array<RegistryInfoRecord, kSearchCapacity> records{};
    size_t listed = 0;
    int32_t result = puxErrNotInitialised;
    if (FireWireUp()) {
        std::array<uint64_t, kSearchCapacity> found{};
        found[0] = pattern;
        int32_t n = int32_t(kSearchCapacity);
        if (LUMX_FindCameras(guidLow(mask), guidHigh(mask), &n, found.data()) != 0) {
            // With USB up a failed FireWire search is passed over, and the USB cameras alone make
            // the result.
            if (!UsbUp()) {
                return puxErrArgument;
            }
        } else {
            result = puxOK;
            for (size_t i = 0; i < size_t(std::clamp<int32_t>(n, 0, int32_t(kSearchCapacity))) && listed < capacity; ++i) {
                const int32_t type = ClassifyCamera(found[i]);
                if (type == kUnknownType) {
                    continue;
                }
                guidList[listed] = found[i];
                records[listed] = RecordOf(found[i]);
                // Only type and model index are entered here; unlike FindCameras, this search does
                // not call BuildInfo.
                records[listed].type = type;
                records[listed].modelIndex = registry_.ModelIndexForGuid(found[i], nullptr);
                ++listed;
            }
        }
    }
    if (UsbUp()) {
        result = puxOK;
        // The FireWire library applied the mask itself; for USB the comparison is made here, on
        // the GUID built from each list entry.
        listed = AppendUsbCameras(registry_, guidList, listed, capacity,
                                  [&](CameraGuid guid, size_t) { return (guid & mask) == (pattern & mask); });
    }
    *pNumber = static_cast<uint32_t>(listed);
    std::lock_guard lock(searchMutex_);
    searchRecords_ = records;
    return result;
}

// A search with all mask bits set and room for one, so only this exact GUID can match. Like other
// searches it replaces searchRecords_.
bool PuxImpl::IsCameraConnected(CameraGuid guid)
{
    uint64_t list[1] = {guid};
    uint32_t count = 1;
    return FindCamerasEx(~uint64_t{0}, &count, list) == puxOK && count == 1;
}

// Holds openMutex_ for the whole open, as CloseCamera does for the close, so that the registry
// checks and the later AddCamera or RemoveCamera are not interleaved with another open or close.
int32_t PuxImpl::OpenCamera(CameraGuid guid)
{
    std::lock_guard lock(openMutex_);
    const int32_t type = GetCameraType(guid);
    if (type > 20 || type < 0) {
        return puxErrUnknownType;
    }
    return IsFireWireCameraType(type) ? OpenFireWireCamera(guid, type) : OpenUsbCamera(guid, type);
}

// The camera is registered before it is connected, since its own object does the connecting; a
// failure in Connect or Open therefore has to take it out of the registry again. Opening a camera
// that is already registered succeeds without touching it.
int32_t PuxImpl::OpenUsbCamera(CameraGuid guid, int32_t type)
{
    if (!UsbUp()) {
        return puxErrNotInitialised;
    }
    const int index = registry_.FindUsbEntry(guid);
    if (index < 0) {
        return puxErrUnknownType;
    }
    if (registry_.FindRegistered(guid)) {
        return puxOK;
    }
    if (registry_.IsFull()) {
        return puxErrRegistryFull;
    }
    const auto camera = registry_.AddCamera(guid);
    if (!camera) {
        return puxErrUnknownType;
    }
    // The list index, with the top bit set when usbConnectFlag_ is off: index 2 becomes
    // 0x80000002, otherwise it stays 2. The detour through unsigned keeps the bit operation off
    // the sign.
    const auto connectArgument = static_cast<int32_t>(static_cast<uint32_t>(index) | (usbConnectFlag_ ? 0u : 0x80000000u));
    int32_t result = camera->Connect(connectArgument);
    if (result == 0) {
        camera->SetType(type);
        result = camera->Open();
    }
    if (result != 0) {
        registry_.RemoveCamera(guid);
    }
    return result;
}

// Checks what can fail without the camera first (bus, image, registry room), then connects,
// registers, uploads the FPGA image and opens the camera object. From AddCamera on, a failed
// upload or Open removes the camera again.
int32_t PuxImpl::OpenFireWireCamera(CameraGuid guid, int32_t type)
{
    if (!FireWireUp()) {
        return puxErrNotInitialised;
    }
    const int32_t fpgaIndex = FpgaIndexForCamera(type, guidLow(guid));
    // The upper limit matches the 21 entries of the firmware cache.
    if (fpgaIndex < 0 || fpgaIndex > 20) {
        return puxErrUnknownType;
    }
    const std::span<const uint8_t> image = firmware_.FpgaImage(fpgaIndex);
    // Empty also when the index has an image whose bitstream did not pass the load check.
    if (image.empty()) {
        return puxErrMissing;
    }
    if (registry_.FindRegistered(guid)) {
        return puxOK;
    }
    if (registry_.IsFull()) {
        return puxErrRegistryFull;
    }
    // Leaves out the bitstream header when there is one: of a resource of 1000 bytes, 744 are
    // uploaded starting at byte 256.
    const uint32_t skip = FpgaUploadOffset(image);
    const int32_t connected = LUMX_ConnectCamera(guidLow(guid), guidHigh(guid), nullptr, 0);
    if (connected != 0 && connected != kAlreadyConnected) {
        return puxErrMissing;
    }
    const auto camera = registry_.AddCamera(guid);
    if (!camera) {
        return puxErrNoCamera;
    }
    const int32_t opened = LUMX_OpenCamera(guidLow(guid), guidHigh(guid), image.data() + skip,
                                           static_cast<int32_t>(image.size() - skip), nullptr, 0);
    if (opened != 0) {
        registry_.RemoveCamera(guid);
        // Answer 50 is told apart as a failed FPGA upload; the other failures share one code.
        return opened == 50 ? puxErrFpgaUpload : puxErrMissing;
    }
    // Type and opened state are set before Open, so that the camera object's own opening steps
    // find them in place.
    camera->SetType(type);
    camera->SetOpened(true);
    if (const int32_t result = camera->Open(); result != 0) {
        registry_.RemoveCamera(guid);
        return result;
    }
    uint32_t option = kOutputOptionWord;
    // The answer to this last option call is what the whole open returns.
    return LUMX_Dispatch(guidLow(guid), guidHigh(guid), kDispatchOutputOption, &option);
}

int32_t PuxImpl::CloseCamera(CameraGuid guid)
{
    std::lock_guard lock(openMutex_);
    if (!registry_.FindRegistered(guid)) {
        return puxErrNoCamera;
    }
    registry_.RemoveCamera(guid);
    return puxOK;
}

int32_t PuxImpl::IsOpen(CameraGuid guid)
{
    const auto camera = registry_.FindRegistered(guid);
    return camera ? camera->IsOpen() : 0;
}

// Reads the serial block into the caller's record and, only on success, keeps the bytes from the
// fourth on as lastSerial_, under the same mutex as the search results.
bool PuxImpl::ReadOpenCameraSerial(CameraGuid guid, puxInfo& out)
{
    std::array<uint8_t, 12> block{};
    if (!ReadCameraSerialBlock(guid, out, block)) {
        return false;
    }
    std::lock_guard lock(searchMutex_);
    std::memcpy(lastSerial_.data(), block.data() + 4, lastSerial_.size());
    return true;
}

// Three ways to an answer: a registered USB camera is described by the registry, a registered
// FireWire camera by its version and serial block, and an unregistered one must first be found on
// the bus.
int32_t PuxImpl::GetInfo(CameraGuid guid, puxInfo* info)
{
    if (!info) {
        return puxErrArgument;
    }
    puxInfo& out = *info;
    if (const auto camera = registry_.FindRegistered(guid)) {
        const int32_t type = camera->GetType();
        if (!IsFireWireCameraType(type)) {
            return registry_.FillUsbInfo(guid, out);
        }
        LumxVersion version{};
        if (LUMX_GetCameraVersion(guidLow(guid), guidHigh(guid), 0, &version) != 0) {
            return puxErrArgument;
        }
        // The version fields are written after the serial read because both fill the same record.
        // A failed serial read does not fail the query.
        ReadOpenCameraSerial(guid, out);
        out.firmwareMajor = static_cast<uint8_t>(version.Major);
        out.firmwareMinor = static_cast<uint8_t>(version.Minor);
        out.firmwareDay = static_cast<uint8_t>(version.Day);
        out.firmwareMonth = static_cast<uint8_t>(version.Month);
        out.firmwareYear = static_cast<uint16_t>(version.Year);
        out.isColor = type == 3 ? 0 : 1;
        out.reserved0 = 0;
        out.reserved14 = 0;
        out.serialWord = -1;
        return puxOK;
    }
    if (!IsCameraConnected(guid)) {
        return puxErrNoCamera;
    }
    const int32_t type = CameraTypeFromGuid(guidLow(guid), guidHigh(guid));
    if (IsFireWireCameraType(type)) {
        // A named local, so that the connection object lives until the serial block has been read.
        const LoaderConnection connection(guid, true);
        std::array<uint8_t, 12> block{};
        if (connection.connected()) {
            ReadCameraSerialBlock(guid, out, block);
        }
        return puxErrNoCamera;  // filled from the serial block when it could be read
    }
    return type < kUnknownType ? registry_.FillUsbInfo(guid, out) : puxErrNoCamera;
}

int32_t PuxImpl::GetSerialNumberString(CameraGuid guid, char* text)
{
    if (!text) {
        return puxErrArgument;
    }
    RegistryInfoRecord record = RecordOf(guid);
    registry_.BuildInfo(record, true);
    // At most 15 bytes, the terminator among them.
    const size_t length = strnlen(record.productionText, 14);
    std::memcpy(text, record.productionText, length);
    text[length] = '\0';
    return puxOK;
}

int32_t PuxImpl::GetCameraInfo(CameraGuid guid, puxCamInfo* pCamInfo)
{
    const auto camera = registry_.FindCamera(guid);
    return camera ? camera->GetCameraInfo(pCamInfo) : puxErrNoCamera;
}

int32_t PuxImpl::GetRegistryInfo(RegistryInfoRecord* record)
{
    // A GUID of zero names no camera. Otherwise the caller's record is completed in place, so its
    // GUID words must be set beforehand.
    if (!record || (record->guidLow == 0 && record->guidHigh == 0)) {
        return puxErrNoCamera;
    }
    return registry_.BuildInfo(*record, true);
}

// A registered camera answers for itself. For another one the summary is built from a fresh
// registry record, and without a known model, a known type and a subtype of 0 or more there is no
// camera to describe.
int32_t PuxImpl::GetCameraTypeSummary(CameraGuid guid, CameraTypeInfo* pCTS)
{
    if (const auto camera = registry_.FindRegistered(guid)) {
        return camera->GetTypeSummary(pCTS);
    }
    RegistryInfoRecord record = RecordOf(guid);
    registry_.BuildInfo(record, true);
    if (record.modelIndex == kUnknownModelIndex || record.type < 0 || record.type == kUnknownType ||
        record.subtype < 0) {
        return puxErrNoCamera;
    }
    int32_t subtype = record.subtype;
    // For types 2 and 3 with the maker's high word, two facts travel as flag bits in the subtype:
    // bit 30 for bit 15 of the low GUID word, bit 29 for firmware above 3.4. Subtype 1 with low
    // word 0x8001 and firmware 3.5 becomes 0x60000001.
    if ((record.type == 2 || record.type == 3) && IsMakerHigh(record.guidHigh)) {
        if (record.guidLow & 0x8000u) {
            subtype |= 0x40000000;
        }
        if (record.firmwareMajor > 3 || (record.firmwareMajor == 3 && record.firmwareMinor > 4)) {
            subtype |= 0x20000000;
        }
    }
    const int32_t result = BuildCameraTypeInfo(record.type, subtype, pCTS);
    // A correction after the build, which would otherwise overwrite it. It compares the record's
    // own subtype, not the local copy that may carry flags, and needs the camera's USB entry to
    // tell variant 2, which is reported without cooling.
    if (pCTS && (record.type == 15 || record.type == 16) && record.subtype == 1) {
        const auto entry = registry_.UsbEntry(guid);
        if (entry && UsbCameraVariant(record.type, entry->bytes) == 2) {
            pCTS->SupportedFeatures[puxFeatCooling] = 0;
        }
    }
    return result;
}

}  // namespace vyk::driver
