#pragma once

#include "driver/api/pux.h"

#include <cstdint>
#include <filesystem>

namespace vyk::driver {

struct RegistryInfoRecord;

// A camera GUID as one 64-bit value: the exports' low half in bits 0-31, the high half above.
using CameraGuid = uint64_t;

constexpr CameraGuid makeGuid(uint32_t low, uint32_t high) { return (CameraGuid(high) << 32) | low; }
constexpr uint32_t guidLow(CameraGuid guid) { return uint32_t(guid); }
constexpr uint32_t guidHigh(CameraGuid guid) { return uint32_t(guid >> 32); }

// The driver's whole behaviour behind the flat exports; one implementation, PuxImpl. The
// operations keep their declaration order; callers reach them by name only.
class PuxIF {
public:
    virtual void SetModuleHandle(const std::filesystem::path& modulePath) = 0;
    virtual int32_t GetTraceRecord(TraceControlRecord* out) = 0;
    virtual int32_t GetTraceWindowTitle(char* buffer, uint32_t length) = 0;
    virtual int32_t SetTraceMasks(const TraceControlRecord* record) = 0;
    virtual void ReadTraceMasks() = 0;
    virtual int32_t WriteSharedTraceRecord(const TraceControlRecord* record) = 0;
    virtual void ReportModules(uint32_t options) = 0;
    virtual bool TraceExit(unsigned index) const = 0;
    virtual bool TraceEnter(unsigned index) const = 0;
    virtual ~PuxIF() = default;
    virtual int32_t FindCameras(uint32_t* pNumber, uint64_t* guidList) = 0;
    virtual int32_t FindCamerasEx(uint64_t mask, uint32_t* pNumber, uint64_t* guidList) = 0;
    virtual int32_t GetCameraType(CameraGuid guid) = 0;
    virtual int32_t Init(puxClientCallback pCB, intptr_t userValue) = 0;
    virtual void Exit() = 0;
    virtual int32_t OpenCamera(CameraGuid guid) = 0;
    virtual int32_t CloseCamera(CameraGuid guid) = 0;
    virtual int32_t IsOpen(CameraGuid guid) = 0;
    virtual int32_t GetVersion(int32_t comp, puxVersion* pVer) = 0;
    virtual int32_t GetInfo(CameraGuid guid, puxInfo* info) = 0;
    virtual int32_t GetSerialNumberString(CameraGuid guid, char* text) = 0;
    virtual int32_t GetCameraInfo(CameraGuid guid, puxCamInfo* pCamInfo) = 0;
    virtual int32_t GetCameraTypeInfo(int32_t type, int32_t subtype, CameraTypeInfo* pCTS) = 0;
    virtual int32_t GetCameraTypeSummary(CameraGuid guid, CameraTypeInfo* pCTS) = 0;
    virtual int32_t GetAcquisitionInfo(CameraGuid guid, const puxAcquisParams* pPars, puxImgInfo* pImgInfo) = 0;
    virtual int32_t IsAcquisitionModeSupported(CameraGuid guid, int32_t amode) = 0;
    virtual int32_t Acquire(CameraGuid guid, const puxAcquisParams* pPars, puxImg** imgList, uint32_t listSize) = 0;
    virtual int32_t Grab(CameraGuid guid, const puxAcquisParams* pPars, puxImg* pImg) = 0;
    virtual int32_t ModifyLiveAcquisParams(CameraGuid guid, const puxAcquisParams* pPars) = 0;
    virtual int32_t AbortAcquisition(CameraGuid guid) = 0;
    virtual int32_t CloseImageTransfer(CameraGuid guid) = 0;
    virtual int32_t FreeInternalMemory(CameraGuid guid, int32_t parts) = 0;
    virtual int32_t GetBlackRef(CameraGuid guid, puxProgressProc progressProc, intptr_t progressUser) = 0;
    virtual int32_t GetBlackRefEx(CameraGuid guid, puxProgressProc progressProc, intptr_t progressUser,
                                  uint32_t exposureTime) = 0;
    virtual uint32_t GetBlackRefLength(CameraGuid guid, uint32_t* pLength) = 0;
    virtual int32_t SaveBlackRef(CameraGuid guid, void* ref) = 0;
    virtual int32_t RestoreBlackRef(CameraGuid guid, const void* ref) = 0;
    virtual int32_t GetWhiteRef(CameraGuid guid, int32_t exposureTicks, puxProgressProc progressProc,
                                intptr_t progressUser) = 0;
    virtual uint32_t GetWhiteRefLength(CameraGuid guid, uint32_t* pLength) = 0;
    virtual int32_t GetWhiteTable(CameraGuid guid, void* pTable) = 0;
    virtual int32_t SetWhiteTable(CameraGuid guid, const void* table) = 0;
    virtual int32_t SetImageWhiteBalance(CameraGuid guid, double red, double green, double blue) = 0;
    virtual int32_t SetWhiteBalance(CameraGuid guid, double red, double green, double blue) = 0;
    virtual int32_t GetCurrentWhiteBalance(CameraGuid guid, double* pRed, double* pGreen, double* pBlue) = 0;
    virtual int32_t Dispose(CameraGuid guid, void* pV, uint32_t code) = 0;
    virtual int32_t SetPeltier(CameraGuid guid, uint32_t value, uint32_t bOn) = 0;
    virtual int32_t ActivatePeltier(CameraGuid guid, uint32_t bActive) = 0;
    virtual uint32_t MSecToTicks(CameraGuid guid, uint32_t msec, int32_t am, int32_t speed) = 0;
    virtual uint32_t TicksToMSec(CameraGuid guid, uint32_t ticks, int32_t am, int32_t speed) = 0;
    virtual Tt MSecToTt(CameraGuid guid, uint32_t msec, int32_t am, int32_t speed) = 0;
    virtual uint32_t TtToMSec(CameraGuid guid, Tt tt, int32_t am, int32_t speed) = 0;
    virtual uint32_t TtToMicroSeconds(CameraGuid guid, Tt tt, int32_t am, int32_t speed) = 0;
    virtual Tt MicroSecondsToTt(CameraGuid guid, uint32_t microSeconds, int32_t am, int32_t speed,
                                int32_t binningCorrection) = 0;
    virtual Tt NanoSecondsToTt(CameraGuid guid, uint64_t nanoSeconds, int32_t am, int32_t speed,
                               int32_t binningCorrection) = 0;
    virtual uint64_t TtToNanoSeconds(CameraGuid guid, Tt tt, int32_t am, int32_t speed) = 0;
    virtual uint32_t MicroSecondsToTicks(CameraGuid guid, uint32_t microSeconds, int32_t am, int32_t speed) = 0;
    virtual uint32_t TicksToMicroSeconds(CameraGuid guid, uint32_t ticks, int32_t am, int32_t speed) = 0;
    virtual int32_t SetExposureTime(CameraGuid guid, uint32_t microSeconds) = 0;
    virtual int32_t SetExposureTime2(CameraGuid guid, uint32_t microSeconds, uint32_t keepBrightness) = 0;
    virtual uint32_t GetExposureTime(CameraGuid guid) = 0;
    virtual int32_t SetDIBLuts(CameraGuid guid, const uint8_t* pLutBW, const uint8_t* pLutRed,
                               const uint8_t* pLutGreen, const uint8_t* pLutBlue, int32_t lutLength) = 0;
    virtual int32_t SetScannerPositions(CameraGuid guid, const puxScannerPositions* pSP) = 0;
    virtual int32_t GetScannerPositions(CameraGuid guid, puxScannerPositions* pSP) = 0;
    virtual int32_t ResetScannerPositions(CameraGuid guid) = 0;
    virtual int32_t CalibrateScanner(CameraGuid guid, const puxAcquisParams* pAcqPars, void* pCalibSet,
                                     puxScanCalibProc pCB, intptr_t user) = 0;
    virtual int32_t SetEqualizer(CameraGuid guid, const puxEqualizer* pEQ) = 0;
    virtual int32_t GetEqualizer(CameraGuid guid, puxEqualizer* pEQ) = 0;
    virtual int32_t ActivateTriggerOut(CameraGuid guid, const puxTriggerOut* pTOut) = 0;
    virtual int32_t SetTriggerOut(CameraGuid guid, const puxTriggerOut* pTOut) = 0;
    virtual int32_t GetTriggerOut(CameraGuid guid, puxTriggerOut* pTOut) = 0;
    virtual int32_t ActivateTriggerIn(CameraGuid guid, int32_t active) = 0;
    virtual int32_t SetGain(CameraGuid guid, double gain) = 0;
    virtual int32_t GetGain(CameraGuid guid, double* pGain) = 0;
    virtual int32_t ActivateGammaProcessing(CameraGuid guid, const puxGamma* pGamma) = 0;
    virtual int32_t SetFocusCallback(CameraGuid guid, const void* pFocus, intptr_t user) = 0;
    virtual int32_t GetOptimalExposureTime(CameraGuid guid, puxExpCtrl* pExpCtrl, puxAcquisParams* pPars,
                                           intptr_t user) = 0;
    virtual int32_t ActivateExposureControl(CameraGuid guid, const puxExpCtrl* pExpCtrl, intptr_t user) = 0;
    virtual int32_t EnableExposureReports(CameraGuid guid, uint32_t value1, uint32_t value2) = 0;
    virtual int32_t ActivateSaturationControl(CameraGuid guid, const puxSaturation* pSaturation) = 0;
    virtual int32_t CalibrateColors(CameraGuid guid, int32_t colorSpace, const double* samples, double* colmat,
                                    double* errors) = 0;
    virtual int32_t SetColorMatrix(CameraGuid guid, const double* colmat) = 0;
    virtual int32_t ResetColorMatrix(CameraGuid guid) = 0;
    virtual int32_t UpdateFirmware(CameraGuid guid, puxProgressProc progressProc, intptr_t progressUser) = 0;
    virtual int32_t GetFirmwareVersionFromData(CameraGuid guid, puxVersion* pVer) = 0;
    virtual int32_t GetFirmwareVersionFromCamera(CameraGuid guid, puxVersion* pVer) = 0;
    virtual int32_t UpdateFirmware2(CameraGuid guid, puxProgressProc progressProc, intptr_t progressUser,
                                    uint32_t* pStatus) = 0;
    virtual int32_t GetFirmwareVersionFromData2(CameraGuid guid, puxVersion* pVer, uint32_t* pMask) = 0;
    virtual int32_t GetFirmwareVersionFromCamera2(CameraGuid guid, puxVersion* pVer, uint32_t* pMask) = 0;
    virtual int32_t IsLiveSupported(CameraGuid guid, int32_t mode) = 0;
    virtual uint32_t MSecToTicks4CQ4(CameraGuid guid, uint32_t msec, int32_t mode, int32_t speed,
                                     uint32_t lineParam) = 0;
    virtual uint32_t TicksToMSec4CQ4(CameraGuid guid, uint32_t ticks, int32_t mode, int32_t speed,
                                     uint32_t lineParam) = 0;
    virtual int32_t Init2(puxClientCallback pCB, intptr_t userValue, uint32_t options, uint32_t* pSuccess) = 0;
    virtual int32_t GetMeasuredValue(CameraGuid guid, uint32_t which, uint32_t index, double* pValue) = 0;
    virtual int32_t SetWhiteBalanceFromRect(CameraGuid guid, const puxRect* pRect) = 0;
    virtual int32_t SearchBlemishes(const puxImg* pImg, const void* blemishParams, puxBlemishResult* result) = 0;
    virtual int32_t InternalUSBUpdateFirmware(CameraGuid guid, const void* packet, uint32_t packetSize,
                                              uint32_t* pRequest, puxProgressProc progressProc,
                                              intptr_t progressUser) = 0;
    virtual int32_t USBVersionFromCamera(CameraGuid guid, puxUsbVersions* pVer3) = 0;
    virtual int32_t USBVersionFromData(CameraGuid guid, puxUsbVersions* pVer3) = 0;
    virtual int32_t GetColorMatrix(CameraGuid guid, double* colmat) = 0;
    virtual int32_t AWBCalibrationBright(CameraGuid guid, double* awbValues) = 0;
    virtual int32_t AWBCalibrationDark(CameraGuid guid, double* awbValues) = 0;
    virtual int32_t SetAWBCalibration(CameraGuid guid, const double* awbBright, const double* awbDark) = 0;
    virtual int32_t StartAWB(CameraGuid guid, uint32_t maxSteps, puxAwbCB pCB, void* pContext) = 0;
    virtual int32_t GetAcquisParams(CameraGuid guid, puxAcquisParams* pAP) = 0;
    virtual int32_t LiveStatus(CameraGuid guid) = 0;
    virtual int32_t ConfigureBehavior(CameraGuid guid, uint32_t behaviorFlags) = 0;
    virtual bool IsCameraConnected(CameraGuid guid) = 0;
    virtual int32_t GetRegistryInfo(RegistryInfoRecord* record) = 0;
    virtual int32_t SetColorBalance(CameraGuid guid, const double* colbal, int32_t bnorm) = 0;
    virtual int32_t GetColorBalance(CameraGuid guid, double* colbal, int32_t* bnorm) = 0;
};

}  // namespace vyk::driver
