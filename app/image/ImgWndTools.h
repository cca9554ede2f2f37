#pragma once

#include "app/image/ZoomRatio.h"
#include "app/shell/BalanceWindowIF.h"
#include "app/util/WinRect.h"

#include <string>
#include <utility>
#include <vector>

// The image window's mouse tool and the one a command replaced, which ending the command
// brings back.
struct ImgWndTools {
    static constexpr int kWhitePick = 1;
    static constexpr int kBlackPick = 4;
    static constexpr int kFocusWindow = 5;
    static constexpr int kCropWindow = 6;
    static constexpr int kAutoExposureRegion = 7;
    static constexpr int kImageRegion = 8;
    static constexpr int kHand = 13;
    static constexpr int kZoomRect = 14;

    int tool = 0;
    int prevTool = 0;

    // At a button press a tool outside 1 ... 14 becomes the zoom rectangle.
    void AtPress();
    // `next` becomes the tool, the current one the previous.
    void Select(int next);
    // The previous tool comes back and the previous becomes 0.
    void Restore();
};

// What a pick command (white or black balance) did.
enum class PickToggle { Started, Ended, Blocked };

// The white (tool 1) or black (tool 4) pick command: a running pick of its own ends (previous
// tool back, state 0), the other pick blocks it, otherwise it starts.
PickToggle TogglePick(ImgWndTools& tools, BalancePick& pick, int pickTool);
// A press with a pick tool stores the image point when the pick is idle.
bool StorePick(BalancePick& pick, WinPoint imagePoint);

// The hand tool command: on (from another tool, kept as previous) or off (previous back).
// Returns the new on state.
bool ToggleHand(ImgWndTools& tools, bool on);

// One zoom step up (1:10 ... 1:2, 1:1, 2:1 ... 10:1) or down; false at the end of the range.
bool ZoomInStep(ZoomRatio& zoom);
bool ZoomOutStep(ZoomRatio& zoom);

// The zoom rectangle's scale: a drag of at least 5 pixels both ways over the image rectangle
// `imageRect` at scale `z` of a view of srcW x srcH image pixels. False when it does not zoom.
bool ZoomRectFactor(WinPoint press, WinPoint release, const WinRect& imageRect, float z, int srcW, int srcH,
                    float& factor);

// The view geometry the split-view mapping reads: origins and stored sizes of both views.
struct SplitViews {
    int v1x = 0, v1y = 0, v1w = 0, v1h = 0;
    int v2x = 0, v2y = 0, v2w = 0, v2h = 0;
};
// The view (1 or 2) that holds `p`, 0 for none; a point of view 2 moves to the same offset in
// view 1.
int MapToViewOne(const SplitViews& views, bool split, WinPoint& p);

// The crop refusal from the two does-not-fit flags and the texts 867 ... 871.
std::string CropRefusedText(bool liveDoesNotFit, bool captureDoesNotFit, const std::string (&texts)[5]);

// The camera list's items (id, text): "<no camera>" with id 35018 without a camera, else each
// name of the "*"-separated list with ids from 40. `mismatch`: the names are not `count`.
std::vector<std::pair<int, std::string>> CameraListItems(int count, const std::string& names, bool& mismatch);
