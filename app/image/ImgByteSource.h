#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

// What the image readers read from: an open file or a buffer in memory, whose length is known
// before the first read.
class ImgByteSource {
public:
    virtual ~ImgByteSource() = default;
    // Copies up to bytes.size() bytes from the current position; the count copied.
    virtual std::size_t Read(std::span<std::uint8_t> bytes) = 0;
    // False when the position lies beyond the end.
    virtual bool Seek(std::uint64_t offset) = 0;
    virtual std::uint64_t GetLength() const = 0;
    // The path of a file; empty for memory.
    virtual std::string GetFilePath() const = 0;
};

// The image writers' target; Write throws XFileErr when the bytes cannot be written.
class ImgByteSink {
public:
    virtual ~ImgByteSink() = default;
    virtual void Write(std::span<const std::uint8_t> bytes) = 0;
};

class ImgMemorySource final : public ImgByteSource {
public:
    explicit ImgMemorySource(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    std::size_t Read(std::span<std::uint8_t> bytes) override;
    bool Seek(std::uint64_t offset) override;
    std::uint64_t GetLength() const override { return bytes_.size(); }
    std::string GetFilePath() const override { return {}; }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t position_ = 0;
};
