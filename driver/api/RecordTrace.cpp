/*
 * Writes the contents of three API records to the trace, one value or group of values per line.
 * Records passed by pointer may be null: their values are then left out, while the closing lines
 * still appear. The functions only read the records and keep no state.
 */
#include "driver/api/RecordTrace.h"

#include "driver/api/EntryTrace.h"
#include "driver/api/TraceLine.h"

#include <cinttypes>
#include <span>

namespace vyk::driver {

namespace {

// The span takes its length from the array passed in, so one loop serves all four layouts.
void tracePositions(const char* layout, uint8_t flag, std::span<const puxScanPos> positions)
{
    TraceLine("flag%s=%u\n", layout, unsigned(flag));
    for (size_t i = 0; i < positions.size(); ++i) {
        TraceLine("pos%s[%zu]: x=%d, y=%d\n", layout, i, int(positions[i].x), int(positions[i].y));
    }
}

}  // namespace

void TraceImageInfoRecord(const puxImgInfo* pImgInfo)
{
    TracePointerLine("pImgInfo", TraceAddress(pImgInfo));
    if (pImgInfo) {
        TraceLine("DimX=%" PRIu32 "\n", pImgInfo->DimX);
        TraceLine("DimY=%" PRIu32 "\n", pImgInfo->DimY);
        TraceLine("BitDeepth=%" PRIu32 "\n", pImgInfo->BitDeepth);
        TraceLine("PlaneBytes=%" PRIu32 "\n", pImgInfo->PlaneBytes);
        TraceLine("Channels=%" PRIu32 "\n", pImgInfo->Channels);
        TraceLine("---\n");
    }
    TraceLine("------------------------------\n");
}

void TraceScannerPositionsRecord(const puxScannerPositions* pSP)
{
    if (pSP) {
        tracePositions("4", pSP->flag4, pSP->pos4);
        tracePositions("9", pSP->flag9, pSP->pos9);
        tracePositions("16", pSP->flag16, pSP->pos16);
        tracePositions("36", pSP->flag36, pSP->pos36);
    }
    TraceClosingLine();
}

void TraceCameraNameRefRecord(const puxCameraNameRef& ref)
{
    TraceLine("index=%" PRId32 ", type=%" PRId32 ", subtype=%" PRId32 "\n", ref.index, ref.type, ref.subtype);
    // The precision limits the output to the field's 32 bytes, so a name that fills it without a
    // terminator is not read past its end.
    TraceLine("%.*s", int(sizeof ref.name), ref.name);
    TraceLine("\n");
}

}  // namespace vyk::driver
