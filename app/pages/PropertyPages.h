#pragma once

#include "app/dialogs/CDlgScanCalib.h"
#include "app/shell/StandInReceiver.h"

#include <string>

// The pages of the control panel's property sheet. Stand-in until the real property-page code is built:
// message targets that record what they receive, with the fields the command processor reads.

// The capture-settings page with the has-focus flags of its two free-text edits and its folder
// field with the folder-changed flag.
class CPropertyCapture : public StandInReceiver {
public:
    CPropertyCapture() : StandInReceiver("CPropertyCapture") {}
    bool editHasFocus[2] = {false, false};
    std::string folderText;
    bool folderChanged = false;
    // The "Auto Save" box.
    bool autoSave = true;
};

class CPropertyExposure : public StandInReceiver {
public:
    CPropertyExposure() : StandInReceiver("CPropertyExposure") {}
    void OnKillFocusExposureEdit();
};

class CPropertyColor : public StandInReceiver {
public:
    CPropertyColor() : StandInReceiver("CPropertyColor") {}
};

// The tools page holds the scanner-calibration dialog it opened (target 5).
class CPropertyExtras : public StandInReceiver {
public:
    CPropertyExtras() : StandInReceiver("CPropertyExtras") {}
    CDlgScanCalib* scanCalibDialog = nullptr;
};

// The fluorescence page holds its scene-capture dialog (target 6).
class CPropertyFluorescence : public StandInReceiver {
public:
    CPropertyFluorescence() : StandInReceiver("CPropertyFluorescence") {}
    StandInReceiver* sceneDialog = nullptr;
    std::string projectName;
    bool editHasFocus[2] = {false, false};
};

class CPropertyTimeLapse : public StandInReceiver {
public:
    CPropertyTimeLapse() : StandInReceiver("CPropertyTimeLapse") {}
    void UpdateControls();
};

// The focus-stacking page with its session state (above 0 while a session runs).
class CPropertyDeptaris : public StandInReceiver {
public:
    CPropertyDeptaris() : StandInReceiver("CPropertyDeptaris") {}
    void AskSaveSession();
    void UpdateControls();
    // Refreshes the session status after a capture start.
    void UpdateStatus();
    int sessionState = 0;
    int imageSource = 1;
};

// The text-stamp page with the has-focus flags of its ten stamp-text edits.
class CPropertyTextStamp : public StandInReceiver {
public:
    CPropertyTextStamp() : StandInReceiver("CPropertyTextStamp") {}
    bool editHasFocus[10] = {};
};
