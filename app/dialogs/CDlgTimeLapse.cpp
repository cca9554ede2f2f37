#include "app/dialogs/CDlgTimeLapse.h"

#include "app/shell/AppMessages.h"

#include <QLabel>
#include <QVBoxLayout>

CDlgTimeLapse::CDlgTimeLapse(QWidget* parent) : VykMsgReceiver<QDialog>(parent)
{
    setWindowTitle("Time lapse");
    auto* layout = new QVBoxLayout(this);
    text_ = new QLabel(this);
    layout->addWidget(text_);
}

QString CDlgTimeLapse::Text() const
{
    return text_->text();
}

intptr_t CDlgTimeLapse::OnAppMessage(unsigned msg, intptr_t wParam, intptr_t lParam)
{
    if (msg != WM_NEW_DATA)
        return 0;
    static const char* const kinds[] = {"Images: %1", "Start in %1 s", "Waiting for trigger: %1"};
    if (wParam >= 0 && wParam <= 2)
        text_->setText(QString(kinds[wParam]).arg(static_cast<long long>(lParam)));
    return 0;
}
