// The per-cell operations and per-sample estimators of the colour-tone algorithm.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <tuple>
#include <utility>

#include "imaging/demosaic/BMFarbinterpolationD001.h"
#include "imaging/demosaic/DemosaicArithmetic.h"
#include "imaging/demosaic/DirectionalGreen.h"

using gravimund::demosaic::Abs;
using gravimund::demosaic::Clamp;
using gravimund::demosaic::Reciprocal;
using gravimund::demosaic::Saturate;
using gravimund::demosaic::Truncate;

namespace {

// The cast keeps the low 16 bits and does not saturate, so 65536 would turn into 0. Callers clamp
// first or pass a weighted mean, which stays between the samples it was formed from.
uint16_t Sample(int64_t value)
{
    return static_cast<uint16_t>(value);
}

// The variant whose red and blue tones lie closer together weighs more.
void BlendTones(int redH, int redV, int blueH, int blueV, uint16_t* red, uint16_t* blue)
{
    // The weights are crossed: each variant is weighed by the red-blue distance of the other one.
    // With tones 100 and 110 horizontally and 200 and 230 vertically, weightH is 30 and weightV
    // 10, so red becomes (100 * 30 + 200 * 10) / 40 = 125, nearer the horizontal value. If red
    // equals blue in both variants there is no weight to divide by and the horizontal tones are
    // taken.
    const int64_t weightH = Abs(int64_t{redV} - blueV);
    const int64_t weightV = Abs(int64_t{redH} - blueH);
    if (weightH + weightV > 0) {
        *red = Sample((redH * weightH + redV * weightV) / (weightH + weightV));
        *blue = Sample((blueH * weightH + blueV * weightV) / (weightH + weightV));
    } else {
        *red = Sample(redH);
        *blue = Sample(blueH);
    }
}

} // namespace

int64_t BMFarbinterpolationD001::CurvatureEstimate(const uint16_t* p, int d) const
{
    return gravimund::demosaic::DirectionalGreenEstimate(p, d);
}

// Holds the estimate to minimum..maximum before it narrows to int here and to 16 bits in the
// callers.
int BMFarbinterpolationD001::DirectionalGreen(const uint16_t* p, int d) const
{
    return Clamp(CurvatureEstimate(p, d), minimum, maximum);
}

// The blue site lies one mosaic row below and one column right of the cell's first site. Its
// horizontal green goes to p11 and its vertical green to p12 of A; the tone and weighing methods
// rely on this pairing of slots.
int BMFarbinterpolationD001::GruenAufBlauInterpolation()
{
    const uint16_t* blueSite = mosaicCell + mosaicCols + 1;
    *groupA.p11 = Sample(KruemmungsInterpolationW(blueSite));
    *groupA.p12 = Sample(KruemmungsInterpolationS(blueSite));
    return 1;
}

// The counterpart for the red site, which is the cell's first sample: horizontal green in p00,
// vertical green in p01.
int BMFarbinterpolationD001::GruenAufRotInterpolation()
{
    *groupA.p00 = Sample(KruemmungsInterpolationW(mosaicCell));
    *groupA.p01 = Sample(KruemmungsInterpolationS(mosaicCell));
    return 1;
}

// First form: the measured colour of the site and the other colour correlated from the diagonal
// sites, each variant guided by its own directional green in A; red tones into B, blue into C.
void BMFarbinterpolationD001::FirstFormTones(const uint16_t* site, Slot horizontal, Slot vertical, bool redSite)
{
    // A guides the correlation here, so both green variants must already stand in A, at this site
    // and at its diagonal neighbours.
    for (Slot slot : {horizontal, vertical})
        WriteFirstFormTones(slot, site[0], FarbKorrelation3m2(groupA.*slot, site), redSite);
}

// A tone is a colour's share in the sum of green, red and blue. redSite tells which of the two
// colours was measured; swapping it would exchange the red and blue tones in B and C.
void BMFarbinterpolationD001::WriteFirstFormTones(Slot slot, int64_t measured, int64_t estimate, bool redSite)
{
    const int64_t sum = *(groupA.*slot) + measured + estimate;
    const int64_t redValue = redSite ? measured : estimate, blueValue = redSite ? estimate : measured;
    *(groupB.*slot) = gravimund::demosaic::ToneShare(redValue, sum, toneScale);
    *(groupC.*slot) = gravimund::demosaic::ToneShare(blueValue, sum, toneScale);
}

int BMFarbinterpolationD001::FarbtonAufRotBerechnung()
{
    FirstFormTones(mosaicCell, &WorkGroup::p00, &WorkGroup::p01, true);
    return 1;
}

int BMFarbinterpolationD001::FarbtonAufBlauBerechnung()
{
    FirstFormTones(mosaicCell + mosaicCols + 1, &WorkGroup::p11, &WorkGroup::p12, false);
    return 1;
}

// Second form: the adapted colour value of each variant in B and the other colour correlated
// from the diagonal sites of B, guided by the green plane; every value raised by the offset.
void BMFarbinterpolationD001::SecondFormTones(const uint16_t* green, Slot horizontal, Slot vertical, bool redSite,
                                              int& redH, int& redV, int& blueH, int& blueV)
{
    // Both variants share the one green value of the site, but each correlates within its own slot
    // of B. B must therefore hold adapted colour values, not first form tones, here and at the
    // diagonal neighbours.
    for (auto [slot, redTone, blueTone] : {std::tuple{horizontal, &redH, &blueH}, {vertical, &redV, &blueV}})
        SecondFormTone(*(groupB.*slot), FarbKorrelation3m2Neu(green, groupB.*slot), *green, redSite, *redTone,
                       *blueTone);
}

void BMFarbinterpolationD001::SecondFormTone(int64_t adapted, int64_t estimate, int64_t greenValue, bool redSite,
                                             int& redTone, int& blueTone) const
{
    const int64_t redValue = redSite ? adapted : estimate, blueValue = redSite ? estimate : adapted;
    // The offset enters once per colour, so with all three values at 0 the sum is 3 * toneOffset;
    // it has to be non-zero for the divisions below. Equal red, green and blue give each tone a
    // third of toneScale, rounded down.
    const int64_t sum = (redValue + toneOffset) + (greenValue + toneOffset) + (blueValue + toneOffset);
    redTone = static_cast<int>(toneScale * (redValue + toneOffset) / sum);
    blueTone = static_cast<int>(toneScale * (blueValue + toneOffset) / sum);
}

// Leaves its four results in the redSite members, where FarbtonAnpassungRotUndBlau picks them up.
// RotWertAnpassungAnGruenRichtung has to have filled p00 and p01 of B before.
int BMFarbinterpolationD001::FarbtonAufRotBerechnungNeu()
{
    SecondFormTones(greenGroup.p00, &WorkGroup::p00, &WorkGroup::p01, true, redSiteRedH, redSiteRedV, redSiteBlueH,
                    redSiteBlueV);
    return 1;
}

int BMFarbinterpolationD001::FarbtonAufBlauBerechnungNeu()
{
    SecondFormTones(greenGroup.p11, &WorkGroup::p11, &WorkGroup::p12, false, blueSiteRedH, blueSiteRedV, blueSiteBlueH,
                    blueSiteBlueV);
    return 1;
}

// Reads the eight tone members left by FarbtonAufRotBerechnungNeu and FarbtonAufBlauBerechnungNeu,
// so both must have run for this same cell; otherwise values of an earlier cell are blended in.
int BMFarbinterpolationD001::FarbtonAnpassungRotUndBlau()
{
    BlendTones(redSiteRedH, redSiteRedV, redSiteBlueH, redSiteBlueV, redGroup.p00, blueGroup.p00);
    BlendTones(blueSiteRedH, blueSiteRedV, blueSiteBlueH, blueSiteBlueV, redGroup.p11, blueGroup.p11);
    return 1;
}

// The tone curvature of a site's horizontal variant along its row (a) and of its vertical variant
// along its column (b): the variant whose tones are smoother along its own direction wins.
void BMFarbinterpolationD001::ToneCurvatures(Slot horizontal, Slot vertical, int64_t& a, int64_t& b)
{
    // Red tones come from B and blue tones from C. The row step of 2 skips the directly adjacent
    // sample, so tones two columns to either side must be ready before a site is weighed.
    a = FarbtonKruemmungsMass(groupB.*horizontal, groupC.*horizontal, 2);
    b = FarbtonKruemmungsMass(groupB.*vertical, groupC.*vertical, planeCols2);
}

void BMFarbinterpolationD001::WeighGreenAndTone(Slot horizontal, Slot vertical, uint16_t* green, uint16_t* red,
                                                uint16_t* blue)
{
    int64_t a = 0, b = 0;
    ToneCurvatures(horizontal, vertical, a, b);
    // The weights are crossed, as a large curvature counts against its own variant: with h = 400,
    // v = 500, a = 1 and b = 3 the result is (400 * 3 + 500 * 1) / 4 = 425. If both curvatures are
    // 0, the plain mean avoids a division by zero.
    for (auto [plane, target] : {std::pair{&groupA, green}, {&groupB, red}, {&groupC, blue}}) {
        const int64_t h = *(plane->*horizontal), v = *(plane->*vertical);
        *target =
            Sample(a + b >= 1 ? Truncate(static_cast<float>(h * b + v * a) / static_cast<float>(a + b)) : (h + v) / 2);
    }
}

// Weighs as WeighGreenAndTone does, but writes green alone and multiplies by a reciprocal instead
// of dividing. Float rounding ahead of the truncation may make the two forms differ by one, so
// they are not interchangeable where results must match exactly.
void BMFarbinterpolationD001::WeighGreen(Slot horizontal, Slot vertical, uint16_t* green)
{
    int64_t a = 0, b = 0;
    ToneCurvatures(horizontal, vertical, a, b);
    const int64_t h = *(groupA.*horizontal), v = *(groupA.*vertical);
    *green =
        Sample(a + b >= 1 ? Truncate(static_cast<float>(h * b + v * a) * Reciprocal(reciprocal, a + b)) : (h + v) / 2);
}

int BMFarbinterpolationD001::GruenUndFarbtonWichtungAufRot()
{
    WeighGreenAndTone(&WorkGroup::p00, &WorkGroup::p01, greenGroup.p00, redGroup.p00, blueGroup.p00);
    return 1;
}

int BMFarbinterpolationD001::GruenUndFarbtonWichtungAufBlau()
{
    WeighGreenAndTone(&WorkGroup::p11, &WorkGroup::p12, greenGroup.p11, redGroup.p11, blueGroup.p11);
    return 1;
}

int BMFarbinterpolationD001::GruenWichtungAufRot()
{
    WeighGreen(&WorkGroup::p00, &WorkGroup::p01, greenGroup.p00);
    return 1;
}

int BMFarbinterpolationD001::GruenWichtungAufBlau()
{
    WeighGreen(&WorkGroup::p11, &WorkGroup::p12, greenGroup.p11);
    return 1;
}

// Adapts the measured red once along the row and once along the column, each time with the
// matching steps in mosaic and green plane. The results go into B, which also carries first form
// red tones; where both use the same plane, ToneCurvatures must be done with those first,
// including its reads from neighbouring sites.
int BMFarbinterpolationD001::RotWertAnpassungAnGruenRichtung()
{
    *groupB.p00 = Sample(FarbAnpassung(mosaicCell, greenGroup.p00, 1, 1));
    *groupB.p01 = Sample(FarbAnpassung(mosaicCell, greenGroup.p00, mosaicCols, planeCols));
    return 1;
}

int BMFarbinterpolationD001::BlauWertAnpassungAnGruenRichtung()
{
    const uint16_t* blueSite = mosaicCell + mosaicCols + 1;
    *groupB.p11 = Sample(FarbAnpassung(blueSite, greenGroup.p11, 1, 1));
    *groupB.p12 = Sample(FarbAnpassung(blueSite, greenGroup.p11, mosaicCols, planeCols));
    return 1;
}

// Adds the curvature of the red tone and that of the blue tone, so a variant is only rated smooth
// if both are.
int BMFarbinterpolationD001::FarbtonKruemmungsMass(const uint16_t* p, const uint16_t* q, int d)
{
    return KruemmungsMass(p, d) + KruemmungsMass(q, d);
}

// Works in place: r and b come in as tones and go out as colour values, so a second call on the
// same sample would take colours for tones.
int BMFarbinterpolationD001::FarbBerechnung(uint16_t* r, const uint16_t* g, uint16_t* b)
{
    const int64_t redTone = *r, blueTone = *b, greenValue = *g;
    // Green's share is what red and blue leave of toneScale, which gives the sum of all three
    // colours. With a toneScale of 1000, tones of 250 each and green 400, the sum is 1000 * 400 /
    // 500 = 800 and red and blue become 200 each. The condition keeps the divisor at 1 or more;
    // without a green share left, the sum is taken as for grey.
    int64_t sum =
        redTone + blueTone < toneScale ? toneScale * greenValue / (toneScale - redTone - blueTone) : 3 * greenValue;
    // A green share close to 0 makes the quotient very large; the cap bounds how far the sum may
    // exceed green.
    sum = std::min(sum, greenValue + sumCap);
    const int64_t redValue = sum != 0 ? sum * redTone / toneScale : 0;
    const int64_t blueValue = sum != 0 ? sum * blueTone / toneScale : 0;
    *r = Sample(Clamp(redValue, minimum, maximum));
    *b = Sample(Clamp(blueValue, minimum, maximum));
    return 1;
}

int BMFarbinterpolationD001::KruemmungsInterpolation(const uint16_t* p, int d)
{
    return DirectionalGreen(p, d);
}

int BMFarbinterpolationD001::KruemmungsInterpolationW(const uint16_t* p)
{
    return DirectionalGreen(p, 1);
}

int BMFarbinterpolationD001::KruemmungsInterpolationS(const uint16_t* p)
{
    return DirectionalGreen(p, mosaicCols);
}

namespace {

// The guide and colour samples of one correlation: a = v(0), b = v(+dv), c = v(-dv), wp = w(+dw),
// wm = w(-dw), and the relative differences d = (wp - b)/b and e = (wm - c)/c where their guide
// is positive (0 otherwise).
struct CorrelationSamples {
    CorrelationSamples(const uint16_t* v, const uint16_t* w, int dv, int dw)
        : a(v[0]), b(v[dv]), c(v[-dv]), wp(w[dw]), wm(w[-dw]),
          d(b > 0 ? static_cast<float>(wp - b) / static_cast<float>(b) : 0.0f),
          e(c > 0 ? static_cast<float>(wm - c) / static_cast<float>(c) : 0.0f)
    {}

    // The colour ratio form: a side whose guide is not positive is left out, the nearer
    // neighbour weighs more. False when neither guide is positive.
    bool Ratio(float& f) const
    {
        const float fa = static_cast<float>(a);
        if (b > 0 && c > 0) {
            // The distances are crossed, so the side whose guide is closer to a counts more: a =
            // 100, b = 110 and c = 130 give d a weight of 30 and e one of 10.
            const int toC = std::abs(a - c), toB = std::abs(a - b);
            const float q = toC + toB > 0 ? (d * static_cast<float>(toC) + e * static_cast<float>(toB)) /
                                                static_cast<float>(toC + toB)
                                          : (d + e) / 2.0f;
            f = fa + fa * q;
        } else if (c > 0) {
            f = fa + fa * e;
        } else if (b > 0) {
            // Equals a * wp / b: with a = 120, b = 100 and wp = 50, d is -0.5 and f is 60.
            f = fa + fa * d;
        } else {
            // f keeps the caller's value here, so it may be used only after a return of true.
            return false;
        }
        return true;
    }

    // The halving is done in int, so an odd sum loses its half before the conversion to float.
    float Mean() const { return static_cast<float>((wp + wm) / 2); }

    // These must stay declared ahead of d and e: members are initialised in order of declaration,
    // and the initialisers of d and e read them.
    int a, b, c, wp, wm;
    float d, e;
};

} // namespace

int BMFarbinterpolationD001::FarbKorrelation3(const uint16_t* v, const uint16_t* w, int dv, int dw)
{
    const CorrelationSamples s(v, w, dv, dw);
    const float fa = static_cast<float>(s.a);
    float f = 0.0f;
    // Equal guides leave no slope to interpolate along, so the mean relative difference is used. A
    // guide outside the range of its neighbours takes the ratio form; as b and c differ there, one
    // is positive and Ratio always sets f. Otherwise f is interpolated linearly: a = 120, b = 140,
    // c = 100, wp = 60 and wm = 40 give 40 + 20 / 40 * 20 = 50.
    if (s.b == s.c)
        f = s.c > 0 ? fa + fa * (s.d + s.e) / 2.0f : s.Mean();
    else if (s.a < std::min(s.b, s.c) || s.a > std::max(s.b, s.c))
        s.Ratio(f);
    else
        f = static_cast<float>(s.wm) +
            static_cast<float>(s.a - s.c) / static_cast<float>(s.b - s.c) * static_cast<float>(s.wp - s.wm);
    // A smaller number means a more reliable estimate. It adds the deviation of f, before
    // clamping, from the middle of wp and wm to their distance: the interpolation example above
    // gives 0 + 20 = 20. Every call overwrites the member.
    reliability = Saturate(Truncate(std::fabs(static_cast<float>(s.wp + s.wm) - 2.0f * f)) + std::abs(s.wp - s.wm));
    return Clamp(Truncate(f), minimum, maximum);
}

int BMFarbinterpolationD001::FarbKorrelation3alt(const uint16_t* v, const uint16_t* w, int dv, int dw)
{
    const CorrelationSamples s(v, w, dv, dw);
    float f = 0.0f;
    // The ratio form is used wherever a guide is positive, with no linear interpolation between
    // the neighbours as in FarbKorrelation3.
    if (s.Ratio(f)) {
        reliability = Saturate(Truncate(std::fabs(s.d - s.e)));
    } else {
        f = s.Mean();
        reliability = std::abs(s.wp - s.wm);
    }
    return Clamp(Truncate(f), minimum, maximum);
}

// The two diagonal correlations, each weighed by the other's reliability.
int BMFarbinterpolationD001::DiagonalCorrelation(const uint16_t* v, const uint16_t* w, int wMinus, int wPlus)
{
    const int64_t e1 = FarbKorrelation3(v, w, planeDiagMinus, wMinus);
    // Has to be saved before the second call, which overwrites reliability.
    const int64_t r1 = reliability;
    const int64_t e2 = FarbKorrelation3(v, w, planeDiagPlus, wPlus);
    const int64_t r2 = reliability;
    // The smaller number gets the larger weight through the crossing: e1 = 300 with r1 = 1 and e2
    // = 340 with r2 = 3 give (340 * 1 + 300 * 3) / 4 = 310.
    if (r1 + r2 >= 1)
        return static_cast<int>(Truncate(static_cast<float>(e2 * r1 + e1 * r2) * Reciprocal(reciprocal, r1 + r2)));
    return static_cast<int>((e1 + e2) / 2);
}

int BMFarbinterpolationD001::FarbKorrelation3m2(const uint16_t* v, const uint16_t* w)
{
    // The guide lies in a plane and the colour in the mosaic, so each is given the diagonal steps
    // of its own row length.
    return DiagonalCorrelation(v, w, mosaicDiagMinus, mosaicDiagPlus);
}

int BMFarbinterpolationD001::FarbKorrelation3m2Neu(const uint16_t* v, const uint16_t* w)
{
    return DiagonalCorrelation(v, w, planeDiagMinus, planeDiagPlus);
}

int BMFarbinterpolationD001::KruemmungsMass(const uint16_t* p, int d)
{
    const int plus = p[d], minus = p[-d];
    // Slope plus second difference comes to twice the larger distance of a neighbour from the
    // centre: 100 between 104 and 110 gives 6 + 14 = 20. It is 0 only when all three samples are
    // equal.
    return std::abs(plus - minus) + std::abs(plus + minus - 2 * p[0]);
}

int BMFarbinterpolationD001::AchsenKreuzInterpolation(uint16_t* p)
{
    const int64_t left = p[-1], right = p[1], up = p[-planeCols], down = p[planeCols];
    // The direction with the smaller gradient gets the larger weight. Left 100, right 120, up 50
    // and down 130 give gradients 20 and 80 and means 110 and 90, hence (80 * 110 + 20 * 90) / 100
    // = 106. The old value of p is not read, but its four neighbours must be final.
    const int64_t gradientH = Abs(right - left), gradientV = Abs(up - down);
    const int64_t meanH = (left + right) / 2, meanV = (up + down) / 2;
    *p = Sample(gradientH + gradientV > 0 ? (gradientV * meanH + gradientH * meanV) / (gradientH + gradientV)
                                          : (meanV + meanH) / 2);
    return 1;
}

// dm and dg must describe the same direction, one in mosaic steps and the other in plane steps, or
// measured and re-estimated green of different sites would be compared.
int BMFarbinterpolationD001::FarbAnpassung(const uint16_t* m, const uint16_t* g, int dm, int dg)
{
    // The colour value follows the ratio of re-estimated to measured green; the side with the
    // closer green weighs more.
    const int measuredMinus = m[-dm], measuredPlus = m[dm];
    const int greenMinus = g[-dg], greenPlus = g[dg];
    // A measured green of 0 has no usable ratio and counts as 1, leaving the colour unchanged from
    // that side.
    const float ratioMinus = measuredMinus > 0 ? static_cast<float>(greenMinus) * reciprocal[measuredMinus] : 1.0f;
    const float ratioPlus = measuredPlus > 0 ? static_cast<float>(greenPlus) * reciprocal[measuredPlus] : 1.0f;
    const int edgeMinus = std::abs(g[0] - greenMinus), edgePlus = std::abs(g[0] - greenPlus);
    // The table is indexed here by a sum of two differences, so it must reach twice the largest
    // green difference, beyond the range of a single sample. Ratios of 1.0 (minus) and 1.5 (plus)
    // with edges of 10 and 30 give about (15 + 30) / 40 = 1.125.
    const float q = edgeMinus + edgePlus >= 1
                        ? (ratioPlus * static_cast<float>(edgeMinus) + ratioMinus * static_cast<float>(edgePlus)) *
                              reciprocal[edgeMinus + edgePlus]
                        : (ratioMinus + ratioPlus) / 2.0f;
    return Clamp(Truncate(static_cast<float>(m[0]) * q), minimum, maximum);
}

int BMFarbinterpolationD001::FarbtonInterpolation(uint16_t* p, const uint16_t* g)
{
    const std::ptrdiff_t n = planeCols;
    const int64_t up = p[-n], down = p[n], left = p[-1], right = p[1];
    const int64_t g0 = g[0], gUp = g[-n], gDown = g[n], gLeft = g[-1], gRight = g[1];
    // Each neighbour is weighed by the green distance of the opposite one. With g0 = 100, gUp = 90
    // and gDown = 130, up weighs 30 and down 10, so tones of 400 and 200 give 350.
    const int64_t weightUp = Abs(g0 - gDown), weightDown = Abs(g0 - gUp);
    const int64_t toneV =
        weightUp + weightDown > 0 ? (up * weightUp + down * weightDown) / (weightUp + weightDown) : (up + down) / 2;
    const int64_t weightLeft = Abs(g0 - gRight), weightRight = Abs(g0 - gLeft);
    const int64_t toneH = weightLeft + weightRight > 0
                              ? (left * weightLeft + right * weightRight) / (weightLeft + weightRight)
                              : (left + right) / 2;
    // The same measure as KruemmungsMass, taken on green. It is crossed again below: strong
    // activity along the row favours the vertical tone.
    const int64_t activityH = Abs(gLeft + gRight - 2 * g0) + Abs(gRight - gLeft);
    const int64_t activityV = Abs(gUp + gDown - 2 * g0) + Abs(gDown - gUp);
    *p = Sample(activityH + activityV > 0 ? (toneV * activityH + toneH * activityV) / (activityH + activityV)
                                          : (toneV + toneH) / 2);
    return 1;
}

int BMFarbinterpolationD001::FarbtonGlaettung(const uint16_t* p, const uint16_t* g, int d)
{
    // e1 belongs to the neighbour at +d but weighs the one at -d, so the side with the closer
    // green wins. The centre tone is left out, as it is the suspected peak.
    const int64_t e1 = Abs(int64_t{g[0]} - g[d]), e2 = Abs(int64_t{g[0]} - g[-d]);
    if (e1 + e2 > 0)
        return static_cast<int>((p[-d] * e1 + p[d] * e2) / (e1 + e2));
    return (p[d] + p[-d]) / 2;
}

// Packs two things into one number: 0 means no peak, the bit 0x8000 marks the planeDiagPlus
// direction, and the rest is the replacement tone. Tones must therefore stay below 0x8000.
int BMFarbinterpolationD001::FarbtonGlaettung(const uint16_t* p, const uint16_t* g)
{
    const int64_t antiDiagonal = PikDetektion(p, planeDiagMinus);
    const int64_t diagonal = PikDetektion(p, planeDiagPlus);
    if (antiDiagonal == 0 && diagonal == 0)
        return 0;
    if (antiDiagonal == 0)
        return FarbtonGlaettung(p, g, planeDiagPlus) + 0x8000;
    if (diagonal == 0)
        return FarbtonGlaettung(p, g, planeDiagMinus);
    // Each direction counts by the height of its own peak. With diagonal = 30, antiDiagonal = 10
    // and smoothed tones of 400 and 200, the value is 350, returned as 350 + 0x8000 = 33118.
    const int64_t value =
        (FarbtonGlaettung(p, g, planeDiagPlus) * diagonal + FarbtonGlaettung(p, g, planeDiagMinus) * antiDiagonal) /
        (antiDiagonal + diagonal);
    return static_cast<int>(value) + (diagonal > antiDiagonal ? 0x8000 : 0);
}

int BMFarbinterpolationD001::FarbtonGlaettung1(const uint16_t* w, uint16_t* p)
{
    int value = w[0];
    if (value == 0)
        return 1;
    // Counts only the sites that carry a mark; unmarked ones have returned with p untouched.
    ++smoothingCount;
    ApplySmoothing(w, p);
    return 1;
}

// Expects a non-zero w[0], which FarbtonGlaettung1 checks; a 0 would be taken as a tone and pull p
// down. The marks of the neighbours along the diagonal must be complete as well.
void BMFarbinterpolationD001::ApplySmoothing(const uint16_t* w, uint16_t* p) const
{
    int value = w[0];
    int offset = planeDiagMinus;
    // Undoes the packing: 33118 becomes tone 350 along planeDiagPlus. A tone of 500 is then
    // replaced by 350, or by (500 + 3 * 350) / 4 = 387 if a neighbour is marked.
    if (value >= 0x8000) {
        value -= 0x8000;
        offset = planeDiagPlus;
    }
    // A neighbour along the same diagonal that was a peak too: only pull the tone towards it.
    if (w[-offset] + w[offset] > 0)
        *p = Sample((int64_t{*p} + 3 * int64_t{value}) / 4);
    else
        *p = Sample(value);
}

// Returns how far the centre stands above or below both neighbours, 0 if it lies between them or
// equals one: 50 beside 30 and 40 gives 10.
int BMFarbinterpolationD001::PikDetektion(const uint16_t* p, int d)
{
    const int centre = p[0], high = std::max(p[d], p[-d]), low = std::min(p[d], p[-d]);
    if (centre > high)
        return centre - high;
    if (centre < low)
        return low - centre;
    return 0;
}
