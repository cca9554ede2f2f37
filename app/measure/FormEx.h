#pragma once

#include "app/measure/Form.h"

// The base of the kinds an overlay holds besides the lines: they measure in the overlay's
// parameters and share one result line.
class FormEx : public Form {
public:
    // `nextLiveParam` is the kind's class-wide live parameter, when it has one: a form drawn with
    // the mouse starts with it and every SetLiveParam of a form of the kind overwrites it.
    FormEx(FormContainerIF* container, const FormParamInfo* info, int id, int* nextLiveParam = nullptr);
    FormEx(FormContainerIF* container, const FormParamInfo* info, int* nextLiveParam = nullptr)
        : Form(container), info_(info), nextLiveParam_(nextLiveParam)
    {
    }

    void SetLiveParam(int param) override;
    const FormParamInfo* GetParamInfo() override { return info_; }
    // "id: name = value unit", or the id alone without a live parameter; a failure to format
    // is shown and the previous text stays.
    void UpdateResultText() override;

protected:
    // The factor that turns relative lengths into the unit.
    float Factor() const;
    bool AnglesInRadians() const;

private:
    const FormParamInfo* info_;
    int* nextLiveParam_;
};
