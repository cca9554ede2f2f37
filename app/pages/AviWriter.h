#pragma once

#include "platform/avi/AviFile.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

class VykImg;

// Writes an image series as uncompressed 24-bit video. The first file takes the base name;
// past the file limit (0x3E800000 bytes) the series goes on in "<base>_1.avi", "<base>_2.avi",
// ... Rate > 0 is frames per second, < 0 seconds per frame, 0 real time in steps of 20 ms.
class AviWriter {
public:
    static constexpr std::uint32_t kFileLimit = 0x3E800000;

    // A lower `fileLimit` makes the series roll over sooner (tests, benchmarks).
    explicit AviWriter(std::uint32_t fileLimit = kFileLimit) : fileLimit_(fileLimit) {}
    virtual ~AviWriter() { Close(); }
    AviWriter(const AviWriter&) = delete;
    AviWriter& operator=(const AviWriter&) = delete;

    // The template image fixes the frame format of every file and must live until Close.
    bool Open(int rate, std::uint32_t startTick, const std::string& baseName, const VykImg& templateImage);
    bool WriteFrame(const VykImg& image);
    void Close();
    bool IsOpen() const { return open_; }

protected:
    // The file library's two calls that can fail, which tests replace.
    virtual std::unique_ptr<vyk::platform::AviFile> CreateFile(const std::string& path);
    virtual bool WriteSample(vyk::platform::AviFile& file, std::int64_t position, std::span<const std::uint8_t> bytes);

private:
    bool OpenNextFile();
    std::string FileName() const;

    std::uint32_t fileLimit_;
    bool open_ = false;
    std::string baseName_;
    const VykImg* template_ = nullptr;
    std::uint32_t startTick_ = 0;
    int rate_ = 0;
    int frameCounter_ = 0;
    std::int64_t firstIndex_ = -1;
    // The position of the last frame of the current file, -1 before its first.
    std::int64_t lastPosition_ = -1;
    int fileIndex_ = 0;
    std::uint32_t bytesWritten_ = 0;
    std::uint32_t frameSize_ = 0;
    // One frame, rows reversed; sized when a file starts.
    std::vector<std::uint8_t> frame_;
    std::unique_ptr<vyk::platform::AviFile> file_;
};
