#include "driver/api/EntryTrace.h"

#include "driver/api/CallbackTrace.h"
#include "driver/api/RecordTrace.h"
#include "driver/api/TraceLine.h"

#include <cinttypes>
#include <cstdarg>
#include <cstdio>

namespace vyk::driver {

namespace {

uintptr_t address(const void* pointer) { return reinterpret_cast<uintptr_t>(pointer); }

uintptr_t address(puxClientCallback callback) { return reinterpret_cast<uintptr_t>(callback); }

char codeCharacter(uint32_t code, int shift)
{
    const char c = static_cast<char>((code >> shift) & 0xFF);
    return c >= '0' && c <= 'z' ? c : '-';
}

void traceCallbackAndUser(puxClientCallback pCB, intptr_t userValue)
{
    TraceLine("pCB=%016" PRIXPTR "\n", address(pCB));
    TraceLine("UserValue=%" PRIdPTR " ( %16.16" PRIXPTR " )\n", userValue, static_cast<uintptr_t>(userValue));
}

}  // namespace

void TraceHandleLine(CameraGuid guid) { TraceLine("camGUID=%016" PRIX64 "\n---\n", guid); }

void TraceClosingLine() { TraceLine("--------------------------------\n"); }

void TracePointerEntry(const char* header, CameraGuid guid, const char* name, const void* pointer)
{
    TraceLine("%s", header);
    TraceHandleLine(guid);
    TraceLine("%s=%016" PRIXPTR "\n", name, address(pointer));
    TraceClosingLine();
}

void TraceAcquisParamsRecord(const puxAcquisParams* pPars)
{
    TraceLine("pPars=%016" PRIXPTR "\n", address(pPars));
    if (!pPars) {
        return;
    }
    TraceLine("Version=%08" PRIX32 "\n", pPars->Version);
    TraceLine("Bytes=%" PRIu32 "\n", pPars->Bytes);
    TraceLine("runas=%" PRId32 "\n", pPars->runas);
    TraceLine("mode=%" PRId32 "\n", pPars->mode);
    TraceLine("rcsensorBounds=(%" PRId32 ",%" PRId32 ",%" PRId32 ",%" PRId32 ")\n", pPars->rcsensorBounds[0],
              pPars->rcsensorBounds[1], pPars->rcsensorBounds[2], pPars->rcsensorBounds[3]);
    TraceLine("buseblackref=%d\n", int(pPars->buseblackref));
    TraceLine("busewhiteref=%d\n", int(pPars->busewhiteref));
    TraceLine("bwhitebalance=%d\n", int(pPars->bwhitebalance));
    TraceLine("correctColors=%d\n", int(pPars->correctColors));
    TraceLine("ciCode=%" PRId32 "\n", pPars->ciCode);
    TraceLine("ccdtransferCode=%" PRId32 "\n", pPars->ccdtransferCode);
    TraceLine("notifymask=%" PRIu32 "\n", pPars->notifymask);
    TraceLine("stdTicks=%" PRIu32 "\n", pPars->stdTicks);
    TraceLine("addTicks=%" PRIu32 "\n", pPars->addTicks);
    TraceLine("complProc=%016" PRIXPTR "\n", reinterpret_cast<uintptr_t>(pPars->complProc));
    TraceLine("completionUser=%" PRIuPTR " (%016" PRIXPTR ")\n", uintptr_t(pPars->completionUser),
              uintptr_t(pPars->completionUser));
    TraceLine("progressProc=%016" PRIXPTR "\n", reinterpret_cast<uintptr_t>(pPars->progressProc));
    TraceLine("progressUser=%" PRIuPTR " (%016" PRIXPTR ")\n", uintptr_t(pPars->progressUser),
              uintptr_t(pPars->progressUser));
    TraceLine("frequencyCode=%" PRIu32, pPars->frequencyCode);
    TraceLine("---\n");
}

void TraceHandleEntry(const char* header, CameraGuid guid)
{
    TraceLine("%s", header);
    TraceHandleLine(guid);
    TraceClosingLine();
}

void TraceValueEntry(const char* header, CameraGuid guid, const char* format, ...)
{
    TraceLine("%s", header);
    TraceHandleLine(guid);
    char text[128];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    TraceLine("%s", text);
    TraceClosingLine();
}

void TraceAcquisitionInfoEntry(CameraGuid guid, const puxAcquisParams* pPars, const puxImgInfo* pImgInfo)
{
    TraceLine("puxGetAcquisitionInfo(camGUID,pPars,pImgInfo);\n");
    TraceHandleLine(guid);
    TraceAcquisParamsRecord(pPars);
    TraceLine("pImgInfo=%016" PRIXPTR "\n", address(pImgInfo));
    TraceClosingLine();
}

void TraceSetScannerPositionsEntry(CameraGuid guid, const puxScannerPositions* pSP)
{
    TraceLine("puxSetScannerPositions(camGUID,pSP);\n");
    TraceHandleLine(guid);
    TraceLine("pSP=%016" PRIXPTR "\n", address(pSP));
    TraceScannerPositionsRecord(pSP);
}

void TraceCameraNameRefEntry(const puxCameraNameRef* pCNR)
{
    TraceLine("puxGetCameraNameRef(pCNR);\n");
    TraceLine("pCNR=%016" PRIXPTR "\n", address(pCNR));
    if (pCNR) {
        TraceCameraNameRefRecord(*pCNR);
    }
}

void TraceAcquireEntry(CameraGuid guid, const puxAcquisParams* pPars, puxImg* const* imgList, uint32_t listSize)
{
    TraceLine("puxAcquire(camGUID,pPars,imgList[],listSize);\n");
    TraceHandleLine(guid);
    TraceAcquisParamsRecord(pPars);
    for (uint32_t i = 0; imgList && i < listSize; ++i) {
        TraceLine("imgList[%" PRIu32 "] : ", i);
        TraceImageRecord(imgList[i]);
    }
    TraceLine("listSize=%" PRIu32 "\n---\n", listSize);
    TraceClosingLine();
}

void TraceGrabEntry(CameraGuid guid, const puxAcquisParams* pPars, const puxImg* pImg)
{
    TraceLine("puxGrab(camGUID,pPars,pImg);\n");
    TraceHandleLine(guid);
    TraceAcquisParamsRecord(pPars);
    TraceImageRecord(pImg);
    TraceClosingLine();
}

void TraceModifyLiveEntry(CameraGuid guid, const puxAcquisParams* pPars)
{
    TraceLine("puxModifyLiveAcquisParams(camGUID,pPars);\n");
    TraceHandleLine(guid);
    TraceAcquisParamsRecord(pPars);
    TraceClosingLine();
}

void TraceInitEntry(puxClientCallback pCB, intptr_t userValue)
{
    TraceLine("puxInit(pCB,UserValue);\n");
    traceCallbackAndUser(pCB, userValue);
    TraceClosingLine();
}

void TraceInit2Entry(puxClientCallback pCB, intptr_t userValue, uint32_t options, const uint32_t* pSuccess)
{
    TraceLine("puxInit2(pCB,UserValue,options,pSuccess);\n");
    traceCallbackAndUser(pCB, userValue);
    TraceLine("options=%8.8" PRIX32 "\n", options);
    TraceLine("pSuccess=%016" PRIXPTR "\n", address(pSuccess));
    TraceClosingLine();
}

void TraceExitEntry()
{
    TraceLine("puxExit()\n");
    TraceClosingLine();
}

void TraceDisposeEntry(CameraGuid guid, const void* pV, uint32_t code)
{
    TraceLine("puxDispose(camGUID,pV,code);\n");
    TraceHandleLine(guid);
    TraceLine("pV=%016" PRIXPTR "\n", address(pV));
    const char characters[5] = {codeCharacter(code, 24), codeCharacter(code, 16), codeCharacter(code, 8),
                                codeCharacter(code, 0), '\0'};
    TraceLine("code=%8.8" PRIX32 "  ('%s')\n", code, characters);
    TraceClosingLine();
}

}  // namespace vyk::driver
