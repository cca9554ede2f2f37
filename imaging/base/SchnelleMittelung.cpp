#include "imaging/base/SchnelleMittelung.h"

#include "imaging/base/FastMeans.h"

using gravimund::mean::Lines;
using gravimund::simd::BestForm;

int SchnelleGaussMittelung(int n, const CI2Matrix* src, CI2Matrix* dst)
{
    return gravimund::mean::GaussMean(BestForm(), n, src, dst, Lines::Plain, true, nullptr);
}

int SchnelleGaussMittelungBM(int n, const CI2Matrix* src, CI2Matrix* dst)
{
    return gravimund::mean::GaussMean(BestForm(), n, src, dst, Lines::Bayer, true, nullptr);
}

int SchnelleGaussMittelungBMSpalte(int n, const CI2Matrix* src, CI2Matrix* dst)
{
    return gravimund::mean::GaussMean(BestForm(), n, src, dst, Lines::Bayer, false, nullptr);
}

int SchnelleKastenMittelung(int n, const CI2Matrix* src, CI2Matrix* dst)
{
    return gravimund::mean::BoxMean(BestForm(), n, src, dst, Lines::Plain, nullptr);
}

int SchnelleKastenMittelungBM(int n, const CI2Matrix* src, CI2Matrix* dst)
{
    return gravimund::mean::BoxMean(BestForm(), n, src, dst, Lines::Bayer, nullptr);
}

int SchnelleKastenMittelungBMSpalte(int n, const CI2Matrix* src, CI2Matrix* dst)
{
    return gravimund::mean::BoxColumnMean(BestForm(), n, src, dst, nullptr);
}

int SchnelleGaussMittelung(int n, const CI2Matrix* src1, const CI2Matrix* src2, const CI2Matrix* src3,
                           CI2Matrix* dst1, CI2Matrix* dst2, CI2Matrix* dst3)
{
    return gravimund::mean::OnThreePlanes([n](auto s, auto d) { SchnelleGaussMittelung(n, s, d); }, src1, src2,
                                          src3, dst1, dst2, dst3);
}

int SchnelleKastenMittelung(int n, const CI2Matrix* src1, const CI2Matrix* src2, const CI2Matrix* src3,
                            CI2Matrix* dst1, CI2Matrix* dst2, CI2Matrix* dst3)
{
    return gravimund::mean::OnThreePlanes([n](auto s, auto d) { SchnelleKastenMittelung(n, s, d); }, src1, src2,
                                          src3, dst1, dst2, dst3);
}

int BildTiefpass(int a, int b, const CI2Matrix* src, CI2Matrix* dst)
{
    return gravimund::mean::LowPass(BestForm(), a, b, src, dst);
}
