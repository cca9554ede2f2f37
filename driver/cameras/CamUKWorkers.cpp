// The workers of a USB camera's acquisition queue: single, live, triggered and multi-shot
// acquisitions, each frame converted into the client's record and completed.
#include "driver/cameras/CamUK.h"

#include "driver/api/CallbackTrace.h"
#include "driver/api/TraceLine.h"
#include "driver/cameras/LittleEndian.h"
#include "driver/cameras/TorfexBinding.h"
#include "driver/cameras/UsbFrameConversion.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

namespace vyk::driver {

namespace {

// Selector handed to TraceExitEnabled to decide whether completion callbacks are traced.
constexpr unsigned kTraceCompletion = 127;
// The three codes steer the workers differently. A timeout makes a triggered worker ask again, an
// abort ends the live loop without a failure callback, and a lost device ends the live loop after
// one.
constexpr uint32_t kErrorTimeout = 0x102;
constexpr uint32_t kErrorAborted = 1035;
constexpr uint32_t kErrorDeviceGone = 0x110;
// A frame period for the pauses of a failing live loop lies within these.
constexpr auto kShortestFramePeriod = std::chrono::milliseconds(10);
constexpr auto kLongestFramePeriod = std::chrono::milliseconds(1000);
// Upper bound on the fetches of one Snap. With kSnapRetryDelay between them, a snap that fails
// throughout adds two pauses, 20 ms in all, to the time spent in the fetches.
constexpr int kSnapAttempts = 3;
constexpr auto kSnapRetryDelay = std::chrono::milliseconds(10);

}  // namespace

// Gives an image that the USB library supplied back to it. Clearing the slot afterwards makes a
// second release do nothing, so the workers can call this before a fetch without knowing whether
// the slot is filled.
void CamUK::ReleaseSlot(size_t slot)
{
    std::lock_guard lock(deliveryMutex_);
    ImageSlot& s = slots_[slot];
    if (s.buffer || s.header) {
        usb::TorFEX_ReleaseImage(s.buffer, s.header, index_.load());
    }
    s = ImageSlot{};
}

void CamUK::ReleaseSlots()
{
    ReleaseSlot(0);
    ReleaseSlot(1);
}

// Chooses where frame n goes. An empty target means that the library supplies the image and a slot
// must hold it; that happens without client records, for a null record, and while lumxFeature_ is
// active, because the raw frame then goes through internal_ first. With alternate set at most two
// records take turns: with five records, n = 0, 1, 2 gives records 0, 1, 0, otherwise 0, 1, 2.
CamUK::FrameTarget CamUK::TargetOf(size_t n, bool alternate)
{
    std::lock_guard lock(deliveryMutex_);
    FrameTarget target;
    if (clientCount_ == 0 || lumxFeature_.Active()) {
        return target;
    }
    puxImg* record = clientRecords_[n % (alternate ? std::min<uint32_t>(clientCount_, 2) : clientCount_)];
    if (!record) {
        return target;
    }
    target.record = record;
    // A record without a pBw buffer is taken as colour: its data starts at pRed and needs room for
    // three channels.
    target.buffer = record->pBw ? record->pBw : record->pRed;
    target.size = record->pBw ? record->channelBytes : record->channelBytes * 3;
    return target;
}

// Fetches one frame without holding deliveryMutex_, since the library call can block. Returning
// false with frame.error 0 means that the generation was already out of date and the library was
// not asked; callers rely on telling this apart from a failed call.
bool CamUK::FetchFrame(uint64_t generation, const FrameTarget& target, size_t slot, Frame& frame)
{
    frame = Frame{};
    {
        std::lock_guard lock(deliveryMutex_);
        if (generation != generation_) {
            return false;
        }
        // Set under the same lock as the generation test, so whoever changes the generation under
        // that lock sees either a fetch in progress or a worker that will not start one.
        // fetchDone_ announces the end.
        fetching_ = true;
    }
    void* buffer = target.buffer;
    void* header = target.record ? headerArea_.data() : nullptr;
    const bool ok = usb::TorFEX_GetImage(&buffer, &header, target.size, index_.load(), 0, 0) != 0;
    frame.error = ok ? 0 : LastError();
    {
        std::lock_guard lock(deliveryMutex_);
        fetching_ = false;
        // Only images supplied by the library are remembered for release; a client's buffer must
        // not reach TorFEX_ReleaseImage.
        if (!target.record && ok) {
            slots_[slot].buffer = buffer;
            slots_[slot].header = header;
        }
    }
    fetchDone_.notify_all();
    // What a failed call left behind is no frame.
    frame.buffer = ok ? buffer : nullptr;
    frame.header = ok ? header : nullptr;
    return ok;
}

// Fills a record from a raw frame and its little-endian header. The callers hold deliveryMutex_
// and have checked that header and buffer are not null. With takeSize the dimensions come from the
// header, otherwise the record keeps the ones it has.
void CamUK::ConvertFrame(puxImg& record, const void* header, void* buffer, bool takeSize)
{
    const auto* bytes = static_cast<const uint8_t*>(header);
    if (takeSize) {
        record.dimX = int32_t(le::Get32(bytes + 24));
        record.dimY = int32_t(le::Get32(bytes + 28));
    }
    const uint32_t exposure = currentExposure_.load() * frameExposureFactor_.load();
    ConvertUsbFrame(record, pixelType_.load(), buffer);
    record.stdTicks = exposure;
    record.exposuretime = exposure;
    record.addTicks = 0;
    record.orientation = 1;
    record.colorMask = typeInfo_.ColorMask;
    // The header holds the timestamp as two 32-bit halves, the high one at offset 12 and the low
    // one at 16. The cast to 64 bits must come before the shift, or the high half would be lost.
    record.timestamp = uint64_t(le::Get32(bytes + 12)) << 32 | le::Get32(bytes + 16);
}

// Calls the client's completion procedure, if there is one. The workers call this with
// deliveryMutex_ held, so the callback belongs to the generation they have just checked.
void CamUK::Complete(int32_t status, puxImg* record)
{
    if (!complProc_) {
        return;
    }
    // Asked once, so that an entry trace gets its exit trace even if tracing is switched during
    // the callback.
    const bool trace = TraceExitEnabled(kTraceCompletion);
    if (trace) {
        TraceCompletionEntry(status, record);
    }
    const int32_t result = complProc_(status, record, completionUser_);
    if (trace) {
        TraceCompletionExit(status, result);
    }
}

// The record passed with a failure: null unless bit 0 of behaviour_ is set. The returned record is
// a member that is reset on each call, so its content lasts until the next failure.
puxImg* CamUK::FailureRecord()
{
    if ((behaviour_ & 1) == 0) {
        return nullptr;
    }
    emptyRecord_ = puxImg{};
    emptyRecord_.Version = 0x56303033;
    emptyRecord_.Bytes = sizeof(puxImg);
    return &emptyRecord_;
}

// Stores the result before signalling, so that a thread woken by the event reads the result of
// this snap.
void CamUK::EndInternalSnap(bool success)
{
    resultFlag_.store(success);
    event_.Signal();
}

// Turns a fetched frame into one outcome: the event for an internal snap, the completion callback
// for a client's. A frame from an outdated generation is dropped before either. Returns true only
// when a frame was converted and host processing, if active, answered 0.
bool CamUK::DeliverSnap(uint64_t generation, const FrameTarget& target, const Frame& frame)
{
    if (!lumxFeature_.Active()) {
        StopProgress();
    }
    std::lock_guard lock(deliveryMutex_);
    if (generation != generation_) {
        return false;
    }
    // Snap may pass on a failed fetch, whose pointers are null; this is where it becomes a failure
    // for the waiting thread or the client.
    if (!frame.header || !frame.buffer) {
        if (internalSnap_) {
            EndInternalSnap(false);
        } else {
            TraceLine("call CompletionProc => IMAGE_TRANSFER_ERR 2\n");
            Complete(1, FailureRecord());
        }
        return false;
    }
    puxImg& record = target.record ? *target.record : internal_;
    uint32_t exposure = 0;
    // The library's exposure is read before the conversion because ConvertFrame stamps
    // currentExposure_ into the record. If the query fails, the previous value stays in use.
    if (usb::TorFEX_GetExposureTime(&exposure, index_.load())) {
        currentExposure_.store(exposure);
    }
    ConvertFrame(record, frame.header, frame.buffer, true);
    // Host processing turns the raw frame into the client's first record, or in place.
    int32_t processed = 0;
    puxImg* delivered = &record;
    if (lumxFeature_.Active()) {
        puxImg* client = clientCount_ > 0 ? clientRecords_[0] : nullptr;
        processed = lumxFeature_.Process(record, client);
        delivered = client ? client : &record;
        StopProgress();
    }
    if (internalSnap_) {
        EndInternalSnap(processed == 0);
    } else if (processed != 0) {
        Complete(1, FailureRecord());
    } else {
        Complete(0, delivered);
    }
    return processed == 0;
}

// Takes a single image with up to three fetches. Here proceed means that the attempts are over,
// not that a frame exists: DeliverSnap sorts that out. An image supplied by the library stays in
// slot 0 until a later release.
bool CamUK::Snap()
{
    const uint64_t generation = StartedGeneration();
    const FrameTarget target = TargetOf(0, false);
    if (!target.record) {
        ReleaseSlot(0);
    }
    Frame frame;
    bool proceed = false;
    for (int attempt = 0; attempt < kSnapAttempts && !proceed; ++attempt) {
        if (attempt > 0) {
            std::this_thread::sleep_for(kSnapRetryDelay);
        }
        if (FetchFrame(generation, target, 0, frame)) {
            proceed = true;
        } else if (frame.error == kErrorTimeout) {
            const int32_t type = type_.load();
            // Types 8 and 9 and internal snaps try again after a timeout. For other snaps the
            // empty frame goes on to DeliverSnap, which reports status 1.
            proceed = !(type == 8 || type == 9 || internalSnap_);
        } else if (frame.error == 0 || usb::IsNoError(frame.error)) {
            // Error 0 also covers an outdated generation; DeliverSnap then drops the frame, so
            // retrying would gain nothing.
            proceed = true;
        } else {
            proceed = !internalSnap_;
        }
    }
    if (!proceed) {
        StopProgress();
        usb::TorFEX_AbortGetImage(index_.load());
        std::array<uint8_t, 12> status{};
        usb::TorFEX_GetCameraStatus(status.data(), index_.load());
        std::lock_guard lock(deliveryMutex_);
        if (internalSnap_) {
            TraceLine("CamUK::Snap() no image\n");
            EndInternalSnap(false);
        } else if (generation == generation_) {
            TraceLine("call CompletionProc => IMAGE_TRANSFER_ERR 1\n");
            Complete(1, FailureRecord());
        }
        return false;
    }
    return DeliverSnap(generation, target, frame);
}

// Waits for a trigger by fetching again after each timeout until the generation changes. Any other
// real error is reported once and ends the wait.
bool CamUK::TriggeredSnap()
{
    const uint64_t generation = StartedGeneration();
    const FrameTarget target = TargetOf(0, false);
    if (!target.record) {
        ReleaseSlot(0);
    }
    Frame frame;
    bool delivered = false;
    while (CurrentGeneration(generation)) {
        if (FetchFrame(generation, target, 0, frame) || frame.error == 0 || usb::IsNoError(frame.error)) {
            delivered = DeliverSnap(generation, target, frame);
            break;
        }
        if (frame.error != kErrorTimeout) {
            std::lock_guard lock(deliveryMutex_);
            if (generation == generation_) {
                Complete(1, FailureRecord());
            }
            break;
        }
    }
    // The library's image can go back only now, after DeliverSnap has converted it.
    if (!target.record) {
        ReleaseSlot(0);
    }
    if (CurrentGeneration(generation)) {
        AbortAcquisition();
    }
    return delivered;
}

// Waits between failed live fetches and answers whether to go on. The pause doubles from 1 ms up
// to one frame period: an exposure of 50000 gives a 50 ms period and pauses of 1, 2, 4, 8, 16, 32,
// 50, 50 ms.
bool CamUK::PauseAfterFailure(uint64_t generation, unsigned failures)
{
    const auto period = std::clamp(std::chrono::milliseconds(currentExposure_.load() / 1000), kShortestFramePeriod,
                                   kLongestFramePeriod);
    // The exponent is capped at 16 to keep the shift in range however long the failures last; the
    // period, at most 1000 ms, is the real limit.
    const auto pause = std::min(std::chrono::milliseconds(std::int64_t{1} << std::min(failures - 1, 16u)), period);
    std::unique_lock lock(deliveryMutex_);
    // wait_for answers the predicate, so a changed generation or a cleared running_ cuts the pause
    // short and gives false.
    return !deliveryEnded_.wait_for(lock, pause, [&] { return generation != generation_ || !running_.load(); });
}

// Delivers frames until stopped, switching between two slots so that the previous library image
// stays held while the next is fetched. The error paths that continue leave n and slot as they
// are, so the next fetch aims at the same record.
void CamUK::RunLive(bool triggered)
{
    const uint64_t generation = StartedGeneration();
    ReleaseSlot(1);
    live_.store(true);
    size_t n = 0;
    size_t slot = 0;
    // Failed fetches in a row: a camera that stops answering is asked again ever more slowly
    // instead of at once, and its loss is reported once, when the failures begin.
    unsigned failures = 0;
    while (running_.load() && CurrentGeneration(generation)) {
        ReleaseSlot(slot);
        const FrameTarget target = TargetOf(n, triggered);
        Frame frame;
        if (!FetchFrame(generation, target, slot, frame)) {
            if (frame.error == kErrorAborted) {
                break;
            }
            // A timeout while waiting for a trigger is no failure: it causes no callback and no
            // growing pause.
            if (frame.error != 0 && !usb::IsNoError(frame.error) && !(triggered && frame.error == kErrorTimeout)) {
                // The increment comes first and so runs for each failure. Ten failures in a row
                // give one callback, unless one of them is the loss of the device, which is
                // reported too and ends the loop.
                if (++failures == 1 || frame.error == kErrorDeviceGone) {
                    TraceLine("###Live-error: %d, frames lost\n", int(frame.error));
                    std::lock_guard lock(deliveryMutex_);
                    if (generation == generation_ && running_.load()) {
                        Complete(1, FailureRecord());
                    }
                }
                if (frame.error == kErrorDeviceGone || !PauseAfterFailure(generation, failures)) {
                    break;
                }
                continue;
            }
            if (frame.error != 0 && usb::IsNoError(frame.error)) {
                if (!triggered) {
                    char text[128] = {};
                    usb::TorFEX_GetErrorString(text, sizeof text, frame.error);
                    text[sizeof text - 1] = '\0';
                    TraceLine("###Live-error: %d (%s)\n", int(frame.error), text);
                }
                continue;
            }
        }
        // A frame without header or buffer is skipped.
        if (frame.header && frame.buffer) {
            // Only a real frame ends a run of failures, so a later failure is reported again.
            failures = 0;
            if (!triggered && autoExposureFeature_.ControlActive()) {
                uint32_t exposure = 0;
                if (usb::TorFEX_GetExposureTime(&exposure, index_.load())) {
                    currentExposure_.store(exposure);
                }
                autoExposureFeature_.ReportExposure(currentExposure_.load());
            }
            std::lock_guard lock(deliveryMutex_);
            // The acquisition may have been stopped during the fetch, so this is tested again
            // under the lock that also covers the conversion and the callback.
            if (generation != generation_ || !running_.load()) {
                break;
            }
            puxImg& record = target.record ? *target.record : internal_;
            // A client's record keeps its own dimensions; internal_ takes them from the frame
            // header.
            ConvertFrame(record, frame.header, frame.buffer, !target.record);
            Complete(0, &record);
        }
        ++n;
        slot ^= 1;
    }
    ReleaseSlots();
    usb::TorFEX_AbortGetImage(index_.load());
    live_.store(false);
}

bool CamUK::Live()
{
    RunLive(false);
    return true;
}

bool CamUK::TriggeredLive()
{
    RunLive(true);
    return true;
}

// Fetches n images in one library call and copies them to the client records from index s on. The
// outcome is reported through the event, not the completion procedure.
bool CamUK::MultiShot()
{
    const uint64_t generation = StartedGeneration();
    ReleaseSlot(0);
    bool success = false;
    {
        std::unique_lock lock(deliveryMutex_);
        const uint32_t n = shotCount_;
        const uint32_t s = shotStart_;
        // The order of the tests matters. s <= clientCount_ keeps the unsigned subtraction from
        // wrapping, and n > 0 then rules out s == clientCount_, so the index is valid. With 8
        // records, s = 6 and n = 3 fail because 3 > 2.
        if (generation == generation_ && n > 0 && s <= clientCount_ && n <= clientCount_ - s && clientRecords_[s]) {
            const puxImg& first = *clientRecords_[s];
            // The first record sets the image size for the whole series; shot i starts at i * size
            // in the common buffer.
            const size_t size = UsbImageBytes(first);
            std::vector<uint8_t> images(size * n, 0);
            std::vector<uint8_t> headers(size_t(40) * n, 0);
            void* buffer = images.data();
            void* header = headers.data();
            fetching_ = true;
            // The lock is released for the blocking call. Afterwards the generation is tested
            // again and the records are read afresh from clientRecords_.
            lock.unlock();
            const bool ok = usb::TorFEX_GetImage(&buffer, &header, uint32_t(images.size()), index_.load(), 0, 0) != 0;
            lock.lock();
            fetching_ = false;
            fetchDone_.notify_all();
            if (ok && generation == generation_) {
                const uint32_t exposure = currentExposure_.load() * frameExposureFactor_.load();
                for (uint32_t i = 0; i < n; ++i) {
                    puxImg* record = clientRecords_[s + i];
                    // A missing record loses its shot, but the later shots keep their places.
                    if (!record) {
                        continue;
                    }
                    CopyUsbImage(*record, std::span<const uint8_t>(images).subspan(i * size, size));
                    record->bitmask = UsbBitmask(pixelType_.load());
                    record->stdTicks = exposure;
                    record->exposuretime = exposure;
                    record->addTicks = 0;
                    record->orientation = 1;
                    record->colorMask = Colour() ? 1 : 0;
                }
                success = true;
            }
        }
    }
    // Reached on each path, including refused ranges and failed fetches, so a waiting thread is
    // woken whatever happened.
    EndInternalSnap(success);
    return success;
}

// Gives a worker the generation recorded for its start instead of the current one. If generation_
// has already moved on, the worker's first comparison notices it.
uint64_t CamUK::StartedGeneration()
{
    std::lock_guard lock(deliveryMutex_);
    return startedGeneration_;
}

// The answer may be out of date once the lock is released, so it suits loop conditions; code that
// calls the client compares again under its own lock.
bool CamUK::CurrentGeneration(uint64_t generation)
{
    std::lock_guard lock(deliveryMutex_);
    return generation == generation_;
}

}  // namespace vyk::driver
