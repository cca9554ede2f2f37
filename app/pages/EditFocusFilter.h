#pragma once

#include <QObject>

#include <functional>

// Keeps a page's has-focus flag for one edit and runs `lost` when the edit loses the focus
// to anything but its own popup.
class EditFocusFilter : public QObject {
public:
    EditFocusFilter(QObject* parent, bool& hasFocus, std::function<void()> lost);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool& hasFocus_;
    std::function<void()> lost_;
};
