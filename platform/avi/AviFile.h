#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <span>
#include <utility>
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

    // The places in the header of the fields that close fills in, and the header's size.
    struct HeaderLayout {
        long riffSize = 0;
        long totalFrames = 0;
        long mainBufferSize = 0;
        long streamLength = 0;
        long streamBufferSize = 0;
        long moviSize = 0;
        long moviFourcc = 0;
        long size = 0;
    };

private:
    struct FileCloser {
        void operator()(std::FILE* file) const;
    };
    using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

    struct IndexEntry {
        std::uint32_t flags;
        std::uint32_t offset;
        std::uint32_t size;
    };
    explicit AviFile(FileHandle file) : file_(std::move(file)) {}
    bool writeChunk(std::span<const std::uint8_t> bytes, std::uint32_t flags);
    bool patch(long offset, std::uint32_t value);

    FileHandle file_;
    HeaderLayout layout_;
    bool failed_ = false;
    bool streamCreated_ = false;
    AviStreamInfo info_;
    std::vector<IndexEntry> index_;
    std::uint32_t largestFrame_ = 0;
};

}  // namespace vyk::platform
