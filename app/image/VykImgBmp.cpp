#include "app/image/VykImg.h"

#include "app/image/ImageFileLimits.h"
#include "app/image/ImgByteSource.h"
#include "app/image/LittleEndian.h"
#include "app/util/ErrorTable.h"
#include "app/util/XErr.h"

#include <algorithm>
#include <array>
#include <limits>
#include <new>
#include <vector>

namespace {

constexpr std::uint16_t kBmpType = 0x4D42;
constexpr std::uint32_t kFileHeaderBytes = 14;
constexpr std::uint32_t kInfoHeaderBytes = 40;
constexpr std::uint32_t kHeadersBytes = kFileHeaderBytes + kInfoHeaderBytes;
constexpr int kReported = kErrorToDebugOutput | kErrorTextOnly | kErrorMessageBox;

BitmapInfoHeader ParseInfoHeader(const std::uint8_t* bytes)
{
    BitmapInfoHeader header{};
    header.biSize = LoadU32(bytes);
    header.biWidth = static_cast<std::int32_t>(LoadU32(bytes + 4));
    header.biHeight = static_cast<std::int32_t>(LoadU32(bytes + 8));
    header.biPlanes = LoadU16(bytes + 12);
    header.biBitCount = LoadU16(bytes + 14);
    header.biCompression = LoadU32(bytes + 16);
    header.biSizeImage = LoadU32(bytes + 20);
    header.biXPelsPerMeter = static_cast<std::int32_t>(LoadU32(bytes + 24));
    header.biYPelsPerMeter = static_cast<std::int32_t>(LoadU32(bytes + 28));
    header.biClrUsed = LoadU32(bytes + 32);
    header.biClrImportant = LoadU32(bytes + 36);
    return header;
}

void AppendInfoHeader(std::vector<std::uint8_t>& out, const BitmapInfoHeader& header)
{
    AppendU32(out, header.biSize);
    AppendU32(out, static_cast<std::uint32_t>(header.biWidth));
    AppendU32(out, static_cast<std::uint32_t>(header.biHeight));
    AppendU16(out, header.biPlanes);
    AppendU16(out, header.biBitCount);
    AppendU32(out, header.biCompression);
    AppendU32(out, header.biSizeImage);
    AppendU32(out, static_cast<std::uint32_t>(header.biXPelsPerMeter));
    AppendU32(out, static_cast<std::uint32_t>(header.biYPelsPerMeter));
    AppendU32(out, header.biClrUsed);
    AppendU32(out, header.biClrImportant);
}

bool IsDibDepth(int bits)
{
    return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

} // namespace

bool VykImg::WriteBmp(ImgByteSink& file)
{
    const std::uint64_t rowsBytes = static_cast<std::uint64_t>(s_.dibRowBytes) * static_cast<std::uint64_t>(s_.height);
    if (GetDataFlags() != 7 || !HasSize() || s_.dibRows.size() != static_cast<std::size_t>(s_.height) || rowsBytes != s_.dibBitsSize) {
        status.Set(ImgStatus::kIncomplete);
        return false;
    }
    if (s_.dibHeader->biSizeImage == 0) {
        s_.dibHeader->biSizeImage = s_.dibBitsSize;
    }
    // 3-byte pixels are written with a 24-bit header; a palettised DIB read from a file keeps
    // the header that describes its rows.
    BitmapInfoHeader header = *s_.dibHeader;
    if (s_.dibBytesPerPixel == 3) {
        FitBitmapInfo24(header, s_.width, s_.height);
    }
    const std::uint32_t paletteBytes = 4 * s_.paletteColours;
    std::vector<std::uint8_t> head;
    AppendU16(head, kBmpType);
    AppendU32(head, kHeadersBytes + paletteBytes + s_.dibBitsSize);
    AppendU16(head, 0);
    AppendU16(head, 0);
    AppendU32(head, kHeadersBytes + paletteBytes);
    AppendInfoHeader(head, header);
    const std::uint8_t* palette = s_.dibBlock.get() + kInfoHeaderBytes;
    head.insert(head.end(), palette, palette + paletteBytes);
    try {
        file.Write(head);
        // Rows lie top-down in memory and bottom-up in the file.
        for (int y = s_.height - 1; y >= 0; --y) {
            file.Write(std::span<const std::uint8_t>(s_.dibRows[static_cast<std::size_t>(y)], s_.dibRowBytes));
        }
    } catch (const XFileErr&) {
        ReportErrorCode8(12);
        return false;
    }
    return true;
}

bool VykImg::ReadBmp(ImgByteSource& file)
{
    FreePlanes();
    std::array<std::uint8_t, kHeadersBytes> bytes{};
    if (!file.Seek(0) || file.Read(std::span(bytes).first(kFileHeaderBytes)) != kFileHeaderBytes) {
        ReportErrorCode8(13);
        return false;
    }
    if (LoadU16(bytes.data()) != kBmpType) {
        ReportErrorCode8(18);
        return false;
    }
    if (file.Read(std::span(bytes).subspan(kFileHeaderBytes)) != kInfoHeaderBytes) {
        ReportErrorCode8(13);
        return false;
    }
    const std::uint32_t offBits = LoadU32(&bytes[10]);
    BitmapInfoHeader header = ParseInfoHeader(&bytes[kFileHeaderBytes]);
    // Every field that sizes a buffer or a read is checked against the file first.
    const std::int64_t height = header.biHeight;
    const std::uint64_t rows = static_cast<std::uint64_t>(height < 0 ? -height : height);
    const std::uint64_t length = file.GetLength();
    if (header.biSize != kInfoHeaderBytes || offBits < kHeadersBytes || offBits > length || header.biWidth <= 0 || rows == 0
        || rows > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()) || !IsDibDepth(header.biBitCount)
        || header.biClrUsed > 256 || kHeadersBytes + 4ull * header.biClrUsed > offBits) {
        ReportErrorCode8(13);
        return false;
    }
    if (header.biCompression != 0) {
        ReportErrorCode8(14);
        return false;
    }
    const std::uint64_t rowBytes = (static_cast<std::uint64_t>(header.biBitCount) * static_cast<std::uint64_t>(header.biWidth) + 31) / 32 * 4;
    // biSizeImage sizes nothing here; one that claims more than the file holds marks a cut file.
    if (static_cast<std::uint64_t>(header.biWidth) * rows > kMaxFilePixels || rowBytes * rows > length - offBits
        || header.biSizeImage > length - offBits) {
        ReportError(kReported, 16);
        return false;
    }
    if (!InitDib(header.biBitCount, header.biWidth, static_cast<int>(rows), 0, header.biClrUsed)) {
        FreePlanes();
        ReportError(kReported, 8);
        return false;
    }
    if (!ReadBmpBlock(file, header, offBits, height < 0)) {
        FreePlanes();
        return false;
    }
    s_.planeType = kNoPlanes;
    name = file.GetFilePath();
    auxWord = 0;
    auxFlag = false;
    return true;
}

bool VykImg::ReadBmpBlock(ImgByteSource& file, const BitmapInfoHeader& fileHeader, std::uint32_t offBits, bool topDown)
{
    // The colour table lies between the headers and the pixels; whatever else is there is
    // left unread.
    const std::uint32_t gap = offBits - kHeadersBytes;
    const std::uint32_t tableEntries = std::min(s_.paletteColours, gap / 4);
    if (gap > 4 * tableEntries) {
        ReportErrorCode8(15);
    }
    const std::uint32_t paletteBytes = 4 * s_.paletteColours;
    const std::size_t block = kInfoHeaderBytes + paletteBytes + static_cast<std::size_t>(s_.dibBitsSize);
    std::unique_ptr<std::uint8_t[]> memory(new (std::nothrow) std::uint8_t[block]());
    std::vector<std::uint8_t*> rowTable;
    try {
        rowTable.resize(static_cast<std::size_t>(s_.height));
    } catch (const std::bad_alloc&) {
        memory.reset();
    }
    if (!memory) {
        ReportError(kReported, 8);
        return false;
    }
    std::uint8_t* table = memory.get() + kInfoHeaderBytes;
    std::uint8_t* bits = table + paletteBytes;
    const std::span<std::uint8_t> tableBytes(table, 4 * tableEntries);
    if (!file.Seek(kHeadersBytes) || file.Read(tableBytes) != tableBytes.size() || !file.Seek(offBits)
        || file.Read(std::span(bits, s_.dibBitsSize)) != s_.dibBitsSize) {
        ReportError(kReported, 16);
        return false;
    }
    for (int i = 0; i < s_.height; ++i) {
        rowTable[static_cast<std::size_t>(i)] = bits + static_cast<std::size_t>(i) * s_.dibRowBytes;
    }
    if (!topDown) {
        for (int i = 0; i < s_.height / 2; ++i) {
            std::swap_ranges(rowTable[static_cast<std::size_t>(i)], rowTable[static_cast<std::size_t>(i)] + s_.dibRowBytes,
                             rowTable[static_cast<std::size_t>(s_.height - 1 - i)]);
        }
    }
    if (s_.paletteColours != 0) {
        std::vector<PaletteEntry> entries(s_.paletteColours, PaletteEntry{0, 0, 0, 0});
        for (std::uint32_t i = 0; i < tableEntries; ++i) {
            entries[i] = PaletteEntry{table[4 * i + 2], table[4 * i + 1], table[4 * i], 0};
        }
        SetPalette(entries);
    }
    BitmapInfoHeader* header = new (memory.get()) BitmapInfoHeader(fileHeader);
    header->biHeight = s_.height;
    if (header->biSizeImage != 0) {
        header->biSizeImage = s_.dibBitsSize;
    }
    s_.dibBlock = std::move(memory);
    s_.dibHeader = header;
    s_.dibInfo = header;
    s_.dibBits = bits;
    s_.dibRows = std::move(rowTable);
    s_.dibBlockSize = static_cast<int>(block);
    s_.paletteBytes = static_cast<int>(paletteBytes);
    s_.dibSize = {s_.width, s_.height};
    s_.dibColours = s_.paletteColours;
    return true;
}
