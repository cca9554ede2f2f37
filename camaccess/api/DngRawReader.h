#pragma once

#include "camaccess/api/IfdTable.h"
#include "camaccess/processing/ImageBuffers.h"

#include <cstdint>
#include <span>

namespace vyk::lumbrix {

// A frame that is a little-endian TIFF file ("II"), and one marked "SI" for pass-through.
bool IsTiffFrame(std::span<const std::uint8_t> frame);
bool IsMarkedTiffFrame(std::span<const std::uint8_t> frame);

// Reads the raw samples of a DNG-style file in memory: uncompressed strips of one raw
// sub-image of 8 or 16 bits, an 8-bit RGB preview as the main image. Every offset is checked
// against the file's size.
class DngRawReader {
public:
    static constexpr std::int32_t kNotOpen = -101;
    static constexpr std::int32_t kLayout = -102;
    static constexpr std::int32_t kBufferTooSmall = -103;
    static constexpr std::int32_t kReadFailed = -114;
    static constexpr std::int32_t kBadRows = -115;

    // 0 when the image was read into one 16-bit plane of the buffer, else 1.
    std::int32_t ReadFromMemory(std::span<const std::uint8_t> file, PlanarImageBuffer& buffer);
    // 0, or kLayout when the file's layout is not accepted.
    std::int32_t Open(std::span<const std::uint8_t> file);
    // Rows [first, end) as 16-bit samples; `capacity` in bytes, set to what was written.
    std::int32_t ReadRows(std::uint16_t* destination, std::uint32_t& capacity, std::int32_t first, std::int32_t end);
    void Close() { m_bOpen = false; }

    std::int32_t Width() const { return static_cast<std::int32_t>(m_raw.width); }
    std::int32_t Height() const { return static_cast<std::int32_t>(m_raw.height); }
    std::int32_t BytesPerSample() const { return static_cast<std::int32_t>(m_raw.bytesPerSample); }

private:
    struct RawImage {
        std::uint32_t width = 0;
        std::uint32_t height = 0;
        std::uint32_t rowsPerStrip = 0;
        std::uint32_t strips = 0;
        std::uint32_t stripOffsets = 0;  // the offset itself for a single strip
        std::uint32_t stripCounts = 0;   // the byte count itself for a single strip
        std::uint32_t bytesPerSample = 0;
    };
    static constexpr std::uint32_t kStripBatch = 25;

    bool CheckHeader();
    bool ReadMainIfd();
    bool ReadExifIfd();
    bool ReadRawIfd();
    // Strip `index`'s offset and byte count, fetched a batch at a time.
    bool Strip(std::uint32_t index, std::uint32_t& offset, std::uint32_t& bytes);
    std::int32_t ReadStrips(std::uint8_t* destination, std::uint32_t first, std::uint32_t end);

    std::span<const std::uint8_t> m_file;
    bool m_bOpen = false;
    std::uint32_t m_nMainIfd = 0;
    std::uint32_t m_nRawIfd = 0;
    std::uint32_t m_nExifIfd = 0;
    RawImage m_raw;
    bool m_bExpand = false;
    std::uint16_t m_stripType = 4;  // SHORT (3) or LONG arrays
    std::uint16_t m_countType = 4;
    std::array<std::uint32_t, kStripBatch> m_batchOffsets{};
    std::array<std::uint32_t, kStripBatch> m_batchCounts{};
    std::uint32_t m_nBatchFirst = 0;
    std::uint32_t m_nBatchSize = 0;
};

}  // namespace vyk::lumbrix
