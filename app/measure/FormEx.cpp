/*
 * Links a form to the overlay's shared parameter description and, for kinds that have one, to a
 * live parameter common to the kind, and builds the result line from both.
 */
#include "app/measure/FormEx.h"

#include "app/measure/CLocaleFormat.h"
#include "app/measure/FormParamTable.h"
#include "app/util/UserPrompt.h"

#include <exception>

FormEx::FormEx(FormContainerIF* container, const FormParamInfo* info, int id, int* nextLiveParam)
    : Form(container, id), info_(info), nextLiveParam_(nextLiveParam)
{
    // Only a form started with an id takes over the shared choice; the constructor for forms read
    // from XML keeps kNoParam.
    if (nextLiveParam_)
        liveParam_ = *nextLiveParam_;
}

void FormEx::SetLiveParam(int param)
{
    Form::SetLiveParam(param);
    if (nextLiveParam_)
        *nextLiveParam_ = param;
}

float FormEx::Factor() const
{
    // Without a parameter description, lengths stay relative.
    return info_ ? info_->factor : 1.0f;
}

bool FormEx::AnglesInRadians() const
{
    return info_ && info_->anglesInRadians;
}

void FormEx::UpdateResultText()
{
    try {
        resultText_ = info_ ? FormatResultText(id_, liveParam_, value_, *info_) : FormatC("%d", id_);
    } catch (const std::exception& error) {
        ShowPrompt({error.what(), PromptButtons::Ok, PromptIcon::Error});
    }
}
