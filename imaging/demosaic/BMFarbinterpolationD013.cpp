/*
 * Runs the interpolation with tone estimates made in pairs and a smoothing that skips sites with
 * nothing left to smooth. The tone forms correlate along both diagonals and mix the two results by
 * their reliabilities. Each smoothing pass then has two visits: the first stores proposed tones in
 * groups B and C, the second applies them and marks the diagonal neighbours for the next pass. The
 * tones at the green positions are filled in from the smoothed ones, and the colour step comes
 * last. Results travel between the methods through members that the next call overwrites, so the
 * call order matters.
 */
#include "imaging/demosaic/BMFarbinterpolationD013.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <initializer_list>
#include <tuple>
#include <typeinfo>

#include "imaging/demosaic/DemosaicArithmetic.h"
#include "imaging/demosaic/PairedTones.h"

using gravimund::demosaic::Abs;
using gravimund::demosaic::Clamp;
using gravimund::demosaic::Reciprocal;
using gravimund::demosaic::Saturate;
using gravimund::demosaic::Truncate;

namespace {

// The masks are not part of this set; the set 6 methods move their pointers by hand in the same
// rhythm as these groups.
constexpr unsigned kSmoothingSet = BMFarbinterpolationD000::kRedGroup | BMFarbinterpolationD000::kGreenGroup |
                                   BMFarbinterpolationD000::kBlueGroup | BMFarbinterpolationD001::kGroupB |
                                   BMFarbinterpolationD001::kGroupC;
// 257 is 0x0101. The tests only ask for non-zero, so this fill and the 1 written by
// FarbtonGlaettung1M mean the same.
constexpr uint16_t kEveryByteOne = 257;
// Bit 15 of a value stored in group B or C records that the planeDiagPlus direction prevailed; the
// tone sits in the bits below.
constexpr int kFlag = 0x8000;

} // namespace

BMFarbinterpolationD013::BMFarbinterpolationD013()
{
    RowForms forms;
    forms.pairedFirstForm = &gravimund::demosaic::PairedFirstFormRow;
    // The type given is this class itself, also when the constructor runs as part of a derived
    // object.
    TakeRowForms(forms, typeid(BMFarbinterpolationD013));
    // The area stops shrinking after step 6.
    for (int k = 0; k < kMaxSteps; ++k) {
        // Seven entries of 2 make BorderOver return 4 + 14 = 18 for 8 steps, and further smoothing
        // passes add nothing to it.
        border[k] = k <= 6 ? 2 : 0;
        sendInterval[k] = 10000;
    }
}

int BMFarbinterpolationD013::Interpolate(CBereich_Offset* newRegion, CI2Matrix* newMosaic, CI2Matrix* newRed,
                                         CI2Matrix* newGreen, CI2Matrix* newBlue)
{
    const int init = BeginRun(newRegion, newMosaic, newRed, newGreen, newBlue);
    if (init != 0)
        return init;
    const WorkPlaneRelease release(*this);
    stepCount = 8 + 2 * smoothingPasses;
    RunRefinedGreen();
    RunMaskedSteps();
    return 0;
}

void BMFarbinterpolationD013::RunMaskedSteps()
{
    RunSecondToneSteps();
    // Work plane A becomes the mask only after the tone steps are through. Every site starts
    // marked, so the first pass examines the whole area.
    if (planeA->data != nullptr)
        std::fill(planeA->data, planeA->data + static_cast<std::ptrdiff_t>(planeA->rows) * planeA->cols,
                  kEveryByteOne);
    // A pass ends two steps, which is the 2 × smoothingPasses in the step count.
    for (int pass = 0; pass < smoothingPasses; ++pass)
        RunMaskedSmoothingPass();

    // Has to follow the smoothing, because it builds the tones at the green positions from the
    // neighbours' smoothed tones.
    RunTwoToneStep(0, 1, 1, 0);
    RunColourStep();
}

void BMFarbinterpolationD013::RunTwoToneStep(int row1, int col1, int row2, int col2)
{
    // 16383 is the largest 14-bit value; data with a higher maximum takes the single-precision
    // form even when the integer form is asked for.
    const bool integer = integerToneForm && maximum <= 16383;
    // Offsets from the cell's first pointer: with planeCols = 100, the positions (0,1) and (1,0)
    // become 1 and 100.
    const std::ptrdiff_t first = static_cast<std::ptrdiff_t>(row1) * planeCols + col1;
    const std::ptrdiff_t second = static_cast<std::ptrdiff_t>(row2) * planeCols + col2;
    VisitCells([this] { InitPointerBereich7(); }, [this] { UpdatePointerUndWerteZeilenanfang7(); },
               [this, integer, first, second] {
                   for (std::ptrdiff_t at : {first, second}) {
                       if (integer)
                           FarbtonInterpolationInt(redGroup.p00 + at, blueGroup.p00 + at, greenGroup.p00 + at);
                       else
                           FarbtonInterpolationFloat(redGroup.p00 + at, blueGroup.p00 + at, greenGroup.p00 + at);
                   }
               },
               [this] { UpdatePointerBayerzelle7(); }, [this] { UpdatePointerZeilenende7(); });
    // With integerToneForm off the single-precision form still runs, but under the plain step
    // name.
    EndStep(!integerToneForm ? "FarbtonInterpolation..."
                             : integer ? "FarbtonInterpolationInt..." : "FarbtonInterpolationFloat...");
}

void BMFarbinterpolationD013::RunMaskedSmoothingPass()
{
    char name[CTimeTable::kNameLength];
    smoothingCount0 = 0;
    smoothingCount1 = 0;
    // This visit only reads the tones and stores proposals, so every site is judged on the same
    // state of the planes, whatever the order of the cells.
    VisitCells([this] { InitPointerBereich6(); }, [this] { UpdatePointerUndWerteZeilenanfang6(); },
               [this] {
                   // Skipping leaves the old entry in group B, which is 0: a mask is cleared only
                   // in FarbtonGlaettungM, whose 0 is stored here at the same moment. The second
                   // visit therefore passes over such a site. Group C follows the same rule.
                   if (*redMask00 != 0)
                       *groupB.p00 = static_cast<uint16_t>(FarbtonGlaettungM(redGroup.p00, greenGroup.p00, redMask00));
                   if (*redMask11 != 0)
                       *groupB.p11 = static_cast<uint16_t>(FarbtonGlaettungM(redGroup.p11, greenGroup.p11, redMask11));
                   if (*blueMask01 != 0)
                       *groupC.p00 =
                           static_cast<uint16_t>(FarbtonGlaettungM(blueGroup.p00, greenGroup.p00, blueMask01));
                   if (*blueMask12 != 0)
                       *groupC.p11 =
                           static_cast<uint16_t>(FarbtonGlaettungM(blueGroup.p11, greenGroup.p11, blueMask12));
               },
               [this] { UpdatePointerBayerzelle6(); }, [this] { UpdatePointerZeilenende6(); }, false);
    ReportStep();
    std::snprintf(name, sizeof name, "FarbtonGlaettung... Anz0 %d Anz1 %d ", smoothingCount0, smoothingCount1);
    EndStep(name);

    smoothingCount = 0;
    // The tones change only now, from the stored proposals. A 0 in B or C means that there is
    // nothing to apply.
    VisitCells([this] { InitPointerBereich6_1(); }, [this] { UpdatePointerUndWerteZeilenanfang6_1(); },
               [this] {
                   if (*groupB.p00 != 0)
                       FarbtonGlaettung1M(groupB.p00, redGroup.p00, redMask00);
                   if (*groupC.p00 != 0)
                       FarbtonGlaettung1M(groupC.p00, blueGroup.p00, blueMask01);
                   if (*groupB.p11 != 0)
                       FarbtonGlaettung1M(groupB.p11, redGroup.p11, redMask11);
                   if (*groupC.p11 != 0)
                       FarbtonGlaettung1M(groupC.p11, blueGroup.p11, blueMask12);
               },
               [this] { UpdatePointerBayerzelle6_1(); }, [this] { UpdatePointerZeilenende6_1(); }, false);
    ReportStep();
    std::snprintf(name, sizeof name, "FarbtonGlaettung1... Anz %d ", smoothingCount);
    EndStep(name);
}

// The smoothing steps tell the monitor their whole area once.
void BMFarbinterpolationD013::ReportStep()
{
    // Multiplied in 64 bits and then limited, so a large area cannot overflow; 1000 × 800 reports
    // 400000.
    if (monitor != nullptr && planeAreaRows > 0 && planeAreaCols > 0)
        monitor->UpdatePixelCounter(Saturate(int64_t{planeAreaRows} * planeAreaCols / 2));
}

int BMFarbinterpolationD013::SetParameter(int* ints, double* doubles)
{
    // The array needs at least seven elements. At a threshold of 0 any positive peak value counts
    // as a peak; without an array the threshold keeps its value.
    if (ints != nullptr)
        threshold = std::max(ints[6], 0);
    return BMFarbinterpolationD012::SetParameter(ints, doubles);
}

int BMFarbinterpolationD013::GetParameter(int* ints, double* doubles)
{
    // The base goes first, so element 6 holds this class's threshold whatever the base writes.
    BMFarbinterpolationD012::GetParameter(ints, doubles);
    if (ints != nullptr)
        ints[6] = threshold;
    return 1;
}

void BMFarbinterpolationD013::PlaceMasks()
{
    PlaceSet(kSmoothingSet);
    // Without cells the mask pointers keep their old values, and they must not be used then.
    if (cellRows == 0)
        return;
    // Red and blue masks share the plane like the two colours of a chessboard: red has (0,0) and
    // (1,1), blue (0,1) and (1,2), so no entry serves both. With planeCols = 100, row 3 and column
    // 4 start red at 304 and blue at 305.
    redMaskRow = planeA->data + static_cast<std::ptrdiff_t>(planeAreaRow) * planeCols + planeAreaCol;
    blueMaskRow = redMaskRow + 1;
}

int BMFarbinterpolationD013::InitPointerBereich6()
{
    PlaceMasks();
    return 1;
}

int BMFarbinterpolationD013::InitPointerBereich6_1()
{
    PlaceMasks();
    return 1;
}

int BMFarbinterpolationD013::UpdatePointerUndWerteZeilenanfang6()
{
    StartSetRow(kSmoothingSet);
    redMask00 = redMaskRow;
    // One row down and one column right, which is (1,1) for red and, from the blue start, (1,2)
    // for blue.
    redMask11 = redMaskRow + planeCols + 1;
    blueMask01 = blueMaskRow;
    blueMask12 = blueMaskRow + planeCols + 1;
    return 1;
}

int BMFarbinterpolationD013::UpdatePointerBayerzelle6()
{
    // Cells are two columns wide, so each mask pointer moves by 2; one left behind would pair
    // tones with the masks of another cell.
    AdvanceSetCell(kSmoothingSet);
    redMask00 += 2;
    redMask11 += 2;
    blueMask01 += 2;
    blueMask12 += 2;
    return 1;
}

int BMFarbinterpolationD013::UpdatePointerZeilenende6()
{
    AdvanceSetRow(kSmoothingSet);
    // The row pointers move by two plane rows, the height of a cell; the cell pointers are derived
    // from them again at the next row start.
    redMaskRow += 2 * static_cast<std::ptrdiff_t>(planeCols);
    blueMaskRow += 2 * static_cast<std::ptrdiff_t>(planeCols);
    return 1;
}

int BMFarbinterpolationD013::UpdatePointerUndWerteZeilenanfang6_1()
{
    // Goes through the virtual set 6 method, so an override of that one changes set 6_1 as well.
    return UpdatePointerUndWerteZeilenanfang6();
}

int BMFarbinterpolationD013::UpdatePointerBayerzelle6_1()
{
    return UpdatePointerBayerzelle6();
}

int BMFarbinterpolationD013::UpdatePointerZeilenende6_1()
{
    return UpdatePointerZeilenende6();
}

void BMFarbinterpolationD013::Pair(int index, int64_t c, int64_t lo, int64_t hi, int64_t e, int64_t d)
{
    const gravimund::demosaic::Paired paired =
        gravimund::demosaic::PairedCorrelation(reciprocal, c, lo, hi, e, d, minimum, maximum);
    // Slot 0 or 1 holds its result only until the next paired call with the same index.
    pairedResult[index] = paired.result;
    pairedReliability[index] = paired.reliability;
}

int BMFarbinterpolationD013::FarbKorrelation4_0(const uint16_t* p, const uint16_t* q, const uint16_t* r, int dm,
                                                int dp)
{
    // Both guides share these two neighbours. e belongs to the -dp side of the guides and d to the
    // +dp side, so dm and dp have to describe the same diagonal, one in mosaic and one in plane
    // strides.
    const int64_t d = p[dm], e = p[-dm];
    Pair(0, q[0], q[-dp], q[dp], e, d);
    Pair(1, r[0], r[-dp], r[dp], e, d);
    return 1;
}

int BMFarbinterpolationD013::FarbKorrelation4_1(const uint16_t* p, const uint16_t* q, const uint16_t* g, int d)
{
    // The reverse of FarbKorrelation4_0: here one guide serves two sets of values, so slot 0
    // belongs to p and slot 1 to q.
    Pair(0, g[0], g[-d], g[d], p[-d], p[d]);
    Pair(1, g[0], g[-d], g[d], q[-d], q[d]);
    return 1;
}

// The two diagonals' estimates, each weighed by the other's reliability.
int64_t BMFarbinterpolationD013::CombineDiagonals(int64_t e1, int64_t r1, int64_t e2, int64_t r2, bool halved) const
{
    if (halved) {
        // Estimates 100 and 200 with reliabilities 10 and 30 get w1 = 5 and w2 = 15, so (200 × 5 +
        // 100 × 15) / 20 = 125. Reliabilities of 0 or 1 on both sides halve to zero and give the
        // plain mean.
        const int64_t w1 = r1 / 2, w2 = r2 / 2;
        return w1 + w2 >= 1 ? (e2 * w1 + e1 * w2) / (w1 + w2) : (e1 + e2) / 2;
    }
    return gravimund::demosaic::CombinedDiagonals(reciprocal, e1, r1, e2, r2);
}

void BMFarbinterpolationD013::PairedFirstForm(const uint16_t* site, Slot horizontal, Slot vertical, bool redSite,
                                              bool halved)
{
    FarbKorrelation4_0(site, groupA.*horizontal, groupA.*vertical, mosaicDiagMinus, planeDiagMinus);
    // Copied because the call for the second diagonal overwrites both slots. Slot 0 is the
    // horizontal variant, slot 1 the vertical one.
    const int eH1 = pairedResult[0], eV1 = pairedResult[1], rH1 = pairedReliability[0], rV1 = pairedReliability[1];
    FarbKorrelation4_0(site, groupA.*horizontal, groupA.*vertical, mosaicDiagPlus, planeDiagPlus);
    WriteFirstFormTones(horizontal, site[0], CombineDiagonals(eH1, rH1, pairedResult[0], pairedReliability[0], halved),
                        redSite);
    WriteFirstFormTones(vertical, site[0], CombineDiagonals(eV1, rV1, pairedResult[1], pairedReliability[1], halved),
                        redSite);
}

int BMFarbinterpolationD013::FarbtonAufRotBerechnung()
{
    PairedFirstForm(mosaicCell, &WorkGroup::p00, &WorkGroup::p01, true, false);
    return 1;
}

int BMFarbinterpolationD013::FarbtonAufBlauBerechnung()
{
    PairedFirstForm(mosaicCell + mosaicCols + 1, &WorkGroup::p11, &WorkGroup::p12, false, false);
    return 1;
}

void BMFarbinterpolationD013::PairedSecondForm(const uint16_t* greenSite, Slot horizontal, Slot vertical,
                                               bool redSite, bool halved, int& redH, int& redV, int& blueH, int& blueV)
{
    // The horizontal and vertical tones in group B are the values here and the green at the site
    // is the guide, once per diagonal.
    FarbKorrelation4_1(groupB.*horizontal, groupB.*vertical, greenSite, planeDiagMinus);
    const int eH1 = pairedResult[0], eV1 = pairedResult[1], rH1 = pairedReliability[0], rV1 = pairedReliability[1];
    FarbKorrelation4_1(groupB.*horizontal, groupB.*vertical, greenSite, planeDiagPlus);
    SecondFormTone(*(groupB.*horizontal), CombineDiagonals(eH1, rH1, pairedResult[0], pairedReliability[0], halved),
                   *greenSite, redSite, redH, blueH);
    SecondFormTone(*(groupB.*vertical), CombineDiagonals(eV1, rV1, pairedResult[1], pairedReliability[1], halved), *greenSite,
                   redSite, redV, blueV);
}

int BMFarbinterpolationD013::FarbtonAufRotBerechnungNeu()
{
    // Red and blue sites fill separate members, so the results of one kind are not lost when the
    // other is computed.
    PairedSecondForm(greenGroup.p00, &WorkGroup::p00, &WorkGroup::p01, true, false, redSiteRedH, redSiteRedV, redSiteBlueH,
                     redSiteBlueV);
    return 1;
}

int BMFarbinterpolationD013::FarbtonAufBlauBerechnungNeu()
{
    PairedSecondForm(greenGroup.p11, &WorkGroup::p11, &WorkGroup::p12, false, false, blueSiteRedH, blueSiteRedV,
                     blueSiteBlueH, blueSiteBlueV);
    return 1;
}

int BMFarbinterpolationD013::FarbtonGlaettungM(const uint16_t* p, const uint16_t* g, uint16_t* mask)
{
    const int64_t antiDiagonal = PikDetektion(p, planeDiagMinus);
    const int64_t diagonal = PikDetektion(p, planeDiagPlus);
    // A value equal to the threshold is not a peak.
    const bool antiPeak = antiDiagonal > threshold, diagonalPeak = diagonal > threshold;
    if (antiPeak && diagonalPeak) {
        // The stronger peak pulls more: strengths 300 along planeDiagPlus and 200 along
        // planeDiagMinus with smoothed values 1000 and 1500 give 600000 / 500 = 1200, stored as
        // 33968 with the flag. Equal strengths leave the flag off. Both strengths exceed a
        // threshold that SetParameter keeps at 0 or more, so the divisor is positive.
        const int64_t value = (FarbtonGlaettung(p, g, planeDiagPlus) * diagonal +
                               FarbtonGlaettung(p, g, planeDiagMinus) * antiDiagonal) /
                              (antiDiagonal + diagonal);
        return static_cast<int>(value) + (diagonal > antiDiagonal ? kFlag : 0);
    }
    if (antiPeak)
        return FarbtonGlaettung(p, g, planeDiagMinus);
    if (diagonalPeak)
        return FarbtonGlaettung(p, g, planeDiagPlus) + kFlag;
    *mask = 0;
    // The caller stores this 0, and with the mask cleared the site rests until a changed diagonal
    // neighbour marks it again.
    return 0;
}

int BMFarbinterpolationD013::FarbtonGlaettung1M(const uint16_t* w, uint16_t* p, uint16_t* mask)
{
    // A change here can make a diagonal neighbour a peak again.
    for (std::ptrdiff_t offset : {std::ptrdiff_t{planeDiagMinus}, std::ptrdiff_t{planeDiagPlus}}) {
        // A diagonal step stays on the masks of the same colour. The site's own mask is still set,
        // since only a site without a peak has it cleared, so the next pass looks at it again. The
        // marks can fall one row or column outside the visited area, which the plane has to
        // provide.
        mask[offset] = 1;
        mask[-offset] = 1;
    }
    ApplySmoothing(w, p);
    return 1;
}

int BMFarbinterpolationD013::FarbtonInterpolation(uint16_t* pr, uint16_t* pb, const uint16_t* g)
{
    const std::ptrdiff_t n = planeCols;
    const int64_t g0 = g[0], gUp = g[-n], gDown = g[n], gLeft = g[-1], gRight = g[1];
    const int64_t weightUp = Abs(g0 - gUp), weightDown = Abs(g0 - gDown);
    const int64_t weightLeft = Abs(g0 - gLeft), weightRight = Abs(g0 - gRight);
    // Curvature plus gradient of the green alone, so the weights hold for both tones and are
    // computed once.
    const int64_t activityH = Abs(gLeft + gRight - 2 * g0) + Abs(gRight - gLeft);
    const int64_t activityV = Abs(gUp + gDown - 2 * g0) + Abs(gDown - gUp);
    auto estimate = [this](int64_t minusTone, int64_t plusTone, int64_t minusWeight, int64_t plusWeight) {
        return minusWeight + plusWeight > 0
                   ? Truncate(static_cast<float>(minusTone * minusWeight + plusTone * plusWeight) *
                              Reciprocal(reciprocal, minusWeight + plusWeight))
                   : (minusTone + plusTone) / 2;
    };
    for (uint16_t* p : {pr, pb}) {
        // The weights are passed crosswise: tones 400 above and 800 below with weightUp = 20 and
        // weightDown = 60 give (24000 + 16000) / 80 = 500. The last call does the same with the
        // two directions, so the direction with less green activity counts more.
        const int64_t toneV = estimate(p[-n], p[n], weightDown, weightUp);
        const int64_t toneH = estimate(p[-1], p[1], weightRight, weightLeft);
        *p = static_cast<uint16_t>(estimate(toneV, toneH, activityH, activityV));
    }
    return 1;
}

int BMFarbinterpolationD013::FarbtonInterpolationFloat(uint16_t* pr, uint16_t* pb, const uint16_t* g)
{
    // The class is named so that this exact form runs, even if a derived class overrides the
    // single-tone method.
    BMFarbinterpolationD008::FarbtonInterpolation(pr, g);
    BMFarbinterpolationD008::FarbtonInterpolation(pb, g);
    return 1;
}

int BMFarbinterpolationD013::FarbtonInterpolationInt(uint16_t* pr, uint16_t* pb, const uint16_t* g)
{
    const std::ptrdiff_t n = planeCols;
    const int64_t g0 = g[0];
    // Same rule as the single-precision form, but with divisions that drop the fraction. The green
    // weights are shared by both tones.
    const int64_t wU = Abs(g0 - g[-n]), wD = Abs(g0 - g[n]), wL = Abs(g0 - g[-1]), wR = Abs(g0 - g[1]);
    for (uint16_t* p : {pr, pb}) {
        const int64_t up = p[-n], down = p[n], left = p[-1], right = p[1];
        const int64_t tv = wU + wD > 0 ? (down * wU + up * wD) / (wU + wD) : (up + down) / 2;
        const int64_t th = wL + wR > 0 ? (right * wL + left * wR) / (wL + wR) : (left + right) / 2;
        // With left = 100, right = 200, wL = 10 and wR = 30, th is 125; outer tones 80 and 240
        // then give 50 + 100 + (40 + 20) / 4 = 165. Each tone has its own activity, so red and
        // blue can favour different directions.
        const int64_t aH = Abs(left + right - 2 * th) + Abs(right - left) + (Abs(p[3] - right) + Abs(left - p[-3])) / 4;
        const int64_t aV =
            Abs(down + up - 2 * tv) + Abs(up - down) + (Abs(p[-3 * n] - up) + Abs(down - p[3 * n])) / 4;
        *p = static_cast<uint16_t>(aH + aV >= 1 ? (tv * aH + th * aV) / (aH + aV) : (tv + th) / 2);
    }
    return 1;
}
