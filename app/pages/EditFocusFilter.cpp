#include "app/pages/EditFocusFilter.h"

#include <QFocusEvent>

EditFocusFilter::EditFocusFilter(QObject* parent, bool& hasFocus, std::function<void()> lost)
    : QObject(parent), hasFocus_(hasFocus), lost_(std::move(lost))
{
}

bool EditFocusFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        hasFocus_ = true;
    } else if (event->type() == QEvent::FocusOut) {
        hasFocus_ = false;
        if (static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
            lost_();
    }
    return QObject::eventFilter(watched, event);
}
