// The defect-list word buffer: the header table, the record order of each level, mask packing,
// byte-swapped buffers, and buffers that announce more than they hold.
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "imaging/defects/CBlemishPixel.h"
#include "imaging/defects/DefektListePuffer.h"
#include "tests/imaging/defects/DefektTestHilfen.h"

namespace {

using defekttest::Columns;
using defekttest::Mask;
using defekttest::OnePointMap;
using defekttest::Point;
using defekttest::Points;
using defekttest::Rows;
using defekttest::Strecke;
using gravimund::defects::WriteWords;
using Words = std::vector<unsigned short>;

// Fill value for buffers before a write. A word that still holds it afterwards was not written.
constexpr unsigned short kUntouched = 0xA5A5;

// Writes with a fixed time, so that whole buffers can be compared, and cuts the result to the
// words used. A failed write still returns the 16 header words, because the tests index into the
// header without checking the size first.
Words Written(const CBlemishPixel& map, int level, std::size_t size = 64)
{
    Words words(size, kUntouched);
    const int n = WriteWords(map, level, static_cast<int>(size), words.data(), 0x12345678);
    // A fatal assertion is not possible in a function that returns a value, so the code goes on
    // after a failure.
    EXPECT_GT(n, 0);
    words.resize(static_cast<std::size_t>(std::max(n, 16)));
    return words;
}

// The buffer needs 16 header words, 2 for each of the two points and 3 for the column: 16 + 4 + 3
// = 23. With one word less the writer returns the needed size negated and touches nothing.
TEST(DefektListePuffer, HeaderAndRecordsOfLevel2)
{
    CBlemishPixel2 map = OnePointMap();
    map.pointCount = map.points.AddPunktDefekt(3, 4);
    map.columnCount = map.columnDefects.AddSpaltenDefekt(7, 1, 9);
    Words words(23, kUntouched);
    EXPECT_EQ(map.WriteToBuffer(22, words.data()), -23);
    EXPECT_EQ(words, Words(23, kUntouched));
    EXPECT_EQ(WriteWords(map, 2, 23, words.data(), 0x12345678), 23);
    // Version, level, the time with its low word first, the counts, the image size and the
    // correlation word. Words 13 to 15 are left as they were, and the records start at 16. Points
    // are stored in the reverse order of AddPunktDefekt: (3, 4) becomes 4, 3.
    EXPECT_EQ(words, (Words{1, 2, 0x5678, 0x1234, 2, 1, 0, 0, 0, 0, 100, 200, 0xEB14, kUntouched, kUntouched,
                            kUntouched, 5, 12, 4, 3, 7, 1, 9}));
    EXPECT_EQ(map.WriteToBuffer(23, words.data()), 23);
}

// The header grows with the level, so the image size moves: words 7 and 8 at level 0, 9 and 10 at
// level 1, 10 and 11 at level 2. A reader has to know the level before it can take the size.
TEST(DefektListePuffer, HeaderWordsOfLevels0And1)
{
    CBlemishPixel level0;
    level0.rows = 10;
    level0.columns = 20;
    level0.rowCount = level0.rowDefects.AddZeilenDefekt(2, 3, 4);
    Words words = Written(level0, 0);
    EXPECT_EQ(words, (Words{1, 0, 0x5678, 0x1234, 0, 0, 1, 10, 20, kUntouched, kUntouched, kUntouched, kUntouched,
                            kUntouched, kUntouched, kUntouched, 2, 3, 4}));

    CBlemishPixel1 level1;
    level1.rows = 10;
    level1.columns = 20;
    const unsigned char mask[] = {1, 0, 1, 1};
    // The box at (5, 6) with height 1 and width 4 is stored as 6, 5, 4, 1, so both pairs are
    // turned round. Its mask {1, 0, 1, 1} fills the bits from the lowest up: 1 + 4 + 8 = 13.
    level1.clusterCount = level1.clusterDefects.AddClusterDefekt(5, 6, 1, 4, mask, 4);
    words = Written(level1, 1);
    EXPECT_EQ(words, (Words{1, 1, 0x5678, 0x1234, 0, 0, 0, 1, 1, 10, 20, kUntouched, kUntouched, kUntouched,
                            kUntouched, kUntouched, 6, 5, 4, 1, 13}));
}

TEST(DefektListePuffer, MaskWordsAndCorrelationWords)
{
    struct Box {
        int height, width, words;
    };
    // Mask bits run on across the rows and are rounded up to whole words once per box: 3 x 5 = 15
    // bits need one word, 17 bits need two, and an empty box needs none.
    for (const Box b : {Box{3, 5, 1}, Box{4, 4, 1}, Box{1, 17, 2}, Box{0, 5, 0}, Box{16, 16, 16}}) {
        CBlemishPixel1 map;
        map.clusterDefects.AddClusterDefekt(0, 0, b.height, b.width);
        map.clusterCount = 1;
        // Length 0 with a null pointer asks for the size: the result is the needed number of
        // words, negated.
        EXPECT_EQ(map.WriteToBuffer(0, nullptr), -(16 + 4 + b.words)) << b.height << "x" << b.width;
    }
    CBlemishPixel1 map;
    map.clusterCount = map.clusterDefects.AddClusterDefekt(0, 0, 1, 17);
    // Of the 17 set pixels, 16 fill the first word and one is left for the lowest bit of the
    // second.
    EXPECT_EQ(Written(map, 1).back(), 1) << "the bits beyond the mask are 0";

    struct Correlation {
        int K;
        unsigned short word;
        int back;
    };
    // The low byte holds the length and the high byte its complement, which lets a reader
    // recognise a valid entry: 20 is 0x14, its complement 0xEB, together 0xEB14. Lengths above 255
    // are limited to 255, so 300 comes back as 255.
    for (const Correlation c : {Correlation{20, 0xEB14, 20}, Correlation{0, 0xFF00, 0}, Correlation{8, 0xF708, 8},
                                Correlation{255, 255, 255}, Correlation{300, 255, 255}}) {
        CBlemishPixel2 m;
        m.correlationLength = c.K;
        Words words = Written(m, 2);
        EXPECT_EQ(words[12], c.word) << c.K;
        CBlemishPixel2 back;
        // A value that differs from the default and from every expected result, so a reader that
        // left the field alone would be noticed.
        back.correlationLength = 99;
        EXPECT_EQ(back.ReadFromBuffer(16, words.data()), 0);
        EXPECT_EQ(back.correlationLength, c.back) << c.K;
    }
    Words words = Written(CBlemishPixel2(), 2);
    // 0x05 is not the complement of 0x05 (that would be 0xFA), so at level 2 the entry is not
    // accepted and the length is 8.
    words[12] = 0x0505;
    CBlemishPixel2 back;
    ASSERT_EQ(back.ReadFromBuffer(16, words.data()), 0);
    EXPECT_EQ(back.correlationLength, 8);
    // With level 3 in the header the same word gives 5: its low byte is used without a matching
    // complement.
    words[1] = 3;
    ASSERT_EQ(back.ReadFromBuffer(16, words.data()), 0);
    EXPECT_EQ(back.correlationLength, 5);
}

// Byte 0 goes to bit 0. Any value other than 0 sets its bit, so the 9 in the last byte sets bit
// 15: 0x8000 + 13 = 0x800D. Unpacking gives back plain 0 and 1.
TEST(DefektListePuffer, ConvertFunctions)
{
    const unsigned char bytes[16] = {1, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9};
    unsigned short word = 7;
    EXPECT_EQ(ConvertNcharTo1short(word, bytes, 4), 4);
    EXPECT_EQ(word, 13);
    EXPECT_EQ(ConvertNcharTo1short(word, bytes, 16), 16);
    EXPECT_EQ(word, 0x800D);
    // One byte more than is unpacked; the 5 in the last place shows that nothing is written behind
    // the 16 requested.
    unsigned char out[17];
    std::memset(out, 5, sizeof out);
    EXPECT_EQ(Convert1shortToNchar(0x800D, out, 16), 16);
    EXPECT_EQ(std::vector<unsigned char>(out, out + 17),
              (std::vector<unsigned char>{1, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 5}));
    // A word holds 1 to 16 flags. Other counts return -1 and leave the target as it was.
    for (int n : {0, -1, 17}) {
        word = 7;
        EXPECT_EQ(ConvertNcharTo1short(word, bytes, n), -1);
        EXPECT_EQ(word, 7);
        EXPECT_EQ(Convert1shortToNchar(0xFFFF, out, n), -1);
        EXPECT_EQ(out[0], 1);
    }
}

// The words in read-only memory, so that a reader writing them would fault.
class ReadOnlyWords {
public:
    // Maps a single page, so the words must fit into it. They have to be copied in first, since
    // the page is writable only until mprotect.
    explicit ReadOnlyWords(const Words& words) : size_(static_cast<std::size_t>(sysconf(_SC_PAGESIZE)))
    {
        memory_ = mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        std::memcpy(memory_, words.data(), words.size() * sizeof(unsigned short));
        mprotect(memory_, size_, PROT_READ);
    }
    ~ReadOnlyWords() { munmap(memory_, size_); }
    // Not const because ReadFromBuffer takes a plain pointer. The memory behind it is still
    // read-only.
    unsigned short* data() const { return static_cast<unsigned short*>(memory_); }

private:
    std::size_t size_;
    void* memory_;
};

TEST(DefektListePuffer, SwappedBuffersAreReadThroughACopy)
{
    Words words = Written(OnePointMap(), 2);
    // Exchanges the two bytes of every word, header included. The version 1 turns into 0x0100 =
    // 256, by which a reader can tell the byte order.
    for (unsigned short& w : words)
        w = static_cast<unsigned short>((w >> 8) | (w << 8));
    ASSERT_EQ(words[0], 256);
    const ReadOnlyWords given(words);
    CBlemishPixel2 back;
    EXPECT_EQ(back.ReadFromBuffer(static_cast<int>(words.size()), given.data()), 0);
    EXPECT_EQ(std::tuple(back.rows, back.columns, back.correlationLength), std::tuple(100, 200, 20));
    EXPECT_EQ(Points(back.points), (std::vector<Point>{{12, 5}}));
    EXPECT_TRUE(std::equal(words.begin(), words.end(), given.data()));
    // Only the level-2 reader knows the other byte order.
    CBlemishPixel1 level1;
    EXPECT_EQ(level1.ReadFromBuffer(static_cast<int>(words.size()), given.data()), -1);
}

// A reader takes buffers of its own level and of lower ones: level 2 reads levels 1 and 0, while
// level 0 refuses level 1 and level 1 refuses level 2. A refused buffer leaves the map unchanged.
TEST(DefektListePuffer, ReadersAcceptTheirLevels)
{
    CBlemishPixel1 clusters;
    clusters.rows = clusters.columns = 30;
    clusters.pointCount = clusters.points.AddPunktDefekt(1, 2);
    const unsigned char mask[] = {1, 0, 0, 1, 1, 1};
    clusters.clusterCount = clusters.clusterDefects.AddClusterDefekt(4, 5, 2, 3, mask, 3);
    const Words level1 = Written(clusters, 1);

    CBlemishPixel2 reader2 = OnePointMap();
    // Gives the target an entry that a level-1 buffer cannot carry. After reading it must be gone,
    // and the correlation length goes from 20 back to 8: lists and values absent from the buffer
    // are reset, not kept.
    reader2.doubleColumnCount = reader2.doubleColumnDefects.AddSpaltenDefekt(1, 1, 1);
    EXPECT_EQ(reader2.ReadFromBuffer(static_cast<int>(level1.size()), const_cast<unsigned short*>(level1.data())), 0);
    EXPECT_EQ(std::tuple(reader2.rows, reader2.pointCount, reader2.clusterCount, reader2.doubleColumnCount,
                         reader2.correlationLength),
              std::tuple(30, 1, 1, 0, 8));
    EXPECT_EQ(Mask(reader2.clusterDefects[0]), (std::vector<std::vector<int>>{{1, 0, 0}, {1, 1, 1}}));

    CBlemishPixel reader0 = OnePointMap();
    EXPECT_EQ(reader0.ReadFromBuffer(static_cast<int>(level1.size()), const_cast<unsigned short*>(level1.data())), -1);
    EXPECT_EQ(Points(reader0.points), (std::vector<Point>{{12, 5}}));

    Words level2 = Written(OnePointMap(), 2);
    CBlemishPixel1 reader1;
    EXPECT_EQ(reader1.ReadFromBuffer(static_cast<int>(level2.size()), level2.data()), -1);
    // The level and then the version are set to unknown values one at a time. The level is put
    // back to 2 first, so that the second refusal can only come from the version.
    level2[1] = 4;
    EXPECT_EQ(reader2.ReadFromBuffer(static_cast<int>(level2.size()), level2.data()), -1);
    level2[1] = 2;
    level2[0] = 2;
    EXPECT_EQ(reader2.ReadFromBuffer(static_cast<int>(level2.size()), level2.data()), -1);
    EXPECT_EQ(reader2.clusterCount, 1) << "unchanged";

    // A level-0 map read back at level 2.
    CBlemishPixel plain;
    plain.rows = 8;
    plain.columns = 9;
    plain.pointCount = plain.points.AddPunktDefekt(7, 8);
    plain.columnCount = plain.columnDefects.AddSpaltenDefekt(3, 0, 7);
    plain.rowCount = plain.rowDefects.AddZeilenDefekt(5, 1, 2);
    Words level0 = Written(plain, 0);
    CBlemishPixel2 full = OnePointMap();
    // A level-0 buffer has no clusters, no double columns and no correlation length, so these
    // become 0, 0 and 8 whatever the map held before.
    ASSERT_EQ(full.ReadFromBuffer(static_cast<int>(level0.size()), level0.data()), 0);
    EXPECT_EQ(Points(full.points), (std::vector<Point>{{7, 8}}));
    EXPECT_EQ(Columns(full.columnDefects), (std::vector<Strecke>{{3, 0, 7}}));
    EXPECT_EQ(Rows(full.rowDefects), (std::vector<Strecke>{{5, 1, 2}}));
    EXPECT_EQ(std::tuple(full.rows, full.columns, full.clusterCount, full.doubleColumnCount, full.correlationLength),
              std::tuple(8, 9, 0, 0, 8));

    // Version 0 uses the counts the map holds.
    Words version0 = Written(plain, 0);
    // In version 0 the counts in the header are not used. The caller sets them in the map
    // beforehand: one point and one column are read, the row defect in the buffer is ignored
    // because rowCount is 0, and the image size stays at the caller's 3 rows.
    version0[0] = 0;
    CBlemishPixel2 counted;
    counted.rows = 3;
    counted.pointCount = 1;
    counted.columnCount = 1;
    ASSERT_EQ(counted.ReadFromBuffer(static_cast<int>(version0.size()), version0.data()), 0);
    EXPECT_EQ(Points(counted.points), (std::vector<Point>{{7, 8}}));
    EXPECT_EQ(Columns(counted.columnDefects), (std::vector<Strecke>{{3, 0, 7}}));
    EXPECT_EQ(std::tuple(counted.rows, counted.rowCount), std::tuple(3, 0));
}

// The announced sizes have to be checked against the length before the map is changed, so each
// failing case must leave the point and the 100 rows of the target in place.
TEST(DefektListePuffer, BuffersShorterThanTheyAnnounce)
{
    const CBlemishPixel2 before = OnePointMap();
    struct Case {
        const char* what;
        Words words;
        int length;
    };
    Words hugeCount = Written(OnePointMap(), 2);
    hugeCount.resize(40, 0);
    // 1000 points would need 2000 words after the header; the buffer has 40 in all.
    hugeCount[4] = 1000;
    Words shortMask = Written(CBlemishPixel2(), 2);
    shortMask[8] = 1;
    // A box of 40 x 40 has 1600 mask bits, which is 100 words, and only one follows.
    shortMask.insert(shortMask.end(), {0, 0, 40, 40, 0xFFFF});
    const Case cases[] = {
        {"1000 points in 40 words", hugeCount, 40},
        {"a mask beyond the end", shortMask, static_cast<int>(shortMask.size())},
        {"shorter than a header", Words(15, 0), 15},
        {"length 0", Words(16, 0), 0},
        {"length below 0", Words(16, 0), -5},
    };
    for (const Case& c : cases) {
        CBlemishPixel2 map = OnePointMap();
        // The exact size, so that an over-read shows under the address sanitizer.
        Words exact = c.words;
        // At least one word is kept, so the pointer stays valid for the lengths 0 and -5 and the
        // refusal must come from the length, not from a null pointer.
        exact.resize(static_cast<std::size_t>(std::clamp<int>(c.length, 1, static_cast<int>(exact.size()))));
        EXPECT_EQ(map.ReadFromBuffer(c.length, exact.data()), -1) << c.what;
        EXPECT_EQ(Points(map.points), Points(before.points)) << c.what;
        EXPECT_EQ(map.rows, 100) << c.what;
    }
    CBlemishPixel2 map;
    EXPECT_EQ(map.ReadFromBuffer(16, nullptr), -1);

    // Version 0 takes the count from the map, so the limit applies there too: 500 points need 1000
    // words, but only 4 follow the header. The old list has to survive the refusal.
    CBlemishPixel2 stale;
    for (int i = 0; i < 500; ++i)
        stale.points.AddPunktDefekt(i, i);
    stale.pointCount = 500;
    Words version0(20, 0);
    EXPECT_EQ(stale.ReadFromBuffer(20, version0.data()), -1);
    EXPECT_EQ(stale.points.count, 500);
}

// A word holds 0 to 65535. Anything outside that range, or a count that does not fit its list,
// makes the writer return -1 rather than store a truncated value, and the buffer stays untouched.
// The check therefore has to come before the first word is written.
TEST(DefektListePuffer, ValuesBeyondAWordAreNotWritten)
{
    struct Case {
        const char* what;
        // Breaks a single thing in an otherwise valid map. Lambdas without captures convert to
        // this plain function pointer.
        void (*spoil)(CBlemishPixel2&);
    };
    const Case cases[] = {
        {"point column", [](CBlemishPixel2& m) { m.points[0].column = 70000; }},
        {"negative row", [](CBlemishPixel2& m) { m.points[0].row = -1; }},
        {"image size", [](CBlemishPixel2& m) { m.columns = 65536; }},
        {"count beyond the list", [](CBlemishPixel2& m) { m.pointCount = 2; }},
        {"negative count", [](CBlemishPixel2& m) { m.rowCount = -1; }},
        {"cluster width", [](CBlemishPixel2& m) {
             m.clusterCount = m.clusterDefects.AddClusterDefekt(0, 0, 1, 1);
             // Set after the add, so that only the stored width is wrong and no mask of that size
             // has to be allocated.
             m.clusterDefects[0].width = 70000;
         }},
        {"double column", [](CBlemishPixel2& m) { m.doubleColumnCount = m.doubleColumnDefects.AddSpaltenDefekt(1, 2, 70000); }},
    };
    for (const Case& c : cases) {
        CBlemishPixel2 map = OnePointMap();
        c.spoil(map);
        Words words(64, kUntouched);
        // The buffer is large enough for each map, so -1 stands for a refused value and not for a
        // missing size, which would be a negated count of at least 16.
        EXPECT_EQ(map.WriteToBuffer(64, words.data()), -1) << c.what;
        EXPECT_EQ(words, Words(64, kUntouched)) << c.what;
    }
    CBlemishPixel2 map = OnePointMap();
    // Null is refused once a length above 0 is given; with length 0 it serves as the size query.
    EXPECT_EQ(map.WriteToBuffer(64, nullptr), -1);
}

TEST(DefektListePuffer, RoundTripOfEveryList)
{
    CBlemishPixel2 map = OnePointMap();
    map.columnCount = map.columnDefects.AddSpaltenDefekt(4, 5, 6);
    map.rowCount = map.rowDefects.AddZeilenDefekt(7, 8, 9);
    map.doubleColumnCount = map.doubleColumnDefects.AddSpaltenDefekt(10, 11, 12);
    std::vector<unsigned char> mask(5 * 7);
    // Sets every third pixel. As a row has 7 pixels, the pattern shifts from row to row, and an
    // exchange of rows or of height and width would show.
    for (std::size_t i = 0; i < mask.size(); ++i)
        mask[i] = (i * 7) % 3 == 0;
    map.clusterCount = map.clusterDefects.AddClusterDefekt(20, 30, 5, 7, mask.data(), 7);
    Words words = Written(map, 2);
    // Header 16, point 2, three line defects of 3 words each, the box 4, and 3 words for the 5 x 7
    // = 35 mask bits.
    EXPECT_EQ(words.size(), 16U + 2 + 9 + 4 + 3);
    CBlemishPixel2 back;
    ASSERT_EQ(back.ReadFromBuffer(static_cast<int>(words.size()), words.data()), 0);
    // Writing the map that was read gives the same words again. This compares every list and
    // header field at once, and works because Written uses the same time for both.
    EXPECT_EQ(Written(back, 2), words);
    EXPECT_EQ(Mask(back.clusterDefects[0]), Mask(map.clusterDefects[0]));
}

}  // namespace
