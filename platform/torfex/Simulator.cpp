/*
 * Plays a USB camera library in memory: a table of cameras answers record, capability and capture
 * calls, and rendered or scripted images stand for their frames. In continuous and sequence mode
 * produceFrames makes the frames on a thread of its own, in triggered mode trigger makes them;
 * either way they enter a queue per camera, from which getImage takes them and deliver copies or
 * lends them out. mutex_ guards the camera table, the queues and the lent buffers, and must be
 * free when a thread is joined or a notification is posted. A camera has to pass initCamera before
 * getImage serves it, and lent buffers go back through releaseImage. Library calls end in succeed
 * or fail, which keep lastError_ in step with the result.
 */
#include "platform/torfex/Simulator.h"

#include "platform/simulation/SceneRenderer.h"
#include "platform/simulation/SyntheticScene.h"
#include "platform/threads/OwnThreadName.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>
#include <array>
#include <cstdio>
#include <cstring>
#include <iterator>

namespace vyk::torfex {

namespace {

// Key of the notification jobs, which belong to the library as a whole.
constexpr std::uint64_t kLibraryKey = 0;

// The functions every simulated camera offers (bit 38 orientation, bit 39 multi-shot).
constexpr std::uint64_t kFunctionMask = 0x1 | 0x2 | 0x4 | 0x8 | 0x10 | 0x20 | 0x40 | 0x100 | 0x400 | 0x2000 |
                                        0x4000 | 0x8000 | 0x10000 | 0x20000 | 0x400000 | 0x1000000 |
                                        (std::uint64_t{1} << 38) | (std::uint64_t{1} << 39);
// Bits 0 to 4, one for each entry of kStandardSizes; a size added to the table needs its bit here
// too.
constexpr std::uint32_t kStandardResMask = 0x1F;
// The record size of a function without a layout of its own; such a record reads as zeros unless
// setCapability supplied one.
constexpr std::uint32_t kCapabilitySize = 32;
// setExposure clamps to these limits and reports the result, so a request for 5 is applied and
// answered as 10.
constexpr std::uint32_t kMinExposureUs = 10;
constexpr std::uint32_t kMaxExposureUs = 60'000'000;

struct Size {
    std::uint32_t width, height;
};
// The position is the meaning: resolution 0x4 has bit 2 set and so picks entry 2, 640 x 480.
// Reordering the entries would change what clients get, and entry 0 also sets the sensor size.
constexpr std::array<Size, 5> kStandardSizes = {{{2560, 1920}, {1280, 960}, {640, 480}, {1920, 1080}, {320, 240}}};
// The sensor is the largest standard size; a smaller one bins it, a wider one is cut from its
// middle.
constexpr Size kSensor = kStandardSizes[0];

// Writes the low byte first, so 0x1234 becomes 34 12. Going byte by byte keeps the record layout
// independent of the host's byte order and allows odd offsets.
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

// Each byte is widened to 32 bits before its shift; as a plain int, a high byte of 0x80 or more
// shifted by 24 would run into the sign bit. The caller must have four readable bytes.
std::uint32_t get32(const std::uint8_t* at)
{
    return std::uint32_t{at[0]} | std::uint32_t{at[1]} << 8 | std::uint32_t{at[2]} << 16 | std::uint32_t{at[3]} << 24;
}

// A sensor code of 0 counts as not given, and the product id takes its place.
std::uint16_t sensorCode(const TorFexSimCamera& camera)
{
    return camera.SensorCode != 0 ? camera.SensorCode : camera.ProductId;
}

}  // namespace

// Leaves width and height untouched when it returns false. setStandardRes depends on that, as it
// passes the camera's own fields.
bool standardResolutionSize(std::uint32_t resolution, std::uint32_t& width, std::uint32_t& height)
{
    // Resolutions are one-bit values: bit k is standard size k.
    if (resolution == 0 || (resolution & (resolution - 1)) != 0) {
        return false;
    }
    // Zero had to be refused first, because __builtin_ctz has no defined result for it. A value
    // such as 0x6 was refused as well: 0x6 & 0x5 leaves 0x4.
    const auto k = static_cast<std::size_t>(__builtin_ctz(resolution));
    if (k >= kStandardSizes.size()) {
        return false;
    }
    width = kStandardSizes[k].width;
    height = kStandardSizes[k].height;
    return true;
}

// The simulator is built on the first call, and that is when the configuration is read. C++ makes
// the initialisation of a local static happen once even when several threads arrive together.
Simulator& Simulator::instance()
{
    static Simulator simulator;
    return simulator;
}

Simulator::Simulator() { apply(SimConfig::fromEnvironment()); }

Simulator::~Simulator()
{
    // Plug actions stop first, since they call addCamera and unplugCamera on this object. The
    // frame thread must be joined too: destroying a joinable std::thread ends the program.
    plugActions_.stop();
    stopProducer();
}

// Takes the thread handle out under the lock but joins without it, because produceFrames needs
// mutex_ to see the flag and leave its loop. The caller must therefore not hold mutex_. While the
// join lasts, stopProducer_ stays true and startProducer merely notes its request.
void Simulator::stopProducer()
{
    std::thread producer;
    {
        std::lock_guard lock(mutex_);
        stopProducer_ = true;
        producer = std::move(producer_);
    }
    // Ends the thread's wait at once; otherwise the join could last until that wait runs out, up
    // to 100 ms.
    produceWake_.notify_all();
    if (producer.joinable()) {
        producer.join();
    }
    // The flag may fall only after the join. If it fell earlier, the old loop could read false,
    // carry on, and the join would not return.
    std::lock_guard lock(mutex_);
    stopProducer_ = false;
    // A capture started while the old thread ended gets its frames from a new one.
    if (std::exchange(restartProducer_, false)) {
        producer_ = std::thread([this] { produceFrames(); });
    }
}

namespace {

// The steady clock does not jump when the system time is set, so frame pacing stays even. The
// values count from an arbitrary start and are no calendar time, in the frame headers as well.
std::uint64_t nowMicroseconds()
{
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch()).count());
}

// Pixel types are GigE Vision pixel-format codes: bits 16-23 the bits of a pixel. The two
// 24-bit packed types come as DIB rows, padded to four bytes.
bool packedRows(std::uint32_t pixelType) { return pixelType == 0x02180015 || pixelType == 0x82180001; }
// For 0x02180015 the shift leaves 0x0218 and the mask 0x18, which is 24 bits.
std::uint32_t bitsPerPixel(std::uint32_t pixelType) { return (pixelType >> 16) & 0xFF; }

// The resolution capability: the widest window at offset 2, the sensor's width and height at
// 10 and 12 (the largest standard size).
constexpr std::uint32_t kResolutionCapsSize = 48;
constexpr std::uint16_t kWidthLimit = 4096;

// The trigger capability: a line count, then 16 bytes per line from offset 12 with its flag
// byte first (bit 0 output, bit 4 input). Line 0 is an input, line 1 an output.
constexpr std::uint64_t kTriggerFunction = 0x20000;
constexpr std::uint32_t kTriggerCapsSize = 12 + 2 * 16;

// The multi-shot capability (bit 39): how many images one multi-shot takes, at offset 0.
constexpr std::uint64_t kMultiShotFunction = std::uint64_t{1} << 39;
constexpr std::uint16_t kMultiShotImages = 8;

// The references (function 0x40): the commands, word 0 of the record.
constexpr std::uint64_t kReferenceFunction = 0x40;
// The top digit tells the action (2 compute, 4 read, 8 write) and the lowest digit the target (2
// black, 4 white). The code compares whole words, so any other combination is not taken as a
// reference command.
constexpr std::uint32_t kComputeBlack = 0x20000002;
constexpr std::uint32_t kReadBlack = 0x40000002;
constexpr std::uint32_t kWriteBlack = 0x80000002;
constexpr std::uint32_t kComputeWhite = 0x20000004;
constexpr std::uint32_t kReadWhite = 0x40000004;
constexpr std::uint32_t kWriteWhite = 0x80000004;

// A white balance (function 0x20) measures the scene in view: too dark below 5 % of full
// scale, too bright above 95 %. The library answers these outcomes with its transfer codes.
constexpr std::uint64_t kWhiteBalanceFunction = 0x20;
constexpr std::uint64_t kGainFunction = 0x4;
// Selection words in the first two bytes of a gain record. 25 goes with three gains at offsets 4,
// 8 and 12, 32 with a single gain at offset 4 that is set on the three channels. Gains are in
// thousandths: 1500 multiplies by 1.5.
constexpr std::uint16_t kChannelGains = 25;
constexpr std::uint16_t kCommonGain = 32;
constexpr std::uint32_t kSceneTooDark = TORFEX_ERR_TRANSFER_STALLED;
constexpr std::uint32_t kSceneTooBright = TORFEX_ERR_TRANSFER_OVERRUN;

// With this many frames waiting, a continuous capture makes no more until the client fetches one.
// Nothing queued is overwritten, so a slow client gets the oldest frames first.
constexpr std::size_t kQueuedFrames = 4;
// Stands in for a timeout of 0: such a getImage waits up to five seconds and does not return at
// once.
constexpr std::uint32_t kDefaultWaitMs = 5000;

}  // namespace

// Called with mutex_ held, as it reads the thread handle and the stop flag. A call while the
// thread exists changes nothing, so each capture start may call it.
void Simulator::startProducer()
{
    if (stopProducer_) {
        restartProducer_ = true;  // the thread is being stopped: the stop starts the next one
    } else if (!producer_.joinable()) {
        producer_ = std::thread([this] { produceFrames(); });
    }
}

// The size of the pixels without the header, which renderScene must fill by the same row rule. A
// packed row of 5 pixels has 15 bytes and takes (15 + 3) & ~3 = 16; a 640 x 480 image with 16 bits
// per pixel takes 614400 bytes.
std::size_t Simulator::frameBytes(const Camera& camera) const
{
    const std::size_t w = camera.width;
    if (packedRows(camera.pixelType)) {
        return camera.height * ((3 * w + 3) & ~std::size_t{3});
    }
    return w * camera.height * std::max<std::uint32_t>(bitsPerPixel(camera.pixelType), 8) / 8;
}

// Builds header and pixels in one block, which deliver later splits at TORFEX_IMAGE_HEADER_SIZE.
// The caller holds mutex_. The frame number is raised before it is written, so frameNumber is that
// of the newest frame made, and renderScene uses it for its seed.
std::vector<std::uint8_t> Simulator::makeFrame(Camera& camera, std::uint64_t nowUs)
{
    const std::uint32_t width = camera.width;
    const std::uint32_t height = camera.height;
    // The vector starts as zeros, so header bytes that are not written below, such as 20 to 23,
    // read as 0.
    std::vector<std::uint8_t> frame(TORFEX_IMAGE_HEADER_SIZE + frameBytes(camera));
    std::uint8_t* header = frame.data();
    put32(header + 0, ++camera.frameNumber);
    put32(header + 4, camera.exposureUs);
    put32(header + 8, camera.pixelType);
    // The 64-bit time is split with its high word first, while each word by itself is
    // little-endian.
    put32(header + 12, static_cast<std::uint32_t>(nowUs >> 32));
    put32(header + 16, static_cast<std::uint32_t>(nowUs));
    put32(header + 24, width);
    put32(header + 28, height);
    if (!camera.frameLevels.empty()) {
        // A scripted frame: every sample at its level, 16-bit samples little-endian.
        const std::uint16_t scripted = camera.frameLevels.back();
        // scriptFrameLevels stores the levels in reverse, so the last element is the next one due.
        // Once the levels are used up, frames come from renderScene again.
        camera.frameLevels.pop_back();
        const bool wide = bitsPerPixel(camera.pixelType) > 8 && !packedRows(camera.pixelType);
        for (std::size_t i = TORFEX_IMAGE_HEADER_SIZE; i < frame.size(); ++i) {
            const bool high = (i - TORFEX_IMAGE_HEADER_SIZE) % 2 == 1;
            // In a wide format level 0x0ABC gives the bytes BC 0A, repeated over the image. In an
            // 8-bit or packed format a level such as 300 is capped at 255, as a plain cast would
            // wrap it to 44.
            frame[i] = wide ? static_cast<std::uint8_t>(high ? scripted >> 8 : scripted)
                            : static_cast<std::uint8_t>(std::min<std::uint16_t>(scripted, 255));
        }
        return frame;
    }
    renderScene(camera, nowUs, std::span<std::uint8_t>(frame).subspan(TORFEX_IMAGE_HEADER_SIZE));
    return frame;
}

// Translates the camera's settings into a Readout, lets the scene renderer fill 16-bit samples,
// and then lays them out as the pixel type asks. pixels must be the area behind the header, of the
// size frameBytes gives.
void Simulator::renderScene(const Camera& camera, std::uint64_t nowUs, std::span<std::uint8_t> pixels)
{
    using simulation::Mosaic;
    const std::uint32_t type = camera.pixelType;
    // A top byte of 0x02 marks three separate colour planes here, but the packed type 0x02180015
    // has that byte too and must be taken out.
    const bool planar = (type >> 24) == 0x02 && !packedRows(type);
    // The mask drops bits 16 to 23, the pixel size, so that one comparison serves each depth of a
    // pattern: 0x01080008 and 0x01100008 both become 0x01000008.
    const bool bayerGR = (type & 0xFF00FFFF) == 0x01000008 || (type & 0xFF00FFFF) == 0x0100000C ||
                         (type & 0xFF00FFFF) == 0x01000010;
    const bool bayerRG = (type & 0xFF00FFFF) == 0x01000011;
    const std::uint32_t storage = bitsPerPixel(type);
    simulation::Readout r;
    r.sensorWidth = static_cast<int>(kSensor.width);
    r.sensorHeight = static_cast<int>(kSensor.height);
    r.left = static_cast<int>(camera.left);
    r.top = static_cast<int>(camera.top);
    r.width = static_cast<int>(camera.width);
    r.height = static_cast<int>(camera.height);
    r.stepX = static_cast<int>(camera.stepX);
    r.stepY = static_cast<int>(camera.stepY);
    // The low byte of a 16-bit type tells how many bits carry the sample: 10 or 12.
    const std::uint32_t low = type & 0xFF;
    r.bits = storage <= 8 || packedRows(type) ? 8 : (low == 0x03 || low == 0x0C || low == 0x22) ? 10 : 12;
    // 0x82180001 is packed in three bytes yet rendered as mono; the row loop below then writes the
    // one grey sample into the three colours.
    r.mosaic = packedRows(type) && type != 0x82180001 ? Mosaic::Rgb
               : planar                               ? Mosaic::Rgb
               : bayerGR                              ? Mosaic::GRBG
               : bayerRG                              ? Mosaic::RGGB
                                                      : Mosaic::Mono;
    r.exposureMs = camera.exposureUs / 1000.0;
    for (std::size_t c = 0; c < 3; ++c) {
        r.gain[c] = camera.channelGains[c] / 1000.0;
    }
    // The subtraction is unsigned, so taking the smaller of the two times yields 0 and not a huge
    // number if the start lies later. A still scene stays at second 0.
    r.seconds = camera.stillScene ? 0.0 : double(nowUs - std::min(nowUs, camera.startUs)) / 1e6;
    // The unit id in the upper half gives cameras with different ids different seeds, and the
    // frame number varies the seed from frame to frame. A still scene keeps one seed, so with
    // unchanged settings its input to the renderer repeats exactly.
    r.seed = (std::uint64_t{camera.desc.UnitId} << 32) | (camera.stillScene ? 0u : camera.frameNumber);
    std::vector<std::uint16_t> samples(simulation::SampleCount(r));
    simulation::RenderScene(r, samples);
    const std::size_t w = camera.width;
    const std::size_t plane = w * camera.height;
    if (packedRows(type)) {
        // DIB rows: bottom row first, blue, green, red, each row padded to four bytes.
        const std::size_t stride = (3 * w + 3) & ~std::size_t{3};
        for (std::size_t y = 0; y < camera.height; ++y) {
            std::uint8_t* row = pixels.data() + (camera.height - 1 - y) * stride;
            for (std::size_t x = 0; x < w; ++x) {
                const std::size_t at = y * w + x;
                const bool grey = r.mosaic == Mosaic::Mono;
                for (std::size_t c = 0; c < 3; ++c) {
                    // The samples lie in planes red, green, blue, while a DIB pixel starts with
                    // blue: c = 0 reads plane 2 and c = 2 reads plane 0. The cast loses nothing,
                    // as packed types are rendered with 8 bits.
                    row[3 * x + c] = static_cast<std::uint8_t>(grey ? samples[at] : samples[(2 - c) * plane + at]);
                }
            }
        }
        return;
    }
    if (storage > 8) {
        for (std::size_t i = 0; i < samples.size() && 2 * i + 1 < pixels.size(); ++i) {
            put16(pixels.data() + 2 * i, samples[i]);
        }
        return;
    }
    for (std::size_t i = 0; i < samples.size() && i < pixels.size(); ++i) {
        pixels[i] = static_cast<std::uint8_t>(samples[i]);
    }
}

// One thread serves the whole camera table and makes at most one frame per camera in a pass. It
// holds mutex_ while it renders and gives it up during the wait at the end, so other calls get in
// between passes.
void Simulator::produceFrames()
{
    platform::NameOwnThread("usb-frames");
    std::unique_lock lock(mutex_);
    while (!stopProducer_) {
        const std::uint64_t now = nowMicroseconds();
        // With nothing to capture the thread looks again after 100 ms; a capture that starts
        // earlier wakes it through produceWake_.
        std::uint64_t next = now + 100'000;
        for (Camera& camera : cameras_) {
            // A triggered camera does not pass this test: its mode is not continuous, and
            // setCaptureMode left framesLeft at 0. Its frames come from trigger.
            const bool capturing = camera.initialised && !camera.gone &&
                                   (camera.captureMode == TORFEX_CAPTURE_CONTINUOUS || camera.framesLeft > 0);
            if (!capturing) {
                continue;
            }
            // getImage may wait for a whole sequence in one go. A sequence of 10 needs room for 10
            // queued frames, since with a limit of 4 the thread would stop there and the fetch
            // would time out.
            const std::size_t queued = camera.captureMode == TORFEX_CAPTURE_SEQUENCE
                                           ? std::max<std::size_t>(kQueuedFrames, camera.captureCount)
                                           : kQueuedFrames;
            if (camera.nextFrameUs <= now && camera.frames.size() < queued) {
                camera.frames.push_back(makeFrame(camera, now));
                // Counts from now and not from the missed due time, so a late pass is not followed
                // by a burst. An exposure of 20000 gives at most 50 frames a second, and the floor
                // of 1000 holds short exposures to at most 1000.
                camera.nextFrameUs = now + std::max<std::uint32_t>(camera.exposureUs, 1000);
                if (camera.captureMode == TORFEX_CAPTURE_SEQUENCE) {
                    --camera.framesLeft;
                }
                frameReady_.notify_all();
            }
            // A camera with a full queue has a due time in the past. Without the floor of one
            // millisecond, next could fall below now and the unsigned difference in the wait would
            // wrap.
            next = std::min(next, std::max(camera.nextFrameUs, now + 1000));
        }
        produceWake_.wait_for(lock, std::chrono::microseconds(next - now));
    }
}

// Works in two ways, chosen by *buffer on entry. If it points to memory, the image is copied there
// and size is checked; if it is null, the simulator lends its own buffers, which the client gives
// back with releaseImage. A sequence is fetched whole in the first way and frame by frame in the
// second.
int32_t Simulator::getImage(void** buffer, void** header, std::uint32_t size, std::uint8_t camera,
                            std::uint32_t timeoutMs)
{
    if (!buffer || !header) {
        return fail(TORFEX_ERR_BAD_PARAMETER);
    }
    std::unique_lock lock(mutex_);
    Camera* c = initialisedCamera(camera);
    if (!c) {
        return 0;
    }
    // A multi-shot takes all its frames into the caller's buffer at once.
    const std::size_t count = c->captureMode == TORFEX_CAPTURE_SEQUENCE && *buffer ? std::max<std::uint32_t>(c->captureCount, 1) : 1;
    // A sequence starts here, and only when nothing is queued or still to be made. With a sequence
    // of 3 and lent buffers, the first call starts it and the next two collect frames 2 and 3
    // without starting another.
    if (c->captureMode == TORFEX_CAPTURE_SEQUENCE && c->frames.empty() && c->framesLeft == 0) {
        c->framesLeft = c->captureCount;
        c->nextFrameUs = nowMicroseconds() + c->exposureUs;
        startProducer();
        produceWake_.notify_all();
    }
    // abortGetImage raises the number, so a change seen after the wait means an abort during this
    // call. An abort from before the call has no effect, and there is no flag to clear.
    const std::uint64_t epoch = c->abortEpoch;
    // The deadline is fixed before the wait because frameReady_ is shared: a wake-up for another
    // camera's frame must not lengthen this call's timeout.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs ? timeoutMs : kDefaultWaitMs);
    // The camera entry is looked up again after each wait: the list may grow meanwhile.
    const auto ready = [&] {
        if (camera >= cameras_.size()) {
            return true;  // the simulator was reset meanwhile
        }
        const Camera& k = cameras_[camera];
        return k.frames.size() >= count || k.abortEpoch != epoch || !k.initialised || k.gone;
    };
    // False means the condition still did not hold at the deadline. Frames already made, and those
    // a sequence has still to make, stay in place for the next call.
    if (!frameReady_.wait_until(lock, deadline, ready)) {
        return fail(TORFEX_ERR_TIMEOUT);
    }
    if (camera >= cameras_.size()) {
        return fail(TORFEX_ERR_NO_CAMERA);
    }
    Camera& k = cameras_[camera];
    if (k.abortEpoch != epoch) {
        return fail(TORFEX_ERR_ABORTED);
    }
    if (k.gone || !k.initialised) {
        return fail(TORFEX_ERR_DEVICE_GONE);
    }
    return deliver(k, buffer, header, size, count);
}

// Called with mutex_ held and with at least count frames queued, which the wait in getImage has
// made sure of. It removes the frames it hands out.
int32_t Simulator::deliver(Camera& c, void** buffer, void** header, std::uint32_t size, std::size_t count)
{
    std::size_t pixels = 0;
    for (std::size_t i = 0; i < count; ++i) {
        pixels += c.frames[i].size() - TORFEX_IMAGE_HEADER_SIZE;
    }
    // This test comes before anything is changed: the frames stay queued and the call can be
    // repeated with a larger buffer. Two 8-bit frames of 640 x 480 need 2 * 307200 = 614400 bytes.
    if (*buffer && size < pixels) {
        return fail(TORFEX_ERR_BUFFER_TOO_SMALL);
    }
    // Taking the value also clears it, so it applies to one fetch. For lent buffers 1 withholds
    // the header pointer and 2 the pixel pointer. For a client's own buffer 1 acts only if the
    // client also brought header memory, and 2 does nothing.
    const int spoil = std::exchange(c.spoil, 0);
    if (*buffer) {
        auto* out = static_cast<std::uint8_t*>(*buffer);
        auto* headers = static_cast<std::uint8_t*>(*header);
        for (std::size_t i = 0; i < count; ++i) {
            const std::vector<std::uint8_t>& frame = c.frames[i];
            std::memcpy(out, frame.data() + TORFEX_IMAGE_HEADER_SIZE, frame.size() - TORFEX_IMAGE_HEADER_SIZE);
            out += frame.size() - TORFEX_IMAGE_HEADER_SIZE;
            // Headers are written back to back, so the client's header memory must hold one for
            // each of the count frames.
            if (headers) {
                std::memcpy(headers + i * TORFEX_IMAGE_HEADER_SIZE, frame.data(), TORFEX_IMAGE_HEADER_SIZE);
            }
        }
        if (!headers) {
            std::vector<std::uint8_t> head(c.frames[0].begin(), c.frames[0].begin() + TORFEX_IMAGE_HEADER_SIZE);
            *header = head.data();
            // Moving a vector passes on its storage, so the pointer taken just before stays valid
            // while the map keeps the bytes. That address is also the key by which releaseImage
            // finds them.
            lent_[*header] = std::move(head);
        } else if (spoil == 1) {
            *header = nullptr;
        }
        c.frames.erase(c.frames.begin(), c.frames.begin() + static_cast<std::ptrdiff_t>(count));
        return succeed();
    }
    // Pixels and header become two separate allocations, since the client gets two pointers and
    // each is released under its own address.
    std::vector<std::uint8_t> frame = std::move(c.frames.front());
    c.frames.erase(c.frames.begin());
    std::vector<std::uint8_t> head(frame.begin(), frame.begin() + TORFEX_IMAGE_HEADER_SIZE);
    if (spoil != 2) {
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

// Erasing the map entry frees the memory, so the client must not touch the pointers afterwards.
// Null pointers are skipped. Each unknown pointer counts by itself: giving back the same pixels
// and header a second time adds 2 to badReleases_.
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

// Ends a running getImage with TORFEX_ERR_ABORTED but leaves the capture mode and the queued
// frames alone. The wake-up reaches waits on other cameras too; they find their own epoch
// unchanged and go on waiting.
int32_t Simulator::abortGetImage(std::uint8_t camera)
{
    return onCamera(camera, [&](Camera& c) {
        ++c.abortEpoch;
        frameReady_.notify_all();
        return succeed();
    });
}

// Counts buffers, not images: one fetch with lent pixels and a lent header adds 2.
int Simulator::lentCount()
{
    std::lock_guard lock(mutex_);
    return static_cast<int>(lent_.size());
}

// what takes the values that deliver tests, 1 for the header and 2 for the pixels. A second call
// before the next fetch replaces the first.
void Simulator::spoilNextFrame(std::uint8_t camera, int what)
{
    std::lock_guard lock(mutex_);
    if (camera < cameras_.size()) {
        cameras_[camera].spoil = what;
    }
}

void Simulator::setStillScene(std::uint8_t camera, bool still)
{
    std::lock_guard lock(mutex_);
    if (camera < cameras_.size()) {
        cameras_[camera].stillScene = still;
    }
}

// The mask is what functions reports and what functionCaps checks an id against.
void Simulator::setFunctions(std::uint8_t camera, std::uint64_t mask)
{
    std::lock_guard lock(mutex_);
    if (camera < cameras_.size()) {
        cameras_[camera].functionMask = mask;
    }
}

// Replaces the built-in capability record, whose size may differ from the usual one; a null or
// empty record brings the built-in one back. For an id other than 0 the function's bit must still
// be in the mask, or functionCaps refuses before it looks here.
void Simulator::setCapability(std::uint8_t camera, std::uint64_t id, const void* record, std::uint32_t size)
{
    std::lock_guard lock(mutex_);
    if (camera >= cameras_.size()) {
        return;
    }
    if (!record || size == 0) {
        cameras_[camera].caps.erase(id);
        return;
    }
    const auto* bytes = static_cast<const std::uint8_t*>(record);
    cameras_[camera].caps[id].assign(bytes, bytes + size);
}

// Makes the frame at once on the caller's thread. Outside triggered mode, or with kQueuedFrames
// already waiting, the trigger is lost and not remembered.
void Simulator::trigger(std::uint8_t camera)
{
    std::lock_guard lock(mutex_);
    if (camera < cameras_.size() && cameras_[camera].captureMode == TORFEX_CAPTURE_TRIGGERED &&
        cameras_[camera].frames.size() < kQueuedFrames) {
        cameras_[camera].frames.push_back(makeFrame(cameras_[camera], nowMicroseconds()));
        frameReady_.notify_all();
    }
}

// Works out which window the camera would take for the one asked for, and writes the answer into
// the same record. The camera's own window does not change; that happens in setRecord.
int32_t Simulator::resolutionInfo(void* record, std::uint32_t size, std::uint8_t camera)
{
    if (!record || size < TORFEX_RESOLUTION_INFO_SIZE) {
        return fail(TORFEX_ERR_BAD_PARAMETER);
    }
    return onCamera(camera, [&](Camera&) {
        auto* bytes = static_cast<std::uint8_t*>(record);
        const auto x = static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
        const auto width = static_cast<std::uint16_t>(bytes[4] | bytes[5] << 8);
        const auto height = static_cast<std::uint16_t>(bytes[6] | bytes[7] << 8);
        const std::uint32_t first = get32(bytes + 8);
        const std::uint16_t special = static_cast<std::uint16_t>(bytes[26] | bytes[27] << 8);
        // Special code 129 reads out from an even column in groups of four.
        const bool grouped = special == 129;
        // In a grouped readout x = 101 becomes 100 and a width of 641 becomes (641 + 3) & ~3 =
        // 644. With a horizontal step of 2 the image is then 322 pixels wide.
        const std::uint16_t takenX = grouped ? x & ~1u : x;
        const std::uint32_t takenWidth = grouped ? (width + 3u) & ~3u : width;
        // The low half of the word is the horizontal step and the high half the vertical one. A
        // step of 0 counts as 1, which also keeps the divisions below defined.
        const std::uint32_t binX = std::max<std::uint32_t>(first & 0xFFFF, 1);
        const std::uint32_t binY = std::max<std::uint32_t>(first >> 16, 1);
        put16(bytes + 24, takenX);
        put32(bytes + 28, takenWidth);
        put16(bytes + 44, static_cast<std::uint16_t>(takenWidth / binX));
        put16(bytes + 46, static_cast<std::uint16_t>(height / binY));
        return succeed();
    });
}

// Replaces the camera table, so indexes start again at 0. Faults, however, are added to the
// scripts already in record_, which is why reset clears those first.
void Simulator::apply(const SimConfig& config)
{
    std::lock_guard lock(mutex_);
    cameras_.clear();
    for (const TorFexSimCamera& desc : config.cameras) {
        Camera camera;
        camera.desc = desc;
        camera.functionMask = kFunctionMask;
        cameras_.push_back(camera);
    }
    shortfall_.store(config.shortfall);
    libraryVersion_.store(config.libraryVersion);
    driverVersion_.store(config.driverVersion);
    plugTimes_ = config.plugTimes;
    for (const SimConfig::Fault& fault : config.faults) {
        record_.script(fault.function, fault.nth, fault.lastError);
    }
}

// Returns the 0 that library calls answer on failure, so that a caller can record the reason and
// leave in one statement. There is one last error for the whole simulator, not one per thread or
// camera.
int32_t Simulator::fail(std::uint32_t error)
{
    lastError_.store(error);
    return 0;
}

// Also wipes the error of an earlier call. A camera list with no cameras returns 0 just like a
// failure, and the last error alone tells the two apart.
int32_t Simulator::succeed(int32_t result)
{
    lastError_.store(TORFEX_OK);
    return result;
}

// The caller holds mutex_ and may use the pointer only while it does, since addCamera can move the
// table. On null the reason is already recorded. Gone is tested before initialised because an
// unplugged camera keeps its initialised flag and has to report the removal.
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

// Unplugged cameras keep their place in the table, so the table size is not the number of cameras
// present.
std::size_t Simulator::presentCount() const
{
    return static_cast<std::size_t>(std::count_if(cameras_.begin(), cameras_.end(), [](const Camera& c) { return !c.gone; }));
}

// Skips cameras that are gone, so while one is away the list positions behind it are lower than
// the camera indexes. list must have room for capacity entries.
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

// Clears the entry first, so that fields not set here read as 0. Firmware 2.5 becomes the word
// 0x02050000, and product 0x0123 is named TFX-0123.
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
    // The value arrives as an untyped pointer that may not be aligned, hence the copy. Four bytes
    // must be readable there, whatever the id.
    std::memcpy(&word, value, sizeof(word));
    std::lock_guard lock(mutex_);
    dllConfig_[id] = word;
    return succeed();
}

int32_t Simulator::version(char* text, std::uint32_t size, std::uint32_t* version, bool driver)
{
    if (!text || size == 0 || !version) {
        return fail(TORFEX_ERR_BAD_PARAMETER);
    }
    const char* name = driver ? "Simulated USB driver" : "USB camera library simulator";
    const std::uint32_t word = driver ? driverVersion_.load() : libraryVersion_.load();
    // Word 0x00040002 prints as 4.2. A text that does not fit is cut short and still ends in a
    // zero.
    std::snprintf(text, size, "%s %u.%u", name, word >> 16, word & 0xFFFF);
    *version = word;
    return succeed();
}

// window points to a TorFexNotifyTarget, which is copied, so the struct need not outlive the call;
// its context must stay usable until clearNotify.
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
    // Locked only after the stop, so that a callback still running can call into the simulator and
    // finish.
    std::lock_guard lock(mutex_);
    target_ = TorFexNotifyTarget{};
    return succeed();
}

// Takes mutex_ itself, so addCamera and unplugCamera release it before they call. The job holds
// copies of target and message, and a later setNotify does not alter a notification already
// posted.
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

// Returns how many cameras are present even if the list is too short: with room for 1 and 3
// present it fills 1, sets *capacity to 1 and returns 3. Without a list it just counts.
int32_t Simulator::cameraList(TorFexCameraEntry* list, std::uint32_t* capacity)
{
    std::lock_guard lock(mutex_);
    const std::size_t present = presentCount();
    if (list && capacity) {
        *capacity = static_cast<std::uint32_t>(fillList(list, std::min<std::size_t>(*capacity, present)));
    }
    return succeed(static_cast<int32_t>(present));
}

// Unlike cameraList it returns the number of entries filled, and it holds back the configured
// shortfall: 3 present and a shortfall of 1 give 2.
int32_t Simulator::cameraListEx(TorFexCameraEntry* list, std::uint32_t capacity)
{
    if (!list && capacity > 0) {
        return fail(TORFEX_ERR_BAD_PARAMETER);
    }
    std::lock_guard lock(mutex_);
    const std::size_t present = presentCount();
    // The inner minimum keeps the unsigned subtraction from wrapping when the shortfall exceeds
    // the number of cameras.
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
    // The moving scene runs from this moment, so its time starts again at 0 with each successful
    // open.
    cameras_[index].startUs = nowMicroseconds();
    schedulePlugs(cameras_[index].desc);
    return succeed();
}

// With the mutex held; the actions take it themselves when they run.
void Simulator::schedulePlugs(const TorFexSimCamera& camera)
{
    const auto it = std::find_if(plugTimes_.begin(), plugTimes_.end(),
                                 [&](const SimConfig::PlugTimes& plug) { return plug.unitId == camera.UnitId; });
    if (it == plugTimes_.end()) {
        return;
    }
    // Copied before the erase, which invalidates the iterator. Erasing the entry makes the times
    // count from the first open: later opens find nothing to schedule.
    const SimConfig::PlugTimes plug = *it;
    plugTimes_.erase(it);
    using std::chrono::milliseconds;
    // The actions run later and on their own, so they capture the unit id and the description by
    // value; the reference points into a table that can change by then.
    plugActions_.add(milliseconds(plug.unplugAfterMs), [this, unit = camera.UnitId] { unplugCamera(unit); });
    // With 500 and 2000 the camera is away for 1.5 seconds. A replug time of 0, or one not later
    // than the unplug time, leaves it away.
    if (plug.replugAfterMs > plug.unplugAfterMs) {
        plugActions_.add(milliseconds(plug.replugAfterMs), [this, camera] { addCamera(camera); });
    }
}

// Puts the capture state back to a sequence of one and drops the queued frames; stored values,
// records, window and gains stay for the next open.
int32_t Simulator::freeCamera(std::uint8_t camera)
{
    const int32_t result = onCamera(camera, [&](Camera& c) {
        c.initialised = false;
        c.captureMode = TORFEX_CAPTURE_SEQUENCE;
        c.captureCount = 1;
        c.framesLeft = 0;
        c.frames.clear();
        return succeed();
    });
    // The library has no exit call: its frame thread ends with the last camera in use.
    bool inUse = false;
    {
        std::lock_guard lock(mutex_);
        inUse = std::any_of(cameras_.begin(), cameras_.end(), [](const Camera& c) { return c.initialised; });
    }
    if (!inUse) {
        // Called after the lock is released, because stopProducer takes mutex_ and joins a thread
        // that needs it. A capture started in between is picked up through restartProducer_.
        stopProducer();
    }
    return result;
}

int32_t Simulator::versionRecord(void* record, std::uint8_t camera)
{
    if (!record) {
        return fail(TORFEX_ERR_BAD_PARAMETER);
    }
    return onCamera(camera, [&](Camera& c) {
        // Built in a zeroed local array and copied as a whole, so the caller's record needs
        // TORFEX_VERSION_SIZE writable bytes whatever it contained before.
        std::array<std::uint8_t, TORFEX_VERSION_SIZE> bytes{};
        put32(bytes.data() + 4, c.desc.UnitId);
        // TFX and four hex digits make 7 characters, which with the closing zero fill the 8-byte
        // field exactly.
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
    // The caller has to enter the record size in the first four bytes before the call; anything
    // else is refused before the record is written.
    if (get32(out) != TORFEX_CONFIG_SIZE) {
        return fail(TORFEX_ERR_BAD_PARAMETER);
    }
    return onCamera(camera, [&](Camera& c) {
        std::array<std::uint8_t, TORFEX_CONFIG_SIZE> bytes{};
        put32(bytes.data(), TORFEX_CONFIG_SIZE);
        // The fields at 36, 72 and 76 show what setValue last stored under kConfig32 with ids 6, 4
        // and 5, or 0 if nothing was.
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

// Accepts any id without judging it. The kind is part of the key, so the same id under two kinds
// holds two separate values.
int32_t Simulator::setValue(int kind, std::uint32_t id, std::uint64_t value, std::uint8_t camera)
{
    return onCamera(camera, [&](Camera& c) {
        c.values[{kind, id}] = value;
        return succeed();
    });
}

// A value never set reads as 0 and still counts as success. value must not be null, as it is
// written without a test.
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
    return onCamera(camera, [&](Camera& c) {
        *mask = c.functionMask;
        return succeed();
    });
}

// Can be called in two steps: with a null buffer it answers the size needed, then with a buffer it
// copies the record. If the buffer is too small the call fails but still puts the needed size into
// *size.
int32_t Simulator::functionCaps(std::uint64_t id, void* buffer, std::uint32_t* size, std::uint8_t camera)
{
    if (!size) {
        return fail(TORFEX_ERR_BAD_PARAMETER);
    }
    return onCamera(camera, [&](Camera& c) {
        // Id 0 is the resolution function; every other id is one bit of the mask.
        if (id != 0 && ((id & (id - 1)) != 0 || (id & c.functionMask) == 0)) {
            return fail(TORFEX_ERR_NOT_SUPPORTED);
        }
        std::vector<std::uint8_t> caps(id == 0                  ? kResolutionCapsSize
                                       : id == kTriggerFunction ? kTriggerCapsSize
                                                                : kCapabilitySize,
                                       0);
        if (const auto it = c.caps.find(id); it != c.caps.end()) {
            caps = it->second;
        } else if (id == 0) {
            put16(caps.data() + 2, kWidthLimit);
            put16(caps.data() + 10, static_cast<std::uint16_t>(kStandardSizes[0].width));
            put16(caps.data() + 12, static_cast<std::uint16_t>(kStandardSizes[0].height));
        } else if (id == kTriggerFunction) {
            put16(caps.data(), 2);
            caps[12] = 0x10;
            caps[12 + 16] = 0x01;
        } else if (id == kMultiShotFunction) {
            put16(caps.data(), kMultiShotImages);
        }
        const auto needed = static_cast<std::uint32_t>(caps.size());
        if (!buffer) {
            *size = needed;
            return succeed();
        }
        if (*size < needed) {
            *size = needed;
            return fail(TORFEX_ERR_BUFFER_TOO_SMALL);
        }
        std::memcpy(buffer, caps.data(), needed);
        *size = needed;
        return succeed();
    });
}

// Stores the record for getRecord and then applies those function records that change what the
// camera produces: references, gains, white balance, pixel type and window. Other records are
// merely remembered.
int32_t Simulator::setRecord(int kind, std::uint64_t id, const void* record, std::uint32_t size, std::uint8_t camera,
                             const void* bulk, std::uint32_t bulkSize)
{
    if ((!record && size > 0) || (!bulk && bulkSize > 0)) {
        return fail(TORFEX_ERR_BAD_PARAMETER);
    }
    return onCamera(camera, [&](Camera& c) {
        if (kind == kFunction && id == kWhiteBalanceFunction) {
            // Judged before anything is stored, so a failed white balance leaves the last record
            // and the gains as they were.
            if (const std::uint32_t outcome = whiteBalanceOutcome(c); outcome != TORFEX_OK) {
                return fail(outcome);
            }
        }
        const auto* bytes = static_cast<const std::uint8_t*>(record);
        c.records[{kind, id}].assign(bytes, bytes + size);
        // Bulk data is kept by id alone, without the kind. A call without bulk data leaves the
        // earlier data in place.
        if (bulkSize > 0) {
            const auto* data = static_cast<const std::uint8_t*>(bulk);
            c.bulks[id].assign(data, data + bulkSize);
        }
        if (kind == kFunction && id == kReferenceFunction && size >= 4) {
            referenceCommand(c, get32(bytes), bulk, bulkSize);
        }
        if (kind == kFunction && id == kGainFunction) {
            gainWrite(c, bytes, size);
        }
        if (kind == kFunction && id == kWhiteBalanceFunction) {
            balanceChannels(c, bytes, size);
        }
        // The frames that follow come in the pixel type (function 0x1) and window (0x0) set;
        // frames made in the old format are dropped, as the camera restarts its stream.
        if (kind == kFunction && id == 0x1 && size >= 4 && get32(bytes) != c.pixelType) {
            c.pixelType = get32(bytes);
            c.frames.clear();
        }
        // The record gives the window in sensor pixels and the frame has that size divided by the
        // steps: 1280 x 960 with the step word 0x00020002 gives 640 x 480. Queued frames are
        // dropped if the size changes, while a window that only moves keeps them.
        if (kind == kFunction && id == 0x0 && size >= 16) {
            const std::uint32_t first = get32(bytes + 8);
            const std::uint32_t width =
                static_cast<std::uint16_t>(bytes[4] | bytes[5] << 8) / std::max<std::uint32_t>(first & 0xFFFF, 1);
            const std::uint32_t height =
                static_cast<std::uint16_t>(bytes[6] | bytes[7] << 8) / std::max<std::uint32_t>(first >> 16, 1);
            if (width != c.width || height != c.height) {
                c.width = width;
                c.height = height;
                c.frames.clear();
            }
            // The origin stays in sensor pixels and is not divided by the step; renderScene and
            // balanceChannels rely on that.
            c.left = static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
            c.top = static_cast<std::uint16_t>(bytes[2] | bytes[3] << 8);
            c.stepX = std::max<std::uint32_t>(first & 0xFFFF, 1);
            c.stepY = std::max<std::uint32_t>(first >> 16, 1);
        }
        return succeed();
    });
}

// *size is the room on entry and the number of bytes copied on return when a stored or scripted
// record is found. Otherwise it stays as it was. A longer stored record is cut to the room given,
// without an error.
int32_t Simulator::getRecord(int kind, std::uint64_t id, void* record, std::uint32_t* size, std::uint8_t camera,
                             void* bulk, std::uint32_t bulkSize, const void* parameter, std::uint32_t parameterSize)
{
    if (!size || (!record && *size > 0) || (!bulk && bulkSize > 0)) {
        return fail(TORFEX_ERR_BAD_PARAMETER);
    }
    return onCamera(camera, [&](Camera& c) {
        // A scripted answer, else a reference read, else what was set last; a record never set
        // reads as zeros.
        const auto scripted = kind == kFunction ? c.answers.find(id) : c.answers.end();
        // The first word of the parameter is the reference command. If it is no read command,
        // referenceRead returns false and the stored record answers instead.
        if (scripted == c.answers.end() && kind == kFunction && id == kReferenceFunction && parameter &&
            parameterSize >= 4 &&
            referenceRead(c, get32(static_cast<const std::uint8_t*>(parameter)), record, *size, bulk, bulkSize)) {
            return succeed();
        }
        if (scripted == c.answers.end() && kind == kFunction && id == kGainFunction && parameter &&
            parameterSize >= 2 &&
            gainRead(c, static_cast<std::uint16_t>(get32(static_cast<const std::uint8_t*>(parameter)) & 0xFFFF), record,
                     *size)) {
            return succeed();
        }
        const auto it = c.records.find({kind, id});
        const std::vector<std::uint8_t>* stored = scripted != c.answers.end() ? &scripted->second
                                                  : it != c.records.end()      ? &it->second
                                                                               : nullptr;
        std::memset(record, 0, *size);
        if (stored && !stored->empty()) {
            const std::size_t n = std::min<std::size_t>(stored->size(), *size);
            std::memcpy(record, stored->data(), n);
            *size = static_cast<std::uint32_t>(n);
        }
        if (bulkSize > 0) {
            std::memset(bulk, 0, bulkSize);
            if (const auto data = c.bulks.find(id); data != c.bulks.end()) {
                std::memcpy(bulk, data->second.data(), std::min<std::size_t>(data->second.size(), bulkSize));
            }
        }
        return succeed();
    });
}

// A selection it does not know changes no gain. The 16 bytes are required for the common gain too,
// though that one uses just the first 8.
bool Simulator::gainWrite(Camera& camera, const std::uint8_t* record, std::uint32_t size)
{
    if (!record || size < 16) {
        return false;
    }
    const std::uint16_t selection = static_cast<std::uint16_t>(record[0] | record[1] << 8);
    if (selection == kChannelGains) {
        camera.channelGains = {get32(record + 4), get32(record + 8), get32(record + 12)};
        return true;
    }
    if (selection == kCommonGain) {
        camera.channelGains.fill(get32(record + 4));
        return true;
    }
    return false;
}

// Answers from the gains in force, not from the record last written, so a client sees what a white
// balance has set. A common read reports the first channel. On false, getRecord falls back to the
// stored record.
bool Simulator::gainRead(const Camera& camera, std::uint16_t selection, void* answer, std::uint32_t size)
{
    if ((selection != kChannelGains && selection != kCommonGain) || size < 16) {
        return false;
    }
    auto* out = static_cast<std::uint8_t*>(answer);
    std::memset(out, 0, size);
    put16(out, selection);
    for (std::size_t i = 0; i < (selection == kChannelGains ? 3u : 1u); ++i) {
        put32(out + 4 + 4 * i, camera.channelGains[i]);
    }
    return true;
}

// Looks at the next scripted level without taking it, so that frame still arrives. In an 8-bit
// format level 12 is 4.7 % and too dark, 13 passes; 242 passes, and 243 is 95.3 % and too bright.
std::uint32_t Simulator::whiteBalanceOutcome(const Camera& camera)
{
    // The scene is the level of the next scripted frame; the moving ramp averages mid-scale.
    if (camera.frameLevels.empty()) {
        return std::uint32_t{TORFEX_OK};
    }
    const std::uint32_t bits = bitsPerPixel(camera.pixelType);
    const bool wide = bits > 8 && !packedRows(camera.pixelType);
    // The cap at 16 matters for types with 32 bits or more per pixel, where shifting a 32-bit one
    // that far is undefined.
    const double full = wide ? double((1u << std::min<std::uint32_t>(bits, 16)) - 1) : 255.0;
    const double level = std::min<double>(camera.frameLevels.back(), full) / full;
    if (level < 0.05) {
        return kSceneTooDark;
    }
    return level > 0.95 ? kSceneTooBright : std::uint32_t{TORFEX_OK};
}

// Sets the gains so that each channel's response times its gain equals that of green. With green
// at 1000 and responses of 0.5, 1.0 and 0.8, red becomes 2000, green stays 1000 and blue becomes
// 1250.
void Simulator::balanceChannels(Camera& camera, const std::uint8_t* record, std::uint32_t size)
{
    const auto get16 = [&](std::uint32_t at) { return std::uint32_t(record[at] | record[at + 1] << 8); };
    // Without a rectangle the scene counts as grey already: the three channels at the green gain.
    std::array<double, 3> response{1, 1, 1};
    // The size test has to stand first, since get16(6) reads the bytes up to offset 7.
    if (size >= 8 && get16(4) > 0 && get16(6) > 0) {
        // The light of the rectangle, sampled on a grid of at most 16 x 16 points.
        const std::uint32_t left = get16(0), top = get16(2), width = get16(4), height = get16(6);
        simulation::Rgb light{};
        for (std::uint32_t i = 0; i < 16; ++i) {
            for (std::uint32_t j = 0; j < 16; ++j) {
                // Samples the centres of 16 equal cells: a width of 320 gives 10, 30 and so on up
                // to 310. The step turns image pixels into sensor pixels before the window's
                // origin is added.
                const double x = camera.left + (left + (width * (2 * i + 1)) / 32.0) * camera.stepX;
                const double y = camera.top + (top + (height * (2 * j + 1)) / 32.0) * camera.stepY;
                // Both axes are divided by the sensor width, which keeps the scene's proportions:
                // y runs up to 1920 / 2560 = 0.75.
                const simulation::Rgb at = simulation::SceneRadiance(x / kSensor.width, y / kSensor.width);
                for (std::size_t c = 0; c < 3; ++c) {
                    light[c] += at[c];
                }
            }
        }
        for (std::size_t c = 0; c < 3; ++c) {
            // The sums are not divided by the 256 points, because only the ratio between channels
            // counts below.
            response[c] = light[c] * simulation::kChannelSensitivity[c];
        }
    }
    // A channel without light would lead to a division by zero, so the gains stay as they are.
    if (!(std::min({response[0], response[1], response[2]}) > 0)) {
        return;
    }
    const double green = camera.channelGains[1];
    for (std::size_t c = 0; c < 3; ++c) {
        camera.channelGains[c] = static_cast<std::uint32_t>(std::lround(green * response[1] / response[c]));
    }
}

bool Simulator::referenceCommand(Camera& camera, std::uint32_t command, const void* bulk, std::uint32_t bulkSize)
{
    // A command that is none of the four handled below also selects the white reference, but it
    // reaches the final return without changing it.
    const bool black = command == kComputeBlack || command == kWriteBlack;
    auto& reference = black ? camera.blackReference : camera.whiteReference;
    if (command == kComputeBlack || command == kComputeWhite) {
        // One 16-bit sample per pixel of the current window: a dark level, or a bright one
        // that falls off towards the edges.
        reference.assign(std::size_t{camera.width} * camera.height * 2, 0);
        for (std::size_t i = 0; i < reference.size() / 2; ++i) {
            const std::uint32_t x = static_cast<std::uint32_t>(i % camera.width);
            const std::uint16_t level =
                black ? static_cast<std::uint16_t>(16 + i % 7)
                      : static_cast<std::uint16_t>(3000 - std::min<std::uint32_t>(x, camera.width - 1 - x) / 4);
            put16(reference.data() + 2 * i, level);
        }
        return true;
    }
    if (command == kWriteBlack || command == kWriteWhite) {
        const auto* data = static_cast<const std::uint8_t*>(bulk);
        // Null bulk data writes an empty reference, which referenceRead then reports with size 0.
        reference.assign(data, data + (data ? bulkSize : 0));
        return true;
    }
    return false;
}

// Puts the reference's size in bytes at offset 12 of the answer. A client can thus ask without a
// bulk buffer first and then come back with one of the right size; a shorter buffer gets the
// beginning, a longer one is filled up with zeros.
bool Simulator::referenceRead(const Camera& camera, std::uint32_t command, void* answer, std::uint32_t size, void* bulk,
                              std::uint32_t bulkSize)
{
    if (command != kReadBlack && command != kReadWhite) {
        return false;
    }
    const auto& reference = command == kReadBlack ? camera.blackReference : camera.whiteReference;
    if (size > 0) {
        std::memset(answer, 0, size);
    }
    if (size >= 16) {
        put32(static_cast<std::uint8_t*>(answer) + 12, static_cast<std::uint32_t>(reference.size()));
    }
    if (bulkSize > 0) {
        std::memset(bulk, 0, bulkSize);
        std::memcpy(bulk, reference.data(), std::min<std::size_t>(reference.size(), bulkSize));
    }
    return true;
}

// A scripted answer goes before reference reads, gain reads and stored records, and later writes
// do not replace it. It holds until a call with a null record removes it.
void Simulator::setAnswer(std::uint8_t camera, std::uint64_t id, const void* record, std::uint32_t size)
{
    std::lock_guard lock(mutex_);
    if (camera >= cameras_.size()) {
        return;
    }
    if (!record) {
        cameras_[camera].answers.erase(id);
        return;
    }
    const auto* bytes = static_cast<const std::uint8_t*>(record);
    cameras_[camera].answers[id].assign(bytes, bytes + size);
}

void Simulator::scriptFrameLevels(std::uint8_t camera, const std::uint16_t* levels, std::uint32_t count)
{
    std::lock_guard lock(mutex_);
    if (camera < cameras_.size() && levels) {
        // Stored backwards so that makeFrame can take the next level off the end: 10, 20, 30 is
        // kept as 30, 20, 10. This replaces levels left over from an earlier script, and frames
        // already queued keep theirs.
        cameras_[camera].frameLevels.assign(std::make_reverse_iterator(levels + count),
                                            std::make_reverse_iterator(levels));
    }
}

int32_t Simulator::setCaptureMode(std::uint32_t mode, std::uint32_t count, std::uint8_t camera, int32_t* started)
{
    // Mode 0 takes one or more frames, mode 1 a count of 1, mode 2 runs with 0.
    const bool valid = (mode == TORFEX_CAPTURE_SEQUENCE && count >= 1) ||
                       (mode == TORFEX_CAPTURE_TRIGGERED && count == 1) ||
                       (mode == TORFEX_CAPTURE_CONTINUOUS && count == 0);
    if (!valid) {
        return fail(TORFEX_ERR_BAD_PARAMETER);
    }
    return onCamera(camera, [&](Camera& c) {
        c.captureMode = mode;
        c.captureCount = count;
        c.framesLeft = 0;  // a sequence starts with the call that fetches it
        // Frames made under the previous mode must not answer a fetch in the new one.
        c.frames.clear();
        c.nextFrameUs = nowMicroseconds() + c.exposureUs;
        // A new thread looks at the cameras by itself; one that already runs may be in its wait,
        // and the wake-up after this is for that case.
        startProducer();
        produceWake_.notify_all();
        if (started) {
            *started = 1;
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
        // Width and height are written into the camera before the mask is tested, so the table and
        // kStandardResMask must name the same resolutions.
        if (!standardResolutionSize(resolution, c.width, c.height) || (kStandardResMask & resolution) == 0) {
            return fail(TORFEX_ERR_NOT_SUPPORTED);
        }
        // The largest whole step that fits both axes: 640 x 480 gets 4 and covers the whole
        // sensor. 1920 x 1080 gets 1 and is centred, with left (2560 - 1920) / 2 = 320 and top
        // (1920 - 1080) / 2 = 420.
        const std::uint32_t step = std::max<std::uint32_t>(1, std::min(kSensor.width / c.width, kSensor.height / c.height));
        c.stepX = c.stepY = step;
        c.left = (kSensor.width - c.width * step) / 2;
        c.top = (kSensor.height - c.height * step) / 2;
        return succeed();
    });
}

// Applies to frames made from now on. Those already queued keep the exposure written in their
// headers.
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
    // Back to the state after loading: no thread of the simulator runs.
    plugActions_.stop();
    // The plug actions were stopped before this, as they could still change the camera table and
    // post notifications. State is cleared only once the threads that use it have ended.
    stopProducer();
    clearNotify();
    record_.clearCalls();
    // Must come before apply, which adds the configured faults to whatever scripts are there.
    record_.clearScripts();
    record_.setCapacity(simulation::BoundedLog<TorFexSimCall>::kDefaultCapacity);
    {
        std::lock_guard lock(mutex_);
        dllConfig_.clear();
        // Frees buffers that clients may still hold; their pointers are invalid from here on, and
        // releasing one counts as a bad release.
        lent_.clear();
    }
    badReleases_.store(0);
    lastError_.store(TORFEX_OK);
    apply(SimConfig::fromEnvironment());
}

// Returns the camera's index, or -1 if a camera with this unit id is present already. A returning
// camera starts from a fresh entry: it has to be initialised again, and its earlier settings are
// gone.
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
        camera.functionMask = kFunctionMask;
        // A camera plugged in again takes the place it kept, so that its list position is its
        // index again.
        const auto kept = std::find_if(cameras_.begin(), cameras_.end(),
                                       [&](const Camera& c) { return c.gone && c.desc.UnitId == desc.UnitId; });
        if (kept != cameras_.end()) {
            *kept = camera;
            index = static_cast<std::size_t>(kept - cameras_.begin());
        } else {
            cameras_.push_back(camera);
            index = cameras_.size() - 1;
        }
    }
    // Sent after the lock is released, because notify takes mutex_ itself.
    notify(true, desc.UnitId, index);
    return static_cast<int32_t>(index);
}

// Returns 0 on success and 1 when no such camera is present, the reverse of the library calls. The
// entry stays in the table so that the other cameras keep their indexes.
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
        // A camera that is gone sends no more frames, and a fetch that waits for one ends now,
        // before its client hears of the removal.
        it->gone = true;
        it->frames.clear();
    }
    // A waiting getImage wakes, sees the gone flag and returns TORFEX_ERR_DEVICE_GONE.
    frameReady_.notify_all();
    notify(false, unitId, index);
    return 0;
}

// The gone test is needed because unplugging leaves the initialised flag set.
bool Simulator::isInitialised(std::uint8_t camera)
{
    std::lock_guard lock(mutex_);
    return camera < cameras_.size() && !cameras_[camera].gone && cameras_[camera].initialised;
}

}  // namespace vyk::torfex
