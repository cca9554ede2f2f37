// Line step, reduction and row pattern of the reduced read-out modes.

#include "camaccess/api/ModeReadout.h"

#include <gtest/gtest.h>

namespace {

using vyk::lumbrix::ReducedModeReadout;

TEST(ModeReadout, RowsWithAndWithoutColourInterpolation)
{
    struct Case {
        int mode, type, altFrame;
        bool ci;
        int lineStep, reduction, rowPattern, subFrames;
        bool accepted;
    };
    const Case cases[] = {
        {257, 3, 0, true, 6, 1, 1, 0, true},   {257, 3, 0, false, 6, 6, 0, 0, true},
        {259, 4, 0, true, 6, 1, 0, 0, true},   {273, 9, 0, true, 8, 1, 3, 0, true},
        {276, 9, 0, false, 2, 2, 0, 0, true},  {278, 10, 0, true, 4, 1, 8, 0, true},
        {290, 20, 0, false, 1, 2, 0, 0, true}, {293, 20, 0, true, 1, 1, 12, 0, true},
        {293, 20, 0, false, 2, 2, 0, 0, true}, {295, 7, 0, true, 5, 1, 14, 0, true},
        {295, 7, 0, false, 5, 2, 0, 0, true},  {311, 20, 0, true, 1, 1, 0, 4, true},
        {312, 2, 0, false, 1, 1, 0, 4, true},  {321, 8, 0, true, 5, 1, 0, 0, true},
        {308, 20, 0, false, 1, 1, 0, 0, true}, {310, 20, 1, false, 1, 1, 0, 0, false},
        {308, 19, 0, false, 1, 1, 0, 0, false}, {257, 2, 0, true, 6, 1, 1, 0, false},
        {273, 10, 0, false, 8, 8, 0, 0, false},
    };
    for (const Case& c : cases) {
        const auto readout = ReducedModeReadout(c.mode, c.type, c.altFrame, c.ci);
        ASSERT_TRUE(readout.has_value()) << c.mode;
        EXPECT_EQ(readout->lineStep, c.lineStep) << c.mode << " type " << c.type << " ci " << c.ci;
        EXPECT_EQ(readout->reduction, c.reduction) << c.mode << " type " << c.type << " ci " << c.ci;
        EXPECT_EQ(readout->rowPattern, c.rowPattern) << c.mode << " type " << c.type << " ci " << c.ci;
        EXPECT_EQ(readout->subFrames, c.subFrames) << c.mode;
        EXPECT_EQ(readout->accepted, c.accepted) << c.mode << " type " << c.type;
    }
    for (int mode : {0, 256, 260, 296, 309, 314, 400, 512}) {
        EXPECT_FALSE(ReducedModeReadout(mode, 20, 0, true).has_value()) << mode;
    }
}

}  // namespace
