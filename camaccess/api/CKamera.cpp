#include "camaccess/api/CKamera.h"

#include "platform/debug/DebugOutput.h"
#include "Toolkit/Common/tk_thread.h"

#include <chrono>
#include <string>

namespace vyk::lumbrix {

namespace {

CKamera* cameraOf(intptr_t object) { return reinterpret_cast<CKamera*>(object); }

bool isStartOrStop(std::int32_t message)
{
    return static_cast<std::uint32_t>(message) == TKThreadedMessageQueue::TK_QUEUE_STARTED ||
           static_cast<std::uint32_t>(message) == TKThreadedMessageQueue::TK_QUEUE_STOPPING;
}

}  // namespace

CKamera::CKamera()
{
    m_flags.fill(1);
    m_gainPairs.fill((256u << 16) | 256u);
    InitNoiseParameters();
    InitRgbFilterParameters();
    m_pipelineState[1] = -m_noise[0][7];
    m_shotParameters.InitDefaults();
}

BvParameterCache* CKamera::ParameterCache(std::int32_t number)
{
    return number >= 0 && number < kParameterCaches ? &m_bvParameterCaches[static_cast<std::size_t>(number)] : nullptr;
}

CKamera::~CKamera()
{
    Release();
    // A worker that Release did not wait for still runs: it must end before the members it
    // uses go.
    JoinWorkers();
}

void CKamera::InitNoiseParameters()
{
    for (int i = 0; i < kNoiseRecords; ++i) {
        const std::int32_t level = 6 + i % 4;
        const std::int32_t burst = i < 4 ? 10 : -1;
        m_noise[static_cast<std::size_t>(i)] = {2, 14, 6, 48, level, 1, 9, burst};
    }
    m_noiseWorking = m_noise[0];
}

void CKamera::InitRgbFilterParameters()
{
    // Three triples per filter level 1..4: for 9 shots, 16 shots and other shot counts.
    m_rgbFilter = {{{0, 4, 4}, {1, 4, 4}, {2, 4, 4},
                    {0, 3, 3}, {1, 3, 3}, {2, 3, 3},
                    {0, 2, 2}, {1, 2, 2}, {2, 3, 3},
                    {0, 1, 1}, {1, 2, 2}, {2, 3, 3}}};
}

bool CKamera::IsCamera(std::uint32_t idLo, std::uint32_t idHi) const
{
    return idLo == m_nIdLo.load() && idHi == m_nIdHi.load();
}

// ---- Thunks ------------------------------------------------------------------------------

void CKamera::AcquisitionThunk(std::int32_t status, intptr_t object, AmbrFrameInfo* frame)
{
    CKamera* camera = cameraOf(object);
    if (camera && camera->m_pfnImageCallback.load()) {
        camera->OnDriverEvent(status, frame);
    }
}

void CKamera::DataTransferThunk(std::int32_t status, intptr_t object, void* data)
{
    CKamera* camera = cameraOf(object);
    if (camera && camera->m_pfnDataCallback.load()) {
        camera->OnFrameStatus(status, data);
    }
}

std::int32_t CKamera::CallbackWorkerHandler(std::int32_t message, void* object)
{
    auto* camera = static_cast<CKamera*>(object);
    if (!camera) {
        return 0;
    }
    if (static_cast<std::uint32_t>(message) == TKThreadedMessageQueue::TK_QUEUE_STARTED) {
        camera->m_callbackThread.store(tk_thread_current_id());
    }
    if (!isStartOrStop(message)) {
        camera->OnTransferEvent(message);
    }
    return 0;
}

std::int32_t CKamera::FrameWorkerHandler(std::int32_t message, void* object)
{
    auto* camera = static_cast<CKamera*>(object);
    if (!camera) {
        return 0;
    }
    if (static_cast<std::uint32_t>(message) == TKThreadedMessageQueue::TK_QUEUE_STARTED) {
        camera->m_frameThread.store(tk_thread_current_id());
    }
    if (!isStartOrStop(message)) {
        camera->OnWorkerMessage(message);
    }
    return 0;
}

void CKamera::ReferenceThunk(std::int32_t status, LUMX_IMAGE* image, intptr_t object)
{
    if (CKamera* camera = cameraOf(object)) {
        camera->OnEvent(status, image);
    }
}

std::int32_t CKamera::ProgressThunk(std::int32_t a, std::int32_t b, intptr_t object)
{
    CKamera* camera = cameraOf(object);
    if (!camera || !camera->m_pfnProgress.load()) {
        return 0;
    }
    return camera->ReportProgress(a, b);
}

void CKamera::ShotThunk(std::int32_t status, LUMX_IMAGE* image, intptr_t object)
{
    CKamera* camera = cameraOf(object);
    if (camera && camera->m_pfnProgress.load()) {
        camera->OnBlockDone(status, image);
    }
}

// ---- Callbacks ---------------------------------------------------------------------------

void CKamera::SetImageCallback(LumxAcquisitionCallback callback, intptr_t user)
{
    m_pImageUser = user;
    m_pfnImageCallback.store(callback);
}

void CKamera::SetDataCallback(LumxDataTransferCallback callback, intptr_t user)
{
    m_pDataUser = user;
    m_pfnDataCallback.store(callback);
}

void CKamera::SetProgressCallback(LumxProgressCallback callback, intptr_t user)
{
    m_pProgressUser = user;
    m_pfnProgress.store(callback);
}

// ---- Virtual operations ------------------------------------------------------------------

// The road of a frame (slots 1 to 7) is built on top of these: until then a status is
// recorded and the worker messages are accepted.
void CKamera::OnDriverEvent(std::int32_t status, AmbrFrameInfo*) { m_nFrameStatus.store(status); }

void CKamera::OnFrameStatus(std::int32_t, void*) {}

// The busy flag is raised before the stop flag is read, so that StopWorkers either sees the
// handler running or the handler sees the stop.
void CKamera::OnTransferEvent(std::int32_t)
{
    BusyScope busy(*this, m_bCallbackBusy);
    if (m_bWorkersStopped.load()) {
        return;
    }
}

void CKamera::OnWorkerMessage(std::int32_t message)
{
    BusyScope busy(*this, m_bFrameBusy);
    if (m_bWorkersStopped.load()) {
        return;
    }
    switch (message) {
    case 0:
        ProcessFrame(0);
        break;
    case 1:
        OnDataReceived(message);
        break;
    case 3:
        OnAcquisitionState(message);
        break;
    default:
        break;
    }
}

void CKamera::ProcessFrame(std::int32_t) {}
void CKamera::OnDataReceived(std::int32_t) {}
void CKamera::OnAcquisitionState(std::int32_t) {}

void CKamera::OnEvent(std::int32_t status, LUMX_IMAGE*)
{
    switch (status) {
    case LUMX_FRAME_STATUS_TRANSFER_END:
    case LUMX_FRAME_STATUS_BLOCK20:
        m_nWakeState.store(0);
        m_queWake.Post(0);
        break;
    case LUMX_FRAME_STATUS_TRANSFER_ERROR:
    case LUMX_FRAME_STATUS_HEADER_MISSING:
    case LUMX_FRAME_STATUS_BUFFER_MISSING:
    case LUMX_FRAME_STATUS_RESTART_ERROR:
        m_queWake.Post(0);
        break;
    default:
        break;  // an aborted transfer is woken by the stop operation itself
    }
}

std::int32_t CKamera::ReportProgress(std::int32_t a, std::int32_t b)
{
    LumxProgressCallback progress = m_pfnProgress.load();
    return progress ? progress(1, a, b, m_pProgressUser) : 0;
}

void CKamera::OnBlockDone(std::int32_t status, LUMX_IMAGE*)
{
    if (status != LUMX_FRAME_STATUS_TRANSFER_END && status != LUMX_FRAME_STATUS_BLOCK20) {
        return;
    }
    const std::int32_t done = ++m_nShotsDone;
    const std::int32_t total = m_nShotsTotal.load();
    if (done == total) {
        m_queShotWake.Post(0);
        return;
    }
    LumxProgressCallback progress = m_pfnProgress.load();
    if (progress && progress(0, done + 1, total, m_pProgressUser) != 0) {
        m_nShotAbort.store(1);
        m_queShotWake.Post(0);
    }
}

std::int32_t CKamera::Dispatch(std::int32_t, void*) { return 2; }

// ---- Waits -------------------------------------------------------------------------------

std::int32_t CKamera::WaitOn(TKMessageQueue& queue, std::atomic<std::int32_t>& state)
{
    if (m_bReleased.load()) {
        state.store(2);
        return 2;
    }
    std::uint32_t message = 0;
    queue.Receive(&message);
    return state.load();
}

void CKamera::ArmReferenceWait() { m_nWakeState.store(1); }

std::int32_t CKamera::WaitReferenceFrame() { return WaitOn(m_queWake, m_nWakeState); }

void CKamera::BeginShots(std::int32_t total)
{
    m_nShotsTotal.store(total);
    m_nShotsDone.store(0);
    m_nShotAbort.store(0);
    m_nShotWakeState.store(1);
}

std::int32_t CKamera::WaitShots() { return WaitOn(m_queShotWake, m_nShotWakeState); }

void CKamera::WakeAborted(TKMessageQueue& queue, std::atomic<std::int32_t>& state)
{
    std::int32_t waiting = 1;
    if (state.compare_exchange_strong(waiting, 2)) {
        queue.Post(0);
    }
}

// ---- Workers -----------------------------------------------------------------------------

CKamera::BusyScope::BusyScope(CKamera& camera, std::atomic<bool>& flag) : m_camera(camera), m_flag(flag)
{
    m_flag.store(true);
}

CKamera::BusyScope::~BusyScope()
{
    std::lock_guard lock(m_camera.m_busyMutex);
    m_flag.store(false);
    m_camera.m_busyChanged.notify_all();
}

bool CKamera::OnWorkerThread() const
{
    const std::int32_t self = tk_thread_current_id();
    return self == m_callbackThread.load() || self == m_frameThread.load();
}

void CKamera::JoinWorkers()
{
    const std::int32_t self = tk_thread_current_id();
    if (self != m_callbackThread.load()) {
        m_wqCallback.Stop(true);
    }
    if (self != m_frameThread.load()) {
        m_wqFrame.Stop(true);
    }
}

void CKamera::StopWorkers()
{
    m_bWorkersStopped.store(true);
    const std::int32_t self = tk_thread_current_id();
    const bool onCallback = self == m_callbackThread.load();
    const bool onFrame = self == m_frameThread.load();
    std::unique_lock lock(m_busyMutex);
    const bool idle = m_busyChanged.wait_for(lock, std::chrono::milliseconds(kStopWaitMs), [&] {
        return (onCallback || !m_bCallbackBusy.load()) && (onFrame || !m_bFrameBusy.load());
    });
    if (!idle) {
        platform::debugOutput("CKamera::StopWorkers(): a worker handler is still running after " +
                              std::to_string(kStopWaitMs) + " ms\n");
    }
}

void CKamera::RaiseCallbackPriority()
{
    int current = 0;
    int highest = 0;
    if (m_wqCallback.GetPriority(&current) != 0 || tk_thread_get_priority_max(2, &highest) != 0) {
        platform::debugOutput("CKamera::Attach(): the callback worker's priority cannot be read\n");
        return;
    }
    const int raised = current + (highest - current) / 2;
    if (raised != current && m_wqCallback.SetPriority(raised) != 0) {
        platform::debugOutput("CKamera::Attach(): the callback worker's priority was not raised to " +
                              std::to_string(raised) + "\n");
    }
}

void CKamera::Attach(std::uint32_t idLo, std::uint32_t idHi)
{
    m_bWorkersStopped.store(false);
    m_bReleased.store(false);
    m_wqCallback.Start(&CKamera::CallbackWorkerHandler, this);
    m_wqFrame.Start(&CKamera::FrameWorkerHandler, this);
    RaiseCallbackPriority();
    m_flags.fill(1);
    m_nIdLo.store(idLo);
    m_nIdHi.store(idHi);
}

std::int32_t CKamera::Release()
{
    m_pPendingBlock.reset();
    if (m_nIdLo.load() != 0 || m_nIdHi.load() != 0) {
        m_nIdLo.store(0);
        m_nIdHi.store(0);
        // A worker releasing its own camera cannot wait for itself: its handlers return at
        // once from now on and the worker ends when the camera is destroyed.
        if (OnWorkerThread()) {
            m_bWorkersStopped.store(true);
        }
        JoinWorkers();
    }
    m_bReleased.store(true);
    WakeAborted(m_queWake, m_nWakeState);
    WakeAborted(m_queShotWake, m_nShotWakeState);
    if (m_bBuffersAllocated) {
        for (TKVirtualMemory& buffer : m_frameBuffers) {
            buffer.Free();
        }
        m_bBuffersAllocated = false;
    }
    return 0;
}

}  // namespace vyk::lumbrix
