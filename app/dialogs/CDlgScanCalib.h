#pragma once

#include "app/dialogs/ScanCalibState.h"
#include "app/shell/StandInReceiver.h"

// The scanner-calibration dialog of the tools page (target 5). Stand-in until the real dialog
// code is built: a message target that holds the dialog's state.
class CDlgScanCalib : public StandInReceiver {
public:
    CDlgScanCalib() : StandInReceiver("CDlgScanCalib") {}

    ScanCalibState state;
};
