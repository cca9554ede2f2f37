/*
 * Keeps the gamma state and value, sends them to the camera and rebuilds the host tables from the
 * same value; switching the state alone takes the same path with the stored gamma.
 */
#include "driver/cameras/UsbGammaFeature.h"

#include "driver/cameras/CamUK.h"
#include "driver/cameras/LittleEndian.h"
#include "driver/cameras/UsbCapabilities.h"

namespace vyk::driver {

int32_t UsbGammaFeature::ApplyToCamera(int32_t state)
{
    const auto caps = UsbGammaCapabilities(camera_.Functions().Caps(usbfn::kGamma));
    if (!caps) {
        return 0;
    }
    std::array<uint8_t, 4> value{};
    le::Put32(value.data() + 0, UsbCameraGammaValue(*caps, state != 0, gamma_));
    return camera_.WriteFunction(usbfn::kGamma, value.data(), uint32_t(value.size())) ? 0 : 8;
}

int32_t UsbGammaFeature::ActivateGammaProcessing(const puxGamma* record)
{
    if (!record || !camera_.Functions().Has(usbfn::kGamma)) {
        return 8;
    }
    const int32_t state = record->bActive ? 1 : 0;
    // Built tables are part of the test, so a first call with the default state and gamma still
    // runs the whole setup.
    if (state == state_.load() && record->gamma == gamma_ && tables_.Built()) {
        return 0;
    }
    // State and gamma are stored before ApplyToCamera, which reads gamma_.
    state_.store(state);
    gamma_ = record->gamma;
    ApplyToCamera(state);
    if (camera_.lumxFeature_.Prepare() != 0) {
        return 8;
    }
    return tables_.Build(gamma_, camera_.typeInfo_.BitDepth) ? 0 : 7;
}

int32_t UsbGammaFeature::SetGammaState(int32_t state)
{
    if ((state != 0 ? 1 : 0) == state_.load()) {
        return 0;
    }
    const puxGamma record{state, gamma_};
    return ActivateGammaProcessing(&record);
}

}  // namespace vyk::driver
