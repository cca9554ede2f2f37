#include "app/pages/StandInPage.h"

#include <QEvent>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// Keeps a page's has-focus flag for one free-text edit.
class FocusFlag : public QObject {
public:
    FocusFlag(QObject* parent, bool& flag) : QObject(parent), flag_(flag) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn)
            flag_ = true;
        else if (event->type() == QEvent::FocusOut)
            flag_ = false;
        return QObject::eventFilter(watched, event);
    }

private:
    bool& flag_;
};

} // namespace

intptr_t StandInPage::OnAppMessage(unsigned msg, intptr_t wParam, intptr_t lParam)
{
    received.push_back({msg, wParam, lParam});
    return VykPropertyPage::OnAppMessage(msg, wParam, lParam);
}

void StandInPage::AddFocusEdits(QWidget* window, std::span<bool> flags, const char* name)
{
    auto* layout = new QVBoxLayout(window);
    for (size_t i = 0; i < flags.size(); ++i) {
        auto* edit = new QLineEdit(window);
        edit->setObjectName(QString("%1%2").arg(name).arg(i));
        edit->installEventFilter(new FocusFlag(edit, flags[i]));
        layout->addWidget(edit);
    }
    layout->addStretch();
}
