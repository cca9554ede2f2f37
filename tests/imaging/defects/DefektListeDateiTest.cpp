// The defect-list text file: the exact bytes of the written examples, reading at all three
// levels, and malformed or hostile files.
#include <gtest/gtest.h>

#include <dirent.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "imaging/defects/CBlemishPixel.h"
#include "imaging/defects/DefektListeDatei.h"
#include "tests/imaging/defects/DefektTestHilfen.h"

namespace {

namespace fs = std::filesystem;
using defekttest::Mask;
using defekttest::OnePointMap;
using defekttest::Point;
using defekttest::Points;
using gravimund::defects::SaveText;

// Gives every test a temporary folder of its own, so file names may repeat between tests and a
// check for an empty folder means something.
class DefektListeDatei : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the X characters in place, so it needs a writable string, and the
        // folder name is taken over only after the call succeeded.
        std::string pattern = (fs::temp_directory_path() / "defektliste.XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
    }
    void TearDown() override { fs::remove_all(folder_); }

    std::string Read(const std::string& name) const
    {
        // Binary mode keeps CR LF as it stands on disk. A file that cannot be opened gives an
        // empty string.
        std::ifstream in(folder_ + "/" + name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    void Write(const std::string& name, const std::string& bytes) const
    {
        // The temporary stream is closed at the end of this statement, so the bytes are on disk
        // before a test calls Load. An existing file is replaced.
        std::ofstream(folder_ + "/" + name, std::ios::binary) << bytes;
    }
    // Every line of a saved file: printable ASCII and tabs, ended by CR LF.
    static void ExpectPlainLines(const std::string& bytes)
    {
        // These two checks stop the function on failure because the code after them depends on
        // them: size() - 2 would wrap on an empty string, and the CR LF at the end guarantees that
        // every CR in the loop has a following byte.
        ASSERT_FALSE(bytes.empty());
        ASSERT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            const unsigned char c = static_cast<unsigned char>(bytes[i]);
            if (c == '\r')
                EXPECT_EQ(bytes[i + 1], '\n') << i;
            else if (c == '\n')
                EXPECT_EQ(bytes[i - 1], '\r') << i;
            else
                EXPECT_TRUE(c == '\t' || (c >= 0x20 && c <= 0x7E)) << i;
        }
    }
    // Counts the entries the system lists for this process. The iterator's own descriptor is
    // included each time, so only the difference between two calls is meaningful.
    static int OpenDescriptors()
    {
        int n = 0;
        for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd"))
            ++n;
        return n;
    }

    std::string folder_;
};

// The file for the map with one point, written with time 0. "Log" lines separate the sections, and
// an empty list leaves only its separator. A point line holds its two numbers in the reverse order
// of Points: "5, 12" here is {12, 5} in the tests.
const char* const kOnePointFile =
    "Log  \r\n"
    "Log \t Erzeugungszeit (GM) : Thu Jan  1 00:00:00 1970\r\n"
    "Log  \r\n"
    "Anzahl \t Punktdefekte : 1\t Spaltendefekte : 0\t Zeilendefekte : 0\t Clusterdefekte : 0"
    "\t DoppelSpaltendefekte : 0\t Zeilenanzahl : 100\t Spaltenanzahl : 200\t Korrelationslaenge : 20 \r\n"
    "Log  \r\n"
    "PD \t 5 \t 12 \r\n"
    "Log  \r\nLog  \r\nLog  \r\nLog  \r\nLog  \r\n";

// SaveText takes the time as an argument, which makes the whole file predictable down to the
// creation line. No "one.txt~" may remain next to the result after a successful save.
TEST_F(DefektListeDatei, OnePointMapIsWrittenExactlyAndReadAtEveryLevel)
{
    CBlemishPixel2 map = OnePointMap();
    ASSERT_EQ(SaveText(map, 2, "one.txt", folder_, 0), 0);
    EXPECT_EQ(Read("one.txt"), kOnePointFile);
    EXPECT_EQ(map.fileName, "one.txt");
    EXPECT_FALSE(fs::exists(folder_ + "/one.txt~"));

    CBlemishPixel2 level2;
    EXPECT_EQ(level2.Load("one.txt", folder_), 0);
    EXPECT_EQ(std::tuple(level2.rows, level2.columns, level2.correlationLength, level2.pointCount),
              std::tuple(100, 200, 20, 1));
    EXPECT_EQ(Points(level2.points), (std::vector<Point>{{12, 5}}));
    // Level 0 takes the values behind the first five colons: its image size comes from the
    // cluster and double-column counts.
    CBlemishPixel level0;
    // A level-0 reader succeeds on a level-2 file, yet its image size is not the real one, 100 x
    // 200. Only the point list can be relied on here.
    EXPECT_EQ(level0.Load("one.txt", folder_), 0);
    EXPECT_EQ(std::tuple(level0.rows, level0.columns, level0.pointCount), std::tuple(0, 0, 1));
    // Level 1 takes one value more: the fifth, the double-column count 0, becomes the rows, and
    // the sixth, the real row count 100, becomes the columns.
    CBlemishPixel1 level1;
    EXPECT_EQ(level1.Load("one.txt", folder_), 0);
    EXPECT_EQ(std::tuple(level1.rows, level1.columns, level1.pointCount), std::tuple(0, 100, 1));
}

TEST_F(DefektListeDatei, ClusterMasksAreWrittenAsRuns)
{
    CBlemishPixel1 map;
    map.rows = map.columns = 50;
    // Three mask rows of two pixels: {1, 1}, {0, 0}, {0, 1}. The box starts at row 4, column 6, so
    // the runs are row 4 from 6 to 7 and row 6 from 7 to 7. Row 5 has nothing set and gets no CDZ
    // line.
    const unsigned char mask[] = {1, 1, 0, 0, 0, 1};
    map.clusterCount = map.clusterDefects.AddClusterDefekt(4, 6, 3, 2, mask, 2);
    // A box without any set pixel is still written as a CDB line, with no CDZ line after it, and
    // must come back as a 2 x 2 mask of zeros.
    map.clusterDefects.AddClusterDefekt(20, 20, 2, 2, std::vector<unsigned char>(4, 0).data(), 2);
    // The return value of the second add was not stored, so the map's count is brought up to date
    // from the list before saving.
    map.clusterCount = map.clusterDefects.count;
    map.columnCount = map.columnDefects.AddSpaltenDefekt(3, 1, 9);
    map.rowCount = map.rowDefects.AddZeilenDefekt(7, 2, 4);
    // A folder ending in a backslash must work like one without a separator: the file is found
    // under folder_ on the next line.
    ASSERT_EQ(SaveText(map, 1, "cluster.txt", folder_ + "\\", 0), 0);
    const std::string bytes = Read("cluster.txt");
    ExpectPlainLines(bytes);
    // Columns come before rows in a CDB line: column 6, row 4, width 2, height 3, the reverse of
    // the order taken by AddClusterDefekt. A CDZ line gives the row and then the first and last
    // column, both included.
    EXPECT_NE(bytes.find("SD \t 3 \t 1 \t 9  \r\nLog  \r\nZD \t 7 \t 2 \t 4  \r\nLog  \r\n"
                         "CDB \t 6 \t 4 \t 2 \t 3  \r\nCDZ \t 4 \t 6 \t 7   \r\nCDZ \t 6 \t 7 \t 7   \r\nLog  \r\n"
                         "CDB \t 20 \t 20 \t 2 \t 2  \r\nLog  \r\nLog  \r\n"),
              std::string::npos)
        << bytes;

    // The file was saved at level 1, and the level-2 reader has to take it as well.
    for (int level = 1; level <= 2; ++level) {
        std::unique_ptr<CBlemishPixel1> back =
            level == 1 ? std::make_unique<CBlemishPixel1>() : std::make_unique<CBlemishPixel2>();
        EXPECT_EQ(back->Load("cluster.txt", folder_), 0) << level;
        ASSERT_EQ(back->clusterCount, 2);
        EXPECT_EQ(Mask(back->clusterDefects[0]), (std::vector<std::vector<int>>{{1, 1}, {0, 0}, {0, 1}}));
        EXPECT_EQ(Mask(back->clusterDefects[1]), (std::vector<std::vector<int>>{{0, 0}, {0, 0}}));
        EXPECT_EQ(defekttest::Columns(back->columnDefects), (std::vector<defekttest::Strecke>{{3, 1, 9}}));
    }
}

// Goes through the public Save and Load. The negative column -4 shows that the text form keeps the
// sign, and the cluster added without a mask must come back with the same full mask.
TEST_F(DefektListeDatei, SavedMapsComeBackEqual)
{
    CBlemishPixel2 map = OnePointMap();
    map.columnCount = map.columnDefects.AddSpaltenDefekt(-4, 0, 99);
    map.doubleColumnCount = map.doubleColumnDefects.AddSpaltenDefekt(7, 3, 9);
    map.clusterDefects.AddClusterDefekt(10, 10, 2, 3);
    map.clusterCount = map.clusterDefects.count;
    ASSERT_EQ(map.Save("all.txt", folder_), 0);
    ExpectPlainLines(Read("all.txt"));
    CBlemishPixel2 back;
    ASSERT_EQ(back.Load("all.txt", folder_), 0);
    EXPECT_EQ(back.columnDefects[0].column, -4);
    EXPECT_EQ(defekttest::Columns(back.doubleColumnDefects), (std::vector<defekttest::Strecke>{{7, 3, 9}}));
    EXPECT_EQ(Mask(back.clusterDefects[0]), Mask(map.clusterDefects[0]));
    // Save gets no time from the caller, so only the constant first line is compared with fixed
    // bytes.
    EXPECT_EQ(std::string(Read("all.txt"), 0, 7), "Log  \r\n");
}

// The result tells how far reading got: 0 for a complete list, -2 when no usable count line was
// found, -3 when the number of records differs from the announced one. With -3 the records that
// were read stay in the map.
TEST_F(DefektListeDatei, MalformedFiles)
{
    const std::string head = "Log  \r\nLog \t Erzeugungszeit (GM) : x\r\nLog  \r\n";
    // Announces two points and an image of 10 x 10. Cutting off its last two characters removes
    // the CR LF, which the case with bare line feeds uses.
    const std::string header2 = "Anzahl \t Punktdefekte : 2\t Spaltendefekte : 0\t Zeilendefekte : 0\t "
                                "Clusterdefekte : 0\t DoppelSpaltendefekte : 0\t Zeilenanzahl : 10\t "
                                "Spaltenanzahl : 10\t Korrelationslaenge : 8 \r\n";
    struct Case {
        const char* what;
        std::string bytes;
        int level;
        int result;
        int points;
    };
    // Some cases need their numbers. In the long line, 11 characters and 8180 x make a piece of
    // 8191, so the next piece starts with "PD" and counts as a record: 3 points against 2
    // announced gives -3. Unreadable fields yield two equal points at (0, 0), and both are kept,
    // since loading does not remove duplicates. A damaged label leaves its count at 0, so one
    // point read gives -3 too.
    const Case cases[] = {
        {"more points announced than read", head + "Anzahl \t Punktdefekte : 5\t a : 0\t b : 0\t c : 0\t d : 0 \r\n"
                                                   "PD \t 1 \t 1 \r\nPD \t 2 \t 2 \r\nPD \t 3 \t 3 \r\nLog  \r\n",
         0, -3, 3},
        {"ends after the last point line", head + header2 + "Log  \r\nPD \t 1 \t 2 \r\nPD \t 3 \t 4 \r\n", 2, 0, 2},
        {"ends after the last point line", head + header2 + "Log  \r\nPD \t 1 \t 2 \r\nPD \t 3 \t 4 \r\n", 1, 0, 2},
        {"ends after the last point line", head + header2 + "Log  \r\nPD \t 1 \t 2 \r\nPD \t 3 \t 4 \r\n", 0, 0, 2},
        {"bare line feeds", "Log\n" + header2.substr(0, header2.size() - 2) + "\nPD \t 1 \t 2\nPD \t 3 \t 4\n", 2, 0,
         2},
        {"no header", head, 2, -2, 0},
        {"no header", "", 0, -2, 0},
        {"no image width", head + "Anzahl \t Punktdefekte : 0\t Zeilenanzahl : 10\r\n", 2, -2, 0},
        {"unreadable fields count as 0", head + header2 + "PD \t x \t \r\nPD\r\n", 2, 0, 2},
        {"a number beyond 32 bits is 0", head + header2 + "PD \t 99999999999 \t 4 \r\nPD \t 1 \t 1\r\n", 2, 0, 2},
        {"Windows-1252 text matches no label",
         head + "Anzahl \t Punktd\xE9" "fekte : 2\t Zeilenanzahl : 1\t Spaltenanzahl : 1 \r\nPD \t 1 \t 1\r\n", 2, -3, 1},
        {"a line longer than the buffer comes in pieces",
         head + header2 + "PD \t 1 \t 1 " + std::string(8180, 'x') + "PD \t 2 \t 2\r\nPD \t 3 \t 3\r\n", 2, -3, 3},
    };
    for (const Case& c : cases) {
        Write("bad.txt", c.bytes);
        std::unique_ptr<CBlemishPixel> map = c.level == 0   ? std::make_unique<CBlemishPixel>()
                                             : c.level == 1 ? std::make_unique<CBlemishPixel1>()
                                                            : std::make_unique<CBlemishPixel2>();
        // Taken right before Load, so that the comparison afterwards shows a file left open on any
        // of the return paths, the failing ones included.
        const int before = OpenDescriptors();
        EXPECT_EQ(map->Load("bad.txt", folder_), c.result) << c.what << " level " << c.level;
        EXPECT_EQ(OpenDescriptors(), before) << c.what;
        EXPECT_EQ(map->pointCount, c.points) << c.what << " level " << c.level;
        // Whatever the result, the map's count and the list's count must agree, or a later save or
        // merge would work with the wrong length.
        EXPECT_EQ(map->points.count, map->pointCount);
    }
}

TEST_F(DefektListeDatei, HostileClusterBoxesAreSkipped)
{
    const std::string head = "Anzahl \t Punktdefekte : 0\t Spaltendefekte : 0\t Zeilendefekte : 0\t "
                             "Clusterdefekte : 3\t DoppelSpaltendefekte : 0\t Zeilenanzahl : 100\t "
                             "Spaltenanzahl : 100 \r\nLog  \r\nLog  \r\nLog  \r\n";
    // The first box has width -5 and the second would need 10^10 mask bytes for a 100 x 100 image;
    // both are dropped. The third covers columns 2-4 and rows 1-2. Its run in row 2 from 0 to 3 is
    // cut to columns 2-3, giving {1, 1, 0}, and the run in row 9 has no effect.
    Write("boxes.txt", head +
                           "CDB \t 0 \t 0 \t -5 \t 3  \r\nCDZ \t 0 \t 0 \t 1   \r\nLog  \r\n"
                           "CDB \t 0 \t 0 \t 100000 \t 100000  \r\nLog  \r\n"
                           "CDB \t 2 \t 1 \t 3 \t 2  \r\nCDZ \t 2 \t 0 \t 3   \r\nCDZ \t 9 \t 0 \t 9   \r\nLog  \r\n");
    CBlemishPixel2 map;
    // Three clusters announced and one accepted: the skipped boxes show up as a count mismatch.
    EXPECT_EQ(map.Load("boxes.txt", folder_), -3);
    ASSERT_EQ(map.clusterCount, 1);
    // Run positions outside the box are ignored.
    EXPECT_EQ(Mask(map.clusterDefects[0]), (std::vector<std::vector<int>>{{0, 0, 0}, {1, 1, 0}}));
}

// A failed Load or Save returns -1 and leaves the defects and the image size as they were. The
// name and folder are taken over even so, also when the name is refused.
TEST_F(DefektListeDatei, NamesAndFailures)
{
    CBlemishPixel2 map = OnePointMap();
    EXPECT_EQ(map.Load("missing.txt", folder_), -1);
    EXPECT_EQ(std::tuple(map.fileName, map.folder, map.pointCount, map.rows), std::tuple("missing.txt", folder_, 1, 100));
    // Only plain file names are accepted. Either kind of slash, the two dot names and an empty
    // name are refused, so a name cannot lead out of the given folder.
    for (const char* name : {"../x", "a/b", "a\\b", "..", ".", ""}) {
        EXPECT_EQ(map.Save(name, folder_ + "/sub"), -1) << name;
        EXPECT_EQ(map.Load(name, folder_ + "/sub"), -1) << name;
        EXPECT_EQ(map.fileName, name);
    }
    EXPECT_EQ(map.Save(std::string(5000, 'n'), folder_), -1);
    EXPECT_EQ(map.Save("x.txt", folder_ + "/no/such/folder"), -1);
    // Checked after all the failures together: none of them may have left a partial file or
    // created a missing folder.
    EXPECT_TRUE(fs::is_empty(folder_));

    // A count beyond its list writes nothing and keeps the old file.
    ASSERT_EQ(map.Save("keep.txt", folder_), 0);
    const std::string old = Read("keep.txt");
    // The list holds one point, so a count of 2 would read past its end. Save has to notice this
    // before it replaces the existing file.
    map.pointCount = 2;
    EXPECT_EQ(map.Save("keep.txt", folder_), -1);
    EXPECT_EQ(Read("keep.txt"), old);
}

// The day is padded with a space to two places ("Jan  1"), and unlike the result of asctime the
// text has no line feed at the end. The time zone of the machine must not matter.
TEST(DefektListeZeit, AsctimeFormInUtc)
{
    EXPECT_EQ(gravimund::defects::UtcTimeText(0), "Thu Jan  1 00:00:00 1970");
    EXPECT_EQ(gravimund::defects::UtcTimeText(1000000000), "Sun Sep  9 01:46:40 2001");
    EXPECT_EQ(gravimund::defects::UtcTimeText(1700000000), "Tue Nov 14 22:13:20 2023");
}

// One call moves line and length past the first tab and reads the number there. Repeated calls
// walk along a record: "PD \t 5 \t 12 " gives 5, and the rest gives 12. Without a tab nothing is
// skipped and the number is read from the start.
TEST(GetNextInteger, SplitsAtTheFirstTab)
{
    struct Case {
        const char* line;
        int value;
        int length;
        const char* rest;
    };
    for (const Case& c : {Case{"PD \t 5 \t 12 ", 5, 8, " 5 \t 12 "}, Case{" 5 \t 12 ", 12, 4, " 12 "},
                          Case{" 12 ", 12, 4, " 12 "}, Case{"ab\t\t", -1, 1, "\t"}, Case{"x\t+7", 7, 2, "+7"},
                          Case{"x\t-7y", -7, 3, "-7y"}}) {
        const char* line = c.line;
        int length = static_cast<int>(std::string(c.line).size());
        // Starting at -1 shows whether the value was set: after "ab\t\t" only a tab is left, no
        // number follows, and -1 remains although the call returns 1.
        int value = -1;
        EXPECT_EQ(GetNextInteger(line, length, "\t", value), 1);
        EXPECT_EQ(value, c.value) << c.line;
        EXPECT_EQ(length, c.length) << c.line;
        // Compares exactly length characters from the moved pointer, so pointer and length must
        // have been advanced by the same amount.
        EXPECT_EQ(std::string(line, static_cast<std::size_t>(length)), c.rest) << c.line;
    }
}

}  // namespace
