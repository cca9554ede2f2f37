#pragma once

#include "app/pages/DeptarisPresenter.h"
#include "app/pages/VykPropertyPage.h"

#include <QPointer>

#include <memory>
#include <string>

class QProgressBar;

// The focus-stacking page (template 112, page id 8): "Start", "Save" and "Done" of a session,
// its status text, progress bar and lamp, the colour of the status text on the image and the
// cut-border preference. The rules are the presenter's; the page forwards its controls and
// messages (a stored capture, a shown image file, the pointer over the detail rectangle) and
// shows the presenter's values. It keeps its state on WM_NEW_DATA.
class CPropertyDeptaris : public VykPropertyPage {
public:
    CPropertyDeptaris();
    ~CPropertyDeptaris() override;

    DeptarisPresenter& Presenter();
    // Tests hand the session the calls it makes before anything is started.
    void SetCalls(const DeptarisCalls& calls);

    // What the command processor, the frame and the gallery ask of the page.
    int State() const { return presenter_ ? presenter_->state : 0; }
    int Mode() const { return presenter_ ? presenter_->mode : 0; }
    int ImageCount() const { return presenter_ ? presenter_->ImageCount() : 0; }
    void EndSession();
    int CheckAction(int type, const std::string& path);
    bool IsSessionImage(const std::string& path);
    bool IsResultImage(const std::string& path);
    void UpdateControls();
    void UpdateStatus();
    int GetStatusTextId(int type);
    // The base names as the command processor now holds them, into the edits.
    void ShowBaseNames();

    intptr_t OnAppMessage(unsigned msg, intptr_t wParam, intptr_t lParam) override;

protected:
    void BuildControls(QWidget* window) override;
    bool OnInitDialog() override;
    void Refresh() override;

private:
    class Bar;
    void OnConfiguration();

    DeptarisCalls calls_;
    std::unique_ptr<Bar> bar_;
    std::unique_ptr<DeptarisPresenter> presenter_;
};
