#pragma once

#include "platform/twain/TwainRecords.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class SplashIF;
class VykCmdProcIF;
class VykPreferences;

// The capture frame as the data source drives it: the main frame in the program, a recording
// frame in the tests of the source's states.
class TwainFrameIF {
public:
    using WindowMessage = vyk::platform::twain::WindowMessage;

    virtual ~TwainFrameIF() = default;

    // 2 while created, 3 open, 4 enabled with its window.
    virtual void SetFrameMode(int mode) = 0;
    // Makes the frame the application's main window and gives it the command processor.
    virtual void BecomeMainWindow(VykCmdProcIF* cmdProc) = 0;
    virtual bool LoadFrame(int resourceId, std::uint32_t style) = 0;
    virtual void SetTitle(const std::string& title) = 0;
    virtual void MoveToSavedRect(const VykPreferences& preferences) = 0;
    // Shows the window normally, updates it and gives it the big icon `iconId`.
    virtual void ShowWithIcon(int iconId) = 0;
    virtual bool IsVisible() const = 0;
    virtual void Hide() = 0;
    virtual int ShowPage(int page) = 0;
    virtual int StartLiveView() = 0;
    // Refills the status bar's profile list.
    virtual void FillProfileCombo() = 0;
    // The start-up splash the frame shows while enabling.
    virtual SplashIF* Splash() = 0;
    virtual bool HasWindow() const = 0;
    virtual bool IsBusy() const = 0;
    // The three steps that decide whether a message of the client's loop is the frame's.
    virtual bool TranslateAccelerator(int table, const WindowMessage& message) = 0;
    virtual bool IsDialogMessage(const WindowMessage& message) = 0;
    virtual bool PreTranslateMessage(const WindowMessage& message) = 0;
    // Posts an application message to the frame window.
    virtual void PostToFrame(unsigned message, std::intptr_t wParam, std::intptr_t lParam) = 0;
};

// Makes the frame; null when it cannot be made.
using TwainFrameFactory = std::function<std::unique_ptr<TwainFrameIF>()>;
