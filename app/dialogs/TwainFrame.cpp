#include "app/dialogs/TwainFrame.h"

#include "app/shell/FramePlacement.h"
#include "app/shell/ResourceImage.h"
#include "app/shell/SplashScreen.h"
#include "app/shell/VykCmdProc.h"
#include "app/shell/VykFrame.h"
#include "app/shell/VykMsgHub.h"
#include "app/shell/VykStatusBarView.h"

#include <QAction>
#include <QIcon>
#include <QKeySequence>

namespace {

constexpr std::uint32_t kKeyDown = 0x0100;

// The main frame, with the command processor's link to it dropped when it goes.
class TwainFrame : public TwainFrameIF {
public:
    ~TwainFrame() override
    {
        if (cmdProc_)
            cmdProc_->SetMainFrame(nullptr);
    }

    void SetFrameMode(int mode) override { frame_.SetFrameMode(mode); }
    void BecomeMainWindow(VykCmdProcIF* cmdProc) override
    {
        frame_.SetCmdProc(cmdProc);
        cmdProc_ = dynamic_cast<VykCmdProc*>(cmdProc);
        if (cmdProc_)
            cmdProc_->SetMainFrame(&frame_);
    }
    bool LoadFrame(int resourceId, std::uint32_t) override { return loaded_ = frame_.LoadFrame(resourceId); }
    void SetTitle(const std::string& title) override { frame_.setWindowTitle(QString::fromStdString(title)); }
    void MoveToSavedRect(const VykPreferences& preferences) override { MoveToStoredRect(preferences, &frame_); }
    void ShowWithIcon(int iconId) override
    {
        frame_.showNormal();
        frame_.update();
        frame_.setWindowIcon(QIcon(ResourcePixmap(iconId)));
    }
    bool IsVisible() const override { return frame_.isVisible(); }
    void Hide() override { frame_.hide(); }
    int ShowPage(int page) override { return frame_.ShowPage(page); }
    int StartLiveView() override { return frame_.StartLiveView(); }
    void FillProfileCombo() override
    {
        if (VykStatusBarView* bar = frame_.StatusBar())
            bar->FillProfileCombo();
    }
    SplashIF* Splash() override { return &SplashScreen::GetInstance(); }
    bool HasWindow() const override { return loaded_; }
    bool IsBusy() const override { return frame_.IsBusy(); }

    // A key of the client's loop that one of the frame's accelerators takes; each accelerator
    // of the zoom table checks by itself which table holds while it runs.
    bool TranslateAccelerator(int /*table*/, const WindowMessage& message) override
    {
        if (message.message != kKeyDown || !IsFramesWindow(message.window))
            return false;
        const QKeySequence key(static_cast<int>(message.wParam));
        for (QAction* action : frame_.findChildren<QAction*>()) {
            if (action->shortcut() == key && action->isEnabled()) {
                action->trigger();
                return true;
            }
        }
        return false;
    }
    // Qt hands a message of one of the frame's windows to that window itself.
    bool IsDialogMessage(const WindowMessage& message) override
    {
        return message.window != &frame_ && IsFramesWindow(message.window);
    }
    bool PreTranslateMessage(const WindowMessage& message) override { return message.window == &frame_; }
    void PostToFrame(unsigned message, std::intptr_t wParam, std::intptr_t lParam) override
    {
        VykMsgHub::Post(frame_.FrameTarget(), message, wParam, lParam);
    }

private:
    // Compared by address only: the client's window may be none of ours.
    bool IsFramesWindow(const void* window) const
    {
        if (window == &frame_)
            return true;
        for (const QWidget* child : frame_.findChildren<QWidget*>())
            if (child == window)
                return true;
        return false;
    }

    VykFrame frame_;
    VykCmdProc* cmdProc_ = nullptr;
    bool loaded_ = false;
};

} // namespace

std::unique_ptr<TwainFrameIF> MakeTwainFrame()
{
    return std::make_unique<TwainFrame>();
}
