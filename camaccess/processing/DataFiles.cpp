/*
 * Writes images to disk as a 32-byte header followed by rows of samples. WriteImageDataFile picks
 * a writer from the record's channel code and planes; each writer opens a DataFile, sends the
 * header, converts and writes row by row, and takes its result from Close. The DIB writer also
 * turns the image upright and separates the interleaved colours, so its rows have the same layout
 * as those of the RGB writer with 8-bit samples.
 */
#include "camaccess/processing/DataFiles.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace vyk::lumbrix {

namespace {

// Keeps the low 16 bits and stores the low byte first whatever the host's byte order. put32 relies
// on that cut when it passes its whole value.
void put16(std::uint8_t* at, std::uint32_t value)
{
    at[0] = static_cast<std::uint8_t>(value);
    at[1] = static_cast<std::uint8_t>(value >> 8);
}

void put32(std::uint8_t* at, std::uint32_t value)
{
    put16(at, value);
    put16(at + 2, value >> 16);
}

// An open data file that is closed exactly once: by Close, which reports its result, or by the
// destructor on an early return.
class DataFile {
public:
    // A failed open leaves a null handle, so IsOpen must be checked before Write or Close.
    explicit DataFile(const char* path) : m_file(std::fopen(path, "wb")) {}
    ~DataFile()
    {
        if (m_file) {
            std::fclose(m_file);
        }
    }
    // A copy would hold the same handle, and both destructors would close it.
    DataFile(const DataFile&) = delete;
    DataFile& operator=(const DataFile&) = delete;

    bool IsOpen() const { return m_file != nullptr; }
    bool Write(const void* data, std::size_t bytes) { return std::fwrite(data, 1, bytes, m_file) == bytes; }
    // 0, or 3 when the close fails.
    std::int32_t Close()
    {
        const int result = std::fclose(m_file);
        // After fclose the stream is gone even if it reported an error, so the handle is cleared
        // to keep the destructor from closing it again.
        m_file = nullptr;
        return result == 0 ? 0 : 3;
    }

private:
    std::FILE* m_file;
};

// The header: width, height, bytes per pixel and plane flag, then bytes 8..31 of the info block.
void writeHeader(DataFile& file, std::uint32_t width, std::uint32_t height, std::uint32_t bytesPerPixel,
                 std::uint32_t planes, const DataFileInfo* info)
{
    // The first eight bytes are overwritten below, so whatever the info block holds there does not
    // reach the file. Without a block the rest stays zero.
    DataFileInfo header = info ? *info : DataFileInfo{};
    put16(header.data(), width);
    put16(header.data() + 2, height);
    put16(header.data() + 4, bytesPerPixel);
    put16(header.data() + 6, planes);
    file.Write(header.data(), header.size());
}

bool empty(const char* path) { return !path || !*path; }

// A 16-bit sample row in the file's byte order.
void littleEndianRow(const std::uint8_t* from, std::size_t bytes, std::uint32_t bytesPerSample,
                     std::vector<std::uint8_t>& row)
{
    row.resize(bytes);
    for (std::size_t i = 0; i < bytes; i += bytesPerSample) {
        if (bytesPerSample == 2) {
            // memcpy reads the sample in host order without needing an aligned address; put16 then
            // fixes the order, so 0x0ABC becomes the bytes BC 0A.
            std::uint16_t value;
            std::memcpy(&value, from + i, 2);
            put16(row.data() + i, value);
        } else {
            row[i] = from[i];
        }
    }
}

}  // namespace

DataFileInfo MakeDataFileInfo(const std::uint32_t* callerValue, std::uint32_t bitMask)
{
    DataFileInfo info{};
    // Offsets count from the start of the file. A null caller value is stored as 0 and looks the
    // same as a given 0.
    put32(info.data() + 20, callerValue ? *callerValue : 0);
    put32(info.data() + 24, 1);
    put32(info.data() + 28, bitMask);
    return info;
}

std::int32_t WriteMonoDataFile(const char* path, const void* samples, std::uint32_t width, std::uint32_t height,
                               std::uint32_t bytesPerSample, const DataFileInfo* info)
{
    if (empty(path)) {
        return 1;
    }
    DataFile file(path);
    if (!file.IsOpen()) {
        return 2;
    }
    writeHeader(file, width, height, bytesPerSample, 0, info);
    // Source rows are taken as packed, with no padding between them.
    const std::size_t rowBytes = std::size_t{width} * bytesPerSample;
    std::vector<std::uint8_t> row;
    bool complete = true;
    for (std::uint32_t y = 0; y < height && complete; ++y) {
        littleEndianRow(static_cast<const std::uint8_t*>(samples) + y * rowBytes, rowBytes, bytesPerSample, row);
        complete = file.Write(row.data(), rowBytes);
    }
    // fwrite may only have buffered the data, so a full disk can first show here. The file is
    // closed even after a short write, and that failure then decides the result.
    const std::int32_t closed = file.Close();
    return complete ? closed : 3;
}

std::int32_t WriteRgbDataFile(const char* path, const void* red, const void* green, const void* blue,
                              std::uint32_t width, std::uint32_t height, std::uint32_t bytesPerSample,
                              const DataFileInfo* info)
{
    if (empty(path)) {
        return 1;
    }
    DataFile file(path);
    if (!file.IsOpen()) {
        return 2;
    }
    writeHeader(file, width, height, 3 * bytesPerSample, 1, info);
    const std::size_t rowBytes = std::size_t{width} * bytesPerSample;
    // This order is the order in the file: each image row becomes a blue, a green and a red row.
    const void* const planes[3] = {blue, green, red};
    std::vector<std::uint8_t> row;
    for (std::uint32_t y = 0; y < height; ++y) {
        for (const void* plane : planes) {
            littleEndianRow(static_cast<const std::uint8_t*>(plane) + y * rowBytes, rowBytes, bytesPerSample, row);
            file.Write(row.data(), rowBytes);
        }
    }
    return file.Close();
}

std::int32_t WriteDibDataFile(const char* path, const std::uint8_t* dib, std::uint32_t width, std::uint32_t height)
{
    if (empty(path)) {
        return 1;
    }
    DataFile file(path);
    if (!file.IsOpen()) {
        return 2;
    }
    writeHeader(file, width, height, 3, 1, nullptr);
    // DIB rows are padded to a multiple of four bytes: a width of 5 has 15 bytes of pixels and a
    // stride of 16.
    const std::size_t stride = (std::size_t{width} * 3 + 3) & ~std::size_t{3};
    std::vector<std::uint8_t> row(std::size_t{width} * 3);
    for (std::uint32_t y = 0; y < height; ++y) {
        const std::uint8_t* pixels = dib + static_cast<std::size_t>(height - 1 - y) * stride;  // bottom-up
        for (int channel = 0; channel < 3; ++channel) {
            for (std::uint32_t x = 0; x < width; ++x) {
                // Gathers one colour at a time: for two pixels, B0 G0 R0 B1 G1 R1 becomes B0 B1 G0
                // G1 R0 R1.
                row[channel * std::size_t{width} + x] = pixels[3 * std::size_t{x} + static_cast<std::size_t>(channel)];
            }
        }
        file.Write(row.data(), row.size());
    }
    return file.Close();
}

std::int32_t WriteImageDataFile(const char* path, const LUMX_IMAGE& record, const std::uint32_t* callerValue)
{
    // The signed view also turns away widths above the largest 32-bit int.
    if (static_cast<std::int32_t>(record.Width) <= 0 || record.Height == 0) {
        return 1;
    }
    const DataFileInfo info = MakeDataFileInfo(callerValue, record.BitMask);
    // Rounds up to whole bytes: 8 bits take 1 byte, 12 bits take 2.
    const std::uint32_t bytes = (record.BitsPerSample + 7) / 8;
    if (record.Channels == 1 && record.Plane) {
        return WriteMonoDataFile(path, record.Plane, record.Width, record.Height, bytes, &info);
    }
    if (record.Channels == 3 && record.Red && record.Green && record.Blue) {
        return WriteRgbDataFile(path, record.Red, record.Green, record.Blue, record.Width, record.Height, bytes, &info);
    }
    // This path passes no info block, so the caller value and bit mask do not appear in the file.
    if (record.Channels == LUMX_CHANNELS_DIB && record.Plane) {
        return WriteDibDataFile(path, static_cast<const std::uint8_t*>(record.Plane), record.Width, record.Height);
    }
    return 1;
}

}  // namespace vyk::lumbrix
