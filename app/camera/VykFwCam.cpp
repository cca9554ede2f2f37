#include "app/camera/VykFwCam.h"

#include "app/camera/CPuxCtrl.h"

bool VykFwCam::Connect() { return OpenAndIdentify(); }

double VykFwCam::ComputeTiming(double ms, int mode, int /*kind*/) { return SetExposureThroughDriver(ms, mode); }

bool VykFwCam::SetTriggerLevel(int mode, int level) { return SendTriggerLevel(mode, level, true); }

bool VykFwCam::ActivateCooling(bool on)
{
    lastError_ = 0;
    const bool wasLive = liveState_ > 0;
    if (wasLive)
        StopLive();
    bool done = false;
    if (coolingAvailable_ && pux_) {
        lastError_ = pux_->ActivatePeltier(id_, on ? 1 : 0);
        done = lastError_ == 0;
        if (done)
            coolingOn_ = on;
    }
    const int error = lastError_;
    if (wasLive)
        StartLive_cc();
    lastError_ = error != 0 ? error : lastError_;
    return done;
}
