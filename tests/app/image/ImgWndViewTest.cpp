#include "app/image/ImgWndView.h"

#include "app/image/VykImg.h"
#include "app/shell/VykPreferences.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

struct FakeHost : ImgWndHost {
    std::unique_ptr<VykImg> image = std::make_unique<VykImg>();
    bool split = false;
    bool live = false;
    bool crop = false;
    bool detail = false;
    bool busy = false;
    unsigned colourMode = 0;
    bool aligned = false;
    std::vector<bool> navigation;
    int viewChanges = 0;
    int invalidations = 0;
    int toolbarUpdates = 0;

    VykImg* ShownImage() override { return image.get(); }
    VykImg* SecondImage() override { return nullptr; }
    bool IsFocusStackActive() override { return split; }
    bool IsLive() override { return live; }
    bool IsNaviActive() override { return crop; }
    bool IsDetailShown() override { return detail; }
    bool IsNaviBusy() override { return busy; }
    unsigned GetColorMode() override { return colourMode; }
    bool IsAlignedCropMode() override { return aligned; }
    void UpdateZoomStatus() override {}
    void SetNavigation(bool on) override { navigation.push_back(on); }
    void ViewChanged() override { ++viewChanges; }
    void InvalidateImageArea() override { ++invalidations; }
    void UpdateToolBar() override { ++toolbarUpdates; }
};

struct ImgWndViewTest : ::testing::Test {
    FakeHost host;
    ImgWndView view{host};

    void Image(int w, int h, int border = 0)
    {
        ASSERT_TRUE(host.image->Create(w, h, VykImg::kDib24));
        host.image->borderWidth = border;
    }
};

TEST_F(ImgWndViewTest, LayoutAtOneToTwoWithBothBars)
{
    Image(1000, 800);
    view.area = {0, 30, 400, 330};
    view.zoom = {1, 2, 1.0f};
    view.RecalcView(0, 0, false);
    const auto& g = view.View();
    EXPECT_EQ(g.originX, 0);
    EXPECT_EQ(g.originY, 0);
    EXPECT_EQ(g.srcW, 770);
    EXPECT_EQ(g.srcH, 570);
    EXPECT_EQ(g.dispW, 385);
    EXPECT_EQ(g.dispH, 285);
    EXPECT_EQ(g.v1x, 0);
    EXPECT_EQ(g.v1y, 30);
    EXPECT_EQ(g.v1w, 384);
    EXPECT_EQ(g.v1h, 284);
    EXPECT_EQ(view.scroll.vertical, (ScrollBarState{true, 0, 800, 570, 0}));
    EXPECT_TRUE(view.scroll.horizontal.shown);
    EXPECT_EQ(host.viewChanges, 1);

    view.scroll.OnScroll(1, ImgScroll::kBottom, 0);
    EXPECT_EQ(view.View().originY, 231);
    const WinPoint p = view.WindowToImageInt({101, 131}, false);
    EXPECT_EQ(p, (WinPoint{202, 433}));
    const ImgPoint outside = view.WindowToImage({50, 10}, false);
    EXPECT_EQ(outside.x, -1);
    EXPECT_EQ(outside.y, -1);
}

TEST_F(ImgWndViewTest, Layouts)
{
    const struct {
        int w, h, border;
        WinRect area;
        ZoomRatio zoom;
        bool split;
        int srcW, srcH, v1x, v1y, v1w, v1h, v2x, v2w;
        bool hBar, vBar;
    } cases[] = {
        // Smaller than the view at 1:1: centred, no bars.
        {100, 50, 0, {0, 0, 400, 300}, {}, false, 101, 51, 150, 125, 100, 50, 0, -1, false, false},
        // Width equal to the area, and one pixel wider: no horizontal bar; two wider: a bar.
        {400, 100, 0, {0, 0, 400, 300}, {}, false, 401, 101, 0, 100, 400, 100, 0, -1, false, false},
        {401, 100, 0, {0, 0, 400, 300}, {}, false, 401, 101, 0, 100, 400, 100, 0, -1, false, false},
        {402, 100, 0, {0, 0, 400, 300}, {}, false, 401, 101, 0, 100, 400, 100, 0, -1, true, false},
        // Magnified 2:1 with a border.
        {100, 80, 10, {0, 0, 400, 300}, {2, 1, 1.0f}, false, 81, 61, 120, 89, 161, 121, 0, -1, false, false},
        // Two views side by side.
        {1000, 800, 0, {0, 0, 400, 300}, {1, 2, 1.0f}, true, 386, 586, 0, 0, 192, 292, 192, 192, true, true},
    };
    for (const auto& c : cases) {
        FakeHost fresh;
        ASSERT_TRUE(fresh.image->Create(c.w, c.h, VykImg::kDib24));
        fresh.image->borderWidth = c.border;
        fresh.split = c.split;
        ImgWndView v(fresh);
        v.area = c.area;
        v.zoom = c.zoom;
        v.RecalcView(0, 0, false);
        const auto& g = v.View();
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " split " << c.split);
        EXPECT_EQ(g.srcW, c.srcW);
        EXPECT_EQ(g.srcH, c.srcH);
        EXPECT_EQ(g.v1x, c.v1x);
        EXPECT_EQ(g.v1y, c.v1y);
        EXPECT_EQ(g.v1w, c.v1w);
        EXPECT_EQ(g.v1h, c.v1h);
        if (c.split) {
            EXPECT_EQ(g.v2x, c.v2x);
            EXPECT_EQ(g.v2w, c.v2w);
        }
        EXPECT_EQ(v.scroll.horizontal.shown, c.hBar);
        EXPECT_EQ(v.scroll.vertical.shown, c.vBar);
    }
}

TEST_F(ImgWndViewTest, KeepCentreHoldsTheViewCentre)
{
    Image(2000, 2000);
    view.area = {0, 0, 401, 401};
    view.RecalcView(0, 0, false);
    view.SetViewOrigin(600, 600);
    view.zoom = {2, 1, 1.0f};
    view.RecalcView(0, 0, true);
    // Image column 792 lay under the view centre (window column 192) and stays there.
    EXPECT_EQ(view.View().originX, 696);
    EXPECT_EQ(view.View().srcW, 193);
}

TEST_F(ImgWndViewTest, FitZoom)
{
    const struct {
        float a, b, c, d;
        int dw, dh, ox, oy;
        float factor;
    } cases[] = {
        {640, 480, 400, 330, 400, 300, 0, 15, 0.625f},
        {100, 50, 400, 400, 400, 200, 0, 100, 4.0f},
        {4000, 1000, 400, 400, 400, 100, 0, 150, 0.1f},
        {0, 50, 400, 400, 0, 50, 200, 175, 1.0f},
    };
    for (const auto& c : cases) {
        const FitResult r = view.FitZoom(c.a, c.b, c.c, c.d);
        EXPECT_EQ(r.dw, c.dw) << c.a;
        EXPECT_EQ(r.dh, c.dh) << c.a;
        EXPECT_EQ(r.ox, c.ox) << c.a;
        EXPECT_EQ(r.oy, c.oy) << c.a;
        EXPECT_FLOAT_EQ(view.zoom.factor, c.factor) << c.a;
    }
    view.zoom = {3, 1, 1.0f};
    const FitResult none = view.FitZoom(100, 50, 0, 400);
    EXPECT_EQ(none.dw + none.dh + none.ox + none.oy, 0);
    EXPECT_EQ(view.zoom, (ZoomRatio{3, 1, 1.0f}));
}

TEST(ZoomRatioTest, FromFactorAndNormalize)
{
    const struct {
        float x;
        int nom, denom;
    } cases[] = {
        {0.3f, 1, 3}, {0.09f, 1, 10}, {7.6f, 8, 1}, {0.5f, 1, 2}, {0.65f, 1, 2}, {0.66f, 1, 1}, {1.5f, 1, 1},
        {1.6f, 2, 1}, {2.4f, 2, 1}, {2.5f, 3, 1}, {0.05f, 1, 10}, {12.0f, 10, 1},
    };
    for (const auto& c : cases) {
        ZoomRatio z{5, 5, 2.0f};
        z.SetFromFactor(c.x);
        EXPECT_EQ(z, (ZoomRatio{c.nom, c.denom, 1.0f})) << c.x;
    }
    const struct {
        ZoomRatio in, out;
    } normal[] = {
        {{3, 2, 1.0f}, {1, 1, 1.0f}}, {{12, 1, 1.0f}, {10, 1, 1.0f}}, {{1, 150, 1.0f}, {1, 10, 1.0f}},
        {{4, 1, 0.01f}, {1, 1, 0.1f}}, {{1, 1, 20.0f}, {1, 1, 10.0f}},
    };
    for (const auto& c : normal) {
        ZoomRatio z = c.in;
        z.Normalize();
        EXPECT_EQ(z, c.out);
    }
}

TEST_F(ImgWndViewTest, ZoomStatesAndMasks)
{
    Image(1000, 800);
    view.area = {0, 0, 400, 300};
    using namespace ImgWndBits;
    view.ZoomIn(12);
    EXPECT_EQ(view.zoom, (ZoomRatio{10, 1, 1.0f}));
    EXPECT_FALSE(view.enabled & kZoomIn);
    EXPECT_TRUE(view.enabled & kZoomOut);
    view.ZoomOut(4);
    EXPECT_TRUE(view.enabled & kZoomIn);
    EXPECT_EQ(view.GetZoomCode(), 104);
    view.DoStretch(true);
    EXPECT_EQ(view.stretch, 1);
    EXPECT_TRUE(view.checked & kStretch);
    EXPECT_FALSE(view.enabled & (kZoomIn | kZoomOut));
    EXPECT_EQ(view.zoomSaved, (ZoomRatio{1, 4, 1.0f}));
    EXPECT_EQ(view.GetZoomCode(), -1);
    view.RestoreZoom(true);
    EXPECT_EQ(view.stretch, 0);
    EXPECT_EQ(view.zoom, (ZoomRatio{1, 4, 1.0f}));
    EXPECT_FALSE(view.checked & kTrueSize);
    view.SetTruePixelSize();
    EXPECT_TRUE(view.checked & kTrueSize);
    EXPECT_EQ(view.GetZoomCode(), 1);
}

TEST_F(ImgWndViewTest, ZoomCodesComeBackThroughThePreferences)
{
    Image(1000, 800);
    view.area = {0, 0, 400, 300};
    auto sameState = [&](const ImgWndView& a, const ImgWndView& b) {
        return a.stretch == b.stretch && (a.stretch || a.zoom == b.zoom);
    };
    const std::function<void(ImgWndView&)> states[] = {
        [](ImgWndView& v) { v.ZoomIn(3); },         [](ImgWndView& v) { v.ZoomIn(10); },
        [](ImgWndView& v) { v.ZoomOut(7); },        [](ImgWndView& v) { v.ZoomOut(10); },
        [](ImgWndView& v) { v.SetTruePixelSize(); }, [](ImgWndView& v) { v.DoStretch(true); },
    };
    for (const auto& state : states) {
        state(view);
        VykPreferenceValues preferences;
        preferences.zoomCode = view.GetZoomCode();
        ImgWndView restored(host);
        restored.area = view.area;
        restored.ApplyZoomCode(preferences.zoomCode, preferences.stretchZoom);
        EXPECT_TRUE(sameState(view, restored)) << preferences.zoomCode;
        EXPECT_EQ(restored.zoomCode, 0);
        view.DoStretch(false);
    }
    const struct {
        int code;
        bool stretchFlag;
        ZoomRatio zoom;
        int stretch;
    } codes[] = {
        {107, false, {1, 7, 1.0f}, 0}, {250, false, {1, 10, 1.0f}, 0}, {104, false, {1, 4, 1.0f}, 0},
        {3, false, {3, 1, 1.0f}, 0},   {0, false, {}, 1},              {-100, true, {}, 1},
        {-100, false, {}, 0},
    };
    for (const auto& c : codes) {
        ImgWndView v(host);
        v.area = view.area;
        v.zoom = {2, 1, 1.0f};
        v.ApplyZoomCode(c.code, c.stretchFlag);
        EXPECT_EQ(v.stretch, c.stretch) << c.code;
        if (!c.stretch) {
            EXPECT_EQ(v.zoom, c.zoom) << c.code;
        }
    }
}

TEST_F(ImgWndViewTest, OrientPoint)
{
    Image(10, 6);
    const WinPoint expected[] = {{2, 3}, {7, 3}, {7, 2}, {2, 2}, {3, 2}, {3, 7}, {2, 7}, {2, 2}, {2, 3}};
    for (unsigned code = 0; code < 9; ++code) {
        host.colourMode = code;
        EXPECT_EQ(view.OrientPoint(2, 3), expected[code]) << code;
    }
    host.image = std::make_unique<VykImg>();
    host.colourMode = 1;
    EXPECT_EQ(view.OrientPoint(2, 3), (WinPoint{2, 3}));
}

TEST_F(ImgWndViewTest, NavigationDecision)
{
    Image(1000, 800);
    view.area = {0, 0, 400, 300};
    view.RecalcView(0, 0, false);
    EXPECT_EQ(host.navigation, std::vector<bool>{true});
    host.live = true;
    view.UpdateNaviState();
    EXPECT_EQ(host.navigation, (std::vector<bool>{true, false}));
    // Off and staying off does nothing; busy keeps a switched-off window off.
    view.UpdateNaviState();
    host.live = false;
    host.busy = true;
    view.UpdateNaviState();
    EXPECT_EQ(host.navigation.size(), 2u);
    host.busy = false;
    view.UpdateNaviState();
    EXPECT_EQ(host.navigation.back(), true);
    host.detail = true;
    view.UpdateNaviState();
    EXPECT_EQ(host.navigation.back(), false);
}

TEST_F(ImgWndViewTest, CropRectangleAndCentredRegion)
{
    Image(1000, 800);
    view.area = {0, 0, 400, 300};
    view.announcedWidth = 1000;
    view.announcedHeight = 800;
    view.RecalcView(0, 0, false);
    std::array<double, 4> rect{0.1, 0.5, 0.25, 0.75};
    view.SetRoiFromRelative(rect);
    EXPECT_EQ(view.Roi(2).GetImageRect(), (WinRect{100, 200, 500, 600}));
    EXPECT_DOUBLE_EQ(rect[0], 0.1);
    EXPECT_DOUBLE_EQ(rect[3], 0.75);

    host.aligned = true;
    std::array<double, 4> odd{0.101, 0.5, 0.2565, 0.75};
    view.SetRoiFromRelative(odd);
    EXPECT_EQ(view.Roi(2).GetImageRect(), (WinRect{100, 200, 498, 590}));

    ImgWndView empty(host);
    EXPECT_EQ(empty.GetRelativeCropRect(), (std::array<double, 4>{0, 0, 0, 0}));

    VykRoi& focus = view.Roi(1);
    focus.visible = true;
    focus.SetImageRect({0, 0, 100, 50});
    view.CenterRoi(1);
    EXPECT_EQ(focus.GetImageRect(), (WinRect{142, 117, 242, 167}));
}

TEST_F(ImgWndViewTest, PixelBlockOfTheFocusWindow)
{
    Image(8, 6);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x)
            host.image->GetDibPixel(x, y)[0] = static_cast<std::uint8_t>(10 * y + x);
    VykRoi& focus = view.Roi(1);
    focus.imageRect = {2, 1, 5, 3};
    std::vector<std::uint8_t> out(3 * 2 * 4, 0xEE);
    ASSERT_TRUE(view.GetPixelBlock(out, 3, 2));
    EXPECT_EQ(out[0], 12);
    EXPECT_EQ(out[4 * 4], 23);
    EXPECT_EQ(out[3], 0xEE);
    EXPECT_FALSE(view.GetPixelBlock(out, 2, 2));
    EXPECT_FALSE(view.GetPixelBlock2(out, 3, 2));

    // A stored detail rectangle partly before or beyond the image is not read.
    const WinRect outside[] = {{-2, 1, 1, 3}, {2, -1, 5, 1}, {6, 1, 9, 3}, {2, 5, 5, 7}};
    for (const WinRect& r : outside) {
        focus.imageRect = r;
        std::fill(out.begin(), out.end(), 0xEE);
        EXPECT_FALSE(view.GetPixelBlock(out, 3, 2)) << r.left << "," << r.top;
        EXPECT_EQ(out[0], 0xEE);
    }
}

} // namespace
