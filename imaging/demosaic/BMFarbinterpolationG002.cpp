#include "imaging/demosaic/BMFarbinterpolationG002.h"

#include <typeinfo>

#include "imaging/base/BayerFarbhilfen.h"

namespace {

constexpr int kSendCount = 5;
constexpr int kBorder = 6;

} // namespace

int BMFarbinterpolationG002::Interpolate(int a, CI2Matrix* mosaic, CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue)
{
    if (!BeginRun(mosaic, {red, green, blue}))
        return 1;
    MonitorPerStep();
    const int p = GreenPhase(a);
    if (typeid(*this) == typeid(BMFarbinterpolationG002)) {
        // The sharpening overwrites every green sample, so the smoothed green goes to red alone;
        // the colour rows then overwrite red where the sharpening has read it.
        ColourWavefront(a, mosaic, red, green, blue,
                        {{0, [&](int first, int end) { BayerGruenEbene(mosaic, red, p, first, end); }},
                         {1, [&](int first, int end) { GaussSchaerfung(red, green, maximum, first, end); }}},
                        2, {"InterpolateGruen...", "SchaerfungGruen..."});
        return 0;
    }
    InterpolateGruen(p, mosaic, green);
    StepDone("InterpolateGruen...");
    InterpolateGruen(p, mosaic, red);
    SchaerfungGruen(red, green);
    StepDone("SchaerfungGruen...");
    ColourSteps(a, mosaic, red, green, blue);
    return 0;
}

int BMFarbinterpolationG002::GetMaxSendCount(CBereich_Offset*, CI2Matrix*)
{
    return kSendCount;
}

int BMFarbinterpolationG002::GetMaxRand()
{
    return kBorder;
}

// The title names the plain form, as its lines do apart from the sharpening.
int BMFarbinterpolationG002::GetBeschreibung(int size, int& length, char* text)
{
    return Describe(size, length, text,
                    {"Basisklasse der Farbinterpolation [BMFarbinterpolationG001]",
                     "Gruen                           : Schachbrettfilter000",
                     "Gruen                           : GaussSchaerfung00",
                     "Farbe - Gruen in der Farbzeile  : Wert oder Zeilenmittelung ",
                     "Farbe - Gruen in der Gruenzeile : einfache Mittelung ",
                     "Farbe                           : Farbdifferenz + Gruen"});
}

int BMFarbinterpolationG002::SchaerfungGruen(CI2Matrix* smoothed, CI2Matrix* green)
{
    return GaussSchaerfung(smoothed, green, maximum);
}
