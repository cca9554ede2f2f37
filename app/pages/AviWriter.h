#pragma once

#include "platform/avi/AviFile.h"

#include <cstdint>
#include <memory>
#include <string>

class VykImg;

// Writes an image series as uncompressed 24-bit video. The first file takes the base name;
// past 0x3E800000 bytes the series goes on in "<base>_1.avi", "<base>_2.avi", ... Rate > 0 is
// frames per second, < 0 seconds per frame, 0 real time in steps of 20 ms.
class AviWriter {
public:
    static constexpr std::uint32_t kFileLimit = 0x3E800000;

    ~AviWriter() { Close(); }

    // The template image fixes the frame format of every file and must live until Close.
    bool Open(int rate, std::uint32_t startTick, const std::string& baseName, const VykImg& templateImage);
    bool WriteFrame(const VykImg& image);
    void Close();
    bool IsOpen() const { return open_; }

    // Faults on request: the next Open fails, or the n-th WriteFrame after it (1 = the first).
    bool failOpen = false;
    int failFrameAt = 0;

private:
    bool OpenNextFile();
    std::string FileName() const;

    bool open_ = false;
    std::string baseName_;
    const VykImg* template_ = nullptr;
    std::uint32_t startTick_ = 0;
    int rate_ = 0;
    int frameCounter_ = 0;
    std::int64_t firstIndex_ = -1;
    int fileIndex_ = 0;
    std::uint32_t bytesWritten_ = 0;
    std::uint32_t frameSize_ = 0;
    int framesAsked_ = 0;
    std::unique_ptr<vyk::platform::AviFile> file_;
};
