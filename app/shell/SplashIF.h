#pragma once

#include <cstdint>
#include <string>

class QWidget;

// A text handed to the splash window, with its number.
struct SplashText {
    intptr_t number = 0;
    std::string text;
};

// The start-up splash. The operations keep their order of declaration.
class SplashIF {
public:
    virtual ~SplashIF() = default;

    // Stores the time-out and shows the splash (brings it to the top when it is shown);
    // false for a time-out of 0 or when the window cannot be made.
    virtual bool Show(int timeoutMs) = 0;
    virtual void Close() = 0;
    // The resource module the bitmap comes from.
    virtual void SetInstance(const void* module) = 0;
    virtual void SetTimeout(int timeoutMs) = 0;
    virtual const void* GetModule() = 0;
    virtual int GetTimeout() = 0;
    // Keeps the text and its number and repaints (the painting does not show the text).
    virtual void SetText(const SplashText& text) = 0;
    // Runs the GUI thread's events until the splash is gone or `ms` have passed.
    virtual void Wait(int ms) = 0;
    // The splash window, null when none is shown.
    virtual QWidget* GetWindow() = 0;
};
