// The road of a frame: the driver's statuses (slot 1), the callback worker (slot 3) and the
// frame worker (slots 4 and 5) of single-frame acquisitions.

#include "camaccess/api/CKamera.h"

#include "camaccess/api/DngRawReader.h"
#include "camaccess/api/FrameHeader.h"
#include "camaccess/api/FrameStatus.h"
#include "camaccess/api/StepRecordAccess.h"
#include "camaccess/processing/BinnedWindow.h"
#include "camaccess/processing/ExposureTicks.h"
#include "platform/debug/DebugOutput.h"
#include "Toolkit/Common/TKCriticalSectionAutoBlock.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace vyk::lumbrix {

namespace {

// Type-20 cameras get a running frame stamp, shared by every camera of the library.
std::atomic<std::uint16_t> g_frameStamp{0};
// Busy slots met by multi-frame sets of every camera, and the row that was current at the first.
std::atomic<std::int32_t> g_busyEvents{0};
std::atomic<std::int32_t> g_pendingRow{-1};

void stampFrame(AmbrFrameInfo* frame, std::int32_t status)
{
    char text[96];
    if (!frame) {
        std::snprintf(text, sizeof(text), "***********LumbriX-NULL!: Status=%d,\n", status);
        platform::debugOutput(text);
        return;
    }
    if (!frame->Buffer || frame->Size < 16) {
        std::snprintf(text, sizeof(text), "***********LumbriX-NULL!:_Buffer=%p, Status=%d,\n",
                      static_cast<void*>(frame), status);
        platform::debugOutput(text);
        return;
    }
    const std::uint16_t stamp = g_frameStamp++;
    auto* words = static_cast<std::uint8_t*>(frame->Buffer);
    const std::uint16_t low = stamp & 0xFF;
    const std::uint16_t high = stamp >> 8;
    std::memcpy(words + 12, &low, 2);
    std::memcpy(words + 14, &high, 2);
}

// Bytes a target record's plane holds: width × height samples of its depth (three bytes a
// pixel for a bitmap).
std::uint64_t planeCapacity(const LUMX_IMAGE& image)
{
    const std::uint64_t pixels = std::uint64_t{image.Width} * image.Height;
    if (image.Channels == LUMX_CHANNELS_DIB) {
        return pixels * 3;
    }
    return pixels * (image.BitsPerSample > 8 ? 2 : 1);
}

// Copies frame bytes unchanged into the record's first plane, bounded by both.
bool copyAsIs(const std::uint8_t* data, std::uint64_t size, LUMX_IMAGE& target, bool colourPlaneForOthers)
{
    void* plane = target.Channels == 1 || target.Channels == LUMX_CHANNELS_DIB || !colourPlaneForOthers
                      ? target.Plane
                      : target.Red;
    if (!plane) {
        return false;
    }
    std::memcpy(plane, data, static_cast<std::size_t>(std::min(size, planeCapacity(target))));
    return true;
}

// A 16-bit work record into an 8-bit target: the high bits of each sample.
void convertDepth(const LUMX_IMAGE& work, std::int32_t bits, LUMX_IMAGE& target)
{
    const std::size_t samples = std::size_t{std::min(work.Width, target.Width)} * std::min(work.Height, target.Height);
    const int shift = std::max(0, bits - 8);
    const auto planes = {std::pair{work.Plane, target.Plane}, std::pair{work.Red, target.Red},
                         std::pair{work.Green, target.Green}, std::pair{work.Blue, target.Blue}};
    for (const auto& [from, to] : planes) {
        if (!from || !to) {
            continue;
        }
        const auto* in = static_cast<const std::uint16_t*>(from);
        auto* out = static_cast<std::uint8_t*>(to);
        for (std::size_t i = 0; i < samples; ++i) {
            out[i] = static_cast<std::uint8_t>(std::min(in[i] >> shift, 255));
        }
    }
    target.BitMask = 255;
}

}  // namespace

// ---- Credits --------------------------------------------------------------------------------

void CKamera::SetCredit(std::uint32_t credit)
{
    {
        std::lock_guard lock(m_creditMutex);
        m_nDeliveryCredit.store(credit);
    }
    m_creditChanged.notify_all();
}

void CKamera::GiveCredit()
{
    {
        std::lock_guard lock(m_creditMutex);
        ++m_nDeliveryCredit;
    }
    m_creditChanged.notify_all();
}

void CKamera::WakeCreditWaiter()
{
    {
        std::lock_guard lock(m_creditMutex);
    }
    m_creditChanged.notify_all();
}

bool CKamera::TakeCreditWhileLive()
{
    std::unique_lock lock(m_creditMutex);
    m_creditChanged.wait(lock, [this] {
        return m_nDeliveryCredit.load() != 0 || !m_bLive.load() || m_bWorkersStopped.load() || m_bReleased.load();
    });
    if (m_nDeliveryCredit.load() == 0) {
        return false;
    }
    --m_nDeliveryCredit;
    return true;
}

// ---- Slot 1: driver statuses ------------------------------------------------------------

void CKamera::Report(std::int32_t status, LUMX_IMAGE* image, std::uint32_t message)
{
    {
        TKCriticalSectionAutoBlock lock(m_csStatusList);
        const tFrameStatus entry{status, image};
        m_statusList.Append(&entry, 1);
    }
    PostToCallbackWorker(message);
}

void CKamera::OnDriverEvent(std::int32_t status, AmbrFrameInfo* frame)
{
    m_nFrameStatus.store(MapFrameStatus(status));
    if (m_nCameraType == 20) {
        stampFrame(frame, status);
    }
    Report(MapQueuedFrameStatus(status), nullptr, 5);
    if (!EndsFrame(status)) {
        return;
    }
    if (frame && !m_bLive.load() && (m_nAcqKind == 3 || m_nAcqKind == 4)) {
        WaitUntilFrameTaken();
    }
    bool due = false;
    std::int32_t limit = 1;
    {
        TKCriticalSectionAutoBlock lock(m_csFrameCount);
        ++m_nFramesReceived;
        if (m_nFramesCollected < static_cast<std::uint32_t>(m_nSubFrames) + 1) {
            ++m_nFramesCollected;
        }
        if (frame && m_nSubFrames >= 2) {
            due = StoreMultiFrame(*frame);
            limit = m_nFrameBuffers;
        } else if (frame) {
            due = StoreFrame(*frame);
        }
    }
    // At most `limit` process messages wait: the worker always takes the newest frame set.
    if (due && m_nProcessMessagesWaiting.load() < std::max(limit, 1)) {
        PostToFrameWorker(0);
    }
    if (frame) {
        WaitForNextFrameBuffer(*frame);
    }
}

void CKamera::HoldFrameBuffers(std::span<const FrameRef> frames)
{
    std::lock_guard lock(m_readMutex);
    for (std::size_t i = 0; i < m_readBuffers.size(); ++i) {
        m_readBuffers[i] = i < frames.size() ? frames[i].buffer : nullptr;
    }
}

void CKamera::ReleaseFrameBuffers()
{
    {
        std::lock_guard lock(m_readMutex);
        m_readBuffers.fill(nullptr);
    }
    m_readChanged.notify_all();
}

void CKamera::WaitUntilFrameTaken()
{
    // Bounded, so that a worker that never comes (stopped meanwhile) leaves the driver's thread
    // its old way: the newer frame replaces the pending one. It polls, since the worker takes
    // the read lock inside the frame-pair lock and a predicate wait would nest them the other way.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    const auto pending = [&] {
        TKCriticalSectionAutoBlock pairs(m_csFramePairs);
        return m_nPost > 0;
    };
    while (pending() && !m_bWorkersStopped.load() && std::chrono::steady_clock::now() < end) {
        std::unique_lock lock(m_readMutex);
        m_readChanged.wait_for(lock, std::chrono::milliseconds(2));
    }
}

void CKamera::WaitForNextFrameBuffer(const AmbrFrameInfo& frame)
{
    const auto count = static_cast<std::size_t>(std::clamp(m_nFrameBuffers, 0, kMaxFrameBuffers));
    const auto reported = std::find_if(m_frameInfo.begin(), m_frameInfo.begin() + count,
                                       [&](const AmbrFrameInfo& info) { return info.Buffer == frame.Buffer; });
    if (!frame.Buffer || reported == m_frameInfo.begin() + count) {
        return;
    }
    const void* next = m_frameInfo[(static_cast<std::size_t>(reported - m_frameInfo.begin()) + 1) % count].Buffer;
    // The worker never waits for this thread while it holds buffers: it leaves them before any
    // callback, restart or stop.
    std::unique_lock lock(m_readMutex);
    m_readChanged.wait(lock, [&] {
        return std::find(m_readBuffers.begin(), m_readBuffers.end(), next) == m_readBuffers.end();
    });
}

bool CKamera::StoreFrame(const AmbrFrameInfo& frame)
{
    // Pairs: odd frames in row 0, even ones in row 1.
    const bool pairs = m_nSubFrames == 1;
    const std::size_t row = pairs && m_nFramesReceived % 2 == 0 ? 1 : 0;
    // The slot of a frame the worker still processes stays as it is.
    for (std::size_t slot = 0; slot < 2; ++slot) {
        std::int32_t free = 0;
        if (!m_slotStates[slot].compare_exchange_strong(free, 2)) {
            continue;
        }
        bool due = false;
        {
            TKCriticalSectionAutoBlock lock(m_csFramePairs);
            m_framePairs[row][slot] = {frame.Buffer, frame.Size};
            m_nNewestSlot = static_cast<std::int32_t>(slot);
            m_nNewestRow = static_cast<std::int32_t>(row);
            m_newestFrame[row] = &m_framePairs[row][slot];
            if (m_nPost < 1 && (!pairs || m_nFramesCollected == 2)) {
                ++m_nPost;
                due = true;
            }
        }
        m_slotStates[slot].store(0);
        return due;
    }
    return false;
}

bool CKamera::StoreMultiFrame(const AmbrFrameInfo& frame)
{
    const bool live = m_bLive.load();
    const auto row = static_cast<std::size_t>(m_nMultiFrameRow);
    bool due = false;
    bool busyMet = false;
    for (std::size_t slot = 0; slot < kFramePairRows; ++slot) {
        std::int32_t free = 0;
        if (!m_slotStates[slot].compare_exchange_strong(free, 2)) {
            ++g_busyEvents;
            if (!busyMet) {
                g_pendingRow.store(m_nMultiFrameRow);
                busyMet = true;
            }
            continue;
        }
        // After busy slots live view waits for the frame of the remembered row.
        const std::int32_t pending = g_pendingRow.load();
        bool store = true;
        if (live && pending != -1) {
            store = static_cast<std::int32_t>((m_nFramesReceived - 1) % 5) == pending;
            if (store) {
                g_pendingRow.store(-1);
            }
        }
        if (store) {
            TKCriticalSectionAutoBlock lock(m_csFramePairs);
            m_framePairs[row][0] = {frame.Buffer, frame.Size};
            m_nNewestRow = static_cast<std::int32_t>(row);
            m_newestFrame[row] = &m_framePairs[row][0];
            if (m_nPost < 1 && m_nFramesCollected == static_cast<std::uint32_t>(m_nSubFrames) + 1) {
                ++m_nPost;
                due = true;
            }
        }
        m_slotStates[slot].store(0);
        break;
    }
    // Live view of many busy slots averages over more frames, up to five.
    if (live && m_nFramesReceived % 100 == 0) {
        if (g_busyEvents.load() >= 20 && m_nFramesPerImage < 5) {
            ++m_nFramesPerImage;
            ++m_nRequestedFramesPerImage;
            m_processing.SetDeliveryInterval(m_nFramesPerImage);
        }
        g_busyEvents.store(0);
    }
    if (++m_nMultiFrameRow >= m_nFramesPerImage) {
        m_nMultiFrameRow = 0;
        if (due) {
            m_nFramesCollected = 0;
        }
    } else if (due) {
        TKCriticalSectionAutoBlock lock(m_csFramePairs);
        --m_nPost;
        due = false;
    }
    return due;
}

// ---- Slot 3: the callback worker ----------------------------------------------------------

// The busy flag is raised before the stop flag is read, so that StopWorkers either sees the
// handler running or the handler sees the stop.
void CKamera::OnTransferEvent(std::int32_t message)
{
    BusyScope busy(*this, m_bCallbackBusy);
    if (m_bWorkersStopped.load()) {
        return;
    }
    TKCriticalSectionAutoBlock lock(m_csCallback);
    if (message == 0 || message == 2 || message == 5) {
        tFrameStatus entry{};
        {
            TKCriticalSectionAutoBlock list(m_csStatusList);
            if (m_statusList.GetCount() == 0) {
                return;
            }
            entry = m_statusList.GetFirst()->GetValue();
            m_statusList.Remove(0, 1);
        }
        if (LumxAcquisitionCallback callback = m_pfnImageCallback.load()) {
            callback(entry.status, entry.image, m_pImageUser.load());
        }
        if (entry.image) {
            GiveCredit();
        }
    } else if (message == 1 || message == 3) {
        if (LumxDataTransferCallback callback = m_pfnDataCallback.load()) {
            callback(m_nFrameStatus.load(), m_pDataRecord.load(), m_pDataUser.load());
        }
    } else if (message == 4 && m_pfnScanProgress) {
        m_pfnScanProgress(m_nScanShotsAdded.load(), m_nScanShotsNeeded.load(), m_pScanProgressUser);
    }
}

// ---- Slots 4 and 5: the frame worker ------------------------------------------------------

void CKamera::PostToFrameWorker(std::uint32_t message)
{
    if (message != 0) {
        m_wqFrame.Post(message);
        return;
    }
    ++m_nProcessMessagesWaiting;
    if (m_wqFrame.Post(message) != 0) {
        --m_nProcessMessagesWaiting;
    }
}

void CKamera::OnWorkerMessage(std::int32_t message)
{
    BusyScope busy(*this, m_bFrameBusy);
    if (message == 0) {
        --m_nProcessMessagesWaiting;
    }
    if (m_bWorkersStopped.load()) {
        return;
    }
    switch (message) {
    case 0:
        ProcessFrame(0);
        if (!(m_bLive.load() && m_nCameraType == 20 && m_nSubFrames > 1)) {
            TKCriticalSectionAutoBlock lock(m_csFrameCount);
            m_nFramesPerImage = m_nRequestedFramesPerImage;
            m_processing.SetDeliveryInterval(m_nRequestedFramesPerImage);
        }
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

std::uint32_t CKamera::RegisteredSize(const void* buffer) const
{
    for (std::int32_t i = 0; i < m_nFrameBuffers && i < kMaxFrameBuffers; ++i) {
        if (m_frameInfo[static_cast<std::size_t>(i)].Buffer == buffer) {
            return m_frameInfo[static_cast<std::size_t>(i)].Size;
        }
    }
    return 0;
}

void CKamera::ProcessFrame(std::int32_t)
{
    m_processing.SetFrameFlag(m_bWorkImageNeeded);
    std::size_t slot = 0;
    {
        TKCriticalSectionAutoBlock pairs(m_csFramePairs);
        slot = static_cast<std::size_t>(m_nNewestSlot);
    }
    std::int32_t free = 0;
    bool filling = false;
    std::int32_t online = 0;  // a live change replaces the record under the lock
    {
        TKCriticalSectionAutoBlock pending(m_csPending);
        if (m_bPending) {
            ApplyOnlineParameters();
            m_bPending = false;
        }
        online = m_acquisition.OnlineMode;
        filling = !m_slotStates[slot].compare_exchange_strong(free, 1);
    }
    if (filling) {
        // The driver's thread is storing a newer frame into the slot. The hand-off stays
        // counted, so that thread posts no other: the worker comes back for the frame itself,
        // or live frames would never be processed again.
        PostToFrameWorker(0);
        return;
    }
    struct SlotRelease {
        std::atomic<std::int32_t>& state;
        ~SlotRelease() { state.store(0); }
    } release{m_slotStates[slot]};

    // The header's defaults: the acquisition's window and the camera's header bit depth.
    const FrameGeometry& geometry = m_frameGeometry;
    FrameHeaderInfo info{0, 0, 0, geometry.x, geometry.y, static_cast<std::int32_t>(m_rawFrame.Width),
                         static_cast<std::int32_t>(m_rawFrame.Height), m_geometry.rowBitDepth, 0, 0, 0};
    std::int32_t colour = 0;

    const bool live = m_bLive.load();
    const bool scan = m_nAcqKind == 4;
    if (m_targets.Count() == 0) {
        m_nFrameStatus.store(LUMX_FRAME_STATUS_BUFFER_MISSING);
        Report(LUMX_FRAME_STATUS_BUFFER_MISSING, nullptr, 2);
        return;
    }
    bool credit = false;
    if (live && !scan) {
        credit = TakeCreditWhileLive();
        if (m_bWorkersStopped.load()) {
            if (credit) {
                GiveCredit();
            }
            return;
        }
    }
    // Every path below that delivers nothing gives a taken credit back.
    const auto dropFrame = [&] {
        if (credit) {
            GiveCredit();
        }
    };
    LUMX_IMAGE* target = scan ? &m_scanResult : m_targets.Current();
    if (!target) {
        dropFrame();
        return;
    }
    const bool conversion = target->BitsPerSample == 8 && target->Channels != LUMX_CHANNELS_DIB;
    LUMX_IMAGE* work = target;
    // The shots of a scan stay in their own record: the work image may hold the assembled
    // image, and the conversions apply to that.
    if (!scan && (conversion || m_nOutputConversion != 0)) {
        if (m_workImage.Allocate(target->Width, target->Height, static_cast<std::uint32_t>(m_geometry.bitsPerSample),
                                 target->Channels) != 0) {
            dropFrame();
            return;
        }
        work = &m_workImage.Record();
        std::memcpy(&work->CameraClass, &target->CameraClass, 7 * sizeof(std::uint32_t));
    }
    target->FrameNumber = -1;
    work->FrameNumber = -1;

    // Sub-frames per image.
    std::int32_t subFrames = 1;
    {
        TKCriticalSectionAutoBlock counts(m_csFrameCount);
        if (m_nSubFrames > 0) {
            subFrames = live && m_nCameraType == 20 ? m_nFramesPerImage : m_nSubFrames + 1;
        }
    }
    subFrames = std::clamp(subFrames, 1, kFramePairRows);
    std::array<FrameRef, kFramePairRows> frames{};
    std::int32_t newestRow = 0;
    {
        TKCriticalSectionAutoBlock pairs(m_csFramePairs);
        if (m_nPost == 0) {
            platform::debugOutput("?????????????????????? LumbriX: m_nPost unexpected 0 \n");
        } else {
            --m_nPost;
        }
        if (!m_newestFrame[0]) {
            dropFrame();
            return;
        }
        newestRow = std::clamp(m_nNewestRow, 0, kFramePairRows - 1);
        const FrameRef* newest = m_newestFrame[static_cast<std::size_t>(newestRow)];
        void* newestBuffer = newest ? newest->buffer : nullptr;
        if (live && newestBuffer == m_pLastFrameBuffer) {
            platform::debugOutput("??????????????????????LumbriX-Frame skipped\n");
            dropFrame();
            return;
        }
        m_pLastFrameBuffer = live ? newestBuffer : nullptr;
        for (std::size_t i = 0; i < static_cast<std::size_t>(subFrames); ++i) {
            frames[i] = m_newestFrame[i] ? *m_newestFrame[i] : FrameRef{};
        }
        HoldFrameBuffers(std::span(frames).first(static_cast<std::size_t>(subFrames)));
    }

    enum class Result { Nothing, Raw, AsIs } result = Result::Raw;
    bool halfImageOk = true;
    // Where the loop ended, counted as its counter counts: one past a dropped sub-frame.
    std::int32_t loopEnd = 0;
    const bool passThrough = m_nRawTiffPassThrough != 0;
    std::int32_t firstTicks = 0;
    for (std::int32_t i = 0; i < subFrames && halfImageOk && result != Result::Nothing; ++i) {
        loopEnd = i + 1;
        const FrameRef& frame = frames[static_cast<std::size_t>(i)];
        // The frame's bytes as registered, never more.
        const std::uint32_t size = std::min(frame.size, RegisteredSize(frame.buffer));
        const std::span<std::uint8_t> bytes(static_cast<std::uint8_t*>(frame.buffer), frame.buffer ? size : 0);
        std::span<std::uint8_t> pixels;
        result = Result::Nothing;
        if (bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xD8) {
            result = copyAsIs(bytes.data(), bytes.size(), *target, true) ? Result::AsIs : Result::Nothing;
        } else if (IsTiffFrame(bytes) || (passThrough && IsMarkedTiffFrame(bytes))) {
            // A marked file is read as the TIFF file it is once its marker is rewritten.
            if (IsMarkedTiffFrame(bytes)) {
                bytes[0] = 0x49;
            }
            DngRawReader reader;
            if (reader.ReadFromMemory(bytes, m_decodedImage) == 0) {
                info.left = 0;
                info.top = 0;
                info.width = reader.Width();
                info.height = reader.Height();
                for (LUMX_IMAGE* record : {target, work}) {
                    record->Width = std::min(record->Width, static_cast<std::uint32_t>(info.width));
                    record->Height = std::min(record->Height, static_cast<std::uint32_t>(info.height));
                }
                m_processing.TrackMinimumSize(info.width, info.height);
                if (passThrough) {
                    result = copyAsIs(bytes.data(), bytes.size(), *target, false) ? Result::AsIs : Result::Nothing;
                } else {
                    pixels = {static_cast<std::uint8_t*>(m_decodedImage.Record().Plane),
                              std::size_t(info.width) * std::size_t(info.height) * 2};
                    result = Result::Raw;
                }
            }
        } else if (bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFF) {
            const std::int32_t words = ParseFrameHeader(bytes, info, colour, m_sensorData);
            const std::uint64_t samples =
                std::uint64_t(std::max(info.width, 0)) * std::uint64_t(std::max(info.height, 0));
            const std::uint64_t sampleBytes = info.bitDepth > 8 ? 2 : 1;
            // A header that leaves no room for its pixels counts as missing.
            if (words != kFrameHeaderMissing &&
                std::uint64_t{static_cast<std::uint32_t>(words)} * 2 + samples * sampleBytes <= bytes.size()) {
                pixels = bytes.subspan(static_cast<std::size_t>(words) * 2, static_cast<std::size_t>(samples * sampleBytes));
                m_nColourCode = colour;
                result = Result::Raw;
                // The sub-frames of one image share their exposure; type 20 may shorten the second.
                if (i == 0) {
                    firstTicks = info.exposureTicks;
                } else if (m_nCameraType == 20 && i == 1 && info.exposureTicks <= firstTicks &&
                           firstTicks - info.exposureTicks <= 10000) {
                    firstTicks = info.exposureTicks;
                } else if (info.exposureTicks != firstTicks) {
                    TKCriticalSectionAutoBlock counts(m_csFrameCount);
                    halfImageOk = false;
                    m_nLastHalfImageId = -1;
                    break;
                }
                if (i == newestRow) {
                    target->FrameNumber = info.frameNumber;
                }
            }
        }
        if (result != Result::Raw) {
            continue;
        }
        if (m_nSubFrames > 0) {
            {
                TKCriticalSectionAutoBlock counts(m_csFrameCount);
                if (info.f9 == 5 && info.f8 == 1) {
                    // Five-phase frames: the context assembles them by this phase.
                    m_processing.SetPhaseIndex(m_nSubFrames - info.f10);
                } else if (m_nLastHalfImageId == info.f10) {
                    platform::debugOutput("### LumbriX: bHalfImageOk=false;\n");
                    halfImageOk = false;
                    m_nLastHalfImageId = -1;
                    break;
                }
                m_nLastHalfImageId = info.f10;
            }
            RunRawStage(m_nSubFrames - info.f10, info, colour, pixels, *work);
        } else {
            RunSingleRawStage(info, colour, pixels, *work);
        }
    }
    // The driver's buffers are read: before any callback, restart or stop below.
    ReleaseFrameBuffers();
    if (result == Result::Nothing) {
        dropFrame();
        m_nFrameStatus.store(LUMX_FRAME_STATUS_HEADER_MISSING);
        Report(LUMX_FRAME_STATUS_HEADER_MISSING, nullptr, 2);
        return;
    }
    if (!scan) {
        m_targets.Advance();
    }

    if (result == Result::Raw) {
        work->BitsPerSample = static_cast<std::uint32_t>(m_geometry.bitsPerSample);
        work->CameraClass = static_cast<std::uint32_t>(m_cameraClass[0]);
        work->Ticks = static_cast<std::uint32_t>(info.exposureTicks);
        work->AdditionalTicks = static_cast<std::uint32_t>(info.additionalTicks);
        if (!halfImageOk) {
            // Sub-frames that do not belong together: nothing is delivered.
            dropFrame();
            if (m_nCameraType == 20 && loopEnd == 5) {
                m_nFrameStatus.store(LUMX_FRAME_STATUS_HEADER_MISSING);
                Report(LUMX_FRAME_STATUS_HEADER_MISSING, nullptr, 2);
            }
            if (!scan) {
                RestartIfPending();
                CountSeriesShot();
            }
            return;
        }
        // The live noise reduction of the bursts with noise records.
        const std::int32_t* noise = online == 3 || online == 4 ? ChooseNoiseRecord(online).data() : nullptr;
        const auto exposureTime = static_cast<std::int32_t>(
            m_nCameraType == 10 ? ExposureTicksToTime(static_cast<std::uint32_t>(info.exposureTicks), 0) : 0);
        const std::int32_t steps =
            m_processing.ProcessFrameSteps(*work, m_nRowPattern, m_activeSteps.Binning, 0, noise, m_pipelineState.data(),
                                           &m_nPipelineState, exposureTime, m_nCameraType);
        if (HasStep(m_activeSteps, 46, 46)) {
            const std::int32_t subX = m_nSubSampX.load();
            const std::int32_t subY = m_nSubSampY.load();
            const std::int32_t h = subX > 1 ? subX : std::max(m_setup.cameraBinX, 1);
            const std::int32_t v = subY > 1 ? subY : std::max(m_setup.cameraBinY, 1);
            CropToBinnedWindow(*work, m_activeSteps.WindowX, m_activeSteps.WindowY, m_activeSteps.WindowWidth,
                               m_activeSteps.WindowHeight, 1, h, v);
        }
        if (scan) {
            DeliverScanShot(*work, info);
            return;
        }
        if (steps == 53) {
            // The pipeline keeps the frame (averaging): nothing is delivered now.
            dropFrame();
            RestartIfPending();
            return;
        }
        if (work != target) {
            convertDepth(*work, m_geometry.bitsPerSample, *target);
        }
    }
    // A queued start may reopen the frame transfer: it runs once this frame's buffer and the
    // work image have been read.
    if (!scan) {
        RestartIfPending();
    }
    target->Ticks = static_cast<std::uint32_t>(info.exposureTicks);
    target->AdditionalTicks = static_cast<std::uint32_t>(info.additionalTicks);
    m_pDeliveredImage = target;
    if (LumxAcquisitionCallback callback = m_pfnImageCallback.load()) {
        callback(LUMX_FRAME_STATUS_PROCESS_END, target, m_pImageUser.load());
    }
    if (result == Result::Raw) {
        m_nFrameStatus.store(LUMX_FRAME_STATUS_BLOCK20);
    }
    Report(m_nFrameStatus.load(), target, 0);
    if (result == Result::Raw) {
        CountSeriesShot();
    }
}

void CKamera::CountSeriesShot()
{
    if (m_nAcqKind != 3) {
        return;
    }
    ++m_nSeriesDone;
    if (m_nSeriesDone < m_nSeriesExpected) {
        AskNextShot();
    }
}

void CKamera::AskNextShot()
{
    if (m_pfnSeries) {
        m_pfnSeries(0, nullptr, m_pSeriesUser);
    }
}

// ---- Noise reduction ------------------------------------------------------------------------

double CKamera::GetGainFactor()
{
    if (m_nCameraType != 10) {
        return 1.0;
    }
    std::uint32_t first[2] = {};
    std::uint32_t second[2] = {};
    if (ReadSensorValue(2, 0, first) != 0 || ReadSensorValue(1, 0, second) != 0) {
        return 1.0;
    }
    const double s = second[0] & 0x3FF;
    if ((IdLo() & 0x8000) != 0) {
        const double f = first[0] & 0x3FF;
        return std::pow(10.0, (f - s) * 0.00179);
    }
    const double a = (first[0] >> 10) & 0x3F;
    const double b = first[0] & 0x3FF;
    return std::pow(10.0, (a * 0.1935483870967742 + b * 0.036637931034482756 + 3.5) / 20) /
           std::pow(10.0, (s * 0.036637931034482756 + 3.5) / 20);
}

const CKamera::NoiseRecord& CKamera::ChooseNoiseRecord(std::int32_t onlineMode)
{
    m_noiseWorking = m_noise[static_cast<std::size_t>(m_nNoiseLevel + (onlineMode == 4 ? 4 : 0))];
    const auto lowered = static_cast<std::int32_t>(m_noiseWorking[4] - std::lround(std::log2(GetGainFactor())));
    m_noiseWorking[4] = std::max(lowered, 1);
    return m_noiseWorking;
}

// ---- Restarts and online parameters -------------------------------------------------------

void CKamera::RestartIfPending()
{
    std::int32_t running = 1;
    m_nAcqState.compare_exchange_strong(running, 2);
    if (!m_pendingRestart.queued.load()) {
        return;
    }
    // The stop count seen now: an abort that begins later wins over this start.
    const std::uint32_t stops = m_nStops.load();
    LumxAcquisitionParameters acq{};
    StepRecord steps{};
    std::vector<LUMX_IMAGE*> images;
    LumxAcquisitionCallback callback = nullptr;
    intptr_t user = 0;
    {
        TKCriticalSectionAutoBlock lock(m_csPending);
        if (!m_pendingRestart.queued.exchange(false)) {
            return;
        }
        acq = m_pendingRestart.acquisition;
        steps = m_pendingRestart.steps;
        images = m_pendingRestart.images;
        callback = m_pendingRestart.callback;
        user = m_pendingRestart.user;
        m_linearity = m_pendingRestart.linearity;
    }
    if (FullStart(acq, steps, images.data(), static_cast<std::int32_t>(images.size()), callback, user, stops) != 0) {
        m_nFrameStatus.store(LUMX_FRAME_STATUS_RESTART_ERROR);
        Report(LUMX_FRAME_STATUS_RESTART_ERROR, nullptr, 2);
    }
}

void CKamera::ApplyOnlineParameters()
{
    LumxAcquisitionParameters acq = m_acquisition;
    StepRecord steps = m_steps;
    if (SetUpFrame(acq, steps) != 0) {
        return;
    }
    SetExposureFormat(acq.Reduc8Bit);
    ReduceStepWindow(steps);
    m_activeSteps = steps;
    if (PrepareStepRecord(steps, m_nSubFrameSetting) == 0 && CompileSteps(steps) == 0) {
        m_nRunningMode = acq.AcquisMode;
    }
    TKCriticalSectionAutoBlock counts(m_csFrameCount);  // the driver's thread reads it under this lock
    m_nSubFrames = m_nSubFrameSetting;
}

}  // namespace vyk::lumbrix
