#pragma once

#include "app/pages/ExposureScale.h"

#include <array>
#include <string>

class VykCmdProcIF;

// What the Exposure page shows, as its presenter computed it.
struct ExposureView {
    bool logarithmic = true;
    int exposurePosition = 0;
    double exposure = 0;
    // 2052 ("Min.") and the four quarter labels 2053..2056.
    std::array<std::string, 5> scaleLabels;
    int gain = 1;
    int maximumGain = 20;
    std::string gainText;
    std::string gainKindText;
    int gainMiddleLabel = 9;
    int gainMaximumLabel = 18;
    bool overexposureShown = false;
    bool snapOnly = false;
    int overexposureColour = 0;
    bool continuous = false, useRoi = false, showRoi = false;
    bool continuousEnabled = true, useRoiEnabled = true, showRoiEnabled = true;
    int levelPosition = 10;
    bool normalizeChecked = false, normalizeEnabled = true, normalizeShown = true;
    bool captureLineShown = false;
    std::string captureLine;
};

// The Exposure page's rules without its window: scale and conversions by camera type, the
// exposure read back from the camera, the changes handed to the command processor, gain, auto
// exposure and the capture-time line. Each operation leaves what the page is to show in View().
class ExposurePresenter {
public:
    explicit ExposurePresenter(VykCmdProcIF* cmdProc) : cmdProc_(cmdProc) {}

    const ExposureView& View() const { return view_; }
    const ExposureScale::Mode& Mode() const { return mode_; }
    double Minimum() const { return minimum_; }
    double Maximum() const { return mode_.maximum; }

    // Reloads everything; nothing changes without image window or camera controller.
    void OnNewData();
    void OnLinear() { SetScale(false); }
    void OnLogarithmic() { SetScale(true); }

    // The exposure slider: while dragged the field shows the time, at the end it is applied.
    void OnExposureTrack(int position);
    void OnExposureEnd(int position);
    // The typed time, limited to [minimum, maximum].
    void OnTypedExposure(double milliseconds);
    void ApplyExposure(double milliseconds);

    void OnGainTrack(int position);
    void OnGainEnd(int position) { SetGainValue(position); }
    void SetGainValue(int gain);

    // Auto exposure once; false (and text 584 shown) outside live.
    bool OnAutoExposureOnce();
    void OnContinuously(bool checked);
    void OnUseRoi();
    void OnShowRoi();
    void OnLevelTrack() { levelDragging_ = true; }
    void OnLevelEnd(int position);
    void OnLevelZero();
    void OnToggleOverexposure();
    void OnToggleSnapOnly();
    void OnOverexposureColour(int index);
    void OnNormalize(bool checked);

    // The exposure the page shows: the camera's, by the live mode's binning.
    double ReadExposure();

private:
    void SetScale(bool logarithmic);
    void UpdateExposureDisplay();
    void UpdateGainControls();
    void UpdateCaptureExpoText();
    void SwitchContinuousOff();

    VykCmdProcIF* cmdProc_;
    ExposureView view_;
    ExposureScale::Mode mode_ = ExposureScale::ModeOf(0);
    double minimum_ = 0;
    bool levelDragging_ = false;
};
