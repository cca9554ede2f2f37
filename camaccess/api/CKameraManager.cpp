#include "camaccess/api/CKameraManager.h"

#include "camaccess/api/CKamera.h"
#include "camaccess/api/CameraModels.h"
#include "camaccess/api/CodeMaps.h"
#include "camaccess/api/ConvertToDib.h"
#include "camaccess/api/DriverBinding.h"
#include "camaccess/api/LibraryVersion.h"
#include "camaccess/api/SyntheticCamera.h"
#include "camaccess/api/SyntheticMarker.h"
#include "camaccess/processing/ParallelJobTables.h"
#include "platform/loader/SharedLibrary.h"

namespace vyk::lumbrix {

namespace {

bool isNullId(std::uint32_t idLo, std::uint32_t idHi) { return idLo == 0 && idHi == 0; }

}  // namespace

CKameraManager& CKameraManager::Instance()
{
    static CKameraManager manager;
    return manager;
}

// The contexts this manager owns free their job tables when it goes at exit: the tables (and
// their run lock) are made first so that they are destroyed after it.
CKameraManager::CKameraManager()
{
    ParallelJobTables::Instance();
    ParallelJobTables::RunLock();
}

// Clients exit the library before unloading it. Camera objects they left behind (a failed
// connection keeps its object) still run their workers: those end here, before the library's
// code goes, without calls into a driver library that may be gone already.
CKameraManager::~CKameraManager()
{
    for (int i = m_nCameras - 1; i >= 0; --i) {
        RemoveKameraAt(i);
    }
    RouteSyntheticCamera(nullptr);
    m_pSyntheticCamera.reset();
    m_nUniversalMappingIndex = 0;
    m_parameterCache.Free();
}

std::int32_t CKameraManager::Init(LumxEventCallback callback, intptr_t user)
{
    LoadCameraDriverLibrary();
    {
        std::lock_guard lock(m_csEvent);
        m_pfnEvent = callback;
        m_pEventUser = user;
    }
    const std::int32_t result =
        MapDriverResult(ambr::Init(&CKameraManager::DriverEventCallback, reinterpret_cast<intptr_t>(this)));
    // The marker is read beside this library only: a file in the current or the program's
    // folder must not give a production system a fake camera.
    if (!m_pSyntheticCamera &&
        IsSyntheticCameraEnabled(platform::moduleFolder(reinterpret_cast<const void*>(&CKameraManager::Instance)))) {
        StartSyntheticCamera();
    }
    return result;
}

void CKameraManager::StartSyntheticCamera()
{
    if (m_pSyntheticCamera) {
        return;
    }
    m_pSyntheticCamera =
        std::make_unique<SyntheticCamera>(&CKameraManager::DriverEventCallback, reinterpret_cast<intptr_t>(this));
    RouteSyntheticCamera(m_pSyntheticCamera.get());
    m_pSyntheticCamera->Announce();
}

void CKameraManager::DriverEventCallback(std::int32_t type, intptr_t manager, std::int32_t a, std::int32_t b,
                                         std::uint32_t idLo, std::uint32_t idHi)
{
    auto* self = reinterpret_cast<CKameraManager*>(manager);
    if (!self) {
        return;
    }
    LumxEventCallback callback = nullptr;
    intptr_t user = 0;
    {
        std::lock_guard lock(self->m_csEvent);
        callback = self->m_pfnEvent;
        user = self->m_pEventUser;
    }
    if (!callback) {
        return;
    }
    callback(type >= 1 && type <= 9 ? type : 0, user, a, b, idLo, idHi);
}

std::int32_t CKameraManager::Exit()
{
    // From inside a camera's callback the camera (and the thread) would be destroyed.
    if (OnCameraWorker()) {
        return 2;
    }
    // The white-balance worker of the offline context may be calling a client back, and the
    // client into the library, which takes the offline lock: the worker ends before that lock
    // is held for the context's release.
    CBildverarbeitung* context = nullptr;
    {
        std::lock_guard<std::recursive_mutex> offline(m_csOffline);
        context = m_pBildverarbeitung.get();
    }
    if (context) {
        context->Stop(false);
    }
    {
        std::lock_guard<std::recursive_mutex> offline(m_csOffline);
        if (m_pBildverarbeitung) {
            m_pBildverarbeitung->ReleaseInterfaces();
        }
    }
    for (int i = m_nCameras - 1; i >= 0; --i) {
        CloseKameraAt(i);
    }
    ambr::Exit();
    m_parked.clear();
    // The library's exit ends its threads: the synthetic camera's worker too.
    RouteSyntheticCamera(nullptr);
    m_pSyntheticCamera.reset();
    UnloadCameraDriverLibrary();
    std::lock_guard<std::recursive_mutex> offline(m_csOffline);
    m_pBildverarbeitung.reset();
    return 0;
}

std::int32_t CKameraManager::GetVersion(std::int32_t kind, void* record)
{
    if (!record) {
        return 2;
    }
    switch (kind) {
    case 1:
        return GetLibraryVersion(static_cast<LumxVersion*>(record));
    case 2:
    case 3:
        return MapDriverResult(ambr::GetVersion(kind - 2, static_cast<AmbrVersion*>(record)));
    default:
        return 2;
    }
}

std::int32_t CKameraManager::FindCameras(std::uint32_t maskLo, std::uint32_t maskHi, std::int32_t* count,
                                         std::uint64_t* ids)
{
    const std::int32_t capacity = count ? *count : 0;
    const std::int32_t result = MapDriverResult(ambr::FindCameras(maskLo, maskHi, count, ids));
    // Without the driver library the search fails and leaves the count as it was: that found
    // nothing as well. The synthetic camera needs room for its id.
    if (!m_pSyntheticCamera || !count || !ids || capacity < 1 || (result == 0 && *count != 0)) {
        return result;
    }
    std::int32_t found = 0;
    std::uint64_t id = ids[0];
    const std::int32_t answer = m_pSyntheticCamera->MatchFind(maskLo, maskHi, &found, &id);
    if (found) {
        *count = 1;
        ids[0] = id;
        return 0;
    }
    return result == 0 ? answer : result;
}

int CKameraManager::FindKamera(std::uint32_t idLo, std::uint32_t idHi) const
{
    for (int i = 0; i < m_nCameras; ++i) {
        if (m_cameras[i] && m_cameras[i]->IsCamera(idLo, idHi)) {
            return i;
        }
    }
    return -1;
}

CKamera* CKameraManager::Kamera(std::uint32_t idLo, std::uint32_t idHi) const
{
    const int index = FindKamera(idLo, idHi);
    return index < 0 ? nullptr : m_cameras[index];
}

bool CKameraManager::AddKamera(std::unique_ptr<CKamera> camera)
{
    if (m_nCameras >= kMaxCameras || !camera) {
        return false;
    }
    m_cameras[m_nCameras++] = camera.release();
    return true;
}

std::int32_t CKameraManager::CloseKameraAt(int index)
{
    if (index < 0 || index >= m_nCameras) {
        return 0;
    }
    std::int32_t result = 0;
    if (CKamera* camera = m_cameras[index]) {
        const std::int32_t disconnect = ambr::DisconnectCamera(camera->IdLo(), camera->IdHi());
        // A camera the driver no longer knows (unplugged) has no acquisition left there.
        if (disconnect == AMBR_OK || disconnect == AMBR_NO_CAMERA) {
            camera->DriverDisconnected();
        }
        result = MapDriverResult(disconnect);
    }
    RemoveKameraAt(index);
    return result;
}

void CKameraManager::RemoveKameraAt(int index)
{
    if (index < 0 || index >= m_nCameras) {
        return;
    }
    if (CKamera* camera = m_cameras[index]) {
        const std::uint32_t idLo = camera->IdLo();
        const std::uint32_t idHi = camera->IdHi();
        camera->Release();
        if (camera->DriverHoldsFrames()) {
            m_parked.push_back({idLo, idHi, std::unique_ptr<CKamera>(camera)});
        } else {
            delete camera;
        }
    }
    for (int i = index; i + 1 < m_nCameras; ++i) {
        m_cameras[i] = m_cameras[i + 1];
    }
    m_cameras[--m_nCameras] = nullptr;
}

void CKameraManager::ReleaseParked(std::uint32_t idLo, std::uint32_t idHi)
{
    std::erase_if(m_parked, [&](const ParkedKamera& parked) { return parked.idLo == idLo && parked.idHi == idHi; });
}

bool CKameraManager::OnCameraWorker() const
{
    for (int i = 0; i < m_nCameras; ++i) {
        if (m_cameras[i] && m_cameras[i]->OnOwnWorker()) {
            return true;
        }
    }
    return false;
}

void CKameraManager::SetOutputOption(std::int32_t word, int index)
{
    if (index < 0) {
        for (int i = 0; i < m_nCameras; ++i) {
            m_cameras[i]->Processing().SetOutputOption(word);
        }
        if (m_pBildverarbeitung) {
            m_pBildverarbeitung->SetOutputOption(word);
        }
        m_nOutputOption = word;
    } else if (index < m_nCameras) {
        m_cameras[index]->Processing().SetOutputOption(word);
    }
}

CBildverarbeitung* CKameraManager::GetBildverarbeitung()
{
    std::lock_guard<std::recursive_mutex> offline(m_csOffline);
    if (!m_pBildverarbeitung) {
        m_pBildverarbeitung = std::make_unique<CBildverarbeitung>();
    }
    for (int i = 0; i < m_nCameras; ++i) {
        m_cameras[i]->Processing().SetOutputOption(m_nOutputOption);
    }
    m_pBildverarbeitung->SetOutputOption(m_nOutputOption);
    return m_pBildverarbeitung.get();
}

LumxLinearity CKameraManager::Linearity()
{
    std::lock_guard<std::recursive_mutex> lock(m_csOffline);
    return m_linearity;
}

std::int32_t CKameraManager::Dispatch(std::uint32_t idLo, std::uint32_t idHi, std::int32_t command, void* data)
{
    switch (command) {
    case 3:
        return GetBildverarbeitung()->BlemishListCommand(data);
    case 6:
        if (!data) {
            return 2;
        }
        if (CKamera* camera = Kamera(idLo, idHi)) {
            camera->Dispatch(command, data);
        }
        {
            // Offline processing on other threads reads the record.
            std::lock_guard<std::recursive_mutex> lock(m_csOffline);
            m_linearity = *static_cast<const LumxLinearity*>(data);
        }
        return 0;
    case 9: {
        if (!data) {
            return 2;
        }
        const CameraModelRow* row = FindCameraModelRow(idLo, idHi, m_nUniversalMappingIndex);
        if (!row) {
            return 8;
        }
        *static_cast<std::int32_t*>(data) = CameraClassOf(row->classCode);
        return 0;
    }
    case 11: {
        if (!data) {
            return 2;
        }
        const std::int32_t word = *static_cast<const std::int32_t*>(data);
        if (isNullId(idLo, idHi)) {
            SetOutputOption(word, -1);
        } else if (const int index = FindKamera(idLo, idHi); index >= 0) {
            SetOutputOption(word, index);
        }
        return 0;
    }
    case 13:
        return 0;
    case 14: {
        if (!data) {
            return 2;
        }
        const auto* slots = static_cast<const std::intptr_t*>(data);
        GetBildverarbeitung()->SetChannelTables({slots[0], slots[1], slots[2], slots[3]});
        return 0;
    }
    case 17:
        return ConvertToDib(static_cast<std::intptr_t*>(data));
    case 18:
        return GetBildverarbeitung()->PiezoCalibrate(data);
    case 34:
        if (!data) {
            return 2;
        }
        *static_cast<std::int32_t*>(data) = GetBildverarbeitung()->AwbResultPercent();
        return 0;
    default:
        if (CKamera* camera = Kamera(idLo, idHi)) {
            return camera->Dispatch(command, data);
        }
        return 9;
    }
}

}  // namespace vyk::lumbrix
