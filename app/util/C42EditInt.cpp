/*
 * Wires the line edit's signals to a validation cycle around value_, which holds the digits, range
 * and mode. An edit first meets the length check, and the text change then records lastText_ and
 * reaches OnChange. Validation rewrites the text through WriteText and is followed by
 * NotifyParent, on focus loss or when the timer fires, depending on the mode.
 */
#include "app/util/C42EditInt.h"

#include "app/shell/AppMessages.h"
#include "app/shell/VykMsgHub.h"

#include <QTimer>

#include <algorithm>

C42EditInt::C42EditInt(QWidget* parent) : QLineEdit(parent), timer_(new QTimer(this))
{
    timer_->setSingleShot(true);
    timer_->setInterval(kValidateDelayMs);
    connect(timer_, &QTimer::timeout, this, [this] { OnTimer(); });
    // Typing is limited to the digits; the field's own texts (range texts) may be longer.
    connect(this, &QLineEdit::textEdited, this, [this](const QString& text) {
        // Comparing with lastText_ lets a range text longer than the digits still be shortened by
        // deleting.
        if (value_.digits > 0 && text.size() > value_.digits && text.size() > lastText_.size()) {
            // Steps back by the refused characters: with 3 digits, typing 4 after "123" gives 4 -
            // 1 = 3.
            const int cursor = cursorPosition() - static_cast<int>(text.size() - lastText_.size());
            setText(lastText_);
            setCursorPosition(std::max(0, cursor));
        }
    });
    // Any change of the text counts, also the field's own writing, as on the original platform.
    connect(this, &QLineEdit::textChanged, this, [this](const QString& text) {
        lastText_ = text;
        OnChange();
    });
}

void C42EditInt::SetDigits(int n)
{
    value_.SetDigits(n);
}

void C42EditInt::SetValue(int value)
{
    WriteText(value_.SetValue(value));
}

int C42EditInt::GetValue()
{
    return value_.GetValue(text().toStdString());
}

void C42EditInt::Validate()
{
    WriteText(value_.Validate(text().toStdString()));
}

void C42EditInt::WriteText(const std::string& text)
{
    settingText_ = true;
    setText(QString::fromStdString(text));
    settingText_ = false;
}

bool C42EditInt::IsTimerRunning() const
{
    return timer_->isActive();
}

void C42EditInt::focusInEvent(QFocusEvent* event)
{
    hasFocus_ = true;
    QLineEdit::focusInEvent(event);
}

void C42EditInt::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    hasFocus_ = false;
    if (value_.mode == 0) {
        Validate();
        NotifyParent();
    }
    timer_->stop();
}

void C42EditInt::OnChange()
{
    // start() on a running timer begins the interval again, so only a pause in typing leads to
    // validation.
    if (value_.mode == 1)
        timer_->start();
}

void C42EditInt::OnTimer()
{
    if (value_.mode == 1 && !settingText_) {
        Validate();
        NotifyParent();
    }
    // Also ends the restart that the validated text itself caused.
    timer_->stop();
}

void C42EditInt::NotifyParent()
{
    // The field's own address goes along so a parent with several fields can tell which one
    // reports.
    VykMsgHub::Send(VykMsgTarget::Of(parent()), WM_CHECK_INTERVAL, 0, reinterpret_cast<intptr_t>(this));
}
