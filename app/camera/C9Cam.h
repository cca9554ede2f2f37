#pragma once

#include "app/camera/VykFwCam.h"

#include <array>
#include <utility>

// The FireWire camera of type 14: its own frame times and tick conversion from two timing
// parameters read from the camera, channel commands for the operate values, and a sequence
// block that goes into every acquisition record.
class C9Cam final : public VykFwCam {
public:
    C9Cam(uint64_t id, int type);

    double ComputeFrameTime(const LumxAcquisitionParameters& acq, double factor) override;
    double ScaleTimeDown(double time, const LumxAcquisitionParameters& acq) override;
    double ScaleTimeUp(double time, const VykResModeInfo& mode) override;
    uint32_t GetTimingParamA() override;
    uint32_t GetTimingParamB() override;
    int GetModelRows() override { return 16; }
    int GetModelValue() override { return 16; }
    int GetModelTimeLimit() override { return 5000; }
    double GetModeFactor(int kind) override;
    bool WriteOperateValue(int value, int value2, int selector) override;
    uint32_t ExposureToTicks(double ms, int mode) override;
    int SetAcquisitionParams(const LumxAcquisitionParameters& acq, const LumxProcessingParameters& proc,
                             int mode) override;

    // The sequence words of the acquisition record from byte 8 on (the pointer slot stays null).
    struct SequenceBlock {
        int32_t count = 0;
        int32_t word = 0;
        uint8_t rest[512] = {};
    };

private:
    uint32_t ReadTimingParam(uint8_t which);

    std::array<std::pair<int32_t, int32_t>, 6> secondValues_{};
    std::array<std::pair<int32_t, int32_t>, 6> firstValues_{};
    uint32_t timingA_ = 0;
    uint32_t timingB_ = 0;
    bool timingRead_ = false;
    SequenceBlock block_;
};
