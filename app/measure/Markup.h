#pragma once

#include "app/measure/FormEx.h"
#include "app/measure/FormParamTable.h"
#include "app/measure/MarkupIF.h"

class FormManager;

// The base of the annotations: forms that mark or label the image and measure nothing (no
// parameters, no values, no result line of their own, so the text box keeps its text there).
// They start with the overlay's default style and carry no number until the overlay gives one.
class Markup : public FormEx, public MarkupIF {
public:
    Markup(FormManager& manager, int category);

    // MarkupIF
    float GetLength() override { return -1.0f; }
    void SetLength(float) override {}
    int GetTickCount() override { return -1; }
    void SetTickCount(int) override {}
    int GetFrame() override { return frame_; }
    void SetFrame(int) override {}
    int GetFixing() override { return -1; }
    void SetFixing(int) override {}
    std::string GetUnitName() override;

    int GetParamCount() override { return 0; }
    int GetParamId(int) override { return FormParamTable::kNone; }
    bool GetParamValues(std::span<float>) override { return false; }
    int GetImageIndex() override { return -1; }
    void UpdateValue() override {}
    void UpdateResultText() override {}

protected:
    FormManager& manager_;

private:
    const int frame_ = 1;
};
