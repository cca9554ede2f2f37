#include "app/pages/AviWriter.h"

#include "app/image/VykImg.h"
#include "app/shell/StandInRecord.h"
#include "app/shell/TickClock.h"
#include "app/util/ErrorTable.h"

#include <new>
#include <vector>

namespace {

constexpr int kMemoryError = 8;

}  // namespace

bool AviWriter::Open(int rate, std::uint32_t startTick, const std::string& baseName, const VykImg& templateImage)
{
    RecordStandIn("AviWriter::Open(" + baseName + ")");
    if (open_)
        return true;
    if (failOpen)
        return false;
    baseName_ = baseName;
    template_ = &templateImage;
    startTick_ = startTick;
    rate_ = rate;
    fileIndex_ = 0;
    framesAsked_ = 0;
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
    file_ = vyk::platform::AviFile::create(FileName());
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
    ++fileIndex_;
    firstIndex_ = -1;
    bytesWritten_ = 0;
    return true;
}

bool AviWriter::WriteFrame(const VykImg& image)
{
    RecordStandIn("AviWriter::WriteFrame");
    if (!file_)
        return false;
    if (bytesWritten_ > kFileLimit && !OpenNextFile())
        return false;
    std::int64_t position = frameCounter_;
    if (rate_ == 0) {
        const std::int64_t realTime = static_cast<std::uint32_t>(TickNow() - startTick_) / 20;
        if (firstIndex_ < 0)
            firstIndex_ = realTime;
        position = realTime - firstIndex_;
    }
    ++frameCounter_;
    const std::uint32_t rowBytes = image.GetDibRowBytes();
    const int height = image.GetHeight();
    if (!image.GetDibBits() || rowBytes == 0 || static_cast<std::uint64_t>(rowBytes) * height != frameSize_)
        return false;
    std::vector<std::uint8_t> frame;
    try {
        frame.resize(frameSize_);
    } catch (const std::bad_alloc&) {
        ReportError(4, kMemoryError);
        return false;
    }
    for (int row = 0; row < height; ++row)
        std::copy_n(image.GetDibBits() + static_cast<size_t>(height - 1 - row) * rowBytes, rowBytes,
                    frame.data() + static_cast<size_t>(row) * rowBytes);
    if (++framesAsked_ == failFrameAt)
        return false;
    if (!file_->write(position, frame, vyk::platform::AviFile::kKeyFrame))
        return false;
    bytesWritten_ += frameSize_;
    return true;
}

void AviWriter::Close()
{
    if (!open_)
        return;
    RecordStandIn("AviWriter::Close");
    file_.reset();
    open_ = false;
    firstIndex_ = -1;
}
