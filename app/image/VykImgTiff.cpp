#include "app/image/VykImg.h"

#include "app/image/TiffInfo.h"
#include "app/util/ErrorTable.h"
#include "app/util/XErr.h"

#include <cstring>
#include <limits>
#include <new>

namespace {

// A TIFF SHORT holds the width and the height.
constexpr int kMaxTiffSide = 65535;

enum class TiffSource { None, Planes, Dib, Grey };

std::uint16_t Sample16(const std::uint8_t* row, int x)
{
    std::uint16_t value;
    std::memcpy(&value, row + 2 * static_cast<std::size_t>(x), 2);
    return value;
}

void PutSample(std::uint8_t*& out, const std::uint8_t* row, int x, int sampleBytes)
{
    if (sampleBytes == 1) {
        *out++ = row[x];
    } else {
        const std::uint16_t value = Sample16(row, x);
        *out++ = static_cast<std::uint8_t>(value);
        *out++ = static_cast<std::uint8_t>(value >> 8);
    }
}

} // namespace

bool VykImg::PackTiffRecord(TiffInfo& record, int mode)
{
    status.Reset();
    const bool hasSamples = HasSize() && s_.bitsPerSample != 0;
    TiffSource source = TiffSource::None;
    int sampleBytes = s_.bytesPerSample;
    switch (mode) {
    case 0:
        if (!hasSamples) {
            status.Set(ImgStatus::kIncomplete);
            return false;
        }
        if (HasPlanes()) {
            source = TiffSource::Planes;
        } else if (DibFitsImage()) {
            // Without colour planes the DIB gives 8-bit samples, as in mode 1.
            source = TiffSource::Dib;
            sampleBytes = 1;
        }
        break;
    case 1:
        // Only a DIB of 3-byte pixels can be read as R, G, B.
        if (GetDataFlags() == 0 || s_.dibBlockSize == 0 || !DibFitsImage()) {
            status.Set(ImgStatus::kIncomplete);
            return false;
        }
        source = TiffSource::Dib;
        sampleBytes = 1;
        break;
    case 2:
        if (!hasSamples || !HasGrey()) {
            status.Set(ImgStatus::kIncomplete);
            return false;
        }
        source = TiffSource::Grey;
        break;
    default:
        status.Set(ImgStatus::kInvalidMode);
        return false;
    }
    if (s_.width > kMaxTiffSide || s_.height > kMaxTiffSide) {
        status.Set(ImgStatus::kFailed);
        return false;
    }
    if (source == TiffSource::None || (sampleBytes != 1 && sampleBytes != 2)) {
        status.Set(ImgStatus::kInternal);
        return false;
    }
    const std::uint64_t bytes = 3ull * static_cast<std::uint64_t>(sampleBytes) * static_cast<std::uint64_t>(s_.width)
                                * static_cast<std::uint64_t>(s_.height);
    if (bytes > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
        status.Set(ImgStatus::kFailed);
        return false;
    }
    record.width = s_.width;
    record.height = s_.height;
    record.rowsPerStrip = s_.height;
    record.samplesPerPixel = 3;
    for (std::uint16_t& bits : record.bitsPerSample) {
        bits = static_cast<std::uint16_t>(8 * sampleBytes);
    }
    record.stripBytes = static_cast<std::int32_t>(bytes);
    record.data.reset(new (std::nothrow) std::uint8_t[bytes]);
    if (!record.data) {
        status.Set(ImgStatus::kNoMemory);
        return false;
    }
    std::uint8_t* out = record.data.get();
    for (int y = 0; y < s_.height; ++y) {
        const std::uint8_t* dib = source == TiffSource::Dib ? s_.dibRows[static_cast<std::size_t>(y)] : nullptr;
        for (int x = 0; x < s_.width; ++x) {
            switch (source) {
            case TiffSource::Dib:
                *out++ = dib[3 * x + 2];
                *out++ = dib[3 * x + 1];
                *out++ = dib[3 * x];
                break;
            case TiffSource::Planes:
                PutSample(out, s_.red.Row(y), x, sampleBytes);
                PutSample(out, s_.green.Row(y), x, sampleBytes);
                PutSample(out, s_.blue.Row(y), x, sampleBytes);
                break;
            default:
                for (int c = 0; c < 3; ++c) {
                    PutSample(out, s_.grey.Row(y), x, sampleBytes);
                }
                break;
            }
        }
    }
    return true;
}

bool VykImg::UnpackTiffRecord(const TiffInfo& record)
{
    FreePlanes();
    s_.bitsPerSample = record.bitsPerSample[0];
    s_.planeType = record.samplesPerPixel;
    kind = -1;
    s_.width = record.width;
    s_.height = record.height;
    name = "<TIFF_IMAGE>";
    exposure = ExposureRecord{};
    auxWord = 0;
    auxFlag = false;
    frameWord = 0;
    const int sampleBytes = static_cast<int>((s_.bitsPerSample + 7) / 8);
    const std::uint64_t needed = 3ull * static_cast<std::uint64_t>(sampleBytes) * static_cast<std::uint64_t>(record.width > 0 ? record.width : 0)
                                 * static_cast<std::uint64_t>(record.height > 0 ? record.height : 0);
    if (!record.data || record.samplesPerPixel != 3 || (sampleBytes != 1 && sampleBytes != 2) || record.stripBytes < 0
        || needed > static_cast<std::uint64_t>(record.stripBytes) || !AllocPlanes()) {
        FreePlanes();
        return false;
    }
    const std::uint8_t* in = record.data.get();
    for (int y = 0; y < s_.height; ++y) {
        std::uint8_t* rows[3] = {s_.red.Row(y), s_.green.Row(y), s_.blue.Row(y)};
        for (int x = 0; x < s_.width; ++x) {
            for (std::uint8_t* row : rows) {
                if (sampleBytes == 1) {
                    row[x] = *in++;
                } else {
                    const auto value = static_cast<std::uint16_t>(in[0] | in[1] << 8);
                    std::memcpy(row + 2 * static_cast<std::size_t>(x), &value, 2);
                    in += 2;
                }
            }
        }
    }
    return true;
}

bool VykImg::WriteTiff(ImgByteSink& file, int mode)
{
    TiffInfo record;
    record.Init();
    if (!PackTiffRecord(record, mode)) {
        return false;
    }
    try {
        TiffInfo::Write(file, record);
    } catch (const XFileErr&) {
        ReportErrorCode8(12);
        return false;
    }
    return true;
}

bool VykImg::ReadTiff(ImgByteSource& file)
{
    TiffInfo record;
    record.Init();
    if (!TiffInfo::Read(record, file) || !UnpackTiffRecord(record)) {
        FreePlanes();
        return false;
    }
    return true;
}
