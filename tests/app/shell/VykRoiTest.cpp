#include "app/shell/ImgScroll.h"
#include "app/shell/VykRoi.h"

#include "tests/app/util/RecordingCanvas.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

struct FixedView : VykRoiViewIF, ImgScrollViewIF, C42RoiOwner {
    RoiViewGeometry g;
    int invalidations = 0;
    std::optional<WinPoint> scrolledTo;

    RoiViewGeometry RoiGeometry() const override { return g; }
    void InvalidateImageArea() override { ++invalidations; }
    RoiViewGeometry ScrollGeometry() const override { return g; }
    void ScrollTo(int x, int y) override { scrolledTo = WinPoint{x, y}; }
    bool HasWindow() const override { return true; }
    WinRect ClientRect() const override { return {0, 0, 1000, 1000}; }
    void PostRoiMoved(int) override {}
    void SetRoiCursor(RoiCursor) override {}
    void MoveCursorTo(WinPoint) override {}
    void UpdateOutline(const WinRect&) override {}
};

struct VykRoiTest : ::testing::Test {
    FixedView view;
    VykRoi roi;
    void SetUp() override
    {
        view.g.imageWidth = 1000;
        view.g.imageHeight = 800;
        view.g.displayWidth = 400;
        view.g.displayHeight = 300;
        roi.view = &view;
        roi.owner = &view;
    }
};

TEST_F(VykRoiTest, ImageAndWindowCoordinatesThroughZoomAndScroll)
{
    view.g.nom = 1;
    view.g.denom = 2;
    view.g.scrollX = 100;
    view.g.scrollY = 40;
    view.g.originX = 0;
    view.g.originY = 30;
    roi.imageRect = {300, 240, 500, 440};
    roi.ImageToWindow();
    EXPECT_EQ(roi.rect.left, 100);
    EXPECT_EQ(roi.rect.top, 130);
    roi.Update();
    EXPECT_EQ(roi.GetImageRect().left, 300);
    EXPECT_EQ(roi.GetImageRect().top, 240);

    view.g = {};
    view.g.imageWidth = 1000;
    view.g.imageHeight = 800;
    view.g.nom = 2;
    view.g.scrollX = 100;
    view.g.scrollY = 50;
    view.g.originX = 7;
    view.g.originY = 9;
    roi.imageRect = {110, 60, 150, 100};
    roi.ImageToWindow();
    EXPECT_EQ(roi.rect.left, 27);
    EXPECT_EQ(roi.rect.top, 29);
}

TEST_F(VykRoiTest, ClampToImage)
{
    view.g.border = 4;
    const struct {
        WinRect in, out;
        int border;
        int width;
    } cases[] = {
        {{-20, 10, 60, 50}, {4, 10, 84, 50}, 4, 1000},
        {{950, 0, 1010, 40}, {935, 4, 995, 44}, 4, 1000},
        {{1, 1, 50, 50}, {1, 1, 50, 50}, 0, 1000},
        {{0, 10, 120, 50}, {2, 10, 97, 50}, 2, 100},
    };
    for (const auto& c : cases) {
        view.g.border = c.border;
        view.g.imageWidth = c.width;
        roi.SetImageRect(c.in);
        EXPECT_EQ(roi.GetImageRect(), c.out) << c.in.left;
    }
    view.g.border = 4;
    view.g.imageWidth = 1000;
    roi.SetImageRect({-20, 10, 60, 50});
    EXPECT_DOUBLE_EQ(roi.relCentreX, 0.044);
    EXPECT_DOUBLE_EQ(roi.relCentreY, 0.0375);
    view.g.border = 0;
    roi.SetImageRect({1, 1, 50, 50});
    EXPECT_DOUBLE_EQ(roi.relCentreX, 0.0255);
    EXPECT_DOUBLE_EQ(roi.relCentreY, 0.031875);
    EXPECT_FALSE(roi.needsUpdate);
}

TEST_F(VykRoiTest, MoveCenterToClamps)
{
    view.g.border = 3;
    roi.imageRect = {1, 1, 50, 50};
    roi.MoveCenterTo(10, 10);
    EXPECT_EQ(roi.GetImageRect(), (WinRect{3, 3, 52, 52}));
}

TEST_F(VykRoiTest, SetFromImageNeedsADisplayedArea)
{
    view.g.displayWidth = 9;
    view.g.displayHeight = 11;
    EXPECT_EQ(roi.SetFromImage(true, 6, 0), 0);
    EXPECT_FALSE(roi.visible);
    view.g.displayWidth = 400;
    view.g.displayHeight = 300;
    view.g.originX = 5;
    EXPECT_EQ(roi.SetFromImage(true, 2, 2), 1);
    EXPECT_TRUE(roi.visible);
    EXPECT_TRUE(roi.useLimit);
    EXPECT_EQ(roi.limit, (WinRect{5, 0, 405, 300}));
    EXPECT_EQ(roi.flags, 2);
    EXPECT_TRUE(roi.drawEnabled);
    VykRoi lone;
    EXPECT_EQ(lone.SetFromImage(true, 2, 0), 0);
}

TEST_F(VykRoiTest, TrackInvalidatesTheImageAreaAndEndTrackUpdates)
{
    roi.visible = true;
    roi.flags = 2;
    roi.SetRect({10, 10, 60, 60});
    roi.BeginTrack({30, 30});
    EXPECT_EQ(roi.Track({40, 40}), 0);
    EXPECT_EQ(view.invalidations, 1);
    roi.EndTrack();
    EXPECT_EQ(roi.mode, 0);
    EXPECT_EQ(roi.GetImageRect(), (WinRect{20, 20, 70, 70}));
}

TEST_F(VykRoiTest, DrawStyles)
{
    roi.visible = true;
    view.g.originX = 10;
    view.g.originY = 20;
    roi.SetRect({10, 20, 35, 46});
    RecordingCanvas single;
    roi.Draw(single, 0);
    // Edges of 25 (2-pixel dashes, 13 pieces) and 26 pixels (5-pixel dashes, 6 pieces).
    ASSERT_EQ(single.lines.size(), 2u * 13 + 2u * 6);
    EXPECT_EQ(single.lines[0].from, (WinPoint{0, 0}));
    EXPECT_TRUE(single.lines[0].white);
    RecordingCanvas twice;
    roi.Draw(twice, 1);
    EXPECT_FALSE(twice.lines[0].white);
    // The frame one pixel outside has edges of 27 and 28 pixels: 6 pieces each.
    EXPECT_EQ(twice.lines.size(), single.lines.size() + 4u * 6);
}

TEST(ImgScrollTest, ScrollCodes)
{
    FixedView view;
    view.g.imageWidth = 1000;
    view.g.imageHeight = 800;
    view.g.border = 2;
    view.g.visibleWidth = 300;
    view.g.visibleHeight = 200;
    ImgScroll scroll;
    scroll.view = &view;
    // R = 1000 - 2 + 1 = 999 horizontally; the last origin is R - 300 = 699.
    const struct {
        int from, code, thumb, to;
    } cases[] = {
        {2, 0, 0, 1},     {0, 0, 0, 2},     {100, 1, 0, 101},  {699, 1, 0, 699},  {698, 1, 0, 699},
        {400, 2, 0, 100}, {200, 2, 0, 2},   {100, 3, 0, 400},  {500, 3, 0, 699},  {399, 3, 0, 699},
        {100, 4, 50, 100}, {100, 5, 50, 50}, {100, 6, 0, 2},    {100, 7, 0, 699},  {100, 8, 0, 100},
    };
    for (const auto& c : cases) {
        view.g.scrollX = c.from;
        scroll.OnScroll(0, c.code, c.thumb);
        ASSERT_TRUE(view.scrolledTo);
        EXPECT_EQ(view.scrolledTo->x, c.to) << c.from << " code " << c.code;
    }
    view.g.scrollY = 10;
    scroll.OnScroll(1, ImgScroll::kBottom, 0);
    EXPECT_EQ(view.scrolledTo->y, 799 - 200);
    view.scrolledTo.reset();
    scroll.OnScroll(2, ImgScroll::kTop, 0);
    EXPECT_FALSE(view.scrolledTo);

    scroll.UpdateScrollBars();
    EXPECT_EQ(scroll.horizontal, (ScrollBarState{true, 2, 998, 300, 100}));
    view.g.visibleHeight = 796;
    scroll.UpdateScrollBars();
    EXPECT_FALSE(scroll.vertical.shown);
}

} // namespace
