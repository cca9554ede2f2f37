#include "platform/ambrel/FrameSource.h"

#include "platform/threads/OwnThreadName.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

namespace vyk::ambrel {

FrameSource::FrameSource(const AmbrAcquisition& acquisition, FrameScript script, std::int32_t requests,
                         SceneLookOfSet scene, std::int32_t sequenceLength)
    : acquisition_(acquisition),
      script_(std::move(script)),
      scene_(std::move(scene)),
      sequenceLength_(std::clamp<std::int32_t>(sequenceLength, 1, AMBR_MAX_TRANSFER_ENTRIES)),
      requests_(requests)
{
}

namespace {

// The threads of all frame sources. No thread_local: this library is loaded at run time, and
// the leak checker's exit scan cannot read the thread-local blocks of such a library.
struct FrameThreads {
    std::mutex mutex;
    std::vector<std::thread::id> ids;
};

FrameThreads& Threads()
{
    static FrameThreads threads;
    return threads;
}

// Registers the calling thread as a frame thread for its lifetime.
class FrameThreadMark {
public:
    FrameThreadMark()
    {
        std::lock_guard lock(Threads().mutex);
        Threads().ids.push_back(std::this_thread::get_id());
    }
    ~FrameThreadMark()
    {
        std::lock_guard lock(Threads().mutex);
        std::erase(Threads().ids, std::this_thread::get_id());
    }
    FrameThreadMark(const FrameThreadMark&) = delete;
    FrameThreadMark& operator=(const FrameThreadMark&) = delete;
};

}  // namespace

FrameSource::~FrameSource() { stop(); }

bool FrameSource::OnFrameThread()
{
    std::lock_guard lock(Threads().mutex);
    return std::find(Threads().ids.begin(), Threads().ids.end(), std::this_thread::get_id()) != Threads().ids.end();
}

void FrameSource::start()
{
    std::shared_ptr<FrameSource> self = shared_from_this();
    // Under the lock, so that a callback that stops its own thread sees it.
    std::lock_guard lock(mutex_);
    thread_ = std::thread([self] {
        platform::NameOwnThread("ambr-frames");
        const FrameThreadMark mark;
        self->run();
    });
}

void FrameSource::stop()
{
    std::thread other;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        if (thread_.joinable() && thread_.get_id() == std::this_thread::get_id()) {
            thread_.detach();  // the thread holds this object until it ends
        } else {
            other = std::move(thread_);
        }
    }
    changed_.notify_all();
    if (other.joinable()) {
        other.join();
    }
}

std::int32_t FrameSource::framesReported() const
{
    std::lock_guard lock(mutex_);
    return reported_;
}

void FrameSource::request()
{
    {
        std::lock_guard lock(mutex_);
        ++requests_;
    }
    changed_.notify_all();
}

bool FrameSource::waitFrames(std::int32_t count, std::int32_t timeoutMs) const
{
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return reported_ >= count; });
}

namespace {

constexpr std::size_t kHeaderWords = 20;

// Without scripted contents an image frame carries a header of the cameras' common format
// (20 words: 12-bit samples, the frame's number from 1, the exposure in ticks) and the scene as
// the camera sees it. A buffer of another size than the window's is taken as the whole sensor
// binned to fit it.
std::uint32_t writeDefaultFrame(void* buffer, std::uint32_t size, std::int64_t n, const SceneLook& look, double seconds)
{
    const std::size_t words = size / 2;
    if (words < kHeaderWords) {
        return 0;
    }
    std::vector<std::uint16_t> frame(words, 0);
    const auto number = static_cast<std::uint32_t>(n + 1);
    frame[0] = 0xFFFF;
    frame[1] = 17;
    frame[2] = kHeaderWords;
    frame[6] = static_cast<std::uint16_t>(number & 0xFF);
    frame[7] = static_cast<std::uint16_t>((number >> 8) & 0x3FF);
    for (int i = 0; i < 4; ++i) {
        frame[16 + static_cast<std::size_t>(i)] = static_cast<std::uint16_t>((look.exposureTicks >> (8 * i)) & 0xFF);
    }
    simulation::Readout r;
    r.sensorWidth = look.sensorWidth;
    r.sensorHeight = look.sensorHeight;
    r.left = look.left;
    r.top = look.top;
    r.width = look.width / std::max(look.binning, 1);
    r.height = look.height / std::max(look.binning, 1);
    r.stepX = r.stepY = std::max(look.binning, 1);
    const std::size_t pixels = words - kHeaderWords;
    if (std::size_t(std::max(r.width, 0)) * std::size_t(std::max(r.height, 0)) != pixels && look.sensorWidth > 0) {
        int step = 1;
        while (std::size_t(look.sensorWidth / step) * std::size_t(look.sensorHeight / step) > pixels) {
            ++step;
        }
        r.left = r.top = 0;
        r.stepX = r.stepY = step;
        r.width = look.sensorWidth / step;
        r.height = static_cast<int>(std::min<std::size_t>(pixels / std::size_t(r.width), std::size_t(look.sensorHeight / step)));
    }
    // The mask moves with the window's first pixel; binned pixels keep the sensor's pattern.
    r.mosaic = look.mosaic;
    if (r.stepX == 1 && r.mosaic != simulation::Mosaic::Mono && r.mosaic != simulation::Mosaic::Rgb) {
        static constexpr simulation::Mosaic kOrder[] = {simulation::Mosaic::RGGB, simulation::Mosaic::GRBG,
                                                        simulation::Mosaic::GBRG, simulation::Mosaic::BGGR};
        const int index = static_cast<int>(r.mosaic) - static_cast<int>(simulation::Mosaic::RGGB);
        r.mosaic = kOrder[index ^ (r.left & 1) ^ ((r.top & 1) << 1)];
    }
    r.bits = look.bits;
    r.exposureMs = look.exposureMs;
    r.gain = {look.gain, look.gain, look.gain};
    r.seconds = look.still ? 0.0 : seconds;
    r.seed = look.still ? 0 : number;
    simulation::RenderScene(r, std::span<std::uint16_t>(frame).subspan(kHeaderWords));
    std::memcpy(buffer, frame.data(), words * 2);
    return static_cast<std::uint32_t>(words * 2);
}

}  // namespace

void FrameSource::run()
{
    const auto stopped = [this] {
        std::lock_guard lock(mutex_);
        return stopping_;
    };
    // False when the source stops while the frame waits for its request.
    const auto requested = [this] {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return stopping_ || requests_ > 0; });
        if (stopping_) {
            return false;
        }
        --requests_;
        return true;
    };
    const bool dataTransfer = acquisition_.Flags == 1;
    AmbrFrameInfo** frames = acquisition_.Frames;
    const AmbrFrameCallback callback = acquisition_.Callback;
    const std::int32_t count = script_.frameCount != 0 ? script_.frameCount : acquisition_.FrameCount;
    for (std::int64_t n = 0; count < 0 || n < count; ++n) {
        if (script_.perRequest ? !requested() : stopped()) {
            return;
        }
        AmbrFrameInfo* frame = frames[n % acquisition_.BufferCount];
        std::uint32_t length = 0;
        if (frame && frame->Buffer && !script_.contents.empty()) {
            const std::vector<std::uint8_t>& content = script_.contents[static_cast<std::size_t>(n) % script_.contents.size()];
            length = static_cast<std::uint32_t>(std::min<std::size_t>(content.size(), frame->Size));
            std::memcpy(frame->Buffer, content.data(), length);
        } else if (frame && frame->Buffer && !dataTransfer) {
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
            const std::int32_t set = acquisition_.Sequence[static_cast<std::size_t>(n % sequenceLength_)];
            length = writeDefaultFrame(frame->Buffer, frame->Size, n, scene_ ? scene_(set) : SceneLook{}, seconds);
        }
        data_ = {frame ? frame->Buffer : nullptr, length};
        for (std::int32_t status : script_.statuses) {
            if (stopped()) {
                return;
            }
            if (callback) {
                callback(status, acquisition_.User, dataTransfer ? reinterpret_cast<AmbrFrameInfo*>(&data_) : frame);
            }
        }
        {
            std::unique_lock lock(mutex_);
            ++reported_;
            changed_.notify_all();
            if (changed_.wait_for(lock, std::chrono::milliseconds(script_.paceMs), [this] { return stopping_; })) {
                return;
            }
        }
    }
}

}  // namespace vyk::ambrel
