// The flat exports: each runs one operation of the driver object and writes its exit line
// when its trace switch is on.
#include "driver/api/EntryTrace.h"
#include "driver/api/ExitTrace.h"
#include "driver/api/ExportDispose.h"
#include "driver/api/PuxImpl.h"
#include "driver/api/RecordTrace.h"
#include "driver/api/SettingTrace.h"
#include "driver/api/TraceLine.h"
#include "driver/api/TraceNames.h"
#include "driver/api/TypeInfoTrace.h"
#include "driver/api/pux.h"
#include "driver/api/timing.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <span>

using namespace vyk::driver;

namespace {

// What an export answers when the driver object could not be built.
constexpr int32_t kNoDriver = puxErrNotInitialised;
// An answer of 0 serves the exports that return a quantity or a yes/no rather than a status. Their
// callers cannot tell a missing driver from a genuine 0. Unsigned exports cast it, because the
// type of this argument fixes the return type R of camera() and entered().
constexpr int32_t kNoValue = 0;

// The entry dump of the exports that take three colour factors.
auto balanceEntry(const char* header, double red, double green, double blue)
{
    // The factors are captured by value because the closure runs after this function has returned,
    // when references to its parameters would dangle. Only the pointer of header is copied, so the
    // text must outlive the call; the callers pass string literals. A factor of 1.5 prints as "
    // 1.50", padded to five places.
    return [=](CameraGuid g) { TraceValueEntry(header, g, "Red=%5.2f, Green=%5.2f, Blue=%5.2f\n", red, green, blue); };
}

// The entry dump of the time conversions: "<label><value>", the mode and the speed.
auto conversionEntry(const char* header, const char* label, uint32_t time, int32_t am, int32_t speed)
{
    // Captured by value for the same reason as in balanceEntry. The label brings its own "=", for
    // example "msec=", so msec 40 prints as "msec=40".
    return [=](CameraGuid g) {
        // The unsigned time is printed signed, so 4294967295 appears as -1. Only the trace is
        // affected; the operation receives the unsigned value.
        TraceValueEntry(header, g, "%s%" PRId32 "\nam=%" PRId32 "\nspeed=%" PRId32 "\n", label, int32_t(time), am,
                        speed);
    };
}

// The entry dump of the conversions of a Tt pair.
auto ttEntry(const char* header, uint32_t stdTicks, uint32_t addTicks, int32_t am, int32_t speed)
{
    // Both halves of the pair print as signed numbers, as conversionEntry prints its time, while
    // the conversion itself works on the unsigned arguments.
    return [=](CameraGuid g) {
        TraceValueEntry(header, g, "(Tt.stdTicks,Tt.addTicks)=(%" PRId32 ",%" PRId32 ")\nam=%" PRId32 "\nspeed=%" PRId32 "\n",
                        int32_t(stdTicks), int32_t(addTicks), am, speed);
    };
}

// The entry dump of the conversions to a Tt pair that correct for binning. A 32-bit time
// prints signed, as the other conversions print theirs; the 64-bit nanoseconds unsigned.
template <class Time>
auto binnedEntry(const char* header, const char* label, Time time, int32_t am, int32_t speed, int32_t binning)
{
    // The time is turned into text first, so that a single format string below serves both widths.
    // The branch is chosen at compile time from the size of Time.
    return [=](CameraGuid g) {
        // The longest 64-bit unsigned number has 20 digits, which with the closing zero needs 21
        // of these 24 bytes.
        char text[24];
        if constexpr (sizeof(Time) == sizeof(uint64_t)) {
            std::snprintf(text, sizeof text, "%" PRIu64, uint64_t(time));
        } else {
            // A time above 2147483647 comes out negative here: 3000000000 prints as -1294967296.
            std::snprintf(text, sizeof text, "%" PRId32, int32_t(time));
        }
        // BinningCorrection is shown as the caller passed it, so a 2 prints as 2 even though the
        // conversions only ask whether it is nonzero.
        TraceValueEntry(header, g, "%s%s\nam=%" PRId32 "\nspeed=%" PRId32 "\nBinningCorrection=%" PRId32 "\n", label,
                        text, am, speed, binning);
    };
}

// Packs the pair into the word the exports return: addTicks in the upper 32 bits, stdTicks in the
// lower. With stdTicks 5 and addTicks 2 the word is 0x0000000200000005. The cast has to come
// before the shift, since a 32-bit operand cannot be shifted by 32 places.
uint64_t pairWord(Tt tt) { return (uint64_t(tt.addTicks) << 32) | tt.stdTicks; }

// An export that acts on one camera: "name(GUID) : result" on exit.
template <class R, class Op>
R camera(unsigned index, uint32_t low, uint32_t high, R unavailable, Op op)
{
    // The driver object is fetched once and used for the operation and the exit line alike. If
    // there is none, op does not run, nothing is traced, and whatever the caller's output pointers
    // refer to stays untouched.
    PuxImpl* pux = PuxImpl::Instance();
    if (!pux) {
        return unavailable;
    }
    // The ABI passes the GUID as two 32-bit halves, low half first. They are joined here, so the
    // operations work with one CameraGuid.
    const CameraGuid guid = makeGuid(low, high);
    const R result = op(*pux, guid);
    // The exit switch is asked after the operation, so its state at that moment decides whether
    // the line is written.
    if (pux->TraceExit(index)) {
        // The exit line takes a 32-bit number, so a 64-bit result is narrowed for the trace alone.
        // The return below hands the caller the full width.
        TraceCameraExit(index, guid, int32_t(result));
    }
    return result;
}

// Runs dump before an export when its entry switch is on.
template <class Dump>
void beforeEntry(unsigned index, Dump dump)
{
    // The dump is a closure so that none of its formatting is done unless the switch is on. A
    // missing driver is passed over silently here; the helper that runs the operation afterwards
    // looks the driver up again and chooses the answer.
    if (PuxImpl* pux = PuxImpl::Instance(); pux && pux->TraceEnter(index)) {
        dump();
    }
}

// A camera export with an entry dump: entry(GUID) runs first when the entry switch is on.
template <class R, class Entry, class Op>
R entered(unsigned index, uint32_t low, uint32_t high, R unavailable, Entry entry, Op op)
{
    // The GUID is joined inside the closure, so the work is done only when the entry is really
    // traced. Capturing by reference is fine because beforeEntry runs the closure at once and does
    // not keep it.
    beforeEntry(index, [&] { entry(makeGuid(low, high)); });
    // The operation runs whether or not the entry was traced. R follows from the type of
    // unavailable, and the result of op is converted to it.
    return camera(index, low, high, unavailable, op);
}

// Runs dump after an export when its exit switch is on.
template <class Dump>
void afterExit(unsigned index, Dump dump)
{
    // Meant for records that the operation fills in. The exports call it once entered() has
    // returned, so the record appears after the exit line, and both hang on the same exit switch.
    if (PuxImpl* pux = PuxImpl::Instance(); pux && pux->TraceExit(index)) {
        dump();
    }
}

// A time conversion that answers a Tt pair: entry(GUID) first when the entry switch is on,
// "name(GUID) : ticks: std(add)" on exit.
template <class Entry, class Op>
uint64_t pair(unsigned index, uint32_t low, uint32_t high, Entry entry, Op op)
{
    // The entry dump comes before the driver check below, but beforeEntry does its own check, so
    // without a driver nothing is written.
    beforeEntry(index, [&] { entry(makeGuid(low, high)); });
    PuxImpl* pux = PuxImpl::Instance();
    if (!pux) {
        // Zero stands for a pair with both tick counts 0, which is also what a caller sees when
        // there is no driver.
        return 0;
    }
    const CameraGuid guid = makeGuid(low, high);
    // The pair is packed once, and the same word goes to the exit line and to the caller, so the
    // two cannot disagree.
    const uint64_t result = pairWord(op(*pux, guid));
    if (pux->TraceExit(index)) {
        TraceTtExit(index, guid, result);
    }
    return result;
}

// An export without camera: "name(): result" on exit.
template <class Op>
int32_t value(unsigned index, Op op)
{
    // Unlike camera(), this helper has no parameter for the missing-driver answer: it gives
    // kNoDriver. It therefore suits only operations that return a status.
    PuxImpl* pux = PuxImpl::Instance();
    if (!pux) {
        return kNoDriver;
    }
    // Entry dumps are not handled here. An export that wants one calls beforeEntry first, as
    // puxGetVersion does; puxSearchBlemishes does without.
    const int32_t result = op(*pux);
    if (pux->TraceExit(index)) {
        TraceValueExit(index, result);
    }
    return result;
}

// Views the GUIDs that a search left in the caller's list, for the exit dump. The length is
// *pNumber as it stands after the call, so the list must hold at least that many readable entries.
// The callers therefore ask for the view only when the result is puxOK.
std::span<const uint64_t> listed(const uint32_t* pNumber, const uint64_t* list)
{
    // If either pointer is null the view is empty, and neither pointer is followed.
    return pNumber && list ? std::span<const uint64_t>(list, *pNumber) : std::span<const uint64_t>();
}

}  // namespace

extern "C" {

// Written out instead of going through value(), because the exit dump needs the list besides the
// result. One driver pointer serves the entry dump, the search and the exit dump.
int32_t puxFindCameras(uint32_t* pNumber, uint64_t* GUID_List)
{
    PuxImpl* pux = PuxImpl::Instance();
    if (!pux) {
        return kNoDriver;
    }
    if (pux->TraceEnter(kFindCameras)) {
        TraceFindCamerasEntry(pNumber, GUID_List);
    }
    const int32_t result = pux->FindCameras(pNumber, GUID_List);
    if (pux->TraceExit(kFindCameras)) {
        // After a failure the count and the list may not have been filled, so an empty view is
        // traced in their place.
        TraceFindCamerasExit(result, result == puxOK ? listed(pNumber, GUID_List) : std::span<const uint64_t>());
    }
    return result;
}

// Follows the same steps as puxFindCameras, with a mask as a further input to the search.
int32_t puxFindCamerasEx(uint32_t maskLow, uint32_t maskHigh, uint32_t* pNumber, uint64_t* GUID_List)
{
    PuxImpl* pux = PuxImpl::Instance();
    if (!pux) {
        return kNoDriver;
    }
    // The 64-bit mask arrives in two halves like a GUID and is joined by the same function, low
    // half first.
    const uint64_t mask = makeGuid(maskLow, maskHigh);
    if (pux->TraceEnter(kFindCamerasEx)) {
        TraceFindCamerasExEntry(mask, pNumber, GUID_List);
    }
    const int32_t result = pux->FindCamerasEx(mask, pNumber, GUID_List);
    if (pux->TraceExit(kFindCamerasEx)) {
        // The dump receives pNumber itself besides the view, so it gets the pointer on failure
        // too, when the view is empty.
        TraceFindCamerasExExit(result, pNumber,
                               result == puxOK ? listed(pNumber, GUID_List) : std::span<const uint64_t>());
    }
    return result;
}

// Answers 0 instead of an error code when there is no driver, since the result is a type number
// and an error code could be taken for one.
int32_t puxGetCameraType(uint32_t camLow, uint32_t camHigh)
{
    return entered(
        kGetCameraType, camLow, camHigh, kNoValue,
        [](CameraGuid g) { TraceHandleEntry("puxGetCameraType(camGUID)\n", g); },
        [](PuxIF& p, CameraGuid g) { return p.GetCameraType(g); });
}

// The trace steps are written out because start-up has its own entry and exit dumps and adds a
// report on the modules.
int32_t puxInit(puxClientCallback pCB, intptr_t UserValue)
{
    PuxImpl* pux = PuxImpl::Instance();
    if (!pux) {
        return kNoDriver;
    }
    if (pux->TraceEnter(kInit)) {
        TraceInitEntry(pCB, UserValue);
    }
    const int32_t result = pux->Init(pCB, UserValue);
    if (pux->TraceExit(kInit)) {
        TraceInitExit(result);
        // The report is part of the exit trace and is skipped when that switch is off. It names
        // both buses, as this export has no options argument, and it follows the exit line;
        // puxInit2 writes the two the other way round.
        pux->ReportModules(PUX_OPTION_FIREWIRE | PUX_OPTION_USB);
    }
    return result;
}

// Returns nothing, so a caller gets no sign when there is no driver object; the function then
// simply does nothing.
void puxExit(void)
{
    PuxImpl* pux = PuxImpl::Instance();
    if (!pux) {
        return;
    }
    if (pux->TraceEnter(kExit)) {
        TraceExitEntry();
    }
    pux->Exit();
    // The same pointer is used again after Exit(), so Exit() must leave the driver object itself
    // alive. A change that destroys the object there would break this exit trace.
    if (pux->TraceExit(kExit)) {
        TraceVoidExit(kExit);
    }
}

// The result is a status, so a missing driver is reported as kNoDriver.
int32_t puxOpenCamera(uint32_t camLow, uint32_t camHigh)
{
    return entered(
        kOpenCamera, camLow, camHigh, kNoDriver,
        [](CameraGuid g) { TraceHandleEntry("puxOpenCamera(camGUID)\n", g); },
        [](PuxIF& p, CameraGuid g) { return p.OpenCamera(g); });
}

int32_t puxCloseCamera(uint32_t camLow, uint32_t camHigh)
{
    return entered(
        kCloseCamera, camLow, camHigh, kNoDriver,
        [](CameraGuid g) { TraceHandleEntry("puxCloseCamera(camGUID);\n", g); },
        [](PuxIF& p, CameraGuid g) { return p.CloseCamera(g); });
}

// Without a driver the answer is 0, not kNoDriver, so that a caller testing for nonzero does not
// take an error code for an open camera.
int32_t puxIsOpen(uint32_t camLow, uint32_t camHigh)
{
    return entered(
        kIsOpen, camLow, camHigh, kNoValue,
        [](CameraGuid g) { TraceHandleEntry("puxIsOpen(camGUID)\n", g); },
        [](PuxIF& p, CameraGuid g) { return p.IsOpen(g); });
}

// There is no GUID here, so the entry dump and the operation are joined by hand: beforeEntry
// first, then value(). Both closures refer to the parameters, which is fine because each has
// finished before this function returns.
int32_t puxGetVersion(int32_t comp, puxVersion* pVer)
{
    beforeEntry(kGetVersion, [&] { TraceGetVersionEntry(comp, pVer); });
    return value(kGetVersion, [&](PuxIF& p) { return p.GetVersion(comp, pVer); });
}

int32_t puxGetInfo(uint32_t camLow, uint32_t camHigh, puxInfo* ppuxInfo)
{
    return entered(
        kGetInfo, camLow, camHigh, kNoDriver,
        [&](CameraGuid g) { TracePointerEntry("puxGetInfo(camGUID,ppuxInfo)\n", g, "ppuxInfo", ppuxInfo); },
        [&](PuxIF& p, CameraGuid g) { return p.GetInfo(g, ppuxInfo); });
}

// Written out because the exit dump needs the string as well as the result, and camera() passes
// only the result to its exit line.
int32_t puxGetSerialNumberString(uint32_t camLow, uint32_t camHigh, char* szString)
{
    PuxImpl* pux = PuxImpl::Instance();
    if (!pux) {
        return kNoDriver;
    }
    const CameraGuid guid = makeGuid(camLow, camHigh);
    if (pux->TraceEnter(kGetSerialNumberString)) {
        TracePointerEntry("puxGetSerialNumberString(camGUID,szString)\n", guid, "szString", szString);
    }
    const int32_t result = pux->GetSerialNumberString(guid, szString);
    if (pux->TraceExit(kGetSerialNumberString)) {
        // The result goes along with the buffer, which holds a serial number only if the call
        // above wrote one.
        TraceSerialNumberExit(guid, result, szString);
    }
    return result;
}

int32_t puxGetCameraInfo(uint32_t camLow, uint32_t camHigh, puxCamInfo* pCamInfo)
{
    return entered(
        kGetCameraInfo, camLow, camHigh, kNoDriver, [&](CameraGuid g) { TraceCameraInfoEntry(g, pCamInfo); },
        [&](PuxIF& p, CameraGuid g) { return p.GetCameraInfo(g, pCamInfo); });
}

// Works by type and subtype instead of by camera, hence value() and no GUID in the exit line.
int32_t puxGetCameraTypeInfo(int32_t type, int32_t subtype, CameraTypeInfo* pCTS)
{
    beforeEntry(kGetCameraTypeInfo, [&] { TraceGetCameraTypeInfoEntry(type, subtype, pCTS); });
    return value(kGetCameraTypeInfo, [&](PuxIF& p) { return p.GetCameraTypeInfo(type, subtype, pCTS); });
}

// Puts its own dumps around camera() so that the filled record can follow the exit line.
int32_t puxGetCameraTypeSummary(uint32_t camLow, uint32_t camHigh, CameraTypeInfo* pCTS)
{
    PuxImpl* pux = PuxImpl::Instance();
    // The pointer may be null here without an early return, because camera() below repeats the
    // check and supplies kNoDriver. This is why both trace conditions in this function test pux
    // first.
    if (pux && pux->TraceEnter(kGetCameraTypeSummary)) {
        TracePointerEntry("puxGetCameraTypeSummary(camGUID,pCTS)\n", makeGuid(camLow, camHigh), "pCTS", pCTS);
    }
    const int32_t result = camera(kGetCameraTypeSummary, camLow, camHigh, kNoDriver,
                                  [&](PuxIF& p, CameraGuid g) { return p.GetCameraTypeSummary(g, pCTS); });
    // The record comes after the exit line that camera() has already written, and it is dumped
    // whatever the result was.
    if (pux && pux->TraceExit(kGetCameraTypeSummary)) {
        TraceCameraTypeInfoRecord(pCTS);
    }
    return result;
}

// The image information is an output, so it can only be shown after the operation. The result is
// kept in a local until the record has been dumped.
int32_t puxGetAcquisitionInfo(uint32_t camLow, uint32_t camHigh, const puxAcquisParams* pPars, puxImgInfo* pImgInfo)
{
    const int32_t result = entered(
        kGetAcquisitionInfo, camLow, camHigh, kNoDriver,
        [&](CameraGuid g) { TraceAcquisitionInfoEntry(g, pPars, pImgInfo); },
        [&](PuxIF& p, CameraGuid g) { return p.GetAcquisitionInfo(g, pPars, pImgInfo); });
    // Uses the same index as the call above, so the exit line and the record are switched on and
    // off together.
    afterExit(kGetAcquisitionInfo, [&] { TraceImageInfoRecord(pImgInfo); });
    return result;
}

// Gives 0 without a driver, which reads as "not supported".
int32_t puxIsAcquisitionModeSupported(uint32_t camLow, uint32_t camHigh, int32_t amode)
{
    return entered(
        kIsAcquisitionModeSupported, camLow, camHigh, kNoValue,
        [&](CameraGuid g) {
            TraceValueEntry("puxIsAcquisitionModeSupported(camGUID,amode)\n", g, "amode=%" PRId32 "\n", amode);
        },
        [&](PuxIF& p, CameraGuid g) { return p.IsAcquisitionModeSupported(g, amode); });
}

// The acquisition parameters, the list and its size go to the driver operation exactly as they
// came; nothing is checked or copied at this level.
int32_t puxAcquire(uint32_t camLow, uint32_t camHigh, const puxAcquisParams* pPars, puxImg** imgList,
                   uint32_t listSize)
{
    return entered(
        kAcquire, camLow, camHigh, kNoDriver, [&](CameraGuid g) { TraceAcquireEntry(g, pPars, imgList, listSize); },
        [&](PuxIF& p, CameraGuid g) { return p.Acquire(g, pPars, imgList, listSize); });
}

int32_t puxGrab(uint32_t camLow, uint32_t camHigh, const puxAcquisParams* pPars, puxImg* pImg)
{
    return entered(
        kGrab, camLow, camHigh, kNoDriver, [&](CameraGuid g) { TraceGrabEntry(g, pPars, pImg); },
        [&](PuxIF& p, CameraGuid g) { return p.Grab(g, pPars, pImg); });
}

// pPars is const here, so the caller's parameters are an input only.
int32_t puxModifyLiveAcquisParams(uint32_t camLow, uint32_t camHigh, const puxAcquisParams* pPars)
{
    return entered(
        kModifyLiveAcquisParams, camLow, camHigh, kNoDriver, [&](CameraGuid g) { TraceModifyLiveEntry(g, pPars); },
        [&](PuxIF& p, CameraGuid g) { return p.ModifyLiveAcquisParams(g, pPars); });
}

int32_t puxAbortAcquisition(uint32_t camLow, uint32_t camHigh)
{
    return entered(
        kAbortAcquisition, camLow, camHigh, kNoDriver,
        [](CameraGuid g) { TraceHandleEntry("puxAbortAcquisition(camGUID);\n", g); },
        [](PuxIF& p, CameraGuid g) { return p.AbortAcquisition(g); });
}

int32_t puxCloseImageTransfer(uint32_t camLow, uint32_t camHigh)
{
    return entered(
        kCloseImageTransfer, camLow, camHigh, kNoDriver,
        [](CameraGuid g) { TraceHandleEntry("puxCloseImageTransfer(camGUID);\n", g); },
        [](PuxIF& p, CameraGuid g) { return p.CloseImageTransfer(g); });
}

int32_t puxFreeInternalMemory(uint32_t camLow, uint32_t camHigh, int32_t parts)
{
    return entered(
        kFreeInternalMemory, camLow, camHigh, kNoDriver,
        [&](CameraGuid g) {
            // The value is printed twice, in decimal and as eight hex digits, which makes single
            // bits easy to read: 18 gives "parts= 18 (00000012)". The cast is needed because the
            // hex format expects an unsigned argument.
            TraceValueEntry("puxFreeInternalMemory(camGUID,parts);\n", g, "parts= %" PRId32 " (%08" PRIX32 ")\n", parts,
                            uint32_t(parts));
        },
        [&](PuxIF& p, CameraGuid g) { return p.FreeInternalMemory(g, parts); });
}

int32_t puxGetBlackRef(uint32_t camLow, uint32_t camHigh, puxProgressProc progressProc, intptr_t progressUser)
{
    return entered(
        kGetBlackRef, camLow, camHigh, kNoDriver,
        [&](CameraGuid g) {
            // progressUser is as wide as a pointer, but the dump shows its low 32 bits, in decimal
            // and in hex. On a 64-bit platform 0x100000005 appears as 5 (00000005), while the
            // operation receives the whole value.
            TraceValueEntry("puxGetBlackRef(camGUID,progressProc,progressUser);\n", g,
                            "progressProc=%016" PRIXPTR "\nprogressUser= %" PRIu32 " (%08" PRIX32 ")\n",
                            TraceAddress(progressProc), uint32_t(progressUser), uint32_t(progressUser));
        },
        [&](PuxIF& p, CameraGuid g) { return p.GetBlackRef(g, progressProc, progressUser); });
}

// Differs from puxGetBlackRef by the exposure time, which the dump labels as milliseconds.
// puxGetWhiteRef takes ticks instead and puts them before the callback, so the two argument lists
// are not interchangeable.
int32_t puxGetBlackRefEx(uint32_t camLow, uint32_t camHigh, puxProgressProc progressProc, intptr_t progressUser,
                         uint32_t exposureTime)
{
    return entered(
        kGetBlackRefEx, camLow, camHigh, kNoDriver,
        [&](CameraGuid g) {
            TraceValueEntry("puxGetBlackRefEx(camGUID,progressProc,progressUser,exposureTime);\n", g,
                            "progressProc=%016" PRIXPTR "\nprogressUser= %" PRIu32 " (%08" PRIX32 ")\n"
                            "exposureTime= %" PRIu32 " ms\n",
                            TraceAddress(progressProc), uint32_t(progressUser), uint32_t(progressUser), exposureTime);
        },
        [&](PuxIF& p, CameraGuid g) {
        return p.GetBlackRefEx(g, progressProc, progressUser, exposureTime);
    });
}

// Without a driver it returns 0 and leaves *pLength as it was, because the operation is not
// reached.
uint32_t puxGetBlackRefLength(uint32_t camLow, uint32_t camHigh, uint32_t* pLength)
{
    return entered(
        kGetBlackRefLength, camLow, camHigh, uint32_t(kNoValue),
        [&](CameraGuid g) { TracePointerEntry("puxGetBlackRefLength(camGUID,pLength);\n", g, "pLength", pLength); },
        [&](PuxIF& p, CameraGuid g) { return p.GetBlackRefLength(g, pLength); });
}

int32_t puxSaveBlackRef(uint32_t camLow, uint32_t camHigh, void* ref)
{
    return entered(
        kSaveBlackRef, camLow, camHigh, kNoDriver,
        [&](CameraGuid g) { TracePointerEntry("puxSaveBlackRef(camGUID,ref);\n", g, "ref", ref); },
        [&](PuxIF& p, CameraGuid g) { return p.SaveBlackRef(g, ref); });
}

int32_t puxRestoreBlackRef(uint32_t camLow, uint32_t camHigh, const void* ref)
{
    return entered(
        kRestoreBlackRef, camLow, camHigh, kNoDriver,
        [&](CameraGuid g) { TracePointerEntry("puxRestoreBlackRef(camGUID,ref);\n", g, "ref", ref); },
        [&](PuxIF& p, CameraGuid g) { return p.RestoreBlackRef(g, ref); });
}

// The exposure is signed and counted in ticks, not in milliseconds as in puxGetBlackRefEx.
int32_t puxGetWhiteRef(uint32_t camLow, uint32_t camHigh, int32_t exposureTicks, puxProgressProc progressProc,
                       intptr_t progressUser)
{
    return entered(
        kGetWhiteRef, camLow, camHigh, kNoDriver,
        [&](CameraGuid g) {
            // Here progressUser is printed at full pointer width, in decimal and as 16 hex digits,
            // unlike in the two black reference dumps.
            TraceValueEntry("puxGetWhiteRef(camGUID,exposureTicks,progressProc,progressUser);\n", g,
                            "exposureTicks=%" PRId32 "\nprogressProc==%016" PRIXPTR "\n"
                            "progressUser=%" PRIuPTR " (%016" PRIXPTR ")\n",
                            exposureTicks, TraceAddress(progressProc), uintptr_t(progressUser), uintptr_t(progressUser));
        },
        [&](PuxIF& p, CameraGuid g) {
        return p.GetWhiteRef(g, exposureTicks, progressProc, progressUser);
    });
}

uint32_t puxGetWhiteRefLength(uint32_t camLow, uint32_t camHigh, uint32_t* pLength)
{
    return entered(
        kGetWhiteRefLength, camLow, camHigh, uint32_t(kNoValue),
        [&](CameraGuid g) { TracePointerEntry("puxGetWhiteRefLength(camGUID,pLength);\n", g, "pLength", pLength); },
        [&](PuxIF& p, CameraGuid g) { return p.GetWhiteRefLength(g, pLength); });
}

int32_t puxGetWhiteTable(uint32_t camLow, uint32_t camHigh, void* pTable)
{
    return entered(
        kGetWhiteTable, camLow, camHigh, kNoDriver,
        [&](CameraGuid g) { TracePointerEntry("puxGetWhiteRefTable(camGUID,pTable);\n", g, "pTable", pTable); },
        [&](PuxIF& p, CameraGuid g) { return p.GetWhiteTable(g, pTable); });
}

// Calls camera() directly, so there is no entry dump and only the exit switch matters. Several
// exports further down do the same; giving one an entry dump means replacing camera() with
// entered() and passing a dump before the operation.
int32_t puxSetWhiteTable(uint32_t camLow, uint32_t camHigh, const void* table)
{
    return camera(kSetWhiteTable, camLow, camHigh, kNoDriver,
                  [&](PuxIF& p, CameraGuid g) { return p.SetWhiteTable(g, table); });
}

// balanceEntry keeps its own copies of the three factors, while the operation refers to the
// parameters. Both see the same values, as nothing changes them in between.
int32_t puxSetImageWhiteBalance(uint32_t camLow, uint32_t camHigh, double Red, double Green, double Blue)
{
    return entered(
        kSetImageWhiteBalance, camLow, camHigh, kNoDriver,
        balanceEntry("puxSetImageWhiteBalance(camGUID,Red,Green,Blue);\n", Red, Green, Blue),
        [&](PuxIF& p, CameraGuid g) { return p.SetImageWhiteBalance(g, Red, Green, Blue); });
}

int32_t puxSetWhiteBalance(uint32_t camLow, uint32_t camHigh, double Red, double Green, double Blue)
{
    return entered(
        kSetWhiteBalance, camLow, camHigh, kNoDriver,
        balanceEntry("puxSetWhiteBalance(camGUID,Red,Green,Blue);\n", Red, Green, Blue),
        [&](PuxIF& p, CameraGuid g) { return p.SetWhiteBalance(g, Red, Green, Blue); });
}

// Written out because the exit dump needs the three output pointers, which camera() would not pass
// on.
int32_t puxGetCurrentWhiteBalance(uint32_t camLow, uint32_t camHigh, double* pRed, double* pGreen, double* pBlue)
{
    PuxImpl* pux = PuxImpl::Instance();
    if (!pux) {
        return kNoDriver;
    }
    const CameraGuid guid = makeGuid(camLow, camHigh);
    if (pux->TraceEnter(kGetCurrentWhiteBalance)) {
        TraceValueEntry("puxGetCurrentWhiteBalance(camGUID,pRed,pGreen,pBlue);\n", guid,
                        "pRed=%016" PRIXPTR ", pGreen=%016" PRIXPTR ", pBlue=%016" PRIXPTR "\n", TraceAddress(pRed),
                        TraceAddress(pGreen), TraceAddress(pBlue));
    }
    const int32_t result = pux->GetCurrentWhiteBalance(guid, pRed, pGreen, pBlue);
    if (pux->TraceExit(kGetCurrentWhiteBalance)) {
        // The pointers are handed over after the operation, so the trace can show the factors that
        // it stored.
        TraceWhiteBalanceExit(guid, result, pRed, pGreen, pBlue);
    }
    return result;
}

// A general entry point: code says what pV is and what is wanted. AnswerDispose sorts the request,
// not a method of the driver interface as in the neighbouring exports. puxGetCameraNameRef comes
// through here too, with the code 'CNRF' and a zero GUID.
int32_t puxDispose(uint32_t camLow, uint32_t camHigh, void* pV, uint32_t code)
{
    return entered(
        kDispose, camLow, camHigh, kNoDriver, [&](CameraGuid g) { TraceDisposeEntry(g, pV, code); },
        [&](PuxIF& p, CameraGuid g) { return AnswerDispose(p, g, pV, code); });
}

int32_t puxSetPeltier(uint32_t camLow, uint32_t camHigh, uint32_t value, uint32_t bOn)
{
    return entered(
        kSetPeltier, camLow, camHigh, kNoDriver,
        [&](CameraGuid g) {
            // Only the low byte of value is shown, as a number from 0 to 255: 0x1FF prints as 255
            // and 0xFFFFFFFB as 251. SetPeltier still receives all 32 bits.
            TraceValueEntry("puxSetPeltier(camGUID,value, bOn);\n", g,
                            "value=%d\nbOn=%" PRIu32 "\n",
                            int(value & 0xFF), bOn);
        },
        [&](PuxIF& p, CameraGuid g) { return p.SetPeltier(g, value, bOn); });
}

int32_t puxActivatePeltier(uint32_t camLow, uint32_t camHigh, uint32_t bActive)
{
    return entered(
        kActivatePeltier, camLow, camHigh, kNoDriver,
        [&](CameraGuid g) {
            TraceValueEntry("puxActivatePeltier(camGUID,bActive);\n", g, "bOn=%" PRIu32 "\n", bActive);
        },
        [&](PuxIF& p, CameraGuid g) { return p.ActivatePeltier(g, bActive); });
}

// The conversions return a number, so a missing driver shows as 0. The cast of kNoValue makes R
// unsigned; without it the result would pass through int32_t.
uint32_t puxMSecToTicks(uint32_t camLow, uint32_t camHigh, uint32_t msec, int32_t am, int32_t speed)
{
    return entered(
        kMSecToTicks, camLow, camHigh, uint32_t(kNoValue),
        conversionEntry("puxMSecToTicks(camGUID,msec,am,speed);\n", "msec=", msec, am, speed),
        [&](PuxIF& p, CameraGuid g) { return p.MSecToTicks(g, msec, am, speed); });
}

uint32_t puxTicksToMSec(uint32_t camLow, uint32_t camHigh, uint32_t ticks, int32_t am, int32_t speed)
{
    return entered(
        kTicksToMSec, camLow, camHigh, uint32_t(kNoValue),
        conversionEntry("puxTicksToMSec(camGUID,ticks,am,speed);\n", "ticks=", ticks, am, speed),
        [&](PuxIF& p, CameraGuid g) { return p.TicksToMSec(g, ticks, am, speed); });
}

// The six Tt conversions need no open camera: they convert by the type of the GUID.
uint64_t puxMSecToTt(uint32_t camLow, uint32_t camHigh, uint32_t msec, int32_t am, int32_t speed)
{
    // The driver interface goes unnamed in the operation because the calculation does not use it.
    // The driver object must exist all the same, since pair() answers 0 without one.
    return pair(kMSecToTt, camLow, camHigh,
                conversionEntry("puxMSecToTt(camGUID,msec,am,speed);\n", "msec=", msec, am, speed),
                [&](PuxIF&, CameraGuid g) {
                    // The classification gives a type and a flag saying whether it is valid. Both
                    // are passed on, so the conversion function decides what an unknown GUID
                    // yields.
                    const TtClass c = ClassifyForTt(g);
                    // The last argument is fixed at false. The microsecond and nanosecond
                    // conversions pass the caller's BinningCorrection in that place.
                    return MSecToTtByType(c.type, c.valid, msec, am, speed, false);
                });
}

// Takes the pair as two separate arguments, although the opposite conversion returns it packed in
// one word. A result of 0x0000000200000005 from puxMSecToTt corresponds to stdTicks 5 and addTicks
// 2 here.
uint32_t puxTtToMSec(uint32_t camLow, uint32_t camHigh, uint32_t stdTicks, uint32_t addTicks, int32_t am,
                     int32_t speed)
{
    return entered(kTtToMSec, camLow, camHigh, uint32_t(kNoValue),
                   ttEntry("puxTtToMSec(camGUID,Tt,am,speed);\n", stdTicks, addTicks, am, speed),
                   [&](PuxIF&, CameraGuid g) {
                       const TtClass c = ClassifyForTt(g);
                       return TtToMSecByType(c.type, c.valid, stdTicks, addTicks, am, speed);
                   });
}

// The result is a single number, so this direction goes through entered() and gets the ordinary
// exit line, not the pair form.
uint32_t puxTtToMicroSeconds(uint32_t camLow, uint32_t camHigh, uint32_t stdTicks, uint32_t addTicks, int32_t am,
                             int32_t speed)
{
    return entered(kTtToMicroSeconds, camLow, camHigh, uint32_t(kNoValue),
                   ttEntry("puxTtToMicroSeconds(camGUID,Tt,am,speed);\n", stdTicks, addTicks, am, speed),
                   [&](PuxIF&, CameraGuid g) {
                       // Only the type is used here; this conversion takes no validity flag,
                       // unlike those to milliseconds and nanoseconds.
                       return TtToMicroSecondsByType(ClassifyForTt(g).type, stdTicks, addTicks, am, speed);
                   });
}

uint64_t puxMicroSecondsToTt(uint32_t camLow, uint32_t camHigh, uint32_t MicroSeconds, int32_t am, int32_t speed,
                             int32_t BinningCorrection)
{
    return pair(kMicroSecondsToTt, camLow, camHigh,
                binnedEntry("puxMicroSecondsToTt(camGUID,MicroSeconds,am,speed,BinningCorrection)\n", "(MicroSeconds=",
                            MicroSeconds, am, speed, BinningCorrection),
                [&](PuxIF&, CameraGuid g) {
                    const TtClass c = ClassifyForTt(g);
                    // Any nonzero BinningCorrection switches the correction on, so 1, 2 and -1
                    // have the same effect.
                    return MicroSecondsToTtByType(c.type, c.valid, MicroSeconds, am, speed, BinningCorrection != 0);
                });
}

// The time is 64 bits wide, so binnedEntry picks its unsigned branch. In 32 bits the range would
// end at about 4.29 seconds.
uint64_t puxNanoSecondsToTt(uint32_t camLow, uint32_t camHigh, uint64_t NanoSeconds, int32_t am, int32_t speed,
                            int32_t BinningCorrection)
{
    return pair(kNanoSecondsToTt, camLow, camHigh,
                binnedEntry("puxNanoSecondsToTt(camGUID,NanoSeconds,am,speed,BinningCorrection);\n", "NanoSeconds=",
                            NanoSeconds, am, speed, BinningCorrection),
                [&](PuxIF&, CameraGuid g) {
                    const TtClass c = ClassifyForTt(g);
                    return NanoSecondsToTtByType(c.type, c.valid, NanoSeconds, am, speed, BinningCorrection != 0);
                });
}

// Although it returns 64 bits, the result is one plain number and not a packed pair, so it must
// not go through pair(). The cast of kNoValue gives R its 64-bit width, without which the caller
// would receive a truncated time.
uint64_t puxTtToNanoSeconds(uint32_t camLow, uint32_t camHigh, uint32_t stdTicks, uint32_t addTicks, int32_t am,
                            int32_t speed)
{
    return entered(kTtToNanoSeconds, camLow, camHigh, uint64_t(kNoValue),
                   ttEntry("puxTtToNanoSeconds(camGUID,Tt,am,speed);\n", stdTicks, addTicks, am, speed),
                   [&](PuxIF&, CameraGuid g) {
                       const TtClass c = ClassifyForTt(g);
                       // The mode am appears in the entry dump but takes no part in this
                       // conversion.
                       return TtToNanoSecondsByType(c.type, c.valid, stdTicks, addTicks, speed);
                   });
}

// Unlike the Tt conversions above, the plain tick conversions ask the driver object, passing it
// the GUID.
uint32_t puxMicroSecondsToTicks(uint32_t camLow, uint32_t camHigh, uint32_t MicroSeconds, int32_t am, int32_t speed)
{
    return entered(
        kMicroSecondsToTicks, camLow, camHigh, uint32_t(kNoValue),
        conversionEntry("puxMicroSecondsToTicks(camGUID,MicroSeconds,am,speed);\n", "(MicroSeconds=", MicroSeconds, am,
                        speed),
        [&](PuxIF& p, CameraGuid g) { return p.MicroSecondsToTicks(g, MicroSeconds, am, speed); });
}

uint32_t puxTicksToMicroSeconds(uint32_t camLow, uint32_t camHigh, uint32_t Ticks, int32_t am, int32_t speed)
{
    return entered(
        kTicksToMicroSeconds, camLow, camHigh, uint32_t(kNoValue),
        conversionEntry("puxTicksToMicroSeconds(camGUID,Ticks,am,speed);\n", "(Ticks=", Ticks, am, speed),
        [&](PuxIF& p, CameraGuid g) { return p.TicksToMicroSeconds(g, Ticks, am, speed); });
}

int32_t puxSetExposureTime(uint32_t camLow, uint32_t camHigh, uint32_t MicroSeconds)
{
    return entered(
        kSetExposureTime, camLow, camHigh, kNoDriver,
        [&](CameraGuid g) {
            // The exposure is printed signed, so values above 2147483647 show as negative in the
            // trace. The driver receives the unsigned number.
            TraceValueEntry("puxSetExposureTime(camGUID,MicroSeconds);\n", g, "(MicroSeconds=%" PRId32 "\n",
                            int32_t(MicroSeconds));
        },
        [&](PuxIF& p, CameraGuid g) { return p.SetExposureTime(g, MicroSeconds); });
}

int32_t puxSetExposureTime2(uint32_t camLow, uint32_t camHigh, uint32_t Microseconds, uint32_t keepBrightness)
{
    return entered(
        kSetExposureTime2, camLow, camHigh, kNoDriver,
        [&](CameraGuid g) {
            // Here the time is printed unsigned, and lines of dashes set the two values apart.
            TraceValueEntry("puxSetExposureTime2(camGUID,Microseconds,keepBrightness);\n", g,
                            "Microseconds=%" PRIu32 "\n---\nkeepBrightness=%" PRIu32 "\n---\n",
                            Microseconds, keepBrightness);
        },
        [&](PuxIF& p, CameraGuid g) { return p.SetExposureTime2(g, Microseconds, keepBrightness); });
}

// Returns the time itself and not a status, so 0 also stands for a missing driver.
uint32_t puxGetExposureTime(uint32_t camLow, uint32_t camHigh)
{
    return entered(
        kGetExposureTime, camLow, camHigh, uint32_t(kNoValue),
        [](CameraGuid g) { TraceHandleEntry("puxGetExposureTime(camGUID);\n", g); },
        [](PuxIF& p, CameraGuid g) { return p.GetExposureTime(g); });
}

// A single LutLength accompanies all four table pointers; there is no separate length for each
// table.
int32_t puxSetDIBLuts(uint32_t camLow, uint32_t camHigh, const uint8_t* pLutBW, const uint8_t* pLutRed,
                      const uint8_t* pLutGreen, const uint8_t* pLutBlue, int32_t LutLength)
{
    return entered(
        kSetDIBLuts, camLow, camHigh, kNoDriver,
        [&](CameraGuid g) { TraceDibLutsEntry(g, pLutBW, pLutRed, pLutGreen, pLutBlue, LutLength); },
        [&](PuxIF& p, CameraGuid g) { return p.SetDIBLuts(g, pLutBW, pLutRed, pLutGreen, pLutBlue, LutLength); });
}

int32_t puxSetScannerPositions(uint32_t camLow, uint32_t camHigh, const puxScannerPositions* pSP)
{
    return entered(
        kSetScannerPositions, camLow, camHigh, kNoDriver,
        [&](CameraGuid g) { TraceSetScannerPositionsEntry(g, pSP); },
        [&](PuxIF& p, CameraGuid g) { return p.SetScannerPositions(g, pSP); });
}

// The positions are an output, so they are dumped after the operation, in the same two steps as in
// puxGetAcquisitionInfo.
int32_t puxGetScannerPositions(uint32_t camLow, uint32_t camHigh, puxScannerPositions* pSP)
{
    const int32_t result = entered(
        kGetScannerPositions, camLow, camHigh, kNoDriver,
        [&](CameraGuid g) { TracePointerEntry("puxGetScannerPositions(camGUID,pSP);\n", g, "pSP", pSP); },
        [&](PuxIF& p, CameraGuid g) { return p.GetScannerPositions(g, pSP); });
    afterExit(kGetScannerPositions, [&] { TraceScannerPositionsRecord(pSP); });
    return result;
}

int32_t puxResetScannerPositions(uint32_t camLow, uint32_t camHigh)
{
    return entered(
        kResetScannerPositions, camLow, camHigh, kNoDriver,
        [](CameraGuid g) { TraceHandleEntry("puxResetScannerPositions(camGUID,pSP);\n", g); },
        [](PuxIF& p, CameraGuid g) { return p.ResetScannerPositions(g); });
}

int32_t puxCalibrateScanner(uint32_t camLow, uint32_t camHigh, const puxAcquisParams* pAcqPars, void* pCalibSet,
                            puxScanCalibProc pCB, intptr_t User)
{
    return entered(
        kCalibrateScanner, camLow, camHigh, kNoDriver,
        [&](CameraGuid g) { TraceCalibrateScannerEntry(g, pAcqPars, pCalibSet, pCB, User); },
        [&](PuxIF& p, CameraGuid g) { return p.CalibrateScanner(g, pAcqPars, pCalibSet, pCB, User); });
}

int32_t puxSetEqualizer(uint32_t camLow, uint32_t camHigh, const puxEqualizer* pEQ)
{
    return entered(
        kSetEqualizer, camLow, camHigh, kNoDriver, [&](CameraGuid g) { TraceEqualizerEntry(g, pEQ); },
        [&](PuxIF& p, CameraGuid g) { return p.SetEqualizer(g, pEQ); });
}

// Has no entry dump, and the exit line holds only the result, so the settings read back do not
// appear in the trace.
int32_t puxGetEqualizer(uint32_t camLow, uint32_t camHigh, puxEqualizer* pEQ)
{
    return camera(kGetEqualizer, camLow, camHigh, kNoDriver, [&](PuxIF& p, CameraGuid g) { return p.GetEqualizer(g, pEQ); });
}

int32_t puxActivateTriggerOut(uint32_t camLow, uint32_t camHigh, const puxTriggerOut* pTOut)
{
    return entered(
        kActivateTriggerOut, camLow, camHigh, kNoDriver, [&](CameraGuid g) { TraceTriggerOutEntry(g, pTOut); },
        [&](PuxIF& p, CameraGuid g) { return p.ActivateTriggerOut(g, pTOut); });
}

// Unlike puxActivateTriggerOut, this export does not trace the structure; only the result is
// written on exit.
int32_t puxSetTriggerOut(uint32_t camLow, uint32_t camHigh, const puxTriggerOut* pTOut)
{
    return camera(kSetTriggerOut, camLow, camHigh, kNoDriver,
                  [&](PuxIF& p, CameraGuid g) { return p.SetTriggerOut(g, pTOut); });
}

int32_t puxGetTriggerOut(uint32_t camLow, uint32_t camHigh, puxTriggerOut* pTOut)
{
    return camera(kGetTriggerOut, camLow, camHigh, kNoDriver,
                  [&](PuxIF& p, CameraGuid g) { return p.GetTriggerOut(g, pTOut); });
}

int32_t puxActivateTriggerIn(uint32_t camLow, uint32_t camHigh, int32_t active)
{
    return entered(
        kActivateTriggerIn, camLow, camHigh, kNoDriver,
        [&](CameraGuid g) {
            TraceValueEntry("puxActivateTriggerIn(camGUID, active);\n", g, "active=%" PRId32 "\n", active);
        },
        [&](PuxIF& p, CameraGuid g) { return p.ActivateTriggerIn(g, active); });
}

// The gain itself does not reach the trace: the exit line has only the name, the GUID and the
// status.
int32_t puxSetGain(uint32_t camLow, uint32_t camHigh, double gain)
{
    return camera(kSetGain, camLow, camHigh, kNoDriver, [&](PuxIF& p, CameraGuid g) { return p.SetGain(g, gain); });
}

// The return value is the status; the gain comes back through pGain, which stays untouched when
// there is no driver.
int32_t puxGetGain(uint32_t camLow, uint32_t camHigh, double* pGain)
{
    return camera(kGetGain, camLow, camHigh, kNoDriver, [&](PuxIF& p, CameraGuid g) { return p.GetGain(g, pGain); });
}

int32_t puxActivateGammaProcessing(uint32_t camLow, uint32_t camHigh, const puxGamma* pGamma)
{
    return entered(
        kActivateGammaProcessing, camLow, camHigh, kNoDriver, [&](CameraGuid g) { TraceGammaEntry(g, pGamma); },
        [&](PuxIF& p, CameraGuid g) { return p.ActivateGammaProcessing(g, pGamma); });
}

int32_t puxSetFocusCallback(uint32_t camLow, uint32_t camHigh, const void* pFocus, intptr_t user)
{
    return camera(kSetFocusCallback, camLow, camHigh, kNoDriver,
                  [&](PuxIF& p, CameraGuid g) { return p.SetFocusCallback(g, pFocus, user); });
}

// Both structures are passed without const, so the operation may change them. The entry dump runs
// before it and therefore works on the values the caller supplied.
int32_t puxGetOptimalExposureTime(uint32_t camLow, uint32_t camHigh, puxExpCtrl* pExpCtrl, puxAcquisParams* pPars,
                                  intptr_t User)
{
    return entered(
        kGetOptimalExposureTime, camLow, camHigh, kNoDriver,
        [&](CameraGuid g) { TraceOptimalExposureEntry(g, pExpCtrl, pPars, User); },
        [&](PuxIF& p, CameraGuid g) { return p.GetOptimalExposureTime(g, pExpCtrl, pPars, User); });
}

// The control structure is const here, unlike in puxGetOptimalExposureTime, so this call takes it
// as input only.
int32_t puxActivateExposureControl(uint32_t camLow, uint32_t camHigh, const puxExpCtrl* pExpCtrl, intptr_t ExpCrtlUser)
{
    return entered(
        kActivateExposureControl, camLow, camHigh, kNoDriver,
        [&](CameraGuid g) { TraceExposureControlEntry(g, pExpCtrl, ExpCrtlUser); },
        [&](PuxIF& p, CameraGuid g) { return p.ActivateExposureControl(g, pExpCtrl, ExpCrtlUser); });
}

int32_t puxEnableExposureReports(uint32_t camLow, uint32_t camHigh, uint32_t value1, uint32_t value2)
{
    return camera(kEnableExposureReports, camLow, camHigh, kNoDriver,
                  [&](PuxIF& p, CameraGuid g) { return p.EnableExposureReports(g, value1, value2); });
}

int32_t puxActivateSaturationControl(uint32_t camLow, uint32_t camHigh, const puxSaturation* pSaturation)
{
    return camera(kActivateSaturationControl, camLow, camHigh, kNoDriver,
                  [&](PuxIF& p, CameraGuid g) { return p.ActivateSaturationControl(g, pSaturation); });
}

// The samples are const input, while colmat and errors are passed as writable arrays for the
// operation. None of the three is traced.
int32_t puxCalibrateColors(uint32_t camLow, uint32_t camHigh, int32_t colorSpace, const double* samples,
                           double* colmat, double* errors)
{
    return camera(kCalibrateColors, camLow, camHigh, kNoDriver,
                  [&](PuxIF& p, CameraGuid g) { return p.CalibrateColors(g, colorSpace, samples, colmat, errors); });
}

int32_t puxSetColorMatrix(uint32_t camLow, uint32_t camHigh, const double* colmat)
{
    return entered(
        kSetColorMatrix, camLow, camHigh, kNoDriver,
        [&](CameraGuid g) { TraceColorMatrixEntry("puxSetColorMatrix(camGUID,colmat);\n", g, colmat); },
        [&](PuxIF& p, CameraGuid g) { return p.SetColorMatrix(g, colmat); });
}

int32_t puxResetColorMatrix(uint32_t camLow, uint32_t camHigh)
{
    return camera(kResetColorMatrix, camLow, camHigh, kNoDriver,
                  [](PuxIF& p, CameraGuid g) { return p.ResetColorMatrix(g); });
}

int32_t puxUpdateFirmware(uint32_t camLow, uint32_t camHigh, puxProgressProc progressProc, intptr_t progressUser)
{
    return camera(kUpdateFirmware, camLow, camHigh, kNoDriver,
                  [&](PuxIF& p, CameraGuid g) { return p.UpdateFirmware(g, progressProc, progressUser); });
}

// Adds a status output to puxUpdateFirmware. Without a driver *pStatus is not written, so the
// return value has to be looked at first.
int32_t puxUpdateFirmware2(uint32_t camLow, uint32_t camHigh, puxProgressProc progressProc, intptr_t progressUser,
                           uint32_t* pStatus)
{
    return camera(kUpdateFirmware2, camLow, camHigh, kNoDriver,
                  [&](PuxIF& p, CameraGuid g) { return p.UpdateFirmware2(g, progressProc, progressUser, pStatus); });
}

// Takes a GUID like its FromCamera counterpart and goes through the same helper, so the exit line
// names the camera in both cases.
int32_t puxGetFirmwareVersionFromData(uint32_t camLow, uint32_t camHigh, puxVersion* pVer)
{
    return camera(kGetFirmwareVersionFromData, camLow, camHigh, kNoDriver,
                  [&](PuxIF& p, CameraGuid g) { return p.GetFirmwareVersionFromData(g, pVer); });
}

int32_t puxGetFirmwareVersionFromData2(uint32_t camLow, uint32_t camHigh, puxVersion* pVer, uint32_t* pMask)
{
    return camera(kGetFirmwareVersionFromData2, camLow, camHigh, kNoDriver,
                  [&](PuxIF& p, CameraGuid g) { return p.GetFirmwareVersionFromData2(g, pVer, pMask); });
}

int32_t puxGetFirmwareVersionFromCamera(uint32_t camLow, uint32_t camHigh, puxVersion* pVer)
{
    return camera(kGetFirmwareVersionFromCamera, camLow, camHigh, kNoDriver,
                  [&](PuxIF& p, CameraGuid g) { return p.GetFirmwareVersionFromCamera(g, pVer); });
}

int32_t puxGetFirmwareVersionFromCamera2(uint32_t camLow, uint32_t camHigh, puxVersion* pVer, uint32_t* pMask)
{
    return camera(kGetFirmwareVersionFromCamera2, camLow, camHigh, kNoDriver,
                  [&](PuxIF& p, CameraGuid g) { return p.GetFirmwareVersionFromCamera2(g, pVer, pMask); });
}

// Reports a missing driver as kNoDriver, whereas puxIsAcquisitionModeSupported answers 0. Bringing
// the two into line would change what clients see.
int32_t puxIsLiveSupported(uint32_t camLow, uint32_t camHigh, int32_t mode)
{
    return camera(kIsLiveSupported, camLow, camHigh, kNoDriver,
                  [&](PuxIF& p, CameraGuid g) { return p.IsLiveSupported(g, mode); });
}

int32_t puxGetMeasuredValue(uint32_t camLow, uint32_t camHigh, uint32_t which, uint32_t index, double* pValue)
{
    return camera(kGetMeasuredValue, camLow, camHigh, kNoDriver,
                  [&](PuxIF& p, CameraGuid g) { return p.GetMeasuredValue(g, which, index, pValue); });
}

// Returns ticks and not a status, hence 0 when there is no driver. The same holds for the opposite
// conversion below.
uint32_t puxMSecToTicks4CQ4(uint32_t camLow, uint32_t camHigh, uint32_t msec, int32_t mode, int32_t speed,
                            uint32_t lineParam)
{
    return camera(kMSecToTicks4CQ4, camLow, camHigh, uint32_t(kNoValue),
                  [&](PuxIF& p, CameraGuid g) { return p.MSecToTicks4CQ4(g, msec, mode, speed, lineParam); });
}

uint32_t puxTicksToMSec4CQ4(uint32_t camLow, uint32_t camHigh, uint32_t ticks, int32_t mode, int32_t speed,
                            uint32_t lineParam)
{
    return camera(kTicksToMSec4CQ4, camLow, camHigh, uint32_t(kNoValue),
                  [&](PuxIF& p, CameraGuid g) { return p.TicksToMSec4CQ4(g, ticks, mode, speed, lineParam); });
}

// Works on an image instead of a camera, so it goes through value() and its exit line has no GUID.
int32_t puxSearchBlemishes(const puxImg* pImg, const void* blemishParams, puxBlemishResult* result)
{
    return value(kSearchBlemishes, [&](PuxIF& p) { return p.SearchBlemishes(pImg, blemishParams, result); });
}

int32_t puxSetWhiteBalanceFromRect(uint32_t camLow, uint32_t camHigh, const puxRect* pRect)
{
    return entered(
        kSetWhiteBalanceFromRect, camLow, camHigh, kNoDriver,
        [&](CameraGuid g) { TraceWhiteBalanceRectEntry(g, pRect); },
        [&](PuxIF& p, CameraGuid g) { return p.SetWhiteBalanceFromRect(g, pRect); });
}

// Repeats the steps of puxInit with the caller's options and a success output. Without a driver
// *pSuccess is left as it was.
int32_t puxInit2(puxClientCallback pCB, intptr_t UserValue, uint32_t options, uint32_t* pSuccess)
{
    PuxImpl* pux = PuxImpl::Instance();
    if (!pux) {
        return kNoDriver;
    }
    if (pux->TraceEnter(kInit2)) {
        TraceInit2Entry(pCB, UserValue, options, pSuccess);
    }
    const int32_t result = pux->Init2(pCB, UserValue, options, pSuccess);
    if (pux->TraceExit(kInit2)) {
        // The report covers the modules named in the caller's options, where puxInit names a fixed
        // pair. It is written before the exit line here, so the trace of the two start-up calls
        // differs in order.
        pux->ReportModules(options);
        // pSuccess is handed over only now because Init2 may have written to it.
        TraceInit2Exit(result, pSuccess);
    }
    return result;
}

int32_t puxinternalUSBUpdateFirmware(uint32_t camLow, uint32_t camHigh, const void* packet, uint32_t packetSize,
                                     uint32_t* pRequest, puxProgressProc progressProc, intptr_t progressUser)
{
    // Neither the packet nor the request word is traced; the exit line shows only the camera and
    // the result.
    return camera(kInternalUSBUpdateFirmware, camLow, camHigh, kNoDriver, [&](PuxIF& p, CameraGuid g) {
        return p.InternalUSBUpdateFirmware(g, packet, packetSize, pRequest, progressProc, progressUser);
    });
}

int32_t puxUSBVersionFromCamera(uint32_t camLow, uint32_t camHigh, puxUsbVersions* pVer3)
{
    return camera(kUSBVersionFromCamera, camLow, camHigh, kNoDriver,
                  [&](PuxIF& p, CameraGuid g) { return p.USBVersionFromCamera(g, pVer3); });
}

int32_t puxUSBVersionFromData(uint32_t camLow, uint32_t camHigh, puxUsbVersions* pVer3)
{
    return camera(kUSBVersionFromData, camLow, camHigh, kNoDriver,
                  [&](PuxIF& p, CameraGuid g) { return p.USBVersionFromData(g, pVer3); });
}

int32_t puxGetColorMatrix(uint32_t camLow, uint32_t camHigh, double* colmat)
{
    return entered(
        kGetColorMatrix, camLow, camHigh, kNoDriver,
        [&](CameraGuid g) { TraceColorMatrixEntry("puxGetColorMatrix(camGUID,colmat);\n", g, colmat); },
        [&](PuxIF& p, CameraGuid g) { return p.GetColorMatrix(g, colmat); });
}

int32_t puxAWBCalibrationBright(uint32_t camLow, uint32_t camHigh, double* awbValues)
{
    return entered(
        kAWBCalibrationBright, camLow, camHigh, kNoDriver,
        [&](CameraGuid g) {
            TracePointerEntry("puxAWBCalibrationBright(camGUID,awbValues[3]);\n", g, "awbValues", awbValues);
        },
        [&](PuxIF& p, CameraGuid g) { return p.AWBCalibrationBright(g, awbValues); });
}

int32_t puxAWBCalibrationDark(uint32_t camLow, uint32_t camHigh, double* awbValues)
{
    return entered(
        kAWBCalibrationDark, camLow, camHigh, kNoDriver,
        [&](CameraGuid g) {
            TracePointerEntry("puxAWBCalibrationDark(camGUID,awbValues[3]);\n", g, "awbValues", awbValues);
        },
        [&](PuxIF& p, CameraGuid g) { return p.AWBCalibrationDark(g, awbValues); });
}

int32_t puxSetAWBCalibration(uint32_t camLow, uint32_t camHigh, const double* awbBright, const double* awbDark)
{
    return entered(
        kSetAWBCalibration, camLow, camHigh, kNoDriver,
        [&](CameraGuid g) { TraceAwbCalibrationEntry(g, awbBright, awbDark); },
        [&](PuxIF& p, CameraGuid g) { return p.SetAWBCalibration(g, awbBright, awbDark); });
}

// maxSteps is printed signed in the dump but passed on unsigned. The callback and its context go
// to the operation as they are, and the dump shows just their addresses.
int32_t puxStartAWB(uint32_t camLow, uint32_t camHigh, uint32_t maxSteps, puxAwbCB pCB, void* pContext)
{
    return entered(
        kStartAWB, camLow, camHigh, kNoDriver,
        [&](CameraGuid g) {
            TraceValueEntry("puxStartAWB(camGUID,maxSteps,pCB, pContext);\n", g,
                            "maxSteps=%" PRId32 "\npCB=%016" PRIXPTR "\npContext=%016" PRIXPTR "\n",
                            int32_t(maxSteps), TraceAddress(pCB), TraceAddress(pContext));
        },
        [&](PuxIF& p, CameraGuid g) { return p.StartAWB(g, maxSteps, pCB, pContext); });
}

// A shortcut for one puxDispose request. It has its own trace index, so its lines can be switched
// separately from those of puxDispose.
int32_t puxGetCameraNameRef(puxCameraNameRef* pCNR)
{
    PuxImpl* pux = PuxImpl::Instance();
    if (!pux) {
        return kNoDriver;
    }
    if (pux->TraceEnter(kGetCameraNameRef)) {
        TraceCameraNameRefEntry(pCNR);
    }
    // The exported function is called, not the operation behind it, so its traces apply as well.
    // With both pairs of switches on, the order is this entry, the puxDispose entry and exit, then
    // the exit below. The GUID is zero because the request concerns no particular camera.
    const int32_t result = puxDispose(0, 0, pCNR, PUX_FOURCC('C', 'N', 'R', 'F'));
    if (pux->TraceExit(kGetCameraNameRef)) {
        // The record is passed by reference, so a null pointer must be kept out here. It is still
        // handed to puxDispose above, whose result is traced either way.
        if (pCNR) {
            TraceCameraNameRefRecord(*pCNR);
        }
        TraceNameRefExit(result);
    }
    return result;
}

int32_t puxGetAcquisParams(uint32_t camLow, uint32_t camHigh, puxAcquisParams* pAP)
{
    return entered(
        kGetAcquisParams, camLow, camHigh, kNoDriver, [&](CameraGuid g) { TraceGetAcquisParamsEntry(g, pAP); },
        [&](PuxIF& p, CameraGuid g) { return p.GetAcquisParams(g, pAP); });
}

// Answers 0 without a driver, like the other exports that return a state instead of a status.
int32_t puxLiveStatus(uint32_t camLow, uint32_t camHigh)
{
    return entered(
        kLiveStatus, camLow, camHigh, kNoValue,
        [](CameraGuid g) {
            // The header and the handle are written by two separate calls here, so their order in
            // the trace is the order of these lines.
            TraceLine("puxLiveStatus(camGUID)\n");
            TraceHandleLine(g);
        },
        [](PuxIF& p, CameraGuid g) { return p.LiveStatus(g); });
}

int32_t puxConfigureBehavior(uint32_t camLow, uint32_t camHigh, uint32_t behaviorFlags)
{
    return entered(
        kConfigureBehavior, camLow, camHigh, kNoDriver,
        [&](CameraGuid g) {
            // The flags are printed in hex without leading zeros, so 0x1F appears as "1F".
            TraceOpenValueEntry("puxConfigureBehavior(camGUID,behaviorFlags)\n", g, "behaviorFlags=%" PRIX32 "\n",
                                behaviorFlags);
        },
        [&](PuxIF& p, CameraGuid g) { return p.ConfigureBehavior(g, behaviorFlags); });
}

// bnorm is passed by value here and by pointer in puxGetColorBalance, yet both exports share one
// entry dump that takes the plain number.
int32_t puxSetColorBalance(uint32_t camLow, uint32_t camHigh, const double* colbal, int32_t bnorm)
{
    return entered(
        kSetColorBalance, camLow, camHigh, kNoDriver,
        [&](CameraGuid g) { TraceColorBalanceEntry("puxSetColorBalance(camGUID,colbal,bnorm);\n", g, colbal, bnorm); },
        [&](PuxIF& p, CameraGuid g) { return p.SetColorBalance(g, colbal, bnorm); });
}

int32_t puxGetColorBalance(uint32_t camLow, uint32_t camHigh, double* colbal, int32_t* bnorm)
{
    return entered(
        kGetColorBalance, camLow, camHigh, kNoDriver,
        [&](CameraGuid g) {
            // The dump needs a number, so the pointer is followed only if it is not null, and 0 is
            // shown otherwise. As this runs before the operation, the number is what the caller
            // had stored there, not the answer. GetColorBalance receives the pointer itself, null
            // or not.
            TraceColorBalanceEntry("puxGetColorBalance(camGUID,colbal,&bnorm);\n", g, colbal, bnorm ? *bnorm : 0);
        },
        [&](PuxIF& p, CameraGuid g) { return p.GetColorBalance(g, colbal, bnorm); });
}

}  // extern "C"
