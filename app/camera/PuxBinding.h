#pragma once

// The application's binding of the driver library (libpuxorin.so): one pointer variable per
// exported name, typed as the driver's header declares it, and the table that fills them.
// Before loading, after resetting and for a missing name a variable holds its default entry,
// which answers the value given beside the name in the list below.

#include "app/camera/BindingTable.h"
#include "driver/api/pux.h"

#include <atomic>
#include <cstdint>
#include <span>

// The names in table order with their default answers: 21 is the driver's unknown camera type,
// 0 the conversions' and exposure calls' "nothing", 31 its general failure.
#define VYK_PUX_NAMES(X)                                                                                    \
    X(FindCameras, 31) X(FindCamerasEx, 31) X(GetCameraType, 21) X(Init, 31) X(Exit, 0) X(OpenCamera, 31)  \
    X(CloseCamera, 31) X(IsOpen, 31) X(GetVersion, 31) X(GetInfo, 31) X(GetSerialNumberString, 31)         \
    X(GetCameraInfo, 31) X(GetCameraTypeInfo, 31) X(GetCameraTypeSummary, 31) X(GetAcquisitionInfo, 31)    \
    X(IsAcquisitionModeSupported, 31) X(Acquire, 31) X(Grab, 31) X(ModifyLiveAcquisParams, 31)             \
    X(AbortAcquisition, 31) X(CloseImageTransfer, 31) X(FreeInternalMemory, 31) X(GetBlackRef, 31)         \
    X(GetBlackRefEx, 31) X(GetBlackRefLength, 31) X(SaveBlackRef, 31) X(RestoreBlackRef, 31)               \
    X(GetWhiteRef, 31) X(GetWhiteRefLength, 31) X(GetWhiteTable, 31) X(SetWhiteTable, 31)                  \
    X(SetImageWhiteBalance, 31) X(SetWhiteBalance, 31) X(GetCurrentWhiteBalance, 31) X(Dispose, 31)        \
    X(ActivatePeltier, 31) X(MSecToTicks, 0) X(TicksToMSec, 0) X(MSecToTt, 0) X(TtToMSec, 0)               \
    X(TtToMicroSeconds, 0) X(MicroSecondsToTt, 0) X(NanoSecondsToTt, 0) X(TtToNanoSeconds, 0)             \
    X(MicroSecondsToTicks, 0) X(TicksToMicroSeconds, 0) X(SetExposureTime, 0) X(SetExposureTime2, 0)       \
    X(GetExposureTime, 0) X(SetDIBLuts, 31) X(SetScannerPositions, 31) X(GetScannerPositions, 31)          \
    X(ResetScannerPositions, 31) X(CalibrateScanner, 31) X(SetEqualizer, 31) X(GetEqualizer, 31)           \
    X(ActivateTriggerOut, 31) X(SetTriggerOut, 31) X(GetTriggerOut, 31) X(ActivateTriggerIn, 31)           \
    X(SetGain, 31) X(GetGain, 31) X(ActivateGammaProcessing, 31) X(SetFocusCallback, 31)                   \
    X(GetOptimalExposureTime, 31) X(ActivateExposureControl, 31) X(EnableExposureReports, 31)              \
    X(ActivateSaturationControl, 31) X(CalibrateColors, 31) X(SetColorMatrix, 31) X(ResetColorMatrix, 31)  \
    X(GetColorMatrix, 31) X(UpdateFirmware, 31) X(GetFirmwareVersionFromData, 31)                         \
    X(GetFirmwareVersionFromCamera, 31) X(UpdateFirmware2, 31) X(GetFirmwareVersionFromData2, 31)          \
    X(GetFirmwareVersionFromCamera2, 31) X(IsLiveSupported, 31) X(GetMeasuredValue, 31)                    \
    X(SetWhiteBalanceFromRect, 31) X(AWBCalibrationBright, 31) X(AWBCalibrationDark, 31)                   \
    X(SetAWBCalibration, 31) X(StartAWB, 31) X(GetAcquisParams, 31) X(LiveStatus, 0)                       \
    X(ConfigureBehavior, 31) X(SetPeltier, 31) X(Init2, 31) X(MSecToTicks4CQ4, 0) X(TicksToMSec4CQ4, 0)    \
    X(SearchBlemishes, 31) X(internalUSBUpdateFirmware, 31) X(USBVersionFromCamera, 31)                    \
    X(USBVersionFromData, 31) X(GetCameraNameRef, 31) X(SetColorBalance, 31) X(GetColorBalance, 31)

namespace vyk::camera::pux {

template <class Function, int Value>
inline constexpr Function kDefault = &DefaultEntry<Value, Function>::Entry;

// The pointer variables (p<name>), statically initialised to their default entries, and the
// call-throughs <name> that read them.
#define VYK_PUX_VARIABLE(name, value)                                                                          \
    inline std::atomic<decltype(&::pux##name)> ppux##name{kDefault<decltype(&::pux##name), value>}; \
    inline constexpr auto pux##name = &CallThrough<ppux##name>::Call;
VYK_PUX_NAMES(VYK_PUX_VARIABLE)
#undef VYK_PUX_VARIABLE

// The rows in table order.
std::span<BindingRow> Rows();

}  // namespace vyk::camera::pux

namespace vyk::camera {

inline constexpr int kPuxNameCount = 99;

// Loads the driver library from `folder` (null: the program's folder; the rules of
// ComposeLibraryPath) and fills every row; returns the number of resolved rows, 0 when the file
// could not be loaded. When the library is loaded already it loads nothing and counts.
int LoadPuxLibrary(const char* folder);
// For an index 0..98: sets the row's loaded flag and looks its name up in the loaded library
// (the default entry when missing or not loaded). Other indexes do nothing.
void ResolvePuxEntry(int index);
// Every driver variable back to its default entry and every loaded flag cleared; the caller
// frees the library itself (FreePuxLibrary).
void ResetPuxTable();
// Frees the driver library and clears its handle.
void FreePuxLibrary();

}  // namespace vyk::camera
