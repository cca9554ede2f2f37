#pragma once

// The colour matrix of a USB colour camera (CamUK::ColorMatrix): the shared matrix engine with
// the camera type's built-in sources; the final matrix goes to the camera as integer rows of
// its colour-matrix record and to the host processing.

#include "driver/api/pux.h"
#include "driver/cameras/ColorMatrixEngine.h"
#include "driver/cameras/FeatureInterfaces.h"

#include <cstdint>

namespace vyk::driver {

class CamUK;

class UsbColorMatrixFeature : public ColorMatrixIF {
public:
    explicit UsbColorMatrixFeature(CamUK& camera) : camera_(camera) {}

    int32_t Initialize() override;
    int32_t SetColorMatrix(const double* matrix) override;
    int32_t ResetColorMatrix() override;
    int32_t GetColorMatrix(double* out) override;
    int32_t SetColorBalance(const double* exponents, int32_t normalise) override;
    int32_t GetColorBalance(double* exponents, int32_t* normalise) override;
    int32_t ActivateSaturationControl(const puxSaturation* record) override;

    // A source 0-4 is computed into the camera's record with both enable bytes set; any other
    // index clears them. The index is the selection in every case.
    bool Select(int32_t index);
    int32_t Selected() const { return engine_.Selected(); }
    // The choice of an acquisition's correctColors: true when it changed the selection (the
    // record is then to be written). Cameras without colour matrix get their enable bytes
    // cleared.
    bool SelectForAcquisition(uint32_t correctColors);
    // Writes the camera's record (function 0x400000): 0 when the library answers 1, else 31.
    int32_t WriteRecord();
    const ColorMatrix& Final() const { return engine_.Final(); }

private:
    // After a balance or saturation change: the selection follows the correction and the
    // record goes to a camera that has the function.
    int32_t Update();

    CamUK& camera_;
    ColorMatrixEngine engine_;
};

}  // namespace vyk::driver
