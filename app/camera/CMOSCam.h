#pragma once

#include "app/camera/VykFwCam.h"

// The FireWire camera of type 13: its frame time is its exposure, its operate value a channel
// value of the camera access library.
class CMOSCam final : public VykFwCam {
public:
    using VykFwCam::VykFwCam;

    double ComputeFrameTime(const LumxAcquisitionParameters& acq, double factor) override;
    double ScaleTimeUp(double time, const VykResModeInfo& mode) override;
    int GetModelRows() override { return 3; }
    int GetModelValue() override { return 3; }
    int GetModelTimeLimit() override { return 3000; }
    bool ReadOperateValue(int* value, int* value2, int selector) override;
    bool WriteOperateValue(int value, int value2, int selector) override;
};
