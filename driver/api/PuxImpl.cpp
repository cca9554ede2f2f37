#include "driver/api/PuxImpl.h"
#include "driver/api/SharedTraceMemory.h"

#include "driver/api/CameraCatalogue.h"
#include "driver/api/CameraTypeBuilders.h"
#include "driver/cameras/LumxBinding.h"
#include "driver/cameras/TorfexBinding.h"
#include "platform/debug/DebugOutput.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <memory>
#include <string>

namespace vyk::driver {

namespace {

// The camera access library takes the records of interface version 4.
constexpr int32_t kLumxApiVersion = 4;
constexpr uint32_t kFixedFileInfo = PUX_FOURCC('F', 'X', 'V', 'I');
constexpr uint32_t kModeName = PUX_FOURCC('A', 'M', 'E', 'D');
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

void PuxImpl::ReportModules(uint32_t) {}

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


int32_t PuxImpl::GetVersion(int32_t, puxVersion* pVer) { return pVer ? puxErrMissing : puxErrArgument; }

int32_t PuxImpl::GetCameraTypeInfo(int32_t type, int32_t subtype, CameraTypeInfo* pCTS)
{
    return BuildCameraTypeInfo(type, subtype, pCTS);
}

int32_t PuxImpl::GetAcquisitionInfo(CameraGuid, const puxAcquisParams*, puxImgInfo*) { return puxErrNoCamera; }
int32_t PuxImpl::IsAcquisitionModeSupported(CameraGuid, int32_t) { return puxErrNoCamera; }
int32_t PuxImpl::Acquire(CameraGuid, const puxAcquisParams*, puxImg**, uint32_t) { return puxErrNoCamera; }
int32_t PuxImpl::Grab(CameraGuid, const puxAcquisParams*, puxImg*) { return puxErrNoCamera; }
int32_t PuxImpl::ModifyLiveAcquisParams(CameraGuid, const puxAcquisParams*) { return puxErrNoCamera; }
int32_t PuxImpl::AbortAcquisition(CameraGuid) { return puxErrNoCamera; }
int32_t PuxImpl::CloseImageTransfer(CameraGuid) { return puxErrNoCamera; }
int32_t PuxImpl::FreeInternalMemory(CameraGuid, int32_t) { return puxErrNoCamera; }
int32_t PuxImpl::GetBlackRef(CameraGuid, puxProgressProc, intptr_t) { return puxErrNoCamera; }
int32_t PuxImpl::GetBlackRefEx(CameraGuid, puxProgressProc, intptr_t, uint32_t) { return puxErrNoCamera; }
uint32_t PuxImpl::GetBlackRefLength(CameraGuid, uint32_t*) { return 0; }
int32_t PuxImpl::SaveBlackRef(CameraGuid, void*) { return puxErrNoCamera; }
int32_t PuxImpl::RestoreBlackRef(CameraGuid, const void*) { return puxErrNoCamera; }
int32_t PuxImpl::GetWhiteRef(CameraGuid, int32_t, puxProgressProc, intptr_t) { return puxErrNoCamera; }
uint32_t PuxImpl::GetWhiteRefLength(CameraGuid, uint32_t*) { return 0; }
int32_t PuxImpl::GetWhiteTable(CameraGuid, void*) { return puxErrNoCamera; }
int32_t PuxImpl::SetWhiteTable(CameraGuid, const void*) { return puxErrNoCamera; }
int32_t PuxImpl::SetImageWhiteBalance(CameraGuid, double, double, double) { return puxErrNoCamera; }
int32_t PuxImpl::SetWhiteBalance(CameraGuid, double, double, double) { return puxErrNoCamera; }
int32_t PuxImpl::GetCurrentWhiteBalance(CameraGuid, double*, double*, double*) { return puxErrNoCamera; }

int32_t PuxImpl::Dispose(CameraGuid, void* pV, uint32_t code)
{
    if (code == kFixedFileInfo) {
        if (!pV) {
            return puxErrArgument;
        }
        std::memcpy(pV, fixedFileInfo_.data(), fixedFileInfo_.size());
        return puxOK;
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
    return puxErrNoCamera;
}

int32_t PuxImpl::SetPeltier(CameraGuid, uint32_t, uint32_t) { return puxErrNoCamera; }
int32_t PuxImpl::ActivatePeltier(CameraGuid, uint32_t) { return puxErrNoCamera; }
uint32_t PuxImpl::MSecToTicks(CameraGuid, uint32_t, int32_t, int32_t) { return 0; }
uint32_t PuxImpl::TicksToMSec(CameraGuid, uint32_t, int32_t, int32_t) { return 0; }
Tt PuxImpl::MSecToTt(CameraGuid, uint32_t, int32_t, int32_t) { return Tt{0, 0}; }
uint32_t PuxImpl::TtToMSec(CameraGuid, Tt, int32_t, int32_t) { return 0; }
uint32_t PuxImpl::TtToMicroSeconds(CameraGuid, Tt, int32_t, int32_t) { return 0; }
Tt PuxImpl::MicroSecondsToTt(CameraGuid, uint32_t, int32_t, int32_t, int32_t) { return Tt{0, 0}; }
Tt PuxImpl::NanoSecondsToTt(CameraGuid, uint64_t, int32_t, int32_t, int32_t) { return Tt{0, 0}; }
uint64_t PuxImpl::TtToNanoSeconds(CameraGuid, Tt, int32_t, int32_t) { return 0; }
uint32_t PuxImpl::MicroSecondsToTicks(CameraGuid, uint32_t, int32_t, int32_t) { return 0; }
uint32_t PuxImpl::TicksToMicroSeconds(CameraGuid, uint32_t, int32_t, int32_t) { return 0; }
int32_t PuxImpl::SetExposureTime(CameraGuid, uint32_t) { return 0; }
int32_t PuxImpl::SetExposureTime2(CameraGuid, uint32_t, uint32_t) { return 0; }
uint32_t PuxImpl::GetExposureTime(CameraGuid) { return 0; }

int32_t PuxImpl::SetDIBLuts(CameraGuid, const uint8_t*, const uint8_t*, const uint8_t*, const uint8_t*, int32_t)
{
    return puxErrNoCamera;
}

int32_t PuxImpl::SetScannerPositions(CameraGuid, const puxScannerPositions*) { return puxErrNoCamera; }
int32_t PuxImpl::GetScannerPositions(CameraGuid, puxScannerPositions*) { return puxErrNoCamera; }
int32_t PuxImpl::ResetScannerPositions(CameraGuid) { return puxErrNoCamera; }

int32_t PuxImpl::CalibrateScanner(CameraGuid, const puxAcquisParams*, void*, puxScanCalibProc, intptr_t)
{
    return puxErrNoCamera;
}

int32_t PuxImpl::SetEqualizer(CameraGuid, const puxEqualizer*) { return puxErrNoCamera; }
int32_t PuxImpl::GetEqualizer(CameraGuid, puxEqualizer*) { return puxErrNoCamera; }
int32_t PuxImpl::ActivateTriggerOut(CameraGuid, const puxTriggerOut*) { return puxErrNoCamera; }
int32_t PuxImpl::SetTriggerOut(CameraGuid, const puxTriggerOut*) { return puxErrNoCamera; }
int32_t PuxImpl::GetTriggerOut(CameraGuid, puxTriggerOut*) { return puxErrNoCamera; }
int32_t PuxImpl::ActivateTriggerIn(CameraGuid, int32_t) { return puxErrNoCamera; }
int32_t PuxImpl::SetGain(CameraGuid, double) { return puxErrNoCamera; }
int32_t PuxImpl::GetGain(CameraGuid, double*) { return puxErrNoCamera; }
int32_t PuxImpl::ActivateGammaProcessing(CameraGuid, const puxGamma*) { return puxErrNoCamera; }
int32_t PuxImpl::SetFocusCallback(CameraGuid, const void*, intptr_t) { return puxErrNoCamera; }

int32_t PuxImpl::GetOptimalExposureTime(CameraGuid, puxExpCtrl*, puxAcquisParams*, intptr_t)
{
    return puxErrNoCamera;
}

int32_t PuxImpl::ActivateExposureControl(CameraGuid, const puxExpCtrl*, intptr_t) { return puxErrNoCamera; }
int32_t PuxImpl::EnableExposureReports(CameraGuid, uint32_t, uint32_t) { return puxErrNoCamera; }
int32_t PuxImpl::ActivateSaturationControl(CameraGuid, const puxSaturation*) { return puxErrNoCamera; }
int32_t PuxImpl::CalibrateColors(CameraGuid, int32_t, const double*, double*, double*) { return puxErrNoCamera; }
int32_t PuxImpl::SetColorMatrix(CameraGuid, const double*) { return puxErrNoCamera; }
int32_t PuxImpl::ResetColorMatrix(CameraGuid) { return puxErrNoCamera; }

// The firmware operations classify the camera first; no type is known yet (21, above 20).
int32_t PuxImpl::UpdateFirmware(CameraGuid, puxProgressProc, intptr_t) { return puxErrUnknownType; }

int32_t PuxImpl::GetFirmwareVersionFromData(CameraGuid, puxVersion* pVer)
{
    return pVer ? puxErrUnknownType : puxErrArgument;
}

int32_t PuxImpl::GetFirmwareVersionFromCamera(CameraGuid, puxVersion*) { return puxErrNoCamera; }

int32_t PuxImpl::UpdateFirmware2(CameraGuid, puxProgressProc, intptr_t, uint32_t* pStatus)
{
    return pStatus ? puxErrRange : puxErrArgument;
}

int32_t PuxImpl::GetFirmwareVersionFromData2(CameraGuid, puxVersion*, uint32_t*) { return puxErrNoCamera; }
int32_t PuxImpl::GetFirmwareVersionFromCamera2(CameraGuid, puxVersion*, uint32_t*) { return puxErrNoCamera; }
int32_t PuxImpl::IsLiveSupported(CameraGuid, int32_t) { return puxErrNoCamera; }
uint32_t PuxImpl::MSecToTicks4CQ4(CameraGuid, uint32_t, int32_t, int32_t, uint32_t) { return puxErrNoCamera; }
uint32_t PuxImpl::TicksToMSec4CQ4(CameraGuid, uint32_t, int32_t, int32_t, uint32_t) { return puxErrNoCamera; }
int32_t PuxImpl::GetMeasuredValue(CameraGuid, uint32_t, uint32_t, double*) { return puxErrNoCamera; }
int32_t PuxImpl::SetWhiteBalanceFromRect(CameraGuid, const puxRect*) { return puxErrNoCamera; }

int32_t PuxImpl::SearchBlemishes(const puxImg* pImg, const void* blemishParams, puxBlemishResult* result)
{
    if (!UsbUp()) {
        return puxErrNotAvailable;
    }
    return pImg && blemishParams && result ? puxErrRange : puxErrArgument;
}

int32_t PuxImpl::InternalUSBUpdateFirmware(CameraGuid, const void*, uint32_t, uint32_t*, puxProgressProc, intptr_t)
{
    return puxErrNoCamera;
}

int32_t PuxImpl::USBVersionFromCamera(CameraGuid, puxUsbVersions* pVer3)
{
    return pVer3 ? puxErrNoCamera : puxErrArgument;
}

// Only USB types have such versions, and no type is known yet.
int32_t PuxImpl::USBVersionFromData(CameraGuid, puxUsbVersions* pVer3) { return pVer3 ? puxErrNotImplemented : puxErrArgument; }

int32_t PuxImpl::GetColorMatrix(CameraGuid, double*) { return puxErrNoCamera; }
int32_t PuxImpl::AWBCalibrationBright(CameraGuid, double*) { return puxErrNoCamera; }
int32_t PuxImpl::AWBCalibrationDark(CameraGuid, double*) { return puxErrNoCamera; }
int32_t PuxImpl::SetAWBCalibration(CameraGuid, const double*, const double*) { return puxErrNoCamera; }
int32_t PuxImpl::StartAWB(CameraGuid, uint32_t, puxAwbCB, void*) { return puxErrNoCamera; }
int32_t PuxImpl::GetAcquisParams(CameraGuid, puxAcquisParams*) { return puxErrNoCamera; }
int32_t PuxImpl::LiveStatus(CameraGuid) { return 0; }

int32_t PuxImpl::ConfigureBehavior(CameraGuid guid, uint32_t behaviorFlags)
{
    refreshSearch_ = (behaviorFlags & 2u) != 0;
    return guid == 0 ? puxOK : puxErrNoCamera;
}

int32_t PuxImpl::SetColorBalance(CameraGuid, const double*, int32_t) { return puxErrNoCamera; }
int32_t PuxImpl::GetColorBalance(CameraGuid, double*, int32_t*) { return puxErrNoCamera; }

}  // namespace vyk::driver
