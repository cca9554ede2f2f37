#include "app/image/TiffInfo.h"

#include "app/image/ImageFileLimits.h"
#include "app/image/LittleEndian.h"

#include <algorithm>
#include <array>
#include <new>
#include <set>
#include <vector>

namespace {

constexpr std::uint16_t kImageWidth = 256;
constexpr std::uint16_t kImageLength = 257;
constexpr std::uint16_t kBitsPerSample = 258;
constexpr std::uint16_t kCompression = 259;
constexpr std::uint16_t kPhotometric = 262;
constexpr std::uint16_t kStripOffsets = 273;
constexpr std::uint16_t kSamplesPerPixel = 277;
constexpr std::uint16_t kRowsPerStrip = 278;
constexpr std::uint16_t kStripByteCounts = 279;
constexpr std::uint16_t kSampleFormat = 339;
constexpr std::uint16_t kShort = 3;
constexpr std::uint16_t kLong = 4;
constexpr std::size_t kEntryBytes = 12;
constexpr std::uint32_t kHeaderBytes = 8;
constexpr std::uint32_t kEntryCount = 8;

bool ReadAt(ImgByteSource& file, std::uint64_t offset, std::span<std::uint8_t> bytes)
{
    return offset + bytes.size() <= file.GetLength() && file.Seek(offset) && file.Read(bytes) == bytes.size();
}

void AppendEntry(std::vector<std::uint8_t>& out, std::uint16_t tag, std::uint16_t type, std::uint32_t count, std::uint32_t value)
{
    AppendU16(out, tag);
    AppendU16(out, type);
    AppendU32(out, count);
    AppendU32(out, value);
}

} // namespace

void TiffInfo::Init()
{
    width = 0;
    height = 0;
    std::fill(std::begin(bitsPerSample), std::end(bitsPerSample), 0);
    samplesPerPixel = 0;
    photometric = 2;
    stripOffset = 0;
    rowsPerStrip = 0;
    stripBytes = 0;
    data.reset();
}

bool TiffInfo::IsKnownTag(std::uint16_t tag)
{
    switch (tag) {
    case kImageWidth:
    case kImageLength:
    case kBitsPerSample:
    case kCompression:
    case kPhotometric:
    case kStripOffsets:
    case kSamplesPerPixel:
    case kRowsPerStrip:
    case kStripByteCounts:
    case kSampleFormat:
        return true;
    default:
        return false;
    }
}

bool TiffInfo::Read(TiffInfo& record, ImgByteSource& file)
{
    std::array<std::uint8_t, kHeaderBytes> header{};
    if (!ReadAt(file, 0, header) || LoadU16(&header[2]) != 42) {
        return false;
    }
    std::uint32_t offset = LoadU32(&header[4]);
    if (offset == 0) {
        return false;
    }
    record.Init();
    // A chain that comes back to a directory, or never ends, is not a file we can trust.
    std::set<std::uint32_t> visited;
    while (offset != 0) {
        if (!visited.insert(offset).second || static_cast<int>(visited.size()) > kMaxDirectories) {
            return false;
        }
        // A directory that fails (a compression, a short BitsPerSample array) fails the file.
        std::uint32_t next = 0;
        if (!record.ReadIfd(file, offset, next)) {
            return false;
        }
        offset = next;
    }
    return record.height != 0 && record.ReadData(file);
}

bool TiffInfo::ReadIfd(ImgByteSource& file, std::uint32_t offset, std::uint32_t& next)
{
    std::array<std::uint8_t, 2> countBytes{};
    if (!ReadAt(file, offset, countBytes)) {
        return false;
    }
    const std::size_t count = LoadU16(countBytes.data());
    const std::uint64_t end = static_cast<std::uint64_t>(offset) + 2 + count * kEntryBytes + 4;
    if (count == 0 || end > file.GetLength()) {
        return false;
    }
    std::vector<std::uint8_t> entries(count * kEntryBytes + 4);
    if (!ReadAt(file, offset + 2ull, entries)) {
        return false;
    }
    next = LoadU32(&entries[count * kEntryBytes]);
    int bitsRead = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* entry = &entries[i * kEntryBytes];
        const std::uint16_t tag = LoadU16(entry);
        const std::uint16_t type = LoadU16(entry + 2);
        const std::uint32_t n = LoadU32(entry + 4);
        const std::uint32_t value = LoadU32(entry + 8);
        if (!IsKnownTag(tag) || type < 1 || type > 5) {
            continue;
        }
        const bool shortValue = n == 1 && type == kShort;
        const bool longValue = n == 1 && type == kLong;
        const auto low = static_cast<std::uint16_t>(value & 0xFFFF);
        switch (tag) {
        case kImageWidth:
            width = shortValue ? low : width;
            break;
        case kImageLength:
            height = shortValue ? low : height;
            break;
        case kPhotometric:
            photometric = shortValue ? low : photometric;
            break;
        case kSamplesPerPixel:
            samplesPerPixel = shortValue ? low : samplesPerPixel;
            break;
        case kRowsPerStrip:
            rowsPerStrip = shortValue ? low : rowsPerStrip;
            break;
        case kBitsPerSample:
            if (type == kShort && n <= 3) {
                std::array<std::uint8_t, 6> values{};
                if (!ReadAt(file, value, std::span(values).first(2 * n))) {
                    return false;
                }
                for (std::uint32_t k = 0; k < n; ++k) {
                    bitsPerSample[k] = LoadU16(&values[2 * k]);
                }
                bitsRead = static_cast<int>(n);
            }
            break;
        case kCompression:
            if (!shortValue || low != 1) {
                return false;
            }
            break;
        case kStripOffsets:
            stripOffset = longValue ? static_cast<std::int32_t>(value) : stripOffset;
            break;
        case kStripByteCounts:
            stripBytes = longValue ? static_cast<std::int32_t>(value) : stripBytes;
            break;
        default:
            break;
        }
    }
    return bitsRead == samplesPerPixel;
}

bool TiffInfo::ReadData(ImgByteSource& file)
{
    if (width == 0 || photometric != 2 || rowsPerStrip != height || samplesPerPixel != 3 || stripBytes == 0) {
        return false;
    }
    // The strip must lie in the file and hold every sample the image needs.
    const auto offset = static_cast<std::uint32_t>(stripOffset);
    const auto bytes = static_cast<std::uint32_t>(stripBytes);
    const std::uint64_t pixels = static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height);
    const std::uint64_t needed = pixels * 3 * ((bitsPerSample[0] + 7u) / 8);
    if (width < 0 || height <= 0 || pixels > kMaxFilePixels || bytes < needed
        || static_cast<std::uint64_t>(offset) + bytes > file.GetLength()) {
        return false;
    }
    data.reset(new (std::nothrow) std::uint8_t[bytes]);
    if (!data || !ReadAt(file, offset, std::span(data.get(), bytes))) {
        data.reset();
        return false;
    }
    return true;
}

void TiffInfo::Write(ImgByteSink& file, const TiffInfo& record)
{
    WriteIfd(file, record, kHeaderBytes);
    file.Write(std::span(record.data.get(), static_cast<std::size_t>(record.stripBytes)));
}

void TiffInfo::WriteIfd(ImgByteSink& file, const TiffInfo& record, std::uint32_t firstOffset)
{
    const std::uint32_t bitsOffset = kHeaderBytes + 2 + kEntryCount * kEntryBytes + 4;
    const std::uint32_t samples = record.samplesPerPixel;
    std::vector<std::uint8_t> out;
    out.push_back('I');
    out.push_back('I');
    AppendU16(out, 42);
    AppendU32(out, firstOffset);
    AppendU16(out, kEntryCount);
    AppendEntry(out, kImageWidth, kShort, 1, static_cast<std::uint32_t>(record.width));
    AppendEntry(out, kImageLength, kShort, 1, static_cast<std::uint32_t>(record.height));
    AppendEntry(out, kBitsPerSample, kShort, samples, bitsOffset);
    AppendEntry(out, kPhotometric, kShort, 1, 2);
    AppendEntry(out, kStripOffsets, kLong, 1, bitsOffset + 2 * samples);
    AppendEntry(out, kSamplesPerPixel, kShort, 1, 3);
    AppendEntry(out, kRowsPerStrip, kShort, 1, static_cast<std::uint32_t>(record.height));
    AppendEntry(out, kStripByteCounts, kLong, 1, static_cast<std::uint32_t>(record.stripBytes));
    AppendU32(out, 0);
    for (std::uint32_t k = 0; k < samples && k < 3; ++k) {
        AppendU16(out, record.bitsPerSample[k]);
    }
    file.Write(out);
}
