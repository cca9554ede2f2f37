#include "camaccess/api/SyntheticCamera.h"

#include "camaccess/api/LibraryClock.h"
#include "camaccess/api/SyntheticFrames.h"
#include "platform/debug/DebugOutput.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace vyk::lumbrix {

namespace {

constexpr std::int32_t kArrivalDelayMs = 2000;
constexpr std::int32_t kAbortWaitMs = 1000;
constexpr std::int32_t kNotReady = 9;  // the library's code for a camera that is not there
constexpr char kVersionText[] = "Synthetic test camera 1634 x 1224, 14 bit";
static_assert(sizeof(kVersionText) <= 56);

}  // namespace

SyntheticCamera::SyntheticCamera(AmbrEventCallback callback, intptr_t user) : m_pfnEvent(callback), m_pEventUser(user)
{
    m_worker.Start(&SyntheticCamera::Handler, this);
}

SyntheticCamera::~SyntheticCamera()
{
    m_bClosing.store(true);
    Abort();
    m_worker.Stop(false);
}

std::int32_t SyntheticCamera::Handler(std::int32_t message, void* self)
{
    static_cast<SyntheticCamera*>(self)->OnMessage(message);
    return 0;
}

void SyntheticCamera::OnMessage(std::int32_t message)
{
    m_workerThread.store(std::this_thread::get_id());
    switch (message) {
    case kArrival:
        OnArrival();
        break;
    case kAcquire:
        OnAcquire();
        break;
    default:
        break;
    }
}

void SyntheticCamera::Announce() { m_worker.Post(kArrival); }

void SyntheticCamera::OnArrival()
{
    {
        std::unique_lock lock(m_csDelivery);
        if (m_deliveryChanged.wait_for(lock, std::chrono::milliseconds(LibraryClock::RealMs(kArrivalDelayMs)),
                                       [this] { return m_bClosing.load(); })) {
            return;
        }
    }
    m_bArrived.store(true);
    if (m_pfnEvent) {
        m_pfnEvent(2, m_pEventUser, 66666, 1, kIdLo, kIdHi);
    }
}

void SyntheticCamera::Activate()
{
    std::lock_guard lock(m_csFrames);
    m_bActive = true;
    BuildFrames();
}

void SyntheticCamera::Deactivate()
{
    Abort();
    std::lock_guard lock(m_csFrames);
    m_bActive = false;
    m_bHaveAcquisition = false;
    for (TKMemory& frame : m_frames14) {
        frame.Free();
    }
    for (TKMemory& frame : m_frames8) {
        frame.Free();
    }
    for (TKMemory& frame : m_referenceFrames) {
        frame.Free();
    }
}

bool SyntheticCamera::Active() const
{
    std::lock_guard lock(m_csFrames);
    return m_bActive;
}

void SyntheticCamera::BuildFrames()
{
    const auto folder = synthetic::TestFramesFolder();
    bool built = true;
    for (int n = 0; n < kFrames; ++n) {
        built &= synthetic::Build14BitFrame(m_frames14[static_cast<std::size_t>(n)], n, 100 * n, folder);
        built &= synthetic::Build8BitFrame(m_frames8[static_cast<std::size_t>(n)], n, 10 * n, folder);
    }
    built &= synthetic::BuildReferenceFrame(m_referenceFrames[0], synthetic::Reference::Dark);
    built &= synthetic::BuildReferenceFrame(m_referenceFrames[1], synthetic::Reference::Bright);
    if (!built) {
        vyk::platform::debugOutput("SyntheticCamera: frame memory could not be had\n");
    }
}

void SyntheticCamera::RequestReferenceFrame(std::int32_t index)
{
    m_nReferenceIndex.store(index);
    m_bReferencePending.store(true);
}

void SyntheticCamera::SetAcquisition(const LumxAcquisitionParameters& acquisition)
{
    std::lock_guard lock(m_csFrames);
    m_nExposure = acquisition.stdTicks;
    m_bEightBit = acquisition.Reduc8Bit == 1;
}

void SyntheticCamera::Abort()
{
    m_nAborted.store(m_nGeneration.load());
    {
        std::lock_guard lock(m_csDelivery);
        m_deliveryChanged.notify_all();
    }
    // A frame callback that aborts cannot wait for itself; its loop ends when it returns.
    if (m_workerThread.load() == std::this_thread::get_id()) {
        return;
    }
    // A copy in progress ends first; every later one sees the stop.
    { std::lock_guard lock(m_csFrames); }
    std::unique_lock lock(m_csDelivery);
    if (!m_deliveryChanged.wait_for(lock, std::chrono::milliseconds(LibraryClock::RealMs(kAbortWaitMs)),
                                    [this] { return !m_bInCallback; })) {
        vyk::platform::debugOutput("SyntheticCamera::Abort: a frame callback did not return in time\n");
    }
}

std::int32_t SyntheticCamera::DriverStartAcquisition(const AmbrAcquisition* acquisition)
{
    if (!acquisition || !acquisition->Frames || acquisition->BufferCount < 1 || !acquisition->Callback) {
        return AMBR_ILLEGAL_PARAMETER;
    }
    {
        std::lock_guard lock(m_csFrames);
        if (!m_bActive) {
            return AMBR_NO_CAMERA;
        }
        m_acquisition = *acquisition;
        m_bHaveAcquisition = true;
        m_nGeneration.fetch_add(1);
    }
    {
        std::lock_guard lock(m_csDelivery);
        m_deliveryChanged.notify_all();  // a delivery pausing between frames ends
    }
    m_worker.Post(kAcquire);
    return AMBR_OK;
}

void SyntheticCamera::OnAcquire()
{
    std::int32_t count = 0;
    std::int32_t buffers = 0;
    std::int64_t pauseMs = 0;
    std::uint32_t generation = 0;
    {
        std::lock_guard lock(m_csFrames);
        if (!m_bHaveAcquisition) {
            return;
        }
        count = m_acquisition.FrameCount;
        buffers = m_acquisition.BufferCount;
        pauseMs = m_nExposure;
        generation = m_nGeneration.load();
    }
    Deliver(count < 0 ? -1 : count, buffers, pauseMs, generation);
}

void SyntheticCamera::Deliver(std::int32_t count, std::int32_t buffers, std::int64_t pauseMs,
                              std::uint32_t generation)
{
    int buffer = 0;
    for (std::int32_t i = 0; count < 0 || i < count; ++i) {
        if (!DeliverOne(buffer, generation)) {
            return;
        }
        buffer = (buffer + 1) % buffers;
        const bool more = count < 0 || i + 1 < count;
        if (more && !Pause(pauseMs, generation)) {
            return;
        }
    }
}

bool SyntheticCamera::DeliverOne(int buffer, std::uint32_t generation)
{
    AmbrFrameInfo* info = nullptr;
    AmbrFrameCallback callback = nullptr;
    intptr_t user = 0;
    {
        std::lock_guard lock(m_csFrames);
        if (Stopped(generation) || !m_bActive || !m_bHaveAcquisition) {
            return false;
        }
        info = m_acquisition.Frames[buffer];
        callback = m_acquisition.Callback;
        user = m_acquisition.User;
        const std::int32_t counter = m_nFrameCounter.load();
        TKMemory* frame = &(m_bEightBit ? m_frames8 : m_frames14)[static_cast<std::size_t>(counter % kFrames)];
        bool eightBit = m_bEightBit;
        if (m_bReferencePending.exchange(false)) {
            const std::int32_t index = m_nReferenceIndex.load();
            frame = index == 3 || index == 4 ? &m_referenceFrames[0]
                    : index >= 0 && index <= 2 ? &m_referenceFrames[1]
                                               : nullptr;
            eightBit = false;
        }
        if (frame && frame->GetPtr() && info && info->Buffer) {
            const std::span<std::uint8_t> bytes(static_cast<std::uint8_t*>(frame->GetPtr()), frame->GetSize());
            synthetic::StampHeader(bytes, m_nExposure, counter, eightBit);
            std::memcpy(info->Buffer, bytes.data(), std::min(info->Size, frame->GetSize()));
        }
        std::lock_guard delivery(m_csDelivery);
        m_bInCallback = true;
    }
    callback(AMBR_FRAME_TRANSFER_END, user, info);
    {
        std::lock_guard delivery(m_csDelivery);
        m_bInCallback = false;
        m_deliveryChanged.notify_all();
    }
    m_nFrameCounter.fetch_add(1);
    return true;
}

bool SyntheticCamera::Pause(std::int64_t ms, std::uint32_t generation)
{
    std::unique_lock lock(m_csDelivery);
    return !m_deliveryChanged.wait_for(lock, std::chrono::milliseconds(LibraryClock::RealMs(ms)),
                                       [&] { return Stopped(generation); });
}

std::int32_t SyntheticCamera::MatchFind(std::uint32_t maskLo, std::uint32_t maskHi, std::int32_t* found,
                                        std::uint64_t* id) const
{
    if (!Arrived()) {
        return kNotReady;
    }
    const std::uint64_t mask = std::uint64_t{maskHi} << 32 | maskLo;
    const std::uint64_t synthetic = std::uint64_t{kIdHi} << 32 | kIdLo;
    if (*found == 0 && ((*id ^ synthetic) & mask) == 0) {
        *found = 1;
        *id = synthetic;
    }
    return 0;
}

std::int32_t SyntheticCamera::GetVersion(LumxVersion* version) const
{
    if (!Active()) {
        return kNotReady;
    }
    *version = LumxVersion{};
    version->Major = 1;
    version->Minor = 0;
    version->Year = 2009;
    version->Month = 11;
    version->Day = 18;
    std::memcpy(version->Text, kVersionText, sizeof(kVersionText));
    return 0;
}

void SyntheticCamera::GetImageInfo(const LumxAcquisitionParameters& acquisition, std::span<const std::int32_t> steps,
                                   LumxImageInfo& info) const
{
    info.Width = synthetic::kWidth;
    info.Height = synthetic::kHeight;
    info.BitsPerSample = 14;
    info.BytesPerSample = 2;
    info.Channels = synthetic::ChannelsFromSteps(steps);
    const double ticks = acquisition.stdTicks;
    std::memcpy(reinterpret_cast<std::uint8_t*>(&info) + 24, &ticks, sizeof(ticks));
}

std::int32_t SyntheticCamera::DriverConnect() const { return Arrived() ? AMBR_OK : AMBR_NO_CAMERA; }

std::int32_t SyntheticCamera::DriverFpgaStatus(std::int32_t* status) const
{
    if (!status) {
        return AMBR_ILLEGAL_PARAMETER;
    }
    if (!Active()) {
        return AMBR_NO_CAMERA;
    }
    *status = 2;
    return AMBR_OK;
}

std::int32_t SyntheticCamera::DriverCommand(void* commandBlock) const
{
    auto* block = static_cast<AmbrCommandBlock*>(commandBlock);
    if (!block) {
        return AMBR_ILLEGAL_PARAMETER;
    }
    if (!Arrived()) {
        return AMBR_NO_CAMERA;
    }
    // The size of the version area: none.
    if (block->Code == '%' && block->Parameter == 'V' && block->Reply) {
        std::memset(block->Reply + 8, 0, 8);
    }
    return AMBR_OK;
}

std::int32_t SyntheticCamera::DriverRead(std::uint32_t size, void* buffer, std::int32_t area) const
{
    // The information block: a colour camera of class 2.
    static constexpr std::uint8_t kInfo[12] = {0, 0, 0, 0, 47, 9, 0, 0, 0, 0, 0, 0};
    if (area == 85 && size >= sizeof(kInfo) && buffer) {
        std::memcpy(buffer, kInfo, sizeof(kInfo));
    }
    return AMBR_OK;
}

std::int32_t SyntheticCamera::DriverQueryFrame(AmbrFeatureList* features) const
{
    if (!features || features->Count < 0 || features->Count > AMBR_MAX_FEATURES) {
        return AMBR_ILLEGAL_PARAMETER;
    }
    if (!Active()) {
        return AMBR_NO_CAMERA;
    }
    if (features->Selector == 0x0B000000) {
        features->Count = 0;
    }
    for (std::int32_t i = 0; i < features->Count; ++i) {
        features->Pairs[i].Value = 0;
    }
    return AMBR_OK;
}

std::int32_t SyntheticCamera::DriverConfigureFrame() const { return Active() ? AMBR_OK : AMBR_NO_CAMERA; }

std::int32_t SyntheticCamera::DriverOpenFrameTransfer(AmbrFrameTransferRequest* request) const
{
    if (!request || request->Count < 1 || request->Count > AMBR_MAX_TRANSFER_ENTRIES) {
        return AMBR_ILLEGAL_PARAMETER;
    }
    std::lock_guard lock(m_csFrames);
    if (!m_bActive) {
        return AMBR_NO_CAMERA;
    }
    for (std::int32_t i = 0; i < request->Count; ++i) {
        request->Entries[i].DriverWord = 0;
        request->Entries[i].FrameSize = m_bEightBit ? synthetic::kFrame8Bytes : synthetic::kFrame14Bytes;
    }
    return AMBR_OK;
}

}  // namespace vyk::lumbrix
