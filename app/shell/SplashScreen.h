#pragma once

// The splash screen shown during start-up. Stand-in until the real splash code is built: it records what
// start-up asks of it and shows nothing.
class SplashScreen {
public:
    static SplashScreen& GetInstance();

    void SetResourceModule(void* module) { module_ = module; }
    bool Show(int timeoutMs);
    void Close();
    // Whether its window exists.
    bool IsWindow() const { return shown_; }

private:
    void* module_ = nullptr;
    bool shown_ = false;
};
