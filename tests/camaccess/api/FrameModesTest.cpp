// The mode a start runs and the full-frame decision of mode 512.

#include "camaccess/api/FrameModes.h"

#include <gtest/gtest.h>

namespace {

using vyk::lumbrix::ApplyFullFrameRule;
using vyk::lumbrix::FullFrameRecord;
using vyk::lumbrix::MapAcquisitionMode;
using vyk::lumbrix::Window;

// Checks how a requested acquisition mode becomes the mode that runs, and when mode 512 switches
// to the larger alternative frame. The mapping returns its result, while the full-frame rule works
// in place on a record, the mode and the alternative-frame flag, so the flag left by one start
// influences the next.
TEST(FrameModes, ModeMapping)
{
    struct Case {
        int mode, subMode, type;
        int wantMode, wantSubMode;
        bool want513;
    };
    // 768 to 771 become mode 0 with the sub-mode mode - 768, and 304 and 305 give mode - 300. Mode
    // 400 keeps the requested sub-mode on types 15 and 22 but not on type 1. 767 and 772 lie just
    // outside the range and pass unchanged, with sub-mode 0.
    const Case cases[] = {
        {768, 9, 1, 0, 0, false}, {769, 9, 1, 0, 1, false}, {771, 9, 15, 0, 3, false},
        {304, 9, 1, 0, 4, false}, {305, 9, 26, 0, 5, false}, {400, 7, 15, 400, 7, false},
        {400, 7, 22, 400, 7, false}, {400, 7, 1, 400, 0, false}, {513, 7, 17, 0, 7, true},
        {513, 7, 3, 0, 0, true},  {772, 2, 3, 772, 0, false}, {767, 2, 3, 767, 0, false},
    };
    for (const Case& c : cases) {
        const auto mapped = MapAcquisitionMode(c.mode, c.subMode, c.type);
        EXPECT_EQ(mapped.mode, c.wantMode) << c.mode << " on type " << c.type;
        EXPECT_EQ(mapped.subMode, c.wantSubMode) << c.mode << " on type " << c.type;
        EXPECT_EQ(mapped.mode513, c.want513) << c.mode << " on type " << c.type;
    }
}

// The sensor's size is followed by the alternative frame's. Half their difference is the margin:
// (1452 - 1388) / 2 = 32 and (1084 - 1040) / 2 = 22.
FullFrameRecord Sizes() { return {0, 1388, 1040, 1452, 1084, 0, 0, 0, 0, 0, 0}; }

TEST(FrameModes, FullFrameOfTheSensorSwitchesToTheAlternativeFrame)
{
    FullFrameRecord record = Sizes();
    int mode = 512, altFrame = 0;
    ApplyFullFrameRule(record, 5, 1, Window{0, 0, 1388, 1040}, mode, altFrame);
    EXPECT_EQ(record.result, 1);
    EXPECT_EQ(record.xOffset, 32);
    EXPECT_EQ(record.yOffset, 22);
    // The record keeps the mode the start asked for, while the variable itself is set to 0 below.
    EXPECT_EQ(record.mode, 512);
    EXPECT_EQ(record.altFrame, 0) << "as the start found it";
    EXPECT_EQ(altFrame, 1);
    EXPECT_EQ(mode, 0);

    // The next start with the alternative frame already chosen and its size as the window.
    record = Sizes();
    mode = 512;
    ApplyFullFrameRule(record, 24, 1, Window{0, 0, 1452, 1084}, mode, altFrame);
    EXPECT_EQ(record.result, 2);
    EXPECT_EQ(record.xOffset, 0);
    EXPECT_EQ(record.yOffset, 0);
    EXPECT_EQ(altFrame, 1);
    EXPECT_EQ(mode, 0);
}

TEST(FrameModes, FullFrameRuleRefusals)
{
    struct Case {
        int mode, type, binning, altFrame;
        Window window;
        int wantResult, wantMode, wantAltFrame;
    };
    // In these rows mode 512 ends as 0 even when the switch is refused. Types 16 and 25 answer 3
    // whatever the binning and window, and only in mode 512: the last row keeps mode 300 and
    // result 0.
    const Case cases[] = {
        {512, 5, 2, 0, {0, 0, 1388, 1040}, 0, 0, 0},     // binned
        {512, 7, 1, 0, {2, 0, 1388, 1040}, 0, 0, 0},     // window not at the origin
        {512, 19, 1, 0, {0, 0, 1452, 1084}, 0, 0, 0},    // alternative size without AltFrame
        {512, 19, 1, 1, {0, 0, 1388, 1040}, 0, 0, 1},    // sensor size with AltFrame
        {512, 3, 1, 0, {0, 0, 1388, 1040}, 0, 0, 0},     // other type
        {512, 16, 2, 0, {4, 4, 10, 10}, 3, 0, 0},        // dual output
        {512, 25, 1, 1, {0, 0, 1388, 1040}, 3, 0, 1},
        {0, 5, 1, 0, {0, 0, 1388, 1040}, 0, 0, 0},       // not mode 512
        {300, 16, 1, 0, {0, 0, 1388, 1040}, 0, 300, 0},
    };
    for (const Case& c : cases) {
        FullFrameRecord record = Sizes();
        int mode = c.mode, altFrame = c.altFrame;
        ApplyFullFrameRule(record, c.type, c.binning, c.window, mode, altFrame);
        EXPECT_EQ(record.result, c.wantResult) << "type " << c.type << " mode " << c.mode;
        EXPECT_EQ(mode, c.wantMode) << "type " << c.type << " mode " << c.mode;
        EXPECT_EQ(altFrame, c.wantAltFrame) << "type " << c.type << " mode " << c.mode;
        // The margins are worked out on a refusal too; only the offsets stay 0.
        EXPECT_EQ(record.marginX, 32);
        EXPECT_EQ(record.marginY, 22);
        EXPECT_EQ(record.xOffset, 0);
    }
}

}  // namespace
