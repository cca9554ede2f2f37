#pragma once

#include "app/measure/CalibLineHolder.h"
#include "app/measure/ExtraMeasureDlg.h"

class DrawingStyleDlg;

// The dialog that defines a calibration: the user draws a line of known length over the image
// (the dialog's own calibration line, the image window's overlay while it is open), names it
// and gives its length and unit. OK is enabled while the name is not empty, the line is at
// least half a pixel long and the length is a positive number.
class AddCalibrationDlg : public ExtraMeasureDlg, public CalibLineOutIF {
public:
    static constexpr int kTemplate = 267;
    static constexpr int kName = 2838, kLength = 2841, kUnit = 2837, kCorrection = 218, kDraw = 219;
    static constexpr int kOk = 1, kCancel = 2;
    // The OK-disable bits.
    static constexpr int kNameEmpty = 0x1, kNoLine = 0x2, kNoLength = 0x4;

    explicit AddCalibrationDlg(CPropertyMeasure& page);
    ~AddCalibrationDlg() override;

    OverlayObjectIF* CalibLineOverlay() override { return &holder_; }
    int DisableFlags() const { return flags_; }
    float PixelLength() const { return pixelLength_; }
    DrawingStyleDlg* Style() const { return style_; }

    // CalibLineOutIF
    void OnPixelLength(float pixels) override;
    // 0x8001 from the name, 0x8002 from the length.
    intptr_t OnAppMessage(unsigned msg, intptr_t wParam, intptr_t lParam) override;

protected:
    void BuildControls() override;
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void SetFlag(int bit, bool on);

    float pixelLength_ = 0;
    int flags_ = 0;
    CalibLineHolder holder_;
    DrawingStyleDlg* style_ = nullptr;
};
