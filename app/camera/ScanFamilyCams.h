#pragma once

#include "app/camera/ScanPositions.h"
#include "app/camera/VykFwCam.h"

#include <array>

// The scanner models' own classes, on the FireWire family until their scanner base is built:
// their constants, the mode check and colour factors of the C24 family.
class C24pCam final : public VykFwCam {
public:
    using VykFwCam::VykFwCam;

    bool CanChangeMode(int mode) override;
    void SetColorFactors(double f1, double f2, double f3) override;
    int GetModelRows() override { return type_ == 7 ? 18 : type_ == 8 || type_ == 9 ? 30 : 60; }
    int GetModelValue() override { return 8; }
    int GetModelTimeLimit() override { return type_ == 7 ? 180000 : type_ == 8 || type_ == 9 ? 300000 : 600000; }

    const std::array<double, 3>& GetBinningFactors() const { return binningFactors_; }
    ScanPositions* GetScanPositions() override { return &scanPositions_; }

private:
    std::array<double, 3> binningFactors_{1.0, 1.0, 1.0};
    ScanPositions scanPositions_;
};

class M24pCam final : public VykFwCam {
public:
    using VykFwCam::VykFwCam;

    int GetModelRows() override { return type_ == 7 ? 18 : 30; }
    int GetModelValue() override { return 8; }
    int GetModelTimeLimit() override { return type_ == 7 ? 180000 : 300000; }
    ScanPositions* GetScanPositions() override { return &scanPositions_; }

private:
    ScanPositions scanPositions_;
};
