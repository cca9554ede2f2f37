#include "app/shell/VykFrame.h"

#include "app/image/VykImgFrame.h"
#include "app/image/VykImgWnd.h"
#include "app/shell/AppMessages.h"
#include "app/shell/CmdProcText.h"
#include "app/shell/StandInRecord.h"
#include "app/shell/VykCmdProcIF.h"
#include "app/shell/VykPreferences.h"
#include "app/util/C42Log.h"

#include <QCloseEvent>

VykFrame::VykFrame()
{
    imageFrame_ = new VykImgFrame(this);
    imageFrame_->CreateClient();
    setCentralWidget(imageFrame_);
}

void VykFrame::MoveToSavedRect(const VykPreferences& preferences, QWidget* frame)
{
    const int* rect = preferences.windowRect;
    frame->setGeometry(rect[0], rect[1], rect[2], rect[3]);
    frame->update();
}

bool VykFrame::LoadFrame(int resourceId)
{
    RecordStandIn("VykFrame::LoadFrame(" + std::to_string(resourceId) + ")");
    return true;
}

int VykFrame::ShowPage(int page)
{
    RecordStandIn("VykFrame::ShowPage(" + std::to_string(page) + ")");
    currentPage_ = page;
    return currentPage_;
}

int VykFrame::StartLiveView()
{
    RecordStandIn("VykFrame::StartLiveView");
    return cmdProc_ && cmdProc_->StartLive(false) ? 1 : 0;
}

intptr_t VykFrame::OnAppMessage(unsigned msg, intptr_t wParam, intptr_t lParam)
{
    RecordStandIn(
        FormatText("VykFrame message 0x%04x (%ld, %ld)", msg, static_cast<long>(wParam), static_cast<long>(lParam)));
    return 0;
}

VykMsgTarget VykFrame::FrameTarget() const
{
    return VykMsgTarget(const_cast<VykFrame*>(this));
}

VykMsgTarget VykFrame::ImageWindow() const
{
    return VykMsgTarget(imageFrame_->ImageWindow());
}

void VykFrame::ResetFrameTiming()
{
    RecordStandIn("VykFrame::ResetFrameTiming");
}

void VykFrame::SetControlPanelNormal()
{
    RecordStandIn("VykCtrlWnd::SetMode(normal)");
}

std::string VykFrame::BuildFileNames(bool, int)
{
    RecordStandIn("VykFrame::BuildFileNames");
    return {};
}

void VykFrame::closeEvent(QCloseEvent* event)
{
    C42Log::GetInstance().Write("OnClose():                    *** CLOSE ***", LOG_INFO, 0xFFFFFFFF);
    if (frameMode_ == 4) {
        RecordStandIn("VykTwnCtrl::RequestClose");
        event->ignore();
        return;
    }
    if (cmdProc_)
        cmdProc_->Exit();
    event->accept();
}

void VykFrame::ShowFirmwareUpdate()
{
    RecordStandIn("VykFrame::ShowFirmwareUpdate");
}

void VykFrame::HideFirmwareUpdate()
{
    RecordStandIn("VykFrame::HideFirmwareUpdate");
}
