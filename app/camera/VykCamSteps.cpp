// The processing steps of the next acquisition.
#include "app/camera/VykCam.h"

#include "app/camera/VykCamCtrl.h"
#include "app/shell/VykCmdProcIF.h"

namespace {

enum StepCode : int32_t {
    kStepRawFactors = 1,
    kStepShading = 3,
    kStepDefects = 5,
    kStepInterpolation = 7,
    kStepWhiteCorrection = 10,
    kStepColourMatrix = 15,
    kStepLiveInterpolation = 30,
    kStepRawMatrix = 32,
    kStepTriggerWait = 34,
};

} // namespace

void VykCam::BuildProcessingSteps(LumxProcessingParameters* steps, int mode)
{
    for (int32_t& step : steps->LumxStepList)
        step = 0;
    steps->ShadingData = nullptr;
    steps->DefectData = nullptr;
    steps->Step14Data = nullptr;
    steps->MatrixData = nullptr;
    int count = 0;
    const auto append = [&](int32_t code) {
        if (count < LUMX_MAX_STEPS)
            steps->LumxStepList[count++] = code;
    };
    const bool colour = controller_ && controller_->IsColorCam();
    const unsigned matrixFlags = controller_ ? controller_->GetColorMatrixFlags() : 0;
    const bool changeable = CanChangeMode(mode);
    const bool whiteFlags = (matrixFlags & 0x200) || (matrixFlags & 0x001);
    double* matrix = controller_ ? controller_->GetColorMatrix() : nullptr;

    if (colour && changeable &&
        (((matrixFlags & 0x100) && (shadingFlags_ == 0 || shadingFlags_ == 4)) || whiteFlags))
        append(kStepRawFactors);
    if (shadingFlags_ >= 1 && shadingFlags_ <= 3)
        append(kStepShading);
    if (defectState_ == 2) {
        append(kStepDefects);
        steps->DefectData = defectData_;
    }
    if (colour && (matrixFlags & 0x100)) {
        append(kStepRawMatrix);
        steps->MatrixData = matrix;
    }
    if (colour) {
        const int32_t code = ResModeRecord(mode).stepCode;
        const bool liveInterpolation = liveState_ > 0 && type_ != 14 && controller_->GetLiveInterpolation() == 1;
        // In live with the live interpolation the step list goes on after this slot, so it must
        // not stay 0 (which would end the list): the mode's step, its interpolation in the live form.
        append(liveInterpolation && code == kStepInterpolation ? kStepLiveInterpolation : code);
    }
    if (colour && !changeable && whiteFlags)
        append(kStepWhiteCorrection);
    if (colour && (matrixFlags & 0x200) && !(matrixFlags & 0x001)) {
        append(kStepColourMatrix);
        steps->MatrixData = matrix;
    }
    VykCmdProcIF* cmdProc = CmdProc();
    if (cmdProc && cmdProc->IsBusy() && cmdProc->GetTriggerMode() == 0)
        append(kStepTriggerWait);
}
