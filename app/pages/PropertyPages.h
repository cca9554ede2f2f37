#pragma once

#include "app/dialogs/CDlgScanCalib.h"
#include "app/pages/CPropertyCapture.h"
#include "app/pages/CPropertyTimeLapse.h"
#include "app/pages/StandInPage.h"

#include <string>

// The pages of the control panel's sheet whose own controls are still to be built: each keeps
// the fields the command processor and the main frame read, and records the messages it
// receives (StandInPage).

// The Tools page holds the scanner-calibration dialog it opened (target 5); of its controls
// only "Options..." (2260) is built.
class CPropertyExtras : public StandInPage {
public:
    CPropertyExtras();
    CDlgScanCalib* scanCalibDialog = nullptr;

protected:
    void BuildControls(QWidget* window) override;
};

// The Fluorescence page holds its scene-capture dialog (target 6).
class CPropertyFluorescence : public StandInPage {
public:
    CPropertyFluorescence();
    StandInReceiver* sceneDialog = nullptr;
    std::string projectName;
    bool editHasFocus[2] = {false, false};

protected:
    void BuildControls(QWidget* window) override;
};

// The focus-stacking page with its session state (above 0 while a session runs).
class CPropertyDeptaris : public StandInPage {
public:
    CPropertyDeptaris();
    void AskSaveSession();
    void UpdateControls();
    // Refreshes the session status after a capture start.
    void UpdateStatus();
    int sessionState = 0;
    int imageSource = 1;
    // The "Session name:" and "Base name for result images:" texts.
    std::string sessionName;
    std::string resultBaseName;
    // The status the page shows for a view kind (1 live, 2 the stack), negative for none, and
    // the images of the session's stack.
    int GetStatusTextId(int /*kind*/) const { return statusTextId; }
    int statusTextId = -1;
    int stackImageCount = 0;
};

// The Text Stamp page with the has-focus flags of its ten stamp-text edits.
class CPropertyTextStamp : public StandInPage {
public:
    CPropertyTextStamp();
    bool editHasFocus[10] = {};

protected:
    void BuildControls(QWidget* window) override;
};
