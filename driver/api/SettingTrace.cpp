/*
 * Writes the entry trace of calls that set or query camera settings. The usual course is a header
 * with the camera handle and the address of the main argument, then the values behind that pointer
 * if it is not null, then a closing line. Two file-local helpers print the parts that several
 * entries share, the exposure control record and the white balance triples. The functions read
 * their arguments, change nothing and keep no state between calls.
 */
#include "driver/api/SettingTrace.h"

#include "driver/api/EntryTrace.h"
#include "driver/api/TraceLine.h"
#include "driver/api/TypeInfoTrace.h"

#include <cinttypes>

namespace vyk::driver {

namespace {

// Prints nothing for a null record; both callers have already written the pointer's address, so
// the null still shows in the trace.
void traceExposureControl(const puxExpCtrl* pExpCtrl)
{
    if (!pExpCtrl) {
        return;
    }
    TraceLine("bActive=%" PRId32 "\n", pExpCtrl->bActive);
    TraceLine("targetbrightness=%5.2f\n", pExpCtrl->targetbrightness);
    TraceLine("roi=(%" PRId32 ",%" PRId32 ",%" PRId32 ",%" PRId32 ")\n", pExpCtrl->roi[0], pExpCtrl->roi[1],
              pExpCtrl->roi[2], pExpCtrl->roi[3]);
    // Only the callback's address is written; the function is not called.
    TracePointerLine("pExpCallback", TraceAddress(pExpCtrl->pExpCallback));
}

// The address is written before the null test, so a missing triple remains visible. Otherwise
// values must point to at least three doubles.
void traceAwbValues(const char* name, const double* values)
{
    TracePointerLine(name, TraceAddress(values));
    if (values) {
        TraceLine("%6.3f, %6.3f, %6.3f\n", values[0], values[1], values[2]);
    }
}

}  // namespace

void TraceCameraInfoEntry(CameraGuid guid, const puxCamInfo* pCamInfo)
{
    TracePointerHeader("puxGetCameraInfo(camGUID,pCamInfo)\n", guid, "pCamInfo", TraceAddress(pCamInfo));
    if (pCamInfo) {
        TraceLine("SensorX=%" PRIu32, pCamInfo->SensorX);
        TraceLine("SensorY=%" PRIu32, pCamInfo->SensorY);
        TraceLine("BitDepth=%" PRIu32, pCamInfo->BitDepth);
        // A mask that ColorMaskName knows is shown with its name and number; for a null name the
        // number stands alone, so an unknown value is still traced.
        if (const char* name = ColorMaskName(pCamInfo->ColorMask)) {
            TraceLine("ColorMask= %s (%" PRId32 ")", name, pCamInfo->ColorMask);
        } else {
            TraceLine("ColorMask=%" PRId32, pCamInfo->ColorMask);
        }
    }
    TraceClosingLine();
}

// This entry ends after the rectangle, without the closing line that most entries here write.
void TraceWhiteBalanceRectEntry(CameraGuid guid, const puxRect* pRect)
{
    TracePointerHeader("puxSetWhiteBalanceFromRect(camGUID,pRect);\n", guid, "pRect", TraceAddress(pRect));
    if (pRect) {
        TraceLine("*pRect: (l,t,r,b)=(%" PRId32 ",%" PRId32 ",%" PRId32 ", %" PRId32 ")\n", pRect->left, pRect->top,
                  pRect->right, pRect->bottom);
    }
}

// Only the addresses and the length are traced. The tables themselves are not read, so null
// pointers and any length are harmless at this point.
void TraceDibLutsEntry(CameraGuid guid, const uint8_t* pLutBW, const uint8_t* pLutRed, const uint8_t* pLutGreen,
                       const uint8_t* pLutBlue, int32_t LutLength)
{
    TracePointerHeader("puxSetDIBLuts(camGUID,pLutBW,pLutRed,pLutGreen,pLutBlue,LutLength);\n", guid, "pLutBW",
                       TraceAddress(pLutBW));
    TracePointerLine("pLutRed", TraceAddress(pLutRed));
    TracePointerLine("pLutGreen", TraceAddress(pLutGreen));
    TracePointerLine("pLutBlue", TraceAddress(pLutBlue));
    TraceLine("LutLenght=%" PRId32 "\n", LutLength);
    TraceClosingLine();
}

void TraceEqualizerEntry(CameraGuid guid, const puxEqualizer* pEQ)
{
    TracePointerHeader("puxSetEqualizer(camGUID,pEQ);\n", guid, "pEQ", TraceAddress(pEQ));
    if (pEQ) {
        TraceLine("pEq->bEnable=%" PRId32 " pEq->Limit=%5.2f\n", pEQ->bEnable, pEQ->Limit);
    }
    TraceClosingLine();
}

void TraceTriggerOutEntry(CameraGuid guid, const puxTriggerOut* pTOut)
{
    TracePointerHeader("puxActivateTriggerOut(camGUID, pTOut);\n", guid, "pTOut", TraceAddress(pTOut));
    if (pTOut) {
        // Reads three conditions, which matches the record's 12 bytes at four bytes each.
        TraceLine("condition[0]=%" PRIu32 ", condition[1]=%" PRIu32 ", condition[2]=%" PRIu32 "\n", pTOut->condition[0],
                  pTOut->condition[1], pTOut->condition[2]);
    }
    TraceClosingLine();
}

void TraceGammaEntry(CameraGuid guid, const puxGamma* pGamma)
{
    TracePointerHeader("puxActivateGammaProcessing(camGUID,pGamma);\n", guid, "pGamma", TraceAddress(pGamma));
    if (pGamma) {
        TraceLine("bActive=%" PRId32 "\n", pGamma->bActive);
        TraceLine("gamma=%5.2f\n", pGamma->gamma);
    }
    TraceClosingLine();
}

void TraceExposureControlEntry(CameraGuid guid, const puxExpCtrl* pExpCtrl, intptr_t ExpCrtlUser)
{
    TracePointerHeader("puxActivateExposureControl(camGUID,pExpCtrl,ExpCrtlUser);\n", guid, "pExpCtrl",
                       TraceAddress(pExpCtrl));
    traceExposureControl(pExpCtrl);
    TraceUserValueLine(ExpCrtlUser);
    TraceClosingLine();
}

// Shares the exposure control lines with TraceExposureControlEntry, then adds the acquisition
// parameters. The user value comes last through TraceUserLine, with no TraceClosingLine call here.
void TraceOptimalExposureEntry(CameraGuid guid, const puxExpCtrl* pExpCtrl, const puxAcquisParams* pPars,
                               intptr_t User)
{
    TracePointerHeader("puxGetOptimalExposureTime(camGUID,pExpCtrl,pPars,User);\n", guid, "pExpCtrl",
                       TraceAddress(pExpCtrl));
    traceExposureControl(pExpCtrl);
    // pPars is passed on untested, so TraceAcquisParamsRecord receives a null as it is.
    TraceAcquisParamsRecord(pPars);
    TraceUserLine("User==", User);
}

void TraceColorMatrixEntry(const char* header, CameraGuid guid, const double* colmat)
{
    TracePointerHeader(header, guid, "colmat", TraceAddress(colmat));
    // The null test sits in the loop condition, so a missing matrix prints no rows. The nine
    // values are stored row by row: row 1 reads the elements 3, 4 and 5.
    for (int row = 0; colmat && row < 3; ++row) {
        TraceLine("%6.3f, %6.3f,%6.3f\n", colmat[3 * row], colmat[3 * row + 1], colmat[3 * row + 2]);
    }
    TraceClosingLine();
}

// Two pointers of equal rank are traced here, so the header and handle are written on their own
// and each triple follows with its own address line.
void TraceAwbCalibrationEntry(CameraGuid guid, const double* awbBright, const double* awbDark)
{
    TraceLine("puxSetAWBCalibration(camGUID,awbBright,awbDark);\n");
    TraceHandleLine(guid);
    traceAwbValues("awbBright", awbBright);
    traceAwbValues("awbDark", awbDark);
    TraceClosingLine();
}

// The caller supplies the header, so several calls can share this function. A null colbal leaves
// no line of its own, and bnorm is then not shown either.
void TraceColorBalanceEntry(const char* header, CameraGuid guid, const double* colbal, int32_t bnorm)
{
    // The header goes through "%s" so that a percent sign in it would be printed and not taken as
    // a format.
    TraceLine("%s", header);
    TraceHandleLine(guid);
    if (colbal) {
        TraceLine("colbal=%6.3f, %6.3f,%6.3f ; bnorm=%" PRId32 "\n", colbal[0], colbal[1], colbal[2], bnorm);
    }
    TraceClosingLine();
}

}  // namespace vyk::driver
