#pragma once

#include <array>
#include <cstdint>
#include <functional>

class VykCmdProcIF;

// The steps of the white-balance calibration without its window: 1 the introduction, 2 the
// bright measurement, 3 the dark one, 4 the result. A measurement makes the steps busy until
// its result arrives (ShowStep); OK at step 4 stores both triples and the camera type.
class AwbCalibSteps {
public:
    // `changed` runs whenever the text or OK's state changes (the window repaints at once).
    AwbCalibSteps(VykCmdProcIF* cmdProc, std::function<void()> changed);

    // Loads the stored calibration, remembers whether live ran and stops it; step 1.
    void Open();
    // True when the dialog closes (step 4: the calibration is stored).
    bool Ok();
    // A measurement's result: `success` non-zero with `result` pointing at three doubles, or
    // zero with `result` the error code.
    void ShowStep(intptr_t result, intptr_t success);

    int Step() const { return step_; }
    bool IsBusy() const { return busy_; }
    int ErrorCode() const { return errorCode_; }
    int TextId() const { return textId_; }
    bool IsOkEnabled() const { return okEnabled_; }
    bool WasLive() const { return liveWasOn_; }
    const std::array<double, 6>& Data() const { return data_; }

private:
    int CalibrationStep(int step);
    void CheckStepResult(int startCode);
    void SetStep(int step, bool showText);
    void Changed();

    VykCmdProcIF* cmdProc_;
    std::function<void()> changed_;
    int step_ = 0;
    bool busy_ = false;
    int errorCode_ = 0;
    int textId_ = 0;
    bool okEnabled_ = true;
    bool liveWasOn_ = false;
    bool lightRefused_ = false;
    std::array<double, 6> data_{};
};
