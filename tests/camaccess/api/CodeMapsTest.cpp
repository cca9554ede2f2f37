#include "camaccess/api/CodeMaps.h"

#include <gtest/gtest.h>

namespace vyk::lumbrix {
namespace {

TEST(CodeMaps, DriverMapPairsAndDefault)
{
    const std::pair<int, int> cases[] = {{0, 0},   {1, 1},   {2, 19},  {10, 4},  {9, 3},   {13, 9},  {12, 26},
                                         {24, 27}, {14, 21}, {16, 11}, {5, 2},   {28, 22}, {15, 25}, {32, 42},
                                         {31, 48}, {6, 10},  {19, 50}, {26, 46}, {3, 1},   {77, 1},  {-1, 1}};
    for (auto [driver, lumx] : cases) {
        EXPECT_EQ(MapDriverResult(driver), lumx) << driver;
    }
}

TEST(CodeMaps, TransferEventAndProcessingMaps)
{
    EXPECT_EQ(MapTransferEvent(0), 0);
    EXPECT_EQ(MapTransferEvent(2), 2);
    EXPECT_EQ(MapTransferEvent(5), 256);
    EXPECT_EQ(MapProcessingResult(0), 0);
    EXPECT_EQ(MapProcessingResult(1), 36);
    EXPECT_EQ(MapProcessingResult(2), 17);
    EXPECT_EQ(MapProcessingResult(3), 37);
    EXPECT_EQ(MapProcessingResult(6), 40);
    EXPECT_EQ(MapProcessingResult(7), 36);
}

}  // namespace
}  // namespace vyk::lumbrix
