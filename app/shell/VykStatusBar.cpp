#include "app/shell/VykStatusBar.h"

#include "app/camera/VykCam.h"
#include "app/camera/RefFileName.h"
#include "app/camera/VykCamCtrl.h"
#include "app/resources/ProgramStrings.h"
#include "app/shell/ProfileSwitch.h"
#include "app/shell/VykCmdProcIF.h"
#include "app/shell/VykPreferences.h"
#include "app/util/FileChecks.h"
#include "app/util/FilePath.h"
#include "app/util/NumericEditText.h"
#include "app/util/StringLookup.h"
#include "app/util/UserPrompt.h"
#include "platform/debug/DebugOutput.h"

namespace {

constexpr const char* kShadingOff = " --- / <off>";
constexpr const char* kNoCamera = " ---\t(---)";

constexpr int kLanguageChinese = 32 | 64;
constexpr int kLanguageJapanese = 128;

constexpr unsigned kShadingOn = 2;
constexpr unsigned kShadingLocked = 4;
constexpr unsigned kShadingReferenceChanged = 8;

} // namespace

VykStatusBar::VykStatusBar(VykCmdProcIF* cmdProc)
    : cmdProc_(cmdProc),
      lists_{SmallComboItems(kProfileList, false, 160, 0), SmallComboItems(kCameraList, true, 90, 110),
             SmallComboItems(kShadingList, false, 160, 220)}
{
    for (SmallComboItems& list : lists_)
        list.onSelChange = [this](int id) { OnSelChange(id); };
}

void VykStatusBar::Create()
{
    static constexpr int kInitialTexts[kPaneCount] = {0, IDS_PANE_LISTS, IDS_PANE_INFO, IDS_PANE_FPS,
                                                     IDS_PANE_ZOOM, IDS_POS_PLACEHOLDER, IDS_RGB_PLACEHOLDER};
    for (int pane = 1; pane < kPaneCount; ++pane)
        SetPane(pane, LoadAppString(kInitialTexts[pane]));
    List(kProfileList).AddItem("<pref>");
    List(kCameraList).AddItem("<cam>\t<id>");
    List(kShadingList).AddItem("<shad>");
    // The placeholders are no choices: as while filling, their selection starts no handler.
    ready_ = false;
    for (SmallComboItems& list : lists_)
        list.SelectItem(0);
    ready_ = true;
}

int VykStatusBar::PaneWidth(int pane) const
{
    static constexpr int kWidths[kPaneCount] = {50, 320, 250, 95, 47, 80, 150};
    if (pane < 0 || pane >= kPaneCount)
        return 0;
    if (pane == kFpsPane && cmdProc_ && (cmdProc_->GetLanguage(false, nullptr) & kLanguageJapanese))
        return 125;
    return kWidths[pane];
}

std::vector<std::string> VykStatusBar::PaneSamples(int pane) const
{
    switch (pane) {
    case kMessagePane:
        return {LoadAppString(IDS_CAPTURING), LoadAppString(IDS_SAVING_IMAGE), "Ready"};
    case kInfoPane:
        return {"(Image 00000 Ok) skipped: 00000"};
    case kFpsPane:
        return {LoadAppString(IDS_FPS_NO_IMAGE), LoadAppString(IDS_FPS_LOADED_IMAGE), LoadAppString(IDS_FPS_LIVE_STOPPED),
                LoadAppString(IDS_FPS_DETAIL), LoadAppString(IDS_FPS_LIVE) + " (000.0 fps)",
                std::string(10, ' ') + LoadAppString(IDS_FPS_LIVE)};
    case kZoomPane:
        return {"Scale 00.0", "    10 : 10"};
    case kPosPane:
        return {" x=0000, y=0000", LoadAppString(IDS_POS_PLACEHOLDER)};
    case kRgbPane:
        return {" r=  255, g=  255, b=  255", LoadAppString(IDS_RGB_PLACEHOLDER)};
    default:
        return {};
    }
}

void VykStatusBar::SetFpsText(double value)
{
    if (value == -2) {
        SetPane(kFpsPane, LoadAppString(IDS_FPS_NO_IMAGE));
    } else if (value == -1) {
        SetPane(kFpsPane, LoadAppString(IDS_FPS_LOADED_IMAGE));
    } else if (value == 0) {
        SetPane(kFpsPane, LoadAppString(IDS_FPS_LIVE_STOPPED));
    } else if (value > 0) {
        const std::string live = LoadAppString(IDS_FPS_LIVE);
        if (showFrameInfo_) {
            SetPane(kFpsPane, live + " (" + FormatFixed(value, 4, 1) + " fps)");
        } else {
            const int language = cmdProc_ ? cmdProc_->GetLanguage(false, nullptr) : 0;
            const size_t blanks = (language & kLanguageChinese) ? 8 : (language & kLanguageJapanese) ? 5 : 10;
            SetPane(kFpsPane, std::string(blanks, ' ') + live);
        }
    } else {
        const std::string detail = LoadAppString(IDS_FPS_DETAIL);
        SetPane(kFpsPane, showFrameInfo_ ? " " + detail + " (" + FormatFixed(-value, 4, 1) + " fps)" : " " + detail + " ");
    }
}

void VykStatusBar::SetRatioText(int numerator, int denominator)
{
    SetPane(kZoomPane, "    " + std::to_string(numerator) + " : " + std::to_string(denominator));
}

void VykStatusBar::SetScaleText(double scale)
{
    SetPane(kZoomPane, "Scale " + FormatFixed(scale, 3, 1));
}

void VykStatusBar::SetPosText(int x, int y)
{
    if (x < 0 || y < 0) {
        SetPane(kPosPane, LoadAppString(IDS_POS_PLACEHOLDER));
        return;
    }
    const std::string text = "x=" + std::to_string(x) + ", y=" + std::to_string(y);
    SetPane(kPosPane, x >= 1000 || y >= 1000 ? text : " " + text);
}

void VykStatusBar::SetRgbText(int r, int g, int b)
{
    if (r < 0 || g < 0 || b < 0) {
        SetPane(kRgbPane, LoadAppString(IDS_RGB_PLACEHOLDER));
        return;
    }
    auto field = [](int v) {
        std::string text = std::to_string(v);
        return text.size() < 5 ? std::string(5 - text.size(), ' ') + text : text;
    };
    if (cmdProc_ && cmdProc_->GetColorPreset() == 1)
        SetPane(kRgbPane, " r=" + field(r) + ", g=" + field(g) + ", b=" + field(b));
    else
        SetPane(kRgbPane, " gval=" + field((r + g + b) / 3));
}

void VykStatusBar::SetInfoText(const std::string& text, int part)
{
    if (!showFrameInfo_)
        return;
    if (part >= 0 && part < 3)
        infoTexts_[static_cast<size_t>(part)] = text;
    std::string shown = infoTexts_[0];
    for (size_t i = 1; i < 3; ++i)
        if (!infoTexts_[i].empty())
            shown += " / " + infoTexts_[i];
    SetPane(kInfoPane, shown);
}

void VykStatusBar::SetFrameInfoShown(bool on)
{
    showFrameInfo_ = on;
    SetPane(kInfoPane, std::string());
}

void VykStatusBar::SetPane(int pane, const std::string& text)
{
    if (!HasWindow())
        return;
    panes_[static_cast<size_t>(pane)] = text;
    PaneChanged(pane);
}

bool VykStatusBar::AskUseLast(int&)
{
    return true;
}

void VykStatusBar::FillProfileCombo()
{
    ready_ = false;
    if (cmdProc_) {
        FillProfiles();
        FillShading();
        FillCameras();
    }
    vyk::platform::debugOutput("VykStatusBar::FillProfileCombo: lists filled\n");
    ready_ = true;
}

void VykStatusBar::FillProfiles()
{
    SmallComboItems& list = List(kProfileList);
    list.Clear();
    list.AddItem(vyk::profiles::kLastUsedEntry);
    std::vector<std::string> names;
    const bool readable = cmdProc_->ListFiles(1, names) != 0;
    FilePath current;
    current.SetPath(cmdProc_->GetPreferences().filePath);
    int match = -1;
    for (const std::string& name : names) {
        list.AddItem(name);
        if (match < 0 && name == current.GetName())
            match = static_cast<int>(list.Items().size()) - 1;
    }
    list.AddItem(vyk::profiles::kDefaultEntry);
    defaultEntry_ = static_cast<int>(list.Items().size()) - 1;

    const int mode = cmdProc_->GetProfileMode();
    if (!readable) {
        if (mode == 1)
            list.SelectItem(0);
        return;
    }
    if (match >= 0) {
        list.SelectItem(match);
    } else if (mode == 1) {
        list.SelectItem(0);
    } else if (mode == 0) {
        list.SelectItem(defaultEntry_);
    } else if (mode == 2) {
        cmdProc_->SetProfileMode(1);
        cmdProc_->GetPreferences().filePath = vyk::profiles::LastUsedPath(*cmdProc_);
        list.SelectItem(0);
    }
}

void VykStatusBar::FillShading()
{
    SmallComboItems& list = List(kShadingList);
    list.Clear();
    list.AddItem(kShadingOff);
    std::vector<std::string> names;
    const bool found = cmdProc_->ListFiles(3, names) != 0 && !names.empty();
    FilePath reference;
    reference.SetPath(cmdProc_->GetRefFileName2());
    const std::string current = vyk::camera::ShownRefLabel(reference.GetName());
    const unsigned flags = cmdProc_->GetShadingFlags();
    int selected = 0;
    for (const std::string& name : names) {
        const std::string shown = vyk::camera::ShownRefLabel(name);
        list.AddItem(shown);
        if ((flags & kShadingOn) && selected == 0 && !current.empty() && shown == current)
            selected = static_cast<int>(list.Items().size()) - 1;
    }
    list.enabled = found && !(flags & kShadingLocked);
    list.SelectItem(selected);
}

void VykStatusBar::FillCameras()
{
    SmallComboItems& list = List(kCameraList);
    list.Clear();
    std::vector<std::string> entries;
    cmdProc_->FillCameraList(entries);
    if (entries.empty()) {
        list.AddItem(kNoCamera);
        list.enabled = false;
        list.SelectItem(0);
        return;
    }
    std::string active;
    if (VykCamCtrl* controller = cmdProc_->GetCamCtrl())
        if (VykCam* camera = controller->GetActiveCam())
            active = camera->GetCamTypeName() + "\t" + camera->GetSerialNumber();
    int selected = -1;
    for (size_t i = 0; i < entries.size(); ++i) {
        list.AddItem(entries[i]);
        if (selected < 0 && entries[i] == active)
            selected = static_cast<int>(i);
    }
    list.enabled = true;
    list.SelectItem(selected);
}

void VykStatusBar::OnSelChange(int id)
{
    if (!ready_ || !cmdProc_)
        return;
    if (id == kProfileList)
        OnProfileChoice();
    else if (id == kCameraList)
        OnCameraChoice();
    else if (id == kShadingList)
        OnShadingChoice();
}

void VykStatusBar::OnProfileChoice()
{
    ready_ = false;
    SmallComboItems& list = List(kProfileList);
    const int item = list.GetCurItem();
    namespace profiles = vyk::profiles;
    int choice = 0;
    profiles::Target target = profiles::Target::Named;
    std::string named;
    if (item == 0) {
        if (!AskUseLast(choice)) {
            FillProfileCombo();
            return;
        }
        target = profiles::Target::LastUsed;
    } else if (item == defaultEntry_) {
        target = profiles::Target::Default;
    } else {
        named = profiles::NamedPath(*cmdProc_, list.GetItemText(item));
        // A listed name is a plain file name; anything else is not taken as a path.
        if (named.empty()) {
            FillProfileCombo();
            return;
        }
    }
    profiles::Switch(*cmdProc_, target, named, choice == 1);
    FillProfileCombo();
}

void VykStatusBar::OnCameraChoice()
{
    if (!cmdProc_->IsCamReady())
        return;
    ready_ = false;
    if (!cmdProc_->SelectCamera(List(kCameraList).GetCurItem()))
        FillProfileCombo();
    ready_ = true;
}

void VykStatusBar::OnShadingChoice()
{
    ready_ = false;
    SmallComboItems& list = List(kShadingList);
    const int item = list.GetCurItem();
    unsigned flags = cmdProc_->GetShadingFlags();
    if (item == 0) {
        flags &= ~kShadingOn;
    } else {
        flags |= kShadingOn;
        std::string fullName;
        cmdProc_->SaveRefImage(list.GetItemText(item), 1, fullName);
        if (!fullName.empty() && FileExists(fullName)) {
            const std::string previous = cmdProc_->GetRefFileName2();
            cmdProc_->SetRefFileName2(fullName);
            if (fullName != previous)
                flags += kShadingReferenceChanged;
        }
    }
    cmdProc_->SetShadingFlags(flags);
    ready_ = true;
}
