#pragma once

// The colour-matrix feature of the FireWire camera: the built-in matrices of its type, the
// user matrix, the colour balance and the saturation on the shared matrix engine, and the
// matrix computed from a measured colour chart by the camera access library. The final
// matrix and its inverse are read by the camera's processing on the frame thread.

#include "driver/cameras/ColorMatrixEngine.h"
#include "driver/cameras/FeatureInterfaces.h"

#include <cstdint>
#include <functional>
#include <mutex>

namespace vyk::driver {

class Cam1394BasicColorMatrix : public ColorMatrixIF {
public:
    // Applies a changed matrix to a running live acquisition; 11 when none runs.
    using LiveUpdate = std::function<int32_t()>;
    // `type` gives the camera's internal type when Initialize runs.
    Cam1394BasicColorMatrix(std::function<int32_t()> type, LiveUpdate liveUpdate);

    int32_t Initialize() override;
    int32_t CalibrateColors(int32_t colorSpace, const double* samples, double* matrix, double* errors) override;
    int32_t SetColorMatrix(const double* matrix) override;
    int32_t ResetColorMatrix() override;
    int32_t GetColorMatrix(double* out) override;
    int32_t SetColorBalance(const double* exponents, int32_t normalise) override;
    int32_t GetColorBalance(double* exponents, int32_t* normalise) override;
    int32_t ActivateSaturationControl(const puxSaturation* record) override;

    // 8 for a value outside -1..3; else S and its inverse, then Update.
    int32_t SetSaturation(double value);
    // Computes and finishes a source 0..4; any index is stored as the selection. True.
    bool SelectMatrix(int32_t index);
    bool IsMatrixSelected() const;
    // The final matrix F, its inverse and whether the inverse is valid, read together.
    struct Final {
        ColorMatrix matrix;
        ColorMatrix inverse;
        bool inverseValid;
    };
    Final FinalMatrix() const;
    // The engine's state, for the camera's queries.
    ColorMatrixEngine Engine() const;

private:
    // A live acquisition takes the change; no live acquisition (11) counts as done.
    int32_t ApplyToLive();
    int32_t Update();

    std::function<int32_t()> type_;
    LiveUpdate liveUpdate_;
    mutable std::mutex mutex_;
    ColorMatrixEngine engine_;
};

// The three built-in matrices of a FireWire type (0, 1, 2, 4, 5, 17, 19, 20); false for a type
// that keeps identity sources.
bool FireWireBuiltInMatrices(int32_t type, std::array<ColorMatrix, 3>& out);

}  // namespace vyk::driver
