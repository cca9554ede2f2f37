#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

// A receiver of application messages: one handler that dispatches by message number and
// answers 0 for every message it handles. The window flag says whether the receiver's window
// exists (true from construction unless the receiver clears it, false once it is destroyed);
// the hub reads it from any thread through the shared flag.
class VykMsgHandlerIF {
public:
    VykMsgHandlerIF();
    virtual ~VykMsgHandlerIF();
    VykMsgHandlerIF(const VykMsgHandlerIF&) = delete;
    VykMsgHandlerIF& operator=(const VykMsgHandlerIF&) = delete;

    virtual intptr_t OnAppMessage(unsigned msg, intptr_t wParam, intptr_t lParam) = 0;

    bool IsMsgWindow() const { return window_->load(std::memory_order_acquire); }
    void SetMsgWindow(bool exists) { window_->store(exists, std::memory_order_release); }
    std::shared_ptr<const std::atomic<bool>> MsgWindowFlag() const { return window_; }

private:
    std::shared_ptr<std::atomic<bool>> window_;
};
