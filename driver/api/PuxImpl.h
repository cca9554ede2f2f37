#pragma once

#include "driver/api/CameraRegistry.h"
#include "driver/api/FirmwareCache.h"
#include "driver/api/NotificationWindow.h"
#include "driver/api/PuxIF.h"
#include "driver/api/TraceMask.h"

#include <array>
#include <atomic>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace vyk::driver {

// The one implementation of the driver, reached by every export through Instance().
class PuxImpl final : public PuxIF {
public:
    // The driver object, built on first use and destroyed at process exit; null (and reported
    // to the debugger output) when it cannot be built.
    static PuxImpl* Instance();

    PuxImpl();
    PuxImpl(const PuxImpl&) = delete;
    PuxImpl& operator=(const PuxImpl&) = delete;

    void SetModuleHandle(const std::filesystem::path& modulePath) override;
    int32_t GetTraceRecord(TraceControlRecord* out) override;
    int32_t GetTraceWindowTitle(char* buffer, uint32_t length) override;
    int32_t SetTraceMasks(const TraceControlRecord* record) override;
    void ReadTraceMasks() override;
    int32_t WriteSharedTraceRecord(const TraceControlRecord* record) override;
    void ReportModules(uint32_t options) override;
    bool TraceExit(unsigned index) const override;
    bool TraceEnter(unsigned index) const override;
    ~PuxImpl() override;
    int32_t FindCameras(uint32_t* pNumber, uint64_t* guidList) override;
    int32_t FindCamerasEx(uint64_t mask, uint32_t* pNumber, uint64_t* guidList) override;
    int32_t GetCameraType(CameraGuid guid) override;
    int32_t Init(puxClientCallback pCB, intptr_t userValue) override;
    void Exit() override;
    int32_t OpenCamera(CameraGuid guid) override;
    int32_t CloseCamera(CameraGuid guid) override;
    int32_t IsOpen(CameraGuid guid) override;
    int32_t GetVersion(int32_t comp, puxVersion* pVer) override;
    int32_t GetInfo(CameraGuid guid, puxInfo* info) override;
    int32_t GetSerialNumberString(CameraGuid guid, char* text) override;
    int32_t GetCameraInfo(CameraGuid guid, puxCamInfo* pCamInfo) override;
    int32_t GetCameraTypeInfo(int32_t type, int32_t subtype, CameraTypeInfo* pCTS) override;
    int32_t GetCameraTypeSummary(CameraGuid guid, CameraTypeInfo* pCTS) override;
    int32_t GetAcquisitionInfo(CameraGuid guid, const puxAcquisParams* pPars, puxImgInfo* pImgInfo) override;
    int32_t IsAcquisitionModeSupported(CameraGuid guid, int32_t amode) override;
    int32_t Acquire(CameraGuid guid, const puxAcquisParams* pPars, puxImg** imgList, uint32_t listSize) override;
    int32_t Grab(CameraGuid guid, const puxAcquisParams* pPars, puxImg* pImg) override;
    int32_t ModifyLiveAcquisParams(CameraGuid guid, const puxAcquisParams* pPars) override;
    int32_t AbortAcquisition(CameraGuid guid) override;
    int32_t CloseImageTransfer(CameraGuid guid) override;
    int32_t FreeInternalMemory(CameraGuid guid, int32_t parts) override;
    int32_t GetBlackRef(CameraGuid guid, puxProgressProc progressProc, intptr_t progressUser) override;
    int32_t GetBlackRefEx(CameraGuid guid, puxProgressProc progressProc, intptr_t progressUser, uint32_t exposureTime) override;
    uint32_t GetBlackRefLength(CameraGuid guid, uint32_t* pLength) override;
    int32_t SaveBlackRef(CameraGuid guid, void* ref) override;
    int32_t RestoreBlackRef(CameraGuid guid, const void* ref) override;
    int32_t GetWhiteRef(CameraGuid guid, int32_t exposureTicks, puxProgressProc progressProc, intptr_t progressUser) override;
    uint32_t GetWhiteRefLength(CameraGuid guid, uint32_t* pLength) override;
    int32_t GetWhiteTable(CameraGuid guid, void* pTable) override;
    int32_t SetWhiteTable(CameraGuid guid, const void* table) override;
    int32_t SetImageWhiteBalance(CameraGuid guid, double red, double green, double blue) override;
    int32_t SetWhiteBalance(CameraGuid guid, double red, double green, double blue) override;
    int32_t GetCurrentWhiteBalance(CameraGuid guid, double* pRed, double* pGreen, double* pBlue) override;
    int32_t Dispose(CameraGuid guid, void* pV, uint32_t code) override;
    int32_t SetPeltier(CameraGuid guid, uint32_t value, uint32_t bOn) override;
    int32_t ActivatePeltier(CameraGuid guid, uint32_t bActive) override;
    uint32_t MSecToTicks(CameraGuid guid, uint32_t msec, int32_t am, int32_t speed) override;
    uint32_t TicksToMSec(CameraGuid guid, uint32_t ticks, int32_t am, int32_t speed) override;
    Tt MSecToTt(CameraGuid guid, uint32_t msec, int32_t am, int32_t speed) override;
    uint32_t TtToMSec(CameraGuid guid, Tt tt, int32_t am, int32_t speed) override;
    uint32_t TtToMicroSeconds(CameraGuid guid, Tt tt, int32_t am, int32_t speed) override;
    Tt MicroSecondsToTt(CameraGuid guid, uint32_t microSeconds, int32_t am, int32_t speed, int32_t binningCorrection) override;
    Tt NanoSecondsToTt(CameraGuid guid, uint64_t nanoSeconds, int32_t am, int32_t speed, int32_t binningCorrection) override;
    uint64_t TtToNanoSeconds(CameraGuid guid, Tt tt, int32_t am, int32_t speed) override;
    uint32_t MicroSecondsToTicks(CameraGuid guid, uint32_t microSeconds, int32_t am, int32_t speed) override;
    uint32_t TicksToMicroSeconds(CameraGuid guid, uint32_t ticks, int32_t am, int32_t speed) override;
    int32_t SetExposureTime(CameraGuid guid, uint32_t microSeconds) override;
    int32_t SetExposureTime2(CameraGuid guid, uint32_t microSeconds, uint32_t keepBrightness) override;
    uint32_t GetExposureTime(CameraGuid guid) override;
    int32_t SetDIBLuts(CameraGuid guid, const uint8_t* pLutBW, const uint8_t* pLutRed, const uint8_t* pLutGreen, const uint8_t* pLutBlue, int32_t lutLength) override;
    int32_t SetScannerPositions(CameraGuid guid, const puxScannerPositions* pSP) override;
    int32_t GetScannerPositions(CameraGuid guid, puxScannerPositions* pSP) override;
    int32_t ResetScannerPositions(CameraGuid guid) override;
    int32_t CalibrateScanner(CameraGuid guid, const puxAcquisParams* pAcqPars, void* pCalibSet, puxScanCalibProc pCB, intptr_t user) override;
    int32_t SetEqualizer(CameraGuid guid, const puxEqualizer* pEQ) override;
    int32_t GetEqualizer(CameraGuid guid, puxEqualizer* pEQ) override;
    int32_t ActivateTriggerOut(CameraGuid guid, const puxTriggerOut* pTOut) override;
    int32_t SetTriggerOut(CameraGuid guid, const puxTriggerOut* pTOut) override;
    int32_t GetTriggerOut(CameraGuid guid, puxTriggerOut* pTOut) override;
    int32_t ActivateTriggerIn(CameraGuid guid, int32_t active) override;
    int32_t SetGain(CameraGuid guid, double gain) override;
    int32_t GetGain(CameraGuid guid, double* pGain) override;
    int32_t ActivateGammaProcessing(CameraGuid guid, const puxGamma* pGamma) override;
    int32_t SetFocusCallback(CameraGuid guid, const void* pFocus, intptr_t user) override;
    int32_t GetOptimalExposureTime(CameraGuid guid, puxExpCtrl* pExpCtrl, puxAcquisParams* pPars, intptr_t user) override;
    int32_t ActivateExposureControl(CameraGuid guid, const puxExpCtrl* pExpCtrl, intptr_t user) override;
    int32_t EnableExposureReports(CameraGuid guid, uint32_t value1, uint32_t value2) override;
    int32_t ActivateSaturationControl(CameraGuid guid, const puxSaturation* pSaturation) override;
    int32_t CalibrateColors(CameraGuid guid, int32_t colorSpace, const double* samples, double* colmat, double* errors) override;
    int32_t SetColorMatrix(CameraGuid guid, const double* colmat) override;
    int32_t ResetColorMatrix(CameraGuid guid) override;
    int32_t UpdateFirmware(CameraGuid guid, puxProgressProc progressProc, intptr_t progressUser) override;
    int32_t GetFirmwareVersionFromData(CameraGuid guid, puxVersion* pVer) override;
    int32_t GetFirmwareVersionFromCamera(CameraGuid guid, puxVersion* pVer) override;
    int32_t UpdateFirmware2(CameraGuid guid, puxProgressProc progressProc, intptr_t progressUser, uint32_t* pStatus) override;
    int32_t GetFirmwareVersionFromData2(CameraGuid guid, puxVersion* pVer, uint32_t* pMask) override;
    int32_t GetFirmwareVersionFromCamera2(CameraGuid guid, puxVersion* pVer, uint32_t* pMask) override;
    int32_t IsLiveSupported(CameraGuid guid, int32_t mode) override;
    uint32_t MSecToTicks4CQ4(CameraGuid guid, uint32_t msec, int32_t mode, int32_t speed, uint32_t lineParam) override;
    uint32_t TicksToMSec4CQ4(CameraGuid guid, uint32_t ticks, int32_t mode, int32_t speed, uint32_t lineParam) override;
    int32_t Init2(puxClientCallback pCB, intptr_t userValue, uint32_t options, uint32_t* pSuccess) override;
    int32_t GetMeasuredValue(CameraGuid guid, uint32_t which, uint32_t index, double* pValue) override;
    int32_t SetWhiteBalanceFromRect(CameraGuid guid, const puxRect* pRect) override;
    int32_t SearchBlemishes(const puxImg* pImg, const void* blemishParams, puxBlemishResult* result) override;
    int32_t InternalUSBUpdateFirmware(CameraGuid guid, const void* packet, uint32_t packetSize, uint32_t* pRequest, puxProgressProc progressProc, intptr_t progressUser) override;
    int32_t USBVersionFromCamera(CameraGuid guid, puxUsbVersions* pVer3) override;
    int32_t USBVersionFromData(CameraGuid guid, puxUsbVersions* pVer3) override;
    int32_t GetColorMatrix(CameraGuid guid, double* colmat) override;
    int32_t AWBCalibrationBright(CameraGuid guid, double* awbValues) override;
    int32_t AWBCalibrationDark(CameraGuid guid, double* awbValues) override;
    int32_t SetAWBCalibration(CameraGuid guid, const double* awbBright, const double* awbDark) override;
    int32_t StartAWB(CameraGuid guid, uint32_t maxSteps, puxAwbCB pCB, void* pContext) override;
    int32_t GetAcquisParams(CameraGuid guid, puxAcquisParams* pAP) override;
    int32_t LiveStatus(CameraGuid guid) override;
    int32_t ConfigureBehavior(CameraGuid guid, uint32_t behaviorFlags) override;
    bool IsCameraConnected(CameraGuid guid) override;
    int32_t GetRegistryInfo(RegistryInfoRecord* record) override;
    int32_t SetColorBalance(CameraGuid guid, const double* colbal, int32_t bnorm) override;
    int32_t GetColorBalance(CameraGuid guid, double* colbal, int32_t* bnorm) override;
    // The camera type of a GUID: the camera's own when it has an object, else by its GUID
    // (and, for the information-block types, by its registry record).
    int32_t ClassifyCamera(CameraGuid guid);
    CameraRegistry& Registry() { return registry_; }
    // Whether a search refreshes the information of known cameras (puxConfigureBehavior bit 1).
    bool RefreshSearch() const { return refreshSearch_.load(); }
    // Makes a name the trace tool's sent as the target of trace records.
    void SetTraceWindowTitle(std::string_view title);
    // Whether the FPGA image of a FireWire camera's GUID may be uploaded; true for a camera
    // whose firmware index has no FPGA image.
    bool HasFpgaImage(CameraGuid guid);
    // The FPGA resource of a FireWire camera's GUID (empty when it cannot be loaded): 0, 8 for a
    // null out, 31 for a type without one.
    int32_t GetFpgaImageInfo(std::span<const uint8_t>* out, CameraGuid guid);
    // The firmware (or USB update package) of a type: 8 for a null out or an image that
    // cannot be loaded, 17 for a type without one.
    int32_t GetFirmwareResource(std::span<const uint8_t>* out, int32_t type);
    // Sends the switches in force (process OR shared) to the trace tool, once the notification
    // thread runs.
    void SendTraceMasks();
    // The client callback and its user value, read as one pair.
    std::pair<puxClientCallback, intptr_t> ClientCallback() const;
    // Camera events of the camera access library, on its event thread: handed on to the client.
    static void OnLumxEvent(int32_t event, intptr_t user, int32_t word1, int32_t word2, uint32_t word3,
                            uint32_t word4);

private:
    void StoreClientCallback(puxClientCallback callback, intptr_t user);
    // Loads the USB camera library; true (and the USB back end up) when all its names resolved.
    bool StartUsbBackEnd();
    // The search of puxInit and puxInit2, into the list of 16; its result is not used.
    void InitialSearch();
    int32_t TypeByRecord(CameraGuid guid, int32_t type);
    int32_t OpenUsbCamera(CameraGuid guid, int32_t type);
    int32_t OpenFireWireCamera(CameraGuid guid, int32_t type);
    bool ReadOpenCameraSerial(CameraGuid guid, puxInfo& out);
    int32_t UsbUpdateFirmware2(CameraGuid guid, int32_t type, puxProgressProc progressProc, intptr_t progressUser,
                               uint32_t* pStatus);
    // The camera access library's flash progress, handed on to the stored progress procedure.
    static int32_t FirmwareProgressCallback(int32_t state, int32_t value, int32_t unused, intptr_t driver);
    bool FireWireUp() const { return fireWireUp_.load(); }
    // Reads the module's version record and fixed file information; sets the status.
    void ReadModuleVersion();
    bool UsbUp() const { return usbUp_.load(); }

    std::filesystem::path modulePath_;
    mutable std::mutex callbackMutex_;
    puxClientCallback clientCallback_ = nullptr;
    intptr_t clientUser_ = 0;
    // The module's own version, read from its version resource: status 0 read, 2 no module
    // or resource, 7 no memory; the fixed file information of "FXVI".
    mutable std::mutex versionMutex_;
    int32_t moduleStatus_ = 2;
    puxVersion moduleVersion_{};
    std::array<uint8_t, 52> fixedFileInfo_{};
    TraceMask processExitMask_;
    TraceMask processEntryMask_;
    TraceMask sharedExitMask_;
    TraceMask sharedEntryMask_;
    std::atomic<bool> fireWireUp_{false};
    std::atomic<bool> usbUp_{false};
    std::atomic<bool> usbConnectFlag_{true};
    mutable std::mutex traceMutex_;
    TraceControlRecord currentTraceRecord_{};
    TraceControlRecord startTraceRecord_{};
    std::atomic<bool> refreshSearch_{false};
    std::array<char, 128> traceWindowTitle_{};
    CameraRegistry registry_{this};
    // Opening and closing run one at a time; camera calls and searches go on meanwhile.
    std::mutex openMutex_;
    // What the searches leave behind: the list of the initial search, the last search's
    // records and the serial bytes of the last camera asked for its information.
    std::mutex searchMutex_;
    std::array<uint64_t, 16> initialList_{};
    std::array<RegistryInfoRecord, 32> searchRecords_{};
    std::array<uint8_t, 6> lastSerial_{};
    FirmwareCache firmware_;
    // The progress procedure of the running firmware update.
    std::mutex progressMutex_;
    puxProgressProc progressProc_ = nullptr;
    intptr_t progressUser_ = 0;
    // Last: its thread uses the members above until it has ended.
    NotificationWindow notification_{*this};
};

}  // namespace vyk::driver
