// The capture settings the capture workflow reads: the capture page's switches, the current
// capture file name and running number, the save format and the focus-stacking session state.
#include "app/shell/VykCmdProc.h"

#include "app/camera/VykCamCtrl.h"
#include "app/pages/CPropertyFunc.h"

bool VykCmdProc::IsAutoSave()
{
    const CPropertyFunc* sheet = Sheet();
    return sheet && (sheet->capturePage.autoSave || recordMode_.load() != 0);
}

void VykCmdProc::SetAutoSave(bool on)
{
    preferences_.autoSave = on;
    if (CPropertyFunc* sheet = Sheet())
        sheet->capturePage.autoSave = on;
}

bool VykCmdProc::IsDisplayAfterCapture()
{
    return preferences_.displayAfterCapture;
}

void VykCmdProc::SetDisplayAfterCapture(bool on)
{
    preferences_.displayAfterCapture = on;
}

bool VykCmdProc::IsSnapOnly()
{
    return preferences_.snapOnly;
}

void VykCmdProc::SetSnapOnly(bool on)
{
    preferences_.snapOnly = on;
}

bool VykCmdProc::IsCamBusy(int what)
{
    return what == 1 && camCtrl_ && (camCtrl_->GetAcqDoneBits() & 1) != 0;
}

void VykCmdProc::SetSaveFormatIndex(int index)
{
    preferences_.saveFormat = index;
}

int VykCmdProc::GetSaveFormat()
{
    return (recordMode_.load() & 0x100) ? 6 : preferences_.saveFormat;
}

void VykCmdProc::SetImageFileName(const std::string& name)
{
    imageFileName_ = name;
}

std::string VykCmdProc::GetImageFileName()
{
    return imageFileName_;
}

void VykCmdProc::SetNextImageIndex(int index)
{
    nextImageIndex_ = index;
}

int VykCmdProc::GetNextImageIndex()
{
    return nextImageIndex_;
}

bool VykCmdProc::IsFocusStackActive()
{
    return GetFocusStackState() > 0;
}

int VykCmdProc::GetFocusStackState()
{
    const CPropertyFunc* sheet = Sheet();
    return sheet ? sheet->focusStackPage.State() : 0;
}

int VykCmdProc::GetFocusStackSource()
{
    const CPropertyFunc* sheet = Sheet();
    return sheet ? sheet->focusStackPage.Mode() : 0;
}

int VykCmdProc::VideoRate() const
{
    return preferences_.videoSyncToRecording ? 0 : preferences_.videoRate;
}
