#pragma once

#include "app/dialogs/CDlgScanCalib.h"
#include "app/shell/StandInReceiver.h"
#include "app/shell/VykCmdProcIF.h"

#include <vector>

// The scanner-calibration dialog as a message target without its window, keeping the messages
// that reach it, for the tests of the code that sends them.
class ReceivingScanDialog : public CDlgScanCalib {
public:
    explicit ReceivingScanDialog(VykCmdProcIF* cmdProc = GetVykCmdProc()) : CDlgScanCalib(cmdProc) { SetMsgWindow(true); }
    intptr_t OnAppMessage(unsigned msg, intptr_t wParam, intptr_t lParam) override
    {
        received.push_back({msg, wParam, lParam});
        return CDlgScanCalib::OnAppMessage(msg, wParam, lParam);
    }
    std::vector<StandInReceiver::Msg> received;
};
