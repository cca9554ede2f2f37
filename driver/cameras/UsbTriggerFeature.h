#pragma once

// The trigger lines of a USB camera (CamUK::Trigger): the output line's activation and state
// and the input trigger type that makes acquisitions wait for the trigger.

#include "driver/api/pux.h"
#include "driver/cameras/FeatureInterfaces.h"
#include "driver/cameras/UsbTriggerLines.h"

#include <atomic>
#include <cstdint>
#include <optional>

namespace vyk::driver {

class CamUK;

class UsbTriggerFeature : public TriggerIF {
public:
    explicit UsbTriggerFeature(CamUK& camera) : camera_(camera) {}

    // condition[0] and [1] give the activation pair.
    int32_t ActivateTriggerOut(const puxTriggerOut* out) override;
    // condition[0] is the state, 0 or 1.
    int32_t SetTriggerOut(const puxTriggerOut* out) override;
    // Writes state 0 first; then the output line's second value into condition[0].
    int32_t GetTriggerOut(puxTriggerOut* out) override;
    int32_t ActivateTriggerIn(int32_t type) override;

    // 0 none, 3 or 4: a non-zero type makes the acquisitions triggered.
    int32_t InputType() const { return inputType_.load(); }

private:
    // The cached line, else the first line with the flag bit that the camera answers.
    std::optional<uint16_t> FindLine(uint8_t flag, std::atomic<int32_t>& cache);
    bool ReadLine(uint16_t index, UsbLineRecord& record);
    bool WriteLine(const UsbLineValues& values);
    int32_t WriteState(uint32_t state);

    CamUK& camera_;
    std::atomic<int32_t> inputType_{0};
    std::atomic<int32_t> inputLine_{-1};
    std::atomic<int32_t> outputLine_{-1};
    std::atomic<uint32_t> state_{0};
};

}  // namespace vyk::driver
