/*
 * Holds the steps in which the moire variants depart from their base class. In 005 and 006 a run
 * goes through Start, a classification that fills the mark plane from moireWeight, the green
 * sites, the colour sites and ParameterExit. The marks are the state the passes share: a site
 * whose mark is 0 is left alone by both green corrections, and both variants keep the marks
 * standing after the green-site pass because the colour-site pass weighs by them. Green sites have
 * to come first, since ColourSiteGreen works on the neighbours' values in greenOut.
 */
#include "imaging/filters/RGBMoireFilterVarianten.h"

#include <algorithm>

#include "imaging/base/CI2Matrix.h"
#include "imaging/base/CTimeTable.h"

namespace {

// Colour shares are fixed-point fractions of 16384, so 4096 is a quarter. The code mixes shifting
// with multiplying and dividing by the unit, so the two constants must change together.
constexpr int kShareUnit = 16384;
constexpr int kShareShift = 14;

}  // namespace

RGBMoireFilter003::RGBMoireFilter003(int maxGrey) : RGBMoireFilter002(maxGrey) {}
RGBMoireFilter003::~RGBMoireFilter003() = default;

// A steady slope such as 90, 100, 110 keeps the centre within its neighbours' range and gives 0,
// so plain gradients do not count as curvature.
int RGBMoireFilter003::GruenKruemmung(const uint16_t* centre, int k) { return RangeCurvature(centre, k); }

int RGBMoireFilter003::PixelKorrektur1(ptrdiff_t in, ptrdiff_t out)
{
    if (mark.data[out] >= kDone)
        return 1;
    return RGBMoireFilter002::PixelKorrektur1(in, out);
}

int RGBMoireFilter003::FarbKorrelation2(uint16_t* green, uint16_t* colour1, uint16_t* colour2, uint16_t* m,
                                        int direction1, int direction2)
{
    // The test reacts to marks set elsewhere. This version sets none itself, so its own estimate
    // does not stop a later call for the same pixel.
    if (*m >= kDone)
        return 1;
    Estimate(green, colour1, colour2, direction1, direction2);
    return 1;
}

// Adding the done value keeps the moire weight underneath: a mark of 40 becomes 8232, which still
// passes the test against kDone.
RGBMoireFilter005::RGBMoireFilter005(int maxGrey) : RGBMoireFilter003(maxGrey) { addsDoneMark = true; }
RGBMoireFilter005::~RGBMoireFilter005() = default;

int RGBMoireFilter005::Korrektur(CBereich_Offset* r, CI2Matrix* rIn, CI2Matrix* gIn, CI2Matrix* bIn,
                                 CI2Matrix* rOut, CI2Matrix* gOut, CI2Matrix* bOut)
{
    if (const int code = Start(r, rIn, gIn, bIn, rOut, gOut, bOut); code != 0)
        return code;
    ClassificationPass();
    nextPass = 0;
    GreenMeanPass();
    LogStep("Gruenkorrektur Gruenpixel");
    ColourSites([this](ptrdiff_t in, ptrdiff_t out) { PixelKorrektur4(in, out); });
    LogStep("Gruenkorrektur Farbpixel");
    ColourRatioPass();
    ParameterExit();
    return 0;
}

int RGBMoireFilter005::PixelKorrektur0(ptrdiff_t in, ptrdiff_t out)
{
    const int b = moireWeight;
    // moireWeight belongs to the site classified last, so this has to run before the next site is
    // classified. A weight of 0 or less pulls no colour but is still handed to MarkAround.
    if (b > 0)
        PullTowardsGreen(in, out, b);
    MarkAround(out, b);
    return 1;
}

int RGBMoireFilter005::PixelKorrektur2(uint16_t* greenOutput, const uint16_t* greenInput, uint16_t* m)
{
    // The mean is taken from the input plane and the mark stays, because PixelKorrektur4 later
    // weighs this green site by it.
    if (m[0] != 0)
        *greenOutput = static_cast<uint16_t>(NeighbourMean(greenInput, m, inCols, outCols));
    return 1;
}

// The diagonal neighbours are marked again, by addition.
int RGBMoireFilter005::FarbKorrelation2(uint16_t* green, uint16_t* colour1, uint16_t* colour2, uint16_t* m,
                                        int direction1, int direction2)
{
    return RGBMoireFilter002::FarbKorrelation2(green, colour1, colour2, m, direction1, direction2);
}

int RGBMoireFilter005::PixelKorrektur4(ptrdiff_t, ptrdiff_t out)
{
    if (mark.data[out] == 0)
        return 1;
    // The old green is a divisor below, so a black pixel counts as 1.
    const int old = std::max<int>(greenOut->data[out], 1);
    const int green = ColourSiteGreen(out, old);
    greenOut->data[out] = static_cast<uint16_t>(green);
    // Red and blue follow the green by its ratio: with green going from 200 to 150, a red of 80
    // becomes 60. The product of two 16-bit values can exceed an int, hence the 64-bit arithmetic.
    for (CI2Matrix* plane : {redOut, blueOut})
        plane->data[out] = ToGrey(int64_t{plane->data[out]} * green / old);
    return 1;
}

RGBMoireFilter006::RGBMoireFilter006(int maxGrey) : RGBMoireFilter002(maxGrey)
{
    interval[0] = 2967;
    interval[1] = 20410;
    interval[2] = 19230;
    progressEntries = true;
}

RGBMoireFilter006::~RGBMoireFilter006() = default;

int RGBMoireFilter006::Korrektur(CBereich_Offset* r, CI2Matrix* rIn, CI2Matrix* gIn, CI2Matrix* bIn,
                                 CI2Matrix* rOut, CI2Matrix* gOut, CI2Matrix* bOut)
{
    if (const int code = Start(r, rIn, gIn, bIn, rOut, gOut, bOut); code != 0)
        return code;
    constexpr bool kCounted = true;
    ClassificationPass(kCounted);
    GreenSites(
        [this](ptrdiff_t in, ptrdiff_t out) {
            PixelKorrektur2(greenOut->data + out, greenIn->data + in, redOut->data + out, blueOut->data + out,
                            mark.data + out);
        },
        kCounted);
    LogStep("Gruenkorrektur");
    ColourSites([this](ptrdiff_t in, ptrdiff_t out) { PixelKorrektur4(in, out); }, kCounted);
    LogStep("Gruenkorrektur");
    ParameterExit();
    return 0;
}

int RGBMoireFilter006::GruenKruemmung(const uint16_t* centre, int k) { return RangeCurvature(centre, k); }

// The classification of 006 only marks.
int RGBMoireFilter006::PixelKorrektur0(ptrdiff_t in, ptrdiff_t out) { return PixelKlassifizierung0(in, out); }

int RGBMoireFilter006::PixelKlassifizierung0(ptrdiff_t, ptrdiff_t out)
{
    MarkAround(out, moireWeight);
    return 1;
}

int RGBMoireFilter006::PixelKorrektur2(uint16_t* greenOutput, const uint16_t* greenInput, uint16_t* redOutput,
                                       uint16_t* blueOutput, uint16_t* m)
{
    if (m[0] == 0)
        return 1;
    const int64_t green = NeighbourMean(greenInput, m, inCols, outCols);
    *greenOutput = static_cast<uint16_t>(green);
    // The shares refer to the pixel before its correction, so green comes from the input;
    // greenOutput already holds the new value. The 24 is the 8 added to each of the three colours
    // and keeps the divisor above zero for a black pixel.
    const int64_t sum = int64_t{greenInput[0]} + *redOutput + *blueOutput + 24;
    // A green of 0 beside red and blue of 65535 gives 131072 / 131094, which truncates to 0, so
    // the share is held to at least 1 before it divides.
    const int64_t h = std::max<int64_t>(((int64_t{greenInput[0]} + 8) << kShareShift) / sum, 1);
    const int64_t scaled = ((green + 8) << kShareShift) / h;
    for (uint16_t* colour : {redOutput, blueOutput})
        *colour = ToGrey(((int64_t{*colour} + 8) << kShareShift) / sum * scaled / kShareUnit);
    return 1;
}

int RGBMoireFilter006::PixelKorrektur4(ptrdiff_t, ptrdiff_t out)
{
    if (mark.data[out] == 0)
        return 1;
    const int old = greenOut->data[out];
    // Only colour sites are written in this pass and only green sites are read as neighbours, so
    // the order of the cells does not affect the result.
    const int64_t green = ColourSiteGreen(out, std::max(old, 1));
    greenOut->data[out] = static_cast<uint16_t>(green);
    uint16_t& red = redOut->data[out];
    uint16_t& blue = blueOut->data[out];
    const int64_t sum = int64_t{red} + old + blue;
    // An all-black pixel has no shares to keep; it takes the new green and its red and blue stay
    // 0.
    if (sum <= 0)
        return 1;
    // Dividing the new green by its old share gives the new sum, which is then split by the old
    // shares. Red 100, green 200, blue 100 with a new green of 300: q is 8192, scaled 600, r and b
    // 4096, so red and blue become 150. An old green of 0 would make q 0, hence the lower bound.
    const int64_t q = std::max<int64_t>(int64_t{old} * kShareUnit / sum, 1);
    const int64_t scaled = green * kShareUnit / q;
    const int64_t r = int64_t{red} * kShareUnit / sum;
    const int64_t b = int64_t{blue} * kShareUnit / sum;
    red = ToGrey(r * scaled / kShareUnit);
    blue = ToGrey(b * scaled / kShareUnit);
    return 1;
}

RGBMoireFilter007::RGBMoireFilter007(int maxGrey) : RGBMoireFilter006(maxGrey) {}
RGBMoireFilter007::~RGBMoireFilter007() = default;

int RGBMoireFilter007::GruenKruemmung(const uint16_t* centre, int k)
{
    const int p = centre[-k];
    const int q = centre[k];
    const int g = centre[0];
    // A centre of 100 between 110 and 130 gives 100 per mille; a centre of 10 between 40 and 50
    // would give 3000 and is cut to 1000. A centre of 0 has no ratio and takes the limit directly.
    if (g < std::min(p, q))
        return g == 0 ? 1000 : std::min((std::min(p, q) - g) * 1000 / g, 1000);
    // Here g exceeds two values that are not negative, so it is at least 1 and can divide. A
    // centre of 100 between 80 and 60 gives -200.
    if (g > std::max(p, q))
        return std::max((std::max(p, q) - g) * 1000 / g, -1000);
    return 0;
}

int RGBMoireFilter007::SetParameter(int* ints, double* doubles)
{
    // The base class sees the array from int 4 on, so its own index 0 is int 4 here. Null is
    // answered first, before an offset could turn it into a pointer that no longer tests as null.
    return ints == nullptr ? 1 : RGBMoireFilter006::SetParameter(ints + 4, doubles);
}

int RGBMoireFilter007::GetParameter(int* ints, double* doubles)
{
    return ints == nullptr ? 1 : RGBMoireFilter006::GetParameter(ints + 4, doubles);
}
