#include "platform/ambrel/FrameSource.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

namespace vyk::ambrel {

FrameSource::FrameSource(const AmbrAcquisition& acquisition, FrameScript script, std::int32_t requests)
    : acquisition_(acquisition), script_(std::move(script)), requests_(requests)
{
}

FrameSource::~FrameSource() { stop(); }

void FrameSource::start()
{
    std::shared_ptr<FrameSource> self = shared_from_this();
    // Under the lock, so that a callback that stops its own thread sees it.
    std::lock_guard lock(mutex_);
    thread_ = std::thread([self] { self->run(); });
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

// Without scripted contents an image frame carries a header of the cameras' common format
// (20 words: 12-bit samples, the frame's number from 1, an exposure of 1000 ticks) and a ramp of
// samples, as a camera's frames do.
std::uint32_t writeDefaultFrame(void* buffer, std::uint32_t size, std::int64_t n)
{
    constexpr std::size_t kHeaderWords = 20;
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
    frame[16] = 1000 & 0xFF;
    frame[17] = 1000 >> 8;
    for (std::size_t i = kHeaderWords; i < words; ++i) {
        frame[i] = static_cast<std::uint16_t>((i * 7) & 0xFFF);
    }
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
            length = writeDefaultFrame(frame->Buffer, frame->Size, n);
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
