// The read-out window of a start and the window of the delivered frame.

#include "camaccess/api/FrameWindow.h"

#include <gtest/gtest.h>

namespace {

using vyk::lumbrix::FrameWindowInput;
using vyk::lumbrix::SetUpFrameWindow;
using vyk::lumbrix::Window;

// Checks how SetUpFrameWindow turns a requested window into two results: the returned frame, and
// the step window it rewrites in place. Each test passes the mode, type, colour flag, line step,
// usable size and binning, then compares both windows or the inside flag. Because the call
// overwrites its window argument, a test must assign it again before the next call.
void ExpectWindow(const Window& w, int x, int y, int width, int height)
{
    EXPECT_EQ(w.x, x);
    EXPECT_EQ(w.y, y);
    EXPECT_EQ(w.width, width);
    EXPECT_EQ(w.height, height);
}

TEST(FrameWindow, LineStepModesCountLinesAndRoundUp)
{
    // Mode 257, line step 6: 1548 rows are 258 lines; the height is not checked.
    Window step{3, 13, 2073, 1560};
    // The odd x 3 becomes 2 and the width 2073 becomes 2074, which just fits: 2 + 2074 = 2076.
    // 1560 rows / 6 are 260 lines.
    const auto r = SetUpFrameWindow({257, 3, true, 6, 2076, 1548, 0, 1, 1, 1}, step);
    ExpectWindow(r.frame, 2, 2, 2074, 260);
    EXPECT_TRUE(r.inside);
    ExpectWindow(step, 0, 0, 2074, 260);
    step = {3, 0, 2075, 1548};
    EXPECT_FALSE(SetUpFrameWindow({257, 3, true, 6, 2076, 1548, 0, 1, 1, 1}, step).inside) << "2 + 2076 columns";
}

TEST(FrameWindow, ChecksAgainstTheUsableSize)
{
    Window step{0, 0, 1000, 800};
    EXPECT_TRUE(SetUpFrameWindow({0, 3, true, 1, 1000, 800, 0, 1, 1, 1}, step).inside);
    // Moving a full-size window by 2 is enough to leave the usable area: 2 + 1000 > 1000.
    step = {2, 0, 1000, 800};
    EXPECT_FALSE(SetUpFrameWindow({0, 3, true, 1, 1000, 800, 0, 1, 1, 1}, step).inside);
    step = {0, 2, 1000, 800};
    EXPECT_FALSE(SetUpFrameWindow({0, 3, true, 1, 1000, 800, 0, 1, 1, 1}, step).inside);
    step = {0, 2, 1000, 800};
    EXPECT_TRUE(SetUpFrameWindow({294, 3, true, 1, 1000, 800, 0, 1, 1, 1}, step).inside) << "height unchecked";
    step = {-1, 0, 10, 10};
    EXPECT_FALSE(SetUpFrameWindow({0, 3, false, 1, 1000, 800, 0, 1, 1, 1}, step).inside);
}

TEST(FrameWindow, CameraBinningDividesTheDeliveredWindow)
{
    Window step{0, 0, 1000, 801};
    // The 801 rows become 800 in the frame, and 800 / 3 is cut to 266 for the step window.
    const auto colour = SetUpFrameWindow({0, 3, true, 1, 1000, 1000, 1, 1, 1, 3}, step);
    ExpectWindow(colour.frame, 0, 0, 1000, 800);
    EXPECT_EQ(colour.binY, 3);
    EXPECT_EQ(colour.binX, 1);
    ExpectWindow(step, 0, 0, 1000, 266);

    step = {1, 3, 999, 801};
    // Without the colour flag the odd origin and size stay as they are, and 999 / 3 = 333 and 801
    // / 3 = 267 divide evenly.
    const auto mono = SetUpFrameWindow({0, 3, false, 1, 1000, 1000, 2, 3, 3, 3}, step);
    ExpectWindow(mono.frame, 1, 3, 999, 801);
    ExpectWindow(step, 0, 0, 333, 267);

    // Type 11 in binning mode 2 reads whole binned columns.
    step = {0, 0, 1000, 100};
    // 1000 / 3 gives 333 columns, brought down to the even 332; the frame width is then 332 * 3 =
    // 996.
    const auto type11 = SetUpFrameWindow({0, 11, true, 1, 1000, 100, 2, 3, 3, 1}, step);
    EXPECT_EQ(type11.frame.width, 996);
    EXPECT_EQ(step.width, 332);
}

}  // namespace
