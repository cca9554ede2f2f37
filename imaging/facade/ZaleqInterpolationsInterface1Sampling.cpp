// Sampling of colour planes straight from a mosaic, the box or Gauss smoothing of three planes
// and the preview subsampling.
#include <cstdio>

#include "imaging/algorithms/KastenFilter000.h"
#include "imaging/base/BayerEbenen.h"
#include "imaging/base/BayerFarbhilfen.h"
#include "imaging/base/BildArithmetik.h"
#include "imaging/base/BildCopy.h"
#include "imaging/base/C3I2Matrizen.h"
#include "imaging/base/GaussFilter000.h"
#include "imaging/facade/ZaleqGuard.h"
#include "imaging/facade/ZaleqInterpolationsInterface1.h"
#include "imaging/facade/ZaleqPlaneCopies.h"

using gravimund::AllThere;
using gravimund::kNotServed;

namespace {

// Formats one step entry from a plane's size, with the last two figures fixed at 0: a plane of 100
// rows and 200 columns gives "Start : 100 200 0 0". A null plane is entered with size 0, and a
// text longer than the table's name length is cut by snprintf.
void Entry(CTimeTable& table, int step, const char* name, const CI2Matrix* plane)
{
    char text[CTimeTable::kNameLength];
    const int rows = plane != nullptr ? plane->rows : 0;
    const int cols = plane != nullptr ? plane->cols : 0;
    std::snprintf(text, sizeof text, "%s : %d %d %d %d", name, rows, cols, 0, 0);
    table.AddEintrag(step, text);
}

// The frame of the four: the step table restarted with the "Start" entry of the first plane and
// the nesting flag set; the end entry at 1 and the flag cleared. An int raised inside is the
// result.
template <class Body>
int Framed(ZaleqInterpolationsInterface1& facade, const CI2Matrix* first, const char* endName, Body body)
{
    facade.stepTable->Reset();
    Entry(*facade.stepTable, 0, "Start", first);
    facade.operationRunning = true;
    // The body's int is held until the frame is closed, so an operation that ends early with an
    // error code still gets its end entry and clears the flag.
    const int result = gravimund::Guarded(body);
    Entry(*facade.stepTable, 1, endName, first);
    facade.operationRunning = false;
    return result;
}

// The size is taken from the first plane alone and applied to all three data pointers, so the
// callers must pass three planes of equal size.
C3I2Matrizen Triple(CI2Matrix* first, CI2Matrix* second, CI2Matrix* third)
{
    C3I2Matrizen triple;
    triple.Init(first->rows, first->cols, first->data, second->data, third->data);
    return triple;
}

}  // namespace

int ZaleqInterpolationsInterface1::RGBAbtastung(int code, int bayerOffset, CI2Matrix* mosaic, CI2Matrix* red,
                                                CI2Matrix* green, CI2Matrix* blue)
{
    // Tested before the frame is opened, so a call with a missing plane leaves the step table of
    // the previous operation standing.
    if (!AllThere({mosaic, red, green, blue}))
        return kNotServed;
    // A negative code selects the one stored in set 18001, which is 17006 while the defaults
    // stand.
    if (code < 0)
        code = satz18001.ints[9];
    // The two low bits give red's position in the 2 by 2 cell. Flipping one bit gives a green
    // position and flipping both gives blue. For an offset of 1, red is 1, the greens are 0 and 3,
    // and blue is 2.
    const int b = bayerOffset & 3;
    const int redPhase = b, firstGreen = b ^ 1, secondGreen = b ^ 2, bluePhase = b ^ 3;
    return Framed(*this, mosaic, "RGBAbtastung", [&] {
        switch (code) {
        case 17004:
        case 17005:
            // The first green goes into the first plane before the mean of both greens is formed.
            ExtractFarbeAusBayermatrix(firstGreen, mosaic, red);
            ExtractFarbeAusBayermatrix(secondGreen, mosaic, green);
            BildSummeShift(1, red, green);
            // Code 17004 now replaces the first green with red. Code 17005 leaves it there, so its
            // three planes hold the first green, the mean of the greens and the second green.
            if (code == 17004) {
                ExtractFarbeAusBayermatrix(redPhase, mosaic, red);
                ExtractFarbeAusBayermatrix(bluePhase, mosaic, blue);
            } else {
                ExtractFarbeAusBayermatrix(secondGreen, mosaic, blue);
            }
            break;
        case 17006:
        case 17007: {
            // The work planes must have the mosaic's size before workPlane3 receives the green
            // plane; a failure here becomes the result of the operation.
            if (const int sized = SetArbeitsMatrixGroesse(mosaic->cols, mosaic->rows); sized != 0)
                return sized;
            // The checkerboard phase of the greens: red on an even diagonal leaves them on the odd one.
            int greenPhase = ((b % 2) + 1) % 2;
            // Offsets 0 and 3 end with phase 1, offsets 1 and 2 with phase 0.
            if (b >= 2)
                greenPhase ^= 1;
            BayerGruenEbene(mosaic, &workPlane3, greenPhase);
            C3I2Matrizen triple = Triple(red, green, blue);
            if (code == 17006)
                BayerZuHalbRGBKorrigiert(b, mosaic, &workPlane3, &triple);
            else
                BayerZuHalbRGBKorrigiert2(b, mosaic, &workPlane3, &triple);
            break;
        }
        default:
            // 17003 takes the second green, 17002 and every other code the first.
            ExtractFarbeAusBayermatrix(redPhase, mosaic, red);
            ExtractFarbeAusBayermatrix(code == 17003 ? secondGreen : firstGreen, mosaic, green);
            ExtractFarbeAusBayermatrix(bluePhase, mosaic, blue);
            break;
        }
        return 0;
    });
}

// The code is ignored, and the offset is handed on without being reduced to its two low bits.
int ZaleqInterpolationsInterface1::RGBAbtastung2(int, int bayerOffset, CI2Matrix* mosaic, CI2Matrix* red,
                                                 CI2Matrix* green, CI2Matrix* blue)
{
    if (!AllThere({mosaic, red, green, blue}))
        return kNotServed;
    return Framed(*this, mosaic, "RGBAbtastung2", [&] {
        C3I2Matrizen triple = Triple(red, green, blue);
        BayerZuViertelRGB(bayerOffset, mosaic, &triple);
        return 0;
    });
}

int ZaleqInterpolationsInterface1::GaussKastenGlaettung(int code, CI2Matrix* redIn, CI2Matrix* greenIn,
                                                        CI2Matrix* blueIn, CI2Matrix* redOut, CI2Matrix* greenOut,
                                                        CI2Matrix* blueOut)
{
    if (!AllThere({redIn, greenIn, blueIn, redOut, greenOut, blueOut}))
        return kNotServed;
    // The filter length comes from set 17001, which starts at zeros. Until a length of at least 1
    // is stored, the planes are only copied.
    const int length = satz17001.ints[1];
    CI2Matrix* inputs[3] = {redIn, greenIn, blueIn};
    CI2Matrix* outputs[3] = {redOut, greenOut, blueOut};
    return Framed(*this, redIn, "Ende", [&] {
        for (int i = 0; i < 3; ++i) {
            if (length < 1) {
                SchnelleBildCopy(inputs[i], outputs[i]);
            } else if (code == 17012) {
                GaussFilter000().GaussMittelung(length, inputs[i], outputs[i]);
            } else {
                KastenFilter000().KastenMittelung(length, inputs[i], outputs[i]);
            }
        }
        // With a length below 1 the answer is "not served" although the outputs hold unsmoothed
        // copies, so this code does not mean that they were left untouched.
        return length < 1 ? kNotServed : 0;
    });
}

int ZaleqInterpolationsInterface1::VorschauAbtastung(int, CI2Matrix* redIn, CI2Matrix* greenIn, CI2Matrix* blueIn,
                                                     CI2Matrix* redOut, CI2Matrix* greenOut, CI2Matrix* blueOut)
{
    if (!AllThere({redIn, greenIn, blueIn, redOut, greenOut, blueOut}))
        return kNotServed;
    const int step = satz17001.ints[0];
    CI2Matrix* inputs[3] = {redIn, greenIn, blueIn};
    CI2Matrix* outputs[3] = {redOut, greenOut, blueOut};
    return Framed(*this, redIn, "Ende", [&] {
        // A step below 1 leaves the outputs as they were, while step 1 copies the planes; both
        // answer "not served". Only a step of 2 or more subsamples and returns 0.
        if (step < 1)
            return kNotServed;
        for (int i = 0; i < 3; ++i) {
            if (step == 1)
                SchnelleBildCopy(inputs[i], outputs[i]);
            else
                BildUnterAbtastung(step, 0, 0, inputs[i], outputs[i]);
        }
        return step == 1 ? kNotServed : 0;
    });
}
