#pragma once

#include "camaccess/api/Lumbrix.h"
#include "camaccess/processing/BvParameterCache.h"
#include "camaccess/processing/CameraInfoBlock.h"
#include "camaccess/processing/CBildverarbeitung.h"
#include "camaccess/processing/ScanAssemblySlot.h"
#include "Toolkit/Common/TKCriticalSection.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>
#include <mutex>

namespace vyk::lumbrix {

class CKamera;
class SyntheticCamera;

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
    // The driver's search; when it finds nothing, the synthetic camera answers.
    std::int32_t FindCameras(std::uint32_t maskLo, std::uint32_t maskHi, std::int32_t* count, std::uint64_t* ids);
    // Builds and announces the synthetic camera unless one exists (LUMX_Init does when the
    // marker file beside the library enables it); it answers for its own id from now on and
    // stays until the process ends.
    void StartSyntheticCamera();
    SyntheticCamera* Synthetic() const { return m_pSyntheticCamera.get(); }

    // Connection. An operation that would delete a camera object from one of that camera's
    // own worker threads (inside its callbacks) answers 2 and changes nothing.
    std::int32_t ConnectCamera(std::uint32_t idLo, std::uint32_t idHi, LumxConnectionCallback callback, intptr_t user);
    std::int32_t OpenCamera(std::uint32_t idLo, std::uint32_t idHi, const void* bitstream, std::int32_t length,
                            LumxConnectionCallback callback, intptr_t user);
    std::int32_t ConnectLoader(std::uint32_t idLo, std::uint32_t idHi);
    std::int32_t CloseCamera(std::uint32_t idLo, std::uint32_t idHi);
    // Sets the camera object appended last up from its model row.
    std::int32_t SetupCamera(std::uint32_t idLo, std::uint32_t idHi);
    // The class a camera reports itself, for the three kinds that do; false when not answered.
    bool GetColourClass(std::uint32_t idLo, std::uint32_t idHi, std::int32_t* cameraClass);
    // Reads the information block of area 85 and fills what the record's selection asks for;
    // 1 when it cannot be read or lacks its tag.
    std::int32_t ReadCameraInfoBlock(std::uint32_t idLo, std::uint32_t idHi, CameraInfoRecord* record);
    std::int32_t GetCameraInfo(std::uint32_t idLo, std::uint32_t idHi, LumxCameraInfo* info);
    // Memory reads and writes of a connected camera; a write to area 85 asks the class again.
    std::int32_t ReadDataFromCamera(std::uint32_t idLo, std::uint32_t idHi, std::uint32_t size, void* buffer,
                                    std::int32_t area, std::int32_t subArea, std::uint64_t* position,
                                    std::int32_t timeoutMs);
    std::int32_t WriteDataToCamera(std::uint32_t idLo, std::uint32_t idHi, std::uint32_t size, void* buffer,
                                   std::int32_t area, std::int32_t subArea, std::uint64_t* position,
                                   std::int32_t timeoutMs);
    std::int32_t SetTransferMode(std::uint32_t idLo, std::uint32_t idHi, std::int32_t mode);
    // True on a worker thread of any camera object.
    bool OnCameraWorker() const;

    // Index of the camera object of an id, negative when there is none.
    int FindKamera(std::uint32_t idLo, std::uint32_t idHi) const;
    CKamera* Kamera(std::uint32_t idLo, std::uint32_t idHi) const;
    int KameraCount() const { return m_nCameras; }
    // Removed camera objects kept because the driver may still write into their buffers.
    std::size_t KeptKameraCount() const { return m_parked.size(); }
    // Appends a camera object (owned from now on); false when the table is full.
    bool AddKamera(std::unique_ptr<CKamera> camera);
    // Closes the camera at a table index: driver disconnect, Release, delete; later entries
    // move down. Returns the disconnect's result through the driver map.
    std::int32_t CloseKameraAt(int index);
    // Removes the camera at a table index without a disconnect: Release, delete.
    void RemoveKameraAt(int index);

    // index < 0: every camera, the manager's context and the stored word; 0..count-1 that
    // camera only.
    void SetOutputOption(std::int32_t word, int index);
    std::int32_t OutputOption() const { return m_nOutputOption; }
    // The manager's own processing context, created on first use.
    CBildverarbeitung* GetBildverarbeitung();
    // Runs f(context) on the manager's context, which LUMX_Exit cannot destroy meanwhile.
    template <class F>
    std::int32_t WithOfflineContext(F&& f)
    {
        std::lock_guard<std::recursive_mutex> lock(m_csOffline);
        return f(*GetBildverarbeitung());
    }
    bool HasBildverarbeitung() const { return m_pBildverarbeitung != nullptr; }
    // The descriptor of LUMX_Dispatch 6, copied under the offline lock it is replaced under.
    LumxLinearity Linearity();
    // The concurrent scan assemblies, each marked by its key; guarded by ScanAssemblyLock.
    std::array<ScanAssemblySlot, kScanAssemblySlots>& ScanAssemblySlots() { return m_scanAssemblySlots; }
    TKCriticalSection& ScanAssemblyLock() { return m_csScanAssembly; }
    // Image-processing parameters set without a camera.
    BvParameterCache& ParameterCache() { return m_parameterCache; }
    // The raw-processing facade's parameter blocks: the manager's context answers for camera
    // id 0:0 and for blocks 1 and 501, a camera's context for every other block. Get: both
    // lists given, the values; else the counts (2 without count pointers). Set: blocks 1002
    // and 1003 reach the facade at once, every other id the manager's cache or the camera's
    // cache of that number (2 above 39). 9 for a camera without an object.
    std::int32_t GetBvParameter(std::uint32_t idLo, std::uint32_t idHi, std::int32_t id, std::int32_t* values,
                                std::int32_t* valueCount, double* reals, std::int32_t* realCount);
    std::int32_t SetBvParameter(std::uint32_t idLo, std::uint32_t idHi, std::int32_t id, std::int32_t cacheNumber,
                                const std::int32_t* values, const double* reals);
    // Sets the manager's cached entry of an id, if there is one, into its block of the
    // manager's context; the block's other values stay.
    void ApplyCachedParameters(std::int32_t id);

    std::int32_t UniversalMappingIndex() const { return m_nUniversalMappingIndex; }
    void SetUniversalMappingIndex(std::int32_t index) { m_nUniversalMappingIndex = index; }

    // Registered with the driver library: forwards camera arrival and removal to the client.
    static void DriverEventCallback(std::int32_t type, intptr_t manager, std::int32_t a, std::int32_t b,
                                    std::uint32_t idLo, std::uint32_t idHi);

private:
    CKameraManager();
    // Connects as LUMX_ConnectCamera; *created tells whether a new object was appended.
    std::int32_t Connect(std::uint32_t idLo, std::uint32_t idHi, LumxConnectionCallback callback, intptr_t user,
                         bool* created);
    // Closes the object of an id first; 2 on that camera's own worker, 9 with a full table.
    std::int32_t MakeRoom(std::uint32_t idLo, std::uint32_t idHi);
    CKamera* AppendAttached(std::uint32_t idLo, std::uint32_t idHi);
    // Destroys the parked objects of an id once the driver has given it a fresh connection.
    void ReleaseParked(std::uint32_t idLo, std::uint32_t idHi);
    std::int32_t LoadFpga(std::uint32_t idLo, std::uint32_t idHi, const void* bitstream, std::int32_t length);

    std::mutex m_csEvent;  // the callback and its user value are replaced while events arrive
    LumxEventCallback m_pfnEvent = nullptr;
    intptr_t m_pEventUser = 0;
    std::array<CKamera*, kMaxCameras> m_cameras{};
    // Removed cameras whose acquisition the driver did not give up (a failed abort and
    // disconnect): they and their frame buffers stay until the driver has let go of the id (a
    // fresh connection of it) or has exited.
    struct ParkedKamera {
        std::uint32_t idLo;
        std::uint32_t idHi;
        std::unique_ptr<CKamera> camera;
    };
    std::vector<ParkedKamera> m_parked;
    int m_nCameras = 0;
    std::int32_t m_nOutputOption = kDefaultOutputOption;
    std::recursive_mutex m_csOffline;  // the manager's context is created and destroyed under it
    std::unique_ptr<CBildverarbeitung> m_pBildverarbeitung;
    BvParameterCache m_parameterCache;
    LumxLinearity m_linearity{};  // m_csOffline
    std::array<ScanAssemblySlot, kScanAssemblySlots> m_scanAssemblySlots;
    TKCriticalSection m_csScanAssembly;
    std::int32_t m_nUniversalMappingIndex = 0;
    std::unique_ptr<SyntheticCamera> m_pSyntheticCamera;
};

}  // namespace vyk::lumbrix
