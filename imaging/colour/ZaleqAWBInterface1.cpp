/*
 * Stores the settings of the white-balance estimate and builds a new estimator from them for every
 * calculation. The setters store values without a range check, so a change acts from the next
 * calculation on. The two estimating calls run the estimator over the colour planes, keep its Lab
 * tables and then read the result; the marking call only maps one triple to a plane point and
 * marks it.
 */
#include "imaging/colour/ZaleqAWBInterface1.h"

#include <algorithm>
#include <utility>

#include "imaging/base/MatrixMaths.h"
#include "imaging/colour/ZQAWBProcessing000.h"

namespace {

constexpr int kPlaneSize = 1000;

// A null source leaves the stored values as they were and still answers 0, so SetParameter can
// change the integers or the doubles alone.
template <std::size_t N, typename T>
int Store(std::array<T, N>& to, const T* from)
{
    if (from != nullptr)
        std::copy_n(from, N, to.begin());
    return 0;
}

template <std::size_t N, typename T>
int Report(const std::array<T, N>& from, T* to)
{
    if (to != nullptr)
        std::copy(from.begin(), from.end(), to);
    return 0;
}

}  // namespace

ZaleqAWBInterface1::ZaleqAWBInterface1()
{
    EinheitsMatrix(matrix_, 3);
    plane_.Create(kPlaneSize, kPlaneSize);
}

ZaleqAWBInterface1::~ZaleqAWBInterface1()
{
    plane_.Clear();
}

int ZaleqAWBInterface1::GetVersion(int& major, int& minor, int& build)
{
    major = 1;
    minor = 0;
    build = 6;
    return 0;
}

int ZaleqAWBInterface1::SetFarbMatrix(const double* matrix)
{
    if (matrix != nullptr)
        std::copy_n(matrix, 9, matrix_.data);
    return 0;
}

int ZaleqAWBInterface1::GetFarbMatrix(double* matrix)
{
    if (matrix != nullptr)
        std::copy_n(matrix_.data, 9, matrix);
    return 0;
}

int ZaleqAWBInterface1::SetGwMax(int value)
{
    ints_[0] = value;
    return 0;
}

int ZaleqAWBInterface1::GetGwMax(int& value)
{
    value = ints_[0];
    return 0;
}

int ZaleqAWBInterface1::SetFarbTripelB(const double* rgb) { return Store(referenceB_, rgb); }
int ZaleqAWBInterface1::GetFarbTripelB(double* rgb) { return Report(referenceB_, rgb); }
int ZaleqAWBInterface1::SetFarbTripelA(const double* rgb) { return Store(referenceA_, rgb); }
int ZaleqAWBInterface1::GetFarbTripelA(double* rgb) { return Report(referenceA_, rgb); }

int ZaleqAWBInterface1::SetParameter(const int* ints, const double* doubles)
{
    Store(ints_, ints);
    return Store(doubles_, doubles);
}

int ZaleqAWBInterface1::GetParameter(int* ints, double* doubles)
{
    Report(ints_, ints);
    return Report(doubles_, doubles);
}

std::unique_ptr<ZQAWBProcessing000> ZaleqAWBInterface1::Estimator() const
{
    // With the defaults 95 × 1023 / 100 = 971, the fraction cut off. The product is formed in long
    // long because two large ints could overflow int before the division.
    const int effectiveMax = static_cast<int>(static_cast<long long>(ints_[2]) * ints_[0] / 100);
    auto estimator = std::make_unique<ZQAWBProcessing000>(effectiveMax, &matrix_);
    estimator->chromaFactor = doubles_[0];
    estimator->countLimit = ints_[1];
    estimator->cellPercent = doubles_[2];
    estimator->InitWeissReferenzen(referenceA_.data(), referenceB_.data());
    estimator->OfferLabTables(labTables_);
    return estimator;
}

void ZaleqAWBInterface1::KeepTables(const ZQAWBProcessing000& estimator)
{
    // An estimator without tables leaves the kept ones in place, so they can still be offered to
    // the next.
    if (std::shared_ptr<const gravimund::colour::LabTables> tables = estimator.GetLabTables())
        labTables_ = std::move(tables);
}

int ZaleqAWBInterface1::AWBBerechnungPuffer(int, CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue,
                                            CI2Matrix* plane, double& column, double& row, double* rgb,
                                            int& quality1, int& quality2)
{
    quality1 = quality2 = 0;
    const std::unique_ptr<ZQAWBProcessing000> estimator = Estimator();
    estimator->BerechneAWBDirekt(red, green, blue, plane, column, row);
    KeepTables(*estimator);
    return estimator->GetErgebnis(rgb, quality1, quality2);
}

int ZaleqAWBInterface1::AWBBerechnung(int, CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue, double* rgb,
                                      int& quality1, int& quality2)
{
    quality1 = quality2 = 0;
    const std::unique_ptr<ZQAWBProcessing000> estimator = Estimator();
    // AWBBerechnungPuffer does not set this, so the fourth double has no effect there.
    estimator->brightnessReference = doubles_[3];
    double column = 0, row = 0;
    // The centroid goes into locals and is dropped, since this call has no outputs for it.
    estimator->BerechneAWBDirekt(red, green, blue, &plane_, column, row);
    KeepTables(*estimator);
    return estimator->GetErgebnis(rgb, quality1, quality2);
}

int ZaleqAWBInterface1::AWBBerechnungTripel(int, CI2Matrix* plane, const double* rgb, double& column, double& row,
                                            int value)
{
    // Without a triple nothing is marked, and column and row keep the caller's values.
    if (rgb == nullptr)
        return 0;
    const std::unique_ptr<ZQAWBProcessing000> estimator = Estimator();
    double point[3];
    estimator->TripelZuHistogrammPunkt(rgb, point);
    // The point has three components but the plane two axes: the first gives the column, the third
    // the row, and the middle one is not used.
    column = point[0];
    row = point[2];
    return estimator->MarkiereQuadrat(column, row, plane, value);
}
