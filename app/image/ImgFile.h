#pragma once

#include "app/image/ImgByteSource.h"

#include <cstdio>
#include <string>

// An image file opened for reading or created for writing. Writes go straight to the file, so
// a full device shows at the write that fails.
class ImgFile final : public ImgByteSource, public ImgByteSink {
public:
    enum class Mode { Read, Create };

    ImgFile() = default;
    ~ImgFile() override { Close(); }
    ImgFile(const ImgFile&) = delete;
    ImgFile& operator=(const ImgFile&) = delete;

    bool Open(const std::string& path, Mode mode);
    void Close();

    std::size_t Read(std::span<std::uint8_t> bytes) override;
    bool Seek(std::uint64_t offset) override;
    std::uint64_t GetLength() const override { return length_; }
    std::string GetFilePath() const override { return path_; }
    void Write(std::span<const std::uint8_t> bytes) override;

private:
    std::FILE* file_ = nullptr;
    std::string path_;
    std::uint64_t length_ = 0;
};
