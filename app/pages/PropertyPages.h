#pragma once

#include "app/dialogs/CDlgScanCalib.h"
#include "app/pages/CPropertyCapture.h"
#include "app/pages/CPropertyDeptaris.h"
#include "app/pages/CPropertyTextStamp.h"
#include "app/pages/CPropertyFluorescence.h"
#include "app/pages/CPropertyTimeLapse.h"
#include "app/pages/StandInPage.h"
#include "app/pages/ToolsPresenter.h"

#include <QDialog>
#include <QPointer>

#include <memory>
#include <string>

// The pages of the control panel's sheet whose own controls are still to be built: each keeps
// the fields the command processor and the main frame read, and records the messages it
// receives (StandInPage).

// The Tools page owns the scanner-calibration dialog (target 5) for its whole life and hosts
// its two forms: "Scanner..." (2121) opens the preview, whose Start runs the modal form. Built
// besides: the camera-settings group (reset, scanner, trigger, cooling, intensity correction)
// and the program-settings buttons; the shading and profile groups are still to come. It also
// keeps the scanner calibration record the settings fill and its reference state (2 after a
// cancelled reference).
class CPropertyExtras : public StandInPage {
public:
    CPropertyExtras();
    ~CPropertyExtras() override;

    intptr_t OnAppMessage(unsigned msg, intptr_t wParam, intptr_t lParam) override;
    void OnScanCalib();
    ToolsPresenter& Presenter();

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
    void OnScanCalibStart();
    void OnScanCalibCancel();
    void OnScanCalibDone(int kind);

    std::unique_ptr<CDlgScanCalib> scanCalib_;
    std::unique_ptr<ToolsPresenter> presenter_;
    QPointer<QDialog> trigger_;
};
