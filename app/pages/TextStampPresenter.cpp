#include "app/pages/TextStampPresenter.h"

#include "app/measure/CPropertyMeasure.h"
#include "app/measure/MeasureMath.h"
#include "app/shell/VykCmdProcIF.h"
#include "app/util/StringLookup.h"
#include "app/shell/CmdProcText.h"
#include "platform/debug/DebugOutput.h"

#include <algorithm>

namespace {

constexpr int IDS_BOLD = 446;
constexpr int IDS_ITALIC = 447;
constexpr int kBoldAbove = 500;
constexpr int kPointsPerInch = 72;

} // namespace

TextStampPresenter::TextStampPresenter(VykCmdProcIF* cmdProc) : cmdProc_(cmdProc) {}

void TextStampPresenter::Refresh()
{
    color_ = cmdProc_->GetStampColor();
    font_ = cmdProc_->GetStampLogFont();
    for (int i = 0; i < kCount; ++i) {
        const auto slot = static_cast<std::size_t>(i);
        positions_[slot] = cmdProc_->GetStampPosition(i);
        texts_[slot] = cmdProc_->GetStampText(i);
        shown_[slot] = cmdProc_->GetStampEnabled(i);
    }
    master_ = cmdProc_->GetTextStamps() != 0;
}

void TextStampPresenter::OnText(int index, const std::string& text)
{
    texts_.at(static_cast<std::size_t>(index)) = text;
    cmdProc_->SetStampText(index, text);
}

void TextStampPresenter::OnPosition(int index, int position)
{
    positions_.at(static_cast<std::size_t>(index)) = position;
    cmdProc_->SetStampPosition(index, position);
}

void TextStampPresenter::OnShown(int index, bool shown)
{
    shown_.at(static_cast<std::size_t>(index)) = shown;
    cmdProc_->SetStampEnabled(index, shown);
}

void TextStampPresenter::OnMaster(bool on)
{
    master_ = on;
    cmdProc_->ShowTextStamps(on ? 1 : 0);
}

void TextStampPresenter::OnColor(std::uint32_t color)
{
    color_ = color;
    cmdProc_->SetStampColor(color);
}

void TextStampPresenter::OnFont(const VykLogFont& font)
{
    font_ = font;
    cmdProc_->SetStampFont(font);
}

void TextStampPresenter::OnSave()
{
    CPropertyMeasure* page = cmdProc_->GetMeasurePage();
    if (!page || cmdProc_->IsLive())
        return;
    if (page->IsOverlayShown() || page->Model().IsAppOverlayReady())
        page->MergeImageAndSave();
    else
        vyk::platform::debugOutput(
            "CPropertyTextStamp::OnBnClickedButtonSaveImageTextStamp() path not handled ????????????? \n");
}

bool TextStampPresenter::MasterEnabled() const
{
    return cmdProc_->HasTextStamps();
}

bool TextStampPresenter::SaveEnabled() const
{
    return std::find(shown_.begin(), shown_.end(), true) != shown_.end() && master_ && !cmdProc_->IsLive();
}

std::string TextStampPresenter::FontText(int dpi) const
{
    const int points = -MulDiv(font_.height, kPointsPerInch, dpi);
    std::string text = FormatText("%s, %dpt.", font_.faceName.c_str(), points);
    if (font_.weight > kBoldAbove)
        text += ", " + LoadAppString(IDS_BOLD);
    if (font_.italic)
        text += ", " + LoadAppString(IDS_ITALIC);
    return text;
}
