#pragma once

#include "app/dialogs/CDlgCaptureFluorScenes.h"
#include "app/dialogs/CPicGalleryView.h"
#include "app/pages/FluorPresenter.h"
#include "app/pages/VykPropertyPage.h"

#include <QPointer>

#include <functional>
#include <memory>
#include <string>

class FluorGalleryHostIF;
class QSlider;

// The Fluorescence page (template 110, page id 5, window id 13): five filter channels with dye
// name, emission and its colour, exposure and use; the RGB channel with its reference image;
// the exposure slider; Start with the scene capture dialog; the project's merged-image name,
// Load, Save, Merge, the shift buttons and Done. The rules are the presenter's; the page
// forwards its controls and the scene's messages and shows the presenter's values. An open
// project is shown in the image frame's gallery, whose parent the page then is.
class CPropertyFluorescence : public VykPropertyPage,
                              public CPicGalleryView::CParentNotificationIF,
                              public FluorGalleryOwner {
public:
    CPropertyFluorescence();
    ~CPropertyFluorescence() override;

    // The page of the control panel's sheet, once the sheet exists.
    static CPropertyFluorescence* GetInstance();

    FluorPresenter& Presenter();
    // Tests replace the page's calls (file dialogs, gallery row, clock) before anything runs.
    void SetCalls(const FluorPageCalls& calls);
    // The gallery view the page opens its projects in (tests); the image frame's by default.
    void SetGalleryView(QObject* view) { galleryView_ = view; }
    // The main frame hands over its capture command.
    void SetCaptureCommand(std::function<void()> capture);
    // The scene capture dialog object, made on first use; its window comes and goes.
    CDlgCaptureFluorScenes& SceneDialog();

    // What the command processor and the image window ask of the page.
    std::string ProjectName() const { return presenter_ ? presenter_->Project().projectName : std::string(); }
    void UpdateExposureEdit();
    // The camera's exposure in the current exposure edit (after the Exposure page set it).
    void ShowCameraExposure();
    void OnDone();
    void LoadSession(const std::string& folder, const std::string& name);
    bool SaveSessionFile(bool afterCapture);
    bool ReadSessionFile(const std::string& folder, const std::string& name);

    // What the gallery tells the page and asks of it.
    const VykImg* ChannelImage(int channel) override;
    std::uint32_t ChannelColour(int channel) override;
    unsigned ChannelEmission(int channel) override;
    void SetModified() override;
    void ClearModified() override;
    void UpdateMergeButton() override;
    void EnableShiftReset(bool on) override;
    void OnSelectPic(int index) override;
    bool ConfirmDelete(const std::string& text) override;
    void OnPicListChanged() override;
    bool OnRenamePic(int index, const std::string& oldName) override;

    intptr_t OnAppMessage(unsigned msg, intptr_t wParam, intptr_t lParam) override;
    void OnSetActive() override;

    // The receiver of the capture messages (target 6 of the hub): the page's scene dialog.
    VykMsgReceiver<QObject>* sceneDialog = nullptr;
    // The focus of the two free-text edits (merged-image name, project name).
    bool editHasFocus[2] = {false, false};

protected:
    void BuildControls(QWidget* window) override;
    bool OnInitDialog() override;
    intptr_t OnNewData() override;
    void Refresh() override;

private:
    class ExposureEdit;
    FluorPageInput Input() const;
    void PlaceShiftButtons();
    void ShowSlider();
    void ApplyEdit(int channel);
    FluorGalleryHostIF* GalleryHost();

    std::unique_ptr<CDlgCaptureFluorScenes> scene_;
    FluorPageCalls calls_;
    std::function<void()> capture_;
    std::unique_ptr<FluorPresenter> presenter_;
    QPointer<QObject> galleryView_;
    // A value the page writes itself into an exposure edit is not a typed change.
    bool writing_ = false;
};
