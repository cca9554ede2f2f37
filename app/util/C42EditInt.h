#pragma once

#include "app/util/NumericEditText.h"

#include <QLineEdit>

class QTimer;

// An edit field for an integer with a fixed number of digits and a range: values outside it
// show range texts, typing is limited to the digits, and the field validates on focus loss
// (mode 0) or 1500 ms after the last change (mode 1), telling its parent each time with
// WM_CHECK_INTERVAL.
class C42EditInt : public QLineEdit {
public:
    static constexpr int kValidateDelayMs = 1500;

    explicit C42EditInt(QWidget* parent = nullptr);

    void SetDigits(int n);
    void SetRange(int minimum, int maximum) { value_.SetRange(minimum, maximum); }
    void SetMode(int mode) { value_.mode = mode; }
    void SetValue(int value);
    int GetValue();
    void Validate();

    const EditIntValue& Value() const { return value_; }
    bool HasFocus() const { return hasFocus_; }
    bool IsTimerRunning() const;

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void OnChange();
    void OnTimer();
    void NotifyParent();
    void WriteText(const std::string& text);

    EditIntValue value_;
    // The text before the last change, to refuse typing past the digits.
    QString lastText_;
    bool settingText_ = false;
    bool hasFocus_ = false;
    QTimer* timer_;
};
