#pragma once

#include "app/pages/CapturePresenter.h"
#include "app/pages/VykPropertyPage.h"

#include <functional>
#include <memory>

class QComboBox;

// The Settings page (template 104, the first tab): the capture and live resolution lists, the
// capture folder and image name root, the image format, the capture options, the images of
// this session and "Mirror / Rotate". The rules are the presenter's; the page forwards its
// controls' notifications and shows the presenter's view.
class CPropertyCapture : public VykPropertyPage, public CapturePageFields {
public:
    CPropertyCapture();
    ~CPropertyCapture() override;

    void OnSetActive() override;
    intptr_t OnNewData() override;
    intptr_t OnAppMessage(unsigned msg, intptr_t wParam, intptr_t lParam) override;
    void UpdateResmodeLists();
    // "Mirror / Rotate" is open only while live or a captured image is shown.
    void EnableMirror(bool on);
    bool IsMirrorEnabled() const { return mirrorEnabled_; }

    CapturePresenter& Presenter();
    // Tests choose folders and run the mirror dialog in place of the windows.
    void SetFolderBrowser(CapturePresenter::FolderBrowser browser) { browser_ = std::move(browser); }
    void SetMirrotateRunner(CapturePresenter::MirrotateRunner runner) { mirrotate_ = std::move(runner); }

protected:
    void BuildControls(QWidget* window) override;
    bool OnInitDialog() override;
    void Refresh() override;

private:
    void BuildEditList(int id, int focusIndex, const QRect& units);
    void ShowEditList(int id, const EditList& list, bool caretAtEnd);
    std::string BrowseFolder(const std::string& title);
    MirrotateResult RunMirrotate();

    std::unique_ptr<CapturePresenter> presenter_;
    CapturePresenter::FolderBrowser browser_;
    CapturePresenter::MirrotateRunner mirrotate_;
    bool mirrorEnabled_ = true;
};
