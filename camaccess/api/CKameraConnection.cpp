// The camera manager's connection operations: connect, open with the FPGA load, loader
// connection, close, set-up from the camera-model table, the camera class the camera
// reports itself, camera information and the memory and transfer-mode operations.

#include "camaccess/api/CKamera.h"
#include "camaccess/api/CKameraManager.h"
#include "camaccess/api/CameraModels.h"
#include "camaccess/api/CodeMaps.h"
#include "camaccess/api/DriverBinding.h"
#include "camaccess/api/SyntheticCamera.h"

#include <cstring>

namespace vyk::lumbrix {

namespace {

constexpr std::int32_t kInfoArea = 85;
constexpr std::int32_t kFpgaArea = 2;

// A connect result of 12 (already connected) counts as success; *fresh tells that the driver
// had no connection of the id before, so nothing of an earlier one runs there any more.
std::int32_t driverConnect(std::uint32_t idLo, std::uint32_t idHi, CKamera* camera, bool* fresh)
{
    const auto user = reinterpret_cast<intptr_t>(camera);
    std::int32_t result = ambr::ConnectCamera(idLo, idHi, &CKamera::ConnectionThunk, user);
    if (result != AMBR_OK && result != AMBR_ALREADY_CONNECTED) {
        result = ambr::ConnectCamera(idLo, idHi, &CKamera::ConnectionThunk, user);
    }
    *fresh = result == AMBR_OK;
    return MapDriverResult(result == AMBR_ALREADY_CONNECTED ? AMBR_OK : result);
}

}  // namespace

std::int32_t CKameraManager::MakeRoom(std::uint32_t idLo, std::uint32_t idHi)
{
    if (const int index = FindKamera(idLo, idHi); index >= 0) {
        if (m_cameras[index]->OnOwnWorker()) {
            return 2;
        }
        CloseKameraAt(index);
    }
    return m_nCameras >= kMaxCameras ? 9 : 0;
}

CKamera* CKameraManager::AppendAttached(std::uint32_t idLo, std::uint32_t idHi)
{
    auto camera = std::make_unique<CKamera>();
    // Only the object of the synthetic id serves the synthetic camera.
    if (SyntheticCamera::IsSyntheticId(idLo, idHi)) {
        camera->ServeSyntheticCamera(m_pSyntheticCamera.get());
    }
    camera->Attach(idLo, idHi);
    CKamera* attached = camera.get();
    return AddKamera(std::move(camera)) ? attached : nullptr;
}

std::int32_t CKameraManager::Connect(std::uint32_t idLo, std::uint32_t idHi, LumxConnectionCallback callback,
                                     intptr_t user, bool* created)
{
    *created = false;
    if (const std::int32_t room = MakeRoom(idLo, idHi); room != 0) {
        return room;
    }
    CKamera* camera = AppendAttached(idLo, idHi);
    if (!camera) {
        return 9;
    }
    *created = true;
    // A failed connection keeps its object until the id is closed or connected again.
    bool fresh = false;
    if (const std::int32_t result = driverConnect(idLo, idHi, camera, &fresh); result != 0) {
        return result;
    }
    if (fresh) {
        ReleaseParked(idLo, idHi);
    }
    camera->SetConnectionCallback(callback, user);
    return SetupCamera(idLo, idHi);
}

std::int32_t CKameraManager::ConnectCamera(std::uint32_t idLo, std::uint32_t idHi, LumxConnectionCallback callback,
                                           intptr_t user)
{
    bool created = false;
    return Connect(idLo, idHi, callback, user, &created);
}

std::int32_t CKameraManager::OpenCamera(std::uint32_t idLo, std::uint32_t idHi, const void* bitstream,
                                        std::int32_t length, LumxConnectionCallback callback, intptr_t user)
{
    bool created = false;
    if (const std::int32_t result = Connect(idLo, idHi, callback, user, &created); result != 0) {
        if (created) {
            RemoveKameraAt(FindKamera(idLo, idHi));
        }
        return result;
    }
    // A failed FPGA load leaves the camera connected, for the client to close.
    if (const std::int32_t result = LoadFpga(idLo, idHi, bitstream, length); result != 0) {
        return result;
    }
    CKamera* camera = Kamera(idLo, idHi);
    std::int32_t result = camera->Features().Init(idLo, idHi);
    if (camera->ServedSyntheticCamera()) {
        result = 0;  // it has no frame features
    }
    camera->Processing().SetOutputOption(m_nOutputOption);
    return result;
}

std::int32_t CKameraManager::LoadFpga(std::uint32_t idLo, std::uint32_t idHi, const void* bitstream,
                                      std::int32_t length)
{
    std::int32_t status = 0;
    if (const std::int32_t result = ambr::GetFPGAStatus(idLo, idHi, &status); result != 0) {
        return MapDriverResult(result);
    }
    if (status == 1) {
        return 24;
    }
    if (status == 2) {
        return 0;
    }
    // The first word is the number of bits; the data that follow must be exactly that long.
    if (!bitstream || length <= 4) {
        return 23;
    }
    const auto* bytes = static_cast<const std::uint8_t*>(bitstream);
    std::uint32_t bits = 0;
    std::memcpy(&bits, bytes, sizeof(bits));
    const std::uint64_t dataBytes = (std::uint64_t{bits} + 7) / 8;
    if (static_cast<std::uint64_t>(length) != dataBytes + 4) {
        return 23;
    }
    std::uint64_t position = dataBytes;
    const auto timeoutMs = static_cast<std::int32_t>(10 * (dataBytes / 20) + 50);
    return MapDriverResult(ambr::WriteDataToCamera(idLo, idHi, static_cast<std::uint32_t>(dataBytes),
                                                   const_cast<std::uint8_t*>(bytes + 4), kFpgaArea, 0, &position,
                                                   timeoutMs));
}

std::int32_t CKameraManager::ConnectLoader(std::uint32_t idLo, std::uint32_t idHi)
{
    if (const std::int32_t room = MakeRoom(idLo, idHi); room != 0) {
        return room;
    }
    if (!AppendAttached(idLo, idHi)) {
        return 9;
    }
    if (const std::int32_t result = ambr::ConnectLoader(idLo, idHi); result != 0) {
        RemoveKameraAt(FindKamera(idLo, idHi));
        return MapDriverResult(result);
    }
    return SetupCamera(idLo, idHi);
}

std::int32_t CKameraManager::CloseCamera(std::uint32_t idLo, std::uint32_t idHi)
{
    const int index = FindKamera(idLo, idHi);
    if (index < 0) {
        return 0;
    }
    if (m_cameras[index]->OnOwnWorker()) {
        return 2;
    }
    return CloseKameraAt(index);
}

std::int32_t CKameraManager::SetupCamera(std::uint32_t idLo, std::uint32_t idHi)
{
    const CameraModelRow* row = FindCameraModelRow(idLo, idHi, m_nUniversalMappingIndex);
    if (!row || m_nCameras == 0) {
        return 8;
    }
    std::int32_t cameraClass = CameraClassOf(row->classCode);
    const std::int32_t colourVariant = row->colourCode == 2 ? (row->modelCode == 44 ? 5 : 2) : 1;
    const CameraType type = CameraTypeOf(IdVendor(idHi), IdModel(idLo, idHi));
    const std::int32_t bits = type.fourteenBits ? 14 : row->bitDepth;
    std::int32_t reported = 0;
    if (GetColourClass(idLo, idHi, &reported)) {
        cameraClass = reported;
    }
    if (type.type == 0) {
        return 8;
    }
    CKamera* camera = m_cameras[m_nCameras - 1];
    camera->SetGeometry({row->width, row->height, row->secondWidth, row->secondHeight, row->bitDepth, bits,
                         cameraClass, type.type == 20 ? 2 : cameraClass, colourVariant, type.type, 1});
    return 0;
}

std::int32_t CKameraManager::ReadCameraInfoBlock(std::uint32_t idLo, std::uint32_t idHi, CameraInfoRecord* record)
{
    std::uint8_t block[kCameraInfoBlockBytes] = {};
    std::uint64_t position = 0;
    if (!record || ReadDataFromCamera(idLo, idHi, sizeof(block), block, kInfoArea, 0, &position, 3000) != 0) {
        return 1;
    }
    return ParseCameraInfoBlock(block, *record);
}

bool CKameraManager::GetColourClass(std::uint32_t idLo, std::uint32_t idHi, std::int32_t* cameraClass)
{
    if (!Kamera(idLo, idHi)) {
        return false;
    }
    const std::uint32_t vendor = IdVendor(idHi);
    const std::uint32_t model = IdModel(idLo, idHi);
    const CameraModelRow* row = FindCameraModelRow(idLo, idHi, m_nUniversalMappingIndex);
    if (vendor == 1100 && model == 16) {
        CameraInfoRecord record{};
        record.selection = CameraInfoRecord::kMonoFlag;
        if (ReadCameraInfoBlock(idLo, idHi, &record) != 0) {
            return false;
        }
        if (record.monoFlag == 1) {
            *cameraClass = 0;
            return true;
        }
        if (!row) {
            return false;
        }
        *cameraClass = CameraClassOf(row->classCode);
        return true;
    }
    if ((vendor == 1100 && (model == 23 || model == 24)) || (vendor == 7261 && model == 1)) {
        char letters[4] = {};
        std::uint64_t position = 26;
        if (ReadDataFromCamera(idLo, idHi, sizeof(letters), letters, kInfoArea, 0, &position, 3000) != 0) {
            return false;
        }
        switch (letters[0]) {
        case 'M':
        case 'm':
        case 'n':
            *cameraClass = 0;
            return true;
        case 'C':
        case 'c':
        case 'F':
        case 'k':
            if (!row) {
                return false;
            }
            *cameraClass = CameraClassOf(row->classCode);
            return true;
        default:
            return false;
        }
    }
    return false;
}

std::int32_t CKameraManager::GetCameraInfo(std::uint32_t idLo, std::uint32_t idHi, LumxCameraInfo* info)
{
    if (!info) {
        return 2;
    }
    const CameraModelRow* row = FindCameraModelRow(idLo, idHi, m_nUniversalMappingIndex);
    if (!row) {
        return 8;
    }
    // At most 39 characters, padded with zeros; the last byte of each name is not written.
    std::strncpy(info->ModelName, row->modelName, sizeof(info->ModelName) - 1);
    std::strncpy(info->BitstreamName, row->bitstreamName, sizeof(info->BitstreamName) - 1);
    std::uint32_t width = row->width;
    std::uint32_t height = row->height;
    std::uint16_t bitDepth = row->bitDepth;
    std::int32_t cameraClass = CameraClassOf(row->classCode);
    std::int32_t reported = 0;
    if (GetColourClass(idLo, idHi, &reported)) {
        cameraClass = reported;
    }
    const std::uint32_t vendor = IdVendor(idHi);
    const std::uint32_t model = IdModel(idLo, idHi);
    const bool fullFrame4008 = (vendor == 1100 && (model == 16 || model == 29 || model == 39 || model == 46 ||
                                                   model == 48 || model == 49)) ||
                               (vendor == 4561 && (model == 1 || model == 2));
    if (fullFrame4008) {
        bitDepth = 14;
        width = 4008;
        height = 2672;
    } else if (vendor == 1100 && model == 41) {
        width = 2048;
        height = 1536;
    } else if (vendor == 1100 && model == 44) {
        width = 3072;
        height = 2300;
    } else if (vendor == 3910 && (model == 4 || model == 5)) {
        width = 6496;
        height = 4872;
    }
    info->SensorWidth = width;
    info->SensorHeight = height;
    info->BitDepth = bitDepth;
    info->CameraClass = static_cast<std::uint32_t>(cameraClass);
    return 0;
}

std::int32_t CKameraManager::ReadDataFromCamera(std::uint32_t idLo, std::uint32_t idHi, std::uint32_t size,
                                                void* buffer, std::int32_t area, std::int32_t subArea,
                                                std::uint64_t* position, std::int32_t timeoutMs)
{
    if (!Kamera(idLo, idHi)) {
        return 9;
    }
    return MapDriverResult(ambr::ReadDataFromCamera(idLo, idHi, size, buffer, area, subArea, position, timeoutMs));
}

std::int32_t CKameraManager::WriteDataToCamera(std::uint32_t idLo, std::uint32_t idHi, std::uint32_t size,
                                               void* buffer, std::int32_t area, std::int32_t subArea,
                                               std::uint64_t* position, std::int32_t timeoutMs)
{
    CKamera* camera = Kamera(idLo, idHi);
    if (!camera) {
        return 9;
    }
    const std::int32_t result =
        MapDriverResult(ambr::WriteDataToCamera(idLo, idHi, size, buffer, area, subArea, position, timeoutMs));
    std::int32_t cameraClass = 0;
    if (area == kInfoArea && GetColourClass(idLo, idHi, &cameraClass)) {
        camera->SetCameraClass(cameraClass);
    }
    return result;
}

std::int32_t CKameraManager::SetTransferMode(std::uint32_t idLo, std::uint32_t idHi, std::int32_t mode)
{
    CKamera* camera = Kamera(idLo, idHi);
    if (!camera) {
        return 9;
    }
    if (ambr::GetFrameTransferMode(idLo, idHi) != -1) {
        if (camera->AcquisitionRunning()) {
            return 12;
        }
        if (ambr::CloseFrameTransfer(idLo, idHi) != 0) {
            return 11;
        }
        camera->ClearTransferState();
    }
    camera->SetPackedTransfer(mode == 2 || mode == 3);
    return MapDriverResult(ambr::InternConfig(idLo, idHi, mode == 1 || mode == 3 ? 2 : 1, 5));
}

}  // namespace vyk::lumbrix
