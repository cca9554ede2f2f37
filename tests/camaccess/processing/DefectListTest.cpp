/*
 * Drives the defect list held by a context through its packed command records, then through text
 * files and the search functions. A command carries its arguments in and its counts out in the
 * same bytes, so the tests run one and read the two values back from the record. Lists travel
 * outside the context as 16-bit words behind a LumxDefectBuffer, whose Size is in bytes. The
 * search tests check which image series are refused, how a parameter record lands in the facade's
 * set 1, and how the facade's answer becomes a result code.
 */
#include "camaccess/api/CodeMaps.h"
#include "camaccess/processing/CBildverarbeitung.h"
#include "camaccess/processing/DefectListCommands.h"
#include "imaging/facade/ZaleqInterpolationsInterface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace vyk::lumbrix {
namespace {

// The packed command record of LUMX_Dispatch 3.
struct Command {
    // Code at byte 0, the two values at 2 and 6, the data pointer at 10. These offsets are not
    // aligned for their types, so all access goes through memcpy.
    std::uint8_t bytes[kListCommandBytes] = {};

    Command(std::uint16_t code, std::int32_t value1, std::int32_t value2, const void* data = nullptr)
    {
        std::memcpy(bytes, &code, 2);
        std::memcpy(bytes + 2, &value1, 4);
        std::memcpy(bytes + 6, &value2, 4);
        std::memcpy(bytes + 10, &data, sizeof data);
    }
    std::int32_t Value1() const { return Load(2); }
    std::int32_t Value2() const { return Load(6); }
    std::int32_t Load(std::size_t at) const
    {
        std::int32_t v = 0;
        std::memcpy(&v, bytes + at, 4);
        return v;
    }
};

class DefectListTest : public ::testing::Test {
protected:
    // Returns the record as the command left it, so Value1 and Value2 are answers where the
    // command writes them and the arguments otherwise. Each command must return 0, even an unknown
    // one.
    Command Run(std::uint16_t code, std::int32_t value1 = 0, std::int32_t value2 = 0, const void* data = nullptr)
    {
        Command command(code, value1, value2, data);
        EXPECT_EQ(context.BlemishListCommand(command.bytes), 0);
        return command;
    }
    // The words live only until the command returns. Types are 0 point, 1 column, 2 row, 3 cluster
    // and 4 double column.
    void Add(std::int32_t type, std::vector<std::uint16_t> words) { Run(14, type, 0, words.data()); }

    std::unique_ptr<CBildverarbeitung> owned = std::make_unique<CBildverarbeitung>();
    CBildverarbeitung& context = *owned;
};

// The merge into the context's list keeps its points in row-major order, the order they are
// added in here.
TEST_F(DefectListTest, PointsComeBackInTheOrderTheyWereAdded)
{
    // Sets the image size, width first.
    Run(18, 64, 48);
    const std::vector<std::vector<std::uint16_t>> points = {{17, 3}, {30, 7}, {2, 40}};
    for (const auto& point : points) {
        Add(0, point);
    }
    // The fill value shows whether a listing wrote anything.
    std::vector<std::uint16_t> words(6, 0xFFFF);
    // Three points need 6 words of x, y pairs; a capacity of 5 is one short, so nothing is written
    // but both counts are still answered.
    const Command few = Run(5, 5, 0, words.data());
    EXPECT_EQ(few.Value1(), 6);
    EXPECT_EQ(few.Value2(), 3);
    EXPECT_EQ(words, std::vector<std::uint16_t>(6, 0xFFFF)) << "too small: only the counts";
    const Command all = Run(5, 6, 0, words.data());
    EXPECT_EQ(all.Value2(), 3);
    EXPECT_EQ(words, (std::vector<std::uint16_t>{17, 3, 30, 7, 2, 40}));
    EXPECT_EQ(Run(4).Value1(), 6);
}

TEST_F(DefectListTest, CountsListingsAndDeletionsByType)
{
    Run(18, 64, 48);
    Add(0, {1, 1});
    Add(1, {10, 2, 20});
    Add(1, {12, 5, 9});
    Add(2, {30, 4, 8});
    Add(4, {40, 0, 47});
    const std::vector<std::uint8_t> mask = {1, 0, 1, 1, 1, 0};
    // On input a cluster is x, y, width, height and then, in the last four words, a pointer to its
    // mask with one byte per pixel.
    std::vector<std::uint16_t> cluster = {50, 20, 3, 2, 0, 0, 0, 0};
    const std::uint8_t* maskPointer = mask.data();
    std::memcpy(cluster.data() + 4, &maskPointer, sizeof maskPointer);
    Run(14, 3, 0, cluster.data());

    struct Count {
        std::uint16_t code;
        std::int32_t value1, value2;
    };
    // Value1 is the size of the listing in words and Value2 the number of defects. A listed
    // cluster takes 8 bytes of header and 6 of mask, rounded up to whole words: (6 + 9) / 2 = 7.
    for (const Count c : {Count{6, 6, 2}, Count{8, 3, 1}, Count{10, 3, 1}, Count{12, (6 + 9) / 2, 1}}) {
        const Command command = Run(c.code);
        EXPECT_EQ(command.Value1(), c.value1) << c.code;
        EXPECT_EQ(command.Value2(), c.value2) << c.code;
    }
    // One point, two columns, one row, one double column and one cluster.
    EXPECT_EQ(Run(3).Value2(), 6);
    std::vector<std::uint16_t> columns(6);
    Run(7, 6, 0, columns.data());
    EXPECT_EQ(columns, (std::vector<std::uint16_t>{10, 2, 20, 12, 5, 9}));
    std::vector<std::uint16_t> clusters(7, 0);
    EXPECT_EQ(Run(13, 7, 0, clusters.data()).Value1(), 7);
    EXPECT_EQ(std::vector<std::uint16_t>(clusters.begin(), clusters.begin() + 4),
              (std::vector<std::uint16_t>{50, 20, 3, 2}));
    // Unlike the input form, the listing holds the mask bytes themselves directly after the four
    // header words.
    std::uint8_t bitmap[6];
    std::memcpy(bitmap, clusters.data() + 4, 6);
    EXPECT_TRUE(std::equal(mask.begin(), mask.end(), bitmap));

    // Types 1 and 2 (points and columns) go; rows, clusters and double columns stay.
    Run(16, 3);
    EXPECT_EQ(Run(4).Value2(), 0);
    EXPECT_EQ(Run(6).Value2(), 0);
    EXPECT_EQ(Run(8).Value2(), 1);
    EXPECT_EQ(Run(10).Value2(), 1);
    EXPECT_EQ(Run(12).Value2(), 1);
    // Command 15 takes a type number and an index, whereas 16 above takes a bit mask, where 3
    // means bits 0 and 1 and not the cluster type.
    Run(15, 2, 0);
    EXPECT_EQ(Run(8).Value2(), 0);
    Run(15, 4, 5);
    EXPECT_EQ(Run(10).Value2(), 1) << "an index outside its list";
    Run(0);
    EXPECT_EQ(Run(3).Value2(), 0);
}

TEST_F(DefectListTest, IndexedDeletionReadsTheCallersArraysOnly)
{
    Run(18, 64, 48);
    for (std::uint16_t x = 0; x < 5; ++x) {
        Add(0, {static_cast<std::uint16_t>(10 * x), 1});
    }
    // Index 1 appears twice and 99 is out of range. Deleting 1 twice would take a further point,
    // so duplicates must count once: of x = 0, 10, 20, 30, 40 only 10 and 30 go.
    std::int32_t pointIndexes[] = {3, 1, 99, 1};
    // The list has no columns, so all of these indexes are out of range.
    std::int32_t columnIndexes[] = {0, 2, 7};
    const std::int32_t pointsBefore[] = {3, 1, 99, 1};
    // Five 32-bit counts, one per type, followed from byte 20 by five 8-byte array pointers.
    std::uint8_t data[20 + 5 * 8] = {};
    // The negative count comes with a null array and must be taken as nothing to delete.
    const std::int32_t counts[5] = {4, 3, -5, 0, 0};
    std::memcpy(data, counts, sizeof counts);
    std::int32_t* arrays[5] = {pointIndexes, columnIndexes, nullptr, nullptr, nullptr};
    std::memcpy(data + 20, arrays, sizeof arrays);
    Run(17, 0, 0, data);
    // The command must not sort or otherwise change the arrays it is given.
    EXPECT_TRUE(std::equal(std::begin(pointIndexes), std::end(pointIndexes), pointsBefore));
    std::vector<std::uint16_t> words(6);
    ASSERT_EQ(Run(5, 6, 0, words.data()).Value2(), 3);
    // A set is compared because the order of the remaining points is not part of this check.
    const std::set<std::uint16_t> kept = {words[0], words[2], words[4]};
    EXPECT_EQ(kept, (std::set<std::uint16_t>{0, 20, 40}));
}

TEST_F(DefectListTest, SizeAndCorrelationLength)
{
    Run(18, 100, 80);
    Command size = Run(21);
    EXPECT_EQ(size.Value1(), 100);
    EXPECT_EQ(size.Value2(), 80);
    Add(0, {5, 5});
    // With a defect in the list each dimension takes the larger value: the width stays at 100
    // instead of 50, while the height rises from 80 to 90.
    Run(18, 50, 90);
    size = Run(21);
    EXPECT_EQ(size.Value1(), 100) << "a list with defects only grows";
    EXPECT_EQ(size.Value2(), 90);
    std::int32_t length = 0;
    // The length travels through the data pointer, not through the two values; 8 is what a new
    // context starts with.
    Run(20, 0, 0, &length);
    EXPECT_EQ(length, 8);
    std::int32_t wanted = 12;
    Run(19, 0, 0, &wanted);
    Run(20, 0, 0, &length);
    EXPECT_EQ(length, 12);
    // A length of 0 is not taken over, so the previous 12 stays.
    wanted = 0;
    Run(19, 0, 0, &wanted);
    Run(20, 0, 0, &length);
    EXPECT_EQ(length, 12);
    EXPECT_EQ(Run(999, 3, 4).Value1(), 3) << "an unknown command does nothing";
}

TEST_F(DefectListTest, StoreAndLoadThroughListRecords)
{
    Run(18, 64, 48);
    Add(0, {3, 4});
    Add(1, {9, 1, 30});
    // Without a word buffer command 2 only reports the needed size in bytes.
    LumxDefectBuffer sizing{0, nullptr};
    Run(2, 0, 0, &sizing);
    ASSERT_GT(sizing.Size, 0);
    std::vector<std::uint16_t> words(static_cast<std::size_t>(sizing.Size / 2));
    LumxDefectBuffer list{0, words.data()};
    // The capacity in value 1 counts words, while the Size written back counts bytes.
    Run(2, static_cast<std::int32_t>(words.size()), 0, &list);
    EXPECT_EQ(list.Size, sizing.Size);
    Run(0);
    Run(1, 0, 0, &list);
    EXPECT_EQ(Run(3).Value2(), 2);
    // Size 0 is what means no list here, although the word pointer is valid.
    LumxDefectBuffer empty{0, words.data()};
    Run(1, 0, 0, &empty);
    EXPECT_EQ(Run(3).Value2(), 0) << "no list clears";
}

class DefectFileTest : public DefectListTest {
protected:
    void SetUp() override
    {
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        folder = std::filesystem::temp_directory_path() / ("vyk_defects_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    std::filesystem::path folder;
};

// A 100-point list as words.
std::vector<std::uint16_t> HundredPoints()
{
    // Point i lies at row i, column 2 * i, so the last one, at row 99 and column 198, still fits
    // the 200 × 300 image.
    CBlemishPixel2 map;
    map.rows = 200;
    map.columns = 300;
    for (int i = 0; i < 100; ++i) {
        map.pointCount = map.points.AddPunktDefekt(i, 2 * i);
    }
    std::vector<std::uint16_t> words(static_cast<std::size_t>(-map.WriteToBuffer(0, nullptr)));
    map.WriteToBuffer(static_cast<int>(words.size()), words.data());
    return words;
}

TEST_F(DefectFileTest, WrittenListsReadBackWithTheirWords)
{
    std::vector<std::uint16_t> words = HundredPoints();
    LumxDefectBuffer list{static_cast<std::int32_t>(2 * words.size()), words.data()};
    const std::string dir = folder.string();
    ASSERT_EQ(context.BlemishTextFile(true, "defects.txt", dir.c_str(), &list, 0), 0);

    // Ten words more than needed, so the Size read back must come from the list and not from the
    // capacity.
    std::vector<std::uint16_t> back(words.size() + 10);
    LumxDefectBuffer read{0, back.data()};
    ASSERT_EQ(context.BlemishTextFile(false, "defects.txt", dir.c_str(), &read, static_cast<std::int32_t>(2 * back.size())),
              0);
    ASSERT_EQ(read.Size, list.Size);
    back.resize(words.size());
    // These two words can differ between writing and reading, so they are levelled before the
    // comparison.
    back[2] = words[2];  // the creation time
    back[3] = words[3];
    EXPECT_EQ(back, words);

    // Ten bytes are too few: the result is 17, but Size still tells the caller how much to
    // allocate.
    std::vector<std::uint16_t> small(5);
    LumxDefectBuffer tooSmall{0, small.data()};
    EXPECT_EQ(context.BlemishTextFile(false, "defects.txt", dir.c_str(), &tooSmall, 10), 17);
    EXPECT_EQ(tooSmall.Size, list.Size);
    // The starting 77 shows that a failed open resets Size to 0.
    LumxDefectBuffer missing{77, back.data()};
    EXPECT_EQ(context.BlemishTextFile(false, "none.txt", dir.c_str(), &missing, 100), 18);
    EXPECT_EQ(missing.Size, 0);
    // Writing tells an empty list (41) from one whose words cannot be read (2).
    LumxDefectBuffer none{0, words.data()};
    EXPECT_EQ(context.BlemishTextFile(true, "defects.txt", dir.c_str(), &none, 0), 41);
    std::vector<std::uint16_t> garbage(4, 0x7777);
    LumxDefectBuffer unreadable{8, garbage.data()};
    EXPECT_EQ(context.BlemishTextFile(true, "defects.txt", dir.c_str(), &unreadable, 0), 2);
    EXPECT_EQ(context.BlemishTextFile(true, "x.txt", "/nonexistent/folder", &list, 0), 18);
}

// One-plane 12-bit images at given exposures.
struct Series {
    std::vector<std::vector<std::uint16_t>> planes;
    std::vector<LUMX_IMAGE> records;
    std::vector<const LUMX_IMAGE*> pointers;

    // Each image is flat with value 100 + ticks. The pointers are taken in separate loops after
    // the vectors have stopped growing, since a push_back may move the records. A copied Series
    // would still point into the original.
    Series(std::initializer_list<std::uint32_t> ticks, std::uint32_t width = 32, std::uint32_t height = 24)
    {
        for (const std::uint32_t t : ticks) {
            planes.emplace_back(std::size_t{width} * height, static_cast<std::uint16_t>(100 + t));
            LUMX_IMAGE record{};
            record.Channels = 1;
            record.Width = width;
            record.Height = height;
            record.BitsPerSample = 12;
            record.Ticks = t;
            records.push_back(record);
        }
        for (std::size_t i = 0; i < records.size(); ++i) {
            records[i].Plane = planes[i].data();
        }
        for (const LUMX_IMAGE& record : records) {
            pointers.push_back(&record);
        }
    }
};

TEST_F(DefectListTest, SearchArgumentsAreChecked)
{
    Series three({100, 200, 300});
    std::vector<std::uint16_t> words(4096);
    LumxDefectBuffer output{0, words.data()};
    // None of these method numbers is accepted, even with a valid series.
    for (const std::int32_t method : {0, 251, -1}) {
        EXPECT_EQ(context.BlemishSearchByMethod(method, three.pointers.data(), 3, nullptr, &output, 8192), 2) << method;
    }
    // Method 202 refuses two images, and below also three images of which two share an exposure or
    // one differs in width.
    EXPECT_EQ(context.BlemishSearchByMethod(202, three.pointers.data(), 2, nullptr, &output, 8192), 2);
    Series equal({100, 100, 300});
    EXPECT_EQ(context.BlemishSearchByMethod(202, equal.pointers.data(), 3, nullptr, &output, 8192), 2);
    Series mixed({100, 200, 300});
    // The pointers refer to these records, so the change is seen by the search.
    mixed.records[2].Width = 16;
    EXPECT_EQ(context.BlemishSearchByMethod(202, mixed.pointers.data(), 3, nullptr, &output, 8192), 2);

    // An input list of another image size, or one that cannot be read.
    std::vector<std::uint16_t> listWords = HundredPoints();
    LumxDefectBuffer other{static_cast<std::int32_t>(2 * listWords.size()), listWords.data()};
    EXPECT_EQ(context.SearchImage(5, three.pointers[0], &other, &output, 8192), 2);
    std::vector<std::uint16_t> garbage(4, 0x7777);
    LumxDefectBuffer unreadable{8, garbage.data()};
    // The searches answer an unreadable input list with 41, where a readable list of the wrong
    // size gives 2.
    EXPECT_EQ(context.SearchImage(5, three.pointers[0], &unreadable, &output, 8192), 41);
    EXPECT_EQ(context.SearchSeries(202, three.pointers.data(), 3, &unreadable, &output, 8192), 41);
}

TEST_F(DefectListTest, SearchRecordFillsSetOne)
{
    LumxBlemishParameters parameters{};
    auto* bytes = reinterpret_cast<std::uint8_t*>(&parameters);
    // The fields are written by byte offset, which also pins the layout of the record.
    const auto put32 = [&](std::size_t at, std::int32_t v) { std::memcpy(bytes + at, &v, 4); };
    const auto putDouble = [&](std::size_t at, double v) { std::memcpy(bytes + at, &v, 8); };
    put32(24, 0);
    put32(28, 1);
    put32(96, 5);
    // Offsets in the order in which the values must appear in the set, so the doubles at 48 and 56
    // come before those at 32 and 40.
    const std::size_t doubles[] = {8, 16, 48, 56, 32, 40, 80, 88, 64, 72};
    for (std::size_t i = 0; i < 10; ++i) {
        putDouble(doubles[i], 1.5 + static_cast<double>(i));
    }
    ZaleqInterpolationsInterface& facade = *context.RawFacade();
    int n = 0;
    int m = 0;
    facade.GetParameterLen(1, &n, &m);
    // The minimum sizes keep the slices of 4 integers and 11 doubles below within range.
    std::vector<int> before(static_cast<std::size_t>(std::max(n, 4)));
    std::vector<double> beforeDoubles(static_cast<std::size_t>(std::max(m, 12)));
    facade.GetParameter(1, before.data(), beforeDoubles.data());
    ASSERT_EQ(context.SetSearchParameters(parameters, 4000), 0);
    std::vector<int> ints(before.size());
    std::vector<double> reals(beforeDoubles.size());
    facade.GetParameter(1, ints.data(), reals.data());
    // The first integer is the separate argument; the others come from offsets 96, 28 and 24.
    EXPECT_EQ(std::vector<int>(ints.begin(), ints.begin() + 4), (std::vector<int>{4000, 5, 1, 0}));
    // Entry 6 has no source in the record and must keep its earlier value, so the ten doubles fill
    // entries 0 to 5 and 7 to 10. SetNlpParameters below writes that entry and replaces integer 0.
    const std::vector<double> expected = {1.5, 2.5, 3.5, 4.5, 5.5, 6.5, beforeDoubles[6], 7.5, 8.5, 9.5, 10.5};
    EXPECT_EQ(std::vector<double>(reals.begin(), reals.begin() + 11), expected);
    ASSERT_EQ(context.SetNlpParameters(0.25, 77), 0);
    facade.GetParameter(1, ints.data(), reals.data());
    EXPECT_EQ(ints[0], 77);
    EXPECT_EQ(reals[6], 0.25);
}

TEST_F(DefectListTest, SeriesSearchTreatsTheFacadesOneAsSuccess)
{
    Series three({100, 200, 300});
    std::vector<std::uint16_t> words(8192);
    LumxDefectBuffer output{0, words.data()};
    // Sized up front, because the addresses of its elements are collected in the loop.
    std::vector<CI2Matrix> planes(3);
    std::vector<CI2Matrix*> pointers;
    // Must match the exposures of the series, since the direct call and SearchSeries are compared
    // on the same input.
    std::vector<int> ticks = {100, 200, 300};
    for (std::size_t i = 0; i < 3; ++i) {
        planes[i].Init(24, 32, three.planes[i].data());
        pointers.push_back(&planes[i]);
    }
    CBlemishPixel2 found;
    // Asks the facade directly first, so the test holds whichever answer the search gives.
    const int answer = context.RawFacade()->BlinkerSucheMehrfach(202, 3, pointers.data(), ticks.data(), &found);
    const std::int32_t result = context.SearchSeries(202, three.pointers.data(), 3, nullptr, &output, 16384);
    // 1 is the series search's success; every other answer is mapped (7, not served, gives 36).
    EXPECT_EQ(result, answer == 1 ? 0 : MapProcessingResult(answer)) << answer;
    if (result == 0) {
        EXPECT_GT(output.Size, 0);
    }
}

}  // namespace
}  // namespace vyk::lumbrix
