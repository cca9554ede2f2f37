#pragma once

#include "app/shell/AppMessages.h"
#include "app/shell/BalanceWindowIF.h"
#include "app/shell/VykCmdProc.h"
#include "tests/app/shell/LiveFrame.h"

#include <vector>

// The live image stand-in with the image window's balance side and its WM_AWB_DONE handling,
// which closes the image-based balance's progress dialog.
class BalanceImageView : public LiveImageStandIn, public BalanceWindowIF {
public:
    explicit BalanceImageView(VykCmdProc* cmdProc) : LiveImageStandIn(cmdProc), cmdProc_(cmdProc) {}

    intptr_t OnAppMessage(unsigned msg, intptr_t wParam, intptr_t lParam) override
    {
        if (msg != WM_AWB_DONE)
            return LiveImageStandIn::OnAppMessage(msg, wParam, lParam);
        awbDone.push_back(wParam);
        if (white.state == 3 && cmdProc_->FinishAutoWhiteBalance(wParam, lParam))
            white.state = 0;
        return 0;
    }
    BalancePick& WhiteBalancePick() override { return white; }
    BalancePick& BlackBalancePick() override { return black; }
    WinPoint OrientImagePoint(int x, int y) override { return {x, y}; }
    void UpdateColorModeButton() override {}
    void RefreshToolBarAndImage() override {}

    BalancePick white;
    BalancePick black;
    std::vector<intptr_t> awbDone;

private:
    VykCmdProc* cmdProc_;
};

// The main frame whose image window is a BalanceImageView.
class BalanceFrame : public LiveFrame {
public:
    explicit BalanceFrame(VykCmdProc* cmdProc) : LiveFrame(cmdProc), view(cmdProc) {}
    VykMsgTarget ImageWindow() const override { return VykMsgTarget(const_cast<BalanceImageView*>(&view)); }
    BalanceImageView view;
};
