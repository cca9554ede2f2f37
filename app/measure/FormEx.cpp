#include "app/measure/FormEx.h"

#include "app/measure/CLocaleFormat.h"
#include "app/measure/FormParamTable.h"
#include "app/util/UserPrompt.h"

#include <exception>

void FormEx::UpdateResultText()
{
    try {
        resultText_ = info_ ? FormatResultText(id_, liveParam_, value_, *info_) : FormatC("%d", id_);
    } catch (const std::exception& error) {
        ShowPrompt({error.what(), PromptButtons::Ok, PromptIcon::Error});
    }
}
