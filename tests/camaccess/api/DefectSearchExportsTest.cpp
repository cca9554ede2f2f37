// Defect searches and defect-list files through the library's exports, against the manager's
// processing context and its raw-processing facade: what the exports check themselves, how
// they hand the record and the capacity on, and that the lists they return are the facade's.

#include "camaccess/api/CKameraManager.h"
#include "camaccess/api/Lumbrix.h"
#include "imaging/base/CI2Matrix.h"
#include "imaging/defects/CBlemishPixel.h"
#include "imaging/facade/ZaleqInterpolationsInterface.h"
#include "tests/camaccess/api/ManagerFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace vyk::lumbrix {
namespace {

using Words = std::vector<std::uint16_t>;
using Point = std::tuple<int, int>;

constexpr std::int32_t kRoomy = 1 << 15;

// A one-plane 14-bit frame that owns its samples.
struct Frame {
    Frame(std::uint32_t width, std::uint32_t height, std::uint16_t level, std::uint32_t ticks = 100)
        : samples(std::size_t{width} * height, level)
    {
        record.Plane = samples.data();
        record.Channels = 1;
        record.Width = width;
        record.Height = height;
        record.BitsPerSample = 14;
        record.Ticks = ticks;
    }
    Frame(const Frame& other) : samples(other.samples), record(other.record) { record.Plane = samples.data(); }
    Frame& operator=(const Frame&) = delete;

    std::uint16_t& At(std::uint32_t row, std::uint32_t column) { return samples[row * record.Width + column]; }

    std::vector<std::uint16_t> samples;
    LUMX_IMAGE record{};
};

// A textured frame with hot points, two bright columns over the whole height and a 3 x 3
// cluster: the point, cluster and column searches each have something to find.
struct PlantedFrame : Frame {
    PlantedFrame() : Frame(320, 240, 2000)
    {
        unsigned state = 99;
        for (std::uint32_t r = 0; r < 240; ++r) {
            for (std::uint32_t c = 0; c < 320; ++c) {
                state = state * 1664525u + 1013904223u;
                At(r, c) = static_cast<std::uint16_t>(2000 + c / 16 + (state >> 16) % 9);
            }
        }
        for (const auto& [r, c] : hotPoints) {
            At(r, c) = 12000;
        }
        for (const std::uint32_t c : columns) {
            for (std::uint32_t r = 0; r < 240; ++r) {
                At(r, c) += 900;
            }
        }
        for (std::uint32_t r = 0; r < 3; ++r) {
            for (std::uint32_t c = 0; c < 3; ++c) {
                At(60 + r, 180 + c) = 15000;
            }
        }
    }
    std::vector<std::tuple<std::uint32_t, std::uint32_t>> hotPoints = {
        {40, 50}, {81, 133}, {150, 210}, {201, 61}, {120, 300}};
    std::vector<std::uint32_t> columns = {100, 257};
};

// What a buffer holds before the library writes into it; the reserved words of a list's
// header keep it.
constexpr std::uint16_t kUnwritten = 0xEEEE;

// The words of a map, without the time of writing (words 2 and 3).
Words WordsOf(CBlemishPixel2& map)
{
    Words words(static_cast<std::size_t>(-map.WriteToBuffer(0, nullptr)), kUnwritten);
    map.WriteToBuffer(static_cast<int>(words.size()), words.data());
    words[2] = words[3] = 0;
    return words;
}

// The words a result descriptor received, without the time of writing.
Words Received(const LumxDefectBuffer& result)
{
    Words words(result.Words, result.Words + result.Size / 2);
    if (words.size() > 3) {
        words[2] = words[3] = 0;
    }
    return words;
}

CBlemishPixel2 MapOf(Words words)
{
    CBlemishPixel2 map;
    EXPECT_EQ(map.ReadFromBuffer(static_cast<int>(words.size()), words.data()), 0);
    return map;
}

std::vector<Point> PointsOf(const CBlemishPixel2& map)
{
    std::vector<Point> points;
    for (const auto& p : map.points.Valid()) {
        points.emplace_back(p.row, p.column);
    }
    return points;
}

// A result buffer with its descriptor.
struct Result {
    explicit Result(std::size_t words = kRoomy / 2) : words(words, kUnwritten), list{-7, this->words.data()} {}
    Words words;
    LumxDefectBuffer list;
};

struct SearchBlock {
    std::vector<int> ints = std::vector<int>(5);
    std::vector<double> doubles = std::vector<double>(11);
    bool operator==(const SearchBlock&) const = default;
};

class DefectSearchExports : public testing::ManagerFixture {
protected:
    ZaleqInterpolationsInterface& facade() { return *manager.GetBildverarbeitung()->RawFacade(); }
    SearchBlock SearchSet()
    {
        SearchBlock block;
        facade().GetParameter(1, block.ints.data(), block.doubles.data());
        return block;
    }
    // The record that sets the facade's own search values, with the searches switched.
    LumxBlemishParameters Record(std::int32_t method, bool clusters, bool columns)
    {
        const SearchBlock set = SearchSet();
        const std::vector<double>& d = set.doubles;
        LumxBlemishParameters record{};
        record.Method = method;
        record.ActivityFactor = d[0];
        record.DeviationFactor = d[1];
        record.ClusterSearch = clusters ? 1 : 0;
        record.ColumnSearch = columns ? 1 : 0;
        const double cluster[4] = {d[4], d[5], d[2], d[3]};
        const double column[4] = {d[9], d[10], d[7], d[8]};
        std::copy(cluster, cluster + 4, record.ClusterFactors);
        std::copy(column, column + 4, record.ColumnFactors);
        record.ColumnParameter = set.ints[1];
        return record;
    }
    // What a fresh facade with the search set of the manager's context finds in a copy of
    // the frame.
    Words FacadeSearch(std::int32_t type, const Frame& frame)
    {
        std::unique_ptr<ZaleqInterpolationsInterface> fresh(CreateZaleqInterpolationsInterface(0x3fff));
        SearchBlock set = SearchSet();
        fresh->SetParameter(1, set.ints.data(), set.doubles.data());
        Frame copy(frame);
        CI2Matrix plane;
        plane.Init(static_cast<int>(frame.record.Height), static_cast<int>(frame.record.Width), copy.samples.data());
        CBlemishPixel2 found(10000);
        EXPECT_EQ(fresh->BlemishSuchen(type, &plane, &found), 0);
        return WordsOf(found);
    }
};

// Word 0 of the record selects the point search (5) or the cluster search (11); with both
// switches on the column search runs after it. The list is the facade's own.
TEST_F(DefectSearchExports, TheRecordsMethodWordSelectsTheSearchAndTheListIsTheFacades)
{
    PlantedFrame frame;
    const Words before = frame.samples;
    struct Case {
        std::int32_t word, type;
    };
    std::vector<Words> byType;
    for (const Case& c : {Case{0, 5}, Case{1, 11}, Case{-1, 11}}) {
        const LumxBlemishParameters record = Record(c.word, true, true);
        Result result;
        ASSERT_EQ(LUMX_BlemishSuche(&frame.record, &record, nullptr, &result.list, kRoomy), 0) << c.word;
        EXPECT_EQ(frame.samples, before);
        const Words expected = FacadeSearch(c.type, frame);
        EXPECT_EQ(Received(result.list), expected) << c.word;
        byType.push_back(expected);
    }
    ASSERT_NE(byType[0], byType[1]) << "the two searches must differ on this frame";

    const CBlemishPixel2 found = MapOf(byType[1]);
    const std::vector<Point> points = PointsOf(found);
    for (const auto& [r, c] : frame.hotPoints) {
        EXPECT_NE(std::find(points.begin(), points.end(), Point(r, c)), points.end()) << r << " " << c;
    }
    std::vector<int> columns;
    for (const auto& column : found.columnDefects.Valid()) {
        columns.push_back(column.column);
    }
    for (const std::uint32_t c : frame.columns) {
        EXPECT_NE(std::find(columns.begin(), columns.end(), static_cast<int>(c)), columns.end()) << c;
    }
    EXPECT_GE(found.clusterCount, 1);
}

TEST_F(DefectSearchExports, TheCapacityBoundsTheListAndTheResultDescriptorMustBeThere)
{
    Frame frame(64, 48, 2000);
    for (const std::uint32_t c : {5u, 17u, 33u, 50u}) {
        frame.At(c % 40 + 3, c) = 12000;
    }
    const LumxBlemishParameters record = Record(1, true, false);
    Result roomy;
    ASSERT_EQ(LUMX_BlemishSuche(&frame.record, &record, nullptr, &roomy.list, kRoomy), 0);
    const std::int32_t needed = roomy.list.Size;
    ASSERT_GT(needed, 30) << "the list must not fit 15 words";

    Result small;
    EXPECT_EQ(LUMX_BlemishSuche(&frame.record, &record, nullptr, &small.list, 31), 17);
    EXPECT_EQ(small.list.Size, needed);
    EXPECT_EQ(SearchSet().ints[0], 15) << "the search's largest list in words";
    for (const std::int32_t capacity : {needed - 1, 0, -5}) {
        Result tight;
        EXPECT_EQ(LUMX_BlemishSuche(&frame.record, &record, nullptr, &tight.list, capacity), 17) << capacity;
        EXPECT_EQ(tight.list.Size, needed) << capacity;
    }

    // The known list is merged into the found one; one of another size is refused.
    CBlemishPixel2 known;
    known.rows = 48;
    known.columns = 64;
    known.pointCount = known.points.AddPunktDefekt(1, 1);
    Words knownWords = WordsOf(known);
    LumxDefectBuffer knownList{static_cast<std::int32_t>(2 * knownWords.size()), knownWords.data()};
    Result merged;
    ASSERT_EQ(LUMX_BlemishSuche(&frame.record, &record, &knownList, &merged.list, kRoomy), 0);
    const std::vector<Point> points = PointsOf(MapOf(Received(merged.list)));
    EXPECT_NE(std::find(points.begin(), points.end(), Point(1, 1)), points.end());
    known.rows = 47;
    Words otherWords = WordsOf(known);
    LumxDefectBuffer other{static_cast<std::int32_t>(2 * otherWords.size()), otherWords.data()};
    EXPECT_EQ(LUMX_BlemishSuche(&frame.record, &record, &other, &merged.list, kRoomy), 2);

    Result untouched;
    LumxDefectBuffer noWords{100, nullptr};
    EXPECT_EQ(LUMX_BlemishSuche(&frame.record, &record, nullptr, nullptr, kRoomy), 41);
    EXPECT_EQ(LUMX_BlemishSuche(&frame.record, &record, nullptr, &noWords, kRoomy), 41);
    EXPECT_EQ(LUMX_BlemishSuche(nullptr, &record, nullptr, &untouched.list, kRoomy), 2);
    EXPECT_EQ(LUMX_BlemishSuche(&frame.record, nullptr, nullptr, &untouched.list, kRoomy), 2);
    EXPECT_EQ(untouched.list.Size, -7);
}

// Exposure series: linear pixels at 100, 200, 300 and one that is 0 in the first image.
struct Series {
    explicit Series(std::size_t count)
    {
        for (std::size_t i = 0; i < count; ++i) {
            const auto ticks = static_cast<std::uint32_t>(10 * (i + 1));
            frames.emplace_back(16, 12, static_cast<std::uint16_t>(10 * ticks), ticks);
        }
        frames[0].At(3, 5) = 0;
        for (const Frame& frame : frames) {
            pointers.push_back(&frame.record);
        }
    }
    std::vector<Frame> frames;
    std::vector<const LUMX_IMAGE*> pointers;
};

TEST_F(DefectSearchExports, TheSeriesSearchFindsTheNonLinearPixel)
{
    Series series(3);
    Result result;
    ASSERT_EQ(LUMX_BlemishSucheNLP(series.pointers.data(), 3, 20.0, nullptr, &result.list, kRoomy), 0);
    EXPECT_EQ(PointsOf(MapOf(Received(result.list))), std::vector<Point>{Point(3, 5)});
    EXPECT_EQ(SearchSet().doubles[6], 20.0);

    // By method id, with the threshold the last search left in the block.
    Result byMethod;
    ASSERT_EQ(LUMX_BlemishSucheEx(202, series.pointers.data(), 3, nullptr, &byMethod.list, kRoomy), 0);
    EXPECT_EQ(Received(byMethod.list), Received(result.list));
}

TEST_F(DefectSearchExports, SeriesAndMethodsOutsideTheirRangesAreRefusedUnsearched)
{
    constexpr std::int32_t kSeries = -1;  // LUMX_BlemishSucheNLP; any other: LUMX_BlemishSucheEx
    struct Case {
        const char* what;
        std::int32_t method;
        std::size_t images;
        bool equalTicks;
        bool withResult;
        std::int32_t result;
    };
    const Case cases[] = {
        {"two images", kSeries, 2, false, true, 2},
        {"two of equal exposure", kSeries, 3, true, true, 2},
        {"more images than the search holds", kSeries, 11, false, true, 2},
        {"more images by method", 203, 11, false, true, 2},
        {"a method above the multi-image ones", 251, 3, false, true, 2},
        {"method 0", 0, 3, false, true, 2},
        {"no result list", kSeries, 3, false, false, 41},
        {"no result list by method", 202, 3, false, false, 41},
    };
    for (const Case& c : cases) {
        Series series(c.images);
        if (c.equalTicks) {
            series.frames[2].record.Ticks = series.frames[1].record.Ticks;
        }
        const auto count = static_cast<std::int32_t>(c.images);
        Result result;
        LumxDefectBuffer* list = c.withResult ? &result.list : nullptr;
        const std::int32_t answer =
            c.method == kSeries ? LUMX_BlemishSucheNLP(series.pointers.data(), count, 20.0, nullptr, list, kRoomy)
                                : LUMX_BlemishSucheEx(c.method, series.pointers.data(), count, nullptr, list, kRoomy);
        EXPECT_EQ(answer, c.result) << c.what;
        EXPECT_EQ(result.list.Size, -7) << c.what;
        EXPECT_EQ(result.words, Words(kRoomy / 2, kUnwritten)) << c.what;
    }
}

TEST_F(DefectSearchExports, ByMethodTheCachedEntryIsInTheBlockBeforeTheSearch)
{
    SearchBlock cached = SearchSet();
    cached.ints = {4000, cached.ints[1], 0, 0, cached.ints[4]};  // both searches off: nothing to find
    for (std::size_t i = 0; i < cached.doubles.size(); ++i) {
        cached.doubles[i] = 1.25 + static_cast<double>(i);
    }
    ASSERT_EQ(LUMX_SetBVParameter(0, 0, 7, 0, cached.ints.data(), cached.doubles.data()), 0);
    EXPECT_NE(SearchSet(), cached) << "the cache alone leaves the block";

    Frame frame(32, 24, 2000);
    const LUMX_IMAGE* images[] = {&frame.record};
    Result result;
    ASSERT_EQ(LUMX_BlemishSucheEx(7, images, 1, nullptr, &result.list, kRoomy), 0);
    EXPECT_EQ(SearchSet(), cached);
    EXPECT_EQ(MapOf(Received(result.list)).pointCount, 0);
}

// ---- Defect-list text files --------------------------------------------------------------

class DefectListFiles : public DefectSearchExports {
protected:
    void SetUp() override
    {
        DefectSearchExports::SetUp();
        folder = std::filesystem::temp_directory_path() / ("vyk_lumx_defects_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder / "inner");
    }
    void TearDown() override
    {
        std::filesystem::remove_all(folder);
        DefectSearchExports::TearDown();
    }
    std::filesystem::path folder;
};

TEST_F(DefectListFiles, AWrittenListReadsBackWithItsWords)
{
    CBlemishPixel2 map;
    map.rows = 100;
    map.columns = 200;
    map.points.AddPunktDefekt(12, 5);
    map.pointCount = map.points.AddPunktDefekt(40, 77);
    map.columnCount = map.columnDefects.AddSpaltenDefekt(9, 0, 99);
    map.clusterCount = map.clusterDefects.AddClusterDefekt(20, 30, 2, 3);
    Words words = WordsOf(map);
    LumxDefectBuffer list{static_cast<std::int32_t>(2 * words.size()), words.data()};
    const std::string dir = (folder / "inner").string();
    ASSERT_EQ(LUMX_WriteBlemishTextfile("defects.txt", dir.c_str(), &list), 0);

    Result back;
    ASSERT_EQ(LUMX_ReadBlemishTextfile("defects.txt", dir.c_str(), &back.list, kRoomy), 0);
    ASSERT_EQ(back.list.Size, list.Size);
    EXPECT_EQ(Received(back.list), words);

    for (const std::int32_t capacity : {list.Size - 2, -4}) {
        Result small;
        EXPECT_EQ(LUMX_ReadBlemishTextfile("defects.txt", dir.c_str(), &small.list, capacity), 17) << capacity;
        EXPECT_EQ(small.list.Size, list.Size) << capacity;
    }
    Result missing;
    EXPECT_EQ(LUMX_ReadBlemishTextfile("none.txt", dir.c_str(), &missing.list, kRoomy), 18);
    EXPECT_EQ(missing.list.Size, 0);

    LumxDefectBuffer empty{0, words.data()};
    LumxDefectBuffer noWords{list.Size, nullptr};
    EXPECT_EQ(LUMX_WriteBlemishTextfile("empty.txt", dir.c_str(), &empty), 41);
    EXPECT_EQ(LUMX_WriteBlemishTextfile("empty.txt", dir.c_str(), &noWords), 41);
    EXPECT_EQ(LUMX_WriteBlemishTextfile("empty.txt", dir.c_str(), nullptr), 41);
    EXPECT_EQ(LUMX_ReadBlemishTextfile("defects.txt", dir.c_str(), nullptr, kRoomy), 41);
    EXPECT_EQ(LUMX_ReadBlemishTextfile("defects.txt", dir.c_str(), &noWords, kRoomy), 41);
    for (const char* name : {"../x", "a/b", ".."}) {
        EXPECT_EQ(LUMX_WriteBlemishTextfile(name, dir.c_str(), &list), 18) << name;
    }
    EXPECT_FALSE(std::filesystem::exists(folder / "x"));
    EXPECT_EQ(LUMX_WriteBlemishTextfile(nullptr, dir.c_str(), &list), 2);
    EXPECT_EQ(LUMX_WriteBlemishTextfile("defects.txt", nullptr, &list), 2);
    EXPECT_EQ(LUMX_ReadBlemishTextfile(nullptr, dir.c_str(), &back.list, kRoomy), 2);
}

}  // namespace
}  // namespace vyk::lumbrix
