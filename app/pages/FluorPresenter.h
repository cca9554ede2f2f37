#pragma once

#include "app/dialogs/FluorGalleryChannels.h"
#include "app/image/VykImg.h"
#include "app/pages/FluorProject.h"
#include "app/pages/FluorSessionFile.h"

#include <array>
#include <ctime>
#include <functional>
#include <memory>
#include <string>

class VykCmdProcIF;

// One channel row of the Fluorescence page as shown.
struct FluorRowView {
    std::string name;
    unsigned emission = 0;
    double exposure = 0;
    bool use = false;
    bool useEnabled = false;
    std::uint32_t swatch = FluorChannel::kGrey;
    bool emissionShown = true;
    bool exposureEnabled = true;
};

// What the Fluorescence page shows.
struct FluorView {
    std::array<FluorRowView, FluorProject::kChannels> rows;
    // The row that shows the reference button and box instead of its emission; -1: hidden.
    int referenceRow = -1;
    bool referenceChecked = false;
    bool referenceEnabled = false;
    bool channelControlsEnabled = true;
    std::string mergedName = "merged";
    std::string projectName;
    bool startEnabled = false;
    bool doneEnabled = false;
    bool loadEnabled = true;
    bool saveEnabled = false;
    bool mergeEnabled = false;
    bool mergeOffersOn = true;
    bool mergedNameEnabled = false;
    bool projectNameEnabled = true;
    // Left, up, right and down.
    bool shiftEnabled = false;
    bool resetEnabled = false;
    int slider = 0;
    bool sliderEnabled = false;
};

// What the page types: the controls' contents read back.
struct FluorPageInput {
    std::array<std::string, FluorProject::kChannels> names;
    std::array<unsigned, FluorProject::kChannels> emissions = {};
    std::array<double, FluorProject::kChannels> exposures = {};
    std::array<bool, FluorProject::kChannels> use = {};
    bool referenceChecked = false;
    std::string mergedName;
    std::string projectName;
};

// What the presenter asks of the page's window and its neighbours.
struct FluorPageCalls {
    // Creates the scene capture dialog's window; false when it could not be made.
    std::function<bool(int skipped, int rgbShot)> createSceneDialog;
    std::function<void()> destroySceneDialog;
    // Shows (true) or hides the gallery row of the image frame.
    std::function<void(bool)> showGalleryRow;
    // The page becomes the parent of the gallery a project opens in; its entries (null: none).
    std::function<FluorGalleryIF*()> attachGallery;
    // The Exposure page shows this gain.
    std::function<void(int)> setGainValue;
    // The file-open dialog: title (empty: the default), filter, proposed path; "" when cancelled.
    std::function<std::string(const std::string&, const std::string&, const std::string&)> openFile;
    // The local time of the project folder's name.
    std::function<std::tm()> now;
};

// The Fluorescence page's rules without its window: the channel exchange in both directions
// (use-box rule, RGB channel, name checks, clamps), the exposure edits and slider, Start with its
// refusals and project folder, the scene messages, the project's opening, saving, merging and
// closing, and the button rules. The project's entries live in the gallery it is given; without
// one no project opens. GUI thread only.
class FluorPresenter : public FluorGalleryOwner, private FluorSessionSink {
public:
    static constexpr int kSliderMax = 80;

    FluorPresenter(VykCmdProcIF* cmdProc, FluorPageCalls calls);

    const FluorView& View() const { return view_; }
    FluorProject& Project() { return project_; }
    const std::string& MergedName() const { return mergedName_; }
    // Null: none.
    void SetGallery(FluorGalleryIF* gallery);
    FluorGalleryIF* Gallery() const { return gallery_; }
    // The scene capture dialog's window exists.
    bool IsSceneOpen() const { return sceneOpen_; }
    int CurrentExposureEdit() const { return currentEdit_; }

    static int SliderOf(double milliseconds);
    static double TimeOf(int position);
    // Prefix + dye name + the capture format's extension.
    std::string ChannelFileName(int channel) const;
    std::string Extension() const;

    // WM_NEW_DATA: channels from the preferences, the project closed.
    void OnNewData();
    void ReadPage(const FluorPageInput& input);
    void ShowPage();
    void StoreToPreferences();
    void OnNameKillFocus(int channel, FluorPageInput input);
    void OnChannelChange(const FluorPageInput& input);
    void OnMergedNameKillFocus(const FluorPageInput& input);
    void OnProjectNameKillFocus(const FluorPageInput& input);
    void OnReferenceChecked(const FluorPageInput& input);
    void OnReferenceButton();

    // Exposure edits: `state` is the edit's status (0: the text is its own form of the value).
    double ApplyExposure(int channel, double value, int state);
    void OnExposureFocus(int channel, double value);
    void OnExposureChanged(double value);
    double OnExposureKillFocus(int channel, double value, int state, bool toSlider);
    double OnSliderMove(int position);
    void OnSliderEnd(int position);
    // The tab became active: the current edit takes the camera's exposure during a scene.
    double OnSetActive();
    // The command processor's exposure for the current edit, while a scene runs (-1: none).
    double ExposureToShow();
    // The same whether a scene runs or not.
    double ShowCameraExposure();

    void OnStart(const FluorPageInput& input);
    void OnNextChannel(int previous, int next);
    void OnSceneDone();
    void OnSceneCancel();
    void OnDone();
    void LoadSession(const std::string& folder, const std::string& name);
    void OnLoad();
    void OnSave();
    void OnMerge();
    void OnShift(int dx, int dy);
    void OnShiftReset();

    bool SaveSessionFile(bool afterCapture);
    bool ReadSessionFile(const std::string& folder, const std::string& name);

    void UpdateButtons();
    void UpdateMergeButton() override;
    void SetModified() override;
    void ClearModified() override;
    void EnableShiftReset(bool on) override;
    void EnableChannelControls(bool on);

    // What the gallery reads of the page.
    const VykImg* ChannelImage(int channel) override;
    std::uint32_t ChannelColour(int channel) override;
    unsigned ChannelEmission(int channel) override;

    // Gallery notifications.
    void OnSelectPic(int index) override;
    bool ConfirmDelete();
    void OnPicListChanged();
    // A renamed entry keeps its name up to the first double quote.
    static std::string RenamedCaption(const std::string& newName);

private:
    bool LoadChannelImage(int channel, const std::string& path) override;
    int AddChannelImages(const std::string& folder, const std::array<FluorSessionImage, FluorProject::kChannels>& images) override;
    int AddImageFile(const FluorMergeRecord& merge, const std::string& path, const std::string& title) override;

    void ReadChannel(int i, const FluorPageInput& input);
    bool IsReferenceInUse() const;
    void FreeImages();
    void CloseProject();
    bool BuildRgbFromReference();
    std::string ProjectFolderName() const;

    VykCmdProcIF* cmdProc_;
    FluorPageCalls calls_;
    FluorGalleryIF* gallery_;
    FluorProject project_;
    std::string mergedName_ = "merged";
    std::string prefix_ = "Image_";
    std::array<VykImg, FluorProject::kChannels> images_;
    FluorView view_;
    bool modified_ = false;
    bool sceneOpen_ = false;
    bool captureRunning_ = false;
    bool firstExchange_ = true;
    int currentEdit_ = -1;
};
