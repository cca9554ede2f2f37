#pragma once

#include "app/shell/LiveStandIns.h"
#include "tests/app/shell/FakeFrame.h"

// The main frame with the live stand-ins at targets 0 and 1.
class LiveFrame : public FakeFrame {
public:
    explicit LiveFrame(VykCmdProcIF* cmdProc) : frameWindow(cmdProc), imageView(cmdProc) {}
    VykMsgTarget FrameTarget() const override { return VykMsgTarget(const_cast<LiveFrameStandIn*>(&frameWindow)); }
    VykMsgTarget ImageWindow() const override { return VykMsgTarget(const_cast<LiveImageStandIn*>(&imageView)); }
    LiveFrameStandIn frameWindow;
    LiveImageStandIn imageView;
};
