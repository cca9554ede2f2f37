#pragma once

// Gamma of a USB camera (CamUK::Gamma): the state and value that the camera applies, and the
// host tables that apply the same curve to frames processed on the host.

#include "driver/api/pux.h"
#include "driver/cameras/FeatureInterfaces.h"
#include "driver/cameras/UsbGamma.h"

#include <atomic>
#include <cstdint>

namespace vyk::driver {

class CamUK;

class UsbGammaFeature : public GammaIF {
public:
    explicit UsbGammaFeature(CamUK& camera) : camera_(camera) {}

    int32_t ActivateGammaProcessing(const puxGamma* record) override;
    int32_t GetGammaState() override { return state_.load(); }
    int32_t SetGammaState(int32_t state) override;

    // Writes the camera's gamma value for a state with the stored gamma: 0, 8 when the camera
    // refuses; 0 without gamma function.
    int32_t ApplyToCamera(int32_t state);
    const UsbGammaTables& Tables() const { return tables_; }

private:
    CamUK& camera_;
    std::atomic<int32_t> state_{0};
    double gamma_ = 1.0;
    UsbGammaTables tables_;
};

}  // namespace vyk::driver
