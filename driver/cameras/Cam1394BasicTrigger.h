#pragma once

// The trigger feature of the FireWire camera: the trigger output through the camera's control
// register, and the output conditions and input switch that the next acquisition takes.

#include "driver/cameras/FeatureInterfaces.h"

namespace vyk::driver {

class Cam1394Basic;

class Cam1394BasicTrigger : public TriggerIF {
public:
    explicit Cam1394BasicTrigger(Cam1394Basic& camera) : camera_(camera) {}

    // Every operation answers 3 while the camera is not open.
    int32_t ActivateTriggerOut(const puxTriggerOut* conditions) override;
    int32_t SetTriggerOut(const puxTriggerOut* on) override;
    int32_t GetTriggerOut(puxTriggerOut* out) override;
    int32_t ActivateTriggerIn(int32_t active) override;
    bool IsTriggerActive() override;

private:
    Cam1394Basic& camera_;
};

}  // namespace vyk::driver
