#include "driver/cameras/ScanPositions.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace vyk::driver {
namespace {

std::array<uint8_t, kScanPositionsSize> defaults()
{
    std::array<uint8_t, kScanPositionsSize> block{};
    DefaultScanPositions(block);
    return block;
}

TEST(ScanPositions, DefaultGridsPerLayout)
{
    const auto block = defaults();
    struct Case {
        int32_t shots;
        uint8_t flag;
        std::vector<ScanPosition> first;  // shots 0, 1, …
    };
    const Case cases[] = {
        {4, 2, {{200, 200}, {136, 200}, {200, 136}, {136, 136}}},
        {16, 2, {{200, 200}, {168, 200}, {136, 200}, {104, 200}, {200, 168}}},
        {25, 0, {}},
        {36, 2, {}},
    };
    for (const Case& c : cases) {
        const ScanLayout* layout = FindScanLayout(c.shots);
        ASSERT_NE(layout, nullptr);
        EXPECT_EQ(block[std::size_t(layout->flagOffset)], c.flag) << c.shots;
        for (std::size_t e = 0; e < c.first.size(); ++e) {
            const std::size_t at = std::size_t(layout->pairsOffset) + 2 * e;
            EXPECT_EQ(block[at], c.first[e].x) << c.shots << " shot " << e;
            EXPECT_EQ(block[at + 1], c.first[e].y) << c.shots << " shot " << e;
        }
    }
    const ScanLayout* sixteen = FindScanLayout(16);
    EXPECT_EQ(block[std::size_t(sixteen->pairsOffset) + 30], 104);
    EXPECT_EQ(block[std::size_t(sixteen->pairsOffset) + 31], 104);
    EXPECT_EQ(FindScanLayout(5), nullptr);
}

TEST(ScanPositions, GridOrdersAndCodes)
{
    // Order 0 walks rows from the low corner, 2 and 3 mirror it; no offset flags.
    const struct {
        int32_t order;
        ScanPosition first, second;
    } cases[] = {{0, {0, 0}, {50, 0}}, {1, {50, 50}, {0, 50}}, {2, {50, 0}, {0, 0}}, {3, {0, 50}, {50, 50}}};
    for (const auto& c : cases) {
        const auto grid = GridPositions(c.order, 100, 0, 0, 100, 1, 0);  // n 1 counts as 2
        ASSERT_EQ(grid.size(), 4u);
        EXPECT_EQ(grid[0].x, c.first.x) << c.order;
        EXPECT_EQ(grid[0].y, c.first.y) << c.order;
        EXPECT_EQ(grid[1].x, c.second.x) << c.order;
        EXPECT_EQ(grid[1].y, c.second.y) << c.order;
    }
    const int32_t codes[][2] = {{4, 1}, {9, 2}, {16, 3}, {25, 0}, {36, 4}, {1, 0}};
    for (const auto& code : codes) {
        EXPECT_EQ(ScanLayoutCode(code[0]), code[1]) << code[0];
    }
    EXPECT_EQ(ScanProgressPercent(3, 9), 23);
    EXPECT_EQ(ScanProgressPercent(2, 0), 50);
}

TEST(ScanPositions, SignalsCarryEachShotsPositionAndTheNext)
{
    SignalSetTable table;
    table.BuildForModel(2);
    auto block = defaults();
    EXPECT_EQ(BuildScanSignals(table, 1, 777, block, 10000), 2);
    const int32_t per = table.EntriesPerRow();
    auto entry = [&](int32_t row, int32_t i) { return *table.Entry(row * per + i); };
    EXPECT_EQ(entry(0, 1).setting, 10000);
    EXPECT_EQ(entry(0, 2).setting, 200 | (200 << 16));
    EXPECT_EQ(entry(0, 2).on, 1);
    EXPECT_EQ(entry(0, 7).setting, 777);
    EXPECT_EQ(entry(0, 10).setting, 136 | (200 << 16)) << "the next shot's position";
    EXPECT_EQ(entry(3, 10).setting, 0) << "none after the last";
    EXPECT_EQ(table.GetRow(3).SequenceCount, 14);

    block[std::size_t(FindScanLayout(9)->flagOffset)] = 0;
    EXPECT_EQ(BuildScanSignals(table, 2, 777, block, 10000), 0) << "an unusable layout";
    EXPECT_EQ(BuildScanSignals(table, 7, 777, block, 10000), 0) << "no layout";
    SignalSetTable small;
    ASSERT_EQ(small.Create(2, 14), 0);
    EXPECT_EQ(BuildScanSignals(small, 4, 1, defaults(), 1), 2) << "shots beyond the rows are left out";
}

TEST(ScanPositions, CalibrationRecordsCopyOnlyTheirLayout)
{
    auto block = defaults();
    std::array<uint8_t, kCalibrationRecordSize> record{};
    record.fill(9);
    record[kCalibrationFlagOffset] = 1;
    EXPECT_FALSE(CopyCalibrationPositions(block, 24, record));
    ASSERT_TRUE(CopyCalibrationPositions(block, 35, record));
    const ScanLayout* four = FindScanLayout(4);
    EXPECT_EQ(block[std::size_t(four->flagOffset)], 1);
    EXPECT_EQ(block[std::size_t(four->pairsOffset) + 7], 9);
    EXPECT_EQ(block[std::size_t(FindScanLayout(9)->flagOffset)], 2) << "the next layout stays";
}

}  // namespace
}  // namespace vyk::driver
