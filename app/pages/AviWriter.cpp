#include "app/pages/AviWriter.h"

#include "app/image/VykImg.h"
#include "app/shell/TickClock.h"
#include "app/util/ErrorTable.h"

#include <algorithm>
#include <new>

namespace {

constexpr int kMemoryError = 8;
// Shown to the user, not only stored.
constexpr int kMemoryErrorSeverity = 4 | 8;

}  // namespace

std::unique_ptr<vyk::platform::AviFile> AviWriter::CreateFile(const std::string& path)
{
    return vyk::platform::AviFile::create(path);
}

bool AviWriter::WriteSample(vyk::platform::AviFile& file, std::int64_t position, std::span<const std::uint8_t> bytes)
{
    return file.write(position, bytes, vyk::platform::AviFile::kKeyFrame);
}

bool AviWriter::Open(int rate, std::uint32_t startTick, const std::string& baseName, const VykImg& templateImage)
{
    if (open_)
        return true;
    baseName_ = baseName;
    template_ = &templateImage;
    startTick_ = startTick;
    rate_ = rate;
    fileIndex_ = 0;
    // OpenNextFile starts the frame count, the byte count and the real-time origin.
    if (!OpenNextFile())
        return false;
    open_ = true;
    return true;
}

std::string AviWriter::FileName() const
{
    if (fileIndex_ == 0)
        return baseName_;
    const size_t dot = baseName_.find_last_of('.');
    const size_t slash = baseName_.find_last_of("/\\");
    const size_t at = (dot == std::string::npos || (slash != std::string::npos && dot < slash)) ? baseName_.size() : dot;
    return baseName_.substr(0, at) + "_" + std::to_string(fileIndex_) + baseName_.substr(at);
}

bool AviWriter::OpenNextFile()
{
    file_.reset();
    file_ = CreateFile(FileName());
    if (!file_)
        return false;
    frameCounter_ = 0;
    vyk::platform::AviStreamInfo info;
    info.scale = rate_ > 0 ? 1u : rate_ < 0 ? static_cast<std::uint32_t>(-static_cast<std::int64_t>(rate_)) : 20u;
    info.rate = rate_ > 0 ? static_cast<std::uint32_t>(rate_) : rate_ < 0 ? 1u : 1000u;
    info.quality = 10000;
    info.width = template_->GetWidth();
    info.height = template_->GetHeight();
    if (!file_->createStream(info)) {
        file_.reset();
        return false;
    }
    frameSize_ = template_->GetDibBitsSize();
    try {
        frame_.resize(frameSize_);
    } catch (const std::bad_alloc&) {
        ReportError(kMemoryErrorSeverity, kMemoryError);
        file_.reset();
        return false;
    }
    ++fileIndex_;
    firstIndex_ = -1;
    lastPosition_ = -1;
    bytesWritten_ = 0;
    return true;
}

bool AviWriter::WriteFrame(const VykImg& image)
{
    if (!file_)
        return false;
    if (bytesWritten_ > fileLimit_ && !OpenNextFile())
        return false;
    std::int64_t position = frameCounter_;
    if (rate_ == 0) {
        const std::int64_t realTime = static_cast<std::uint32_t>(TickNow() - startTick_) / 20;
        if (firstIndex_ < 0)
            firstIndex_ = realTime;
        // Two frames within one 20 ms step take neighbouring places.
        position = std::max(realTime - firstIndex_, lastPosition_ + 1);
    }
    lastPosition_ = position;
    ++frameCounter_;
    const std::uint32_t rowBytes = image.GetDibRowBytes();
    const int height = image.GetHeight();
    if (!image.GetDibBits() || rowBytes == 0 || static_cast<std::uint64_t>(rowBytes) * height != frameSize_)
        return false;
    for (int row = 0; row < height; ++row)
        std::copy_n(image.GetDibBits() + static_cast<size_t>(height - 1 - row) * rowBytes, rowBytes,
                    frame_.data() + static_cast<size_t>(row) * rowBytes);
    if (!WriteSample(*file_, position, frame_))
        return false;
    bytesWritten_ += frameSize_;
    return true;
}

void AviWriter::Close()
{
    if (!open_)
        return;
    file_.reset();
    frame_ = {};
    open_ = false;
    firstIndex_ = -1;
}
