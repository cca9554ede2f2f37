#pragma once

#include "app/shell/SplashIF.h"

#include <QPointer>

class QWidget;
class VykCmdProcIF;

// The one splash of the process: a frameless, top-most window on the GUI thread with the
// start-up bitmap 132, the product texts and an engraved frame, closed by its time-out or by
// Close. Start-up lets pending paint events run between its steps, so it keeps painting.
class SplashScreen : public SplashIF {
public:
    static constexpr int kBitmapId = 132;

    static SplashScreen& GetInstance();

    bool Show(int timeoutMs) override;
    void Close() override;
    void SetInstance(const void* module) override { module_ = module; }
    void SetTimeout(int timeoutMs) override { timeoutMs_ = timeoutMs; }
    const void* GetModule() override { return module_; }
    int GetTimeout() override { return timeoutMs_; }
    void SetText(const SplashText& text) override;
    void Wait(int ms) override;
    QWidget* GetWindow() override;

    // The command processor whose product texts the splash shows; none: only the bitmap.
    void SetCmdProc(VykCmdProcIF* cmdProc) { cmdProc_ = cmdProc; }
    const SplashText& Text() const { return text_; }

private:
    const void* module_ = nullptr;
    int timeoutMs_ = 0;
    VykCmdProcIF* cmdProc_ = nullptr;
    SplashText text_;
    QPointer<QWidget> window_;
};
