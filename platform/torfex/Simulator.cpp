#include "platform/torfex/Simulator.h"

#include <algorithm>
#include <chrono>
#include <utility>
#include <array>
#include <cstdio>
#include <cstring>

namespace vyk::torfex {

namespace {

// Key of the notification jobs, which belong to the library as a whole.
constexpr std::uint64_t kLibraryKey = 0;

// The functions every simulated camera offers (bit 38 orientation, bit 39 multi-shot).
constexpr std::uint64_t kFunctionMask = 0x1 | 0x2 | 0x4 | 0x8 | 0x10 | 0x20 | 0x40 | 0x100 | 0x400 | 0x2000 |
                                        0x4000 | 0x8000 | 0x10000 | 0x20000 | 0x400000 | 0x1000000 |
                                        (std::uint64_t{1} << 38) | (std::uint64_t{1} << 39);
constexpr std::uint32_t kStandardResMask = 0x1F;
constexpr std::uint32_t kCapabilitySize = 32;
constexpr std::uint32_t kMinExposureUs = 10;
constexpr std::uint32_t kMaxExposureUs = 60'000'000;

struct Size {
    std::uint32_t width, height;
};
constexpr std::array<Size, 5> kStandardSizes = {{{2560, 1920}, {1280, 960}, {640, 480}, {1920, 1080}, {320, 240}}};

void put16(std::uint8_t* at, std::uint16_t v)
{
    at[0] = static_cast<std::uint8_t>(v);
    at[1] = static_cast<std::uint8_t>(v >> 8);
}

void put32(std::uint8_t* at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) {
        at[i] = static_cast<std::uint8_t>(v >> (8 * i));
    }
}

std::uint32_t get32(const std::uint8_t* at)
{
    return std::uint32_t{at[0]} | std::uint32_t{at[1]} << 8 | std::uint32_t{at[2]} << 16 | std::uint32_t{at[3]} << 24;
}

std::uint16_t sensorCode(const TorFexSimCamera& camera)
{
    return camera.SensorCode != 0 ? camera.SensorCode : camera.ProductId;
}

}  // namespace

bool standardResolutionSize(std::uint32_t resolution, std::uint32_t& width, std::uint32_t& height)
{
    if (resolution >= kStandardSizes.size()) {
        return false;
    }
    width = kStandardSizes[resolution].width;
    height = kStandardSizes[resolution].height;
    return true;
}

Simulator& Simulator::instance()
{
    static Simulator simulator;
    return simulator;
}

Simulator::Simulator() { apply(SimConfig::fromEnvironment()); }

Simulator::~Simulator()
{
    {
        std::lock_guard lock(mutex_);
        stopProducer_ = true;
    }
    produceWake_.notify_all();
    if (producer_.joinable()) {
        producer_.join();
    }
}

namespace {

std::uint64_t nowMicroseconds()
{
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch()).count());
}

// Bytes per pixel of the twelve pixel types (MONO8..16, BAYER8..16, RGB24, RGB48).
std::uint32_t bytesPerPixel(std::uint32_t pixelType)
{
    if (pixelType == 0 || pixelType == 5) {
        return 1;
    }
    if (pixelType == 10) {
        return 3;
    }
    return pixelType == 11 ? 6 : 2;
}

constexpr std::size_t kQueuedFrames = 4;
constexpr std::uint32_t kDefaultWaitMs = 5000;

}  // namespace

void Simulator::startProducer()
{
    if (!producer_.joinable()) {
        producer_ = std::thread([this] { produceFrames(); });
    }
}

std::vector<std::uint8_t> Simulator::makeFrame(Camera& camera, std::uint64_t nowUs)
{
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    standardResolutionSize(camera.standardRes, width, height);
    const std::uint32_t bpp = bytesPerPixel(camera.pixelType);
    std::vector<std::uint8_t> frame(TORFEX_IMAGE_HEADER_SIZE + std::size_t{width} * height * bpp);
    std::uint8_t* header = frame.data();
    put32(header + 0, ++camera.frameNumber);
    put32(header + 4, camera.exposureUs);
    put32(header + 8, camera.pixelType);
    put32(header + 12, static_cast<std::uint32_t>(nowUs));
    put32(header + 16, static_cast<std::uint32_t>(nowUs >> 32));
    put32(header + 24, width);
    put32(header + 28, height);
    // A ramp that moves with the frame number, brighter with a longer exposure.
    const auto level = static_cast<std::uint8_t>(std::min<std::uint32_t>(255, camera.exposureUs / 200));
    for (std::size_t i = TORFEX_IMAGE_HEADER_SIZE; i < frame.size(); ++i) {
        frame[i] = static_cast<std::uint8_t>(level + i + camera.frameNumber);
    }
    return frame;
}

void Simulator::produceFrames()
{
    std::unique_lock lock(mutex_);
    while (!stopProducer_) {
        const std::uint64_t now = nowMicroseconds();
        std::uint64_t next = now + 100'000;
        for (Camera& camera : cameras_) {
            const bool capturing = camera.initialised && !camera.gone && camera.captureMode != TORFEX_CAPTURE_STOP &&
                                   (camera.captureMode == TORFEX_CAPTURE_CONTINUOUS || camera.framesLeft > 0);
            if (!capturing) {
                continue;
            }
            if (camera.nextFrameUs <= now && camera.frames.size() < kQueuedFrames) {
                camera.frames.push_back(makeFrame(camera, now));
                camera.nextFrameUs = now + std::max<std::uint32_t>(camera.exposureUs, 1000);
                if (camera.captureMode == TORFEX_CAPTURE_SEQUENCE) {
                    --camera.framesLeft;
                }
                frameReady_.notify_all();
            }
            next = std::min(next, std::max(camera.nextFrameUs, now + 1000));
        }
        produceWake_.wait_for(lock, std::chrono::microseconds(next - now));
    }
}

int32_t Simulator::getImage(void** buffer, void** header, std::uint32_t size, std::uint8_t camera,
                            std::uint32_t timeoutMs)
{
    if (!buffer || !header) {
        return fail(TORFEX_ERR_BAD_PARAMETER);
    }
    std::unique_lock lock(mutex_);
    if (!initialisedCamera(camera)) {
        return 0;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs ? timeoutMs : kDefaultWaitMs);
    // The camera entry is looked up again after each wait: the list may grow meanwhile.
    const auto ready = [&] {
        if (camera >= cameras_.size()) {
            return true;  // the simulator was reset meanwhile
        }
        const Camera& c = cameras_[camera];
        return !c.frames.empty() || c.aborted || !c.initialised || c.gone;
    };
    if (!frameReady_.wait_until(lock, deadline, ready)) {
        return fail(TORFEX_ERR_TIMEOUT);
    }
    if (camera >= cameras_.size()) {
        return fail(TORFEX_ERR_NO_CAMERA);
    }
    Camera& c = cameras_[camera];
    if (c.aborted) {
        c.aborted = false;
        return fail(TORFEX_ERR_ABORTED);
    }
    if (c.gone || !c.initialised) {
        return fail(TORFEX_ERR_DEVICE_GONE);
    }
    std::vector<std::uint8_t> frame = std::move(c.frames.front());
    c.frames.erase(c.frames.begin());
    const int spoil = std::exchange(c.spoil, 0);
    const std::size_t pixels = frame.size() - TORFEX_IMAGE_HEADER_SIZE;
    std::vector<std::uint8_t> head(frame.begin(), frame.begin() + TORFEX_IMAGE_HEADER_SIZE);
    if (*buffer) {
        if (size < pixels) {
            return fail(TORFEX_ERR_BUFFER_TOO_SMALL);
        }
        std::memcpy(*buffer, frame.data() + TORFEX_IMAGE_HEADER_SIZE, pixels);
    } else if (spoil == 2) {
        *buffer = nullptr;
    } else {
        std::vector<std::uint8_t> pixelsCopy(frame.begin() + TORFEX_IMAGE_HEADER_SIZE, frame.end());
        *buffer = pixelsCopy.data();
        lent_[*buffer] = std::move(pixelsCopy);
    }
    if (spoil == 1) {
        *header = nullptr;
    } else {
        *header = head.data();
        lent_[*header] = std::move(head);
    }
    return succeed();
}

int32_t Simulator::releaseImage(void* buffer, void* header)
{
    std::lock_guard lock(mutex_);
    bool ok = true;
    for (void* lent : {buffer, header}) {
        if (lent && lent_.erase(lent) == 0) {
            ++badReleases_;  // released twice, or never lent
            ok = false;
        }
    }
    return ok ? succeed() : fail(TORFEX_ERR_BAD_PARAMETER);
}

int32_t Simulator::abortGetImage(std::uint8_t camera)
{
    return onCamera(camera, [&](Camera& c) {
        c.aborted = true;
        frameReady_.notify_all();
        return succeed();
    });
}

int Simulator::lentCount()
{
    std::lock_guard lock(mutex_);
    return static_cast<int>(lent_.size());
}

void Simulator::spoilNextFrame(std::uint8_t camera, int what)
{
    std::lock_guard lock(mutex_);
    if (camera < cameras_.size()) {
        cameras_[camera].spoil = what;
    }
}

void Simulator::apply(const SimConfig& config)
{
    std::lock_guard lock(mutex_);
    cameras_.clear();
    for (const TorFexSimCamera& desc : config.cameras) {
        Camera camera;
        camera.desc = desc;
        cameras_.push_back(camera);
    }
    shortfall_.store(config.shortfall);
    for (const SimConfig::Fault& fault : config.faults) {
        record_.script(fault.function, fault.nth, fault.lastError);
    }
}

int32_t Simulator::fail(std::uint32_t error)
{
    lastError_.store(error);
    return 0;
}

int32_t Simulator::succeed(int32_t result)
{
    lastError_.store(TORFEX_OK);
    return result;
}

Simulator::Camera* Simulator::initialisedCamera(std::uint8_t camera)
{
    if (camera >= cameras_.size()) {
        fail(TORFEX_ERR_NO_CAMERA);
        return nullptr;
    }
    Camera& c = cameras_[camera];
    if (c.gone) {
        fail(TORFEX_ERR_DEVICE_GONE);
        return nullptr;
    }
    if (!c.initialised) {
        fail(TORFEX_ERR_NOT_INITIALISED);
        return nullptr;
    }
    return &c;
}

std::size_t Simulator::presentCount() const
{
    return static_cast<std::size_t>(std::count_if(cameras_.begin(), cameras_.end(), [](const Camera& c) { return !c.gone; }));
}

std::size_t Simulator::fillList(TorFexCameraEntry* list, std::size_t capacity) const
{
    std::size_t n = 0;
    for (const Camera& camera : cameras_) {
        if (n == capacity) {
            break;
        }
        if (!camera.gone) {
            fillEntry(camera.desc, list[n++]);
        }
    }
    return n;
}

void Simulator::fillEntry(const TorFexSimCamera& camera, TorFexCameraEntry& entry)
{
    std::memset(entry.bytes, 0, sizeof(entry.bytes));
    put32(entry.bytes + TORFEX_ENTRY_UNIT_ID, camera.UnitId);
    put16(entry.bytes + TORFEX_ENTRY_PRODUCT_ID, camera.ProductId);
    put32(entry.bytes + TORFEX_ENTRY_FIRMWARE_WORD,
          std::uint32_t{camera.FirmwareMajor} << 24 | std::uint32_t{camera.FirmwareMinor} << 16);
    put32(entry.bytes + TORFEX_ENTRY_STATE_WORD, camera.StateWord);
    std::snprintf(reinterpret_cast<char*>(entry.bytes + TORFEX_ENTRY_NAME), 32, "TFX-%04X", camera.ProductId);
    put32(entry.bytes + TORFEX_ENTRY_PRODUCTION, camera.Production);
}

int32_t Simulator::updateDllCfg(std::uint32_t id, const void* value)
{
    if (!value) {
        return fail(TORFEX_ERR_BAD_PARAMETER);
    }
    std::uint32_t word;
    std::memcpy(&word, value, sizeof(word));
    std::lock_guard lock(mutex_);
    dllConfig_[id] = word;
    return succeed();
}

int32_t Simulator::version(char* text, std::uint32_t size, std::uint32_t* version, const char* name,
                           std::uint32_t word)
{
    if (!text || size == 0 || !version) {
        return fail(TORFEX_ERR_BAD_PARAMETER);
    }
    std::snprintf(text, size, "%s %u.%u", name, word >> 16, word & 0xFFFF);
    *version = word;
    return succeed();
}

int32_t Simulator::setNotify(void* window, std::uint32_t arrival, std::uint32_t removal)
{
    const auto* target = static_cast<const TorFexNotifyTarget*>(window);
    if (!target || !target->post) {
        return fail(TORFEX_ERR_BAD_PARAMETER);
    }
    {
        std::lock_guard lock(mutex_);
        target_ = *target;
        arrivalMessage_ = arrival;
        removalMessage_ = removal;
    }
    pump_.start();
    return succeed();
}

int32_t Simulator::clearNotify()
{
    // Once the pump has stopped, no notification reaches the client any more.
    pump_.stop();
    std::lock_guard lock(mutex_);
    target_ = TorFexNotifyTarget{};
    return succeed();
}

void Simulator::notify(bool arrival, std::uint32_t unitId, std::size_t index)
{
    TorFexNotifyTarget target;
    std::uint32_t message;
    {
        std::lock_guard lock(mutex_);
        target = target_;
        message = arrival ? arrivalMessage_ : removalMessage_;
    }
    if (target.post) {
        pump_.post(kLibraryKey, [=] { target.post(target.context, message, unitId, static_cast<intptr_t>(index)); });
    }
}

int32_t Simulator::cameraList(TorFexCameraEntry* list, std::uint32_t* capacity)
{
    std::lock_guard lock(mutex_);
    const std::size_t present = presentCount();
    if (list && capacity) {
        *capacity = static_cast<std::uint32_t>(fillList(list, std::min<std::size_t>(*capacity, present)));
    }
    return succeed(static_cast<int32_t>(present));
}

int32_t Simulator::cameraListEx(TorFexCameraEntry* list, std::uint32_t capacity)
{
    if (!list && capacity > 0) {
        return fail(TORFEX_ERR_BAD_PARAMETER);
    }
    std::lock_guard lock(mutex_);
    const std::size_t present = presentCount();
    const std::size_t available = present - std::min<std::size_t>(present, shortfall_.load());
    return succeed(static_cast<int32_t>(fillList(list, std::min<std::size_t>(capacity, available))));
}

int32_t Simulator::initCamera(int32_t camera)
{
    // The index travels in the low byte; the bits above it are the caller's options.
    const auto index = static_cast<std::uint8_t>(camera & 0xFF);
    std::lock_guard lock(mutex_);
    if (index >= cameras_.size()) {
        return fail(TORFEX_ERR_NO_CAMERA);
    }
    if (cameras_[index].gone) {
        return fail(TORFEX_ERR_DEVICE_GONE);
    }
    if (cameras_[index].initialised) {
        return fail(TORFEX_ERR_CAMERA_IN_USE);
    }
    cameras_[index].initialised = true;
    return succeed();
}

int32_t Simulator::freeCamera(std::uint8_t camera)
{
    return onCamera(camera, [&](Camera& c) {
        c.initialised = false;
        c.captureMode = TORFEX_CAPTURE_STOP;
        return succeed();
    });
}

int32_t Simulator::versionRecord(void* record, std::uint8_t camera)
{
    if (!record) {
        return fail(TORFEX_ERR_BAD_PARAMETER);
    }
    return onCamera(camera, [&](Camera& c) {
        std::array<std::uint8_t, TORFEX_VERSION_SIZE> bytes{};
        put32(bytes.data() + 4, c.desc.UnitId);
        std::snprintf(reinterpret_cast<char*>(bytes.data() + 8), 8, "TFX%04X", c.desc.ProductId & 0xFFFF);
        put16(bytes.data() + 16, sensorCode(c.desc));
        bytes[30] = c.desc.FirmwareMinor;
        bytes[31] = c.desc.FirmwareMajor;
        bytes[34] = 1;  // CPLD 1.1, loader 1.0
        bytes[35] = 1;
        bytes[36] = 0;
        bytes[37] = 1;
        std::memcpy(record, bytes.data(), bytes.size());
        return succeed();
    });
}

int32_t Simulator::statusRecord(void* record, std::uint8_t camera)
{
    if (!record) {
        return fail(TORFEX_ERR_BAD_PARAMETER);
    }
    return onCamera(camera, [&](Camera& c) {
        std::array<std::uint8_t, TORFEX_STATUS_SIZE> bytes{};
        put32(bytes.data(), c.desc.StateWord);
        std::memcpy(record, bytes.data(), bytes.size());
        return succeed();
    });
}

int32_t Simulator::configRecord(void* record, std::uint8_t camera)
{
    if (!record) {
        return fail(TORFEX_ERR_BAD_PARAMETER);
    }
    auto* out = static_cast<std::uint8_t*>(record);
    if (get32(out) != TORFEX_CONFIG_SIZE) {
        return fail(TORFEX_ERR_BAD_PARAMETER);
    }
    return onCamera(camera, [&](Camera& c) {
        std::array<std::uint8_t, TORFEX_CONFIG_SIZE> bytes{};
        put32(bytes.data(), TORFEX_CONFIG_SIZE);
        const auto value = [&](std::uint32_t id) {
            const auto it = c.values.find({kConfig32, id});
            return it == c.values.end() ? 0u : static_cast<std::uint32_t>(it->second);
        };
        put32(bytes.data() + 36, value(6));
        put32(bytes.data() + 40, c.desc.Production);
        put32(bytes.data() + 72, value(4));
        put32(bytes.data() + 76, value(5));
        std::memcpy(out, bytes.data(), bytes.size());
        return succeed();
    });
}

int32_t Simulator::setValue(int kind, std::uint32_t id, std::uint64_t value, std::uint8_t camera)
{
    return onCamera(camera, [&](Camera& c) {
        c.values[{kind, id}] = value;
        return succeed();
    });
}

int32_t Simulator::getValue(int kind, std::uint32_t id, std::uint64_t* value, std::uint8_t camera)
{
    return onCamera(camera, [&](Camera& c) {
        const auto it = c.values.find({kind, id});
        *value = it == c.values.end() ? 0 : it->second;
        return succeed();
    });
}

int32_t Simulator::functions(std::uint64_t* mask, std::uint8_t camera)
{
    if (!mask) {
        return fail(TORFEX_ERR_BAD_PARAMETER);
    }
    return onCamera(camera, [&](Camera&) {
        *mask = kFunctionMask;
        return succeed();
    });
}

int32_t Simulator::functionCaps(std::uint64_t id, void* buffer, std::uint32_t* size, std::uint8_t camera)
{
    if (!size) {
        return fail(TORFEX_ERR_BAD_PARAMETER);
    }
    return onCamera(camera, [&](Camera&) {
        // Id 0 is the resolution function; every other id is one bit of the mask.
        if (id != 0 && ((id & (id - 1)) != 0 || (id & kFunctionMask) == 0)) {
            return fail(TORFEX_ERR_NOT_SUPPORTED);
        }
        if (!buffer) {
            *size = kCapabilitySize;
            return succeed();
        }
        if (*size < kCapabilitySize) {
            *size = kCapabilitySize;
            return fail(TORFEX_ERR_BUFFER_TOO_SMALL);
        }
        std::memset(buffer, 0, kCapabilitySize);
        *size = kCapabilitySize;
        return succeed();
    });
}

int32_t Simulator::setRecord(int kind, std::uint64_t id, const void* record, std::uint32_t size, std::uint8_t camera)
{
    if (!record && size > 0) {
        return fail(TORFEX_ERR_BAD_PARAMETER);
    }
    return onCamera(camera, [&](Camera& c) {
        const auto* bytes = static_cast<const std::uint8_t*>(record);
        c.records[{kind, id}].assign(bytes, bytes + size);
        if (kind == kFeature && id == fn_TorFEX_GetPixelType && size >= 1 && bytes[0] < 12) {
            c.pixelType = bytes[0];  // the frames that follow come in this pixel type
        }
        return succeed();
    });
}

int32_t Simulator::getRecord(int kind, std::uint64_t id, void* record, std::uint32_t* size, std::uint8_t camera)
{
    if (!size || (!record && *size > 0)) {
        return fail(TORFEX_ERR_BAD_PARAMETER);
    }
    return onCamera(camera, [&](Camera& c) {
        // What was set last comes back; a record never set reads as zeros.
        const auto it = c.records.find({kind, id});
        const std::size_t stored = it == c.records.end() ? 0 : it->second.size();
        std::memset(record, 0, *size);
        if (stored > 0) {
            std::memcpy(record, it->second.data(), std::min<std::size_t>(stored, *size));
            *size = static_cast<std::uint32_t>(std::min<std::size_t>(stored, *size));
        }
        return succeed();
    });
}

int32_t Simulator::setCaptureMode(std::uint32_t mode, std::uint32_t count, std::uint8_t camera, int32_t* started)
{
    // Mode 0 takes one or more frames, mode 1 runs with a count of 1, mode 2 stops with 0.
    const bool valid = (mode == TORFEX_CAPTURE_SEQUENCE && count >= 1) ||
                       (mode == TORFEX_CAPTURE_CONTINUOUS && count == 1) || (mode == TORFEX_CAPTURE_STOP && count == 0);
    if (!valid) {
        return fail(TORFEX_ERR_BAD_PARAMETER);
    }
    return onCamera(camera, [&](Camera& c) {
        c.captureMode = mode;
        c.captureCount = count;
        c.framesLeft = mode == TORFEX_CAPTURE_SEQUENCE ? count : 0;
        c.frames.clear();
        c.aborted = false;
        c.nextFrameUs = nowMicroseconds() + c.exposureUs;
        startProducer();
        produceWake_.notify_all();
        if (started) {
            *started = mode != TORFEX_CAPTURE_STOP ? 1 : 0;
        }
        return succeed();
    });
}

int32_t Simulator::captureMode(std::uint32_t* mode, std::uint32_t* count, std::uint8_t camera)
{
    if (!mode || !count) {
        return fail(TORFEX_ERR_BAD_PARAMETER);
    }
    return onCamera(camera, [&](Camera& c) {
        *mode = c.captureMode;
        *count = c.captureCount;
        return succeed();
    });
}

int32_t Simulator::standardResCaps(std::uint32_t* mask, std::uint8_t camera)
{
    if (!mask) {
        return fail(TORFEX_ERR_BAD_PARAMETER);
    }
    return onCamera(camera, [&](Camera&) {
        *mask = kStandardResMask;
        return succeed();
    });
}

int32_t Simulator::setStandardRes(std::uint32_t resolution, std::uint8_t camera)
{
    return onCamera(camera, [&](Camera& c) {
        if (resolution >= 32 || (kStandardResMask & (1u << resolution)) == 0) {
            return fail(TORFEX_ERR_NOT_SUPPORTED);
        }
        c.standardRes = resolution;
        return succeed();
    });
}

int32_t Simulator::setExposure(std::uint32_t* microseconds, std::uint8_t camera)
{
    if (!microseconds) {
        return fail(TORFEX_ERR_BAD_PARAMETER);
    }
    return onCamera(camera, [&](Camera& c) {
        // The camera applies the nearest time it can and says which.
        c.exposureUs = std::clamp(*microseconds, kMinExposureUs, kMaxExposureUs);
        *microseconds = c.exposureUs;
        return succeed();
    });
}

int32_t Simulator::exposure(std::uint32_t* microseconds, std::uint8_t camera)
{
    if (!microseconds) {
        return fail(TORFEX_ERR_BAD_PARAMETER);
    }
    return onCamera(camera, [&](Camera& c) {
        *microseconds = c.exposureUs;
        return succeed();
    });
}

void Simulator::reset()
{
    clearNotify();
    record_.clearCalls();
    record_.clearScripts();
    {
        std::lock_guard lock(mutex_);
        dllConfig_.clear();
        lent_.clear();
    }
    badReleases_.store(0);
    lastError_.store(TORFEX_OK);
    apply(SimConfig::fromEnvironment());
}

int32_t Simulator::addCamera(const TorFexSimCamera& desc)
{
    std::size_t index;
    {
        std::lock_guard lock(mutex_);
        if (std::any_of(cameras_.begin(), cameras_.end(),
                        [&](const Camera& c) { return !c.gone && c.desc.UnitId == desc.UnitId; })) {
            return -1;
        }
        Camera camera;
        camera.desc = desc;
        cameras_.push_back(camera);
        index = cameras_.size() - 1;
    }
    notify(true, desc.UnitId, index);
    return static_cast<int32_t>(index);
}

int32_t Simulator::unplugCamera(std::uint32_t unitId)
{
    std::size_t index;
    {
        std::lock_guard lock(mutex_);
        const auto it = std::find_if(cameras_.begin(), cameras_.end(),
                                     [&](const Camera& c) { return !c.gone && c.desc.UnitId == unitId; });
        if (it == cameras_.end()) {
            return 1;
        }
        index = static_cast<std::size_t>(it - cameras_.begin());
        it->gone = true;
    }
    notify(false, unitId, index);
    return 0;
}

bool Simulator::isInitialised(std::uint8_t camera)
{
    std::lock_guard lock(mutex_);
    return camera < cameras_.size() && !cameras_[camera].gone && cameras_[camera].initialised;
}

}  // namespace vyk::torfex
