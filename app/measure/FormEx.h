#pragma once

#include "app/measure/Form.h"

// The base of the kinds an overlay holds besides the lines: they measure in the overlay's
// parameters and share one result line.
class FormEx : public Form {
public:
    FormEx(FormContainerIF* container, const FormParamInfo* info, int id) : Form(container, id), info_(info) {}
    FormEx(FormContainerIF* container, const FormParamInfo* info) : Form(container), info_(info) {}

    const FormParamInfo* GetParamInfo() override { return info_; }
    // "id: name = value unit", or the id alone without a live parameter; a failure to format
    // is shown and the previous text stays.
    void UpdateResultText() override;

private:
    const FormParamInfo* info_;
};
