#include "driver/api/PuxImpl.h"
#include "driver/api/SharedTraceMemory.h"
#include "driver/api/timing.h"

#include "driver/api/CameraCatalogue.h"
#include "driver/api/CameraServices.h"
#include "driver/cameras/CamBase.h"
#include "driver/cameras/DefaultColorMatrices.h"
#include "driver/api/CameraTypeBuilders.h"
#include "driver/cameras/LumxBinding.h"
#include "driver/cameras/TorfexBinding.h"
#include "platform/debug/DebugOutput.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace vyk::driver {

namespace {

// The camera access library takes the records of interface version 4.
constexpr int32_t kLumxApiVersion = 4;
constexpr uint32_t kFixedFileInfo = PUX_FOURCC('F', 'X', 'V', 'I');
constexpr uint32_t kModeName = PUX_FOURCC('A', 'M', 'E', 'D');
constexpr uint32_t kDefaultColorMatrix = PUX_FOURCC('A', 'G', 'C', 'M');
constexpr uint32_t kPrepareOffline = PUX_FOURCC('C', 'J', 'O', 'P');
constexpr uint32_t kCheckUsbList = PUX_FOURCC('C', 'U', 'S', 'B');

// The defect search: the library's parameter record, the first answer buffer, the largest
// answer taken, and the library's codes for "more room needed" and "defects found".
constexpr size_t kBlemishParameterBytes = 616;
constexpr int32_t kBlemishWorkBytes = 2048;
constexpr int32_t kBlemishLargestAnswer = 16 * 1024 * 1024;
constexpr int32_t kLumxOutputTooSmall = 17;
constexpr int32_t kDefectsFound = 40;
constexpr size_t kOrientationWordAt = 24;
constexpr char kTraceWindowTitle[] = "PuxLogMan";

std::unique_ptr<PuxImpl> createInstance()
{
    try {
        return std::make_unique<PuxImpl>();
    } catch (const std::exception& e) {
        platform::debugOutput(std::string("puxorin: the driver object cannot be built: ") + e.what() + "\n");
    } catch (...) {
        platform::debugOutput("puxorin: the driver object cannot be built\n");
    }
    return nullptr;
}

TraceControlRecord emptyTraceRecord()
{
    TraceControlRecord record{};
    record.tag = PUX_TRACE_TAG;
    return record;
}

}  // namespace

PuxImpl* PuxImpl::Instance()
{
    static const std::unique_ptr<PuxImpl> instance = createInstance();
    return instance.get();
}

PuxImpl::PuxImpl()
    : currentTraceRecord_(emptyTraceRecord()), startTraceRecord_(emptyTraceRecord())
{
    std::memcpy(traceWindowTitle_.data(), kTraceWindowTitle, sizeof(kTraceWindowTitle));
    ReadModuleVersion();
}

PuxImpl::~PuxImpl() = default;

void PuxImpl::SetModuleHandle(const std::filesystem::path& modulePath) { modulePath_ = modulePath; }

int32_t PuxImpl::GetTraceRecord(TraceControlRecord* out)
{
    if (!out) {
        return puxErrArgument;
    }
    std::lock_guard lock(traceMutex_);
    *out = currentTraceRecord_;
    return puxOK;
}

int32_t PuxImpl::GetTraceWindowTitle(char* buffer, uint32_t length)
{
    if (!buffer || length == 0) {
        return puxErrArgument;
    }
    std::lock_guard lock(traceMutex_);
    const size_t count = std::min(size_t(length) - 1, strnlen(traceWindowTitle_.data(), traceWindowTitle_.size() - 1));
    std::memcpy(buffer, traceWindowTitle_.data(), count);
    buffer[count] = '\0';
    return puxOK;
}

int32_t PuxImpl::SetTraceMasks(const TraceControlRecord* record)
{
    if (!record) {
        return puxErrArgument;
    }
    std::unique_lock lock(traceMutex_);
    currentTraceRecord_ = *record;
    if (record->tag != PUX_TRACE_TAG) {
        return puxErrArgument;
    }
    processExitMask_.assign(record->exitMask);
    processEntryMask_.assign(record->entryMask);
    if (notification_.Exists()) {
        const TraceControlRecord sent = currentTraceRecord_;
        const std::string title = traceWindowTitle_.data();
        lock.unlock();
        notification_.SendTraceRecord(sent, title);
    }
    return puxOK;
}

void PuxImpl::SetTraceWindowTitle(std::string_view title)
{
    std::lock_guard lock(traceMutex_);
    const size_t count = std::min(title.size(), traceWindowTitle_.size() - 1);
    std::memcpy(traceWindowTitle_.data(), title.data(), count);
    traceWindowTitle_[count] = '\0';
}

void PuxImpl::SendTraceMasks()
{
    std::unique_lock lock(traceMutex_);
    startTraceRecord_ = emptyTraceRecord();
    for (unsigned i = 0; i < 4; ++i) {
        startTraceRecord_.exitMask[i] = processExitMask_.word(i) | sharedExitMask_.word(i);
        startTraceRecord_.entryMask[i] = processEntryMask_.word(i) | sharedEntryMask_.word(i);
    }
    const TraceControlRecord sent = startTraceRecord_;
    const std::string title = traceWindowTitle_.data();
    lock.unlock();
    notification_.SendTraceRecord(sent, title);
}

void PuxImpl::ReadTraceMasks()
{
    sharedExitMask_.clear();
    sharedEntryMask_.clear();
    if (const std::optional<TraceControlRecord> shared = ReadSharedTraceRecord()) {
        sharedExitMask_.assign(shared->exitMask);
        sharedEntryMask_.assign(shared->entryMask);
    }
}

int32_t PuxImpl::WriteSharedTraceRecord(const TraceControlRecord* record)
{
    return record && WriteSharedTraceRecordWords(*record) ? puxOK : puxErrArgument;
}

bool PuxImpl::TraceExit(unsigned index) const
{
    return processExitMask_.test(index) || sharedExitMask_.test(index);
}

bool PuxImpl::TraceEnter(unsigned index) const
{
    return processEntryMask_.test(index) || sharedEntryMask_.test(index);
}

std::pair<puxClientCallback, intptr_t> PuxImpl::ClientCallback() const
{
    std::lock_guard lock(callbackMutex_);
    return {clientCallback_, clientUser_};
}

void PuxImpl::StoreClientCallback(puxClientCallback callback, intptr_t user)
{
    std::lock_guard lock(callbackMutex_);
    clientCallback_ = callback;
    clientUser_ = user;
}

void PuxImpl::OnLumxEvent(int32_t event, intptr_t user, int32_t, int32_t, uint32_t word3, uint32_t word4)
{
    PuxImpl* self = Instance();
    if (!self || user != reinterpret_cast<intptr_t>(self)) {
        return;
    }
    const auto [callback, clientUser] = self->ClientCallback();
    if (callback) {
        callback(event, clientUser, word3, word4);
    }
}

int32_t PuxImpl::Init(puxClientCallback pCB, intptr_t userValue)
{
    InitCatalogueTables();
    SetImageWaitFloor(ImageWaitFloorFromEnvironment());
    if (LoadCameraAccessLibrary(nullptr, kDriverModuleName, 0) == 0) {
        return puxErrMissing;
    }
    fireWireUp_ = true;
    LUMX_SetApiVersion(kLumxApiVersion);
    if (LUMX_Init(&OnLumxEvent, reinterpret_cast<intptr_t>(this)) != 0) {
        return puxErrArgument;
    }
    StartUsbBackEnd();
    notification_.Start();
    StoreClientCallback(pCB, userValue);
    InitialSearch();
    return puxOK;
}

int32_t PuxImpl::Init2(puxClientCallback pCB, intptr_t userValue, uint32_t options, uint32_t* pSuccess)
{
    InitCatalogueTables();
    SetImageWaitFloor(ImageWaitFloorFromEnvironment());
    if (pSuccess) {
        *pSuccess = 0;
    }
    bool fireWire = false;
    if (options & PUX_OPTION_FIREWIRE) {
        const int resolved = LoadCameraAccessLibrary(nullptr, kDriverModuleName, 0);
        LUMX_SetApiVersion(kLumxApiVersion);
        const int32_t initResult = LUMX_Init(&OnLumxEvent, reinterpret_cast<intptr_t>(this));
        fireWire = resolved > 0 && initResult == 0;
        fireWireUp_ = fireWire;
    }
    if (options & PUX_OPTION_USB) {
        usbConnectFlag_ = (options & PUX_OPTION_USB_NO_CONNECT_FLAG) == 0;
        StartUsbBackEnd();
    }
    if (pSuccess) {
        *pSuccess = (fireWire ? PUX_OPTION_FIREWIRE : 0u) | (UsbUp() ? PUX_OPTION_USB : 0u);
    }
    StoreClientCallback(pCB, userValue);
    if (fireWire || UsbUp()) {
        notification_.Start();
    }
    InitialSearch();
    return fireWire || UsbUp() ? puxOK : puxErrMissing;
}

void PuxImpl::Exit()
{
    notification_.Close();
    registry_.Clear();
    LUMX_Exit();
    UnloadCameraAccessLibrary();
    fireWireUp_ = false;
    UnloadUsbLibrary();
    usbUp_ = false;
}

bool PuxImpl::StartUsbBackEnd()
{
    // USB cameras are served only when every name of the library resolved; a library that
    // lacks one is not called at all.
    if (LoadUsbLibrary(nullptr, kDriverModuleName, 0) != int(kTorfexNameCount)) {
        UnloadUsbLibrary();
        return false;
    }
    const uint32_t one = 1;
    usb::TorFEX_UpdateDllCfg(TORFEX_DLLCFG_CLIENT, &one);
    usbUp_ = true;
    return true;
}


int32_t PuxImpl::GetCameraTypeInfo(int32_t type, int32_t subtype, CameraTypeInfo* pCTS)
{
    return BuildCameraTypeInfo(type, subtype, pCTS);
}

int32_t PuxImpl::Dispose(CameraGuid guid, void* pV, uint32_t code)
{
    if (code == kDefaultColorMatrix) {
        return DefaultColorMatrixForGuid(guidLow(guid), guidHigh(guid), static_cast<double*>(pV));
    }
    if (code == kModeName) {
        if (!pV) {
            return puxErrArgument;
        }
        ModeNameQuery query;
        std::memcpy(&query, pV, sizeof query);
        GetModeName(query);
        std::memcpy(pV, &query, sizeof query);
        return puxOK;
    }
    if (code == kCheckUsbList) {
        return registry_.CheckUsbList();
    }
    if (code == kFixedFileInfo) {
        if (!pV) {
            return puxErrArgument;
        }
        std::lock_guard lock(versionMutex_);
        std::memcpy(pV, fixedFileInfo_.data(), fixedFileInfo_.size());
        return puxOK;
    }
    const auto camera = registry_.FindCamera(guid);
    if (!camera) {
        return puxErrNoCamera;
    }
    return code == kPrepareOffline ? camera->GetLUMXofflineIF()->Prepare() : camera->Dispose(pV, code);
}

int32_t PuxImpl::SetGain(CameraGuid guid, double gain)
{
    CameraTypeInfo summary{};
    if (const int32_t result = GetCameraTypeSummary(guid, &summary); result != puxOK) {
        return result;
    }
    // Copies: the packed record's doubles may lie off their alignment.
    const double lowest = summary.GainRange[0];
    const double highest = summary.GainRange[1];
    gain = std::min(std::max(gain, lowest), highest);
    const auto camera = registry_.FindCamera(guid);
    return camera ? camera->GetGainIF()->SetGain(gain) : puxErrNoCamera;
}

int32_t PuxImpl::SearchBlemishes(const puxImg* pImg, const void* blemishParams, puxBlemishResult* result)
{
    if (!UsbUp()) {
        return puxErrNotAvailable;
    }
    if (!pImg || !blemishParams || !result) {
        return puxErrArgument;
    }
    LUMX_IMAGE image{};
    ConvertPuxImgToLumxImage(*pImg, image);
    LumxBlemishParameters parameters{};
    static_assert(sizeof parameters >= kBlemishParameterBytes);
    std::memcpy(&parameters, blemishParams, kBlemishParameterBytes);
    parameters.Method = parameters.Method == 0 ? 1 : 0;

    // The answer fits the first buffer, or the library tells the length it needs (17) and the
    // search runs once more with a buffer of that length.
    std::vector<uint16_t> work;
    int32_t length = kBlemishWorkBytes;
    int32_t found = 0;
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            work.assign((size_t(length) + 1) / 2, 0);
        } catch (const std::bad_alloc&) {
            return puxErrRange;
        }
        LumxDefectBuffer answer{length, work.data()};
        found = LUMX_BlemishSuche(&image, &parameters, nullptr, &answer, length);
        if (found == kLumxOutputTooSmall && attempt == 0 && answer.Size > length &&
            answer.Size <= kBlemishLargestAnswer) {
            length = answer.Size;
            continue;
        }
        length = answer.Size;
        break;
    }
    if ((found != 0 && found != kDefectsFound) || length < 0 || size_t(length) > work.size() * 2) {
        return puxErrRange;
    }
    const int32_t capacity = result->size;
    result->size = length;
    if (length > capacity || !result->buffer) {
        return puxErrBufferTooSmall;
    }
    std::memcpy(result->buffer, work.data(), size_t(length));
    if (size_t(length) >= kOrientationWordAt + sizeof(uint16_t)) {
        const uint16_t orientation = pImg->orientation >= 2 && pImg->orientation <= 4 ? uint16_t(pImg->orientation - 1) : 0;
        std::memcpy(static_cast<uint8_t*>(result->buffer) + kOrientationWordAt, &orientation, sizeof orientation);
    }
    return puxOK;
}

int32_t PuxImpl::ConfigureBehavior(CameraGuid guid, uint32_t behaviorFlags)
{
    refreshSearch_ = (behaviorFlags & 2u) != 0;
    if (guid == 0) {
        return puxOK;
    }
    const auto camera = registry_.FindCamera(guid);
    return camera ? camera->ConfigureBehavior(behaviorFlags) : puxErrNoCamera;
}

}  // namespace vyk::driver
