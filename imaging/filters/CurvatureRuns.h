#pragma once
// The work methods of the curvature-smoothing noise filters, written once over their common
// members; pass(region, src, dst) is one smoothing pass.
#include <algorithm>

#include "imaging/filters/NoiseRuns.h"

namespace gravimund::filters {

// n / 2 double passes S → T → S, then one more pass or a copy, each logged: the result in T.
template <class Filter, class Pass>
void PassSequence(Filter& f, CBereich* region, CI2Matrix* s, CI2Matrix* t, int n, const char* name,
                  const char* copyName, Pass pass)
{
    for (int i = 0; i < n / 2; ++i) {
        pass(region, s, t);
        f.UpdateUeberwachung(name, 0, 0);
        pass(region, t, s);
        f.UpdateUeberwachung(name, 0, 0);
    }
    if (n > 0 && n % 2 == 1) {
        pass(region, s, t);
        f.UpdateUeberwachung(name, 0, 0);
    } else {
        SchnelleBildCopy(s, t);
        f.UpdateUeberwachung(copyName, 0, 0);
    }
}

template <class Filter, class Pass>
int CurvatureRunThreePlanes(Filter& f, CI2Matrix* inRed, CI2Matrix* inGreen, CI2Matrix* inBlue, CI2Matrix* outRed,
                            CI2Matrix* outGreen, CI2Matrix* outBlue, Pass pass)
{
    StartNoiseRun(f, inRed, inGreen, inBlue, outRed, outGreen, outBlue);
    if (!AllSameSize({inRed, inGreen, inBlue, outRed, outGreen, outBlue}))
        return 8;
    return GuardedRun(f, [&] {
        FarbDifferenzen(&f.region, inRed, inGreen, inBlue, f.maxGrey);
        f.UpdateUeberwachung("FarbDifferenzenPur", f.maxGrey, 0);
        PassSequence(f, &f.region, inGreen, outGreen, f.passesGreen, "KrmGltFilter_Gruen", "SchnelleBildCopy", pass);
        PassSequence(f, &f.region, inRed, outRed, f.passesRed, "KrmGltFilter_Rot", "SchnelleBildCopy_Rot", pass);
        PassSequence(f, &f.region, inBlue, outBlue, f.passesBlue, "KrmGltFilter_Blau", "SchnelleBildCopy_Blau", pass);
        FarbSummenMitGrenze(&f.region, outRed, outGreen, outBlue, f.maxGrey);
        f.UpdateUeberwachung("FarbSummenPurMitGrenze", f.maxGrey, 0);
    });
}

template <class Filter, class Pass>
int CurvatureRunOnePlane(Filter& f, CI2Matrix* in, CI2Matrix* out, Pass pass)
{
    return NoiseRunOnePlane(f, in, out, [&](CI2Matrix* src, CI2Matrix* dst) {
        PassSequence(f, &f.region, src, dst, f.passesRed, "KrmGltFilter_Rot", "SchnelleBildCopy_Rot", pass);
    });
}

// The sites pass over the quarter planes' own region (the mosaic's would not lie inside them).
template <class Filter, class Pass>
int CurvatureRunBayer(Filter& f, CI2Matrix* in, CI2Matrix* out, Pass pass)
{
    StartNoiseRun(f, in, nullptr, nullptr, out, nullptr, nullptr);
    if (!SameSize(in, out))
        return 8;
    return GuardedRun(f, [&] {
        f.work1.Make(in->rows / 2, in->cols / 2);
        f.work2.Make(in->rows / 2, in->cols / 2);
        CBereich_Offset site;
        SetRegion(site, &f.work1);
        for (int i = 0; i < 4; ++i) {
            ExtractFarbeAusBayermatrix(i, in, &f.work1);
            PassSequence(f, &site, &f.work1, &f.work2, f.passesRed, "KrmGltFilter_Rot", "SchnelleBildCopy_Rot", pass);
            CopyFarbeInBayermatrix(i, &f.work2, out);
        }
    });
}

template <class Filter>
int CurvatureMaxSendCount(const Filter& f)
{
    return std::max(f.passesGreen, 1) + 2 + std::max(f.passesRed, 1) + std::max(f.passesBlue, 1);
}

// The pass counts at the indices where the class keeps them.
template <class Filter>
void StorePassCounts(Filter& f, const int* ints, int green, int red, int blue)
{
    if (ints == nullptr)
        return;
    f.passesGreen = ints[green];
    f.passesRed = ints[red];
    f.passesBlue = ints[blue];
}

template <class Filter>
void ReportPassCounts(const Filter& f, int* ints, int green, int red, int blue)
{
    if (ints == nullptr)
        return;
    ints[green] = f.passesGreen;
    ints[red] = f.passesRed;
    ints[blue] = f.passesBlue;
}

}  // namespace gravimund::filters
