/*
 * Turns the arguments and results of client callbacks into trace text, one TraceLine call per line
 * of output. Each callback has an entry function and an exit function, to be called around the
 * client's code in that order. The completion entry hands its image on to the record dump, which
 * can also be called alone. No state is kept here and no trace switch is tested.
 */
#include "driver/api/CallbackTrace.h"

#include "driver/api/EntryTrace.h"
#include "driver/api/TraceLine.h"

#include <cinttypes>

namespace vyk::driver {

namespace {

// Read from the high byte down, the four bytes are the ASCII text " DIB", which the dump prints
// beside the number.
constexpr int32_t kDibChannels = 0x20444942;

}  // namespace

void TraceImageRecord(const puxImg* pImg)
{
    // The pointer line comes before the null test, so a callback without an image still leaves a
    // trace of that fact, but no fields and no closing "---".
    TraceLine("pImg    = %016" PRIXPTR "\n", TraceAddress(pImg));
    if (!pImg) {
        return;
    }
    TraceLine("Version = %08" PRIX32 "\n", pImg->Version);
    TraceLine("Bytes=%" PRIu32 "\n", pImg->Bytes);
    TraceLine("dimX=%" PRId32 "\n", pImg->dimX);
    TraceLine("dimY=%" PRId32 "\n", pImg->dimY);
    TraceLine("pBw   = %016" PRIXPTR "\n", TraceAddress(pImg->pBw));
    TraceLine("pRed  = %016" PRIXPTR "\n", TraceAddress(pImg->pRed));
    TraceLine("pGreen= %016" PRIXPTR "\n", TraceAddress(pImg->pGreen));
    TraceLine("pBlue = %016" PRIXPTR "\n", TraceAddress(pImg->pBlue));
    TraceLine("stdTicks=%" PRIu32 "\n", pImg->stdTicks);
    if (pImg->channels == kDibChannels) {
        TraceLine("channels=%" PRId32 " ( %s )\n", pImg->channels, " DIB");
    } else {
        TraceLine("channels=%" PRId32 "\n", pImg->channels);
    }
    // The precision pads with zeros to eight digits: 0xFFF prints as 00000FFF.
    TraceLine("bitmask=%8.8" PRIX32 "\n", pImg->bitmask);
    TraceLine("addTicks=%" PRIu32 "\n", pImg->addTicks);
    TraceLine("channelBytes=%" PRIu32 "\n", pImg->channelBytes);
    TraceLine("posX=%" PRId32 "\n", pImg->posX);
    TraceLine("posY=%" PRId32 "\n", pImg->posY);
    TraceLine("bytesperPixel=%" PRIu32 "\n", pImg->bytesperPixel);
    TraceLine("orientation=%" PRIu32 "\n", pImg->orientation);
    TraceLine("exposuretime=%" PRIu32 "\n", pImg->exposuretime);
    TraceLine("colorMask=%" PRId32 "\n", pImg->colorMask);
    TraceLine("timestamp=%" PRIu64 "\n", pImg->timestamp);
    for (int i = 0; i < 5; ++i) {
        TraceLine("reserved[%d]=%" PRIu32 "\n", i, pImg->reserved[i]);
    }
    TraceLine("---\n");
}

void TraceCompletionEntry(int32_t status, const puxImg* pImg)
{
    TraceLine("puxCompletionProc(status,pImg,User)\n");
    TraceLine("status=%" PRId32 "\n", status);
    TraceImageRecord(pImg);
}

void TraceCompletionExit(int32_t status, int32_t result)
{
    TraceLine("puxCompletionProc(%" PRId32 ",...) : %" PRId32 "\n", status, result);
}

void TraceAwbEntry(uint32_t step, uint32_t maxSteps, const double* awbValues, uint32_t quality, int32_t result,
                   const void* pContext)
{
    TraceLine("puxAwbCB(step,maxsteps,awbValues[3],quality,result, pContext)\n");
    TraceLine("step=%" PRIu32 ",maxsteps=%" PRIu32 "\n", step, maxSteps);
    // Zeros take the place of a null array, so the line keeps its three numbers and nothing is
    // read through the null pointer.
    const double none[3] = {0, 0, 0};
    const double* values = awbValues ? awbValues : none;
    TraceLine("awbValues: %6.3f,%6.3f,%6.3f\n", values[0], values[1], values[2]);
    TraceLine("quality=%" PRIu32 ",result=%" PRId32 ",pContext=%016" PRIXPTR "\n", quality, result, TraceAddress(pContext));
    TraceClosingLine();
}

void TraceAwbExit(int32_t step, int32_t result)
{
    TraceLine("puxCompletionProc(step=%" PRId32 ",...) : %" PRId32 "\n", step, result);
}

void TraceAwbStartFailed(int32_t result) { TraceLine("StartAWBCalibration: %" PRId32 "\n", result); }

void TraceExposureCallbackBefore(uint32_t first, uint32_t second)
{
    // Only the ending ": void" tells the two exposure lines apart; a line without it that has no
    // partner means the callback has not returned.
    TraceLine("(*pExpCallback)(%" PRIu32 ",%" PRIu32 ")\n", first, second);
}

void TraceExposureCallbackAfter(uint32_t first, uint32_t second)
{
    TraceLine("(*pExpCallback)(%" PRIu32 ",%" PRIu32 ") : void\n", first, second);
}

}  // namespace vyk::driver
