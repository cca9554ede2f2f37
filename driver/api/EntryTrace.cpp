/*
 * Writes the arguments of export calls to the debugger output as text lines. An entry function
 * puts out the call's text first, then the arguments through shared line helpers, so handles,
 * pointers and user values look alike in the dumps that use them. Record arguments go to a record
 * dump that follows the pointer and prints the fields. Nothing is kept between calls: the order of
 * the lines is simply the order of the statements, and the closing line, where a dump has one,
 * must come last.
 */
#include "driver/api/EntryTrace.h"

#include "driver/api/CallbackTrace.h"
#include "driver/api/RecordTrace.h"
#include "driver/api/TraceLine.h"
#include "platform/debug/DebugOutput.h"

#include <cinttypes>
#include <cstdarg>

namespace vyk::driver {

namespace {

// Takes one byte of the code: shift 24 selects the most significant byte, shift 0 the least. The
// accepted range runs through the character set from '0' to 'z', so it also lets through the
// punctuation between digits and letters, such as ':' and '_'.
char codeCharacter(uint32_t code, int shift)
{
    const char c = static_cast<char>((code >> shift) & 0xFF);
    // A byte of 0x80 or more becomes negative where char is signed and lies above 'z' where it is
    // unsigned, so it turns into '-' either way. Zero bytes do too, which keeps them from ending
    // the text early.
    return c >= '0' && c <= 'z' ? c : '-';
}

void traceCallbackAndUser(puxClientCallback pCB, intptr_t userValue)
{
    TracePointerLine("pCB", TraceAddress(pCB));
    TraceUserValueLine(userValue);
}

// Common body of the two variadic dumps. It takes a va_list because a function with "..." cannot
// hand its arguments on directly; the caller keeps the duty of va_start and va_end.
void traceValues(const char* header, CameraGuid guid, const char* format, va_list args)
{
    // The header is passed as an argument, not as the format, so a percent sign in it would print
    // as it is.
    TraceLine("%s", header);
    TraceHandleLine(guid);
    // The value lines are expanded in one piece under the limit of 128, so the limit applies to
    // all of them together; the header and the handle line went out before and do not count.
    platform::debugOutputFormatted(128, format, args);
}

}  // namespace

void TraceHandleLine(CameraGuid guid) { TraceLine("camGUID=%016" PRIX64 "\n---\n", guid); }

void TraceClosingLine() { TraceLine("--------------------------------\n"); }

void TracePointerLine(const char* name, uintptr_t address) { TraceLine("%s=%016" PRIXPTR "\n", name, address); }

// Prints the value as unsigned, unlike TraceUserValueLine: with 64-bit pointers, -1 appears here
// as 18446744073709551615 and there as -1, while the hexadecimal part is FFFFFFFFFFFFFFFF in both.
void TraceUserLine(const char* label, intptr_t user)
{
    TraceLine("%s%" PRIuPTR " (%016" PRIXPTR ")\n", label, uintptr_t(user), uintptr_t(user));
}

void TraceUserValueLine(intptr_t user)
{
    TraceLine("UserValue=%" PRIdPTR " ( %16.16" PRIXPTR " )\n", user, uintptr_t(user));
}

// Leaves the dump open, so that a caller can add the record's fields before it writes the closing
// line.
void TracePointerHeader(const char* header, CameraGuid guid, const char* name, uintptr_t address)
{
    TraceLine("%s", header);
    TraceHandleLine(guid);
    TracePointerLine(name, address);
}

void TracePointerEntry(const char* header, CameraGuid guid, const char* name, const void* pointer)
{
    TracePointerHeader(header, guid, name, TraceAddress(pointer));
    TraceClosingLine();
}

// Accepts null: the pointer line still appears, with address 0, and no field is read. The pointer
// line is labelled pPars whatever the calling export names its argument.
void TraceAcquisParamsRecord(const puxAcquisParams* pPars)
{
    TracePointerLine("pPars", TraceAddress(pPars));
    if (!pPars) {
        return;
    }
    TraceLine("Version=%08" PRIX32 "\n", pPars->Version);
    TraceLine("Bytes=%" PRIu32 "\n", pPars->Bytes);
    TraceLine("runas=%" PRId32 "\n", pPars->runas);
    TraceLine("mode=%" PRId32 "\n", pPars->mode);
    TraceLine("rcsensorBounds=(%" PRId32 ",%" PRId32 ",%" PRId32 ",%" PRId32 ")\n", pPars->rcsensorBounds[0],
              pPars->rcsensorBounds[1], pPars->rcsensorBounds[2], pPars->rcsensorBounds[3]);
    // The flags are widened to int to match %d in the variadic call.
    TraceLine("buseblackref=%d\n", int(pPars->buseblackref));
    TraceLine("busewhiteref=%d\n", int(pPars->busewhiteref));
    TraceLine("bwhitebalance=%d\n", int(pPars->bwhitebalance));
    TraceLine("correctColors=%d\n", int(pPars->correctColors));
    TraceLine("ciCode=%" PRId32 "\n", pPars->ciCode);
    TraceLine("ccdtransferCode=%" PRId32 "\n", pPars->ccdtransferCode);
    TraceLine("notifymask=%" PRIu32 "\n", pPars->notifymask);
    TraceLine("stdTicks=%" PRIu32 "\n", pPars->stdTicks);
    TraceLine("addTicks=%" PRIu32 "\n", pPars->addTicks);
    // The two callbacks are shown as addresses only and are not called; each is followed by the
    // user value that belongs to it.
    TracePointerLine("complProc", TraceAddress(pPars->complProc));
    TraceUserLine("completionUser=", pPars->completionUser);
    TracePointerLine("progressProc", TraceAddress(pPars->progressProc));
    TraceUserLine("progressUser=", pPars->progressUser);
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
    va_list args;
    va_start(args, format);
    traceValues(header, guid, format, args);
    // traceValues has used up args, so the list may only be ended here, not read again.
    va_end(args);
    TraceClosingLine();
}

// Must stay in step with TraceValueEntry, as it differs only in leaving out the closing line. A
// caller may therefore write more lines below it.
void TraceOpenValueEntry(const char* header, CameraGuid guid, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    traceValues(header, guid, format, args);
    va_end(args);
}

void TraceAcquisitionInfoEntry(CameraGuid guid, const puxAcquisParams* pPars, const puxImgInfo* pImgInfo)
{
    TraceLine("puxGetAcquisitionInfo(camGUID,pPars,pImgInfo);\n");
    TraceHandleLine(guid);
    TraceAcquisParamsRecord(pPars);
    TracePointerLine("pImgInfo", TraceAddress(pImgInfo));
    TraceClosingLine();
}

void TraceSetScannerPositionsEntry(CameraGuid guid, const puxScannerPositions* pSP)
{
    TraceLine("puxSetScannerPositions(camGUID,pSP);\n");
    TraceHandleLine(guid);
    TracePointerLine("pSP", TraceAddress(pSP));
    TraceScannerPositionsRecord(pSP);
}

// Has no handle line, as the call takes no camera. The record is passed by reference, so it may be
// dumped only after the null test.
void TraceCameraNameRefEntry(const puxCameraNameRef* pCNR)
{
    TraceLine("puxGetCameraNameRef(pCNR);\n");
    TracePointerLine("pCNR", TraceAddress(pCNR));
    if (pCNR) {
        TraceCameraNameRefRecord(*pCNR);
    }
}

void TraceAcquireEntry(CameraGuid guid, const puxAcquisParams* pPars, puxImg* const* imgList, uint32_t listSize)
{
    TraceLine("puxAcquire(camGUID,pPars,imgList[],listSize);\n");
    TraceHandleLine(guid);
    TraceAcquisParamsRecord(pPars);
    // The test of imgList is part of the loop condition, so a null list prints no elements even
    // when listSize is above 0. Elements are handed on as they are, null ones included.
    for (uint32_t i = 0; imgList && i < listSize; ++i) {
        TraceLine("imgList[%" PRIu32 "] : ", i);
        TraceImageRecord(imgList[i]);
    }
    // The size comes after the elements, and it is the caller's number, also when the list was
    // null and nothing was listed.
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

// pSuccess is printed as an address only: its target is written by the operation, so the value
// belongs to the exit line.
void TraceInit2Entry(puxClientCallback pCB, intptr_t userValue, uint32_t options, const uint32_t* pSuccess)
{
    TraceLine("puxInit2(pCB,UserValue,options,pSuccess);\n");
    traceCallbackAndUser(pCB, userValue);
    TraceLine("options=%8.8" PRIX32 "\n", options);
    TracePointerLine("pSuccess", TraceAddress(pSuccess));
    TraceClosingLine();
}

void TraceExitEntry()
{
    TraceLine("puxExit()\n");
    TraceClosingLine();
}

// The number is the one the caller passed in. A null pNumber prints as address 0 with the number
// 0, so the address tells it apart from a real capacity of 0.
void TraceFindCamerasEntry(const uint32_t* pNumber, const uint64_t* GUID_List)
{
    TraceLine("puxFindCameras(pNumber,GUID_List);\n");
    TraceLine("pNumber=%016" PRIXPTR "(*pNumber=%" PRIu32 ")\n", TraceAddress(pNumber), pNumber ? *pNumber : 0);
    TracePointerLine("GUID_List", TraceAddress(GUID_List));
    TraceClosingLine();
}

void TraceFindCamerasExEntry(uint64_t mask, const uint32_t* pNumber, const uint64_t* GUID_List)
{
    TraceLine("puxFindCamerasEx(Mask,pNumber,GUID_List);\n");
    TraceLine("%016" PRIX64 "\n", mask);
    TraceLine("%016" PRIXPTR "(%" PRIu32 ")\n", TraceAddress(pNumber), pNumber ? *pNumber : 0);
    TracePointerLine("GUID_List", TraceAddress(GUID_List));
    // Element 0 is read before the search runs, so it is the caller's input and not a found
    // camera. With a null list the line shows 0.
    TraceLine("GUID_List[0]=%016" PRIX64 "\n", GUID_List ? GUID_List[0] : 0);
}

void TraceGetVersionEntry(int32_t comp, const puxVersion* pVer)
{
    TraceLine("puxGetVersion(comp,pVer)\n");
    TraceLine("comp=%" PRId32 "\n", comp);
    TracePointerLine("pVer", TraceAddress(pVer));
    TraceClosingLine();
}

// The address appears twice, once as pAP and again as pPars from the record dump. The field values
// are those the caller left in the record.
void TraceGetAcquisParamsEntry(CameraGuid guid, const puxAcquisParams* pAP)
{
    TraceLine("puxAcquisParams(pAP);\n");
    TracePointerLine("pAP", TraceAddress(pAP));
    TraceHandleLine(guid);
    TraceAcquisParamsRecord(pAP);
}

// The parameters are dumped in full, but the calibration set is an untyped pointer here, so only
// its address can be shown.
void TraceCalibrateScannerEntry(CameraGuid guid, const puxAcquisParams* pAcqPars, const void* pCalibSet,
                                puxScanCalibProc pCB, intptr_t user)
{
    TraceLine("puxCalibrateScanner(camGUID,pAcqPars,pCalibSet,pCB,User);\n");
    TraceHandleLine(guid);
    TracePointerLine("pAcqPars", TraceAddress(pAcqPars));
    TraceAcquisParamsRecord(pAcqPars);
    TracePointerLine("pCalibSet", TraceAddress(pCalibSet));
    TracePointerLine("pCB", TraceAddress(pCB));
    TraceUserLine("User=", user);
}

// pV is shown as an address and not followed, since what it points to depends on the code.
void TraceDisposeEntry(CameraGuid guid, const void* pV, uint32_t code)
{
    TraceLine("puxDispose(camGUID,pV,code);\n");
    TraceHandleLine(guid);
    TracePointerLine("pV", TraceAddress(pV));
    // The fifth element ends the text for %s. For example, 0x434E4354 gives the bytes 43, 4E, 43,
    // 54 and prints as 'CNCT', while 0x00000041 prints as '---A'.
    const char characters[5] = {codeCharacter(code, 24), codeCharacter(code, 16), codeCharacter(code, 8),
                                codeCharacter(code, 0), '\0'};
    TraceLine("code=%8.8" PRIX32 "  ('%s')\n", code, characters);
    TraceClosingLine();
}

}  // namespace vyk::driver
