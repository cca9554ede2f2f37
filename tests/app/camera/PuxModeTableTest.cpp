// The application's acquisition modes as driver mode codes and the ci code.
#include "app/camera/PuxModeTable.h"

#include <gtest/gtest.h>

namespace vyk::camera {
namespace {

// Driver mode code of every application mode 1..135 (mode 2 for a camera type that takes 2).
constexpr int kExpected[kAppModeCount] = {
    3,  2,  3,  5,  6,  7,  8,  1,  2,  9,  3,  3,  5,  6,  7,   // modes 1..15
    8,  2,  3,  4,  2,  1,  2,  1,  7,  9,  8,  11, 10, 3,  4,   // modes 16..30
    2,  1,  9,  10, 5,  6,  7,  8,  1,  2,  3,  4,  5,  6,  7,   // modes 31..45
    8,  2,  3,  0,  1,  2,  3,  4,  1,  2,  3,  4,  1,  2,  3,   // modes 46..60
    4,  5,  6,  7,  8,  1,  2,  3,  4,  5,  6,  7,  8,  9,  1,   // modes 61..75
    2,  3,  4,  5,  6,  7,  8,  9,  1,  2,  1,  2,  1,  2,  3,   // modes 76..90
    4,  5,  6,  7,  8,  1,  2,  3,  4,  5,  6,  7,  8,  1,  3,   // modes 91..105
    2,  4,  5,  6,  7,  1,  9,  8,  2,  3,  4,  5,  6,  7,  13,  // modes 106..120
    10, 12, 13, 12, 13, 16, 17, 4,  10, 10, 9,  9,  8,  12, 11,  // modes 121..135
};

TEST(PuxModeTable, EveryApplicationMode)
{
    for (int mode = 1; mode <= kAppModeCount; ++mode) {
        if (mode == 2)
            continue;
        for (int type : {0, 3, 14, 25}) {
            EXPECT_EQ(DriverModeCode(mode, type), kExpected[mode - 1]) << "mode " << mode << " type " << type;
            EXPECT_EQ(GetChannelLimit(mode, type), kExpected[mode - 1]);
        }
    }
    for (int mode : {0, -1, 136, 1000})
        EXPECT_EQ(DriverModeCode(mode, 5), -1) << mode;
}

TEST(PuxModeTable, ModeTwoByCameraType)
{
    for (int type = -1; type <= 30; ++type) {
        int expected = 3;
        if (type == 0 || type == 2)
            expected = -1;
        else if (type == 14)
            expected = 5;
        else if ((type >= 5 && type <= 13) || (type >= 15 && type <= 27))
            expected = 1;
        EXPECT_EQ(DriverModeCode(2, type), expected) << "type " << type;
    }
}

TEST(PuxModeTable, CiCode)
{
    struct Case {
        int type, runAs, mode, ci;
    } cases[] = {{3, 0, 3, 1},  {14, 0, 12, 1}, {9, 0, 23, 1}, {9, 0, 4, 0},   {9, 1, 3, 0}, {2, 0, 3, 0},
                 {15, 0, 3, 0}, {24, 0, 50, 1}, {27, 0, 1, 1}, {27, 1, 1, 0},  {28, 0, 3, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(CiCode(c.type, c.runAs, c.mode), c.ci) << c.type << " " << c.runAs << " " << c.mode;
}

}  // namespace
}  // namespace vyk::camera
