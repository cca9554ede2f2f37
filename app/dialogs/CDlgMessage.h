#pragma once

#include <QDialog>

class QLabel;

// A plain note window (template 167): one text line (2376) and "OK" and "Cancel". Shown
// modeless while something slow runs; the caller sets the text and destroys it afterwards.
class CDlgMessage : public QDialog {
public:
    explicit CDlgMessage(QWidget* parent = nullptr);

    void SetText(const std::string& text);
    QLabel* Text() const { return text_; }

private:
    QLabel* text_;
};
