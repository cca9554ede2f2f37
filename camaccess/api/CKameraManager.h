#pragma once

#include "camaccess/api/Lumbrix.h"
#include "camaccess/processing/BvParameterCache.h"
#include "camaccess/processing/CBildverarbeitung.h"
#include "camaccess/processing/ScanAssembler.h"
#include "Toolkit/Common/TKCriticalSection.h"

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>

namespace vyk::lumbrix {

class CKamera;

// The one camera manager of the process: the table of connected camera objects, the
// client's event callback, the processing context for work without a camera and the
// library-wide settings. Clients connect, close and exit cameras from one thread.
class CKameraManager {
public:
    static constexpr int kMaxCameras = 10;
    static constexpr std::int32_t kDefaultOutputOption = 0x101;
    static constexpr int kScanAssemblySlots = 12;

    static CKameraManager& Instance();
    ~CKameraManager();
    CKameraManager(const CKameraManager&) = delete;
    CKameraManager& operator=(const CKameraManager&) = delete;

    std::int32_t Init(LumxEventCallback callback, intptr_t user);
    std::int32_t Exit();
    std::int32_t GetVersion(std::int32_t kind, void* record);
    std::int32_t Dispatch(std::uint32_t idLo, std::uint32_t idHi, std::int32_t command, void* data);
    std::int32_t FindCameras(std::uint32_t maskLo, std::uint32_t maskHi, std::int32_t* count, std::uint64_t* ids);

    // Index of the camera object of an id, negative when there is none.
    int FindKamera(std::uint32_t idLo, std::uint32_t idHi) const;
    CKamera* Kamera(std::uint32_t idLo, std::uint32_t idHi) const;
    int KameraCount() const { return m_nCameras; }
    // Appends a camera object (owned from now on); false when the table is full.
    bool AddKamera(std::unique_ptr<CKamera> camera);
    // Closes the camera at a table index: driver disconnect, Release, delete; later entries
    // move down.
    void CloseKameraAt(int index);

    // index < 0: every camera, the manager's context and the stored word; 0..count-1 that
    // camera only.
    void SetOutputOption(std::int32_t word, int index);
    std::int32_t OutputOption() const { return m_nOutputOption; }
    // The manager's own processing context, created on first use.
    CBildverarbeitung* GetBildverarbeitung();
    bool HasBildverarbeitung() const { return m_pBildverarbeitung != nullptr; }
    const LumxLinearity& Linearity() const { return m_linearity; }
    // The concurrent scan assemblies, each marked by its key; guarded by ScanAssemblyLock.
    std::array<ScanAssembler, kScanAssemblySlots>& ScanAssemblers() { return m_scanAssemblers; }
    TKCriticalSection& ScanAssemblyLock() { return m_csScanAssembly; }
    // Image-processing parameters set without a camera.
    BvParameterCache& ParameterCache() { return m_parameterCache; }

    std::int32_t UniversalMappingIndex() const { return m_nUniversalMappingIndex; }
    void SetUniversalMappingIndex(std::int32_t index) { m_nUniversalMappingIndex = index; }

    // Registered with the driver library: forwards camera arrival and removal to the client.
    static void DriverEventCallback(std::int32_t type, intptr_t manager, std::int32_t a, std::int32_t b,
                                    std::uint32_t idLo, std::uint32_t idHi);

private:
    CKameraManager();

    std::mutex m_csEvent;  // the callback and its user value are replaced while events arrive
    LumxEventCallback m_pfnEvent = nullptr;
    intptr_t m_pEventUser = 0;
    std::array<CKamera*, kMaxCameras> m_cameras{};
    int m_nCameras = 0;
    std::int32_t m_nOutputOption = kDefaultOutputOption;
    std::unique_ptr<CBildverarbeitung> m_pBildverarbeitung;
    BvParameterCache m_parameterCache;
    LumxLinearity m_linearity{};
    std::array<ScanAssembler, kScanAssemblySlots> m_scanAssemblers;
    TKCriticalSection m_csScanAssembly;
    std::int32_t m_nUniversalMappingIndex = 0;
};

}  // namespace vyk::lumbrix
