#include "imaging/base/SchnelleFilterBMmitAbbruch.h"

#include <cstdint>

#include "imaging/base/AblaufUeberwachung.h"
#include "imaging/base/FastMeans.h"

using gravimund::mean::Lines;
using gravimund::simd::BestForm;

namespace {

// A null monitor runs without progress.
AblaufUeberwachung* Interval(AblaufUeberwachung* monitor, int interval)
{
    if (monitor != nullptr)
        monitor->SetSendCountIntervall(interval);
    return monitor;
}

}  // namespace

SchnelleFilterBMmitAbbruch::SchnelleFilterBMmitAbbruch(AblaufUeberwachung* monitor_)
    : monitor(monitor_), gaussSendInterval(10000), boxSendInterval(20000)
{
}

SchnelleFilterBMmitAbbruch::~SchnelleFilterBMmitAbbruch() = default;

int SchnelleFilterBMmitAbbruch::SchnelleGaussMittelungBM(int n, const CI2Matrix* src, CI2Matrix* dst)
{
    return gravimund::mean::GaussMean(BestForm(), n, src, dst, Lines::Bayer, true,
                                      Interval(monitor, gaussSendInterval));
}

int SchnelleFilterBMmitAbbruch::SchnelleGaussMittelungBMSpalte(int n, const CI2Matrix* src, CI2Matrix* dst)
{
    return gravimund::mean::GaussMean(BestForm(), n, src, dst, Lines::Bayer, false,
                                      Interval(monitor, gaussSendInterval));
}

int SchnelleFilterBMmitAbbruch::GetMaxSendCount_SGM(int, int a, int b)
{
    return static_cast<int>(int64_t{a} * b / gaussSendInterval);
}

int SchnelleFilterBMmitAbbruch::GetMaxSendCount_SKM(int, int a, int b)
{
    return static_cast<int>(int64_t{a} * b / boxSendInterval);
}

int SchnelleFilterBMmitAbbruch::SchnelleKastenMittelungBM(int n, const CI2Matrix* src, CI2Matrix* dst)
{
    return gravimund::mean::BoxMean(BestForm(), n, src, dst, Lines::Bayer, Interval(monitor, boxSendInterval));
}

int SchnelleFilterBMmitAbbruch::SchnelleKastenMittelungBMSpalte(int n, const CI2Matrix* src, CI2Matrix* dst)
{
    return gravimund::mean::BoxColumnMean(BestForm(), n, src, dst, Interval(monitor, boxSendInterval));
}

int SchnelleFilterBMmitAbbruch::SchnelleKastenMittelungOhneMinMaxBMSpalte(int n, const CI2Matrix* src,
                                                                          CI2Matrix* dst)
{
    return gravimund::mean::TrimmedColumnMean(BestForm(), n, src, dst, Interval(monitor, boxSendInterval));
}
