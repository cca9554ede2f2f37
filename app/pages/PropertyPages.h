#pragma once

#include "app/dialogs/CDlgScanCalib.h"
#include "app/shell/StandInReceiver.h"

// The pages of the control panel's property sheet. Stand-in until the real property-page code is built:
// message targets that record what they receive, with the fields the command processor reads.

class CPropertyCapture : public StandInReceiver {
public:
    CPropertyCapture() : StandInReceiver("CPropertyCapture") {}
};

class CPropertyExposure : public StandInReceiver {
public:
    CPropertyExposure() : StandInReceiver("CPropertyExposure") {}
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
};

class CPropertyTimeLapse : public StandInReceiver {
public:
    CPropertyTimeLapse() : StandInReceiver("CPropertyTimeLapse") {}
};

// The focus-stacking page with its session state (above 0 while a session runs).
class CPropertyDeptaris : public StandInReceiver {
public:
    CPropertyDeptaris() : StandInReceiver("CPropertyDeptaris") {}
    void AskSaveSession();
    int sessionState = 0;
    int imageSource = 1;
};

class CPropertyTextStamp : public StandInReceiver {
public:
    CPropertyTextStamp() : StandInReceiver("CPropertyTextStamp") {}
};
