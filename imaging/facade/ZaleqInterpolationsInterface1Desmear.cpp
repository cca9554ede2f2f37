// The raw corrections of one plane in place: the desmear operations by code (the algorithms are
// in ZaleqDesmear.h) and the seam removal of multi-output sensors by the seam class or the
// dual-output corrections.
#include "imaging/development/TRGGBBitmapDestitchHV.h"
#include "imaging/facade/ZaleqInterpolationsInterface1.h"
#include "imaging/facade/ZaleqNesting.h"
#include "imaging/facade/ZaleqResults.h"
#include "imaging/scan/CDualOutputCorrectionRR00.h"

using namespace gravimund;

int ZaleqInterpolationsInterface1::RawCorrectionFrame(CI2Matrix* plane, const std::function<int(CI2Matrix&)>& run)
{
    if (plane == nullptr)
        return kNotServed;
    const int rows = plane->rows;
    const int cols = plane->cols;
    stepTable->Reset();
    AddStep(0, "Start", rows, cols, 0, 0);
    return Block(*this, [&] {
        Nesting nesting(*this);
        const int result = run(*plane);
        AddStep(1, "Ende", rows, cols, 0, 0);
        return result;
    });
}

int ZaleqInterpolationsInterface1::DesmearRun(DesmearForm form, CI2Matrix* plane)
{
    const DesmearCoefficients coefficients{satz13001.doubles[0], satz13001.doubles[1], satz13001.doubles[2],
                                           satz13001.ints[0], satz1999.ints[0]};
    return RawCorrectionFrame(plane, [&](CI2Matrix& p) {
        gravimund::Desmear(form, coefficients, p);
        return 0;
    });
}

int ZaleqInterpolationsInterface1::DesmearPur(int code, CI2Matrix* plane)
{
    return DesmearRun(code == 13002   ? DesmearForm::RecursiveDouble
                      : code == 13004 ? DesmearForm::RecursiveFloatSaturation
                      : code == 13005 ? DesmearForm::ColumnSumExposure
                                      : DesmearForm::RecursiveFloat,
                      plane);
}

int ZaleqInterpolationsInterface1::DesmearPurKodak(int, CI2Matrix* plane)
{
    return DesmearRun(DesmearForm::ColumnSumExposure, plane);
}

int ZaleqInterpolationsInterface1::Desmear(int code, CI2Matrix* plane)
{
    return DesmearRun(code == 13003 ? DesmearForm::ColumnSumCounts : DesmearForm::RecursiveCounts, plane);
}

int ZaleqInterpolationsInterface1::DesmearKodak(int, CI2Matrix* plane)
{
    return DesmearRun(DesmearForm::ColumnSumCounts, plane);
}

// 16002 hands the seam class the third integer of set 16001 as its pass setting; other codes
// but the two dual-output ones keep the class's own.
int ZaleqInterpolationsInterface1::Destitch(int code, CI2Matrix* plane)
{
    return RawCorrectionFrame(plane, [&](CI2Matrix& p) {
        if (code == 16003 || code == 16004) {
            CDualOutputCorrectionRR00 rr00;
            CDualOutputCorrectionRR01 rr01;
            CDualOutputCorrectionRR00& correction = code == 16003 ? rr00 : rr01;
            correction.SetParameter(satz16001.ints, satz16001.doubles);
            correction.Korrektur(&p);
            return 0;
        }
        TRGGBBitmapDestitchHV seams(p.data, p.cols, p.rows);
        if (code == 16002)
            seams.m_nDurchgaenge = satz16001.ints[2];
        seams.Destitch();
        return 0;
    });
}
