/*
 * Fits a 3 × 3 colour matrix between two sets of triples and converts such matrices between
 * normalised and absolute form. The two normalising methods fill the member vectors, the means and
 * the count, which the conversions then read, so they have to run first. The fit correlates the
 * normalised vectors, solves one small linear system per matrix row, scales the result back and
 * reports the remaining Lab differences.
 */
#include "imaging/colour/FarbMatrixNormierung.h"

#include <cmath>

#include "imaging/base/MatrixMaths.h"
#include "imaging/colour/CIE_Lab.h"
#include "imaging/colour/CheckedInverse.h"
#include "imaging/colour/TripelKomponente.h"

using gravimund::colour::Component;

namespace {

constexpr double kTolerance = 1e-6;
constexpr int kFitUnsolvable = -5;

bool Is3x3(const DMatrix& m)
{
    return m.rows == 3 && m.cols == 3 && m.data != nullptr;
}

// Normalises v into out (count 0 first) and answers the mean.
FarbTripel Normalise(FarbTripelVektor& v, FarbTripelVektor& out)
{
    const int n = v.GetCount();
    double sum[3] = {0, 0, 0};
    // The sums must be complete before the first division. A channel with 2, 3 and 5 sums to 10
    // and becomes 0.2, 0.3 and 0.5, so each normalised channel adds up to 1. A channel that sums
    // to 0 gives quotients that are not finite.
    for (int i = 0; i < n; ++i)
        for (int c = 0; c < 3; ++c)
            sum[c] += Component(v[i], c);
    out.Create(n);
    out.SetCount(0);
    for (int i = 0; i < n; ++i)
        out.AddFarbTripel(v[i].first / sum[0], v[i].second / sum[1], v[i].third / sum[2]);
    if (n == 0)
        return FarbTripel();
    return FarbTripel(sum[0] / n, sum[1] / n, sum[2] / n);
}

DMatrix Diagonal(double a, double b, double c)
{
    DMatrix d(3, 3);
    for (int i = 0; i < 9; ++i)
        d.data[i] = 0;
    d.data[0] = a;
    d.data[4] = b;
    d.data[8] = c;
    return d;
}

// out = left · m · right.
void Sandwich(const DMatrix& left, const DMatrix& m, const DMatrix& right, DMatrix& out)
{
    // The first product goes into its own matrix, so out is written only when m is no longer
    // needed.
    DMatrix partial(3, 3);
    MatrixMultiplikation(left, m, partial);
    MatrixMultiplikation(partial, right, out);
}

double& At(DMatrix& m, int r, int c)
{
    return m.data[r * 3 + c];
}

} // namespace

FarbMatrixNormierung::FarbMatrixNormierung()
    : sensor_(1), target_(1), A_(3, 3), C_(3, 3), Q_(3, 3), QInverse_(3, 3),
      Mn_(3, 3), rightHandSides_{DVektor(3), DVektor(3), DVektor(3)}, rows_{DVektor(3), DVektor(3), DVektor(3)}
{}

FarbMatrixNormierung::~FarbMatrixNormierung() = default;

int FarbMatrixNormierung::NormiereSensorVektor(FarbTripelVektor* S)
{
    sensorMean_ = Normalise(*S, sensor_);
    count_ = S->GetCount();
    return 0;
}

int FarbMatrixNormierung::NormiereZielVektor(FarbTripelVektor* T)
{
    const FarbTripel mean = Normalise(*T, target_);
    targetMean_ = CIE_XYZ(mean.first, mean.second, mean.third);
    return 0;
}

int FarbMatrixNormierung::KorrelationsMatrix(FarbTripelVektor* U, FarbTripelVektor* V, DMatrix* K)
{
    if (!Is3x3(*K))
        K->Create(3, 3);
    const int n = std::max(U->GetCount(), V->GetCount());
    for (int a = 0; a < 3; ++a)
        for (int b = 0; b < 3; ++b) {
            double sum = 0;
            for (int i = 0; i < n; ++i)
                sum += Component(*U->GetElement(i), a) * Component(*V->GetElement(i), b);
            At(*K, a, b) = sum;
        }
    return 0;
}

int FarbMatrixNormierung::Entnormierung(DMatrix* Mn, DMatrix* Mabs)
{
    if (!Is3x3(*Mn) || !Is3x3(*Mabs))
        return -1;
    const double n = count_;
    // Count times mean restores the channel sums, so entry [r][c] is scaled by target sum r over
    // sensor sum c. A normalised 0.5 with sums 200 and 50 becomes 0.5 · 200 / 50 = 2.
    Sandwich(Diagonal(n * targetMean_.first, n * targetMean_.second, n * targetMean_.third), *Mn,
             Diagonal(1 / (n * sensorMean_.first), 1 / (n * sensorMean_.second), 1 / (n * sensorMean_.third)), *Mabs);
    return 0;
}

int FarbMatrixNormierung::Normierung(DMatrix* Mn, DMatrix* Mabs)
{
    if (!Is3x3(*Mn) || !Is3x3(*Mabs))
        return -1;
    const double n = count_;
    // The inverse scaling: with the same sums, an absolute 2 returns to 2 · 50 / 200 = 0.5.
    Sandwich(Diagonal(1 / (n * targetMean_.first), 1 / (n * targetMean_.second), 1 / (n * targetMean_.third)), *Mabs,
             Diagonal(n * sensorMean_.first, n * sensorMean_.second, n * sensorMean_.third), *Mn);
    return 0;
}

int FarbMatrixNormierung::TripelTransformation(FarbTripel* in, CIE_XYZ* out, DMatrix* M)
{
    if (!Is3x3(*M))
        return -1;
    // All three sums are finished before out is written, so the input is read unchanged even if
    // both pointers name the same triple.
    double result[3];
    for (int r = 0; r < 3; ++r)
        result[r] = At(*M, r, 0) * in->first + At(*M, r, 1) * in->second + At(*M, r, 2) * in->third;
    out->first = result[0];
    out->second = result[1];
    out->third = result[2];
    return 0;
}

int FarbMatrixNormierung::LabDifferenzen(FarbTripelVektor* S, FarbTripelVektor* T, CIE_XYZ* white, DMatrix* M,
                                         CIE_LabVektor* D)
{
    if (!Is3x3(*M))
        return -1;
    D->SetCount(0);
    for (int i = 0; i < T->GetCount(); ++i) {
        CIE_XYZ p;
        TripelTransformation(S->GetElement(i), &p, M);
        const FarbTripel& t = (*T)[i];
        CIE_Lab reference, model;
        reference.XYZInit(t.first, t.second, t.third, white);
        model.XYZInit(p.first, p.second, p.third, white);
        // Target minus model: a positive first component means that the matrix renders the patch
        // darker than its target.
        D->AddLab(reference.first - model.first, reference.second - model.second, reference.third - model.third);
    }
    return 1;
}

int FarbMatrixNormierung::BerechneFarbMatrix(FarbTripelVektor* S, FarbTripelVektor* T, Sensor_RGB* meanOut,
                                             CIE_XYZ* mappedMeanOut, DMatrix* Mabs, CIE_LabVektor* D)
{
    NormiereSensorVektor(S);
    NormiereZielVektor(T);
    // A_ is the sensor correlated with itself and therefore symmetric; C_ has one row per target
    // channel.
    KorrelationsMatrix(&sensor_, &sensor_, &A_);
    KorrelationsMatrix(&target_, &sensor_, &C_);
    DMatrix& a = A_;
    // Minimising the squared error of one row m with its sum fixed at 1 gives A · m = c + λ · (1,
    // 1, 1). Subtracting the third equation from the first two removes λ, and the row of ones puts
    // the side condition in its place. The subtracted row 2 of A is read as column 2, which
    // symmetry allows. The system does not depend on the target channel, so one inverse serves all
    // three rows.
    const double q[9] = {At(a, 0, 0) - At(a, 0, 2),
                         At(a, 0, 1) - At(a, 1, 2),
                         At(a, 0, 2) - At(a, 2, 2),
                         At(a, 1, 0) - At(a, 0, 2),
                         At(a, 1, 1) - At(a, 1, 2),
                         At(a, 1, 2) - At(a, 2, 2),
                         1,
                         1,
                         1};
    std::copy(q, q + 9, Q_.data);
    if (!gravimund::colour::InvertChecked(Q_, kTolerance, QInverse_))
        return kFitUnsolvable;
    for (int r = 0; r < 3; ++r) {
        DVektor& b = rightHandSides_[r];
        b.data[0] = At(C_, r, 0) - At(C_, r, 2);
        b.data[1] = At(C_, r, 1) - At(C_, r, 2);
        // The right side of the side condition. Every normalised channel has the mean 1/n, and a
        // row summing to 1 maps that onto 1/n again, which is what preserves the mean.
        b.data[2] = 1;
        MatrixVektorMultiplikation(QInverse_, b, rows_[r]);
        for (int c = 0; c < 3; ++c)
            At(Mn_, r, c) = rows_[r].data[c];
    }
    // Built in a local matrix, so that the caller's outputs are still untouched if an entry turns
    // out not to be finite.
    DMatrix absolute(3, 3);
    Entnormierung(&Mn_, &absolute);
    for (int i = 0; i < 9; ++i)
        if (!std::isfinite(absolute.data[i]))
            return kFitUnsolvable;
    Mabs->Init(absolute);
    meanOut->first = sensorMean_.first;
    meanOut->second = sensorMean_.second;
    meanOut->third = sensorMean_.third;
    // Needs Mabs as just stored. By the side condition the result equals the target mean up to
    // rounding.
    TripelTransformation(&sensorMean_, mappedMeanOut, Mabs);
    LabDifferenzen(S, T, &targetMean_, Mabs, D);
    return 0;
}

int FarbMatrixNormierung::NormierteZuAbsoluterMatrix(FarbTripelVektor* S, FarbTripelVektor* T, CIE_XYZ* sensorMeanOut,
                                                     CIE_XYZ* targetMeanOut, DMatrix* Mn, DMatrix* Mabs)
{
    NormiereSensorVektor(S);
    NormiereZielVektor(T);
    // Entnormierung refuses a destination of another shape, so it is made 3 × 3 beforehand.
    if (!Is3x3(*Mabs))
        Mabs->Create(3, 3);
    Entnormierung(Mn, Mabs);
    sensorMeanOut->first = sensorMean_.first;
    sensorMeanOut->second = sensorMean_.second;
    sensorMeanOut->third = sensorMean_.third;
    *targetMeanOut = targetMean_;
    return 0;
}

int FarbMatrixNormierung::AbsoluteZuNormierterMatrix(FarbTripelVektor* S, FarbTripelVektor* T, CIE_XYZ* sensorMean,
                                                     CIE_XYZ* targetMean, DMatrix* Mn, DMatrix* Mabs)
{
    NormiereSensorVektor(S);
    NormiereZielVektor(T);
    // Has to follow the two normalising calls, which overwrite both means. The count still comes
    // from S, so the sums used by Normierung are that count times the given means.
    sensorMean_ = FarbTripel(sensorMean->first, sensorMean->second, sensorMean->third);
    targetMean_ = *targetMean;
    if (!Is3x3(*Mn))
        Mn->Create(3, 3);
    Normierung(Mn, Mabs);
    return 0;
}
