#include "app/pages/FluorPresenter.h"

#include "app/camera/VykCamCtrl.h"
#include "app/dialogs/NameCharacters.h"
#include "app/image/VykImgConvert.h"
#include "app/pages/FluorGalleryIF.h"
#include "app/shell/VykCmdProcIF.h"
#include "app/shell/VykPreferences.h"
#include "app/util/StringLookup.h"
#include "app/util/TextCase.h"
#include "app/util/UserPrompt.h"
#include "app/util/WaitCursor.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

constexpr int kIdenticalDye = 231;
constexpr int kIdenticalEmission = 233;
constexpr int kFolderNotCreated = 241;
constexpr int kInvalidDye = 245;
constexpr int kProjectNotLoaded = 331;
constexpr int kColourDepth = 340;
constexpr int kImageSize = 341;
constexpr int kReferenceTitle = 342;
constexpr int kInvalidProject = 343;
constexpr int kProjectFilter = 344;
constexpr int kInvalidReference = 345;
constexpr int kReferenceMismatch = 346;
constexpr int kInvalidBase = 347;
constexpr int kConfirmDelete = 580;
constexpr int kCloseDetail = 582;
constexpr int kNoScanMode = 618;
constexpr int kImageFilter = 922;
constexpr double kMaxExposure = 10000.0;
constexpr std::uint32_t kLastGreyEmission = 99;
constexpr const char* kSessionName = "info.flp";

void Warn(const std::string& text)
{
    ShowPrompt({text, PromptButtons::Ok, PromptIcon::Warning});
}

void WarnString(int id)
{
    Warn(LoadAppString(id));
}

// "%s\n(%s)" of string 345 with the path.
void WarnReference(const std::string& path)
{
    Warn(LoadAppString(kInvalidReference) + "\n(" + path + ")");
}

bool CanOpen(const std::string& path)
{
    return !path.empty() && std::ifstream(path, std::ios::binary).is_open();
}

std::string CheckedName(const std::string& name, int messageId)
{
    if (!HasRefusedNameCharacter(name, false))
        return name;
    WarnString(messageId);
    return "xxx";
}

// The gallery while there is none: empty, and nothing can be added to it.
class NoGallery final : public FluorGalleryIF {
public:
    void RemoveAll() override {}
    int GetItemCount() override { return 0; }
    int GetSelectedIndex() override { return -1; }
    std::string GetItemText(int) override { return {}; }
    void SetItemText(int, const std::string&) override {}
    bool HasChannelData(int) override { return false; }
    bool IsShifted(int) override { return false; }
    bool IsMergeShown() override { return false; }
    bool CanMerge() override { return false; }
    int AddChannelImages(const std::string&, const std::array<FluorSessionImage, FluorProject::kChannels>&) override { return -1; }
    int AddImageFile(const FluorMergeRecord*, const std::string&, const std::string&) override { return -1; }
    bool SetMergeMode() override { return false; }
    void ClearMerge() override {}
    void ShiftSelected(int, int, bool) override {}
    void UpdateMergedImage() override {}
    void StoreShiftsToPreferences() override {}
    bool SaveSelectedImage(const std::string&) override { return false; }
    bool SaveMergedImage(const std::string&) override { return false; }
    void GetChannelSettings(FluorMergeRecord&) override {}
    void GetSessionContent(FluorSessionContent&) override {}
};

NoGallery noGallery;

} // namespace

FluorPresenter::FluorPresenter(VykCmdProcIF* cmdProc, FluorPageCalls calls)
    : cmdProc_(cmdProc), calls_(std::move(calls)), gallery_(&noGallery)
{
}

void FluorPresenter::SetGallery(FluorGalleryIF* gallery)
{
    gallery_ = gallery ? gallery : &noGallery;
}

const VykImg* FluorPresenter::ChannelImage(int channel)
{
    return channel >= 0 && channel < FluorProject::kChannels && images_[channel].IsValid() ? &images_[channel] : nullptr;
}

std::uint32_t FluorPresenter::ChannelColour(int channel)
{
    return channel >= 0 && channel < FluorProject::kChannels ? project_.channels[channel].m_crColor : 0;
}

unsigned FluorPresenter::ChannelEmission(int channel)
{
    return channel >= 0 && channel < FluorProject::kChannels ? static_cast<unsigned>(project_.channels[channel].m_nWavelength) : 0;
}

int FluorPresenter::SliderOf(double milliseconds)
{
    if (!(milliseconds > 0))
        return 0;
    return std::clamp(static_cast<int>(std::lround(20.0 * std::log10(milliseconds))), 0, kSliderMax);
}

double FluorPresenter::TimeOf(int position)
{
    return std::pow(10.0, position / 20.0);
}

std::string FluorPresenter::Extension() const
{
    switch (cmdProc_->GetSaveFormat()) {
    case 0:
        return ".BMP";
    case 1:
    case 2:
        return ".TIF";
    default:
        return ".JPG";
    }
}

std::string FluorPresenter::ChannelFileName(int channel) const
{
    return prefix_ + project_.channels[channel].m_strDye + Extension();
}

bool FluorPresenter::IsReferenceInUse() const
{
    return project_.rgbIndex >= 0 && project_.channels[project_.rgbIndex].m_bUse && project_.useReference;
}

// ---- channel exchange ----

void FluorPresenter::ShowPage()
{
    for (int i = 0; i < FluorProject::kChannels; ++i) {
        FluorChannel& channel = project_.channels[i];
        FluorRowView& row = view_.rows[i];
        const bool rgb = project_.IsRgbChannel(i);
        // An emission that gives no colour (below 100 nm) counts as none.
        const bool emission = static_cast<std::uint32_t>(channel.m_nWavelength) > kLastGreyEmission;
        row.useEnabled = !channel.m_strDye.empty() && (emission || rgb) && channel.m_dExposure > 0;
        if (!row.useEnabled)
            channel.m_bUse = false;
        row.name = (rgb ? "*" : "") + channel.m_strDye;
        row.exposure = channel.m_dExposure;
        row.use = channel.m_bUse;
        row.emission = static_cast<unsigned>(channel.m_nWavelength);
        row.swatch = rgb ? 0 : channel.m_crColor;
        row.emissionShown = !rgb;
        if (view_.channelControlsEnabled)
            row.exposureEnabled = !(rgb && project_.useReference);
        else
            row.exposureEnabled = captureRunning_ && i == currentEdit_;
    }
    view_.referenceRow = project_.rgbIndex;
    view_.referenceChecked = project_.useReference;
    view_.referenceEnabled = !project_.referencePath.empty();
    view_.mergedName = mergedName_;
    view_.projectName = project_.projectName;
}

void FluorPresenter::ReadChannel(int i, const FluorPageInput& input)
{
    FluorChannel next;
    next.m_strDye = input.names[i];
    next.m_bUse = input.use[i];
    next.m_dExposure = input.exposures[i];
    if (input.emissions[i] > kLastGreyEmission) {
        next.SetWavelength(static_cast<int>(std::min<unsigned>(input.emissions[i], 100000)));
    } else {
        next.m_nWavelength = static_cast<int>(input.emissions[i]);
        next.m_crColor = FluorChannel::kGrey;
    }
    if (!next.m_strDye.empty() && next.m_strDye.front() == '*') {
        project_.rgbIndex = i;
        next.m_strDye.erase(0, 1);
        if (next.m_strDye.empty())
            next.m_strDye = "rgb";
    }
    if (HasRefusedNameCharacter(next.m_strDye, true)) {
        WarnString(kInvalidDye);
        next.m_strDye = "xxx";
    }
    for (int k = 0; k < i; ++k) {
        const FluorChannel& other = project_.channels[k];
        if (!next.m_strDye.empty() && next.m_strDye == other.m_strDye) {
            WarnString(kIdenticalDye);
            return;
        }
        if (next.m_nWavelength != 0 && next.m_nWavelength == other.m_nWavelength) {
            WarnString(kIdenticalEmission);
            return;
        }
    }
    if (!(next.m_dExposure > 0))
        next.m_dExposure = 1;
    next.m_dExposure = std::min(next.m_dExposure, kMaxExposure);
    project_.channels[i] = next;
}

void FluorPresenter::ReadPage(const FluorPageInput& input)
{
    project_.rgbIndex = -1;
    for (int i = 0; i < FluorProject::kChannels; ++i)
        ReadChannel(i, input);
    project_.useReference = input.referenceChecked;
    mergedName_ = CheckedName(input.mergedName, kInvalidBase);
    project_.projectName = CheckedName(input.projectName, kInvalidProject);
}

void FluorPresenter::StoreToPreferences()
{
    VykPreferences& preferences = cmdProc_->GetPreferences();
    preferences.channels = project_.channels;
    preferences.rgbReferenceFile = project_.referencePath;
    preferences.fluorIndex = project_.rgbIndex;
    preferences.mergedRoot = mergedName_;
    preferences.fluorCheck = project_.useReference;
}

void FluorPresenter::OnNameKillFocus(int channel, FluorPageInput input)
{
    if (!input.names[channel].empty() && input.names[channel].front() == '*') {
        for (int j = 0; j < FluorProject::kChannels; ++j) {
            if (j != channel && !input.names[j].empty() && input.names[j].front() == '*')
                input.names[j].replace(0, 1, "img");
        }
    }
    OnChannelChange(input);
}

void FluorPresenter::OnChannelChange(const FluorPageInput& input)
{
    ReadPage(input);
    StoreToPreferences();
    ShowPage();
    UpdateButtons();
}

void FluorPresenter::OnMergedNameKillFocus(const FluorPageInput& input)
{
    OnChannelChange(input);
}

void FluorPresenter::OnProjectNameKillFocus(const FluorPageInput& input)
{
    ReadPage(input);
    ShowPage();
}

void FluorPresenter::OnReferenceChecked(const FluorPageInput& input)
{
    OnChannelChange(input);
}

void FluorPresenter::OnReferenceButton()
{
    if (!calls_.openFile)
        return;
    const std::string path = calls_.openFile(LoadAppString(kReferenceTitle), LoadAppString(kImageFilter), project_.referencePath);
    if (path.empty())
        return;
    project_.referencePath = path;
    StoreToPreferences();
    ShowPage();
}

// ---- exposure ----

double FluorPresenter::ApplyExposure(int channel, double value, int state)
{
    if (!(value > 0) || state != 0 || !std::isfinite(value))
        value = cmdProc_->GetExposure();
    value = std::min(value, kMaxExposure);
    project_.channels[channel].m_dExposure = value;
    view_.rows[channel].exposure = value;
    if (sceneOpen_)
        cmdProc_->SetExposure(value);
    return value;
}

void FluorPresenter::OnExposureFocus(int channel, double value)
{
    currentEdit_ = channel;
    view_.sliderEnabled = true;
    view_.slider = SliderOf(value);
}

void FluorPresenter::OnExposureChanged(double value)
{
    view_.slider = SliderOf(value);
}

double FluorPresenter::OnExposureKillFocus(int channel, double value, int state, bool toSlider)
{
    if (toSlider)
        return value;
    view_.sliderEnabled = captureRunning_;
    return ApplyExposure(channel, value, state);
}

double FluorPresenter::OnSliderMove(int position)
{
    view_.slider = position;
    return TimeOf(position);
}

void FluorPresenter::OnSliderEnd(int position)
{
    view_.slider = position;
    if (currentEdit_ >= 0)
        ApplyExposure(currentEdit_, TimeOf(position), 0);
}

double FluorPresenter::ExposureToShow()
{
    return sceneOpen_ ? ShowCameraExposure() : -1;
}

double FluorPresenter::ShowCameraExposure()
{
    if (currentEdit_ < 0)
        return -1;
    const double exposure = cmdProc_->GetExposure();
    view_.rows[currentEdit_].exposure = exposure;
    return exposure;
}

double FluorPresenter::OnSetActive()
{
    return ExposureToShow();
}

// ---- refresh and project state ----

void FluorPresenter::FreeImages()
{
    for (VykImg& image : images_)
        image.FreePlanes();
}

void FluorPresenter::OnNewData()
{
    const VykPreferences& preferences = cmdProc_->GetPreferences();
    project_.channels = preferences.channels;
    project_.referencePath = preferences.rgbReferenceFile;
    project_.rgbIndex = preferences.fluorIndex >= 0 && preferences.fluorIndex < FluorProject::kChannels ? preferences.fluorIndex : -1;
    mergedName_ = preferences.mergedRoot;
    if (firstExchange_) {
        project_.useReference = preferences.fluorCheck;
        firstExchange_ = false;
    }
    if (!project_.referencePath.empty() && !CanOpen(project_.referencePath)) {
        if (project_.rgbIndex >= 0)
            WarnReference(project_.referencePath);
        project_.referencePath.clear();
    }
    project_.runningNumber = 0;
    project_.folder.clear();
    gallery_->RemoveAll();
    FreeImages();
    ShowPage();
    UpdateButtons();
    for (int i = 0; i < FluorProject::kChannels; ++i) {
        currentEdit_ = i;
        ApplyExposure(i, project_.channels[i].m_dExposure, 0);
    }
    ShowPage();
}

void FluorPresenter::EnableChannelControls(bool on)
{
    view_.channelControlsEnabled = on;
    if (on)
        captureRunning_ = false;
    ShowPage();
}

void FluorPresenter::CloseProject()
{
    FreeImages();
    gallery_->RemoveAll();
    project_.folder.clear();
    project_.runningNumber = 0;
    UpdateButtons();
    EnableChannelControls(true);
}

// ---- Start and the scene ----

std::string FluorPresenter::ProjectFolderName() const
{
    std::tm local{};
    if (calls_.now) {
        local = calls_.now();
    } else {
        const std::time_t now = std::time(nullptr);
        localtime_r(&now, &local);
    }
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d_%02d%02d%02d_", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
        local.tm_hour, local.tm_min, local.tm_sec);
    std::string folder = cmdProc_->GetPicturesPath();
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    const std::string name = HasRefusedNameCharacter(project_.projectName, false) ? "xxx" : project_.projectName;
    return folder + stamp + name + "/";
}

void FluorPresenter::OnStart(const FluorPageInput& input)
{
    if (!cmdProc_->IsCamReady())
        return;
    if (cmdProc_->IsDetailShown()) {
        WarnString(kCloseDetail);
        return;
    }
    VykCamCtrl* camCtrl = cmdProc_->GetCamCtrl();
    int shots = 0;
    if (camCtrl && camCtrl->GetScanModeInfo(cmdProc_->GetCaptureRes(), &shots)) {
        WarnString(kNoScanMode);
        return;
    }
    ReadPage(input);
    cmdProc_->SetGain(1.0);
    if (calls_.setGainValue)
        calls_.setGainValue(1);
    if (IsReferenceInUse() && !CanOpen(project_.referencePath)) {
        WarnReference(project_.referencePath);
        return;
    }
    gallery_->RemoveAll();
    FreeImages();
    project_.folder = ProjectFolderName();
    prefix_ = cmdProc_->GetProjectFolder();
    std::error_code error;
    if (!std::filesystem::create_directory(project_.folder, error) || error) {
        Warn(LoadAppString(kFolderNotCreated) + "\n'" + project_.folder + "'");
        project_.folder.clear();
        return;
    }
    EnableChannelControls(false);
    const int skipped = IsReferenceInUse() ? project_.rgbIndex : -1;
    const int rgbShot = project_.useReference ? -1 : project_.rgbIndex;
    sceneOpen_ = calls_.createSceneDialog && calls_.createSceneDialog(skipped, rgbShot);
    if (sceneOpen_)
        UpdateButtons();
    else
        EnableChannelControls(true);
}

void FluorPresenter::OnNextChannel(int previous, int next)
{
    if (previous >= 0) {
        captureRunning_ = false;
        view_.rows[previous].exposureEnabled = false;
        view_.sliderEnabled = false;
    }
    if (next >= 0) {
        captureRunning_ = true;
        currentEdit_ = next;
        view_.rows[next].exposureEnabled = true;
        view_.sliderEnabled = true;
        view_.slider = SliderOf(project_.channels[next].m_dExposure);
        cmdProc_->SetImageFileName(project_.folder + ChannelFileName(next));
    }
}

bool FluorPresenter::BuildRgbFromReference()
{
    if (!IsReferenceInUse())
        return true;
    const int rgb = project_.rgbIndex;
    VykImg reference;
    if (!reference.Read(project_.referencePath))
        return false;
    // The model is the first other channel captured into the project.
    int modelChannel = -1;
    for (int j = 0; j < FluorProject::kChannels && modelChannel < 0; ++j) {
        if (j != rgb && project_.channels[j].m_bUse && !project_.channels[j].m_strDye.empty())
            modelChannel = j;
    }
    if (modelChannel < 0)
        return false;
    const std::string modelName = ChannelFileName(modelChannel);
    VykImg model;
    if (!model.Read(project_.folder + modelName))
        return false;
    std::string aspects;
    if (reference.GetBytesPerSample() != model.GetBytesPerSample())
        aspects = LoadAppString(kColourDepth);
    if (reference.GetWidth() != model.GetWidth() || reference.GetHeight() != model.GetHeight())
        aspects += (aspects.empty() ? "" : ", ") + LoadAppString(kImageSize);
    if (!aspects.empty())
        Warn(LoadAppString(kReferenceMismatch) + "\r\n\r\n" + aspects);
    if (!VykImgConvert::Resize(reference, model.GetWidth(), model.GetHeight()))
        return false;
    const std::string extension = modelName.substr(modelName.size() - 4);
    const std::string lower = Lowered(extension);
    if (lower == ".bmp" || lower == ".jpg") {
        if (!reference.UpdateBitmap())
            return false;
    } else if (lower == ".tif" && model.GetBytesPerSample() == 2) {
        if (!VykImgConvert::To16BitPlanar(reference))
            return false;
    }
    const std::string target = project_.folder + prefix_ + project_.channels[rgb].m_strDye + extension;
    return reference.Write(target, lower == ".jpg" ? 100 : 0);
}

void FluorPresenter::OnSceneDone()
{
    if (!BuildRgbFromReference() || !SaveSessionFile(true)) {
        OnSceneCancel();
        return;
    }
    sceneOpen_ = false;
    if (calls_.destroySceneDialog)
        calls_.destroySceneDialog();
    const std::string folder = project_.folder;
    LoadSession(folder, kSessionName);
    StoreToPreferences();
}

void FluorPresenter::OnSceneCancel()
{
    sceneOpen_ = false;
    if (calls_.destroySceneDialog)
        calls_.destroySceneDialog();
    CloseProject();
}

void FluorPresenter::OnDone()
{
    CloseProject();
    if (calls_.showGalleryRow)
        calls_.showGalleryRow(false);
}

// ---- the project ----

void FluorPresenter::LoadSession(const std::string& folder, const std::string& name)
{
    WaitCursor wait;
    if (calls_.attachGallery)
        SetGallery(calls_.attachGallery());
    FreeImages();
    project_.folder.clear();
    project_.runningNumber = 0;
    gallery_->RemoveAll();
    if (calls_.showGalleryRow)
        calls_.showGalleryRow(true);
    const FluorProject kept = project_;
    if (ReadSessionFile(folder, name)) {
        EnableChannelControls(false);
    } else {
        project_.channels = kept.channels;
        project_.referencePath = kept.referencePath;
        project_.rgbIndex = kept.rgbIndex;
        project_.useReference = kept.useReference;
        ShowPage();
        CloseProject();
        Warn(FormatWithText(LoadAppString(kProjectNotLoaded), folder + name));
        EnableChannelControls(true);
    }
    UpdateButtons();
    SetModified();
}

void FluorPresenter::OnLoad()
{
    if (!calls_.openFile)
        return;
    const std::string path = calls_.openFile("", LoadAppString(kProjectFilter), kSessionName);
    if (path.empty())
        return;
    const std::size_t slash = path.rfind('/');
    LoadSession(path.substr(0, slash + 1), path.substr(slash + 1));
}

bool FluorPresenter::ReadSessionFile(const std::string& folder, const std::string& name)
{
    if (!ReadFluorSessionFile(folder, name, project_, *this))
        return false;
    modified_ = true;
    return true;
}

bool FluorPresenter::LoadChannelImage(int channel, const std::string& path)
{
    VykImg& image = images_[channel];
    if (!image.Read(path) || !image.UpdateBitmap())
        return false;
    image.ReleasePlanes();
    return true;
}

int FluorPresenter::AddChannelImages(const std::string& folder, const std::array<FluorSessionImage, FluorProject::kChannels>& images)
{
    ShowPage();
    return gallery_->AddChannelImages(folder, images);
}

int FluorPresenter::AddImageFile(const FluorMergeRecord& merge, const std::string& path, const std::string& title)
{
    return gallery_->AddImageFile(&merge, path, title);
}

bool FluorPresenter::SaveSessionFile(bool afterCapture)
{
    if (project_.folder.empty())
        return false;
    FluorSessionContent content;
    if (afterCapture) {
        const VykPreferences& preferences = cmdProc_->GetPreferences();
        for (int i = 0; i < FluorProject::kChannels; ++i) {
            if (project_.channels[i].m_bUse)
                content.images[i] = {ChannelFileName(i), preferences.channelShifts[2 * i], preferences.channelShifts[2 * i + 1], ""};
        }
    } else {
        content.afterCapture = false;
        gallery_->GetSessionContent(content);
    }
    return WriteFluorSessionFile(project_.folder + kSessionName, project_, content);
}

void FluorPresenter::OnSave()
{
    const bool merged = gallery_->IsMergeShown();
    FluorMergeRecord record;
    std::string name;
    bool written = false;
    if (merged) {
        name = mergedName_ + "_" + std::to_string(project_.runningNumber++) + Extension();
        gallery_->GetChannelSettings(record);
        gallery_->StoreShiftsToPreferences();
        written = gallery_->SaveMergedImage(project_.folder + name);
    } else {
        name = gallery_->GetItemText(gallery_->GetSelectedIndex()) + "_" + std::to_string(project_.runningNumber++) + Extension();
        written = gallery_->SaveSelectedImage(project_.folder + name);
    }
    if (written && gallery_->AddImageFile(merged ? &record : nullptr, project_.folder + name, name) >= 0) {
        SaveSessionFile(false);
        ClearModified();
    }
    UpdateButtons();
}

void FluorPresenter::OnMerge()
{
    if (view_.mergeOffersOn)
        gallery_->SetMergeMode();
    else
        gallery_->ClearMerge();
    UpdateMergeButton();
    UpdateButtons();
}

void FluorPresenter::OnShift(int dx, int dy)
{
    gallery_->ShiftSelected(dx, dy, true);
}

void FluorPresenter::OnShiftReset()
{
    gallery_->ShiftSelected(0, 0, false);
    if (gallery_->IsMergeShown())
        gallery_->UpdateMergedImage();
    view_.resetEnabled = false;
    SetModified();
}

// ---- buttons and gallery notifications ----

void FluorPresenter::UpdateButtons()
{
    const bool open = !project_.folder.empty() && !sceneOpen_;
    bool captured = false;
    for (int i = 0; i < FluorProject::kChannels; ++i)
        captured = captured || (project_.channels[i].m_bUse && !(project_.IsRgbChannel(i) && project_.useReference));
    const int entries = gallery_->GetItemCount();
    view_.startEnabled = project_.folder.empty() && !sceneOpen_ && captured;
    view_.doneEnabled = open;
    view_.loadEnabled = entries == 0 || cmdProc_->IsGalleryShown();
    view_.saveEnabled = entries > 0 && modified_ && (gallery_->IsMergeShown() || !gallery_->CanMerge());
    view_.mergeEnabled = entries > 0;
    view_.mergedNameEnabled = open;
    view_.projectNameEnabled = !open;
}

void FluorPresenter::UpdateMergeButton()
{
    view_.mergeOffersOn = !gallery_->IsMergeShown();
    view_.mergeEnabled = gallery_->CanMerge();
    OnSelectPic(gallery_->GetSelectedIndex());
}

void FluorPresenter::SetModified()
{
    modified_ = true;
    view_.saveEnabled = true;
}

void FluorPresenter::ClearModified()
{
    modified_ = false;
    view_.saveEnabled = false;
}

void FluorPresenter::EnableShiftReset(bool on)
{
    if (gallery_->IsMergeShown())
        view_.resetEnabled = on;
}

void FluorPresenter::OnSelectPic(int index)
{
    const bool channel = index >= 0 && gallery_->HasChannelData(index);
    view_.shiftEnabled = channel && gallery_->IsMergeShown();
    view_.resetEnabled = view_.shiftEnabled && gallery_->IsShifted(index);
    if (channel)
        SetModified();
    else
        ClearModified();
}

bool FluorPresenter::ConfirmDelete()
{
    return ShowPrompt({LoadAppString(kConfirmDelete), PromptButtons::YesNo, PromptIcon::Question}) == kPromptYes;
}

void FluorPresenter::OnPicListChanged()
{
    SaveSessionFile(false);
}

std::string FluorPresenter::RenamedCaption(const std::string& newName)
{
    return newName.substr(0, newName.find('"'));
}
