// Operations of the command processor that are still to be built. Each answers neutrally (no
// effect, 0, false, empty).
#include "app/shell/VykCmdProc.h"

void VykCmdProc::RemoveCam(uint32_t /*idLo*/, uint32_t /*idHi*/) {} // camera arrival and removal
void VykCmdProc::NewCam(uint32_t /*idLo*/, uint32_t /*idHi*/) {}    // camera arrival and removal
void VykCmdProc::OnNewCam(intptr_t /*source*/) {}          // camera arrival and removal
void VykCmdProc::OnRemoveAllCams() {}                      // camera arrival and removal
bool VykCmdProc::ResetCamera()
{
    return {};
} // camera arrival and removal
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
bool VykCmdProc::LoadImageFile(const std::string& /*path*/)
{
    return {};
} // camera arrival and removal
bool VykCmdProc::ShowImage(VykImg* /*image*/, const std::string& /*name*/)
{
    return {};
} // camera arrival and removal
void VykCmdProc::ShowGallery(bool /*show*/) {} // view, text stamp, display
bool VykCmdProc::StartScanCalib(unsigned /*modes*/)
{
    return {};
} // reference and calibration workers
bool VykCmdProc::IsScanCalibCancelled()
{
    return {};
} // reference and calibration workers
void VykCmdProc::MarkScanCalibStep(unsigned /*mode*/, int /*result*/) {} // reference and calibration workers
