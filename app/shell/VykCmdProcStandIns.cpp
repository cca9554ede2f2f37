// Operations of the command processor that are still to be built. Each answers neutrally (no
// effect, 0, false, empty).
#include "app/shell/VykCmdProc.h"

bool VykCmdProc::CaptureRefImage(int /*kind*/)
{
    return {};
} // reference and calibration workers
void VykCmdProc::AbortRefImage() {}        // reference and calibration workers
void VykCmdProc::ApplyPendingExposure() {} // reference and calibration workers
void VykCmdProc::SetUserCalibChoice(unsigned /*bits*/) {} // view, text stamp, display
bool VykCmdProc::UpdateCalibData()
{
    return {};
} // TWAIN, triggers, settings
bool VykCmdProc::StartScanCalib(unsigned /*modes*/)
{
    return {};
} // reference and calibration workers
bool VykCmdProc::IsScanCalibCancelled()
{
    return {};
} // reference and calibration workers
void VykCmdProc::MarkScanCalibStep(unsigned /*mode*/, int /*result*/) {} // reference and calibration workers
