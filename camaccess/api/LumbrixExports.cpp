// The 82 exported functions. Each is a thin frame, in this order: a null record answers 2
// before anything else; the records are copied whole; the interface-version rule is applied
// to the copies; the manager is fetched and the call forwarded. Operations on one camera
// answer 9 when it has no camera object.

#include "camaccess/api/ApiVersion.h"
#include "camaccess/api/CKamera.h"
#include "camaccess/api/CKameraManager.h"
#include "camaccess/api/CameraModels.h"
#include "camaccess/api/CameraVersion.h"
#include "camaccess/api/CodeMaps.h"
#include "camaccess/api/ColourMatrixFit.h"
#include "camaccess/api/DriverBinding.h"
#include "camaccess/api/FirmwareUpload.h"
#include "camaccess/api/Lumbrix.h"
#include "camaccess/api/ScanAssemblyTable.h"
#include "camaccess/api/SyntheticCamera.h"

#include <algorithm>

#include <cstring>
#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace {

using vyk::lumbrix::ApplyVersionRule;
using vyk::lumbrix::CKameraManager;

constexpr int32_t kIllegal = LUMX_RES_ILLEGAL_PARAMETER;
constexpr int32_t kNoCamera = LUMX_RES_CAMERA_DISCONNECTED;
CKameraManager& manager() { return CKameraManager::Instance(); }

// A whole copy with the interface-version rule applied.
template <class Record>
Record copied(const Record& record)
{
    Record copy = record;
    if constexpr (!std::is_same_v<Record, LumxProcessingParameters> && !std::is_same_v<Record, LumxBlemishParameters>) {
        ApplyVersionRule(copy);
    }
    return copy;
}

// The copies an export works on, or nothing when one of the records is null.
template <class... Records>
std::optional<std::tuple<Records...>> copies(const Records*... records)
{
    if ((!records || ...)) {
        return std::nullopt;
    }
    return std::tuple<Records...>(copied(*records)...);
}

// An operation on the manager's own processing context.
template <class Body>
int32_t offline(Body&& body)
{
    return manager().WithOfflineContext(std::forward<Body>(body));
}

// A defect list the library writes into must be there with its words.
constexpr int32_t kNoDefectList = 41;

bool hasWords(const LumxDefectBuffer* list) { return list && list->Words; }

// The multi-image searches keep at most ten images; methods from 202 on search a series.
constexpr int32_t kMaxSeriesImages = 10;
constexpr int32_t kFirstSeriesMethod = 202;

// The pipeline's step record of a processing record.
vyk::lumbrix::StepRecord stepRecord(const LumxProcessingParameters& processing)
{
    vyk::lumbrix::StepRecord steps{};
    vyk::lumbrix::CopyProcessingParameters(&processing, &steps);
    return steps;
}

// The geometry of an acquisition or scan, computed on the copies of the records.
template <class Record>
int32_t cameraGeometry(uint32_t idLo, uint32_t idHi, const Record* record, const LumxProcessingParameters* processing,
                       LumxImageInfo* info,
                       int32_t (vyk::lumbrix::CKamera::*operation)(const Record&, const LumxProcessingParameters&,
                                                                   LumxImageInfo*))
{
    auto records = copies(record, processing);
    if (!records) {
        return kIllegal;
    }
    vyk::lumbrix::CKamera* camera = manager().Kamera(idLo, idHi);
    if (!camera) {
        return kNoCamera;
    }
    return (camera->*operation)(std::get<0>(*records), std::get<1>(*records), info);
}

// An operation on one camera with a record: 2 for a null record, 9 without a camera object,
// else what `body` answers for the camera.
template <class Body>
int32_t withCamera(uint32_t idLo, uint32_t idHi, const void* record, Body&& body)
{
    if (!record) {
        return kIllegal;
    }
    vyk::lumbrix::CKamera* camera = manager().Kamera(idLo, idHi);
    return camera ? body(*camera) : kNoCamera;
}

// The caller's room for the targets of a universal board: twelve entries per list, each text
// buffer 80 characters with its terminator.
constexpr std::size_t kMappingEntries = 12;
constexpr std::size_t kMappingText = 80;

void copyMappingText(char* to, const char* text)
{
    const std::size_t length = ::strnlen(text, kMappingText - 1);
    std::memcpy(to, text, length);
    to[length] = '\0';
}

// The targets of a universal board with their texts and, when `flags` is given, a flag word
// per target. A board with more targets than the lists hold is refused.
template <class Flag>
int32_t universalMapping(uint32_t idLo, uint32_t idHi, int32_t* count, uint64_t* ids, char** makers, char** models,
                         Flag&& flag, int32_t* flags)
{
    if (!count) {
        return kIllegal;
    }
    *count = 0;
    manager();
    bool universal = false;
    if (const int32_t result = vyk::lumbrix::IsUniversalCamera(idLo, idHi, &universal); result != 0 || !universal) {
        return result;
    }
    const std::vector<vyk::lumbrix::UniversalTarget> targets = vyk::lumbrix::UniversalTargets(idLo, idHi);
    if (!ids || !makers || !models || targets.size() > kMappingEntries) {
        return kIllegal;
    }
    for (std::size_t i = 0; i < targets.size(); ++i) {
        const vyk::lumbrix::UniversalTarget& target = targets[i];
        ids[i] = (uint64_t{target.idHi} << 32) | target.idLo;
        if (makers[i]) {
            copyMappingText(makers[i], target.maker);
        }
        if (models[i]) {
            copyMappingText(models[i], target.model);
        }
        if (flags) {
            flags[i] = flag(target);
        }
    }
    *count = static_cast<int32_t>(targets.size());
    return 0;
}

// The frame of the eight shading acquisitions: the shading record and the linearity descriptor
// copied, the camera found, its operation run on the copies.
template <class Body>
int32_t shadingAcquisition(uint32_t idLo, uint32_t idHi, const LumxShadingParameters* parameters,
                           const LumxLinearity* linearity, Body&& body)
{
    auto records = copies(parameters);
    if (!records) {
        return kIllegal;
    }
    const std::optional<LumxLinearity> descriptor =
        linearity ? std::optional<LumxLinearity>(*linearity) : std::nullopt;
    vyk::lumbrix::CKamera* camera = manager().Kamera(idLo, idHi);
    if (!camera) {
        return kNoCamera;
    }
    return body(*camera, std::get<0>(*records), descriptor ? &*descriptor : nullptr);
}

}  // namespace

extern "C" {

// ---- Library -----------------------------------------------------------------------------

int32_t LUMX_SetApiVersion(int32_t version)
{
    vyk::lumbrix::SetApiVersion(version);
    return 0;
}

int32_t LUMX_GetVersion(int32_t kind, void* record)
{
    if (!record) {
        return kIllegal;
    }
    return manager().GetVersion(kind, record);
}

int32_t LUMX_Init(LumxEventCallback callback, intptr_t user) { return manager().Init(callback, user); }

int32_t LUMX_Exit(void) { return manager().Exit(); }

int32_t LUMX_Dispatch(uint32_t idLo, uint32_t idHi, int32_t command, void* data)
{
    return manager().Dispatch(idLo, idHi, command, data);
}

// ---- Discovery, connection, camera information -------------------------------------------

int32_t LUMX_FindCameras(uint32_t maskLo, uint32_t maskHi, int32_t* count, uint64_t* ids)
{
    return manager().FindCameras(maskLo, maskHi, count, ids);
}

int32_t LUMX_OpenCamera(uint32_t idLo, uint32_t idHi, const void* bitstream, int32_t length,
                        LumxConnectionCallback callback, intptr_t user)
{
    return manager().OpenCamera(idLo, idHi, bitstream, length, callback, user);
}

int32_t LUMX_ConnectCamera(uint32_t idLo, uint32_t idHi, LumxConnectionCallback callback, intptr_t user)
{
    return manager().ConnectCamera(idLo, idHi, callback, user);
}

int32_t LUMX_ConnectLoader(uint32_t idLo, uint32_t idHi) { return manager().ConnectLoader(idLo, idHi); }

int32_t LUMX_CloseCamera(uint32_t idLo, uint32_t idHi) { return manager().CloseCamera(idLo, idHi); }

int32_t LUMX_IsConnected(uint32_t idLo, uint32_t idHi) { return manager().Kamera(idLo, idHi) ? 0 : kNoCamera; }

int32_t LUMX_GetCameraInfo(uint32_t idLo, uint32_t idHi, LumxCameraInfo* info)
{
    if (!info) {
        return kIllegal;
    }
    return manager().GetCameraInfo(idLo, idHi, info);
}

int32_t LUMX_GetCameraVersion(uint32_t idLo, uint32_t idHi, int32_t kind, LumxVersion* version)
{
    if (!version) {
        return kIllegal;
    }
    vyk::lumbrix::CKamera* camera = manager().Kamera(idLo, idHi);
    if (!camera) {
        return kNoCamera;
    }
    if (vyk::lumbrix::SyntheticCamera* synthetic = camera->ServedSyntheticCamera()) {
        return synthetic->GetVersion(version);
    }
    return vyk::lumbrix::ReadCameraVersion(idLo, idHi, kind, version);
}

int32_t LUMX_IsUniversalCamera(uint32_t idLo, uint32_t idHi, int32_t* flag)
{
    if (!flag) {
        return kIllegal;
    }
    manager();
    bool universal = false;
    const int32_t result = vyk::lumbrix::IsUniversalCamera(idLo, idHi, &universal);
    *flag = universal ? 1 : 0;
    return result;
}

int32_t LUMX_GetUniversalMappingCamerasEx(uint32_t idLo, uint32_t idHi, int32_t key, int32_t* count, uint64_t* ids,
                                          char** makers, char** models, int32_t* flags)
{
    return universalMapping(idLo, idHi, count, ids, makers, models, [&](const vyk::lumbrix::UniversalTarget& target) {
        return vyk::lumbrix::UniversalKeyMatches(key, target.vendor, target.modelCode) ? 1 : 0;
    }, flags);
}

int32_t LUMX_GetUniversalMappingCameras(uint32_t idLo, uint32_t idHi, int32_t* count, uint64_t* ids, char** makers,
                                        char** models)
{
    return universalMapping(idLo, idHi, count, ids, makers, models, [](const vyk::lumbrix::UniversalTarget&) {
        return 0;
    }, nullptr);
}

int32_t LUMX_SetUniversalMappingIndex(int32_t index)
{
    manager().SetUniversalMappingIndex(index);
    return 0;
}

int32_t LUMX_GetUniversalMappingIndex(int32_t* index)
{
    if (!index) {
        return kIllegal;
    }
    *index = manager().UniversalMappingIndex();
    return 0;
}

// ---- Commands and data transfer ----------------------------------------------------------

int32_t LUMX_OperateCommand(uint32_t idLo, uint32_t idHi, void* commandBlock)
{
    if (!commandBlock) {
        return kIllegal;
    }
    manager();
    return vyk::lumbrix::MapDriverResult(vyk::lumbrix::ambr::OperateCommand(idLo, idHi, commandBlock));
}

int32_t LUMX_SendCommands(uint32_t idLo, uint32_t idHi, int32_t a, int32_t b, LumxCompletionCallback callback,
                          intptr_t user)
{
    vyk::lumbrix::CKamera* camera = manager().Kamera(idLo, idHi);
    if (!camera) {
        return kNoCamera;
    }
    camera->SetCompletionCallback(callback, user);
    return vyk::lumbrix::MapDriverResult(vyk::lumbrix::ambr::SendCommands(
        idLo, idHi, a, b, &vyk::lumbrix::CKamera::CompletionThunk, reinterpret_cast<intptr_t>(camera)));
}

int32_t LUMX_WriteDataToCamera(uint32_t idLo, uint32_t idHi, uint32_t size, void* buffer, int32_t area,
                               int32_t subArea, uint64_t* position, int32_t timeoutMs)
{
    return manager().WriteDataToCamera(idLo, idHi, size, buffer, area, subArea, position, timeoutMs);
}

int32_t LUMX_ReadDataFromCamera(uint32_t idLo, uint32_t idHi, uint32_t size, void* buffer, int32_t area,
                                int32_t subArea, uint64_t* position, int32_t timeoutMs)
{
    return manager().ReadDataFromCamera(idLo, idHi, size, buffer, area, subArea, position, timeoutMs);
}

int32_t LUMX_StartDataTransfer(uint32_t idLo, uint32_t idHi, void* transferRecord, LumxDataTransferCallback callback,
                               intptr_t user)
{
    return withCamera(idLo, idHi, transferRecord, [&](vyk::lumbrix::CKamera& camera) {
        return camera.StartDataTransfer(static_cast<LumxDataTransfer*>(transferRecord), callback, user);
    });
}

int32_t LUMX_GetDataSize(uint32_t idLo, uint32_t idHi, int32_t kind, int32_t* size)
{
    return withCamera(idLo, idHi, size, [&](vyk::lumbrix::CKamera& camera) {
        // The sensor window; a type-20 camera transfers its full frame with the borders.
        const vyk::lumbrix::CKamera::Geometry& g = camera.GetGeometry();
        const bool fullFrame = g.cameraType == 20;
        return camera.Processing().GetDataSizeOffline(fullFrame ? g.secondWidth : g.width,
                                                      fullFrame ? g.secondHeight : g.height, g.bitsPerSample, kind,
                                                      size);
    });
}

int32_t LUMX_GetDataSizeOffline(int32_t width, int32_t height, int32_t bits, int32_t kind, int32_t* size)
{
    return manager().GetBildverarbeitung()->GetDataSizeOffline(width, height, bits, kind, size);
}

int32_t LUMX_SetTransferMode(uint32_t idLo, uint32_t idHi, int32_t mode)
{
    return manager().SetTransferMode(idLo, idHi, mode);
}

int32_t LUMX_GetAcqControlEx(uint32_t idLo, uint32_t idHi, int32_t index, void* record)
{
    return withCamera(idLo, idHi, record, [&](vyk::lumbrix::CKamera& camera) {
        vyk::lumbrix::FrameFeatureRecord features{};
        // The synthetic camera has no frame features: every value reads 0.
        const int32_t result = camera.ServedSyntheticCamera() ? 0 : camera.Features().ReadSet(index, &features);
        if (result == 0) {
            camera.Features().ToAcqControl(features, *static_cast<LumxAcqControl*>(record));
        }
        return result;
    });
}

int32_t LUMX_GetAcqControl(uint32_t idLo, uint32_t idHi, void* record)
{
    return LUMX_GetAcqControlEx(idLo, idHi, 0, record);
}

int32_t LUMX_CloseFrameTransfer(uint32_t idLo, uint32_t idHi)
{
    vyk::lumbrix::CKamera* camera = manager().Kamera(idLo, idHi);
    return camera ? camera->CloseFrameTransfer() : kNoCamera;
}

// ---- Firmware and FPGA upload ------------------------------------------------------------

// The third argument is the text's length in bytes: the callers pass a text read whole from
// a file, without a terminating zero.
int32_t LUMX_Update_Firmware(uint32_t idLo, uint32_t idHi, const char* hexText, int32_t length,
                             LumxProgressCallback progress, intptr_t user)
{
    if (!hexText) {
        return kIllegal;
    }
    if (!manager().Kamera(idLo, idHi)) {
        return kNoCamera;
    }
    const std::string_view text(hexText, static_cast<std::size_t>(std::max(length, 0)));
    return vyk::lumbrix::MapDriverResult(vyk::lumbrix::UpdateFirmware(idLo, idHi, text, progress, user));
}

int32_t LUMX_Update_FirmwareEx(uint32_t idLo, uint32_t idHi, const char* hexText, int32_t mode, int32_t serialNumber,
                               LumxProgressCallback progress, intptr_t user)
{
    return vyk::lumbrix::UpdateFirmwareEx(idLo, idHi, hexText, mode, serialNumber, manager().UniversalMappingIndex(),
                                          progress, user);
}

int32_t LUMX_ReadFirmwareID(uint32_t idLo, uint32_t idHi, int32_t* firmwareId)
{
    if (!firmwareId) {
        return kIllegal;
    }
    manager();
    return vyk::lumbrix::ReadFirmwareId(idLo, idHi, firmwareId);
}

// ---- Frame features ----------------------------------------------------------------------

int32_t LUMX_GetFeatureList(uint32_t idLo, uint32_t idHi, void* list, int32_t capacity, int32_t* count)
{
    return withCamera(idLo, idHi, list && count ? list : nullptr, [&](vyk::lumbrix::CKamera& camera) {
        camera.Features().GetFeatureList(static_cast<LumxFeatureListEntry*>(list), capacity, count);
        return 0;
    });
}

// ---- Acquisition -------------------------------------------------------------------------

int32_t LUMX_GetCameraImageInfo(uint32_t idLo, uint32_t idHi, const LumxAcquisitionParameters* acquisition,
                                const LumxProcessingParameters* processing, LumxImageInfo* info)
{
    const int32_t result =
        cameraGeometry(idLo, idHi, acquisition, processing, info, &vyk::lumbrix::CKamera::GetImageInfo);
    vyk::lumbrix::CKamera* camera = result == kIllegal ? nullptr : manager().Kamera(idLo, idHi);
    vyk::lumbrix::SyntheticCamera* synthetic = camera ? camera->ServedSyntheticCamera() : nullptr;
    if (!synthetic || !synthetic->Arrived() || !info) {
        return result;
    }
    // The synthetic camera's geometry replaces what was computed.
    synthetic->GetImageInfo(copied(*acquisition), processing->LumxStepList, *info);
    return 0;
}

int32_t LUMX_GetCameraImageInfoScan(uint32_t idLo, uint32_t idHi, const LumxScanParameters* scan,
                                    const LumxProcessingParameters* processing, LumxImageInfo* info)
{
    return cameraGeometry(idLo, idHi, scan, processing, info, &vyk::lumbrix::CKamera::GetImageInfoScan);
}

int32_t LUMX_StartImageAcquisition(uint32_t idLo, uint32_t idHi, const LumxAcquisitionParameters* acquisition,
                                   const LumxProcessingParameters* processing, LUMX_IMAGE** images, int32_t count,
                                   LumxAcquisitionCallback callback, intptr_t user)
{
    auto records = copies(acquisition, processing);
    if (!records) {
        return kIllegal;
    }
    vyk::lumbrix::CKamera* camera = manager().Kamera(idLo, idHi);
    if (!camera) {
        return kNoCamera;
    }
    return camera->StartImageAcquisition(std::get<0>(*records), stepRecord(std::get<1>(*records)), images, count,
                                         callback, user);
}

int32_t LUMX_StartImageAcquisitionScan(uint32_t idLo, uint32_t idHi, const LumxScanParameters* scan,
                                       const LumxProcessingParameters* processing, LUMX_IMAGE** images, int32_t count,
                                       LumxAcquisitionCallback callback, intptr_t user,
                                       LumxScanProgressCallback progress, intptr_t progressUser)
{
    auto records = copies(scan, processing);
    if (!records) {
        return kIllegal;
    }
    vyk::lumbrix::CKamera* camera = manager().Kamera(idLo, idHi);
    if (!camera) {
        return kNoCamera;
    }
    return camera->StartImageAcquisitionScan(std::get<0>(*records), stepRecord(std::get<1>(*records)), images, count,
                                             callback, user, progress, progressUser);
}

int32_t LUMX_AbortAcquisition(uint32_t idLo, uint32_t idHi)
{
    vyk::lumbrix::CKamera* camera = manager().Kamera(idLo, idHi);
    return camera ? camera->AbortAcquisition() : kNoCamera;
}

int32_t LUMX_ContinueOnline(uint32_t idLo, uint32_t idHi, LUMX_IMAGE** images, int32_t count)
{
    vyk::lumbrix::CKamera* camera = manager().Kamera(idLo, idHi);
    return camera ? camera->ContinueOnline(images, count) : kNoCamera;
}

int32_t LUMX_SetOnlineParameter(uint32_t idLo, uint32_t idHi, const LumxAcquisitionParameters* acquisition,
                                const LumxProcessingParameters* processing)
{
    auto records = copies(acquisition, processing);
    if (!records) {
        return kIllegal;
    }
    vyk::lumbrix::CKamera* camera = manager().Kamera(idLo, idHi);
    if (!camera) {
        return kNoCamera;
    }
    return camera->SetOnlineParameter(std::get<0>(*records), stepRecord(std::get<1>(*records)));
}

// ---- Shading references ------------------------------------------------------------------

int32_t LUMX_AcquireBlackShadingEx(uint32_t idLo, uint32_t idHi, const LumxShadingParameters* parameters,
                                   const LumxLinearity* linearity, void* black)
{
    return shadingAcquisition(idLo, idHi, parameters, linearity, [&](auto& camera, const auto& record, auto* lin) {
        return camera.AcquireBlackShading(record, lin, black);
    });
}

int32_t LUMX_AcquireBlackShading(uint32_t idLo, uint32_t idHi, const LumxShadingParameters* parameters, void* black)
{
    return LUMX_AcquireBlackShadingEx(idLo, idHi, parameters, nullptr, black);
}

int32_t LUMX_AcquireBlackShading2Ex(uint32_t idLo, uint32_t idHi, const LumxShadingParameters* parameters,
                                    const LumxLinearity* linearity, int32_t shortTicks, void* black)
{
    return shadingAcquisition(idLo, idHi, parameters, linearity, [&](auto& camera, const auto& record, auto* lin) {
        return camera.AcquireBlackShading2(record, lin, shortTicks, black);
    });
}

int32_t LUMX_AcquireBlackShading2(uint32_t idLo, uint32_t idHi, const LumxShadingParameters* parameters,
                                  int32_t shortTicks, void* black)
{
    return LUMX_AcquireBlackShading2Ex(idLo, idHi, parameters, nullptr, shortTicks, black);
}

// One body for the four white references: against a single- or a two-exposure black block.
static int32_t whiteShading(uint32_t idLo, uint32_t idHi, const LumxShadingParameters* parameters,
                            const LumxLinearity* linearity, bool twoExposureBlack, void* black, void* white)
{
    return shadingAcquisition(idLo, idHi, parameters, linearity, [&](auto& camera, const auto& record, auto* lin) {
        return camera.AcquireWhiteShading(record, lin, twoExposureBlack, black, white);
    });
}

int32_t LUMX_AcquireWhiteShading(uint32_t idLo, uint32_t idHi, const LumxShadingParameters* parameters, void* black,
                                 void* white)
{
    return whiteShading(idLo, idHi, parameters, nullptr, false, black, white);
}

int32_t LUMX_AcquireWhiteShadingEx(uint32_t idLo, uint32_t idHi, const LumxShadingParameters* parameters,
                                   const LumxLinearity* linearity, void* black, void* white)
{
    return whiteShading(idLo, idHi, parameters, linearity, false, black, white);
}

int32_t LUMX_AcquireWhiteShading2(uint32_t idLo, uint32_t idHi, const LumxShadingParameters* parameters, void* black,
                                  void* white)
{
    return whiteShading(idLo, idHi, parameters, nullptr, true, black, white);
}

int32_t LUMX_AcquireWhiteShading2Ex(uint32_t idLo, uint32_t idHi, const LumxShadingParameters* parameters,
                                    const LumxLinearity* linearity, void* black, void* white)
{
    return whiteShading(idLo, idHi, parameters, linearity, true, black, white);
}

int32_t LUMX_BlackShading2FromRawImages(const LUMX_IMAGE* shortImage, const LUMX_IMAGE* normalImage, void* black)
{
    auto records = copies(shortImage, normalImage);
    if (!records) {
        return kIllegal;
    }
    return offline([&](vyk::lumbrix::CBildverarbeitung& context) {
        return context.BlackShadingFromRawImages(&std::get<0>(*records), &std::get<1>(*records), black);
    });
}

int32_t LUMX_WhiteShading2FromRawImage(const LUMX_IMAGE* white, void* black, void* whiteBlock)
{
    auto records = copies(white);
    if (!records) {
        return kIllegal;
    }
    return offline([&](vyk::lumbrix::CBildverarbeitung& context) {
        return context.WhiteShadingFromRawImage(&std::get<0>(*records), black, whiteBlock);
    });
}

int32_t LUMX_ComputeShadingData(void* black, void* secondBlack, void* white, int32_t ticks, LumxShadingData* data)
{
    return LUMX_ComputeShadingDataEx4(0, 0, 1, 1, 1, 1, 0, 0, black, secondBlack, white, ticks, data);
}

int32_t LUMX_ComputeShadingDataEx(int32_t mode, void* black, void* secondBlack, void* white, int32_t ticks,
                                  LumxShadingData* data)
{
    return LUMX_ComputeShadingDataEx4(mode, 0, 1, 1, 1, 1, 0, 0, black, secondBlack, white, ticks, data);
}

int32_t LUMX_ComputeShadingDataEx2(int32_t mode, int32_t kind, int32_t f1, int32_t f2, void* black, void* secondBlack,
                                   void* white, int32_t ticks, LumxShadingData* data)
{
    return LUMX_ComputeShadingDataEx4(mode, kind, f1, f2, f1, f2, 0, 0, black, secondBlack, white, ticks, data);
}

int32_t LUMX_ComputeShadingDataEx3(int32_t mode, int32_t kind, int32_t f1, int32_t f2, int32_t flag, void* black,
                                   void* secondBlack, void* white, int32_t ticks, LumxShadingData* data)
{
    return LUMX_ComputeShadingDataEx4(mode, kind, f1, f2, f1, f2, flag, 0, black, secondBlack, white, ticks, data);
}

int32_t LUMX_ComputeShadingDataEx4(int32_t mode, int32_t kind, int32_t f1, int32_t f2, int32_t f3, int32_t f4,
                                   int32_t flag, int32_t extra, void* black, void* secondBlack, void* white,
                                   int32_t ticks, LumxShadingData* data)
{
    return offline([&](vyk::lumbrix::CBildverarbeitung& context) {
        return context.ComputeShadingData(mode, kind, f1, f2, f3, f4, flag != 0, extra != 0, black, secondBlack, white,
                                          ticks, data);
    });
}

int32_t LUMX_GetShadingDataSize(int32_t mode, int32_t width, int32_t height, int32_t* outWidth, int32_t* outHeight)
{
    return LUMX_GetShadingDataSizeEx4(mode, 0, 1, 1, 1, 1, width, height, 0, 0, outWidth, outHeight);
}

int32_t LUMX_GetShadingDataSizeEx2(int32_t mode, int32_t kind, int32_t f1, int32_t f2, int32_t width, int32_t height,
                                   int32_t* outWidth, int32_t* outHeight)
{
    return LUMX_GetShadingDataSizeEx4(mode, kind, f1, f2, f1, f2, width, height, 0, 0, outWidth, outHeight);
}

int32_t LUMX_GetShadingDataSizeEx3(int32_t mode, int32_t kind, int32_t f1, int32_t f2, int32_t width, int32_t height,
                                   int32_t flag, int32_t* outWidth, int32_t* outHeight)
{
    return LUMX_GetShadingDataSizeEx4(mode, kind, f1, f2, f1, f2, width, height, flag, 0, outWidth, outHeight);
}

int32_t LUMX_GetShadingDataSizeEx4(int32_t mode, int32_t kind, int32_t f1, int32_t f2, int32_t f3, int32_t f4,
                                   int32_t width, int32_t height, int32_t flag, int32_t extra, int32_t* outWidth,
                                   int32_t* outHeight)
{
    return offline([&](vyk::lumbrix::CBildverarbeitung& context) {
        return context.GetShadingDataSize(mode, kind, f1, f2, f3, f4, width, height, flag != 0, extra, outWidth,
                                          outHeight);
    });
}

// ---- Offline processing, parameters, colour and white balance ----------------------------

int32_t LUMX_ProcessImage(const LUMX_IMAGE* input, const LumxProcessingParameters* processing,
                          const LUMX_IMAGE* output)
{
    auto records = copies(input, output, processing);
    if (!records) {
        return kIllegal;
    }
    auto& [in, out, parameters] = *records;
    const vyk::lumbrix::StepRecord steps = stepRecord(parameters);
    // The result goes into the planes of the caller's output; its record stays as it was.
    return manager().WithOfflineContext([&, &in = in, &out = out](vyk::lumbrix::CBildverarbeitung& context) {
        const LumxLinearity linearity = manager().Linearity();
        return context.ProcessImage(in, steps, &linearity, out);
    });
}

int32_t LUMX_GetImageInfo(const LUMX_IMAGE* raw, const LumxProcessingParameters* processing, LumxImageInfo* info)
{
    auto records = copies(raw, processing);
    if (!records || !info) {
        return kIllegal;
    }
    const auto& [in, parameters] = *records;
    const vyk::lumbrix::StepRecord steps = stepRecord(parameters);
    return manager().WithOfflineContext(
        [&, &in = in](vyk::lumbrix::CBildverarbeitung& context) { return context.GetImageInfo(in, steps, *info); });
}

int32_t LUMX_GetBVParameter(uint32_t idLo, uint32_t idHi, int32_t id, int32_t* values, int32_t* valueCount,
                            double* reals, int32_t* realCount)
{
    return manager().GetBvParameter(idLo, idHi, id, values, valueCount, reals, realCount);
}

int32_t LUMX_SetBVParameter(uint32_t idLo, uint32_t idHi, int32_t id, int32_t cacheNumber, const int32_t* values,
                            const double* reals)
{
    return manager().SetBvParameter(idLo, idHi, id, cacheNumber, values, reals);
}

int32_t LUMX_ComputeColorMatrix9(int32_t chartType, const double* referenceXyz, const double* measuredRgb,
                                 int32_t patchCount, int32_t referencePatch, int32_t colourSpace, double* matrix,
                                 double* statistics)
{
    return vyk::lumbrix::ComputeColorMatrix9(chartType, referenceXyz, measuredRgb, patchCount, referencePatch,
                                             colourSpace, matrix, statistics);
}

int32_t LUMX_Get_StandardXYZMatrix(int32_t chartType, double* referenceXyz, int32_t* patchCount,
                                   int32_t* referencePatch)
{
    return vyk::lumbrix::GetStandardXyzMatrix(chartType, referenceXyz, patchCount, referencePatch);
}

int32_t LUMX_Set_DIBLuts(uint32_t idLo, uint32_t idHi, const uint8_t* grey, const uint8_t* red, const uint8_t* green,
                         const uint8_t* blue, int32_t length)
{
    vyk::lumbrix::CBildverarbeitung* context = nullptr;
    if (idLo == 0 && idHi == 0) {
        context = manager().GetBildverarbeitung();
    } else if (vyk::lumbrix::CKamera* camera = manager().Kamera(idLo, idHi)) {
        context = &camera->Processing();
    } else {
        return kNoCamera;
    }
    return context->SetDibLuts(grey, red, green, blue, length) == 0 ? 0 : 2;
}

int32_t LUMX_SetAwbBitDepth(int32_t bits)
{
    // The maximum is 2^bits - 1: other depths would shift by an undefined amount.
    if (bits < 1 || bits > 16) {
        return kIllegal;
    }
    return offline([&](vyk::lumbrix::CBildverarbeitung& context) { return context.SetAwbBitDepth(bits); });
}

int32_t LUMX_SetAwbMatrix(const double* matrix)
{
    if (!matrix) {
        return kIllegal;
    }
    return offline([&](vyk::lumbrix::CBildverarbeitung& context) { return context.SetAwbMatrix(matrix); });
}

// One body under two names.
static int32_t awbLightCalibration(const LUMX_IMAGE* image, double* values)
{
    auto records = copies(image);
    if (!records || !values) {
        return kIllegal;
    }
    return offline([&](vyk::lumbrix::CBildverarbeitung& context) {
        return context.GetAwbLightCalibration(&std::get<0>(*records), values);
    });
}

int32_t LUMX_GetAwbLightCalibrationDark(const LUMX_IMAGE* image, double* values)
{
    return awbLightCalibration(image, values);
}

int32_t LUMX_GetAwbLightCalibrationBright(const LUMX_IMAGE* image, double* values)
{
    return awbLightCalibration(image, values);
}

int32_t LUMX_SetAwbCalibrationValues(const double* first, const double* second)
{
    if (!first || !second) {
        return kIllegal;
    }
    return offline(
        [&](vyk::lumbrix::CBildverarbeitung& context) { return context.SetAwbCalibrationValues(first, second); });
}

int32_t LUMX_GetAwbFromImage(const LUMX_IMAGE* image, LumxAwbCallback callback, intptr_t user)
{
    auto records = copies(image);
    if (!records || !callback) {
        return kIllegal;
    }
    return offline([&](vyk::lumbrix::CBildverarbeitung& context) {
        return context.GetAwbFromImage(&std::get<0>(*records), callback, user);
    });
}

int32_t LUMX_SetAwbBlackOffset(int32_t offset)
{
    return offline([&](vyk::lumbrix::CBildverarbeitung& context) { return context.SetAwbBlackOffset(offset); });
}

// ---- Defect search and defect lists ------------------------------------------------------

int32_t LUMX_BlemishSuche(const LUMX_IMAGE* image, const LumxBlemishParameters* parameters, LumxDefectBuffer* known,
                          LumxDefectBuffer* result, int32_t capacity)
{
    auto records = copies(image, parameters);
    if (!records) {
        return kIllegal;
    }
    if (!hasWords(result)) {
        return kNoDefectList;
    }
    return offline([&](vyk::lumbrix::CBildverarbeitung& context) {
        return context.BlemishSearch(&std::get<0>(*records), std::get<1>(*records), known, result,
                                     std::max(capacity, 0));
    });
}

int32_t LUMX_BlemishSucheNLP(const LUMX_IMAGE** images, int32_t count, double factor, LumxDefectBuffer* known,
                             LumxDefectBuffer* result, int32_t capacity)
{
    if (!images || count > kMaxSeriesImages) {
        return kIllegal;
    }
    if (!hasWords(result)) {
        return kNoDefectList;
    }
    return offline([&](vyk::lumbrix::CBildverarbeitung& context) {
        return context.BlemishSearchNLP(images, count, factor, known, result, std::max(capacity, 0));
    });
}

int32_t LUMX_BlemishSucheEx(int32_t method, const LUMX_IMAGE** images, int32_t count, LumxDefectBuffer* known,
                            LumxDefectBuffer* result, int32_t capacity)
{
    if (method >= kFirstSeriesMethod && count > kMaxSeriesImages) {
        return kIllegal;
    }
    if (!hasWords(result)) {
        return kNoDefectList;
    }
    manager().ApplyCachedParameters(method);
    return offline([&](vyk::lumbrix::CBildverarbeitung& context) {
        return context.BlemishSearchByMethod(method, images, count, known, result, std::max(capacity, 0));
    });
}

int32_t LUMX_WriteBlemishTextfile(const char* fileName, const char* folder, LumxDefectBuffer* defects)
{
    if (!fileName || !folder) {
        return kIllegal;
    }
    return offline([&](vyk::lumbrix::CBildverarbeitung& context) {
        return context.BlemishTextFile(true, fileName, folder, defects, 0);
    });
}

int32_t LUMX_ReadBlemishTextfile(const char* fileName, const char* folder, LumxDefectBuffer* defects,
                                 int32_t capacity)
{
    if (!fileName || !folder) {
        return kIllegal;
    }
    if (!hasWords(defects)) {
        return kNoDefectList;
    }
    return offline([&](vyk::lumbrix::CBildverarbeitung& context) {
        return context.BlemishTextFile(false, fileName, folder, defects, std::max(capacity, 0));
    });
}

// ---- Scan assembly and piezo calibration -------------------------------------------------

int32_t LUMX_ScanAssembleStep(const LumxScanAssembleParameters* parameters, LUMX_IMAGE* target)
{
    if (!parameters || !target) {
        return kIllegal;
    }
    const LumxScanAssembleParameters copy = *parameters;
    ApplyVersionRule(copy);
    return vyk::lumbrix::ScanAssembleStep(manager(), copy, *target);
}

int32_t LUMX_ScanAssembleEnd(LUMX_IMAGE* target)
{
    if (!target) {
        return kIllegal;
    }
    return vyk::lumbrix::ScanAssembleEnd(manager(), *target);
}

int32_t LUMX_GetImageInfoScanAssemble(const LumxScanAssembleParameters* parameters, LumxImageInfo* info)
{
    if (!parameters || !info) {
        return kIllegal;
    }
    const LumxScanAssembleParameters copy = *parameters;
    ApplyVersionRule(copy);
    return vyk::lumbrix::GetImageInfoScanAssemble(copy, *info);
}

int32_t LUMX_PiezoCalibrationStep(uint32_t idLo, uint32_t idHi, const LumxScanParameters* scan,
                                  const LumxProcessingParameters* processing, void* result,
                                  LumxProgressCallback progress, intptr_t user)
{
    auto records = copies(scan, processing);
    if (!records || !result) {
        return kIllegal;
    }
    vyk::lumbrix::CKamera* camera = manager().Kamera(idLo, idHi);
    if (!camera) {
        return kNoCamera;
    }
    return camera->PiezoCalibrationStep(std::get<0>(*records), std::get<1>(*records), result, progress, user);
}

}  // extern "C"
