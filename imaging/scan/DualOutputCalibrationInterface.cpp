#include "imaging/scan/DualOutputCalibrationInterface.h"

DualOutputCalibrationInterface::~DualOutputCalibrationInterface() = default;

namespace {

class DualOutputCalibrationVersion final : public DualOutputCalibrationInterface {
public:
    int GetVersion(int& major, int& minor, int& build, int& revision) override
    {
        major = 1;
        minor = 1;
        build = 4;
        revision = 1;
        return 0;
    }
};

}  // namespace

DualOutputCalibrationInterface* CreateDualOutputCalibrationInterface(VektorMatrixAlgorithmenInterface*, int, int)
{
    return new DualOutputCalibrationVersion();
}
