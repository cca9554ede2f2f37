// The driver object's camera operations: each looks the camera up in the registry (a camera
// found stays alive until the call returns, even when it is closed meanwhile) and hands the
// call to the camera or to one of its feature objects; without a camera it answers a fixed
// value.
#include "driver/api/PuxImpl.h"

#include "driver/cameras/CamBase.h"

#include <memory>

namespace vyk::driver {

namespace {

// R follows from the fallback value alone, and whatever op returns is converted to it. The
// fallback must therefore have the method's exact return type, which is why several calls below
// write 0u or a cast.
template <class R, class Op>
R forward(CameraRegistry& registry, CameraGuid guid, R without, Op op)
{
    const std::shared_ptr<CamBase> camera = registry.FindCamera(guid);
    return camera ? op(*camera) : without;
}

// The fallback for calls that return a status. Most calls that return a converted quantity fall
// back to zero instead, since an error code there would read as a number of ticks or milliseconds.
constexpr int32_t kNone = puxErrNoCamera;

}  // namespace

// Expects a parameter named guid and the member registry_ at the place of use. The call sits in a
// lambda, so its arguments are evaluated only when a camera was found, and the capture by
// reference lets the camera write straight through the caller's pointers.
#define FORWARD(without, call) forward(registry_, guid, without, [&](CamBase& camera) { return call; })

int32_t PuxImpl::GetAcquisitionInfo(CameraGuid guid, const puxAcquisParams* pPars, puxImgInfo* pImgInfo)
{
    // Without a camera the lambda never runs, so *pImgInfo keeps its old contents; the same goes
    // for the output parameters of the other methods here.
    return FORWARD(kNone, camera.GetAcquisitionInfo(pPars, pImgInfo));
}

int32_t PuxImpl::IsAcquisitionModeSupported(CameraGuid guid, int32_t amode)
{
    return FORWARD(kNone, camera.IsAcquisitionModeSupported(amode));
}

int32_t PuxImpl::Acquire(CameraGuid guid, const puxAcquisParams* pPars, puxImg** imgList, uint32_t listSize)
{
    return FORWARD(kNone, camera.Acquire(pPars, imgList, listSize));
}

int32_t PuxImpl::Grab(CameraGuid guid, const puxAcquisParams* pPars, puxImg* pImg)
{
    return FORWARD(kNone, camera.Grab(pPars, pImg));
}

int32_t PuxImpl::ModifyLiveAcquisParams(CameraGuid guid, const puxAcquisParams* pPars)
{
    // The camera's method takes a second argument that callers of the driver cannot choose; it is
    // always 0 from here.
    return FORWARD(kNone, camera.ModifyLiveAcquisParams(pPars, 0));
}

// No lock is held by forward while the camera works, so an abort can reach the camera while
// another thread is still inside Acquire or Grab. This layer adds no ordering between calls; that
// is up to the camera.
int32_t PuxImpl::AbortAcquisition(CameraGuid guid) { return FORWARD(kNone, camera.AbortAcquisition()); }
int32_t PuxImpl::CloseImageTransfer(CameraGuid guid) { return FORWARD(kNone, camera.CloseImageTransfer()); }

int32_t PuxImpl::FreeInternalMemory(CameraGuid guid, int32_t parts)
{
    return FORWARD(kNone, camera.FreeInternalMemory(parts));
}

int32_t PuxImpl::GetBlackRef(CameraGuid guid, puxProgressProc progressProc, intptr_t progressUser)
{
    // The feature object is used at once, without a test, so GetShadingIF must yield an object for
    // every camera that can be in the registry. The same holds for the other feature getters used
    // below.
    return FORWARD(kNone, camera.GetShadingIF()->GetBlackRef(progressProc, progressUser));
}

int32_t PuxImpl::GetBlackRefEx(CameraGuid guid, puxProgressProc progressProc, intptr_t progressUser,
                               uint32_t exposureTime)
{
    return FORWARD(kNone, camera.GetShadingIF()->GetBlackRefEx(progressProc, progressUser, exposureTime));
}

uint32_t PuxImpl::GetBlackRefLength(CameraGuid guid, uint32_t* pLength)
{
    // Returns a length rather than a status, so a missing camera gives 0 and leaves *pLength
    // unwritten. The cast brings the camera's result to the unsigned type of the fallback.
    return FORWARD(0u, uint32_t(camera.GetShadingIF()->GetBlackRefLength(pLength)));
}

// The buffer comes without a size, so nothing here can check that it is large enough; the caller
// has to guarantee that.
int32_t PuxImpl::SaveBlackRef(CameraGuid guid, void* ref) { return FORWARD(kNone, camera.GetShadingIF()->SaveBlackRef(ref)); }

int32_t PuxImpl::RestoreBlackRef(CameraGuid guid, const void* ref)
{
    return FORWARD(kNone, camera.GetShadingIF()->RestoreBlackRef(ref));
}

int32_t PuxImpl::GetWhiteRef(CameraGuid guid, int32_t exposureTicks, puxProgressProc progressProc,
                             intptr_t progressUser)
{
    // The exposure comes first here, while GetBlackRefEx takes it last. All of these arguments are
    // integers or pointers to functions, so keep the order in mind when editing either call.
    return FORWARD(kNone, camera.GetShadingIF()->GetWhiteRef(exposureTicks, progressProc, progressUser));
}

uint32_t PuxImpl::GetWhiteRefLength(CameraGuid guid, uint32_t* pLength)
{
    // As with GetBlackRefLength, 0 is the answer without a camera and *pLength is then not
    // written.
    return FORWARD(0u, uint32_t(camera.GetShadingIF()->GetWhiteRefLength(pLength)));
}

int32_t PuxImpl::GetWhiteTable(CameraGuid guid, void* pTable)
{
    return FORWARD(kNone, camera.GetShadingIF()->GetWhiteTable(pTable));
}

int32_t PuxImpl::SetWhiteTable(CameraGuid guid, const void* table)
{
    return FORWARD(kNone, camera.GetShadingIF()->SetWhiteTable(table));
}

int32_t PuxImpl::SetImageWhiteBalance(CameraGuid guid, double red, double green, double blue)
{
    return FORWARD(kNone, camera.SetImageWhiteBalance(red, green, blue));
}

int32_t PuxImpl::SetWhiteBalance(CameraGuid guid, double red, double green, double blue)
{
    return FORWARD(kNone, camera.SetWhiteBalance(red, green, blue));
}

int32_t PuxImpl::GetCurrentWhiteBalance(CameraGuid guid, double* pRed, double* pGreen, double* pBlue)
{
    return FORWARD(kNone, camera.GetCurrentWhiteBalance(pRed, pGreen, pBlue));
}

int32_t PuxImpl::SetPeltier(CameraGuid guid, uint32_t value, uint32_t bOn)
{
    return FORWARD(kNone, camera.SetPeltier(value, bOn));
}

int32_t PuxImpl::ActivatePeltier(CameraGuid guid, uint32_t bActive) { return FORWARD(kNone, camera.ActivatePeltier(bActive)); }

uint32_t PuxImpl::MSecToTicks(CameraGuid guid, uint32_t msec, int32_t am, int32_t speed)
{
    // The conversion is left to the camera, so it works only while the camera is in the registry.
    // A result of 0 can mean that no camera was found, and a caller that must know has to check
    // separately.
    return FORWARD(0u, camera.MSecToTicks(msec, am, speed));
}

uint32_t PuxImpl::TicksToMSec(CameraGuid guid, uint32_t ticks, int32_t am, int32_t speed)
{
    return FORWARD(0u, camera.TicksToMSec(ticks, am, speed));
}

Tt PuxImpl::MSecToTt(CameraGuid guid, uint32_t msec, int32_t am, int32_t speed)
{
    // The extra parentheses are needed: the preprocessor does not treat braces as grouping, so the
    // comma in Tt{0, 0} would otherwise split the fallback into two macro arguments and the line
    // would not compile.
    return FORWARD((Tt{0, 0}), camera.MSecToTt(msec, am, speed));
}

uint32_t PuxImpl::TtToMSec(CameraGuid guid, Tt tt, int32_t am, int32_t speed)
{
    return FORWARD(0u, camera.TtToMSec(tt, am, speed));
}

uint32_t PuxImpl::TtToMicroSeconds(CameraGuid guid, Tt tt, int32_t am, int32_t speed)
{
    return FORWARD(0u, camera.TtToMicroSeconds(tt, am, speed));
}

Tt PuxImpl::MicroSecondsToTt(CameraGuid guid, uint32_t microSeconds, int32_t am, int32_t speed,
                             int32_t binningCorrection)
{
    return FORWARD((Tt{0, 0}), camera.MicroSecondsToTt(microSeconds, am, speed, binningCorrection));
}

Tt PuxImpl::NanoSecondsToTt(CameraGuid guid, uint64_t nanoSeconds, int32_t am, int32_t speed,
                            int32_t binningCorrection)
{
    return FORWARD((Tt{0, 0}), camera.NanoSecondsToTt(nanoSeconds, am, speed, binningCorrection));
}

uint64_t PuxImpl::TtToNanoSeconds(CameraGuid guid, Tt tt, int32_t am, int32_t speed)
{
    // The 64-bit fallback makes R 64 bits wide. With 0u, R would be 32 bits and larger results
    // would be cut: 5,000,000,000 ns would come back as 705,032,704.
    return FORWARD(uint64_t(0), camera.TtToNanoSeconds(tt, am, speed));
}

uint32_t PuxImpl::MicroSecondsToTicks(CameraGuid guid, uint32_t microSeconds, int32_t am, int32_t speed)
{
    return FORWARD(0u, camera.MicroSecondsToTicks(microSeconds, am, speed));
}

uint32_t PuxImpl::TicksToMicroSeconds(CameraGuid guid, uint32_t ticks, int32_t am, int32_t speed)
{
    return FORWARD(0u, camera.TicksToMicroSeconds(ticks, am, speed));
}

int32_t PuxImpl::SetExposureTime(CameraGuid guid, uint32_t microSeconds)
{
    // Without a camera this answers 0, not puxErrNoCamera as the other setters do, so a caller
    // cannot look for that code here. SetExposureTime2 behaves the same way.
    return FORWARD(0, camera.SetExposureTime(microSeconds));
}

int32_t PuxImpl::SetExposureTime2(CameraGuid guid, uint32_t microSeconds, uint32_t keepBrightness)
{
    return FORWARD(0, camera.SetExposureTime2(microSeconds, keepBrightness));
}

uint32_t PuxImpl::GetExposureTime(CameraGuid guid) { return FORWARD(0u, camera.GetExposureTime()); }

int32_t PuxImpl::SetDIBLuts(CameraGuid guid, const uint8_t* pLutBW, const uint8_t* pLutRed, const uint8_t* pLutGreen,
                            const uint8_t* pLutBlue, int32_t lutLength)
{
    // One lutLength is passed along for all four tables, so the call has no way to describe tables
    // of different lengths.
    return FORWARD(kNone, camera.GetLutIF()->SetDIBLuts(pLutBW, pLutRed, pLutGreen, pLutBlue, lutLength));
}

int32_t PuxImpl::SetScannerPositions(CameraGuid guid, const puxScannerPositions* pSP)
{
    return FORWARD(kNone, camera.GetScanIF()->SetScannerPositions(pSP));
}

int32_t PuxImpl::GetScannerPositions(CameraGuid guid, puxScannerPositions* pSP)
{
    return FORWARD(kNone, camera.GetScanIF()->GetScannerPositions(pSP));
}

int32_t PuxImpl::ResetScannerPositions(CameraGuid guid)
{
    return FORWARD(kNone, camera.GetScanIF()->ResetScannerPositions());
}

int32_t PuxImpl::CalibrateScanner(CameraGuid guid, const puxAcquisParams* pAcqPars, void* pCalibSet,
                                  puxScanCalibProc pCB, intptr_t user)
{
    // The user value is passed through unchanged next to the callback, so whatever it refers to
    // must stay valid for as long as the callback can be called.
    return FORWARD(kNone, camera.GetScanIF()->CalibrateScanner(pAcqPars, pCalibSet, pCB, user));
}

int32_t PuxImpl::SetEqualizer(CameraGuid guid, const puxEqualizer* pEQ)
{
    return FORWARD(kNone, camera.GetEqualizerIF()->SetEqualizer(pEQ));
}

int32_t PuxImpl::GetEqualizer(CameraGuid guid, puxEqualizer* pEQ)
{
    return FORWARD(kNone, camera.GetEqualizerIF()->GetEqualizer(pEQ));
}

int32_t PuxImpl::ActivateTriggerOut(CameraGuid guid, const puxTriggerOut* pTOut)
{
    return FORWARD(kNone, camera.GetTriggerIF()->ActivateTriggerOut(pTOut));
}

int32_t PuxImpl::SetTriggerOut(CameraGuid guid, const puxTriggerOut* pTOut)
{
    return FORWARD(kNone, camera.GetTriggerIF()->SetTriggerOut(pTOut));
}

int32_t PuxImpl::GetTriggerOut(CameraGuid guid, puxTriggerOut* pTOut)
{
    return FORWARD(kNone, camera.GetTriggerIF()->GetTriggerOut(pTOut));
}

int32_t PuxImpl::ActivateTriggerIn(CameraGuid guid, int32_t active)
{
    return FORWARD(kNone, camera.GetTriggerIF()->ActivateTriggerIn(active));
}

int32_t PuxImpl::GetGain(CameraGuid guid, double* pGain) { return FORWARD(kNone, camera.GetGainIF()->GetGain(pGain)); }

int32_t PuxImpl::ActivateGammaProcessing(CameraGuid guid, const puxGamma* pGamma)
{
    return FORWARD(kNone, camera.GetGammaIF()->ActivateGammaProcessing(pGamma));
}

int32_t PuxImpl::SetFocusCallback(CameraGuid guid, const void* pFocus, intptr_t user)
{
    // pFocus is untyped at this level, so the compiler cannot catch a wrong structure; only the
    // focus object gives the pointer a meaning.
    return FORWARD(kNone, camera.GetFocusIF()->SetFocusCallback(pFocus, user));
}

int32_t PuxImpl::GetOptimalExposureTime(CameraGuid guid, puxExpCtrl* pExpCtrl, puxAcquisParams* pPars, intptr_t user)
{
    // Both structures are passed as non-const, so the auto exposure object may change the caller's
    // copies. ActivateExposureControl takes its settings as const.
    return FORWARD(kNone, camera.GetAutoExposureIF()->GetOptimalExposureTime(pExpCtrl, pPars, user));
}

int32_t PuxImpl::ActivateExposureControl(CameraGuid guid, const puxExpCtrl* pExpCtrl, intptr_t user)
{
    return FORWARD(kNone, camera.GetAutoExposureIF()->ActivateExposureControl(pExpCtrl, user));
}

int32_t PuxImpl::EnableExposureReports(CameraGuid guid, uint32_t value1, uint32_t value2)
{
    return FORWARD(kNone, camera.GetAutoExposureIF()->EnableExposureReports(value1, value2));
}

int32_t PuxImpl::ActivateSaturationControl(CameraGuid guid, const puxSaturation* pSaturation)
{
    return FORWARD(kNone, camera.GetColorMatrixIF()->ActivateSaturationControl(pSaturation));
}

int32_t PuxImpl::CalibrateColors(CameraGuid guid, int32_t colorSpace, const double* samples, double* colmat,
                                 double* errors)
{
    // samples is input, while colmat and errors are open to writing. None of the arrays carries
    // its length, so the caller must supply the sizes the colour matrix object expects.
    return FORWARD(kNone, camera.GetColorMatrixIF()->CalibrateColors(colorSpace, samples, colmat, errors));
}

int32_t PuxImpl::SetColorMatrix(CameraGuid guid, const double* colmat)
{
    return FORWARD(kNone, camera.GetColorMatrixIF()->SetColorMatrix(colmat));
}

int32_t PuxImpl::ResetColorMatrix(CameraGuid guid) { return FORWARD(kNone, camera.GetColorMatrixIF()->ResetColorMatrix()); }

int32_t PuxImpl::GetColorMatrix(CameraGuid guid, double* colmat)
{
    return FORWARD(kNone, camera.GetColorMatrixIF()->GetColorMatrix(colmat));
}

int32_t PuxImpl::SetColorBalance(CameraGuid guid, const double* colbal, int32_t bnorm)
{
    // bnorm travels with the balance values: it goes in by value here and comes back through a
    // pointer in GetColorBalance, so both can be read and set again together.
    return FORWARD(kNone, camera.GetColorMatrixIF()->SetColorBalance(colbal, bnorm));
}

int32_t PuxImpl::GetColorBalance(CameraGuid guid, double* colbal, int32_t* bnorm)
{
    return FORWARD(kNone, camera.GetColorMatrixIF()->GetColorBalance(colbal, bnorm));
}

int32_t PuxImpl::GetFirmwareVersionFromCamera(CameraGuid guid, puxVersion* pVer)
{
    // pVer is handed on as it comes, whereas GetFirmwareVersionFromData rejects a null pointer
    // itself before doing anything else.
    return FORWARD(kNone, camera.GetFirmwareVersionFromCamera(pVer));
}

int32_t PuxImpl::GetFirmwareVersionFromCamera2(CameraGuid guid, puxVersion* pVer, uint32_t* pMask)
{
    return FORWARD(kNone, camera.GetFirmwareVersionFromCamera2(pVer, pMask));
}

int32_t PuxImpl::GetFirmwareVersionFromData2(CameraGuid guid, puxVersion* pVer, uint32_t* pMask)
{
    // The camera answers this one, so it needs a registered camera for every type, while
    // GetFirmwareVersionFromData can read a FireWire image without one.
    return FORWARD(kNone, camera.GetFirmwareVersionFromData2(pVer, pMask));
}

int32_t PuxImpl::IsLiveSupported(CameraGuid guid, int32_t mode) { return FORWARD(kNone, camera.IsLiveSupported(mode)); }

int32_t PuxImpl::GetMeasuredValue(CameraGuid guid, uint32_t which, uint32_t index, double* pValue)
{
    return FORWARD(kNone, camera.GetMeasuredValue(which, index, pValue));
}

int32_t PuxImpl::SetWhiteBalanceFromRect(CameraGuid guid, const puxRect* pRect)
{
    return FORWARD(kNone, camera.SetWhiteBalanceFromRect(pRect));
}

uint32_t PuxImpl::MSecToTicks4CQ4(CameraGuid guid, uint32_t msec, int32_t mode, int32_t speed, uint32_t lineParam)
{
    // Unlike MSecToTicks, which falls back to 0, this returns the error code as an unsigned
    // number. Callers must compare the result with uint32_t(puxErrNoCamera) before using it as
    // ticks. The cast also keeps R unsigned.
    return FORWARD(uint32_t(kNone), camera.MSecToTicks4CQ4(msec, mode, speed, lineParam));
}

uint32_t PuxImpl::TicksToMSec4CQ4(CameraGuid guid, uint32_t ticks, int32_t mode, int32_t speed, uint32_t lineParam)
{
    // The same unsigned error code as in MSecToTicks4CQ4 stands for a missing camera here, not 0
    // as in TicksToMSec.
    return FORWARD(uint32_t(kNone), camera.TicksToMSec4CQ4(ticks, mode, speed, lineParam));
}

int32_t PuxImpl::AWBCalibrationBright(CameraGuid guid, double* awbValues)
{
    return FORWARD(kNone, camera.AWBCalibrationBright(awbValues));
}

int32_t PuxImpl::AWBCalibrationDark(CameraGuid guid, double* awbValues)
{
    return FORWARD(kNone, camera.AWBCalibrationDark(awbValues));
}

int32_t PuxImpl::SetAWBCalibration(CameraGuid guid, const double* awbBright, const double* awbDark)
{
    // The bright values come first and the dark ones second. Both are plain pointers to double, so
    // a swapped pair would still compile.
    return FORWARD(kNone, camera.SetAWBCalibration(awbBright, awbDark));
}

int32_t PuxImpl::StartAWB(CameraGuid guid, uint32_t maxSteps, puxAwbCB pCB, void* pContext)
{
    // The reference forward holds ends when this call returns, so it does not keep the camera or
    // pContext alive for any later call of pCB.
    return FORWARD(kNone, camera.StartAWB(maxSteps, pCB, pContext));
}

int32_t PuxImpl::GetAcquisParams(CameraGuid guid, puxAcquisParams* pAP) { return FORWARD(kNone, camera.GetAcquisParams(pAP)); }
// A missing camera answers 0 rather than puxErrNoCamera, so the result alone does not show whether
// the camera was found.
int32_t PuxImpl::LiveStatus(CameraGuid guid) { return FORWARD(0, camera.LiveStatus()); }

#undef FORWARD

}  // namespace vyk::driver
