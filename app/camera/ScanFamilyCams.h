#pragma once

#include "app/camera/CScanCam.h"

#include <array>

// The scanner models: their constants, and the C24 family's mode check and colour factors.
class C24pCam final : public CScanCam {
public:
    using CScanCam::CScanCam;

    bool CanChangeMode(int mode) override;
    void SetColorFactors(double f1, double f2, double f3) override;
    int GetModelRows() override { return type_ == 7 ? 18 : type_ == 8 || type_ == 9 ? 30 : 60; }
    int GetModelValue() override { return 8; }
    int GetModelTimeLimit() override { return type_ == 7 ? 180000 : type_ == 8 || type_ == 9 ? 300000 : 600000; }

    const std::array<double, 3>& GetBinningFactors() const { return binningFactors_; }

private:
    std::array<double, 3> binningFactors_{1.0, 1.0, 1.0};
};

class M24pCam final : public CScanCam {
public:
    using CScanCam::CScanCam;

    int GetModelRows() override { return type_ == 7 ? 18 : 30; }
    int GetModelValue() override { return 8; }
    int GetModelTimeLimit() override { return type_ == 7 ? 180000 : 300000; }
};
