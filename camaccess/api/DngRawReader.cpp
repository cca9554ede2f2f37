/*
 * Reads the raw samples of a TIFF-based file held in memory into 16-bit rows. Opening walks from
 * the header to the main directory, from there to the optional Exif and the required raw
 * directory, and then checks the strips against the file and the image size. Row reads depend on
 * the fields this leaves behind, so they answer with an error until an open has succeeded. The
 * file is kept as a view, not copied, so its memory must outlive the reads.
 */
#include "camaccess/api/DngRawReader.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

namespace vyk::lumbrix {

namespace {

constexpr std::uint16_t kCfa = 32803;
constexpr std::uint16_t kLinearRaw = 34892;
constexpr std::uint8_t kMakerSignature[8] = {'O', 'S', 'T', 'R', 'E', 'L', 0, 0};

// The entry's value when the tag is there with the count and the value is one of `allowed`
// (any value when none are given).
bool has(IfdTable& ifd, std::uint16_t tag, std::uint32_t count, std::initializer_list<std::uint32_t> allowed = {},
         IfdEntry* found = nullptr)
{
    const std::optional<IfdEntry> entry = ifd.Find(tag, count);
    if (!entry) {
        return false;
    }
    // Filled before the value is tested, so it may hold an entry whose value was refused.
    if (found) {
        *found = *entry;
    }
    return allowed.size() == 0 || std::find(allowed.begin(), allowed.end(), entry->Scalar()) != allowed.end();
}

// Where the bytes of an entry lie: inline for up to four bytes.
std::uint64_t valueBytes(const IfdEntry& entry, std::uint32_t elementBytes)
{
    // Widened first, since a 32-bit product could wrap for a large count.
    return std::uint64_t{entry.count} * elementBytes;
}

}  // namespace

bool IsTiffFrame(std::span<const std::uint8_t> frame) { return frame.size() >= 2 && frame[0] == 0x49 && frame[1] == 0x49; }

bool IsMarkedTiffFrame(std::span<const std::uint8_t> frame)
{
    return frame.size() >= 2 && frame[0] == 0x53 && frame[1] == 0x49;
}

bool DngRawReader::CheckHeader()
{
    // Bytes 0 and 1 hold the byte order, 2 and 3 the number 42, and 4 to 7 the offset of the main
    // directory.
    const std::optional<std::uint16_t> magic = FileLe16(m_file, 2);
    const std::optional<std::uint32_t> first = FileLe32(m_file, 4);
    if (!IsTiffFrame(m_file) || !magic || *magic != 42 || !first) {
        return false;
    }
    m_nMainIfd = *first;
    return true;
}

bool DngRawReader::ReadMainIfd()
{
    IfdTable ifd;
    if (!ifd.Load(m_file, m_nMainIfd)) {
        return false;
    }
    IfdEntry bits{};
    IfdEntry strips{};
    bool ok = has(ifd, 254, 1, {0, 1}) && has(ifd, 256, 1) && has(ifd, 257, 1) && has(ifd, 258, 3, {}, &bits);
    // Three 16-bit values take six bytes and do not fit the entry's four, so the entry holds their
    // offset.
    for (std::uint32_t i = 0; ok && i < 3; ++i) {
        const std::optional<std::uint16_t> value = FileLe16(m_file, std::uint64_t{bits.value} + 2 * i);
        ok = value && *value == 8;
    }
    // The order counts: tag 279 must have as many values as tag 273, whose entry is filled earlier
    // in this chain.
    ok = ok && has(ifd, 259, 1, {1}) && has(ifd, 262, 1, {2}) && has(ifd, 273, 0, {}, &strips) && has(ifd, 274, 1) &&
         has(ifd, 277, 1, {3}) && has(ifd, 278, 1) && has(ifd, 279, strips.count) && has(ifd, 284, 1, {1});
    if (!ok) {
        return false;
    }
    // Without this entry the raw offset stays zero, which Open refuses; a missing Exif offset
    // merely skips that directory.
    if (const std::optional<IfdEntry> raw = ifd.Find(330, 1)) {
        m_nRawIfd = raw->value;
    }
    if (const std::optional<IfdEntry> exif = ifd.Find(34665, 1)) {
        m_nExifIfd = exif->value;
    }
    return true;
}

bool DngRawReader::ReadExifIfd()
{
    IfdTable ifd;
    if (!ifd.Load(m_file, m_nExifIfd) || !has(ifd, 34850, 1) || !has(ifd, 34855, 1)) {
        return false;
    }
    for (std::uint16_t tag : {std::uint16_t{37377}, std::uint16_t{37380}, std::uint16_t{37386}}) {
        IfdEntry rational{};
        // A rational is two 32-bit numbers, so the entry holds an offset to eight bytes.
        if (!has(ifd, tag, 1, {}, &rational) || !InsideFile(m_file, rational.value, 8)) {
            return false;
        }
    }
    if (const std::optional<IfdEntry> note = ifd.Find(37500)) {
        const std::uint64_t bytes = valueBytes(*note, 1);
        if (bytes > 4 && !InsideFile(m_file, note->value, bytes)) {
            return false;
        }
        // Eight bytes or more have passed the range check above, so the comparison stays inside
        // the file.
        if (bytes >= sizeof(kMakerSignature) &&
            std::memcmp(m_file.data() + note->value, kMakerSignature, sizeof(kMakerSignature)) == 0) {
            // The maker's own directory; its values are not used.
            IfdTable maker;
            // The result is not looked at, so an unreadable maker directory does not refuse the
            // file.
            maker.Load(m_file, note->value + static_cast<std::uint32_t>(sizeof(kMakerSignature)));
        }
    }
    if (const std::optional<IfdEntry> unique = ifd.Find(42016, 33)) {
        if (!InsideFile(m_file, unique->value, 33)) {
            return false;
        }
    }
    return true;
}

bool DngRawReader::ReadRawIfd()
{
    IfdTable ifd;
    if (!ifd.Load(m_file, m_nRawIfd)) {
        return false;
    }
    IfdEntry width{}, height{}, bits{}, photometric{}, strips{}, rows{}, counts{};
    if (!has(ifd, 256, 1, {}, &width) || !has(ifd, 257, 1, {}, &height) || !has(ifd, 258, 1, {8, 16}, &bits) ||
        !has(ifd, 259, 1, {1}) || !has(ifd, 262, 1, {kCfa, kLinearRaw}, &photometric) ||
        !has(ifd, 273, 0, {}, &strips) || !has(ifd, 277, 1, {1}) || !has(ifd, 278, 1, {}, &rows) ||
        !has(ifd, 279, strips.count, {}, &counts) || !has(ifd, 284, 1, {1})) {
        return false;
    }
    if (photometric.Scalar() == kCfa && !has(ifd, 33422, 4)) {
        return false;
    }
    m_raw = {width.Scalar(), height.Scalar(), rows.Scalar(), strips.count, strips.value, counts.value,
             bits.Scalar() / 8};
    m_stripType = strips.type;
    m_countType = counts.type;
    if (m_raw.bytesPerSample == 1) {
        // Eight-bit samples need their linearization table, although the expansion is fixed.
        IfdEntry table{};
        if (!has(ifd, 50712, 256, {}, &table) || table.type != 3 || !InsideFile(m_file, table.value, 512)) {
            return false;
        }
        // A missing white level is accepted. The expansion in ReadRows peaks at 255 * 255 / 4 =
        // 16256, below 16383.
        if (const std::optional<IfdEntry> white = ifd.Find(50717); white && white->Scalar() != 16383) {
            return false;
        }
        m_bExpand = true;
    }
    return true;
}

bool DngRawReader::Strip(std::uint32_t index, std::uint32_t& offset, std::uint32_t& bytes)
{
    if (index >= m_raw.strips) {
        return false;
    }
    if (m_raw.strips == 1) {
        // A 16-bit value sits in the low half of the little-endian field, and the rest is masked
        // off.
        offset = m_stripType == 3 ? m_raw.stripOffsets & 0xFFFF : m_raw.stripOffsets;
        bytes = m_countType == 3 ? m_raw.stripCounts & 0xFFFF : m_raw.stripCounts;
        return true;
    }
    // Refills from the strip asked for. Walking 60 strips in order loads batches starting at 0, 25
    // and 50, the last with 10 strips.
    if (index < m_nBatchFirst || index >= m_nBatchFirst + m_nBatchSize) {
        m_nBatchFirst = index;
        m_nBatchSize = std::min(kStripBatch, m_raw.strips - index);
        for (std::uint32_t k = 0; k < m_nBatchSize; ++k) {
            const auto element = [&](std::uint32_t base, std::uint16_t type) -> std::optional<std::uint32_t> {
                const std::uint64_t at = std::uint64_t{base} + std::uint64_t{index + k} * (type == 3 ? 2 : 4);
                if (type == 3) {
                    const std::optional<std::uint16_t> value = FileLe16(m_file, at);
                    return value ? std::optional<std::uint32_t>(*value) : std::nullopt;
                }
                return FileLe32(m_file, at);
            };
            const std::optional<std::uint32_t> o = element(m_raw.stripOffsets, m_stripType);
            const std::optional<std::uint32_t> c = element(m_raw.stripCounts, m_countType);
            if (!o || !c) {
                // Drops the half-filled batch, so a later call cannot take stale entries from it.
                m_nBatchSize = 0;
                return false;
            }
            m_batchOffsets[k] = *o;
            m_batchCounts[k] = *c;
        }
    }
    offset = m_batchOffsets[index - m_nBatchFirst];
    bytes = m_batchCounts[index - m_nBatchFirst];
    return true;
}

std::int32_t DngRawReader::Open(std::span<const std::uint8_t> file)
{
    m_file = file;
    m_bOpen = true;
    // Clears what an earlier file left, so one reader can open several files in turn.
    m_nMainIfd = m_nRawIfd = m_nExifIfd = 0;
    m_raw = {};
    m_bExpand = false;
    m_nBatchFirst = m_nBatchSize = 0;
    // Every step runs; any failure closes the reader.
    const auto step = [&](bool ok) {
        if (!ok) {
            m_bOpen = false;
        }
    };
    step(CheckHeader());
    step(ReadMainIfd());
    if (m_nExifIfd != 0) {
        step(ReadExifIfd());
    }
    step(m_nRawIfd != 0 && ReadRawIfd());
    // The plane must be what the file's strips hold, and every strip inside the file.
    std::uint64_t held = 0;
    // Stops at the first failure, and does not run when a directory was refused.
    for (std::uint32_t s = 0; m_bOpen && s < m_raw.strips; ++s) {
        std::uint32_t offset = 0;
        std::uint32_t bytes = 0;
        step(Strip(s, offset, bytes) && InsideFile(m_file, offset, bytes));
        held += bytes;
    }
    const std::uint64_t samples = std::uint64_t{m_raw.width} * m_raw.height;
    // A positive rowsPerStrip keeps the divisions in ReadStrips defined, and the last condition is
    // there because ReadRows counts bytes in 32 bits. A 6000 by 4000 image has 24,000,000 samples
    // and needs 48,000,000 bytes.
    step(m_raw.width > 0 && m_raw.height > 0 && m_raw.rowsPerStrip > 0 &&
         std::uint64_t{m_raw.strips} * m_raw.rowsPerStrip >= m_raw.height && samples * m_raw.bytesPerSample <= held &&
         samples * 2 <= UINT32_MAX);
    return m_bOpen ? 0 : kLayout;
}

// Needs first below end, which ReadRows checks, since end - 1 would wrap for zero. With 8 rows a
// strip, rows 5 to 19 take rows 5 to 7 of strip 0, the whole of strip 1 and rows 0 to 3 of strip
// 2, packed without gaps.
std::int32_t DngRawReader::ReadStrips(std::uint8_t* destination, std::uint32_t first, std::uint32_t end)
{
    const std::uint64_t rowBytes = std::uint64_t{m_raw.width} * m_raw.bytesPerSample;
    const std::uint32_t r = m_raw.rowsPerStrip;
    for (std::uint32_t s = first / r; s <= (end - 1) / r; ++s) {
        const std::uint32_t from = s == first / r ? first % r : 0;
        const std::uint32_t to = s == (end - 1) / r ? (end - 1) % r + 1 : r;
        std::uint32_t offset = 0;
        std::uint32_t bytes = 0;
        const std::uint64_t skip = from * rowBytes;
        const std::uint64_t length = (to - from) * rowBytes;
        if (!Strip(s, offset, bytes) || skip + length > bytes || !InsideFile(m_file, std::uint64_t{offset} + skip, length)) {
            return kReadFailed;
        }
        std::memcpy(destination, m_file.data() + offset + skip, length);
        destination += length;
    }
    return 0;
}

std::int32_t DngRawReader::ReadRows(std::uint16_t* destination, std::uint32_t& capacity, std::int32_t first,
                                    std::int32_t end)
{
    if (!m_bOpen) {
        return kNotOpen;
    }
    if (first < 0 || first >= end || static_cast<std::uint32_t>(end) > m_raw.height) {
        return kBadRows;
    }
    const std::uint64_t samples = std::uint64_t(end - first) * m_raw.width;
    // Room for 16-bit samples is asked for even when the file has 8-bit ones, because they are
    // expanded in the same buffer.
    if (!destination || capacity < samples * 2) {
        return kBufferTooSmall;
    }
    auto* bytes = reinterpret_cast<std::uint8_t*>(destination);
    if (const std::int32_t result =
            ReadStrips(bytes, static_cast<std::uint32_t>(first), static_cast<std::uint32_t>(end));
        result != 0) {
        // A failure partway may leave earlier strips in the destination; capacity is left
        // unchanged.
        return result;
    }
    if (m_bExpand) {
        // In place from the last sample back: sample i's two bytes lie at or after byte i.
        for (std::uint64_t i = samples; i-- > 0;) {
            const std::uint32_t v = bytes[i];
            // Squares the sample and divides by four: 10 gives 25 and 255 gives 16256.
            const auto expanded = static_cast<std::uint16_t>(v * v / 4);
            std::memcpy(bytes + 2 * i, &expanded, sizeof(expanded));
        }
    }
    capacity = static_cast<std::uint32_t>(samples * 2);
    return 0;
}

// Rows go into the plane back to back without padding, and each failure below is reported as 1.
// The reader stays open afterwards, so ReadRows and the size getters can still be used.
std::int32_t DngRawReader::ReadFromMemory(std::span<const std::uint8_t> file, PlanarImageBuffer& buffer)
{
    if (file.empty() || Open(file) != 0) {
        return 1;
    }
    if (buffer.Allocate(m_raw.width, m_raw.height, 16, 1) != 0) {
        return 1;
    }
    std::uint32_t capacity = m_raw.width * m_raw.height * 2;
    return ReadRows(static_cast<std::uint16_t*>(buffer.Record().Plane), capacity, 0,
                    static_cast<std::int32_t>(m_raw.height)) == 0
               ? 0
               : 1;
}

}  // namespace vyk::lumbrix
