#pragma once

#include "app/shell/VykMsgHub.h"

#include <QObject>

#include <atomic>
#include <cstdint>

class VykCmdProcIF;
class VykImg;

// The live-frame handlers of the main frame and of the image window until those windows are
// built: they do what the live road asks of them and count what they did.

// Target 0: takes a credit for a live driver image and hands it over; a waiting image is asked
// for again; a failed single image restarts live.
class LiveFrameStandIn : public VykMsgReceiver<QObject> {
public:
    explicit LiveFrameStandIn(VykCmdProcIF* cmdProc) : cmdProc_(cmdProc) { SetMsgWindow(true); }
    intptr_t OnAppMessage(unsigned msg, intptr_t wParam, intptr_t lParam) override;

    std::atomic<int> received{0};
    std::atomic<int> handedOver{0};
    std::atomic<int> refused{0};

private:
    VykCmdProcIF* cmdProc_;
};

// Target 1: shows a converted live image and returns its buffer.
class LiveImageStandIn : public VykMsgReceiver<QObject> {
public:
    explicit LiveImageStandIn(VykCmdProcIF* cmdProc) : cmdProc_(cmdProc) { SetMsgWindow(true); }
    intptr_t OnAppMessage(unsigned msg, intptr_t wParam, intptr_t lParam) override;

    std::atomic<int> processed{0};
    std::atomic<int> shown{0};
    const VykImg* lastShown = nullptr;

private:
    VykCmdProcIF* cmdProc_;
};
