#pragma once

// The driver's binding of the camera access library: the table of its 82 names, loaded from
// the driver's own folder, and the call-through functions by which the camera classes call it.
// A call before loading, after unloading, or of a name the library lacks reaches the name's
// default entry, which answers 1.

#include "camaccess/api/Lumbrix.h"
#include "camaccess/api/LumbrixNames.h"
#include "driver/cameras/CameraAccessLoader.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <span>

namespace vyk::driver {

// The name under which the driver hands itself to the loader: its folder is the driver's.
inline constexpr char kDriverModuleName[] = "libpuxorin.so";

// The names the driver calls.
#define PUX_LUMX_CALLED(X)                                                                                    \
    X(GetVersion) X(GetCameraVersion) X(Init) X(Exit) X(FindCameras) X(ConnectCamera) X(OpenCamera)          \
    X(GetCameraInfo) X(CloseCamera) X(OperateCommand) X(GetDataSize) X(AcquireBlackShading2)                 \
    X(AcquireWhiteShading2) X(GetCameraImageInfo) X(GetCameraImageInfoScan) X(StartImageAcquisition)         \
    X(StartImageAcquisitionScan) X(AbortAcquisition) X(SetOnlineParameter) X(ProcessImage)                   \
    X(PiezoCalibrationStep) X(Update_Firmware) X(BlemishSuche) X(ReadDataFromCamera) X(ConnectLoader)       \
    X(IsConnected) X(CloseFrameTransfer) X(SetTransferMode) X(Dispatch) X(ComputeColorMatrix9) X(Set_DIBLuts) \
    X(ComputeShadingDataEx4) X(GetShadingDataSizeEx4) X(SetApiVersion) X(BlackShading2FromRawImages)        \
    X(WhiteShading2FromRawImage) X(GetDataSizeOffline) X(GetAwbFromImage) X(GetAwbLightCalibrationDark)       \
    X(GetAwbLightCalibrationBright) X(SetAwbBitDepth)

namespace lumx {

enum Row : size_t {
#define PUX_LUMX_ROW(name) name,
    LUMX_EXPORT_NAMES(PUX_LUMX_ROW)
#undef PUX_LUMX_ROW
    kRowCount
};

// The rows of the table, in table order.
std::span<LumxRow> Rows();

}  // namespace lumx

inline constexpr size_t kLumxNameCount = lumx::kRowCount;

// LoadCameraAccessLibrary(path or null, module name or null, fallback flag) -> names resolved.
int LoadCameraAccessLibrary(const char* path, const char* moduleName, int fallback);
void UnloadCameraAccessLibrary();
// 1 when the library is loaded (its file name then goes into a non-empty buffer), else 0.
int GetCameraAccessLibraryPath(std::span<char> buffer);
// Host-side processing needs every name: 0, or 44 when a name is missing.
int32_t EnsureCameraAccessLibrary();

// The call-through functions, typed as the camera access library declares its exports.
#define PUX_LUMX_CALL_THROUGH(name) \
    inline constexpr auto LUMX_##name = &CallThrough<&lumx::Rows, lumx::name, decltype(&::LUMX_##name)>::Call;
PUX_LUMX_CALLED(PUX_LUMX_CALL_THROUGH)
#undef PUX_LUMX_CALL_THROUGH

// The white-balance object reads the camera's colour matrix (9 doubles, row-major) and the
// bright and dark calibration triples through these two names, so the driver hands them over
// by pointer.
inline constexpr auto LUMX_SetAwbMatrix =
    &CallThrough<&lumx::Rows, lumx::SetAwbMatrix, int32_t (*)(const double* matrix)>::Call;
inline constexpr auto LUMX_SetAwbCalibrationValues =
    &CallThrough<&lumx::Rows, lumx::SetAwbCalibrationValues, int32_t (*)(const double* first, const double* second)>::Call;

}  // namespace vyk::driver
