#include "app/dialogs/CDlgTimeLapse.h"

#include "app/shell/AppMessages.h"
#include "app/shell/VykCmdProcIF.h"
#include "app/util/StringLookup.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstdio>

namespace {

constexpr int IDS_IMAGES_CAPTURED = 639;
constexpr int IDS_STARTING_WITH_DELAY = 644;
constexpr int IDS_REMAINING_TIME = 645;
constexpr int IDS_WAITING_FOR_TRIGGER = 874;

std::string Printed(const char* format, long long value)
{
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

} // namespace

CDlgTimeLapse::CDlgTimeLapse(VykCmdProcIF* cmdProc, QWidget* parent)
    : VykMsgReceiver<QDialog>(parent), cmdProc_(cmdProc)
{
    setWindowTitle("Timelapse");
    auto* layout = new QVBoxLayout(this);
    text_ = new QLabel("Please wait...", this);
    text_->setObjectName("2182");
    auto* cancel = new QPushButton("Cancel", this);
    cancel->setObjectName("2");
    layout->addWidget(text_);
    layout->addWidget(cancel);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    SetMsgWindow(true);
}

std::string CDlgTimeLapse::CountdownText(long long seconds)
{
    const long long hours = seconds / 3600;
    const long long minutes = seconds % 3600 / 60;
    const long long rest = seconds % 3600 % 60;
    std::string text = LoadAppString(IDS_STARTING_WITH_DELAY) + "...\n" + LoadAppString(IDS_REMAINING_TIME) + ":  ";
    if (hours > 0)
        text += Printed("%lli:", hours);
    if (hours > 0 || minutes > 0)
        text += Printed("%02lli:", minutes);
    text += Printed("%02lli", rest);
    text += hours > 0 ? " h" : minutes > 0 ? " min" : " sec";
    return text;
}

QString CDlgTimeLapse::Text() const
{
    return text_->text();
}

intptr_t CDlgTimeLapse::OnAppMessage(unsigned msg, intptr_t wParam, intptr_t lParam)
{
    if (msg != WM_NEW_DATA)
        return 0;
    std::string text;
    if (wParam == 1)
        text = CountdownText(lParam);
    else if (wParam == 0 && lParam != -1)
        text = Printed("%lli ", lParam) + LoadAppString(IDS_IMAGES_CAPTURED);
    else if (wParam == 2 && lParam != -1)
        text = LoadAppString(IDS_WAITING_FOR_TRIGGER) + Printed(" (N\xC2\xB0 %lli)", lParam + 1);
    if (!text.empty())
        text_->setText(QString::fromStdString(text));
    return 0;
}

void CDlgTimeLapse::reject()
{
    inCancel_ = true;
    if (cmdProc_)
        cmdProc_->AbortCapture();
    inCancel_ = false;
}
