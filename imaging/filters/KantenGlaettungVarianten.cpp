/*
 * Smooths red and blue at edges by five different rules, built as overrides of the base class. 001
 * and 002 replace just the per-pixel step Glaettung0, while 003, 004 and 005 hand Run their own
 * sequence of steps. The pixel rules go through EdgePixels, which writes its third plane. 003 and
 * 005 park gradients in planes that later receive results, so their steps cannot be reordered
 * freely.
 */
#include "imaging/filters/KantenGlaettungVarianten.h"

#include <cstdlib>

#include "imaging/base/AblaufUeberwachung.h"
#include "imaging/base/Gradienten.h"
#include "imaging/filters/EdgeRules.h"

using namespace gravimund::filters;

KantenGlaettung001::~KantenGlaettung001() = default;

int KantenGlaettung001::Glaettung0(CI2Matrix* x, CI2Matrix* g, CI2Matrix* xs, CI2Matrix* gs)
{
    const int64_t m = maxGrey;
    EdgePixels(x, g, xs, gs, [m](int64_t cx, int64_t cg, int64_t, int64_t sg) {
        return TowardsGrey(cx, m, std::llabs(cg - sg));
    });
    return 0;
}

KantenGlaettung002::~KantenGlaettung002() = default;

int KantenGlaettung002::Glaettung0(CI2Matrix* x, CI2Matrix* g, CI2Matrix* xs, CI2Matrix* gs)
{
    const int64_t m = maxGrey;
    EdgePixels(x, g, xs, gs, [m](int64_t cx, int64_t cg, int64_t sx, int64_t sg) {
        const int64_t greenDetail = std::llabs(cg - sg);
        // EdgeMix runs first, so the mixed value, not the raw one, is pulled towards grey. Green's
        // detail acts in both steps.
        return TowardsGrey(EdgeMix(cx, sx, std::llabs(cx - sx), greenDetail), m, greenDetail);
    });
    return 0;
}

KantenGlaettung003::~KantenGlaettung003() = default;

int KantenGlaettung003::Glaettung(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, CI2Matrix* rOut, CI2Matrix* gOut,
                                  CI2Matrix* bOut)
{
    return Run(r, g, b, rOut, gOut, bOut, [this] {
        ColourDifferences();
        SchnellerGradient(inGreen, outGreen);
        UpdateZeitTabelleUndUeberwachung("SchnellerGradient ");
        if (monitor != nullptr)
            monitor->UpdatePixelCounter(100);
        GradientenGlaettung(inRed, outGreen, outRed);
        UpdateZeitTabelleUndUeberwachung("Glaettung1");
        GradientenGlaettung(inBlue, outGreen, outBlue);
        UpdateZeitTabelleUndUeberwachung("Glaettung1");
        // Until here outGreen held the gradient that both colours need. Real green must be back
        // before ColourSums adds it to the differences.
        CopyGreen("SchnelleBildCopy ");
        ColourSums();
    });
}

int KantenGlaettung003::GetMaxSendCount(CBereich_Offset*, CI2Matrix*) { return 6; }

int KantenGlaettung003::GradientenGlaettung(CI2Matrix* x, CI2Matrix* gradient, CI2Matrix* out)
{
    const int64_t m = maxGrey;
    // x fills the fourth slot just to complete the call. The rule ignores its last two values, so
    // the old content of out does not matter.
    EdgePixels(x, gradient, out, x, [m](int64_t cx, int64_t d, int64_t, int64_t) { return TowardsGrey(cx, m, d); });
    return 0;
}

KantenGlaettung004::~KantenGlaettung004() = default;

int KantenGlaettung004::Glaettung(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, CI2Matrix* rOut, CI2Matrix* gOut,
                                  CI2Matrix* bOut)
{
    return Run(r, g, b, rOut, gOut, bOut, [this] {
        SmoothAndMix();
        CopyGreen("SchnelleBildCopy ");
    });
}

int KantenGlaettung004::Glaettung0(CI2Matrix* x, CI2Matrix* g, CI2Matrix* xs, CI2Matrix* gs)
{
    const int64_t m = maxGrey;
    EdgePixels(x, g, xs, gs, [m](int64_t, int64_t cg, int64_t sx, int64_t sg) {
        // With sx 100, cg 50 and sg 200 the sum is -50, which is stored as 0.
        const int64_t v = sx + cg - sg;
        return v < 0 ? 0 : (v > m ? m : v);
    });
    return 0;
}

int KantenGlaettung004::GetMaxSendCount(CBereich_Offset*, CI2Matrix*) { return 6; }

KantenGlaettung005::~KantenGlaettung005() = default;

int KantenGlaettung005::Glaettung(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, CI2Matrix* rOut, CI2Matrix* gOut,
                                  CI2Matrix* bOut)
{
    return Run(r, g, b, rOut, gOut, bOut, [this] {
        ColourDifferences();
        SchnellerGradient(inGreen, outGreen);
        UpdateZeitTabelleUndUeberwachung("SchnellerGradient Gruen");
        Smooth(inRed, outRed);
        // outBlue is still free and carries red's gradient until red is mixed into outRed.
        SchnellerGradient(inRed, outBlue);
        UpdateZeitTabelleUndUeberwachung("SchnellerGradient Rot");
        GradientenGlaettung(inRed, outRed, outBlue, outGreen);
        UpdateZeitTabelleUndUeberwachung("Glaettung0 Rot");
        Smooth(inBlue, outBlue);
        // Red is finished, so its input plane can be reused for blue's gradient.
        SchnellerGradient(inBlue, inRed);
        UpdateZeitTabelleUndUeberwachung("SchnellerGradient Blau");
        GradientenGlaettung(inBlue, outBlue, inRed, outGreen);
        UpdateZeitTabelleUndUeberwachung("Glaettung0 Blau");
        CopyGreen("SchnelleBildCopy Gruen");
        ColourSums();
    });
}

int KantenGlaettung005::GetMaxSendCount(CBereich_Offset*, CI2Matrix*) { return 10; }

int KantenGlaettung005::GradientenGlaettung(CI2Matrix* x, CI2Matrix* xs, CI2Matrix* colourGradient,
                                            CI2Matrix* greenGradient)
{
    // EdgePixels writes its third plane: walk with xs there.
    EdgePixels(x, colourGradient, xs, greenGradient, [](int64_t cx, int64_t dx, int64_t sx, int64_t dg) {
        // With cx 100, sx 60, dx 30 and dg 10 the result is (30·100 + 10·60) / 40 = 90, so a
        // strong colour gradient favours the raw value.
        return EdgeMix(cx, sx, dx, dg);
    });
    return 0;
}
