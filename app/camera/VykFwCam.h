#pragma once

#include "app/camera/VykCam.h"
#include "app/camera/VykModelCam.h"

// The FireWire cameras: served by the driver's FireWire back end; cooling stops live around
// the switch.
class VykFwCam : public VykCam {
public:
    using VykCam::VykCam;

    bool ActivateCooling(bool on) override;
    double ComputeTiming(double ms, int mode, int kind) override;
    bool Connect() override;
    bool SetTriggerLevel(int mode, int level) override;
};

class C16pCam final : public VykModelCam<VykFwCam, 18, 8, 180000> {
public:
    using VykModelCam::VykModelCam;
};

class C18pCam final : public VykModelCam<VykFwCam, 18, 8, 180000> {
public:
    using VykModelCam::VykModelCam;
};
