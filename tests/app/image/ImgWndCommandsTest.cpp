#include "app/image/ImgWndCommandRules.h"
#include "app/image/ImgWndTools.h"
#include "app/image/ImgWndView.h"

#include <gtest/gtest.h>

#include <functional>

using namespace ImgWndCmd;

namespace {

// A live colour camera in RGB, full view, nothing running.
ImgWndSnapshot LiveRgb()
{
    ImgWndSnapshot s;
    s.live = true;
    s.cameraReady = true;
    s.colourCamera = true;
    s.colourPreset = 1;
    s.guiMode = 2;
    s.cropAllowed = true;
    s.scrollBars = true;
    s.cameraCount = 1;
    s.activeSlot = 0;
    return s;
}

CommandState Rule(const ImgWndSnapshot& s, int id)
{
    CommandState out{true, true};
    EXPECT_TRUE(ImgWndCommandRule(s, id, out)) << id;
    return out;
}

} // namespace

TEST(ImgWndCommandRules, EnabledAndCheckedFollowTheState)
{
    const struct {
        const char* what;
        std::function<void(ImgWndSnapshot&)> change;
        int id;
        CommandState expected;
    } cases[] = {
        {"white balance on live RGB", [](ImgWndSnapshot&) {}, kWhiteBalance, {true, false}},
        {"white balance with preset 2", [](ImgWndSnapshot& s) { s.colourPreset = 2; }, kWhiteBalance, {false, false}},
        {"white balance while magnified", [](ImgWndSnapshot& s) { s.detailMagnified = true; }, kWhiteBalance, {false, false}},
        {"white balance with tool 4", [](ImgWndSnapshot& s) { s.tool = 4; }, kWhiteBalance, {false, false}},
        {"white balance checked", [](ImgWndSnapshot& s) { s.checked = ImgWndBits::kWhiteBalance; }, kWhiteBalance, {true, true}},
        {"black balance with tool 1", [](ImgWndSnapshot& s) { s.tool = 1; }, kBlackBalance, {false, false}},
        {"black balance stopped", [](ImgWndSnapshot& s) { s.live = false; }, kBlackBalance, {false, false}},
        {"auto white running", [](ImgWndSnapshot& s) { s.whiteState = 3; }, kAutoWhite, {true, true}},
        {"auto white running but disabled", [](ImgWndSnapshot& s) { s.whiteState = 3; s.focusStack = true; }, kAutoWhite, {false, false}},
        {"reset white in B/W", [](ImgWndSnapshot& s) { s.colourPreset = 2; }, kResetWhite, {false, false}},
        {"calibration without live", [](ImgWndSnapshot& s) { s.live = false; }, kAutoWhiteCalibration, {true, false}},
        {"hand without scroll bars", [](ImgWndSnapshot& s) { s.scrollBars = false; }, kHand, {false, false}},
        {"hand with the detail shown", [](ImgWndSnapshot& s) { s.detailShown = true; }, kHand, {false, false}},
        {"hand with an overlay tool", [](ImgWndSnapshot& s) { s.tool = 12; }, kHand, {false, false}},
        {"hand from the zoom rectangle", [](ImgWndSnapshot& s) { s.tool = 14; }, kHand, {true, false}},
        {"crop checked while on", [](ImgWndSnapshot& s) { s.cropMode = true; s.live = false; }, kCrop, {true, true}},
        {"crop not allowed by the camera", [](ImgWndSnapshot& s) { s.cropAllowed = false; }, kCrop, {false, false}},
        {"crop with an AE region", [](ImgWndSnapshot& s) { s.aeRegionActive = true; }, kCrop, {false, false}},
        {"crop stopped and off", [](ImgWndSnapshot& s) { s.live = false; }, kCrop, {false, false}},
        {"focus with an AE region", [](ImgWndSnapshot& s) { s.aeRegionActive = true; }, kFocusWindow, {false, false}},
        {"focus with a tool active", [](ImgWndSnapshot& s) { s.toolActive = true; }, kFocusWindow, {false, false}},
        {"focus checked while shown", [](ImgWndSnapshot& s) { s.detailShown = true; }, kFocusWindow, {true, true}},
        {"AE region with the detail shown", [](ImgWndSnapshot& s) { s.detailShown = true; }, kAutoExposureRegion, {false, false}},
        {"AE region with calibration open", [](ImgWndSnapshot& s) { s.calibrationOpen = true; }, kAutoExposureRegion, {false, false}},
        {"auto exposure in focus stacking", [](ImgWndSnapshot& s) { s.focusStack = true; }, kAutoExposure, {false, false}},
        {"select camera without camera", [](ImgWndSnapshot& s) { s.cameraCount = 0; }, kSelectCamera, {false, false}},
        {"camera entry 41 of slot 1", [](ImgWndSnapshot& s) { s.activeSlot = 1; }, 41, {true, true}},
        {"camera entry 40 of slot 1", [](ImgWndSnapshot& s) { s.activeSlot = 1; }, 40, {true, false}},
        {"RGB outside live GUI mode", [](ImgWndSnapshot& s) { s.guiMode = 4; }, kToRgb, {false, false}},
        {"B/W with the white pick", [](ImgWndSnapshot& s) { s.tool = 1; }, kToBw, {false, false}},
        {"RGB with the white pick", [](ImgWndSnapshot& s) { s.tool = 1; }, kToRgb, {true, false}},
        {"colour mode of a monochrome preset", [](ImgWndSnapshot& s) { s.colourPreset = 0; }, kToRgb, {false, false}},
        {"stretch checked", [](ImgWndSnapshot& s) { s.checked = ImgWndBits::kStretch; }, kStretch, {true, true}},
        {"help always", [](ImgWndSnapshot& s) { s = {}; }, kHelp, {true, false}},
    };
    for (const auto& c : cases) {
        ImgWndSnapshot s = LiveRgb();
        c.change(s);
        EXPECT_EQ(Rule(s, c.id), c.expected) << c.what;
    }
}

TEST(ImgWndCommandRules, ZoomCommandsFollowTheRatio)
{
    const struct {
        ZoomRatio zoom;
        bool stretch;
        int id;
        CommandState expected;
    } cases[] = {
        {{10, 1, 1.0f}, false, kZoomIn, {false, false}},
        {{9, 1, 1.0f}, false, kZoomIn, {true, false}},
        {{1, 10, 1.0f}, false, kZoomOut, {false, false}},
        {{1, 9, 1.0f}, false, kZoomOut, {true, false}},
        {{1, 1, 1.0f}, true, kZoomIn, {false, false}},
        {{1, 1, 1.0f}, false, kTrueSize, {true, true}},
        {{1, 1, 1.0f}, true, kTrueSize, {true, false}},
        {{2, 1, 1.0f}, false, kTrueSize, {true, false}},
        {{2, 1, 1.0f}, false, 35023, {true, true}},
        {{4, 1, 1.0f}, false, 35023, {true, false}},
        {{1, 2, 1.0f}, false, 35033, {true, true}},
        {{1, 8, 1.0f}, false, 35035, {true, true}},
    };
    for (const auto& c : cases) {
        ImgWndSnapshot s = LiveRgb();
        s.zoom = c.zoom;
        s.stretch = c.stretch;
        EXPECT_EQ(Rule(s, c.id), c.expected) << c.id << " at " << c.zoom.Nom << ":" << c.zoom.Denom;
    }
}

TEST(ImgWndCommandRules, CommandsKeptByOtherRulesAreLeftAlone)
{
    CommandState out{true, true};
    for (int id : {35003, 35004, 35005, 35006})
        EXPECT_FALSE(ImgWndCommandRule(LiveRgb(), id, out)) << id;
}

// Print and load wait for the end of a focus-stacking session; the gallery is always there.
TEST(ImgWndCommandRules, PrintLoadAndGallery)
{
    ImgWndSnapshot s = LiveRgb();
    EXPECT_EQ(Rule(s, kPrint), (CommandState{true, false}));
    EXPECT_EQ(Rule(s, kLoadImage), (CommandState{true, false}));
    EXPECT_EQ(Rule(s, kGallery), (CommandState{true, false}));
    s.focusStack = true;
    s.galleryShown = true;
    EXPECT_EQ(Rule(s, kPrint), (CommandState{false, false}));
    EXPECT_EQ(Rule(s, kLoadImage), (CommandState{false, false}));
    EXPECT_EQ(Rule(s, kGallery), (CommandState{true, true}));
}

TEST(ImgWndZoomSteps, RunThroughOneToTenAndBack)
{
    const struct {
        ZoomRatio from;
        bool in;
        ZoomRatio to;
        bool moved;
    } cases[] = {
        {{1, 2, 1.0f}, true, {1, 1, 1.0f}, true},  {{1, 1, 1.0f}, true, {2, 1, 1.0f}, true},
        {{9, 1, 1.0f}, true, {10, 1, 1.0f}, true}, {{10, 1, 1.0f}, true, {10, 1, 1.0f}, false},
        {{1, 10, 1.0f}, true, {1, 9, 1.0f}, true}, {{2, 1, 1.0f}, false, {1, 1, 1.0f}, true},
        {{1, 1, 1.0f}, false, {1, 2, 1.0f}, true}, {{1, 10, 1.0f}, false, {1, 10, 1.0f}, false},
        {{10, 1, 1.0f}, false, {9, 1, 1.0f}, true},
    };
    for (const auto& c : cases) {
        ZoomRatio z = c.from;
        EXPECT_EQ(c.in ? ZoomInStep(z) : ZoomOutStep(z), c.moved);
        EXPECT_EQ(z, c.to) << c.from.Nom << ":" << c.from.Denom << (c.in ? " in" : " out");
    }
}

TEST(ImgWndZoomRectangle, ZoomsOnlyAfterFivePixelsBothWays)
{
    const WinRect image{100, 100, 300, 200};
    const struct {
        WinPoint release;
        bool zooms;
    } cases[] = {{{4, 50}, false}, {{50, 4}, false}, {{-4, -50}, false}, {{5, 5}, true}, {{-5, -5}, true}};
    for (const auto& c : cases) {
        float factor = 0;
        EXPECT_EQ(ZoomRectFactor({0, 0}, c.release, image, 1.0f, 800, 600, factor), c.zooms)
            << c.release.x << ", " << c.release.y;
    }
    float factor = 0;
    ASSERT_TRUE(ZoomRectFactor({0, 0}, {20, 20}, image, 0.5f, 800, 600, factor));
    // min(600 / 100, 800 / 200) x 0.5
    EXPECT_FLOAT_EQ(factor, 2.0f);
    EXPECT_FALSE(ZoomRectFactor({0, 0}, {20, 20}, {10, 10, 10, 12}, 0.1f, 800, 600, factor))
        << "a rectangle narrower than one image pixel does not divide by zero";
}

TEST(ImgWndToolsTest, PressPicksAndHandMoveTheTools)
{
    ImgWndTools tools;
    tools.tool = 0;
    tools.AtPress();
    EXPECT_EQ(tools.tool, 14);
    EXPECT_EQ(tools.prevTool, 0);
    tools.tool = 15;
    tools.AtPress();
    EXPECT_EQ(tools.tool, 14);
    EXPECT_EQ(tools.prevTool, 15);
    tools.tool = 6;
    tools.AtPress();
    EXPECT_EQ(tools.tool, 6) << "tools 1 ... 14 stay";

    const struct {
        int tool;
        int pickTool;
        PickToggle done;
        int toolAfter;
        int stateAfter;
    } picks[] = {
        {14, 1, PickToggle::Started, 1, 2}, {1, 1, PickToggle::Ended, 14, 0}, {4, 1, PickToggle::Blocked, 4, 2},
        {1, 4, PickToggle::Blocked, 1, 2},  {13, 4, PickToggle::Started, 4, 2},
    };
    for (const auto& c : picks) {
        ImgWndTools t{c.tool, 14};
        BalancePick pick{2, 3, 4};
        EXPECT_EQ(TogglePick(t, pick, c.pickTool), c.done) << c.tool << "/" << c.pickTool;
        EXPECT_EQ(t.tool, c.toolAfter) << c.tool << "/" << c.pickTool;
        EXPECT_EQ(pick.state, c.stateAfter) << c.tool << "/" << c.pickTool;
        if (c.done == PickToggle::Started) {
            EXPECT_EQ(t.prevTool, c.tool);
        }
    }

    BalancePick pick;
    EXPECT_TRUE(StorePick(pick, {7, 9}));
    EXPECT_EQ(pick.state, 1);
    EXPECT_FALSE(StorePick(pick, {1, 1})) << "a stored point waits for the command processor";
    EXPECT_EQ(pick.x, 7);

    ImgWndTools hand{12, 0};
    EXPECT_TRUE(ToggleHand(hand, false));
    EXPECT_EQ(hand.tool, 13);
    EXPECT_EQ(hand.prevTool, 12);
    EXPECT_FALSE(ToggleHand(hand, true));
    EXPECT_EQ(hand.tool, 12);
}

TEST(ImgWndSplitView, APointOfViewTwoActsAtTheSameOffsetInViewOne)
{
    const SplitViews views{10, 30, 200, 100, 220, 30, 200, 100};
    const struct {
        WinPoint in;
        bool split;
        int view;
        WinPoint out;
    } cases[] = {
        {{50, 40}, true, 1, {50, 40}},   {{230, 40}, true, 2, {20, 40}},  {{419, 129}, true, 2, {209, 129}},
        {{230, 40}, false, 0, {230, 40}}, {{215, 40}, true, 0, {215, 40}}, {{50, 130}, true, 0, {50, 130}},
    };
    for (const auto& c : cases) {
        WinPoint p = c.in;
        EXPECT_EQ(MapToViewOne(views, c.split, p), c.view) << c.in.x << ", " << c.in.y;
        EXPECT_EQ(p, c.out) << c.in.x << ", " << c.in.y;
    }
}

TEST(ImgWndCropMessage, NamesWhatDoesNotFit)
{
    const std::string texts[5] = {"Crop not available.", "Live image resolution", "Capture resolution", "Do not fit",
                                  "Does not fit"};
    EXPECT_EQ(CropRefusedText(true, true, texts),
              "-- Crop not available. (Live image resolution & Capture resolution Do not fit) --");
    EXPECT_EQ(CropRefusedText(true, false, texts), "-- Crop not available. (Live image resolution Does not fit) --");
    EXPECT_EQ(CropRefusedText(false, true, texts), "-- Crop not available. (Capture resolution Does not fit) --");
}

TEST(ImgWndCameraList, ItemsFromTheNames)
{
    bool mismatch = true;
    using Items = std::vector<std::pair<int, std::string>>;
    EXPECT_EQ(CameraListItems(0, "ignored*", mismatch), (Items{{35018, "<no camera>"}}));
    EXPECT_FALSE(mismatch);
    EXPECT_EQ(CameraListItems(2, "Cam A - 1*Cam B - 2*", mismatch), (Items{{40, "Cam A - 1"}, {41, "Cam B - 2"}}));
    EXPECT_FALSE(mismatch);
    EXPECT_EQ(CameraListItems(2, "Cam A - 1**", mismatch), (Items{{40, "Cam A - 1"}}));
    EXPECT_TRUE(mismatch) << "a camera without a name is not correctly connected";
}
