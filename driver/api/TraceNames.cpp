/*
 * Translates trace indexes to names and back through one table built at compile time. The listed
 * exports fill it from index 0, fixed names take 124 to 127, and a placeholder fills the gap. One
 * lookup reads a slot directly, the other scans from the front, so both depend on the order of the
 * list.
 */
#include "driver/api/TraceNames.h"

#include <array>
#include <cassert>
#include <cctype>

namespace vyk::driver {

namespace {

// Keeps the gap slots non-null, because the name search builds a string_view from every slot and a
// null pointer there would be undefined behaviour.
constexpr const char* kUnknown = "puxUnknown";

// Evaluated by the compiler, so a write past the array stops the build: kTraceIndexCount cannot
// drop below 128.
constexpr std::array<const char*, kTraceIndexCount> kNames = [] {
    std::array<const char*, kTraceIndexCount> names{};
    // The position is the trace index: puxFindCameras is 0, puxAcquire 16, puxConfigureBehavior
    // 96. A name inserted in the middle would shift all later ones away from their mask bits.
    const char* exports[] = {
        "puxFindCameras",
        "puxFindCamerasEx",
        "puxGetCameraType",
        "puxInit",
        "puxExit",
        "puxOpenCamera",
        "puxCloseCamera",
        "puxIsOpen",
        "puxGetVersion",
        "puxGetInfo",
        "puxGetSerialNumberString",
        "puxGetCameraInfo",
        "puxGetCameraTypeInfo",
        "puxGetCameraTypeSummary",
        "puxGetAcquisitionInfo",
        "puxIsAcquisitionModeSupported",
        "puxAcquire",
        "puxGrab",
        "puxModifyLiveAcquisParams",
        "puxAbortAcquisition",
        "puxCloseImageTransfer",
        "puxFreeInternalMemory",
        "puxGetBlackRef",
        "puxGetBlackRefEx",
        "puxGetBlackRefLength",
        "puxSaveBlackRef",
        "puxRestoreBlackRef",
        "puxGetWhiteRef",
        "puxGetWhiteRefLength",
        "puxGetWhiteTable",
        "puxSetWhiteTable",
        "puxSetImageWhiteBalance",
        "puxSetWhiteBalance",
        "puxGetCurrentWhiteBalance",
        "puxDispose",
        "puxSetPeltier",
        "puxActivatePeltier",
        "puxMSecToTicks",
        "puxTicksToMSec",
        "puxMSecToTt",
        "puxTtToMSec",
        "puxTtToMicroSeconds",
        "puxMicroSecondsToTt",
        "puxNanoSecondsToTt",
        "puxTtToNanoSeconds",
        "puxMicroSecondsToTicks",
        "puxTicksToMicroSeconds",
        "puxSetExposureTime",
        "puxSetExposureTime2",
        "puxGetExposureTime",
        "puxSetDIBLuts",
        "puxSetScannerPositions",
        "puxGetScannerPositions",
        "puxResetScannerPositions",
        "puxCalibrateScanner",
        "puxSetEqualizer",
        "puxGetEqualizer",
        "puxActivateTriggerOut",
        "puxSetTriggerOut",
        "puxGetTriggerOut",
        "puxActivateTriggerIn",
        "puxSetGain",
        "puxGetGain",
        "puxActivateGammaProcessing",
        "puxSetFocusCallback",
        "puxGetOptimalExposureTime",
        "puxActivateExposureControl",
        "puxEnableExposureReports",
        "puxActivateSaturationControl",
        "puxCalibrateColors",
        "puxSetColorMatrix",
        "puxResetColorMatrix",
        "puxUpdateFirmware",
        "puxUpdateFirmware2",
        "puxGetFirmwareVersionFromData",
        "puxGetFirmwareVersionFromData2",
        "puxGetFirmwareVersionFromCamera",
        "puxGetFirmwareVersionFromCamera2",
        "puxIsLiveSupported",
        "puxGetMeasuredValue",
        "puxMSecToTicks4CQ4",
        "puxTicksToMSec4CQ4",
        "puxSearchBlemishes",
        "puxSetWhiteBalanceFromRect",
        "puxInit2",
        "puxinternalUSBUpdateFirmware",
        "puxUSBVersionFromCamera",
        "puxUSBVersionFromData",
        "puxGetColorMatrix",
        "puxAWBCalibrationBright",
        "puxAWBCalibrationDark",
        "puxSetAWBCalibration",
        "puxStartAWB",
        "puxGetCameraNameRef",
        "puxGetAcquisParams",
        "puxLiveStatus",
        "puxConfigureBehavior",
    };
    size_t i = 0;
    for (const char* name : exports) {
        names[i++] = name;
    }
    // With 97 names listed, i starts at 97 here and the placeholder takes 97 to 123.
    for (; i < 124; ++i) {
        names[i] = kUnknown;
    }
    names[124] = "puxOptExposureCtrlCB";
    names[125] = "puxAwbTestOutput";
    names[126] = "puxAwbCB";
    names[127] = "puxCompletionProc";
    return names;
}();

bool equalNoCase(std::string_view a, std::string_view b)
{
    // Equal lengths are settled first, which keeps b[i] in range below.
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        // tolower is undefined for negative values other than EOF, hence the casts from a possibly
        // signed char.
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

}  // namespace

const char* TraceName(unsigned index)
{
    // Gone in builds with NDEBUG, so callers must keep the index in range themselves.
    assert(index < kTraceIndexCount);
    return kNames[index];
}

// Only a whole name matches, in either case: "PUXGRAB" gives 17, "puxGra" gives -1. The first
// match wins, so "puxUnknown" gives 97.
int32_t FindTraceIndex(std::string_view name)
{
    for (unsigned i = 0; i < kTraceIndexCount; ++i) {
        if (equalNoCase(kNames[i], name)) {
            return int32_t(i);
        }
    }
    return -1;
}

}  // namespace vyk::driver
