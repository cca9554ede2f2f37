/*
 * Measures and labels one drawn line. The live parameter decides both where GetParamValues takes
 * the length from and which text UpdateResultText builds. A choice made on one line is kept in a
 * variable shared by all lines of this unit, and the constructor for drawn lines copies it.
 */
#include "app/measure/Line.h"

#include "app/measure/CLocaleFormat.h"
#include "app/measure/FormManager.h"
#include "app/measure/FormParamTable.h"
#include "app/util/StringLookup.h"
#include "app/util/UserPrompt.h"

#include <exception>

namespace {

constexpr int kDisplayNameString = 434;

// The live parameter the next line drawn starts with: the last one chosen for any line.
int g_nextLiveParam = FormParamTable::kDistance;

} // namespace

Line::Line(FormManager& manager, int id, QPointF imagePoint, QPoint viewPoint)
    : BaseLine(&manager, id, imagePoint, viewPoint), info_(&manager.ParamInfo())
{
    // Set before the text is built, because UpdateResultText picks its format by it.
    liveParam_ = g_nextLiveParam;
    UpdateResultText();
}

Line::Line(FormManager& manager) : BaseLine(&manager), info_(&manager.ParamInfo()) {}

void Line::SetLiveParam(int param)
{
    BaseLine::SetLiveParam(param);
    g_nextLiveParam = param;
}

bool Line::GetParamValues(std::span<float> values)
{
    const float length = liveParam_ == FormParamTable::kDistance ? value_ : Length();
    values[0] = info_->factor * length;
    return true;
}

std::string Line::GetDisplayName()
{
    static const std::string name = LoadAppString(kDisplayNameString);
    return name;
}

void Line::UpdateResultText()
{
    try {
        if (liveParam_ == FormParamTable::kNone)
            resultText_ = FormatC("%d", id_);
        else if (liveParam_ == FormParamTable::kDistance)
            resultText_ = FormatResultText(id_, liveParam_, value_, *info_);
    } catch (const std::exception& error) {
        // A failed format leaves the previous text in place, since nothing was assigned yet.
        ShowPrompt({error.what(), PromptButtons::Ok, PromptIcon::Error});
    }
}
