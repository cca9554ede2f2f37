// The image side of the colour-management facade: chart searches, the calibration from a chart
// image, shading planes, comparison charts of the current calibration, the correction of an image
// by the colour matrix and the chromaticity test image.
#include <algorithm>
#include <memory>

#include "imaging/base/MatrixMaths.h"
#include "imaging/colour/CCNormKorrektur.h"
#include "imaging/colour/CCWeissAbgleich.h"
#include "imaging/colour/FarbSaettigung.h"
#include "imaging/colour/FarbmanagementKopien.h"
#include "imaging/colour/FarbmanagementModelle.h"
#include "imaging/colour/RGBErweiterungVektor.h"
#include "imaging/colour/RGBTestbild.h"
#include "imaging/colour/XYZRGBVergleich000.h"
#include "imaging/colour/ZaleqFarbmanagementInterface1.h"
#include "imaging/facade/ZaleqGuard.h"

using gravimund::Guarded;
using namespace gravimund::colour;

namespace {

// The chart grid of a chart type; rows 0 for a type without one.
struct Grid {
    int rows = 0;
    int columns = 0;
};

// The products agree with the patch counts ShadingMatrix works with: 12 x 20 = 240 for type 1 and
// 10 x 14 = 140 for type 2. An unknown type gives 0 x 0, which FarbvergleichsTafelChart takes as
// nothing to draw.
Grid GridOf(int chartType)
{
    switch (chartType) {
    case 1:
        return {12, 20};
    case 2:
        return {10, 14};
    case 3:
        return {4, 6};
    case 4:
    case 5:
        return {5, 10};
    case 6:
        return {10, 10};
    default:
        return {};
    }
}

// A chart on the planes; null planes or a grid without rows or columns paint nothing (the layout
// divides by both).
std::unique_ptr<XYZRGBVergleich000> ChartOn(Grid grid, CI2Matrix* r, CI2Matrix* g, CI2Matrix* b)
{
    if (grid.rows <= 0 || grid.columns <= 0 || r == nullptr || g == nullptr || b == nullptr)
        return nullptr;
    auto chart = std::make_unique<XYZRGBVergleich000>(grid.rows, grid.columns);
    chart->Init(r, g, b);
    return chart;
}

// The rows given and as many columns as the patches fill (at least one row needed).
Grid Rows(int rows, int patches)
{
    // The integer division drops a remainder: 240 patches in 12 rows give 20 columns, 50 patches
    // in 4 rows give 12. Fewer patches than rows give 0 columns, which ChartOn answers with null,
    // just like the empty grid for rows of 0 or less.
    return rows > 0 ? Grid{rows, patches / rows} : Grid{};
}

// The factory hands the rule out as a raw pointer, and the caller owns it from here on. The
// pointer starts as null, so a model for which the factory sets nothing yields an empty
// unique_ptr.
std::unique_ptr<RGBErweiterung001> RuleOf(int model)
{
    RGBErweiterung001* rule = nullptr;
    ZaleqFarbtransformationsInterface1().ErzeugeErweiterung(model, &rule);
    return std::unique_ptr<RGBErweiterung001>(rule);
}

} // namespace

int ZaleqFarbmanagementInterface1::SetTafelsuchParameter(ColorCheckerTafelsuche_Prm* p)
{
    // A null pointer leaves the stored parameters as they were. Otherwise they are kept for later
    // searches, so they have to be set before ColorCheckerTafelsuche, ShadingMatrix or a
    // grid-based KalibrierungChart runs.
    if (p == nullptr)
        return -1;
    searchGrid_ = *p;
    return 0;
}

int ZaleqFarbmanagementInterface1::GetTafelsuchParameter(ColorCheckerTafelsuche_Prm* p)
{
    Put(p, searchGrid_);
    return 0;
}

// Success is answered with 1 here, whereas SetTafelsuchParameter answers 0, so a caller cannot
// test both setters in the same way. Failure is -1 in both.
int ZaleqFarbmanagementInterface1::SetColorTableSearchParameter(ColorTableSearch_Prm* p)
{
    if (p == nullptr)
        return -1;
    searchCorners_ = *p;
    return 1;
}

int ZaleqFarbmanagementInterface1::GetColorTableSearchParameter(ColorTableSearch_Prm* p)
{
    Put(p, searchCorners_);
    return 0;
}

// The number is stored unchecked. KalibrierungChart compares it with 1 to choose the corner-based
// ColorTableSearch, and every other value leads to the grid search.
int ZaleqFarbmanagementInterface1::SetTafelsuchVerfahren(int method)
{
    searchMethod_ = method;
    return 0;
}

int ZaleqFarbmanagementInterface1::GetTafelsuchVerfahren(int* method)
{
    Put(method, searchMethod_);
    return 0;
}

int ZaleqFarbmanagementInterface1::ColorCheckerTafelsuche(CI2Matrix* image, FarbTripelVektor* values,
                                                          FarbTripelVektor* noise)
{
    if (image == nullptr || values == nullptr || noise == nullptr)
        return -1;
    // The leading :: is needed because the member of the same name hides the free function inside
    // the class. The search gets the caller's vectors, not measured_, so a search on its own does
    // not feed the next calibration.
    return Guarded([&] { return ::ColorCheckerTafelsuche(&searchGrid_, image, values, noise); });
}

int ZaleqFarbmanagementInterface1::ColorTableSearchRGB(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b,
                                                       FarbTripelVektor* values, FarbTripelVektor* noise)
{
    if (r == nullptr || g == nullptr || b == nullptr || values == nullptr || noise == nullptr)
        return -1;
    // The free ColorTableSearch is overloaded: three planes choose this form, a single image the
    // one used by the member ColorTableSearch. Both read the same searchCorners_.
    return Guarded([&] { return ::ColorTableSearch(&searchCorners_, r, g, b, values, noise); });
}

int ZaleqFarbmanagementInterface1::ColorTableSearch(CI2Matrix* image, FarbTripelVektor* values, FarbTripelVektor* noise)
{
    if (image == nullptr || values == nullptr || noise == nullptr)
        return -1;
    return Guarded([&] { return ::ColorTableSearch(&searchCorners_, image, values, noise); });
}

// Searches the chart in the image, corrects the values for chart types 1 and 2 and then fits the
// model to them. Apart from the search, the steps are those of Kalibrierung, which gets its
// measured values from the caller.
int ZaleqFarbmanagementInterface1::KalibrierungChart(unsigned model, CI2Matrix* image, CIE_LabVektor* errors,
                                                     CIE_LabVektor* finalErrors)
{
    if (model > kLastModel)
        return -1;
    if (image == nullptr)
        return -1;
    return Guarded([&] {
        // Fit takes the model from model_, not from a parameter, so it has to be stored before
        // KalibriereModell is called.
        model_ = static_cast<int>(model);
        // The fit pairs measured_ and reference_ by patch index, so both result vectors get one
        // element for each reference patch before the search fills them.
        measured_.Create(reference_.GetCount());
        noise_.Create(reference_.GetCount());
        if (searchMethod_ == 1)
            ::ColorTableSearch(&searchCorners_, image, &measured_, &noise_);
        else
            ::ColorCheckerTafelsuche(&searchGrid_, image, &measured_, &noise_);
        // This step has to come before the fit, which reads both vectors. Chart types other than 1
        // and 2 go to the fit with the values as the search found them.
        if (chartType_ == 1)
            CC240Kalibrierung2(&reference_, &measured_);
        else if (chartType_ == 2)
            CC140Kalibrierung2(&reference_, &measured_);
        // Answers 0 for a solved fit and 1 for an unsolvable one, in which case the previous
        // calibration is in force again.
        return KalibriereModell(errors, finalErrors);
    });
}

int ZaleqFarbmanagementInterface1::ShadingMatrix(CI2Matrix* image, CI2Matrix* r, CI2Matrix* g, CI2Matrix* b)
{
    if (image == nullptr || r == nullptr || g == nullptr || b == nullptr)
        return -1;
    return Guarded([&] {
        // Type 2 is handled as the chart with 140 patches, every other type as the one with 240.
        // The grid search is used here whatever searchMethod_ says.
        const bool small = chartType_ == 2;
        noise_.Create(small ? 140 : 240);
        ::ColorCheckerTafelsuche(&searchGrid_, image, &measured_, &noise_);
        if (small)
            CC140ShadingMatrix(&reference_, &measured_, r, g, b);
        else
            CC240ShadingMatrix(&reference_, &measured_, r, g, b);
        return 0;
    });
}

// Prepares the two sides of a comparison: W becomes the measured values normalised to the white
// patch, V the reference values scaled by s. Callers pass vectors of length 0 and read the count
// of W afterwards, so this call has to precede the chart layout.
int ZaleqFarbmanagementInterface1::ComparisonInputs(Sensor_RGBVektor* measured, const CIE_XYZ& scaleDivisor,
                                                    Sensor_RGBVektor& W, CIE_XYZVektor& V)
{
    CCWeissAbgleichNorm(measured, whiteIndex_, &W);
    const CIE_XYZ& w = fit_.workingWhite;
    // The scale is formed for each component: a working white of 0.95 over a divisor of 0.76 gives
    // 1.25. No component of scaleDivisor may be zero.
    CIE_XYZ s(w.first / scaleDivisor.first, w.second / scaleDivisor.second, w.third / scaleDivisor.third);
    CCWeissAbgleich(&reference_, &s, &V);
    return 0;
}

int ZaleqFarbmanagementInterface1::FarbvergleichsTafelTransformation(unsigned model, int rows, CI2Matrix* r,
                                                                     CI2Matrix* g, CI2Matrix* b, CIE_LabVektor* errors)
{
    if (model > kLastModel)
        return -1;
    return Guarded([&] {
        model_ = static_cast<int>(model);
        Sensor_RGBVektor W(0);
        CIE_XYZVektor V(0);
        // The divisor is the white patch of the reference itself, so the scale is the ratio of the
        // working white to that patch. The other comparisons divide by fit_.adaptedChartWhite
        // instead.
        ComparisonInputs(&measured_, *reference_.GetElement(whiteIndex_), W, V);
        auto chart = ChartOn(Rows(rows, W.GetCount()), r, g, b);
        if (!chart)
            return -1;
        // The measured side has its two steps in transforms_[0] and transforms_[1], loaded with MA
        // and with C = PD2 · MA. The reference values are XYZ already, so the identity stands in
        // for the first step and PD2 alone for the second.
        DMatrix identity(3, 3);
        EinheitsMatrix(identity, 3);
        ZaleqFarbtransformationsInterface1 same, toRgb;
        same.SetPCSMatrix(-1, &identity);
        toRgb.SetPCSMatrix(-1, &fit_.PD2);
        chart->FarbvergleichsTafel(&V, &W, &transforms_[0], &transforms_[1], &same, &toRgb, whiteIndex_, errors);
        return 0;
    });
}

// Has no guard of its own; FarbvergleichsTafelModell and FarbvergleichsTafelChart call it inside
// theirs. With columns of 0 the column count follows from the number of patches, otherwise the
// grid is used as given.
int ZaleqFarbmanagementInterface1::ModelChart(int rows, int columns, CI2Matrix* r, CI2Matrix* g, CI2Matrix* b)
{
    Sensor_RGBVektor W(0);
    CIE_XYZVektor V(0);
    ComparisonInputs(&measured_, fit_.adaptedChartWhite, W, V);
    auto chart = ChartOn(columns > 0 ? Grid{rows, columns} : Rows(rows, W.GetCount()), r, g, b);
    // SetKalibrierModell and Fit create modelObject_. While it is null there is nothing to expand
    // the sensor values with, so the chart is refused.
    if (!chart || !modelObject_)
        return -1;
    // M has one column for each term of the model, so the three sensor values of a patch are first
    // expanded into those terms. PD2D1 then continues from the XYZ values that M yields, because
    // M, unlike MA, does not contain D1.
    RGBErweiterungVektor E(W.GetCount());
    modelObject_->InitRGBErweiterungsVektor(&W, &E);
    chart->FarbvergleichsTafel(&V, &E, &fit_.M, &fit_.PD2D1);
    return 0;
}

int ZaleqFarbmanagementInterface1::FarbvergleichsTafelModell(unsigned model, int rows, CI2Matrix* r, CI2Matrix* g,
                                                             CI2Matrix* b)
{
    if (model > kLastModel)
        return -1;
    return Guarded([&] {
        model_ = static_cast<int>(model);
        return ModelChart(rows, 0, r, g, b);
    });
}

int ZaleqFarbmanagementInterface1::FarbvergleichsTafelChart(unsigned model, CI2Matrix* r, CI2Matrix* g, CI2Matrix* b)
{
    if (model > kLastModel)
        return -1;
    return Guarded([&] {
        model_ = static_cast<int>(model);
        const Grid grid = GridOf(chartType_);
        // A chart type without a grid is not an error: the answer is 0, the planes stay untouched,
        // and model_ has been changed all the same.
        return grid.rows == 0 ? 0 : ModelChart(grid.rows, grid.columns, r, g, b);
    });
}

int ZaleqFarbmanagementInterface1::AdaptedComparison(unsigned model, int rows, CI2Matrix* r, CI2Matrix* g, CI2Matrix* b,
                                                     CIE_LabVektor* errors, Correction correction)
{
    if (model > kLastModel)
        return -1;
    return Guarded([&] {
        model_ = static_cast<int>(model);
        Sensor_RGBVektor W(0);
        CIE_XYZVektor V(0);
        ComparisonInputs(&measured_, fit_.adaptedChartWhite, W, V);
        auto chart = ChartOn(Rows(rows, W.GetCount()), r, g, b);
        if (!chart)
            return -1;
        const CIE_XYZ& a = fit_.adaptedChartWhite;
        const CIE_XYZ& k = fit_.cameraWhite;
        // The ratio of the two whites for each component, for example 0.95 / 0.76 = 1.25 in the
        // first. It is handed to the saturation correction and plays no part when correction is
        // None.
        const double q[3] = {a.first / k.first, a.second / k.second, a.third / k.third};
        // The correction changes W in place and therefore has to run before the chart reads it. W
        // is local, so measured_ keeps its values. RedBlue passes true as the last argument,
        // Saturation false.
        if (correction != Correction::None)
            for (int p = 0; p < W.GetCount(); ++p)
                SaettigungsKorrektur(W[p], q, correction == Correction::RedBlue);
        // The rule follows fit_.cameraModel and not the model argument, because its terms must
        // match the columns of MA, which belongs to the stored calibration.
        const auto rule = RuleOf(fit_.cameraModel);
        if (correction == Correction::None)
            chart->FarbvergleichsTafelXYZ(&V, &W, rule.get(), &fit_.MA, &fit_.PD2, &fit_.D1, whiteIndex_, errors);
        else
            chart->FarbvergleichsTafel(&V, &W, rule.get(), &fit_.MA, &fit_.PD2, &fit_.D1, whiteIndex_, errors);
        return 0;
    });
}

int ZaleqFarbmanagementInterface1::FarbvergleichsTafelXYZ(unsigned model, int rows, CI2Matrix* r, CI2Matrix* g,
                                                          CI2Matrix* b, CIE_LabVektor* errors)
{
    return AdaptedComparison(model, rows, r, g, b, errors, Correction::None);
}

int ZaleqFarbmanagementInterface1::FarbvergleichsTafelSaettigung(unsigned model, int rows, CI2Matrix* r, CI2Matrix* g,
                                                                 CI2Matrix* b, CIE_LabVektor* errors)
{
    return AdaptedComparison(model, rows, r, g, b, errors, Correction::Saturation);
}

int ZaleqFarbmanagementInterface1::FarbvergleichsTafelSaettigung2(unsigned model, int rows, CI2Matrix* r, CI2Matrix* g,
                                                                  CI2Matrix* b, CIE_LabVektor* errors)
{
    return AdaptedComparison(model, rows, r, g, b, errors, Correction::RedBlue);
}

// Compares values supplied by the caller without replacing measured_. The chart gets PD2 but no
// camera matrix. The column count is taken from measured_, so the supplied vector has to hold the
// same number of patches.
int ZaleqFarbmanagementInterface1::FarbvergleichsTafelB(Sensor_RGBVektor* measured, int rows, CI2Matrix* r,
                                                        CI2Matrix* g, CI2Matrix* b, CIE_LabVektor* errors)
{
    if (measured == nullptr)
        return -1;
    return Guarded([&] {
        Sensor_RGBVektor W(0);
        CIE_XYZVektor V(0);
        ComparisonInputs(measured, fit_.adaptedChartWhite, W, V);
        auto chart = ChartOn(Rows(rows, measured_.GetCount()), r, g, b);
        if (!chart)
            return -1;
        chart->FarbvergleichsTafelB(&V, &W, &fit_.PD2, whiteIndex_, errors);
        return 0;
    });
}

int ZaleqFarbmanagementInterface1::FarbvergleichsTafelSpektrum(unsigned model, CI2Matrix* r, CI2Matrix* g, CI2Matrix* b,
                                                               int mode)
{
    if (model > kLastModel)
        return -1;
    const Range& range = illuminantRange_;
    // The layout divides by the step and by the rows it gives.
    if (range.step < 1 || range.step > 100)
        return -1;
    return Guarded([&] {
        model_ = static_cast<int>(model);
        // One column covers about 100 units of the range. From 380 to 780 with step 10 there are
        // 10 rows and 400 / (10 * 10) = 4 columns. A range shorter than one column gives 0 columns
        // and ends in -1.
        const int rows = 100 / range.step;
        auto chart = ChartOn({rows, (range.last - range.first) / (range.step * rows)}, r, g, b);
        if (!chart || !modelObject_)
            return -1;
        Sensor_RGBVektor S(0);
        CIE_XYZVektor X(0);
        SensorLichtquellenSpektrum(&S);
        XYZLichtquellenSpektrum(&X);
        // The normalisation has to come before the expansion below, since the model's terms are
        // formed from the values in S. Any mode other than 1 selects the second form.
        if (mode == 1)
            NormiereVektorGemeinsam(&S);
        else
            NormiereVektorFlaeche(&S);
        RGBErweiterungVektor E(S.GetCount());
        modelObject_->InitRGBErweiterungsVektor(&S, &E);
        chart->FarbvergleichsTafel(&X, &E, &fit_.M, &fit_.PD2D1);
        return 0;
    });
}

// Taking the common base type lets reference_ and measured_ share this path. The values go to the
// chart without a matrix or a white scaling applied here.
int ZaleqFarbmanagementInterface1::OneColourChart(FarbTripelVektor& v, int rows, CI2Matrix* r, CI2Matrix* g,
                                                  CI2Matrix* b)
{
    return Guarded([&] {
        auto chart = ChartOn(Rows(rows, v.GetCount()), r, g, b);
        if (!chart)
            return -1;
        chart->FarbvergleichsTafel(&v);
        return 0;
    });
}

int ZaleqFarbmanagementInterface1::ReferenzTafel(int rows, CI2Matrix* r, CI2Matrix* g, CI2Matrix* b)
{
    return OneColourChart(reference_, rows, r, g, b);
}

int ZaleqFarbmanagementInterface1::SensorTafel(int rows, CI2Matrix* r, CI2Matrix* g, CI2Matrix* b)
{
    return OneColourChart(measured_, rows, r, g, b);
}

// Reads a chart from r, g and b and paints the comparison on r2, g2 and b2. The values found stay
// in local vectors, so measured_ and the calibration are not changed.
int ZaleqFarbmanagementInterface1::FarbvergleichsTafelSuche(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, CI2Matrix* r2,
                                                            CI2Matrix* g2, CI2Matrix* b2, CIE_LabVektor* errors)
{
    if (r == nullptr || g == nullptr || b == nullptr)
        return -1;
    return Guarded([&] {
        Sensor_RGBVektor S(0), noise(0);
        ::ColorTableSearch(&searchCorners_, r, g, b, &S, &noise);
        auto chart = ChartOn(Rows(searchCorners_.patchesPerRow, S.GetCount()), r2, g2, b2);
        if (!chart)
            return -1;
        // Q, the inverse of PD2, takes the place that MA has in AdaptedComparison. The found
        // values are thus treated as RGB already: Q leads them to XYZ and PD2 leads them back.
        DMatrix Q(3, 3);
        std::fill_n(Q.data, 9, 0.0);
        MInvers(fit_.PD2, Q, 0.0001, 1000);
        const CIE_XYZ& t = *reference_.GetElement(whiteIndex_);
        const DMatrix& m = fit_.PD2D1;
        const double green = S[whiteIndex_].second;
        // The numerator is the green value of the reference white after PD2D1, taken from the
        // second matrix row. With 0.9 there and a found green of 180, k is 0.005, and a patch of
        // (200, 180, 160) becomes (1.0, 0.9, 0.8). One factor for all channels keeps their ratios.
        // The found green must not be zero, and it is read before the loop because the loop
        // rescales the white patch too.
        const double k = (m.data[3] * t.first + m.data[4] * t.second + m.data[5] * t.third) / green;
        for (int p = 0; p < S.GetCount(); ++p) {
            S[p].first *= k;
            S[p].second *= k;
            S[p].third *= k;
        }
        // Q is 3 x 3 and takes three terms for each patch, so the rule is fixed to model 0 and
        // does not follow fit_.cameraModel.
        const auto rule = RuleOf(0);
        chart->FarbvergleichsTafel(&reference_, &S, rule.get(), &Q, &fit_.PD2, &fit_.D1, whiteIndex_, errors);
        return 0;
    });
}

int ZaleqFarbmanagementInterface1::FarbKorrekturBild(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b)
{
    if (r == nullptr || g == nullptr || b == nullptr)
        return -1;
    return Guarded([&] {
        // The planes are input and output at once, so the uncorrected image is gone afterwards.
        // transforms_[1] holds C, which means the result depends on the last call of
        // LadeTransformationen.
        transforms_[1].TransformationBild(r, g, b, gwMax_, 0);
        return 0;
    });
}

// The colours come from measured_ and its white patch, so a chart has to be measured first.
// Nothing from fit_ is passed on.
int ZaleqFarbmanagementInterface1::Create_rgb_Testbild(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, int a, int s,
                                                       int barRows, int barMax)
{
    return Guarded([&] {
        ::Create_rgb_Testbild(&measured_, whiteIndex_, r, g, b, a, s, barRows, barMax);
        return 0;
    });
}
