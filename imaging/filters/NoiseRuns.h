#pragma once
// The three work methods of the edge-weighted noise filters, written once over the members that
// every class of the family has (plane references, region, monitor, time table, thresholds,
// low-pass settings, work planes 2 and 3 for the Bayer sites). The callers hand in their stages.
#include "imaging/base/AblaufUeberwachung.h"
#include "imaging/base/BayerEbenen.h"
#include "imaging/base/BildCopy.h"
#include "imaging/base/CI2Matrix.h"
#include "imaging/base/FarbDifferenzen.h"
#include "imaging/filters/FilterSteps.h"

namespace gravimund::filters {

// Stores the plane references, starts the monitor and logs the start.
template <class Filter>
void StartNoiseRun(Filter& f, CI2Matrix* inRed, CI2Matrix* inGreen, CI2Matrix* inBlue, CI2Matrix* outRed,
                   CI2Matrix* outGreen, CI2Matrix* outBlue)
{
    f.inRed = inRed;
    f.inGreen = inGreen;
    f.inBlue = inBlue;
    f.outRed = outRed;
    f.outGreen = outGreen;
    f.outBlue = outBlue;
    if (f.monitor != nullptr)
        f.monitor->SetSendCountIntervall(100);
    f.step = 0;
    f.UpdateZeitTabelle("Start Filterung");
}

// green(orig, out, work, threshold, lowPass) and colour(orig, out, work, thresholdA, thresholdB,
// lowPass) are the stages; prepare(rows, cols) makes the work planes. The separable filters run
// the stages twice with turn() between; their planes come back in their own shape.
template <class Filter, class Prepare, class Green, class Colour, class Turn>
int NoiseRunThreePlanes(Filter& f, CI2Matrix* inRed, CI2Matrix* inGreen, CI2Matrix* inBlue, CI2Matrix* outRed,
                        CI2Matrix* outGreen, CI2Matrix* outBlue, Prepare prepare, Green green, Colour colour,
                        int passes, Turn turn)
{
    StartNoiseRun(f, inRed, inGreen, inBlue, outRed, outGreen, outBlue);
    if (!AllSameSize({inRed, inGreen, inBlue, outRed, outGreen, outBlue}))
        return 8;
    const ShapeKeeper shapes({inRed, inGreen, inBlue, outRed, outGreen, outBlue});
    return GuardedRun(f, [&] {
        prepare(inRed->rows, inRed->cols);
        FarbDifferenzen(&f.region, inRed, inGreen, inBlue, f.maxGrey);
        f.UpdateUeberwachung("FarbDifferenzenPur", f.maxGrey, 0);
        const int redThreshold = CombinedThreshold(f.thresholdRed, f.thresholdGreen);
        const int blueThreshold = CombinedThreshold(f.thresholdBlue, f.thresholdGreen);
        for (int pass = 0; pass < passes; ++pass) {
            if (pass > 0)
                turn();
            green(inGreen, outGreen, outRed, f.thresholdGreen, f.lowPass);
            SchnelleBildCopy(outRed, inGreen);
            f.greenStructure = inGreen;
            f.UpdateUeberwachung("SchnelleBildCopy", 0, 0);
            colour(inRed, outRed, outBlue, f.thresholdGreen, redThreshold, f.lowPass + 4);
            colour(inBlue, outBlue, inRed, f.thresholdGreen, blueThreshold, f.lowPass + 8);
        }
        FarbSummenMitGrenze(&f.region, outRed, outGreen, outBlue, f.maxGrey);
        f.UpdateUeberwachung("FarbSummenPur", f.maxGrey, 0);
    });
}

// body(in, out) makes the work planes and runs the green stage.
template <class Filter, class Body>
int NoiseRunOnePlane(Filter& f, CI2Matrix* in, CI2Matrix* out, Body body)
{
    StartNoiseRun(f, in, nullptr, nullptr, out, nullptr, nullptr);
    if (!SameSize(in, out))
        return 8;
    const ShapeKeeper shapes({in, out});
    return GuardedRun(f, [&] { body(in, out); });
}

// prepare(rows, cols) makes the quarter-size work planes, site(threshold) runs the green stage
// from work plane 2 into work plane 3.
template <class Filter, class Prepare, class Site>
int NoiseRunBayer(Filter& f, CI2Matrix* in, CI2Matrix* out, Prepare prepare, Site site)
{
    StartNoiseRun(f, in, nullptr, nullptr, out, nullptr, nullptr);
    if (!SameSize(in, out))
        return 8;
    return GuardedRun(f, [&] {
        prepare(in->rows / 2, in->cols / 2);
        const int thresholds[4] = {f.thresholdRed, f.thresholdGreen, f.thresholdGreen, f.thresholdBlue};
        for (int i = 0; i < 4; ++i) {
            ExtractFarbeAusBayermatrix(i, in, &f.work2);
            site(thresholds[i]);
            CopyFarbeInBayermatrix(i, &f.work3, out);
        }
    });
}

// The work methods of the classes whose stages are FilterA and FilterB over work planes 1-3.
template <class Filter>
int StagedRunOnePlane(Filter& f, CI2Matrix* in, CI2Matrix* out)
{
    return NoiseRunOnePlane(f, in, out, [&f](CI2Matrix* orig, CI2Matrix* result) {
        f.work1.Make(orig->rows, orig->cols);
        f.FilterA(orig, result, &f.work1, f.thresholdGreen, f.lowPass[0], f.lowPass[1], f.lowPass[2], f.lowPass[3]);
    });
}

template <class Filter>
int StagedRunThreePlanes(Filter& f, CI2Matrix* inRed, CI2Matrix* inGreen, CI2Matrix* inBlue, CI2Matrix* outRed,
                         CI2Matrix* outGreen, CI2Matrix* outBlue)
{
    return NoiseRunThreePlanes(
        f, inRed, inGreen, inBlue, outRed, outGreen, outBlue, [](int, int) {},
        [&f](CI2Matrix* orig, CI2Matrix* out, CI2Matrix* work, int t, const int* lp) {
            f.FilterA(orig, out, work, t, lp[0], lp[1], lp[2], lp[3]);
        },
        [&f](CI2Matrix* orig, CI2Matrix* out, CI2Matrix* work, int ta, int tb, const int* lp) {
            f.FilterB(orig, out, work, ta, tb, lp[0], lp[1], lp[2], lp[3]);
        },
        1, [] {});
}

template <class Filter>
int StagedRunBayer(Filter& f, CI2Matrix* in, CI2Matrix* out)
{
    return NoiseRunBayer(
        f, in, out,
        [&f](int rows, int cols) {
            f.work1.Make(rows, cols);
            f.work2.Make(rows, cols);
            f.work3.Make(rows, cols);
        },
        [&f](int t) {
            f.FilterA(&f.work2, &f.work3, &f.work1, t, f.lowPass[0], f.lowPass[1], f.lowPass[2], f.lowPass[3]);
        });
}

template <class Filter>
void ClearWorkPlanes(Filter& f)
{
    f.work1.Clear();
    f.work2.Clear();
    f.work3.Clear();
}

// The log names of a stage's two low-passes and of the low-pass of its map.
struct StageNames {
    const char* first;
    const char* second;
    const char* map;
};

inline StageNames NamesOf(bool colour)
{
    return colour ? StageNames{"TP3", "TP4", "TP4W"} : StageNames{"TP1", "TP2", "TP2W"};
}

// The mix that ends a stage, over smooth: A with thresholdA (the map then is the green map), or
// B with the green map as well; logged under the class's names.
template <class Filter>
void StageMix(Filter& f, bool colour, CI2Matrix* orig, CI2Matrix* smooth, CI2Matrix* map, int thresholdA,
              int thresholdB, const char* nameA, const char* nameB)
{
    if (colour) {
        f.WichtungsFilterB(orig, smooth, f.greenStructure, thresholdA, map, thresholdB);
        f.UpdateUeberwachung(nameB, thresholdA, thresholdB);
    } else {
        f.WichtungsFilterA(orig, smooth, map, thresholdA);
        f.greenStructure = map;
        f.UpdateUeberwachung(nameA, thresholdA, 0);
    }
}

// Parameter arrays, the general set and the progress texts, alike in every class of the family.
template <class Filter>
void StoreNoiseParameters(Filter& f, const int* ints)
{
    if (ints == nullptr)
        return;
    for (int i = 0; i < 12; ++i)
        f.lowPass[i] = ints[4 + i];
    f.thresholdGreen = ints[16];
    f.thresholdRed = ints[17];
    f.thresholdBlue = ints[18];
}

template <class Filter>
void ReportNoiseParameters(const Filter& f, int* ints)
{
    if (ints == nullptr)
        return;
    for (int i = 0; i < 12; ++i)
        ints[4 + i] = f.lowPass[i];
    ints[16] = f.thresholdGreen;
    ints[17] = f.thresholdRed;
    ints[18] = f.thresholdBlue;
}

template <class Filter>
int NoiseProgressStep(Filter& f, const char* name, int a, int b)
{
    const StepText text("%s %d %d ", name, a, b);
    if (f.timeTable != nullptr)
        f.UpdateZeitTabelle(text.text);
    if (f.monitor != nullptr)
        f.monitor->UpdatePixelCounter(100);
    return 0;
}

}  // namespace gravimund::filters
