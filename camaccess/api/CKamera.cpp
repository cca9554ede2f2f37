#include "camaccess/api/CKamera.h"

#include "camaccess/api/CameraCommand.h"
#include "camaccess/api/CodeMaps.h"
#include "camaccess/api/DriverBinding.h"
#include "camaccess/api/FirmwareUpload.h"
#include "camaccess/api/SyntheticCamera.h"
#include "camaccess/processing/ImageRecords.h"

#include "platform/debug/DebugOutput.h"
#include "Toolkit/Common/TKCriticalSectionAutoBlock.h"
#include "Toolkit/Common/tk_thread.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>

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
    m_darkRows.InitDefaults();
}

BvParameterCache* CKamera::ParameterCache(std::int32_t number)
{
    return number >= 0 && number < kParameterCaches ? &m_bvParameterCaches[static_cast<std::size_t>(number)] : nullptr;
}

CKamera::~CKamera()
{
    Release();
    WaitForBlockingCalls();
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
    if (camera && !camera->m_bReleased.load() && camera->m_pfnImageCallback.load()) {
        camera->OnDriverEvent(status, frame);
    }
}

void CKamera::DataTransferThunk(std::int32_t status, intptr_t object, AmbrFrameInfo* data)
{
    CKamera* camera = cameraOf(object);
    if (camera && !camera->m_bReleased.load() && camera->m_pfnDataCallback.load()) {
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
    m_pImageUser.store(user);
    m_pfnImageCallback.store(callback);
}

void CKamera::SetDataCallback(LumxDataTransferCallback callback, intptr_t user)
{
    m_pDataUser.store(user);
    m_pfnDataCallback.store(callback);
}

void CKamera::SetProgressCallback(LumxProgressCallback callback, intptr_t user)
{
    m_pProgressUser = user;
    m_pfnProgress.store(callback);
}

// ---- Virtual operations ------------------------------------------------------------------


void CKamera::OnEvent(std::int32_t status, LUMX_IMAGE* image)
{
    // Only an armed wait that was not released yet is woken, so that a late status of an ended
    // frame leaves nothing queued for the next wait.
    if (m_nWakeState.load() != 1) {
        return;
    }
    switch (status) {
    case LUMX_FRAME_STATUS_TRANSFER_END:
    case LUMX_FRAME_STATUS_BLOCK20:
        // The driver reports the end of the transfer before the frame worker has written the
        // frame into the target; the report of the written frame carries the image.
        if (!image) {
            return;
        }
        m_nReferenceStatus.store(status);
        m_nWakeState.store(0);
        m_queWake.Post(0);
        break;
    case LUMX_FRAME_STATUS_TRANSFER_ERROR:
    case LUMX_FRAME_STATUS_TRANSFER_ABORTED:  // the driver ended the transfer by itself
    case LUMX_FRAME_STATUS_HEADER_MISSING:
    case LUMX_FRAME_STATUS_BUFFER_MISSING:
    case LUMX_FRAME_STATUS_RESTART_ERROR:
        m_nReferenceStatus.store(status);
        m_queWake.Post(0);
        break;
    default:
        break;
    }
}

std::int32_t CKamera::ReportProgress(std::int32_t a, std::int32_t b)
{
    LumxProgressCallback progress = m_pfnProgress.load();
    return progress ? progress(1, a, b, m_pProgressUser) : 0;
}

void CKamera::OnBlockDone(std::int32_t status, LUMX_IMAGE* image)
{
    if (status == LUMX_FRAME_STATUS_TRANSFER_ABORTED) {
        // The driver ended the transfer: no more shots come.
        if (m_nShotWakeState.load() == 1) {
            m_nShotAbort.store(1);
            m_queShotWake.Post(0);
        }
        return;
    }
    // A shot counts once it is in its buffer: the driver's own end-of-transfer report comes
    // before that and carries no image.
    if ((status != LUMX_FRAME_STATUS_TRANSFER_END && status != LUMX_FRAME_STATUS_BLOCK20) || !image) {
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

// A wake-up left from an earlier frame must not end the next wait.
static void drain(TKMessageQueue& queue)
{
    std::uint32_t message = 0;
    while (queue.GetCount() > 0 && queue.Receive(&message, 0) == 0) {
    }
}

void CKamera::ArmReferenceWait()
{
    drain(m_queWake);
    m_nReferenceStatus.store(0);
    m_nWakeState.store(1);
}

std::int32_t CKamera::WaitReferenceFrame() { return WaitOn(m_queWake, m_nWakeState); }

void CKamera::BeginShots(std::int32_t total)
{
    drain(m_queShotWake);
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
    WakeCreditWaiter();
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
    if (m_pSyntheticCamera) {
        m_pSyntheticCamera->Activate();
    }
}

std::int32_t CKamera::Release()
{
    // Its frames stop before the buffers they go to are freed.
    if (m_pSyntheticCamera) {
        m_pSyntheticCamera->Deactivate();
    }
    m_pMatrix.reset();
    m_steps.MatrixData = nullptr;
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
    WakeCreditWaiter();
    WakeAborted(m_queWake, m_nWakeState);
    WakeAborted(m_queShotWake, m_nShotWakeState);
    if (!m_bDriverHoldsFrames.load()) {
        for (TKVirtualMemory& buffer : m_frameBuffers) {
            buffer.Free();
        }
    }
    return 0;
}

// ---- Geometry and camera reads ------------------------------------------------------------

void CKamera::SetCameraClass(std::int32_t cameraClass) { m_cameraClass.fill(cameraClass); }

void CKamera::SetGeometry(const Geometry& geometry)
{
    m_geometry = geometry;
    SetCameraClass(geometry.cameraClass);
    m_nCurrentColourCode = geometry.cameraClass;
    m_nCameraType = geometry.cameraType;
    m_nColourCode = geometry.colourVariant;
    const int bits = std::clamp(geometry.bitsPerSample, 0, 16);
    m_processing.SetMaxValue((1 << bits) - 1);
    const bool bayer = geometry.cameraClass >= 1 && geometry.cameraClass <= 4;
    m_bEvenWindow = bayer || geometry.cameraType == 5;
    m_bMarkedType = geometry.cameraType == 15 || geometry.cameraType == 17 || geometry.cameraType == 22 ||
                    geometry.cameraType == 26;
    m_displayTable.assign(std::size_t{1} << std::max(8, bits), 0);
    if (geometry.cameraType != 20) {
        return;
    }
    std::uint32_t words[2] = {};
    const bool gainRead = ReadSensorValue(2, 0, words) == 0;
    for (std::size_t i = 0; i < m_sensorGain.size(); ++i) {
        CommandReply reply{};
        if (SendCameraCommand(IdLo(), IdHi(), 83, 12, 0, static_cast<std::uint8_t>(13 + i), 1000, reply) == 0 &&
            reply[0] == 83 && reply[1] == 0) {
            m_sensorGain[i] = (ReadLe32(reply.data() + 4)) & 0x7FFFFF;
        }
    }
    if (gainRead) {
        for (int i = 0; i < kGainPairs; ++i) {
            m_gainPairs[static_cast<std::size_t>(i)] = (words[0] & 0x3FF) * 0x10001u;
            m_gainWords[static_cast<std::size_t>(i)] = static_cast<std::int32_t>((words[1] & 0xFFFF) * 0x10001u);
        }
    }
}

std::int32_t CKamera::ReadSensorValue(std::int32_t flags, std::int32_t index, std::uint32_t (&words)[2])
{
    std::int32_t selector = 0;
    if (m_nCameraType == 18) {
        selector = flags + 16 * index;
    } else {
        selector = flags == 1 ? 1 : flags == 2 ? 2 : flags == 4 ? 10 : 0;
        if (index > 0) {
            selector += 4;
        }
    }
    CommandReply reply{};
    if (SendCameraCommand(IdLo(), IdHi(), 82, 0, 0, static_cast<std::uint8_t>(selector), 1000, reply) != 0 ||
        reply[0] != 82 || reply[1] != 0) {
        return 1;
    }
    words[0] = ReadLe32(reply.data() + 4);
    words[1] = ReadLe32(reply.data() + 8);
    if (m_nCameraType == 1 && (words[0] & 0x100) != 0) {
        words[0] = static_cast<std::uint32_t>(-static_cast<std::int32_t>(words[0] & 0xFF));
    }
    return 0;
}

// ---- Callbacks of the connection and of command lists ---------------------------------------

void CKamera::SetConnectionCallback(LumxConnectionCallback callback, intptr_t user)
{
    m_pConnectionUser.store(user);
    m_pfnConnection.store(callback);
}

std::int32_t CKamera::ConnectionThunk(std::int32_t event, intptr_t object, std::int32_t word)
{
    const std::int32_t mapped = MapTransferEvent(event);
    CKamera* camera = cameraOf(object);
    LumxConnectionCallback callback = camera ? camera->m_pfnConnection.load() : nullptr;
    if (!callback) {
        return mapped;
    }
    return callback(mapped, camera->m_pConnectionUser.load(), word);
}

void CKamera::SetCompletionCallback(LumxCompletionCallback callback, intptr_t user)
{
    m_pCompletionUser.store(user);
    m_pfnCompletion.store(callback);
}

void CKamera::CompletionThunk(std::int32_t done, intptr_t object, std::int32_t word)
{
    CKamera* camera = cameraOf(object);
    LumxCompletionCallback callback = camera ? camera->m_pfnCompletion.load() : nullptr;
    if (callback) {
        callback(done != 0 ? 1 : 0, camera->m_pCompletionUser.load(), word);
    }
}

void CKamera::ClearTransferState()
{
    m_nAcqState.store(0);
    m_bLive.store(false);
}

// ---- LUMX_Dispatch ----------------------------------------------------------------------

std::int32_t CKamera::PipelineStateNumber() const
{
    const char* name = reinterpret_cast<const char*>(m_pipelineState.data()) + 268;
    return static_cast<std::int32_t>(
        FileNameNumber(std::string_view(name, strnlen(name, sizeof(m_pipelineState) - 268))));
}

std::uint8_t CKamera::FlagTable(int table, int index) const
{
    const std::array<const std::array<std::uint8_t, kFlagBytes>*, 4> tables = {&m_flags, &m_flagsB, &m_flagsC,
                                                                                &m_flagsD};
    return (*tables[static_cast<std::size_t>(table)])[static_cast<std::size_t>(index)];
}

std::uint16_t CKamera::Gain(int table, int index) const
{
    const auto word = static_cast<std::uint32_t>(table == 0 ? m_gainPairs[static_cast<std::size_t>(index / 2)]
                                                            : static_cast<std::uint32_t>(
                                                                  m_gainWords[static_cast<std::size_t>(index / 2)]));
    return static_cast<std::uint16_t>(index % 2 == 0 ? word & 0xFFFF : word >> 16);
}

void CKamera::SetGain(int table, int index, std::uint16_t value)
{
    const auto i = static_cast<std::size_t>(index / 2);
    std::uint32_t word = table == 0 ? m_gainPairs[i] : static_cast<std::uint32_t>(m_gainWords[i]);
    word = index % 2 == 0 ? (word & 0xFFFF0000u) | value : (word & 0xFFFFu) | (std::uint32_t{value} << 16);
    if (table == 0) {
        m_gainPairs[i] = word;
    } else {
        m_gainWords[i] = static_cast<std::int32_t>(word);
    }
}

namespace {

bool inTable(std::int32_t index) { return index >= 0 && index < CKamera::kFlagBytes; }

// Reads a frame-feature set, lets `change` alter the record, writes it back and programs
// the camera; the first failing step's result.
template <class Change>
std::int32_t changeFeatureSet(FrameFeatureSet& features, std::int32_t index, Change&& change)
{
    FrameFeatureRecord record;
    if (const std::int32_t result = features.ReadSet(index, &record); result != 0) {
        return result;
    }
    change(record);
    if (const std::int32_t result = features.WriteSet(index, &record); result != 0) {
        return result;
    }
    return features.Commit();
}

}  // namespace

std::int32_t CKamera::Dispatch(std::int32_t command, void* data)
{
    auto* d = static_cast<std::int32_t*>(data);
    // Commands that accept a null pointer.
    switch (command) {
    case 23:
    case 24:
    case 27:
    case 31:
    case 33:
    case 61:
        if (!d) {
            return 0;
        }
        break;
    case 51:
        m_nPipelineState = 0;
        if (!d) {
            return 0;
        }
        break;
    default:
        if (!d && !(command >= 35 && command <= 50)) {
            return 2;
        }
        if (!d) {
            return 0;
        }
        break;
    }
    switch (command) {
    case 1:
        if (static_cast<std::uint32_t>(d[2]) > 16 || static_cast<std::uint32_t>(d[3]) > 16) {
            return 2;
        }
        // The word table has one word per set, like the other tables of the frame set-up.
        if (!inTable(d[0])) {
            return 2;
        }
        m_wordTable[0] = static_cast<std::uint16_t>((d[3] << 6) | d[2]);
        if (d[1] != 0) {
            m_wordTable[static_cast<std::size_t>(d[0])] |= 0x8000;
        }
        return 0;
    case 2:
        return MapDriverResult(ReadLoaderVersion(IdLo(), IdHi(), static_cast<LumxVersion*>(data)));
    case 4:
        d[0] = m_geometry.secondWidth;
        d[1] = m_geometry.secondHeight;
        return 0;
    case 5:
    case 12:
    case 15:
    case 32: {
        if (!inTable(d[0])) {
            return 2;
        }
        auto& table = command == 5 ? m_flagsB : command == 12 ? m_flagsC : command == 15 ? m_flagsD : m_flags;
        table[static_cast<std::size_t>(d[0])] =
            command == 15 ? static_cast<std::uint8_t>(d[1] & 0xFF) : static_cast<std::uint8_t>(d[1] != 0);
        return 0;
    }
    case 6: {
        // While an acquisition runs its frames keep the descriptor they started with; the
        // next start of the queued request takes the new one, on the frame worker, which
        // reads the request under m_csPending. The record is the manager's: two counts and
        // the table pointer.
        const LumxLinearity given = *static_cast<const LumxLinearity*>(data);
        TKCriticalSectionAutoBlock lock(m_csPending);
        const bool running = m_nAcqState.load() == 1 || m_bLive.load();
        (running ? m_pendingRestart.linearity : m_linearity) = given;
        return 0;
    }
    case 7: {
        FrameFeatureRecord record;
        if (const std::int32_t result = m_frameFeatures.ReadSet(0, &record); result != 0) {
            return result;
        }
        d[0] = static_cast<std::int32_t>(record.Word(252));
        return 0;
    }
    case 8:
        return changeFeatureSet(m_frameFeatures, 0,
                                [&](FrameFeatureRecord& r) { r.SetWord(252, static_cast<std::uint32_t>(d[0])); });
    case 10:
    case 25: {
        if (!inTable(d[0])) {
            return 2;
        }
        const int table = command == 10 ? 0 : 1;
        const auto value = static_cast<std::uint16_t>(d[1] & 0xFFFF);
        SetGain(table, d[0], value);
        return changeFeatureSet(m_frameFeatures, d[0],
                                [&](FrameFeatureRecord& r) { r.SetWord(table == 0 ? 224 : 228, value); });
    }
    case 16:
        std::memcpy(d, m_sensorData.data(), m_sensorData.size());
        return 0;
    case 19: {
        const auto* slots = static_cast<const std::intptr_t*>(data);
        m_pSeriesUser = slots[0];
        m_pfnSeries = reinterpret_cast<LumxAcquisitionCallback>(slots[1]);
        return 0;
    }
    case 20:
        return MapDriverResult(ambr::InternConfig(IdLo(), IdHi(), d[0], d[1]));
    case 21:
    case 26:
        if (!inTable(d[0])) {
            return 2;
        }
        d[1] = Gain(command == 21 ? 0 : 1, d[0]);
        return 0;
    case 22:
    case 28:
        m_setupWords[command == 22 ? 0 : 1] = d[0];
        return 0;
    case 23:
        // The frame road keeps five frame pairs per image at most.
        if (d[0] < 1 || d[0] > 5) {
            return 2;
        }
        {
            TKCriticalSectionAutoBlock counts(m_csFrameCount);  // the frame worker's too
            m_nFramesPerImage = d[0];
            m_nRequestedFramesPerImage = d[0];
            m_processing.SetDeliveryInterval(d[0]);
        }
        return 0;
    case 24:
        m_processing.SetInterleaveFlag(d[0] != 0);
        return 0;
    case 27:
        m_processing.SetPhaseEqualizeFlag(d[0] != 0);
        return 0;
    case 29:
        return changeFeatureSet(m_frameFeatures, 0,
                                [&](FrameFeatureRecord& r) { r.SetWord(248, static_cast<std::uint32_t>(d[0])); });
    case 30: {
        m_frameFeatures.ForgetSets();
        FrameFeatureRecord record;
        if (const std::int32_t result = m_frameFeatures.ReadSet(0, &record); result != 0) {
            return result;
        }
        d[0] = static_cast<std::int32_t>(record.Word(248));
        return 0;
    }
    case 31:
        m_bKeepBuffers = d[0] != 0;
        return 0;
    case 33:
        m_nRawTiffPassThrough = d[0];
        return 0;
    case 51:
        std::memcpy(m_pipelineState.data(), d, sizeof(m_pipelineState));
        m_nPipelineState = PipelineStateNumber();
        return 0;
    case 60:
        m_nNoiseLevel = std::clamp(d[0], 0, 3);
        return 0;
    case 61:
        d[0] = m_nNoiseLevel;
        return 0;
    default:
        break;
    }
    if (command >= 35 && command <= 50) {
        const bool read = command <= 42;
        NoiseRecord& record = m_noise[static_cast<std::size_t>(command - (read ? 35 : 43))];
        if (read) {
            std::memcpy(d, record.data(), sizeof(record));
        } else {
            std::memcpy(record.data(), d, sizeof(record));
        }
        return 0;
    }
    if (command >= 52 && command <= 59) {
        if (d[0] < 0 || d[0] > 2) {
            return 2;
        }
        const bool read = command <= 55;
        auto& triple = m_rgbFilter[static_cast<std::size_t>((command - (read ? 52 : 56)) * 3 + d[0])];
        if (read) {
            std::copy(triple.begin(), triple.end(), d);
        } else {
            std::copy(d, d + 3, triple.begin());
        }
        return 0;
    }
    return 2;
}

// ---- Stop ----------------------------------------------------------------------------------


std::int32_t CKamera::StopAcquisition()
{
    ++m_nStops;
    m_pendingRestart.queued.store(false);
    if (m_nAcqState.load() != 0 || m_bLive.load()) {
        // These cameras finish their current frame before they take an abort.
        const int settleMs = m_nCameraType == 11 ? 2000 : (m_nCameraType == 14 || m_nCameraType == 15) ? 1000 : 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(settleMs));
    }
    const std::int32_t result = MapDriverResult(ambr::AbortAcquisition(IdLo(), IdHi()));
    if (result == 0) {
        m_bDriverHoldsFrames.store(false);
    }
    m_nAcqState.store(0);
    m_bLive.store(false);
    StopWorkers();
    m_targets.RemoveAll();
    SetCredit(1);
    {
        TKCriticalSectionAutoBlock lock(m_csStatusList);
        m_statusList.RemoveAll();
    }
    {
        TKCriticalSectionAutoBlock lock(m_csFramePairs);
        m_newestFrame.fill(nullptr);
        m_pLastFrameBuffer = nullptr;
        m_nNewestRow = 0;
        m_nFramesCollected = 0;
    }
    m_nLastHalfImageId = -1;
    WakeAborted(m_queWake, m_nWakeState);
    if (m_nShotWakeState.load() == 1) {
        m_nShotAbort.store(1);
    }
    WakeAborted(m_queShotWake, m_nShotWakeState);
    return result;
}

std::int32_t CKamera::StartDriverAcquisition()
{
    const std::int32_t result = MapDriverResult(ambr::StartAcquisition(IdLo(), IdHi(), &m_driverAcquisition));
    if (result == 0) {
        m_bDriverHoldsFrames.store(true);
    }
    return result;
}

std::int32_t CKamera::AbortAcquisition()
{
    m_bReferenceAbort.store(true);
    TKCriticalSectionAutoBlock lock(m_csAcquisition);
    return StopAcquisition();
}

void CKamera::EndOwnAcquisition()
{
    TKCriticalSectionAutoBlock lock(m_csAcquisition);
    StopAcquisition();
}

}  // namespace vyk::lumbrix
