#pragma once

#include "app/measure/BaseLine.h"

// Told the calibration line's length in image pixels whenever its geometry changes.
class CalibLineOutIF {
public:
    virtual ~CalibLineOutIF() = default;
    virtual void OnPixelLength(float pixels) = 0;
};

// The reference line of a calibration being defined: a two-point line that measures its length
// in image pixels. Never written to a file.
class CalibLine : public BaseLine {
public:
    // Both points at (0, 0), measuring its length.
    CalibLine(FormContainerIF* holder, CalibLineOutIF* out);

    // Starts a new line at the press: no length, not complete, nothing selected.
    void Restart(QPoint viewPoint, QPointF imagePoint);

    void SetLiveParam(int) override {}
    void SetId(int) override {}
    void RefreshResult() override {}
    int GetDialogId() override { return 267; }
    int GetParamCount() override { return 0; }
    int GetParamId(int) override { return 0; }
    bool GetParamValues(std::span<float>) override { return false; }
    std::string GetDisplayName() override { return {}; }
    int GetImageIndex() override { return -1; }
    const char* GetTypeName() override { return ""; }
    // The length, then reported with the text.
    void UpdateValue() override;
    void UpdateRegions() override;
    // "%.4G pxl": the length in image pixels.
    void UpdateResultText() override;

private:
    void Report();

    CalibLineOutIF* out_;
};
