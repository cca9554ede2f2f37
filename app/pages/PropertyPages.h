#pragma once

#include "app/dialogs/CDlgConfigShading.h"
#include "app/dialogs/CDlgScanCalib.h"
#include "app/dialogs/ShadingOwnerIF.h"
#include "app/pages/CPropertyCapture.h"
#include "app/pages/CPropertyDeptaris.h"
#include "app/pages/CPropertyTextStamp.h"
#include "app/pages/CPropertyFluorescence.h"
#include "app/pages/CPropertyTimeLapse.h"
#include "app/pages/StandInPage.h"
#include "app/pages/ToolsPresenter.h"
#include "app/pages/ToolsProfilePresenter.h"
#include "app/pages/ToolsShadingPresenter.h"

#include <QDialog>
#include <QPointer>

#include <memory>
#include <string>
#include <vector>

// The pages of the control panel's sheet whose own controls are still to be built: each keeps
// the fields the command processor and the main frame read, and records the messages it
// receives (StandInPage).

// The Tools page (template 106, page id 4). It owns the shading reference dialog, the scanner
// calibration dialog (target 5) and the trigger dialog for its whole life; their windows come
// and go. Groups: shading correction (the black and white reference lists, "Active", "Info" and
// the reference dialog), camera settings (reset, scanner, trigger, cooling, intensity
// correction), user profile ("<myLast>", named profiles, "<default>", "Save as ...", "Delete
// ...") and program settings. It also keeps the scanner calibration record the settings fill
// and its reference state (2 after a cancelled reference). The page's messages are kept for the
// tests that follow the command processor's workers to it.
class CPropertyExtras : public StandInPage, public ShadingOwnerIF {
public:
    CPropertyExtras();
    ~CPropertyExtras() override;

    intptr_t OnAppMessage(unsigned msg, intptr_t wParam, intptr_t lParam) override;
    void OnScanCalib();
    ToolsPresenter& Presenter();
    ToolsShadingPresenter& Shading();
    ToolsProfilePresenter& Profiles();
    CDlgConfigShading& ShadingDialog() { return shadingDialog_; }

    const std::vector<std::string>& RefNames(int kind) const override;
    VykMsgTarget ShadingOwnerWindow() const override;

    // The dialog the hub finds as target 5 (the page's own, unless a test sets another).
    CDlgScanCalib* scanCalibDialog = nullptr;
    ScanCalibRecord calibRecord;
    int refState = 0;

protected:
    void BuildControls(QWidget* window) override;
    bool OnInitDialog() override;
    intptr_t OnNewData() override;
    void Refresh() override;

private:
    void BuildShadingGroup();
    void BuildCameraGroup();
    void BuildProfileGroup();
    void BuildProgramGroup();
    void ShowShadingInfo(int kind);
    void OnScanCalibStart();
    void OnScanCalibCancel();
    void OnScanCalibDone(int kind);

    std::unique_ptr<ToolsShadingPresenter> shading_;
    std::unique_ptr<ToolsProfilePresenter> profiles_;
    CDlgConfigShading shadingDialog_;
    std::unique_ptr<CDlgScanCalib> scanCalib_;
    std::unique_ptr<ToolsPresenter> presenter_;
    QPointer<QDialog> trigger_;
};
