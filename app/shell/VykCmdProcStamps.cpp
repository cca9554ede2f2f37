// The text-stamp rows: each forwards to the stamp set the command processor holds for the
// image window; a change repaints the window.
#include "app/shell/VykCmdProc.h"

#include "app/image/VykImg.h"
#include "app/shell/AppMessages.h"
#include "app/shell/ImageWindowIF.h"
#include "app/shell/VykMsgHub.h"


namespace {

bool isStampIndex(int index)
{
    return index >= 0 && index < TextStampSet::kCount;
}

} // namespace

// What the stamps are laid against now: the capture image while a capture runs, else the
// image window's view.
StampPlacement VykCmdProc::StampPlacementNow()
{
    StampPlacement placement;
    placement.capturing = IsCapturing();
    if (const VykImg* capture = GetImg(5))
        placement.captureImage = QSize(capture->GetWidth(), capture->GetHeight());
    if (const ImageWindowIF* window = ImageWindow()) {
        placement.hasImageWindow = true;
        placement.stretched = window->IsStretched();
        placement.visibleImage = window->ViewSize();
        placement.displayed = window->DisplayedSize();
    }
    return placement;
}

void VykCmdProc::DrawTextStamps(QPainter* painter)
{
    if (painter)
        textStamps_.Draw(*painter, StampPlacementNow());
}

void VykCmdProc::SetStampFont(const VykLogFont& font)
{
    textStamps_.SetFont(font);
    RepaintImageWindow();
}

VykLogFont VykCmdProc::GetStampLogFont()
{
    return textStamps_.GetLogFont(VykPreferences::ScreenDpi());
}

void VykCmdProc::SetStampColor(uint32_t color)
{
    textStamps_.SetColor(color);
    RepaintImageWindow();
}

uint32_t VykCmdProc::GetStampColor()
{
    return textStamps_.Color();
}

void VykCmdProc::SetStampText(int index, const std::string& text)
{
    textStamps_.SetText(index, text);
    RepaintImageWindow();
}

std::string VykCmdProc::GetStampText(int index)
{
    return textStamps_.Text(index);
}

void VykCmdProc::SetStampEnabled(int index, bool on)
{
    if (!isStampIndex(index))
        return;
    textStamps_.SetShown(index, on);
    RepaintImageWindow();
}

bool VykCmdProc::GetStampEnabled(int index)
{
    return isStampIndex(index) && textStamps_.IsShown(index);
}

void VykCmdProc::SetStampPosition(int index, int position)
{
    if (!isStampIndex(index))
        return;
    textStamps_.SetPosition(index, position);
    RepaintImageWindow();
}

int VykCmdProc::GetStampPosition(int index)
{
    return isStampIndex(index) ? textStamps_.Position(index) : 0;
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
    textStamps_.SetEnabled(shown);
    RepaintImageWindow();
}

int VykCmdProc::GetTextStamps()
{
    return textStamps_.Enabled();
}

bool VykCmdProc::HasTextStamps()
{
    return textStamps_.HasShownStamps();
}
