#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <span>
#include <vector>

namespace vyk::platform {

// The stream header fields a video stream is created with.
struct AviStreamInfo {
    std::uint32_t scale = 1;
    std::uint32_t rate = 1;
    std::uint32_t quality = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
};

// A RIFF AVI file with one uncompressed 24-bit video stream ("vids", frames bottom-up, as a
// BITMAPINFOHEADER describes them) and its index. Frames are written at sample positions;
// positions skipped are recorded as empty samples, so that a frame keeps its place in time.
// The headers carry their final sizes and counts once the file is closed.
class AviFile {
public:
    static constexpr std::uint32_t kKeyFrame = 0x10;

    // Creates (or truncates) the file; null when it cannot be created.
    static std::unique_ptr<AviFile> create(const std::filesystem::path& path);
    ~AviFile();
    AviFile(const AviFile&) = delete;
    AviFile& operator=(const AviFile&) = delete;

    // The one video stream and its frame format; false when a stream exists already, a size
    // is not positive or the header cannot be written.
    bool createStream(const AviStreamInfo& info);
    // One frame of `bytes` at `position`, which must not lie before the next free position.
    bool write(std::int64_t position, std::span<const std::uint8_t> bytes, std::uint32_t flags);
    // Writes the index and the final header fields; false when any write failed.
    bool close();

private:
    struct IndexEntry {
        std::uint32_t flags;
        std::uint32_t offset;
        std::uint32_t size;
    };
    explicit AviFile(std::FILE* file) : file_(file) {}
    bool writeChunk(std::span<const std::uint8_t> bytes, std::uint32_t flags);
    bool patch(long offset, std::uint32_t value);

    std::FILE* file_;
    bool failed_ = false;
    bool streamCreated_ = false;
    AviStreamInfo info_;
    std::vector<IndexEntry> index_;
    std::uint32_t largestFrame_ = 0;
};

}  // namespace vyk::platform
