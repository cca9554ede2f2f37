#pragma once

#include "driver/api/PuxIF.h"

#include <cstdint>

namespace vyk::driver {

// The entry dumps of the exports that hand over or ask for a camera setting: the pointer
// line and, for a record or array that is there, its values. Callers test the export's
// entry switch first.

// Its four values share one line.
void TraceCameraInfoEntry(CameraGuid guid, const puxCamInfo* pCamInfo);
// Ends without the closing line.
void TraceWhiteBalanceRectEntry(CameraGuid guid, const puxRect* pRect);
void TraceDibLutsEntry(CameraGuid guid, const uint8_t* pLutBW, const uint8_t* pLutRed, const uint8_t* pLutGreen,
                       const uint8_t* pLutBlue, int32_t LutLength);
void TraceEqualizerEntry(CameraGuid guid, const puxEqualizer* pEQ);
void TraceTriggerOutEntry(CameraGuid guid, const puxTriggerOut* pTOut);
void TraceGammaEntry(CameraGuid guid, const puxGamma* pGamma);
void TraceExposureControlEntry(CameraGuid guid, const puxExpCtrl* pExpCtrl, intptr_t ExpCrtlUser);
// Ends without the closing line.
void TraceOptimalExposureEntry(CameraGuid guid, const puxExpCtrl* pExpCtrl, const puxAcquisParams* pPars,
                               intptr_t User);
// The nine values of colmat, one row a line.
void TraceColorMatrixEntry(const char* header, CameraGuid guid, const double* colmat);
void TraceAwbCalibrationEntry(CameraGuid guid, const double* awbBright, const double* awbDark);
// The three factors and the normalisation switch; nothing of a missing colbal.
void TraceColorBalanceEntry(const char* header, CameraGuid guid, const double* colbal, int32_t bnorm);

}  // namespace vyk::driver
