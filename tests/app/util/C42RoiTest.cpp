/*
 * Drives a C42Roi as a window would: a point is classified by HitTest, BeginTrack turns the press
 * into a drag mode, and Track or TrackMouse moves the rectangle within the owner's client area. A
 * fake owner records posted results, cursor shapes and cursor moves, so that no real window is
 * needed. Other tests cover the dashed outline, drawn on a recording canvas, and centring.
 */
#include "app/util/C42Roi.h"

#include "tests/app/util/RecordingCanvas.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The client area is the limit for every drag that sets no narrower one, so some tests shrink it
// before they start.
struct RecordingOwner : C42RoiOwner {
    WinRect client{0, 0, 300, 200};
    std::vector<int> posted;
    std::vector<WinPoint> cursorMoves;
    RoiCursor cursor = RoiCursor::Arrow;
    int outlineUpdates = 0;

    bool HasWindow() const override { return true; }
    WinRect ClientRect() const override { return client; }
    void PostRoiMoved(int result) override { posted.push_back(result); }
    void SetRoiCursor(RoiCursor c) override { cursor = c; }
    void MoveCursorTo(WinPoint p) override { cursorMoves.push_back(p); }
    void UpdateOutline(const WinRect&) override { ++outlineUpdates; }
};

// The region keeps a plain pointer to the owner, which must outlive it. Among the flags, 2 permits
// moving, 4 resizing and 8 drawing a new rectangle; 6 combines the first two.
C42Roi VisibleRoi(RecordingOwner& owner, WinRect rect, int flags)
{
    C42Roi roi;
    roi.owner = &owner;
    roi.visible = true;
    roi.flags = flags;
    roi.SetRect(rect);
    return roi;
}

TEST(C42RoiTest, HitCodesOnBothSidesOfTheMargin)
{
    RecordingOwner owner;
    // The margin reaches 3 pixels to either side of each edge, and the outer and inner bounds both
    // include their own pixels: 7 is still on the border and 6 is outside, while 13 is already
    // inside and 12 on the border. Code 1 is outside and 2 inside; 3 to 6 are the corners top
    // left, top right, bottom left and bottom right; 7 is top, 8 left, 9 right and 10 bottom.
    C42Roi roi = VisibleRoi(owner, {10, 10, 100, 60}, 6);
    // outer (7, 7, 103, 63), inner (13, 13, 97, 57)
    const struct {
        WinPoint p;
        int hit;
    } cases[] = {
        {{10, 10}, 3}, {{50, 8}, 7},  {{50, 35}, 2}, {{102, 58}, 6}, {{110, 35}, 1},
        {{7, 7}, 3},   {{6, 7}, 1},   {{13, 13}, 2}, {{12, 13}, 8},  {{13, 12}, 7},
        {{103, 7}, 4}, {{104, 7}, 1}, {{7, 63}, 5},  {{7, 64}, 1},   {{103, 63}, 6},
        {{50, 63}, 10}, {{50, 57}, 2}, {{50, 58}, 10}, {{8, 35}, 8},  {{98, 35}, 9},
        {{97, 35}, 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(roi.HitTest(c.p), c.hit) << c.p.x << "," << c.p.y;
    roi.visible = false;
    // A hidden region answers 0, which differs from the 1 for a point outside a visible one.
    EXPECT_EQ(roi.HitTest({50, 35}), 0);
}

TEST(C42RoiTest, CursorFollowsTheZone)
{
    RecordingOwner owner;
    C42Roi roi = VisibleRoi(owner, {10, 10, 100, 60}, 6);
    // Opposite corners share a diagonal. The outside point comes last, after a sizing cursor was
    // set, so it checks that the arrow is restored.
    const struct {
        WinPoint p;
        RoiCursor cursor;
    } cases[] = {
        {{50, 35}, RoiCursor::SizeAll},   {{50, 8}, RoiCursor::SizeVer},    {{50, 62}, RoiCursor::SizeVer},
        {{8, 35}, RoiCursor::SizeHor},    {{98, 35}, RoiCursor::SizeHor},   {{10, 10}, RoiCursor::SizeFDiag},
        {{102, 58}, RoiCursor::SizeFDiag}, {{102, 8}, RoiCursor::SizeBDiag}, {{8, 62}, RoiCursor::SizeBDiag},
        {{200, 100}, RoiCursor::Arrow},
    };
    for (const auto& c : cases) {
        roi.UpdateCursor(c.p);
        EXPECT_EQ(owner.cursor, c.cursor) << c.p.x << "," << c.p.y;
    }
}

TEST(C42RoiTest, MovePushedBackPostsOncePerDrag)
{
    RecordingOwner owner;
    C42Roi roi = VisibleRoi(owner, {20, 40, 220, 140}, 2);
    roi.BeginTrack({120, 90});
    EXPECT_EQ(roi.mode, C42Roi::kMove);
    // The drag of 130 pixels would give 150..350. That is 50 beyond the client area, so the
    // rectangle is pushed back to 100..300 with its width of 200 kept, and the result is 2.
    EXPECT_EQ(roi.Track({250, 90}), 2);
    EXPECT_EQ(roi.rect, (WinRect{100, 40, 300, 140}));
    // Track only returns its result; posting it to the owner is the work of TrackMouse.
    EXPECT_TRUE(owner.posted.empty());

    roi.SetRect({20, 40, 220, 140});
    roi.BeginTrack({120, 90});
    roi.TrackMouse({250, 90});
    EXPECT_EQ(roi.rect, (WinRect{100, 40, 300, 140}));
    ASSERT_EQ(owner.posted, std::vector<int>{2});
    // The posted flag holds back further messages until it is cleared, so a long drag against the
    // edge does not flood the owner.
    roi.TrackMouse({260, 90});
    EXPECT_EQ(roi.rect, (WinRect{100, 40, 300, 140}));
    EXPECT_EQ(owner.posted.size(), 1u);
    roi.posted = false;
    roi.TrackMouse({270, 90});
    EXPECT_EQ(owner.posted, (std::vector<int>{2, 2}));
}

TEST(C42RoiTest, DragResults)
{
    RecordingOwner owner;
    owner.client = {0, 0, 100, 100};
    // Result 0 means the rectangle fitted, 2 that a move was pushed back, 3 that a resize was cut.
    // In the second case the move by 60 gives 70..110, which goes back by 10 to 60..100. In the
    // sixth the left edge at -10 is cut to 0 although the right edge is being dragged.
    const struct {
        WinRect rect;
        int flags;
        WinPoint press, to;
        int result;
        WinRect after;
    } cases[] = {
        {{10, 10, 50, 50}, 2, {30, 30}, {40, 40}, 0, {20, 20, 60, 60}},
        {{10, 10, 50, 50}, 2, {30, 30}, {90, 30}, 2, {60, 10, 100, 50}},
        {{10, 10, 50, 50}, 4, {50, 50}, {99, 99}, 0, {10, 10, 99, 99}},
        {{10, 10, 50, 50}, 4, {10, 10}, {5, 5}, 0, {5, 5, 50, 50}},
        {{0, 0, 100, 100}, 4, {100, 50}, {99, 50}, 0, {0, 0, 99, 100}},
        {{-10, 0, 101, 50}, 4, {101, 25}, {99, 25}, 3, {0, 0, 99, 50}},
        {{0, 0, 40, 40}, 8, {30, 30}, {60, 70}, 0, {30, 30, 60, 70}},
    };
    for (const auto& c : cases) {
        C42Roi roi = VisibleRoi(owner, c.rect, c.flags);
        roi.BeginTrack(c.press);
        EXPECT_EQ(roi.Track(c.to), c.result) << c.rect.left << "," << c.to.x;
        EXPECT_EQ(roi.rect, c.after) << c.rect.left << "," << c.to.x;
    }
}

TEST(C42RoiTest, ResizeWiderThanTheAreaIsCut)
{
    RecordingOwner owner;
    owner.client = {0, 0, 100, 100};
    C42Roi roi = VisibleRoi(owner, {10, 10, 50, 50}, 4);
    roi.BeginTrack({50, 30});
    // The limit is set once the drag is running and is narrower than the client area. The expected
    // width of 39 is one less than the limit's 40.
    roi.useLimit = true;
    roi.limit = {20, 0, 60, 100};
    const int result = roi.Track({200, 30});
    EXPECT_EQ(result, 3);
    EXPECT_EQ(roi.rect.Width(), 39);
}

TEST(C42RoiTest, ClampPointKeepsTheLastValidPoint)
{
    RecordingOwner owner;
    C42Roi roi = VisibleRoi(owner, {10, 10, 50, 50}, 2);
    EXPECT_EQ(roi.ClampPoint({40, 50}), (WinPoint{40, 50}));
    // A point outside is replaced by the last one accepted, and the cursor is moved back there. x
    // = 300 already counts as outside, because the right bound is exclusive. The accepted point
    // moves nothing, hence two moves for three calls.
    EXPECT_EQ(roi.ClampPoint({400, 50}), (WinPoint{40, 50}));
    EXPECT_EQ(roi.ClampPoint({300, 50}), (WinPoint{40, 50}));
    EXPECT_EQ(owner.cursorMoves, (std::vector<WinPoint>{{40, 50}, {40, 50}}));
}

TEST(C42RoiTest, DashesAndOutline)
{
    // The lengths lie on both sides of each change: dashes start at length 2, grow to 2 pixels at
    // 11 and to 5 at 26.
    const struct {
        int length;
        int dash;
    } lengths[] = {{0, 0}, {1, 0}, {2, 1}, {10, 1}, {11, 2}, {25, 2}, {26, 5}, {30, 5}};
    for (const auto& c : lengths)
        EXPECT_EQ(DashLength(c.length), c.dash) << c.length;

    RecordingCanvas canvas;
    DrawDashedLine(canvas, {0, 0}, {1, 0}, true);
    EXPECT_TRUE(canvas.lines.empty());
    DrawDashedLine(canvas, {0, 0}, {30, 0}, true);
    // 30 pixels at 5 per dash make 6 dashes. Strict alternation would give the second and the
    // sixth the same colour, but the last one is expected to be white.
    ASSERT_EQ(canvas.lines.size(), 6u);
    EXPECT_EQ(canvas.lines[1].from, (WinPoint{5, 0}));
    EXPECT_FALSE(canvas.lines[1].white);
    EXPECT_EQ(canvas.lines.back().to, (WinPoint{30, 0}));
    EXPECT_TRUE(canvas.lines.back().white);
    canvas.lines.clear();
    // A line that is neither horizontal nor vertical draws nothing.
    DrawDashedLine(canvas, {0, 3}, {4, 7}, true);
    EXPECT_TRUE(canvas.lines.empty());

    RecordingOwner owner;
    C42Roi roi = VisibleRoi(owner, {10, 10, 40, 40}, 2);
    roi.Draw(canvas);
    // Four sides of 30 pixels with 6 dashes each. The rectangle just drawn is remembered in drawn.
    EXPECT_EQ(canvas.lines.size(), 24u);
    EXPECT_EQ(roi.drawn, roi.rect);
    canvas.lines.clear();
    roi.drawEnabled = false;
    roi.Draw(canvas);
    EXPECT_TRUE(canvas.lines.empty());
}

TEST(C42RoiTest, CenterRect)
{
    RecordingOwner owner;
    C42Roi roi = VisibleRoi(owner, {0, 0, 100, 50}, 2);
    EXPECT_TRUE(roi.CenterRect());
    // The free space is halved on each side: (300 - 100) / 2 = 100 and (200 - 50) / 2 = 75.
    // Without an owner there is no area to centre in, so the call fails.
    EXPECT_EQ(roi.rect, (WinRect{100, 75, 200, 125}));
    C42Roi lone;
    EXPECT_FALSE(lone.CenterRect());
}

} // namespace
