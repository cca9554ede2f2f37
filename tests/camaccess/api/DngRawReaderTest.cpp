// The raw test-image reader on DNG-style files built in memory.

#include "camaccess/api/DngRawReader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace vyk::lumbrix {
namespace {

// Checks DngRawReader against small DNG-style files assembled in memory. A Layout describes one
// variant, buildDng turns it into bytes through TiffBuilder, and the tests compare the samples or
// the error code the reader gives back. The builder and the 8-bit test both take their values from
// sampleAt, so written and expected samples agree. TiffBuilder returns the offset of each block it
// appends, so a block has to go in before the directory that points to it.
struct Entry {
    std::uint16_t tag;
    std::uint16_t type;
    std::uint32_t count;
    std::uint32_t value;
};

// Little-endian TIFF bytes: blocks of data and directories appended in turn.
class TiffBuilder {
public:
    TiffBuilder() { m_bytes = {'I', 'I', 42, 0, 0, 0, 0, 0}; }
    // Returns where the block starts. An odd block gets one zero byte after it, so that the next
    // offset is even as TIFF requires; byte counts therefore have to come from the data, not from
    // offsets.
    std::uint32_t Data(const std::vector<std::uint8_t>& data)
    {
        const auto offset = static_cast<std::uint32_t>(m_bytes.size());
        m_bytes.insert(m_bytes.end(), data.begin(), data.end());
        if (m_bytes.size() % 2 != 0) {
            m_bytes.push_back(0);
        }
        return offset;
    }
    // Writes a 2-byte entry count, 12 bytes per entry and a zero next-directory offset: 14 entries
    // take 2 + 168 + 4 = 174 bytes. Nothing is sorted here, so callers list the tags in ascending
    // order.
    std::uint32_t Ifd(const std::vector<Entry>& entries)
    {
        std::vector<std::uint8_t> d;
        put16(d, static_cast<std::uint16_t>(entries.size()));
        for (const Entry& e : entries) {
            put16(d, e.tag);
            put16(d, e.type);
            put32(d, e.count);
            put32(d, e.value);
        }
        put32(d, 0);
        return Data(d);
    }
    void SetFirstIfd(std::uint32_t offset) { std::memcpy(m_bytes.data() + 4, &offset, 4); }
    std::vector<std::uint8_t>& Bytes() { return m_bytes; }

    static void put16(std::vector<std::uint8_t>& d, std::uint16_t v)
    {
        d.push_back(static_cast<std::uint8_t>(v));
        d.push_back(static_cast<std::uint8_t>(v >> 8));
    }
    static void put32(std::vector<std::uint8_t>& d, std::uint32_t v)
    {
        put16(d, static_cast<std::uint16_t>(v));
        put16(d, static_cast<std::uint16_t>(v >> 16));
    }

private:
    std::vector<std::uint8_t> m_bytes;
};

constexpr std::uint32_t kWidth = 4;
constexpr std::uint32_t kHeight = 6;
constexpr std::uint32_t kRowsPerStrip = 2;

struct Layout {
    std::uint16_t bits = 16;
    std::uint16_t photometric = 32803;
    bool cfaPattern = true;
    std::uint32_t tableEntries = 256;  // 8-bit files only
    bool makerNote = true;
    std::size_t extraMainEntries = 0;  // padding entries of an unknown tag
};

// Sample (r, c) of the raw image: r * 16 + c (16 bits); 128 and 255 first, then r * 40 + c * 9
// (8 bits).
std::uint32_t sampleAt(const Layout& l, std::uint32_t r, std::uint32_t c)
{
    // A wrong sample shows where it came from: 35 is row 2, column 3. The largest value is 83.
    if (l.bits == 16) {
        return r * 16 + c;
    }
    // The formula reaches at most 5 * 40 + 3 * 9 = 227, which still fits a byte.
    return r == 0 && c == 0 ? 128 : r == 0 && c == 1 ? 255 : r * 40 + c * 9;
}

std::vector<std::uint8_t> buildDng(const Layout& l)
{
    TiffBuilder b;
    const std::uint32_t bps = l.bits / 8;
    std::vector<std::uint32_t> offsets;
    std::vector<std::uint32_t> counts;
    // Three strips of two rows, 16 bytes each with 16-bit samples and 8 bytes each with 8-bit
    // ones.
    for (std::uint32_t s = 0; s < kHeight / kRowsPerStrip; ++s) {
        std::vector<std::uint8_t> strip;
        for (std::uint32_t r = s * kRowsPerStrip; r < (s + 1) * kRowsPerStrip; ++r) {
            for (std::uint32_t c = 0; c < kWidth; ++c) {
                const std::uint32_t v = sampleAt(l, r, c);
                strip.push_back(static_cast<std::uint8_t>(v));
                if (bps == 2) {
                    strip.push_back(static_cast<std::uint8_t>(v >> 8));
                }
            }
        }
        offsets.push_back(b.Data(strip));
        counts.push_back(static_cast<std::uint32_t>(strip.size()));
    }
    const auto words = [](const std::vector<std::uint32_t>& v) {
        std::vector<std::uint8_t> d;
        for (std::uint32_t x : v) {
            TiffBuilder::put32(d, x);
        }
        return d;
    };
    // Three 4-byte numbers do not fit an entry's 4-byte value field, so the entries hold offsets
    // to these arrays. The count 3 in tags 273 and 279 is a literal and has to follow kHeight /
    // kRowsPerStrip.
    const std::uint32_t offsetArray = b.Data(words(offsets));
    const std::uint32_t countArray = b.Data(words(counts));
    std::vector<Entry> raw = {{256, 4, 1, kWidth},    {257, 4, 1, kHeight},     {258, 3, 1, l.bits},
                              {259, 3, 1, 1},         {262, 3, 1, l.photometric}, {273, 4, 3, offsetArray},
                              {277, 3, 1, 1},         {278, 4, 1, kRowsPerStrip}, {279, 4, 3, countArray},
                              {284, 3, 1, 1}};
    if (l.cfaPattern) {
        raw.push_back({33422, 1, 4, 0x01000201});
    }
    if (l.bits == 8 && l.tableEntries > 0) {
        // Two bytes per entry, all zero. The 8-bit test still expects v * v / 4, so its expected
        // samples do not come from the table's contents.
        const std::uint32_t table = b.Data(std::vector<std::uint8_t>(l.tableEntries * 2, 0));
        raw.push_back({50712, 3, l.tableEntries, table});
        raw.push_back({50717, 3, 1, 16383});
    }
    const std::uint32_t rawIfd = b.Ifd(raw);

    const std::uint32_t rational = b.Data({1, 0, 0, 0, 1, 0, 0, 0});
    std::vector<std::uint8_t> note = {'O', 'S', 'T', 'R', 'E', 'L', 0, 0};
    TiffBuilder::put16(note, 0);  // an empty maker's directory
    TiffBuilder::put32(note, 0);
    const std::uint32_t noteAt = b.Data(note);
    std::vector<Entry> exif = {{34850, 3, 1, 2}, {34855, 3, 1, 100}, {37377, 10, 1, rational},
                               {37380, 10, 1, rational}, {37386, 5, 1, rational}};
    if (l.makerNote) {
        exif.push_back({37500, 7, static_cast<std::uint32_t>(note.size()), noteAt});
    }
    const std::uint32_t exifIfd = b.Ifd(exif);

    const std::uint32_t eights = b.Data({8, 0, 8, 0, 8, 0});
    const std::uint32_t preview = b.Data({1, 2, 3, 0});
    // Describes a 1 x 1 preview and leads to the raw image through tag 330. The layouts with 42
    // and 43 entries rely on there being 14 entries here before any padding.
    std::vector<Entry> main = {{254, 4, 1, 1},  {256, 3, 1, 1},       {257, 3, 1, 1}, {258, 3, 3, eights},
                               {259, 3, 1, 1},  {262, 3, 1, 2},       {273, 4, 1, preview}, {274, 3, 1, 1},
                               {277, 3, 1, 3},  {278, 3, 1, 1},       {279, 4, 1, 3}, {284, 3, 1, 1},
                               {330, 4, 1, rawIfd}, {34665, 4, 1, exifIfd}};
    for (std::size_t i = 0; i < l.extraMainEntries; ++i) {
        main.push_back({65000, 3, 1, 0});
    }
    b.SetFirstIfd(b.Ifd(main));
    return b.Bytes();
}

TEST(DngRawReader, ReadsSixteenBitStripsIntoOnePlane)
{
    const std::vector<std::uint8_t> file = buildDng({});
    PlanarImageBuffer plane;
    DngRawReader reader;
    ASSERT_EQ(reader.ReadFromMemory(file, plane), 0);
    const LUMX_IMAGE& image = plane.Record();
    ASSERT_EQ(image.Width, kWidth);
    ASSERT_EQ(image.Height, kHeight);
    const auto* samples = static_cast<const std::uint16_t*>(image.Plane);
    for (std::uint32_t r = 0; r < kHeight; ++r) {
        for (std::uint32_t c = 0; c < kWidth; ++c) {
            EXPECT_EQ(samples[r * kWidth + c], r * 16 + c) << r << "," << c;
        }
    }
}

TEST(DngRawReader, RowRangesAcrossStrips)
{
    const std::vector<std::uint8_t> file = buildDng({});
    DngRawReader reader;
    std::vector<std::uint16_t> rows(kWidth * kHeight);
    // In bytes: exactly the 32 that four rows of four 16-bit samples take.
    std::uint32_t capacity = 4 * kWidth * 2;
    EXPECT_EQ(reader.ReadRows(rows.data(), capacity, 0, 1), DngRawReader::kNotOpen);
    ASSERT_EQ(reader.Open(file), 0);
    // The end row is excluded. Rows 1 to 4 begin in the middle of the first strip, take the whole
    // second one and stop halfway through the third.
    ASSERT_EQ(reader.ReadRows(rows.data(), capacity, 1, 5), 0);
    EXPECT_EQ(capacity, 4 * kWidth * 2);
    for (std::uint32_t i = 0; i < 4 * kWidth; ++i) {
        // For i = 5 this is row 2, column 1, so 2 * 16 + 1 = 33.
        EXPECT_EQ(rows[i], (1 + i / kWidth) * 16 + i % kWidth);
    }
    // Large enough that the row range has to be the reason: 3 to 3 is empty, and 7 lies past the
    // last row.
    capacity = 1000;
    EXPECT_EQ(reader.ReadRows(rows.data(), capacity, 3, 3), DngRawReader::kBadRows);
    EXPECT_EQ(reader.ReadRows(rows.data(), capacity, 0, 7), DngRawReader::kBadRows);
    capacity = 2 * kWidth * 2 - 1;
    EXPECT_EQ(reader.ReadRows(rows.data(), capacity, 0, 2), DngRawReader::kBufferTooSmall);
}

TEST(DngRawReader, EightBitSamplesAreExpandedThroughTheirSquare)
{
    Layout l;
    l.bits = 8;
    PlanarImageBuffer plane;
    DngRawReader reader;
    ASSERT_EQ(reader.ReadFromMemory(buildDng(l), plane), 0);
    const auto* samples = static_cast<const std::uint16_t*>(plane.Record().Plane);
    for (std::uint32_t r = 0; r < kHeight; ++r) {
        for (std::uint32_t c = 0; c < kWidth; ++c) {
            const std::uint32_t v = sampleAt(l, r, c);
            // Integer division drops the remainder: 49 at row 1, column 1 gives 2401 / 4 = 600.
            EXPECT_EQ(samples[r * kWidth + c], v * v / 4);
        }
    }
    EXPECT_EQ(samples[0], 4096);
    EXPECT_EQ(samples[1], 16256);
}

TEST(DngRawReader, LayoutsThatAreNotAccepted)
{
    // True for kLayout alone; any other result, success included, gives false.
    const auto refused = [](Layout l) {
        DngRawReader reader;
        return reader.Open(buildDng(l)) == DngRawReader::kLayout;
    };
    Layout noTable;
    noTable.bits = 8;
    noTable.tableEntries = 0;
    EXPECT_TRUE(refused(noTable));
    Layout shortTable = noTable;
    shortTable.tableEntries = 255;
    EXPECT_TRUE(refused(shortTable));
    Layout cfaWithoutPattern;
    cfaWithoutPattern.cfaPattern = false;
    EXPECT_TRUE(refused(cfaWithoutPattern));
    Layout linear = cfaWithoutPattern;
    linear.photometric = 34892;
    EXPECT_FALSE(refused(linear)) << "linear raw needs no pattern";
    Layout crowded;
    // 29 padding entries on top of the builder's 14 make 43, one more than the 42 that the full
    // layout below shows to be accepted.
    crowded.extraMainEntries = 43 - 14;
    EXPECT_TRUE(refused(crowded)) << "43 entries";
    Layout full;
    full.extraMainEntries = 42 - 14;
    EXPECT_FALSE(refused(full));
    Layout noNote;
    noNote.makerNote = false;
    EXPECT_FALSE(refused(noNote));
}

TEST(DngRawReader, FramesThatAreNotTiffOrLieOutsideTheFile)
{
    std::vector<std::uint8_t> file = buildDng({});
    EXPECT_TRUE(IsTiffFrame(file));
    file[0] = 'M';
    file[1] = 'M';
    EXPECT_FALSE(IsTiffFrame(file));
    PlanarImageBuffer plane;
    DngRawReader reader;
    EXPECT_EQ(reader.ReadFromMemory(file, plane), 1) << "big-endian files are not read";
    file[0] = 'S';
    file[1] = 'I';
    EXPECT_TRUE(IsMarkedTiffFrame(file));
    EXPECT_EQ(reader.ReadFromMemory({}, plane), 1);

    // Cut anywhere, the file is refused without reading outside it.
    const std::vector<std::uint8_t> whole = buildDng({});
    // The main directory is the last block, so every cut damages it. The file has 502 bytes and
    // the longest cut 497, and the step of 7 gives both odd and even lengths.
    for (std::size_t size = 0; size < whole.size(); size += 7) {
        const std::vector<std::uint8_t> cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size));
        EXPECT_EQ(reader.ReadFromMemory(cut, plane), 1) << size;
    }
}

}  // namespace
}  // namespace vyk::lumbrix
