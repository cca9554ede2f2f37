#pragma once

#include "app/image/VykImg.h"
#include "app/util/Histogram.h"

#include <optional>

// The control panel's decisions without its widgets: the focus value of the detail image, the
// state of the Live/Freeze button and the layout of the picture area.

// Commands and images of the control panel's toolbar.
enum CtrlCommand : int { kCmdLive = 32772, kCmdCapture = 32774, kCmdFreeze = 32788 };

// The grey levels and spread that give a focus value.
struct FocusMeasure {
    int upper = 0;
    int lower = 0;
    double mean = 0;
    double deviation = 0;
    double value = 0;
};

// The focus value 0..1 of a 256-bin histogram of 8-bit grey samples: the spread between the
// 1 % levels from the top and from the bottom, a standard deviation of 30 or more counting as
// sharp.
FocusMeasure MeasureFocus(const Histogram& histogram);

// The focus record of the control panel: the detail image, a working copy, its histogram and
// the last focus value.
class CtrlFocusRecord {
public:
    // The value for the indicator ((int)(value x 100)) after evaluating the source image;
    // nothing when the source is missing or invalid or a conversion fails.
    std::optional<int> Evaluate();

    const VykImg* source = nullptr;
    VykImg work;
    Histogram histogram;
    FocusMeasure last;
    double value = 0;
};

// Button 3 of the toolbar.
struct LiveButton {
    int command = kCmdLive;
    int image = 1;
    // The text set with the button (string id).
    int textId = 0;
    // A toolbar button starts enabled; an update handler that does not decide keeps the state.
    bool enabled = true;

    bool operator==(const LiveButton&) const = default;
};

// What the live rule reads of the command processor.
struct LiveButtonInputs {
    bool live = false;
    bool camReady = false;
    bool capturing = false;
    unsigned recordMode = 0;
};

// UpdateLiveButton: Freeze while live runs, else Live, each with its text.
void SetLiveButton(LiveButton& button, bool live, bool showTexts);
// The toolbar's update pass over button 3: the handler of its current command decides.
void UpdateLiveButtonState(LiveButton& button, const LiveButtonInputs& in);

// Shift right of the picture area's controls, so that it is centred in the view.
inline int PictureShift(int viewWidth, int naviWidth)
{
    return (viewWidth - naviWidth) / 2 - 4;
}
// Width of each toolbar separator on a toolbar of `clientWidth` with two buttons.
inline int SeparatorWidth(int clientWidth, int buttonWidth)
{
    return (clientWidth - 2 * buttonWidth) / 3;
}

// Dialog units of the view's template into pixels by the font's average character size.
struct DialogUnits {
    int averageWidth = 6;
    int height = 13;

    int X(int units) const { return units * averageWidth / 4; }
    int Y(int units) const { return units * height / 8; }
};
