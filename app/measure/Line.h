#pragma once

#include "app/measure/BaseLine.h"
#include "app/measure/FormCreation.h"

#include <memory>

class FormManager;
struct FormParamInfo;

// The measurement line of an overlay: it measures its length ("DST") in the overlay's unit.
// A file element must hold at least 2 points.
class Line : public BaseLine, public DrawnKind<Line, 2> {
public:
    static constexpr int kTool = 21;
    static constexpr const char* kTypeName = "line";

    Line(FormManager& manager, int id, QPointF imagePoint, QPoint viewPoint);
    explicit Line(FormManager& manager);

    // Also becomes the live parameter of the lines drawn next.
    void SetLiveParam(int param) override;
    int GetDialogId() override { return 210; }
    int GetParamCount() override { return 1; }
    int GetParamId(int) override { return 0; }
    bool GetParamValues(std::span<float> values) override;
    std::string GetDisplayName() override;
    int GetImageIndex() override { return kTool; }
    const char* GetTypeName() override { return kTypeName; }
    const FormParamInfo* GetParamInfo() override { return info_; }
    // The id alone, or "id: DST = length unit"; unchanged for another live parameter.
    void UpdateResultText() override;

private:
    const FormParamInfo* info_;
};
