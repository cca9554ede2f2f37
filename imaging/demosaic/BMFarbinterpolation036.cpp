/*
 * Rebuilds colour by separating chromaticity from brightness. After the green stages, the output
 * planes serve in turn as storage for tones, averaged tones and chromaticities, and only the last
 * pass turns them into colours. Each pass therefore depends on what the one before left at
 * particular sites, and neither their order nor their storage places can be changed alone. Within
 * a pass the steps also communicate through members: the direction arrays between measuring and
 * averaging, and colourSum between finding the sum and scaling by it.
 */
#include "imaging/demosaic/BMFarbinterpolation036.h"

#include <algorithm>
#include <cstdio>

#include "imaging/demosaic/DemosaicArithmetic.h"

using gravimund::demosaic::Abs;
using gravimund::demosaic::Clamp;
using gravimund::demosaic::Saturate;

namespace {

constexpr int kPasses = 9;
constexpr int kPassBorder = 4;
// Pixels per progress unit of passes 1 to 9, and the tenth entry.
constexpr int kDivisors[] = {2800, 2833, 17540, 18870, 18520, 1872, 10990, 4184, 3861, 1000};

enum PlaneIndex { Red, Green, Blue };

// Keeps divisors and direction spreads positive, so a flat direction still counts with a spread of
// 1.
int64_t AtLeastOne(int64_t value)
{
    return value > 0 ? value : 1;
}

}  // namespace

BMFarbinterpolation036::BMFarbinterpolation036()
{
    passCount = kPasses;
    std::fill_n(border, kPasses, kPassBorder);
    std::copy(std::begin(kDivisors), std::end(kDivisors), divisor);
    pixelRemainder = startRemainder = messagesSent = totalMessages = 0;
    // The border stays as the passes left it.
    finalRing = 0;
}

void BMFarbinterpolation036::Log(int step, const char* name)
{
    char text[CTimeTable::kNameLength];
    std::snprintf(text, sizeof text, "%s : %d %d %d %d", name, validRows, validCols, pixelRemainder, messagesSent);
    timeTable->AddEintrag(step, text);
}

int BMFarbinterpolation036::Interpolate(CBereich_Offset* newRegion, CI2Matrix* newMosaic, CI2Matrix* newRed,
                                        CI2Matrix* newGreen, CI2Matrix* newBlue)
{
    timeTable->Reset();
    if (const int code = BeginRun(newRegion, newMosaic, newRed, newGreen, newBlue); code != 0)
        return code;
    AssignAlternates();
    Log(0, "Start BMI");
    static const char* const kGreenSteps[] = {"Gruen Kruemmungs-IP", "Gruen Richtungswichtung",
                                              "Gruen Richtungsmittelung"};
    std::vector<Stage> stages;
    // The step number k indexes the names from 1, so it has to stay within 1 to 3.
    AppendGreenStages(stages, [this](int k) { Log(k, kGreenSteps[k - 1]); }, true);

    // The references name the member cell pointers, so the steps follow the walk as it moves. The
    // lambdas may hold them because the stages run before this method returns.
    CellPointers& r = targetCell[Red];
    CellPointers& g = targetCell[Green];
    CellPointers& b = targetCell[Blue];
    const int w = targetCols;
    // Each pass with the plane rows it reads above and below its own and its entry.
    const auto pass = [&](auto steps, int reach, int step, const char* name) {
        stages.push_back(Walk4Stage(steps, reach, true));
        // step and name are captured by value, since the parameters of pass are gone when the
        // stage finishes.
        stages.back().after = [this, step, name] { Log(step, name); };
    };
    pass([this, &r, &g, &b] {
        FarbtonBerechnung1(r.tl, mosaicCell, g.tl);
        FarbtonBerechnung1(b.br, mosaicCell + mosaicColsPlus1, g.br);
    }, 0, 4, "reduzierte Rot- und Blautoene auf Rot und Blau");
    // Each call writes the site between two samples of one colour. The red calls write to the
    // right and below, the blue ones above and to the left, so both green sites of the cell
    // receive both tones.
    pass([this, &r, &b, w] {
        FarbtonBerechnung2(r.tl, 1);
        FarbtonBerechnung2(r.tl, w);
        FarbtonBerechnung2(b.br, -w);
        FarbtonBerechnung2(b.br, -1);
    }, 2, 5, "reduzierte Rot- und Blautoene auf HG und DG");
    // The averages around the greens wait in the red and blue sites, which no later cell of
    // this pass reads.
    pass([this, &r, &b] {
        for (CellPointers* tone : {&r, &b}) {
            // Measuring fills the direction arrays and the next call reduces them to one value, so
            // each pair must stay together. The average for tr is kept in tl and the one for bl in
            // br, which leaves the green sites unchanged for the cells that follow.
            FarbtonRichtungsMittelung2(tone->tr);
            FarbtonRichtungsMittelung1(tone->tl);
            FarbtonRichtungsMittelung2(tone->bl);
            FarbtonRichtungsMittelung1(tone->br);
        }
    }, 2, 6, "Richtungsmittelung red. R und B Toene auf HG und DG");
    // The tones come from where the previous pass parked them: tl for the light green site, br for
    // the dark one.
    pass([this, &r, &g, &b] {
        FarbtonBerechnung3(g.tr, r.tr, b.tr, r.tl, b.tl);
        FarbtonBerechnung3(g.bl, r.bl, b.bl, r.br, b.br);
    }, 0, 7, "Farbtoene auf Hell- und Dunkelgruen");
    pass([this, &r, &g, &b] {
        *r.tl = *g.tl;
        *b.br = *g.br;
        // The green of these sites has just been saved in the site's own colour plane, because its
        // place now takes the green chromaticity. The four blends read only direct neighbours,
        // which are green sites that this pass does not write.
        for (uint16_t* site : {g.tl, g.br, r.br, b.tl}) {
            FarbtonRichtungsMittelung4(site);
            FarbtonRichtungsMittelung3(site);
        }
    }, 1, 8, "Farbtoene auf Rot und Blau");
    pass([this] {
        RotPixelFarben();
        HellgruenPixelFarben();
        DunkelgruenPixelFarben();
        BlauPixelFarben();
    }, 0, 9, "Farbberechnung aller Pixel");
    RunStages(stages);
    ParameterExit();
    Log(10, "Bildcopy oder Randspiegelung");
    // The rest is expressed in thousandths of the current divisor: 1930 pixels at a divisor of
    // 3861 give 499. The product is formed in 64 bits so that it cannot overflow.
    if (currentDivisor > 0)
        startRemainder = Saturate(int64_t{pixelRemainder} * 1000 / currentDivisor);
    return 0;
}

// Goes past 034's version, which would also fill the ratio buffers. The four walk methods belong
// together, because 034's cell and row steps rely on buffer pointers set by its own entry.
int BMFarbinterpolation036::InitPointerBereich4()
{
    return BMFarbinterpolation014::InitPointerBereich4();
}

int BMFarbinterpolation036::UpdatePointerUndWerteZeilenanfang4()
{
    return BMFarbinterpolation014::UpdatePointerUndWerteZeilenanfang4();
}

int BMFarbinterpolation036::UpdatePointerBayerzelle4()
{
    return BMFarbinterpolation014::UpdatePointerBayerzelle4();
}

int BMFarbinterpolation036::UpdatePointerZeilenende4()
{
    return BMFarbinterpolation014::UpdatePointerZeilenende4();
}

int BMFarbinterpolation036::Clamped(int64_t value) const
{
    return Clamp(value, minimum, maximum);
}

// The tone runs from 0 for no colour to K for no green. With K = 16383, a colour of 300 beside a
// green of 100 gives 12287.
int BMFarbinterpolation036::FarbtonBerechnung1(uint16_t* out, const uint16_t* p, const uint16_t* q)
{
    *out = static_cast<uint16_t>(int64_t{*p} * toneScale / AtLeastOne(int64_t{*p} + *q));
    return 1;
}

int BMFarbinterpolation036::FarbtonBerechnung2(uint16_t* v, int s)
{
    v[s] = static_cast<uint16_t>((v[0] + v[2 * s]) >> 1);
    return 1;
}

// The values 100, 120, 110 give a mean of 110 and a spread of 20 + 10 = 30.
int BMFarbinterpolation036::FarbtonRichtungswerte1(const uint16_t* v, int s, int& mean, int& spread)
{
    mean = (v[-s] + v[0] + v[s]) / 3;
    spread = static_cast<int>(AtLeastOne(Abs(v[0] - v[-s]) + Abs(v[s] - v[0])));
    return 1;
}

int BMFarbinterpolation036::FarbtonRichtungswerte2(const uint16_t* v, int s, int& mean, int& spread)
{
    mean = (v[-s] + v[s]) >> 1;
    spread = static_cast<int>(AtLeastOne(Abs(v[s] - v[-s])));
    return 1;
}

// From a green site all four steps lead to green sites again, so only values of the same tone
// plane's green sites are compared.
int BMFarbinterpolation036::FarbtonRichtungsMittelung2(const uint16_t* v)
{
    const int w = targetCols;
    const int steps[4] = {2, 2 * w, w + 1, w - 1};
    for (int k = 0; k < 4; ++k)
        FarbtonRichtungswerte1(v, steps[k], directionMean[k], directionSpread[k]);
    return 1;
}

int BMFarbinterpolation036::FarbtonRichtungsMittelung1(uint16_t* out)
{
    int64_t total = 0;
    for (const int spread : directionSpread)
        total += spread;
    int64_t weighted = 0;
    // A direction weighs more the smaller its own spread is. The four weights add up to 3 * total,
    // hence the divisor. Spreads 1, 1, 1, 7 give weights 9, 9, 9, 3, so means 100, 100, 100, 200
    // average to 3300 / 30 = 110.
    for (int k = 0; k < 4; ++k)
        weighted += (total - directionSpread[k]) * directionMean[k];
    *out = static_cast<uint16_t>(weighted / (3 * total));
    return 1;
}

// Sets only the first two direction entries, the ones FarbtonRichtungsMittelung3 reads.
int BMFarbinterpolation036::FarbtonRichtungsMittelung4(const uint16_t* v)
{
    FarbtonRichtungswerte2(v, 1, directionMean[0], directionSpread[0]);
    FarbtonRichtungswerte2(v, targetCols, directionMean[1], directionSpread[1]);
    return 1;
}

// Means 100 and 200 with spreads 10 and 30 give (100 * 30 + 200 * 10) / 40 = 125, nearer to the
// smoother horizontal one. The divisor is at least 2.
int BMFarbinterpolation036::FarbtonRichtungsMittelung3(uint16_t* out)
{
    const int64_t mh = directionMean[0], sh = directionSpread[0];
    const int64_t mv = directionMean[1], sv = directionSpread[1];
    *out = static_cast<uint16_t>((mh * sv + mv * sh) / (sh + sv));
    return 1;
}

int BMFarbinterpolation036::FarbtonBerechnung3(uint16_t* green, uint16_t* red, uint16_t* blue,
                                               const uint16_t* toneRed, const uint16_t* toneBlue)
{
    // Solves the tone for its colour, C = G T / (K - T), and then scales all three to a sum of K.
    // A green of 100 with tones 12287 and 8191 gives 299 and 99, a sum of 498, and chromaticities
    // 3289, 9836 and 3256 for green, red and blue. Rounding down keeps their total at or below K.
    const int64_t k = toneScale, g = *green;
    // A tone of K (no green beside the colour) would leave nothing to divide by.
    const int64_t r = AtLeastOne(g * *toneRed / AtLeastOne(k - *toneRed));
    const int64_t b = AtLeastOne(g * *toneBlue / AtLeastOne(k - *toneBlue));
    const int64_t g1 = AtLeastOne(g);
    const int64_t sum = r + b + g1;
    *green = static_cast<uint16_t>(k * g1 / sum);
    *red = static_cast<uint16_t>(k * r / sum);
    *blue = static_cast<uint16_t>(k * b / sum);
    return 1;
}

int BMFarbinterpolation036::FarbSummenberechnung1(int p, int q, int r)
{
    colourSum = Saturate(int64_t{toneScale} * p / AtLeastOne(int64_t{toneScale} - q - r));
    return 1;
}

// Recovers R + G + B from a known green p and its chromaticity q: 100 * 16383 / 3289 gives 498.
// The result stays in colourSum for the scaling calls that follow.
int BMFarbinterpolation036::FarbSummenberechnung2(int p, int q)
{
    colourSum = Saturate(int64_t{p} * toneScale / (q != 0 ? q : 1));
    return 1;
}

int BMFarbinterpolation036::Farbwertberechnung1(uint16_t* p)
{
    *p = static_cast<uint16_t>(Clamped(int64_t{*p} * colourSum / toneScale));
    return 1;
}

// The third chromaticity is what the other two leave of K, so it needs no storage: K - 3289 - 3256
// = 9838, which at a sum of 498 gives 299.
int BMFarbinterpolation036::Farbwertberechnung2(uint16_t* out, int p, int q)
{
    *out = static_cast<uint16_t>(Clamped((int64_t{toneScale} - p - q) * colourSum / toneScale));
    return 1;
}

void BMFarbinterpolation036::ColourSiteColours(uint16_t* CellPointers::*site, int own, int other)
{
    uint16_t* const colour = targetCell[own].*site;
    uint16_t* const green = targetCell[Green].*site;
    // Both values are taken first because their places are overwritten below. The own colour must
    // also be computed while the other plane still holds its chromaticity, that is, before
    // Farbwertberechnung1 turns that into a colour.
    const int saved = *colour, g = *green;
    FarbSummenberechnung2(saved, g);
    Farbwertberechnung2(colour, g, *(targetCell[other].*site));
    Farbwertberechnung1(targetCell[other].*site);
    *green = static_cast<uint16_t>(Clamped(saved));
}

int BMFarbinterpolation036::RotPixelFarben()
{
    ColourSiteColours(&CellPointers::tl, Red, Blue);
    return 1;
}

int BMFarbinterpolation036::BlauPixelFarben()
{
    ColourSiteColours(&CellPointers::br, Blue, Red);
    return 1;
}

void BMFarbinterpolation036::GreenSiteColours(uint16_t* green, uint16_t* red, uint16_t* blue, int measured)
{
    // The sum needs the green chromaticity, so the measured green may replace it only at the end.
    FarbSummenberechnung2(measured, *green);
    Farbwertberechnung1(red);
    Farbwertberechnung1(blue);
    *green = static_cast<uint16_t>(Clamped(measured));
}

int BMFarbinterpolation036::HellgruenPixelFarben()
{
    // The green is taken from the mosaic again, since the green plane has held a chromaticity at
    // this site since pass 7.
    GreenSiteColours(targetCell[Green].tr, targetCell[Red].tr, targetCell[Blue].tr, mosaicCell[1]);
    return 1;
}

int BMFarbinterpolation036::DunkelgruenPixelFarben()
{
    GreenSiteColours(targetCell[Green].bl, targetCell[Red].bl, targetCell[Blue].bl, mosaicCell[mosaicCols]);
    return 1;
}
