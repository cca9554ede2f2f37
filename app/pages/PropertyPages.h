#pragma once

#include "app/dialogs/CDlgScanCalib.h"
#include "app/pages/CPropertyCapture.h"
#include "app/pages/CPropertyDeptaris.h"
#include "app/pages/CPropertyTextStamp.h"
#include "app/pages/CPropertyTimeLapse.h"
#include "app/pages/StandInPage.h"

#include <string>

// The pages of the control panel's sheet whose own controls are still to be built: each keeps
// the fields the command processor and the main frame read, and records the messages it
// receives (StandInPage).

// The Tools page holds the scanner-calibration dialog it opened (target 5), its scanner
// calibration record and its reference state (2 after a cancelled reference); of its controls
// only "Options..." (2260) is built.
class CPropertyExtras : public StandInPage {
public:
    CPropertyExtras();
    CDlgScanCalib* scanCalibDialog = nullptr;
    ScanCalibRecord calibRecord;
    int refState = 0;

protected:
    void BuildControls(QWidget* window) override;
};

// The Fluorescence page holds its scene-capture dialog (target 6).
class CPropertyFluorescence : public StandInPage {
public:
    CPropertyFluorescence();
    // "Done" (152) and loading a session file; recorded until the page is built.
    void OnDone();
    bool LoadSession(const std::string& folder, const std::string& name);
    StandInReceiver* sceneDialog = nullptr;
    std::string projectName;
    bool editHasFocus[2] = {false, false};

protected:
    void BuildControls(QWidget* window) override;
};
