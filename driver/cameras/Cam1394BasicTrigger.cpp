/*
 * Splits the trigger feature between two stores: the trigger output is switched by reading,
 * changing and rewriting the camera's control register, while the output conditions and the input
 * switch are only kept in the camera object under its parameter mutex. A closed camera is answered
 * before the pointer is looked at; a null pointer or a failed register command gives 8.
 */
#include "driver/cameras/Cam1394BasicTrigger.h"

#include "driver/cameras/Cam1394Basic.h"

namespace vyk::driver {

namespace {

constexpr int32_t kNotOpen = 3;
constexpr int32_t kFailed = 8;

}  // namespace

int32_t Cam1394BasicTrigger::ActivateTriggerOut(const puxTriggerOut* conditions)
{
    if (!camera_.Opened()) {
        return kNotOpen;
    }
    if (!conditions) {
        return kFailed;
    }
    std::lock_guard lock(camera_.ParameterMutex());
    for (size_t i = 0; i < camera_.triggerOut_.size(); ++i) {
        camera_.triggerOut_[i] = conditions->condition[i];
    }
    return 0;
}

int32_t Cam1394BasicTrigger::SetTriggerOut(const puxTriggerOut* on)
{
    if (!camera_.Opened()) {
        return kNotOpen;
    }
    if (!on) {
        return kFailed;
    }
    ControlFields fields{};
    if (camera_.ReadControlRegister(fields) != 0) {
        return kFailed;
    }
    // The other fields go back as they were read. Only the value 1 switches on.
    fields[kTriggerOutField] = on->condition[0] == 1 ? kFieldOn : kFieldOff;
    return camera_.WriteControlRegister(fields) != 0 ? kFailed : 0;
}

int32_t Cam1394BasicTrigger::GetTriggerOut(puxTriggerOut* out)
{
    if (!camera_.Opened()) {
        return kNotOpen;
    }
    if (!out) {
        return kFailed;
    }
    ControlFields fields{};
    if (camera_.ReadControlRegister(fields) != 0) {
        return kFailed;
    }
    // The field is one above the client's value: 2 reads as 1, 1 as 0.
    out->condition[0] = uint32_t(fields[kTriggerOutField]) - 1;
    return 0;
}

int32_t Cam1394BasicTrigger::ActivateTriggerIn(int32_t active)
{
    if (!camera_.Opened()) {
        return kNotOpen;
    }
    std::lock_guard lock(camera_.ParameterMutex());
    camera_.triggerIn_ = active != 0;
    return 0;
}

bool Cam1394BasicTrigger::IsTriggerActive() { return camera_.Opened() && camera_.TriggerIn(); }

}  // namespace vyk::driver
