#pragma once

// The 82 exported names of the camera access library, without their LUMX_ prefix, in the order
// of the clients' binding tables. Clients expand the list with a macro of their own.
#define LUMX_EXPORT_NAMES(X)                                                                                     \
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
