#pragma once

// The application's binding of the camera access library (liblumbrix.so): one pointer variable
// per exported name, typed as the library's header declares it, and the table that fills them.
// A variable holds its default entry, which answers 1, before loading, after unloading and for a
// name the loaded file lacks, so every caller may call unconditionally.

#include "app/camera/BindingTable.h"
#include "camaccess/api/Lumbrix.h"

#include <atomic>
#include <cstddef>
#include <span>

// The names in table order.
#define VYK_LUMX_NAMES(X)                                                                                     \
    X(GetVersion) X(GetCameraVersion) X(Init) X(Exit) X(FindCameras) X(ConnectCamera) X(OpenCamera)          \
    X(GetCameraInfo) X(GetFeatureList) X(CloseCamera) X(OperateCommand) X(SendCommands) X(GetDataSize)       \
    X(AcquireBlackShading) X(AcquireBlackShading2) X(AcquireWhiteShading) X(AcquireWhiteShading2)            \
    X(AcquireBlackShadingEx) X(AcquireBlackShading2Ex) X(AcquireWhiteShadingEx) X(AcquireWhiteShading2Ex)    \
    X(ComputeShadingData) X(ComputeShadingDataEx) X(GetShadingDataSize) X(GetCameraImageInfo)                \
    X(GetCameraImageInfoScan) X(GetImageInfo) X(StartImageAcquisition) X(StartImageAcquisitionScan)          \
    X(AbortAcquisition) X(SetOnlineParameter) X(ContinueOnline) X(StartDataTransfer) X(ProcessImage)         \
    X(PiezoCalibrationStep) X(Update_Firmware) X(BlemishSuche) X(BlemishSucheNLP) X(WriteBlemishTextfile)    \
    X(ReadBlemishTextfile) X(WriteDataToCamera) X(ReadDataFromCamera) X(ConnectLoader) X(IsConnected)        \
    X(CloseFrameTransfer) X(SetTransferMode) X(GetAcqControl) X(GetAcqControlEx) X(Dispatch)                 \
    X(GetBVParameter) X(SetBVParameter) X(BlemishSucheEx) X(ComputeColorMatrix9) X(Get_StandardXYZMatrix)   \
    X(Set_DIBLuts) X(ComputeShadingDataEx2) X(GetShadingDataSizeEx2) X(ComputeShadingDataEx3)                \
    X(GetShadingDataSizeEx3) X(ScanAssembleStep) X(ScanAssembleEnd) X(GetImageInfoScanAssemble)             \
    X(ComputeShadingDataEx4) X(GetShadingDataSizeEx4) X(SetApiVersion) X(BlackShading2FromRawImages)        \
    X(WhiteShading2FromRawImage) X(GetDataSizeOffline) X(GetAwbFromImage) X(SetAwbCalibrationValues)         \
    X(GetAwbLightCalibrationDark) X(GetAwbLightCalibrationBright) X(SetAwbMatrix) X(SetAwbBitDepth)         \
    X(SetAwbBlackOffset) X(IsUniversalCamera) X(GetUniversalMappingCameras) X(SetUniversalMappingIndex)     \
    X(GetUniversalMappingIndex) X(Update_FirmwareEx) X(ReadFirmwareID) X(GetUniversalMappingCamerasEx)

namespace vyk::camera::lumx {

// Every default entry answers the library's general failure code.
template <class Function>
inline constexpr Function kDefault = &DefaultEntry<LUMX_RES_FAILED, Function>::Entry;

// The pointer variables (pLUMX_<name>), statically initialised to their default entries, and
// the call-throughs LUMX_<name> that read them.
#define VYK_LUMX_VARIABLE(name)                                                               \
    inline std::atomic<decltype(&::LUMX_##name)> pLUMX_##name{kDefault<decltype(&::LUMX_##name)>}; \
    inline constexpr auto LUMX_##name = &CallThrough<pLUMX_##name>::Call;
VYK_LUMX_NAMES(VYK_LUMX_VARIABLE)
#undef VYK_LUMX_VARIABLE

// The rows in table order.
std::span<BindingRow> Rows();

}  // namespace vyk::camera::lumx

namespace vyk::camera {

inline constexpr int kLumxNameCount = 82;

// Loads the camera access library from `folder` (null: the program's folder; the rules of
// ComposeLibraryPath) and fills every row; returns the number of resolved rows, 0 when the file
// could not be loaded (the rows are then left as they were).
int LoadLumxLibrary(const char* folder);
// Frees the library when loaded, clears its handle, every variable back to its default entry,
// every loaded flag cleared.
void UnloadLumxLibrary();

}  // namespace vyk::camera
