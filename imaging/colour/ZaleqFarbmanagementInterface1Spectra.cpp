// The spectral side of the colour-management facade: lookups at one wavelength, products with the
// illuminant, normalisations, the simulated chart, the whites of sensor and illuminant, the
// calibrations from spectra and the estimate of the sensor's sensitivities.
#include <algorithm>
#include <cmath>
#include <vector>

#include "imaging/base/MatrixMaths.h"
#include "imaging/base/MatrixZeilenKorrelation.h"
#include "imaging/colour/CheckedInverse.h"
#include "imaging/colour/FarbMatrixNormierung.h"
#include "imaging/colour/FarbmanagementKopien.h"
#include "imaging/colour/FarbmanagementModelle.h"
#include "imaging/colour/GleitendeFensterSummen.h"
#include "imaging/colour/RGBVektorAuswahl.h"
#include "imaging/colour/ZaleqFarbmanagementInterface1.h"
#include "imaging/facade/ZaleqGuard.h"

using gravimund::Guarded;
using gravimund::Require;
using namespace gravimund::colour;

namespace {

// Divisor for the wavelengths in the first row of the chart table, which are stored in tenths of a
// nanometre: 4000 stands for 400 nm.
constexpr double kTenthNanometre = 10;
// The table entry that means a reflectance of 1, so an entry of 5000 is a reflectance of 0.5.
constexpr double kReflectanceOne = 10000;
// The estimate's regularisation, subtracted from the normal matrix.
constexpr double kEstimateRidge = 0.001;
constexpr double kEstimateTolerance = 1e-7;

// The value of a sampled curve at lambda: the first sample below its range, the last one from
// its last wavelength on, whole-nanometre linear interpolation between. Samples beyond the
// stored ones read the last stored one, and a range without a positive step reads the first.
template <class Sample> double At(int lambda, int first, int last, int step, int count, Sample sample)
{
    // An empty curve reads as 0. The test must come before entry is used, because std::clamp is
    // undefined when its upper bound, here count - 1, lies below its lower one.
    if (count <= 0)
        return 0;
    const auto entry = [&](int i) { return sample(std::clamp(i, 0, count - 1)); };
    if (lambda < first || step <= 0)
        return entry(0);
    if (lambda >= last)
        return entry(count - 1);
    // lambda is at least first here, so quotient and remainder are not negative. With first = 400,
    // step = 10 and lambda = 437, k is 3 and q is 7; samples of 0.2 and 0.4 at 430 and 440 then
    // give 0.2 + 7 * 0.2 / 10 = 0.34.
    const int k = (lambda - first) / step;
    const int q = (lambda - first) % step;
    return entry(k) + q * (entry(k + 1) - entry(k)) / step;
}

double Component(const FarbTripel& t, int c)
{
    return c == 0 ? t.first : c == 1 ? t.second : t.third;
}

// Returns a reference, so that Scale and the summing loops can write to a channel chosen by its
// index. Any index other than 0 and 1 means the third channel.
double& Component(FarbTripel& t, int c)
{
    return c == 0 ? t.first : c == 1 ? t.second : t.third;
}

// The largest value of each channel, starting from 0.
FarbTripel ChannelMaxima(FarbTripelVektor& v)
{
    // A channel without a positive sample keeps 0, which the normalisations take as the sign that
    // there is nothing to scale.
    FarbTripel m;
    for (int k = 0; k < v.GetCount(); ++k)
        for (int c = 0; c < 3; ++c)
            Component(m, c) = std::max(Component(m, c), Component(v[k], c));
    return m;
}

void Scale(FarbTripelVektor& v, int c, double factor)
{
    for (int k = 0; k < v.GetCount(); ++k)
        Component(v[k], c) *= factor;
}

// Plane sample (r, c), which the caller keeps inside the plane.
double Sample(const CI2Matrix& m, int r, int c)
{
    return m.data[static_cast<long>(r) * m.cols + c];
}

// The wavelength of table column w in whole nanometres.
int Wavelength(const CI2Matrix& table, int w)
{
    // The integer division drops the tenths: 3855 becomes 385. The index w goes straight into
    // data, which works because the wavelengths are row 0 of the table; the patches begin at row
    // 1.
    return table.data[w] / static_cast<int>(kTenthNanometre);
}

} // namespace

int ZaleqFarbmanagementInterface1::GetXYZSpektralwert(int lambda, double* x, double* y, double* z)
{
    double* out[3] = {x, y, z};
    const Range& r = xyzRange_;
    // A caller may pass null for any channel it doesn't need. Wavelengths outside the range get
    // the value at the nearer end, and without stored functions the channels read 0.
    for (int c = 0; c < 3; ++c)
        if (out[c] != nullptr)
            *out[c] = At(lambda, r.first, r.last, r.step, xyzSpectrum_.GetCount(),
                         [&](int i) { return Component(xyzSpectrum_[i], c); });
    return 0;
}

int ZaleqFarbmanagementInterface1::GetSensorSpektralwert(int lambda, double* r, double* g, double* b)
{
    double* out[3] = {r, g, b};
    const Range& s = sensorRange_;
    for (int c = 0; c < 3; ++c)
        if (out[c] != nullptr)
            *out[c] = At(lambda, s.first, s.last, s.step, sensorSpectrum_.GetCount(),
                         [&](int i) { return Component(sensorSpectrum_[i], c); });
    return 0;
}

int ZaleqFarbmanagementInterface1::GetLichtquellenWert(int lambda, double* s)
{
    const Range& r = illuminantRange_;
    Put(s, At(lambda, r.first, r.last, r.step, illuminant_.size, [&](int i) { return illuminant_.data[i]; }));
    return 0;
}

int ZaleqFarbmanagementInterface1::GetFilterWert(int lambda, double* f)
{
    const Range& r = filterRange_;
    // With an empty filter_ the value is 0, not 1, so every product that includes the filter
    // becomes 0 as well.
    Put(f, At(lambda, r.first, r.last, r.step, filter_.size, [&](int i) { return filter_.data[i]; }));
    return 0;
}

// Multiplies the sensor or colour-matching curves by the illuminant, sampled at the illuminant's
// own wavelengths. The curves are interpolated to that grid, so their ranges and steps may differ
// from it. The result is the number of samples, not 0, which is why callers test for a negative
// value.
int ZaleqFarbmanagementInterface1::IlluminantProduct(FarbTripelVektor* out, Curve curve, bool withFilter)
{
    if (out == nullptr)
        return -1;
    return Guarded([&] {
        const int n = illuminant_.size;
        out->Create(n);
        // The count goes back to 0 so that the calls of AddFarbTripel fill the vector from its
        // first entry, one for each illuminant sample.
        out->SetCount(0);
        for (int i = 0; i < n; ++i) {
            // The wavelength follows from the index: with first = 380 and step = 5, sample 4 lies
            // at 400 nm.
            const int lambda = illuminantRange_.first + i * illuminantRange_.step;
            double v[3] = {0, 0, 0};
            if (curve == Curve::Sensor)
                GetSensorSpektralwert(lambda, &v[0], &v[1], &v[2]);
            else
                GetXYZSpektralwert(lambda, &v[0], &v[1], &v[2]);
            double f = 1;
            if (withFilter)
                GetFilterWert(lambda, &f);
            const double s = illuminant_.data[i];
            out->AddFarbTripel(v[0] * f * s, v[1] * f * s, v[2] * f * s);
        }
        return n;
    });
}

int ZaleqFarbmanagementInterface1::SensorFilterLichtquellenSpektrum(FarbTripelVektor* out)
{
    return IlluminantProduct(out, Curve::Sensor, true);
}

int ZaleqFarbmanagementInterface1::SensorLichtquellenSpektrum(FarbTripelVektor* out)
{
    return IlluminantProduct(out, Curve::Sensor, false);
}

int ZaleqFarbmanagementInterface1::XYZLichtquellenSpektrum(FarbTripelVektor* out)
{
    return IlluminantProduct(out, Curve::ColourMatching, false);
}

int ZaleqFarbmanagementInterface1::GetXYZLichtquellenSpektrum(FarbTripelVektor* out)
{
    const int n = XYZLichtquellenSpektrum(out);
    // A null out has already produced -1 at this point, so the vector is dereferenced only after a
    // successful product.
    return n < 0 ? n : out->GetCount();
}

// Scales a product that is already in out; product is the result of the call that filled it. A
// negative value is passed on before out is touched, which covers a null out. Mode 1 uses one
// factor for the three channels, any other mode the scaling by area. A spectrum without positive
// values stays unscaled, and its count is still returned.
int ZaleqFarbmanagementInterface1::Normalised(FarbTripelVektor* out, int mode, int product)
{
    if (product < 0)
        return product;
    if (mode == 1)
        NormiereVektorGemeinsam(out);
    else
        NormiereVektorFlaeche(out);
    return out->GetCount();
}

int ZaleqFarbmanagementInterface1::GetSensorLichtquellenSpektrum(FarbTripelVektor* out, int mode)
{
    // The inner call is an argument, so it has filled out before Normalised begins to work on it.
    return Normalised(out, mode, SensorLichtquellenSpektrum(out));
}

int ZaleqFarbmanagementInterface1::GetSensorFilterLichtquellenSpektrum(FarbTripelVektor* out, int mode)
{
    return Normalised(out, mode, SensorFilterLichtquellenSpektrum(out));
}

// Stretches each channel on its own until its maximum is gwMax_, which changes the ratios between
// the channels. With gwMax_ = 100, maxima of 50, 25 and 20 get the factors 2, 4 and 5. If no
// channel has a positive value, nothing changes and the answer is -1.
int ZaleqFarbmanagementInterface1::NormiereSensorRGBKanalweise()
{
    const FarbTripel m = ChannelMaxima(measured_);
    if (!(std::max({m.first, m.second, m.third}) > 0))
        return -1;
    for (int c = 0; c < 3; ++c) {
        // A channel that saw nothing stays as it is rather than being divided by 0.
        if (!(Component(m, c) > 0))
            continue;
        const double factor = gwMax_ / Component(m, c);
        Scale(measured_, c, factor);
        // SimulatedChart sets the noise to the square root of the signal, and the root of the
        // factor preserves that relation. A signal of 25 with noise 5 becomes, with factor 4, a
        // signal of 100 with noise 10.
        Scale(noise_, c, std::sqrt(factor));
    }
    return 0;
}

// Uses a single factor taken from the largest value of all channels, so the colour ratios survive.
// With gwMax_ = 100, maxima of 50, 25 and 20 become 100, 50 and 40.
int ZaleqFarbmanagementInterface1::NormiereSensorRGBGemeinsam()
{
    const FarbTripel m = ChannelMaxima(measured_);
    const double largest = std::max({m.first, m.second, m.third});
    if (!(largest > 0))
        return -1;
    const double factor = gwMax_ / largest;
    for (int c = 0; c < 3; ++c) {
        Scale(measured_, c, factor);
        Scale(noise_, c, std::sqrt(factor));
    }
    return 0;
}

int ZaleqFarbmanagementInterface1::NormiereVektorGemeinsam(FarbTripelVektor* v)
{
    if (v == nullptr)
        return -1;
    const FarbTripel m = ChannelMaxima(*v);
    const double largest = std::max({m.first, m.second, m.third});
    if (!(largest > 0))
        return -1;
    for (int c = 0; c < 3; ++c)
        Scale(*v, c, gwMax_ / largest);
    return 0;
}

// Gives the channels equal sums while the highest peak among them lands on gwMax_. Take gwMax_ =
// 100, one channel with peak 4 and sum 10, another with peak 3 and sum 5. The ratios are 0.4 and
// 0.6, so h = 0.6 and the factors are about 16.7 and 33.3. Both sums become about 166.7, and the
// peaks about 66.7 and 100.
int ZaleqFarbmanagementInterface1::NormiereVektorFlaeche(FarbTripelVektor* v)
{
    if (v == nullptr)
        return -1;
    const FarbTripel m = ChannelMaxima(*v);
    FarbTripel sums;
    for (int k = 0; k < v->GetCount(); ++k)
        for (int c = 0; c < 3; ++c)
            Component(sums, c) += Component((*v)[k], c);
    // A channel without area takes no part and stays as it is.
    double h = 0;
    for (int c = 0; c < 3; ++c)
        if (Component(sums, c) > 0)
            h = std::max(h, Component(m, c) / Component(sums, c));
    if (!(h > 0))
        return -1;
    for (int c = 0; c < 3; ++c)
        if (Component(sums, c) > 0)
            Scale(*v, c, gwMax_ / (Component(sums, c) * h));
    return 0;
}

// Computes what the sensor, or the standard observer, would see of each chart patch: the sum over
// the table's wavelengths of curve, illuminant and reflectance. Table row r becomes entry r - 1 of
// out. The noise is optional and gets one entry per patch as well. Without table data the vectors
// end up empty and the result is 0.
int ZaleqFarbmanagementInterface1::SimulatedChart(bool sensor, FarbTripelVektor& out, FarbTripelVektor* noise)
{
    const int rows = table_.data != nullptr ? table_.rows : 0;
    const int columns = table_.data != nullptr ? table_.cols : 0;
    out.Create(rows);
    out.SetCount(0);
    if (noise != nullptr) {
        noise->Create(rows);
        noise->SetCount(0);
    }
    for (int r = 1; r < rows; ++r) {
        double sum[3] = {0, 0, 0};
        for (int w = 0; w < columns; ++w) {
            const int lambda = Wavelength(table_, w);
            // f stays 1 for the colour-matching functions, because the filter sits in front of the
            // sensor and has no part in the reference values.
            double v[3] = {0, 0, 0}, s = 0, f = 1;
            if (sensor) {
                GetSensorSpektralwert(lambda, &v[0], &v[1], &v[2]);
                GetFilterWert(lambda, &f);
            } else {
                GetXYZSpektralwert(lambda, &v[0], &v[1], &v[2]);
            }
            GetLichtquellenWert(lambda, &s);
            const double reflectance = Sample(table_, r, w) / kReflectanceOne;
            for (int c = 0; c < 3; ++c)
                sum[c] += v[c] * s * f * reflectance;
        }
        out.AddFarbTripel(sum[0], sum[1], sum[2]);
        if (noise != nullptr)
            noise->AddFarbTripel(std::sqrt(sum[0]), std::sqrt(sum[1]), std::sqrt(sum[2]));
    }
    return out.GetCount();
}

int ZaleqFarbmanagementInterface1::BerechneReferenzXYZ()
{
    return Guarded([&] {
        const int patches = SimulatedChart(false, reference_, nullptr);
        // The reference values and the white index come from the same table and are replaced
        // together, so that whiteIndex_ refers to a patch of the current chart.
        whiteIndex_ = tableWhiteIndex_;
        // A layout is recognised by its patch rows together with its total, such as 4 rows and 24
        // patches for type 3. Any other combination leaves chartType_ as it was.
        if (tablePatchRows_ == 12 && patches == 240)
            chartType_ = 1;
        else if (tablePatchRows_ == 10 && patches == 140)
            chartType_ = 2;
        else if (tablePatchRows_ == 4 && patches == 24)
            chartType_ = 3;
        return 0;
    });
}

int ZaleqFarbmanagementInterface1::BerechneSensorRGB(int mode)
{
    return Guarded([&] {
        // Fills measured_ and noise_ afresh, so the scaling that follows starts from raw sums and
        // repeated calls don't multiply their factors. A mode other than 0 keeps the ratios
        // between the channels.
        SimulatedChart(true, measured_, &noise_);
        if (mode != 0)
            NormiereSensorRGBGemeinsam();
        else
            NormiereSensorRGBKanalweise();
        return 0;
    });
}

// Adds up the illuminant product over all wavelengths and scales it so that the second channel is
// 1: sums of 60, 80 and 40 give (0.75, 1, 0.5). The filter counts for the sensor only.
int ZaleqFarbmanagementInterface1::WhiteOf(Curve curve, FarbTripel& white)
{
    FarbTripelVektor product(0);
    const int n = IlluminantProduct(&product, curve, curve == Curve::Sensor);
    if (n < 0)
        return n;
    FarbTripel sum;
    for (int k = 0; k < product.GetCount(); ++k)
        for (int c = 0; c < 3; ++c)
            Component(sum, c) += Component(product[k], c);
    // Without samples or without a positive second channel there is nothing to divide by, so a
    // neutral triple of thirds is returned, still with the result 0.
    if (product.GetCount() == 0 || !(sum.second > 0))
        white = FarbTripel(1.0 / 3, 1.0 / 3, 1.0 / 3);
    else
        white = FarbTripel(sum.first / sum.second, 1, sum.third / sum.second);
    return 0;
}

int ZaleqFarbmanagementInterface1::GetSensorWeiss(Sensor_RGB* white)
{
    if (white == nullptr)
        return -1;
    return WhiteOf(Curve::Sensor, *white);
}

int ZaleqFarbmanagementInterface1::GetLichtquellenWeiss(CIE_XYZ* white)
{
    if (white == nullptr)
        return -1;
    return WhiteOf(Curve::ColourMatching, *white);
}

int ZaleqFarbmanagementInterface1::KalibrierungRemission(unsigned model, CIE_LabVektor* errors,
                                                         CIE_LabVektor* finalErrors)
{
    if (model > kLastModel)
        return -1;
    return Guarded([&] {
        model_ = static_cast<int>(model);
        // The reference comes first because its patch count sizes mask_ below. Mode 1 then scales
        // the sensor values with a common factor, so the model is fitted to unchanged channel
        // ratios.
        Require(BerechneReferenzXYZ());
        Require(BerechneSensorRGB(1));
        // Exclusions from an earlier calibration are cleared, and the mask gets one 0 for each
        // patch of the new reference.
        excludedFirst_ = excludedEnd_ = 0;
        mask_.Create(reference_.GetCount(), 0);
        return KalibriereModell(errors, finalErrors);
    });
}

// Calibrates from the stored spectra instead of a chart. Kind 1 runs the regular model fit on
// values formed from the sensor and colour-matching curves. Kinds 0 and 2 fit a matrix to the
// curves weighted with the illuminant and differ in how the sensor side is normalised: 0 by area,
// 2 with a common factor.
int ZaleqFarbmanagementInterface1::KalibrierungSpektren(unsigned kind, CIE_LabVektor* errors)
{
    if (kind > 2)
        return -1;
    spectralKind_ = static_cast<int>(kind);
    if (kind == 1)
        return Guarded([&] {
            whiteIndex_ = 0;
            // measured_ and reference_ are refilled from the spectra, so chart values held there
            // are lost. Both calls get the same setting, because the fit compares the two vectors
            // entry by entry.
            GleitendeFensterSummen(&sensorSpectrum_, &measured_, 20);
            GleitendeFensterSummen(&xyzSpectrum_, &reference_, 20);
            return KalibriereModell(errors, nullptr);
        });
    // Takes the errors when the caller passes no vector, so that the matrix fit below has one to
    // write to in either case.
    CIE_LabVektor scratch;
    return KeepingCalibration([&] {
        modelObject_.reset();
        modelObject_ = std::make_unique<KalibriereKoeffModell002>();
        ZeroMatrix(fit_.M, 3, 3);
        Sensor_RGBVektor S(0);
        CIE_XYZVektor X(0);
        // Both products are sampled at the illuminant's wavelengths, so entry k of S and entry k
        // of X belong to the same wavelength, which the fit needs.
        SensorLichtquellenSpektrum(&S);
        XYZLichtquellenSpektrum(&X);
        if (kind == 0)
            NormiereVektorFlaeche(&S);
        else
            NormiereVektorGemeinsam(&S);
        if (FarbMatrixNormierung().BerechneFarbMatrix(&S, &X, &fit_.cameraWhiteRgb, &fit_.cameraWhite, &fit_.M,
                                                      errors != nullptr ? errors : &scratch) != 0)
            return false;
        // Reached only after a successful fit, so nothing is derived from a matrix that could not
        // be determined; a failure leaves through false instead.
        Derive();
        return true;
    });
}

int ZaleqFarbmanagementInterface1::NormierteMatrixZuKameraMatrix(DMatrix* normalised)
{
    if (normalised == nullptr)
        return -1;
    return Guarded([&] {
        CIE_XYZ sensorMean;
        const int result = FarbMatrixNormierung().NormierteZuAbsoluterMatrix(
            &sensorSpectrum_, &xyzSpectrum_, &sensorMean, &fit_.cameraWhite, normalised, &fit_.M);
        // The conversion delivers the sensor mean as a CIE_XYZ, and it is copied into the RGB
        // triple of the fit. KameraMatrixZuNormierterMatrix copies it the other way before its
        // call.
        SetTriple(fit_.cameraWhiteRgb, sensorMean);
        return result;
    });
}

int ZaleqFarbmanagementInterface1::KameraMatrixZuNormierterMatrix(DMatrix* normalised)
{
    if (normalised == nullptr)
        return -1;
    return Guarded([&] {
        CIE_XYZ sensorMean;
        SetTriple(sensorMean, fit_.cameraWhiteRgb);
        return FarbMatrixNormierung().AbsoluteZuNormierterMatrix(&sensorSpectrum_, &xyzSpectrum_, &sensorMean,
                                                                 &fit_.cameraWhite, normalised, &fit_.M);
    });
}

// Estimates the sensor's sensitivities from the measured patches by weighted least squares,
// separately for each channel, with one unknown per wavelength column of the table. It needs the
// table, the illuminant, the filter and measured_ in place. The result is -1 if table and
// measurements don't match and -2 if there are too few usable patches or a system can't be solved
// well enough.
int ZaleqFarbmanagementInterface1::SchaetzeSensorSpektrum()
{
    // The table has one row more than there are patches, because row 0 holds the wavelengths.
    // Measurement p therefore belongs to table row p + 1 throughout the method.
    if (table_.data == nullptr || table_.rows != measured_.GetCount() + 1)
        return -1;
    return Guarded([&] {
        const int patches = measured_.GetCount();
        const int columns = table_.cols;
        IVektor rowFlags(table_.rows), rgbFlags(patches);
        MatrixZeilenKorrelation(&table_, 100, &rowFlags);
        RGBVektorKorrelation(&measured_, 25, &rgbFlags);
        std::vector<int> usable;
        // A patch takes part only if neither its reflectance row nor its measured colour was
        // flagged. usable keeps the original indices, since rows of the equation system no longer
        // match patch numbers.
        for (int p = 0; p < patches; ++p)
            if (rowFlags.data[p + 1] == 0 && rgbFlags.data[p] == 0)
                usable.push_back(p);
        const int U = static_cast<int>(usable.size());
        // There must be more equations than unknowns: 31 columns need at least 32 usable patches.
        // Two columns are the minimum because the new step is the distance between the first two
        // wavelengths.
        if (U < columns + 1 || columns < 2)
            return -2;

        const FarbTripel maxima = ChannelMaxima(measured_);
        DMatrix A[3];
        DVektor y[3];
        for (int c = 0; c < 3; ++c) {
            A[c].Create(U, columns);
            y[c].Create(U);
        }
        for (int u = 0; u < U; ++u) {
            const int p = usable[u];
            for (int c = 0; c < 3; ++c) {
                // A thousandth of the channel's maximum is the lower limit for sigma, so that a
                // patch with little or no recorded noise doesn't get an overwhelming weight. With
                // a maximum of 4000 and a noise of 1, sigma is 4.
                const double floor = Component(maxima, c) / 1000;
                const double noise = p < noise_.GetCount() ? Component(noise_[p], c) : 0;
                const double sigma = std::max(noise, floor);
                y[c].data[u] = Component(measured_[p], c) / sigma;
                for (int w = 0; w < columns; ++w) {
                    const int lambda = Wavelength(table_, w);
                    double s = 0, f = 1;
                    GetLichtquellenWert(lambda, &s);
                    GetFilterWert(lambda, &f);
                    // The same factors as in SimulatedChart, apart from the sensor curve. That
                    // curve is the unknown, so the solution for column w is the sensitivity at its
                    // wavelength. Both sides of the equation are divided by the same sigma, which
                    // weights the patch without changing the relation.
                    const double a = s * (Sample(table_, p + 1, w) / kReflectanceOne) * f;
                    A[c].data[static_cast<long>(u) * columns + w] = a / sigma;
                }
            }
        }

        DVektor x[3];
        for (int c = 0; c < 3; ++c) {
            DMatrix normal(columns, columns);
            DVektor right(columns);
            // The matrix and the right-hand side are built up by addition over the patches, so
            // both must start from 0.
            std::fill_n(normal.data, static_cast<long>(columns) * columns, 0.0);
            std::fill_n(right.data, columns, 0.0);
            // Patch by patch, so that the inner loop runs along a row of A; every sum still takes
            // its terms in patch order.
            for (int u = 0; u < U; ++u) {
                const double* row = A[c].data + static_cast<long>(u) * columns;
                for (int i = 0; i < columns; ++i) {
                    // __restrict promises the compiler that writing to sums never changes row, so
                    // it may vectorise the inner loop. This holds because normal and A[c] are
                    // separate matrices; it must stay true if the buffers are rearranged.
                    double* __restrict sums = normal.data + static_cast<long>(i) * columns;
                    const double a = row[i];
                    for (int j = 0; j < columns; ++j)
                        sums[j] += a * row[j];
                    right.data[i] += a * y[c].data[u];
                }
            }
            for (int i = 0; i < columns; ++i)
                normal.data[static_cast<long>(i) * columns + i] -= kEstimateRidge;
            x[c].Create(columns);
            // An inverse that misses its tolerance would hand on sensitivities that solve nothing.
            if (!SolveChecked(normal, right, kEstimateTolerance, x[c]))
                return -2;
        }
        // The stored spectrum is replaced only after all three channels have been solved. An
        // earlier return with -2 leaves the previous sensitivities and their range untouched.
        sensorSpectrum_.Create(columns);
        sensorSpectrum_.SetCount(0);
        for (int w = 0; w < columns; ++w)
            sensorSpectrum_.AddFarbTripel(x[0].data[w], x[1].data[w], x[2].data[w]);
        // The range must match the new samples, one per table column. Wavelengths of 4000, 4100
        // and so on up to 7000 give 400, 700 and a step of 10. The single step assumes evenly
        // spaced columns, as does the later lookup through At.
        sensorRange_ = {table_.data[0] / 10, table_.data[columns - 1] / 10, (table_.data[1] - table_.data[0]) / 10};
        return 0;
    });
}
