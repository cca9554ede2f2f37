#pragma once

#include "app/shell/VykMsgHub.h"

#include <QDialog>
#include <QObject>
#include <QPointer>

#include <string>

class QLabel;
class QProgressBar;
class QTimer;
class VykCmdProcIF;

// The modeless capture dialog (template 1244, "Capture"). The main frame owns one object for
// its whole life; the window exists only while a capture (or a firmware download) runs: what
// the capture is doing in text 4049, a second text 4050, progress bar 2117 running over the
// expected exposure time in 250 ms steps, and Cancel (also Esc), which asks the command
// processor to abort the capture; the abort destroys the window. The main text outlives the
// window until it is set again.
class CDlgCapture : public VykMsgReceiver<QObject> {
public:
    CDlgCapture();
    ~CDlgCapture() override;

    // Makes the window in `parent` and shows the main text; nothing while a window exists.
    void Create(QWidget* parent, VykCmdProcIF* cmdProc);
    QDialog* Window() const { return window_.data(); }
    // Kills a running progress timer, then destroys the window.
    void DestroyWindow();

    // The main text, or text 526 for an empty one; shown at once while the window exists.
    void SetText(const std::string& text);
    const std::string& Text() const { return text_; }
    // Shows the progress bar, from 0, over `milliseconds` (the whole int range), stepping every
    // 250 ms; a second start restarts it.
    void Start(int milliseconds);
    // One step of the progress timer: 250 ms more, until the limit is reached.
    void OnTimer();
    bool IsProgressRunning() const;

    // The second text and the bar, which the frame shows and hides.
    void SetItemText(int id, const QString& text);
    void ShowItem(int id, bool show);
    QString ItemText(int id) const;
    bool IsItemShown(int id) const;

    // Cancel and Esc: "Please wait ...", then the abort, which destroys the window.
    void OnCancel();
    bool IsCancelled() const { return cancelled_; }

    // Processing (0x8056, 0x8057), saving (0x8003) and time-out (0x8054) texts.
    intptr_t OnAppMessage(unsigned msg, intptr_t wParam, intptr_t lParam) override;

private:
    QWidget* Item(int id) const;

    VykCmdProcIF* cmdProc_ = nullptr;
    std::string text_;
    QPointer<QDialog> window_;
    QLabel* mainText_ = nullptr;
    QLabel* text2_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QTimer* timer_;
    bool cancelled_ = false;
    int limit_ = 0;
};
