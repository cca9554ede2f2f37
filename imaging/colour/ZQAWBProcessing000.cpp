/*
 * Estimates the white of an image by placing pixels and reference whites in one chroma plane. The
 * reference whites must be set first, since they fix the mid white that every mapping reads, and
 * the points P and Q. An estimate then fills the plane, finds the bright centroid, projects it
 * onto the line through P and Q and draws the marks. The results stay in the members until
 * GetErgebnis turns R back into camera RGB.
 */
#include "imaging/colour/ZQAWBProcessing000.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <utility>

#include "imaging/base/DMatrix.h"
#include "imaging/base/MatrixMaths.h"
#include "imaging/colour/CIE_Lab.h"
#include "imaging/colour/SpaltenZeilenHistogramm.h"
#include "imaging/colour/ZaleqFarbtransformationsInterface.h"
#include "imaging/colour/ZaleqLabTransformationsInterface1.h"

namespace {

constexpr int kPlainModel = 1;
constexpr double kCentre = 500;
constexpr double kTop = 1000;

// The largest component, 1 where it is not positive.
double Largest(const double v[3])
{
    // Callers divide by the result, so it has to be positive.
    const double m = std::max({v[0], v[1], v[2]});
    return m > 0 ? m : 1.0;
}

// A white that carries no colour (no positive component) counts as neutral, so that the white
// point is never zero.
void UsableWhite(const double w[3], double out[3])
{
    const bool colourless = !(std::max({w[0], w[1], w[2]}) > 0);
    for (int c = 0; c < 3; ++c)
        out[c] = colourless ? 1.0 : w[c];
}

// trunc(v) limited to low … high; NaN gives low.
int Truncated(double v, int low, int high)
{
    // The negated test also catches NaN. Both limits come before the cast, because converting a
    // double outside the int range is undefined.
    if (!(v > low))
        return low;
    if (v >= high)
        return high;
    return static_cast<int>(v);
}

}  // namespace

ZQAWBProcessing000::ZQAWBProcessing000(int maxGrey_, const DMatrix* M)
    : maxGrey(maxGrey_), forward_(CreateZaleqFarbtransformationsInterface(16383)),
      inverse_(CreateZaleqFarbtransformationsInterface(16383)),
      lab_(std::make_unique<ZaleqLabTransformationsInterface1>())
{
    // A failed creation ends here, so the other methods use both pointers without a test.
    if (!forward_ || !inverse_)
        throw std::bad_alloc();
    DMatrix matrix(3, 3), inverse(3, 3);
    matrix.Init(*M);
    MInvers(matrix, inverse, 0.0001, 1000);
    forward_->SetPCSMatrix(kPlainModel, &matrix);
    inverse_->SetPCSMatrix(kPlainModel, &inverse);
    // The same matrix as forward_, so that the pixels and the points P and Q share one coordinate
    // system.
    lab_->Init(&matrix);
}

ZQAWBProcessing000::~ZQAWBProcessing000() = default;

// Reads midWhite anew on each call, so a changed mid white moves all points mapped afterwards; P
// and Q must then be recomputed.
void ZQAWBProcessing000::WhitePoint(double xyz[3])
{
    double w[3];
    UsableWhite(midWhite, w);
    const double largest = Largest(w);
    forward_->TransformationTripel(w[0] * maxGrey / largest, w[1] * maxGrey / largest, w[2] * maxGrey / largest,
                                   xyz[0], xyz[1], xyz[2], 0);
}

// Scaling by the largest component makes the point depend on the ratios of rgb, not on its
// brightness. With L = 50, a = 10 and chromaFactor 0.4, k is 2 and the column is 500 + 10 · 0.4 ·
// 10 · 2 = 580.
int ZQAWBProcessing000::TripelZuHistogrammPunkt(const double rgb[3], double point[3])
{
    double white[3], xyz[3];
    WhitePoint(white);
    const double s = Largest(rgb);
    forward_->TransformationTripel(rgb[0] * maxGrey / s, rgb[1] * maxGrey / s, rgb[2] * maxGrey / s, xyz[0], xyz[1],
                                   xyz[2], 0);
    const CIE_XYZ whiteXYZ(white[0], white[1], white[2]);
    CIE_Lab lab;
    lab.XYZInit(xyz[0], xyz[1], xyz[2], &whiteXYZ);
    // Brings the chroma to L = 100; for L up to 1 the factor stays 1, which avoids huge values and
    // a division by zero.
    const double k = lab.first > 1 ? 100 / lab.first : 1.0;
    point[0] = kCentre + 10 * chromaFactor * lab.second * k;
    point[1] = 10 * lab.first;
    point[2] = kCentre + 10 * chromaFactor * lab.third * k;
    return 0;
}

// Column 580 at brightness 1000 gives L = 100 and a = 80 / 4 = 20 with chromaFactor 0.4. The white
// is read before rgb is written, so rgb may be midWhite itself.
int ZQAWBProcessing000::HistogrammPunktZuTripel(const double point[3], double rgb[3])
{
    double white[3];
    WhitePoint(white);
    const CIE_XYZ whiteXYZ(white[0], white[1], white[2]);
    const CIE_Lab lab(point[1] / 10, (point[0] - kCentre) / (10 * chromaFactor),
                      (point[2] - kCentre) / (10 * chromaFactor));
    double X = 0, Y = 0, Z = 0;
    lab.ConvertToXYZ(X, Y, Z, &whiteXYZ);
    double camera[3];
    inverse_->TransformationTripel(X, Y, Z, camera[0], camera[1], camera[2], 0);
    const double m = Largest(camera);
    for (int c = 0; c < 3; ++c)
        rgb[c] = camera[c] / m;
    return 0;
}

int ZQAWBProcessing000::InitWeissReferenzen(const double A[3], const double B[3])
{
    std::copy(A, A + 3, referenceA);
    std::copy(B, B + 3, referenceB);
    // A serves as a temporary mid white, which puts A at the plane's centre; halving B's offset
    // from the centre then gives the point halfway between them.
    std::copy(A, A + 3, midWhite);
    double q[3];
    TripelZuHistogrammPunkt(referenceB, q);
    q[0] = (q[0] - kCentre) * 0.5 + kCentre;
    q[2] = (q[2] - kCentre) * 0.5 + kCentre;
    HistogrammPunktZuTripel(q, midWhite);
    // Only now, relative to the final mid white, are P and Q valid.
    TripelZuHistogrammPunkt(referenceA, P);
    TripelZuHistogrammPunkt(referenceB, Q);
    return 0;
}

int ZQAWBProcessing000::InitWeissReferenzen3(const double A[3], const double W[3], const double B[3])
{
    std::copy(A, A + 3, referenceA);
    // Has to precede the two mappings below, which read it through WhitePoint.
    std::copy(W, W + 3, midWhite);
    std::copy(B, B + 3, referenceB);
    TripelZuHistogrammPunkt(referenceA, P);
    TripelZuHistogrammPunkt(referenceB, Q);
    return 0;
}

int ZQAWBProcessing000::BerechneHistogramm(CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue, CI2Matrix* plane)
{
    return BerechneHistogrammDirekt(red, green, blue, plane);
}

int ZQAWBProcessing000::BerechneHistogrammDirekt(CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue,
                                                 CI2Matrix* plane)
{
    double w[3];
    UsableWhite(midWhite, w);
    // The factors 10 and chromaFactor are those of TripelZuHistogrammPunkt, so P and Q fit the
    // scale of the plane.
    lab_->SetFaktor_L(10);
    lab_->SetFaktor_ab(chromaFactor);
    lab_->SetGwMax(maxGrey);
    lab_->SetWeiss(w[0], w[1], w[2]);
    saturated = lab_->Berechne_abHistogrammL2(red, green, blue, plane);
    return 0;
}

// Uses the saturated count of the last chroma plane, so that plane has to be computed first.
int ZQAWBProcessing000::BerechneMaximaUndGuete(CI2Matrix* plane, double& column, double& row)
{
    SpaltenZeilenHistogramm histogram;
    histogram.BerechneUndZeichneMaximaSchwerpunkt(plane, column, row, countLimit, cellPercent);
    const double reference = 10 * brightnessReference;
    // A brightness reference of 100 leaves no span; it counts as one unit.
    double span = std::abs(reference - kTop);
    if (span == 0)
        span = 1;
    // With the default reference the span is 150: a threshold of 820 gives 100 − 25 · 30 / 150 =
    // 95, and one of 1000 gives 125, the value also set for too many saturated pixels.
    if (saturated > countLimit)
        quality2 = 125;
    else
        quality2 = std::max(0, 100 - Truncated(25 * (reference - histogram.GetGrenze()) / span, -100000, 100000));
    return 0;
}

int ZQAWBProcessing000::MarkiereQuadrat(double column, double row, CI2Matrix* plane, int value)
{
    SpaltenZeilenHistogramm histogram;
    histogram.SetHistogramm(plane);
    histogram.MatrixBelegungQuadrat(Truncated(row, -1000000, 1000000), Truncated(column, -1000000, 1000000), value);
    return 0;
}

int ZQAWBProcessing000::AbstandEbene(const double p[3], const double q[3], double& d)
{
    const double d1 = p[0] - q[0], d3 = p[2] - q[2];
    d = std::sqrt(d1 * d1 + d3 * d3);
    return 0;
}

// For P = (500, 500), Q = (600, 500) and a measured (700, 520) in column and row, t is 2 and is
// clamped to 1.3, so R is (630, 500). The excess is 1 and the distance 72.8, which gives quality
// 100 − 172.8 / 100 · 50, truncated to 13.
int ZQAWBProcessing000::BerechneProjektionUndGuete()
{
    const double d1 = Q[0] - P[0], d3 = Q[2] - P[2];
    double n = d1 * d1 + d3 * d3;
    // When P and Q coincide, t becomes 0 and R falls on P.
    if (n == 0)
        n = 1;
    t = ((measured[0] - P[0]) * d1 + (measured[2] - P[2]) * d3) / n;
    // std::clamp needs its lower bound not above the upper one, so margin must be at least −0.5.
    const double clamped = std::clamp(t, -margin, 1 + margin);
    R[0] = P[0] + d1 * clamped;
    // At this brightness L is 100 and the forward factor k is 1, so the way back loses nothing.
    R[1] = kTop;
    R[2] = P[2] + d3 * clamped;
    // Taken from the unclamped t, so quality already drops inside the margin, where R still
    // follows the measurement.
    const double excess = t < 0 ? -t : (t > 1 ? t - 1 : 0.0);
    double length = 0;
    AbstandEbene(P, Q, length);
    if (length <= 0)
        length = 1;
    AbstandEbene(R, measured, distance);
    quality1 = Truncated(100 - (length * excess + distance) / length * distanceWeight, 0, 100);
    return 0;
}

void ZQAWBProcessing000::Evaluate(CI2Matrix* plane, double& column, double& row)
{
    BerechneMaximaUndGuete(plane, column, row);
    measured[0] = column;
    measured[1] = kTop;
    measured[2] = row;
    BerechneProjektionUndGuete();
    // The marks come after the centroid search, since they overwrite cells it counts. R is drawn
    // last and stays visible where squares overlap.
    MarkiereQuadrat(P[0], P[2], plane, 8192);
    MarkiereQuadrat(Q[0], Q[2], plane, 8192);
    MarkiereQuadrat(R[0], R[2], plane, 4096);
}

int ZQAWBProcessing000::BerechneAWB(CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue, CI2Matrix* plane,
                                    double& column, double& row)
{
    BerechneHistogramm(red, green, blue, plane);
    Evaluate(plane, column, row);
    return 0;
}

int ZQAWBProcessing000::BerechneAWBDirekt(CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue, CI2Matrix* plane,
                                          double& column, double& row)
{
    BerechneHistogrammDirekt(red, green, blue, plane);
    Evaluate(plane, column, row);
    return 0;
}

// Shared ownership lets the tables outlive this object and serve a later estimate.
std::shared_ptr<const gravimund::colour::LabTables> ZQAWBProcessing000::GetLabTables() const
{
    return lab_->GetTables();
}

// Has an effect only on a chroma plane computed afterwards.
void ZQAWBProcessing000::OfferLabTables(std::shared_ptr<const gravimund::colour::LabTables> tables)
{
    lab_->OfferTables(std::move(tables));
}

// Converts R with the current mid white, so it belongs after the estimate and before new
// references are set. A null rgb is allowed; result is filled either way.
int ZQAWBProcessing000::GetErgebnis(double rgb[3], int& quality1_, int& quality2_)
{
    HistogrammPunktZuTripel(R, result);
    if (rgb != nullptr)
        std::copy(result, result + 3, rgb);
    quality1_ = quality1;
    quality2_ = quality2;
    return 0;
}
