#include "app/shell/CtrlPanelRules.h"

#include "app/resources/ProgramStrings.h"

#include <cmath>

FocusMeasure MeasureFocus(const Histogram& histogram)
{
    FocusMeasure m;
    m.upper = histogram.PercentileFromTop(0.01);
    m.lower = histogram.PercentileFromBottom(0.01);
    double variance = 0;
    if (m.lower < m.upper && histogram.MeanVariance(m.lower, m.upper, &m.mean, &variance)) {
        m.deviation = std::sqrt(variance);
        const double s = m.deviation / 30.0;
        const double v = (s > 1 ? 1.0 : std::sqrt(s)) - 0.2;
        m.value = v < 0 ? 0.0 : v * 1.25;
    }
    return m;
}

std::optional<int> CtrlFocusRecord::Evaluate()
{
    if (!source || !source->IsValid())
        return std::nullopt;
    if (!work.Copy(*source) || !work.ComputeLuminance() || !work.Make8Bit())
        return std::nullopt;
    const int samples = work.GetWidth() * work.GetHeight();
    if (!histogram.Init(256, Histogram::kSamples8) || histogram.Compute(work.GetGreyData(), samples) != samples)
        return std::nullopt;
    last = MeasureFocus(histogram);
    value = last.value;
    return static_cast<int>(value * 100);
}

void SetLiveButton(LiveButton& button, bool live, bool showTexts)
{
    button.command = live ? kCmdFreeze : kCmdLive;
    button.image = live ? 2 : 1;
    button.textId = showTexts ? (live ? IDS_BUTTON_FREEZE : IDS_BUTTON_LIVE) : 0;
}

void UpdateLiveButtonState(LiveButton& button, const LiveButtonInputs& in)
{
    // A running live keeps its Freeze face, but whether the button can be pressed follows the
    // camera: a Freeze left disabled by a pass made while the camera was not ready yet could
    // never stop live.
    button.enabled = in.camReady && !in.capturing && in.recordMode == 0;
    if (button.command == kCmdFreeze && in.live)
        return;
    button.command = in.live ? kCmdFreeze : kCmdLive;
    button.image = in.live ? 2 : 1;
}
