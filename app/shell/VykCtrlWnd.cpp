#include "app/shell/VykCtrlWnd.h"

#include "app/shell/CmdProcText.h"
#include "app/shell/StandInRecord.h"
#include "app/shell/VykCmdProcIF.h"

#include <QLabel>
#include <QVBoxLayout>

VykCtrlWnd::VykCtrlWnd(QWidget* parent) : VykMsgReceiver<QWidget>(parent)
{
    auto* layout = new QVBoxLayout(this);
    live_ = new QLabel("Live stopped", this);
    live_->setAlignment(Qt::AlignCenter);
    layout->addWidget(live_);
    setMinimumHeight(kHeight);
}

void VykCtrlWnd::UpdateLiveButton()
{
    live_->setText(cmdProc_ && cmdProc_->IsLive() ? "Live" : "Live stopped");
}

intptr_t VykCtrlWnd::OnAppMessage(unsigned msg, intptr_t wParam, intptr_t lParam)
{
    RecordStandIn(
        FormatText("VykCtrlWnd message 0x%04x (%ld, %ld)", msg, static_cast<long>(wParam), static_cast<long>(lParam)));
    return 0;
}
