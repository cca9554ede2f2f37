#include "app/image/VykImg.h"

#include "app/image/ImageFileLimits.h"
#include "app/image/ImgByteSource.h"
#include "app/image/JpegDecoder.h"
#include "app/image/JpegEncoder.h"
#include "app/resources/ProgramStrings.h"
#include "app/util/C42Log.h"
#include "app/util/ErrorTable.h"
#include "app/util/UserPrompt.h"
#include "app/util/XErr.h"

#include <new>
#include <vector>

bool VykImg::WriteJpeg(ImgByteSink& file, int quality)
{
    status.Reset();
    VykImg copy;
    if (!copy.Copy(*this) || !copy.UpdateBitmap() || !copy.DibFitsImage() || !copy.FlipVertical()) {
        status.Set(ImgStatus::kFailed);
        return false;
    }
    // The stream grows as it is produced: small images and busy ones at high quality take
    // more than the DIB's own size.
    std::vector<std::uint8_t> stream;
    JpegEncoder encoder;
    encoder.Init(quality);
    try {
        stream.reserve(static_cast<std::size_t>(copy.GetDibBlockSize()));
        if (!encoder.Encode(std::span(copy.GetDibBits(), copy.GetDibBitsSize()), stream, copy.GetWidth(), copy.GetHeight())) {
            status.Set(ImgStatus::kFailed);
            return false;
        }
    } catch (const std::bad_alloc&) {
        status.Set(ImgStatus::kNoMemory);
        return false;
    }
    try {
        file.Write(stream);
    } catch (const XFileErr&) {
        ReportErrorCode8(12);
        return false;
    }
    return true;
}

bool VykImg::ReadJpeg(ImgByteSource& file)
{
    FreePlanes();
    auto refuse = [&file] {
        ShowWarningText(IDS_JPG_HEADER, {});
        C42Log::GetInstance().Write("ReadJpeg(): failed to read file: " + file.GetFilePath(), LOG_EVER, C42Log::kAllDetailBits);
        ShowWarningText(IDS_FORMAT_NOT_SUPPORTED, {});
        return false;
    };
    const std::uint64_t length = file.GetLength();
    if (length > kMaxJpegFileBytes) {
        return refuse();
    }
    std::vector<std::uint8_t> data;
    try {
        data.resize(static_cast<std::size_t>(length));
    } catch (const std::bad_alloc&) {
        ReportError(kErrorToDebugOutput | kErrorTextOnly | kErrorMessageBox, 8);
        return false;
    }
    if (!file.Seek(0) || file.Read(data) != data.size()) {
        return refuse();
    }
    JpegDecoder decoder;
    int width = 0;
    int height = 0;
    std::size_t headerLength = 0;
    if (!decoder.ReadHeader(data, width, height, headerLength)) {
        return refuse();
    }
    if (width == 0 || height == 0) {
        return false;
    }
    if (!InitDib(24, width, height, 0, 0) || !AllocBitmap()) {
        FreePlanes();
        return false;
    }
    // The new block's header is zero, so it becomes the plain 24-bit header of the size.
    InitBitmapInfo();
    if (!decoder.Decode(std::span(data).subspan(headerLength), std::span(GetDibBits(), GetDibBitsSize()))) {
        FreePlanes();
        return false;
    }
    data = {};
    FlipVertical();
    ReleasePlanes();
    auxWord = 0;
    auxFlag = false;
    return PreparePlanes();
}
