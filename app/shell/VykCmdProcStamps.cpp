// The text-stamp rows: each forwards to the stamp set the command processor holds for the
// image window; a change repaints the window.
#include "app/shell/VykCmdProc.h"

#include "app/shell/AppMessages.h"
#include "app/shell/VykMsgHub.h"

#include <stdexcept>

namespace {

constexpr int kStampCount = 10;

bool isStampIndex(int index)
{
    return index >= 0 && index < kStampCount;
}

// The two rows whose callers are told of a bad index.
void requireStampIndex(int index)
{
    if (!isStampIndex(index))
        throw std::invalid_argument("text stamp index " + std::to_string(index) + " outside 0..9");
}

} // namespace

void VykCmdProc::DrawTextStamps(QPainter* painter)
{
    textStamps_.Draw(painter);
}

void VykCmdProc::SetStampFont(const VykLogFont& font)
{
    textStamps_.font = font;
    textStamps_.hasFont = true;
    RepaintImageWindow();
}

VykLogFont VykCmdProc::GetStampLogFont()
{
    return textStamps_.GetLogFont(VykPreferences::ScreenDpi());
}

void VykCmdProc::SetStampColor(uint32_t color)
{
    textStamps_.color = color;
    RepaintImageWindow();
}

uint32_t VykCmdProc::GetStampColor()
{
    return textStamps_.color;
}

void VykCmdProc::SetStampText(int index, const std::string& text)
{
    requireStampIndex(index);
    textStamps_.texts[index] = text;
    RepaintImageWindow();
}

std::string VykCmdProc::GetStampText(int index)
{
    requireStampIndex(index);
    return textStamps_.texts[index];
}

void VykCmdProc::SetStampEnabled(int index, bool on)
{
    if (!isStampIndex(index))
        return;
    textStamps_.on[index] = on;
    RepaintImageWindow();
}

bool VykCmdProc::GetStampEnabled(int index)
{
    return isStampIndex(index) && textStamps_.on[index];
}

void VykCmdProc::SetStampPosition(int index, int position)
{
    if (!isStampIndex(index))
        return;
    textStamps_.positions[index] = position;
    RepaintImageWindow();
}

int VykCmdProc::GetStampPosition(int index)
{
    return isStampIndex(index) ? textStamps_.positions[index] : 0;
}

void VykCmdProc::LoadStampsFromPreferences()
{
    textStamps_.LoadFromPreferences(preferences_);
}

void VykCmdProc::StoreStampsToPreferences()
{
    textStamps_.StoreToPreferences(preferences_);
}

void VykCmdProc::SetTimeLapsePage(QObject* page)
{
    stampPage_ = VykMsgTarget::Of(page);
}

// The registered page reloads its controls (the on flags, the shown flag and the font text)
// from this processor.
void VykCmdProc::RefreshStampCheck(int index)
{
    if (isStampIndex(index))
        UpdateTextStampPage();
}

void VykCmdProc::UpdateTextStampPage()
{
    if (stampPage_.Exists())
        VykMsgHub::Send(stampPage_, WM_NEW_DATA, 0, 0);
}

void VykCmdProc::ShowTextStamps(int shown)
{
    textStamps_.shown = shown;
    RepaintImageWindow();
}

int VykCmdProc::GetTextStamps()
{
    return textStamps_.shown;
}

bool VykCmdProc::HasTextStamps()
{
    for (bool on : textStamps_.on)
        if (on)
            return true;
    return false;
}
