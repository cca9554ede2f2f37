// The colour-model fit of the colour-management facade, the matrices derived from it and the
// operations that set or read them directly.
#include <algorithm>

#include "imaging/base/MatrixMaths.h"
#include "imaging/colour/CCLabDifferenz.h"
#include "imaging/colour/CCNormKorrektur.h"
#include "imaging/colour/CCNormalgleichungen.h"
#include "imaging/colour/CCWeissAbgleich.h"
#include "imaging/colour/ColorCheckerFunktionen001.h"
#include "imaging/colour/FarbmanagementKopien.h"
#include "imaging/colour/FarbmanagementModelle.h"
#include "imaging/colour/TM_EBU_von_XYZ_nach_RGB.h"
#include "imaging/colour/ZaleqFarbmanagementInterface1.h"
#include "imaging/facade/ZaleqGuard.h"

using gravimund::Guarded;
using namespace gravimund::colour;

namespace {

double Largest(const FarbTripel& t)
{
    return std::max({t.first, t.second, t.third});
}

// dst = a · b, dst first sized rows(a) × cols(b) (zeros when the product is not defined).
void Product(const DMatrix& a, const DMatrix& b, DMatrix& dst)
{
    // dst must not be the same object as a or b, because resizing it would destroy an operand.
    // Resizing matters when the model changes: D1 (3 x 3) times M (3 x n) needs an MA with n
    // columns.
    if (dst.rows != a.rows || dst.cols != b.cols)
        ZeroMatrix(dst, a.rows, b.cols);
    MatrixMultiplikation(a, b, dst);
}

// (x, y, z) = the transform object on (r, g, b).
void Transform(ZaleqFarbtransformationsInterface1& t, const FarbTripel& in, FarbTripel& out)
{
    t.TransformationTripel(in.first, in.second, in.third, out.first, out.second, out.third, 0);
}

} // namespace

// Builds the diagonal matrix that leads one white to another, with (b / a) as a common factor.
// From (0.8, 1.0, 0.5) to (0.96, 1.0, 0.8) with a = b = 1 the diagonal is 1.2, 1.0, 1.6.
int ZaleqFarbmanagementInterface1::VonKriesMatrix(CIE_XYZ* from, CIE_XYZ* to, double a, double b, DMatrix* out)
{
    if (from == nullptr || to == nullptr || out == nullptr || out->rows != 3 || out->cols != 3 || !(a > 0))
        return -1;
    // Written as !(x > 0) so that NaN is refused along with zero and negative values. The checks
    // come before the first write, so out keeps its content on -1; TauscheKameraWeiss relies on
    // this.
    if (!(from->first > 0) || !(from->second > 0) || !(from->third > 0))
        return -1;
    std::fill_n(out->data, 9, 0.0);
    out->data[0] = (b / a) * to->first / from->first;
    out->data[4] = (b / a) * to->second / from->second;
    out->data[8] = (b / a) * to->third / from->third;
    return 0;
}

// Rescales M so that its results refer to the adapted chart white instead of the camera white,
// then exchanges the two whites to match. A second call undoes the first, up to rounding. MA, C
// and the other derived matrices keep their values until AktualisiereMatrizen runs.
int ZaleqFarbmanagementInterface1::TauscheKameraWeiss()
{
    return Guarded([&] {
        // Identity where the von Kries matrix cannot be formed, so that M stays as it is.
        DMatrix d(3, 3);
        EinheitsMatrix(d, 3);
        VonKriesMatrix(&fit_.cameraWhite, &fit_.adaptedChartWhite, 1, 1, &d);
        // The copy is needed because Product may not write into one of its operands. The matrix d
        // has to be formed before the swap, as it leads from the old camera white to the old
        // adapted one.
        const DMatrix m = fit_.M;
        Product(d, m, fit_.M);
        std::swap(fit_.cameraWhite, fit_.adaptedChartWhite);
        return 0;
    });
}

// The order is fixed, since other methods pick the objects by index: 0 for MA, 1 for C, 2 for F
// and 3 for B. It has to run again when these matrices or their models change as a whole, as after
// Derive or a restore.
void ZaleqFarbmanagementInterface1::LadeTransformationen()
{
    transforms_[0].SetPCSMatrix(fit_.cameraModel, &fit_.MA);
    transforms_[1].SetPCSMatrix(fit_.cameraModel, &fit_.C);
    transforms_[2].SetPCSMatrix(fit_.forwardModel, &fit_.F);
    transforms_[3].SetPCSMatrix(fit_.backwardModel, &fit_.B);
}

int ZaleqFarbmanagementInterface1::AktualisiereMatrizen()
{
    return Guarded([&] {
        Derive();
        return 0;
    });
}

// Computes all dependent matrices from M, the camera white, its RGB values and the working white.
// The order matters, as later products use earlier ones. C = PD2 · MA equals PD2D1 · M, so a chart
// may use either M with PD2D1 or MA with PD2.
void ZaleqFarbmanagementInterface1::Derive()
{
    Calibration& c = fit_;
    // The factor is the largest channel of the camera white. With 0.9 there, D1 leads the camera
    // white to 0.9 times the working white and not to the full working white, so the brightness of
    // the patch is kept.
    VonKriesMatrix(&c.cameraWhite, &c.workingWhite, 1, Largest(c.cameraWhiteRgb), &c.D1);
    Product(c.D1, c.M, c.MA);
    VonKriesMatrix(&c.workingWhite, &spaceWhite_, 1, 1, &c.D2);
    TM_EBU_von_XYZ_nach_RGB(&primaries_[0], &primaries_[1], &primaries_[2], &spaceWhite_, &c.P);
    Product(c.P, c.D2, c.PD2);
    Product(c.PD2, c.MA, c.C);
    Product(c.D2, c.D1, c.D2D1);
    Product(c.P, c.D2D1, c.PD2D1);
    LadeTransformationen();
}

// Answers the model number on success, not 0, so any value from 0 up means it worked. The matrices
// in fit_ still belong to the previous model until a calibration or a setter replaces them.
int ZaleqFarbmanagementInterface1::SetKalibrierModell(unsigned model)
{
    if (model > kLastModel)
        return -1;
    return Guarded([&] {
        model_ = static_cast<int>(model);
        // Releasing the old object first means that modelObject_ is null, not outdated, if
        // creating the new one throws. ModelChart checks for null.
        modelObject_.reset();
        modelObject_.reset(ModelFor(model).make());
        return model_;
    });
}

// Fits three matrices with the same model: B from reference to measured values, F from measured to
// reference values, and M from the normalised measured values to the adapted reference. It writes
// straight into fit_ and answers false when one of them cannot be solved, so it has to be called
// through KeepingCalibration.
bool ZaleqFarbmanagementInterface1::Fit(CIE_LabVektor* errors, CIE_LabVektor* finalErrors)
{
    const ModelChoice choice = ModelFor(static_cast<unsigned>(model_));
    const int i = whiteIndex_;
    Calibration& c = fit_;
    c.cameraModel = c.forwardModel = c.backwardModel = model_;
    CCGetWeiss(i, &measured_, &c.chartWhiteRgb);
    CCGetWeiss(i, &reference_, &c.chartWhite);
    Sensor_RGBVektor normalised(measured_.GetCount());
    CCWeissAbgleichNorm(&measured_, i, &normalised);

    // Patches on the far side of the plane are left out of this fit only.
    const IVektor keptMask(mask_);
    // The flags start at zero and a nonzero flag marks a patch to leave out. They are merged into
    // mask_, so patches excluded there beforehand stay excluded.
    IVektor flags(mask_.size);
    std::fill_n(flags.data, flags.size, 0);
    ColorCheckerFunktionen001().AVVektorEbenePlus(&normalised, &flags, &plane_, 0.01);
    for (int k = 0; k < mask_.size; ++k)
        if (flags.data[k] != 0)
            mask_.data[k] = 1;
    // The destructor puts the mask back on every way out, including the early return and an
    // exception. Without it the exclusions would pile up from fit to fit. keptMask is declared
    // earlier and so is still alive when the destructor runs.
    struct RestoreMask {
        IVektor& mask;
        const IVektor& kept;
        ~RestoreMask() { std::copy_n(kept.data, kept.size, mask.data); }
    } restore{mask_, keptMask};

    c.workingWhite = referenceWhite_;
    // The ratio of working white to chart white for each component, for example 0.95 / 0.76 =
    // 1.25. The chart white read above must have no zero component.
    CIE_XYZ scale(c.workingWhite.first / c.chartWhite.first, c.workingWhite.second / c.chartWhite.second,
                  c.workingWhite.third / c.chartWhite.third);
    CIE_XYZVektor adapted(reference_.GetCount());
    CCWeissAbgleich(&reference_, &scale, &adapted);
    // The fit methods take sensor values as input and XYZ values as target. For the backward
    // direction the roles are exchanged, so the numbers are copied unchanged into vectors of the
    // opposite type.
    Sensor_RGBVektor referenceAsSensor(reference_.GetCount());
    CCBlindCopy(&reference_, &referenceAsSensor);
    CIE_XYZVektor measuredAsReference(measured_.GetCount());
    CCBlindCopy(&measured_, &measuredAsReference);
    // Without finalErrors the last fit reports into errors as well, the same vector the first two
    // fits were given.
    CIE_LabVektor* last = finalErrors != nullptr ? finalErrors : errors;

    modelObject_.reset();
    modelObject_.reset(choice.make());
    // The white index has to be set before the fits, which work out a white prediction with this
    // object.
    modelObject_->weissIndex = i;
    ZeroMatrix(c.F, 3, choice.terms);

    // Each fit leaves its white prediction in the camera white, which the next one starts from.
    // All three run, whatever the one before answered.
    const FitForm strategy = choice.strategy;
    KalibriereKoeffModell000& m = *modelObject_;
    // The backward fit uses this form for every model, while the other two use the strategy that
    // belongs to the model.
    const FitForm uniform = &KalibriereKoeffModell000::KalibriereKoeffModell_SU;
    const int backward = (m.*uniform)(&referenceAsSensor, &measuredAsReference, &c.cameraWhite, &mask_, &c.B, errors);
    const int forward = (m.*strategy)(&measured_, &reference_, &c.cameraWhite, &mask_, &c.F, errors);
    // This fit has to stay last: Derive needs the camera white that belongs to M, and an earlier
    // position would leave the prediction of another matrix there.
    const int final = (m.*strategy)(&normalised, &adapted, &c.cameraWhite, &mask_, &c.M, last);
    if (backward == kCCFitUnsolvable || forward == kCCFitUnsolvable || final == kCCFitUnsolvable)
        return false;

    // Derive reads cameraWhiteRgb for the factor in D1, so it has to be set first. The values come
    // from the normalised vector because M was fitted to that one.
    SetTriple(c.cameraWhiteRgb, normalised[i]);
    SetTriple(c.adaptedChartWhite, adapted[i]);
    Derive();
    return true;
}

// Answers 0 when the fit succeeded and 1 when it reported an unsolvable system. The copy covers
// fit_ alone; model_, measured_ and modelObject_ keep what the attempt set.
int ZaleqFarbmanagementInterface1::KeepingCalibration(const std::function<bool()>& fit)
{
    // A fit that cannot be solved would leave a half-made calibration behind: the caller would
    // apply a colour matrix of garbage. Everything it replaces is restored instead.
    const Calibration before = fit_;
    // The transform objects are loaded from fit_, so they have to be reloaded after it is put
    // back. The same function serves a fit that answers false and, handed to Guarded, one that
    // fails with an exception.
    auto restore = [&] {
        fit_ = before;
        LadeTransformationen();
    };
    return Guarded(
        [&] {
            if (fit())
                return 0;
            restore();
            return 1;
        },
        restore);
}

int ZaleqFarbmanagementInterface1::KalibriereModell(CIE_LabVektor* errors, CIE_LabVektor* finalErrors)
{
    // Stands in when the caller does not want the errors, so that Fit has a vector to pass to its
    // fits. finalErrors may stay null, as Fit checks it.
    CIE_LabVektor scratch;
    return KeepingCalibration([&] { return Fit(errors != nullptr ? errors : &scratch, finalErrors); });
}

int ZaleqFarbmanagementInterface1::Kalibrierung(unsigned model, Sensor_RGBVektor* measured, CIE_LabVektor* errors,
                                                CIE_LabVektor* finalErrors)
{
    if (model > kLastModel || measured == nullptr)
        return -1;
    return Guarded([&] {
        model_ = static_cast<int>(model);
        // The correction and the fit below work on measured_, so the caller's values have to be
        // stored there first. They must match reference_ patch by patch.
        measured_ = *measured;
        if (chartType_ == 1)
            CC240Kalibrierung2(&reference_, &measured_);
        else if (chartType_ == 2)
            CC140Kalibrierung2(&reference_, &measured_);
        return KalibriereModell(errors, finalErrors);
    });
}

// Takes a ready matrix instead of a fit. The camera white is computed by sending the white RGB
// values through M, and the remaining matrices follow from the working white already stored. The
// number of columns of m has to suit the model. The unnamed int is not used.
int ZaleqFarbmanagementInterface1::SetKameraMatrix(unsigned model, DMatrix* m, int, Sensor_RGB* cameraWhiteRgb)
{
    if (model > kLastModel || m == nullptr || cameraWhiteRgb == nullptr)
        return -1;
    return Guarded([&] {
        fit_.cameraModel = static_cast<int>(model);
        fit_.M = *m;
        fit_.cameraWhiteRgb = *cameraWhiteRgb;
        ZaleqFarbtransformationsInterface1 t;
        t.SetPCSMatrix(fit_.cameraModel, &fit_.M);
        Transform(t, fit_.cameraWhiteRgb, fit_.cameraWhite);
        return AktualisiereMatrizen();
    });
}

int ZaleqFarbmanagementInterface1::GetKameraMatrix(int* model, DMatrix* m, CIE_XYZ* referenceWhite,
                                                   Sensor_RGB* cameraWhiteRgb)
{
    return Guarded([&] {
        Put(model, fit_.cameraModel);
        Put(m, fit_.M);
        Put(referenceWhite, fit_.workingWhite);
        Put(cameraWhiteRgb, fit_.cameraWhiteRgb);
        return 0;
    });
}

int ZaleqFarbmanagementInterface1::GetKameraMatrixWeiss(int* model, DMatrix* m, CIE_XYZ* referenceWhite,
                                                        Sensor_RGB* cameraWhiteRgb, CIE_XYZ* ratio)
{
    const CIE_XYZ& w = fit_.workingWhite;
    const CIE_XYZ& k = fit_.cameraWhite;
    // This is the diagonal of D1 without its brightness factor: D1 holds these ratios times the
    // largest channel of the camera white RGB.
    Put(ratio, CIE_XYZ(w.first / k.first, w.second / k.second, w.third / k.third));
    return GetKameraMatrix(model, m, referenceWhite, cameraWhiteRgb);
}

// The given matrix already contains the white adaptation. The working white is therefore what it
// yields for RGB (1, 1, 1), and the camera white is set equal to it. D1 then becomes the identity
// and M can be the same matrix, so AktualisiereMatrizen arrives at the same MA again. Success is
// answered with 1.
int ZaleqFarbmanagementInterface1::SetAdaptierteKameraMatrix(unsigned model, DMatrix* ma)
{
    if (model > kLastModel || ma == nullptr)
        return -1;
    return Guarded([&] {
        fit_.cameraModel = static_cast<int>(model);
        fit_.MA = *ma;
        ZaleqFarbtransformationsInterface1 t;
        t.SetPCSMatrix(fit_.cameraModel, &fit_.MA);
        Transform(t, Sensor_RGB(1, 1, 1), fit_.workingWhite);
        fit_.cameraWhite = fit_.workingWhite;
        fit_.adaptedChartWhite = fit_.workingWhite;
        fit_.cameraWhiteRgb = Sensor_RGB(1, 1, 1);
        fit_.M = *ma;
        AktualisiereMatrizen();
        return 1;
    });
}

int ZaleqFarbmanagementInterface1::GetAdaptierteKameraMatrix(int* model, DMatrix* ma)
{
    return Guarded([&] {
        Put(model, fit_.cameraModel);
        Put(ma, fit_.MA);
        return 0;
    });
}

// Works backwards from MA to M. The working white is what MA yields for the camera white RGB, D1
// follows from the two whites, and M is the inverse of D1 times MA. AktualisiereMatrizen forms D1
// from the same values, so D1 · M gives MA again, up to rounding.
int ZaleqFarbmanagementInterface1::SetAdaptierteKameraMatrixWeiss(unsigned model, DMatrix* ma, CIE_XYZ* cameraWhite,
                                                                  Sensor_RGB* cameraWhiteRgb, int)
{
    if (model > kLastModel || ma == nullptr || cameraWhite == nullptr || cameraWhiteRgb == nullptr)
        return -1;
    return Guarded([&] {
        Calibration& c = fit_;
        c.cameraModel = static_cast<int>(model);
        c.MA = *ma;
        c.cameraWhiteRgb = *cameraWhiteRgb;
        c.cameraWhite = *cameraWhite;
        ZaleqFarbtransformationsInterface1 t;
        t.SetPCSMatrix(c.cameraModel, &c.MA);
        Transform(t, c.cameraWhiteRgb, c.workingWhite);
        VonKriesMatrix(&c.cameraWhite, &c.workingWhite, 1, Largest(c.cameraWhiteRgb), &c.D1);
        DMatrix inverse(3, 3);
        MInvers(c.D1, inverse, 0.0001, 1000);
        Product(inverse, c.MA, c.M);
        return AktualisiereMatrizen();
    });
}

int ZaleqFarbmanagementInterface1::GetAdaptierteKameraMatrixWeiss(int* model, DMatrix* ma, CIE_XYZ* cameraWhite,
                                                                  Sensor_RGB* cameraWhiteRgb, CIE_XYZ* ratio)
{
    // The model is written by the last call below, so the number delivered here is dropped. Null
    // is passed for the matrix and the white that are not wanted.
    int ignored = 0;
    GetKameraMatrixWeiss(&ignored, nullptr, nullptr, cameraWhiteRgb, ratio);
    Put(cameraWhite, fit_.cameraWhite);
    return GetAdaptierteKameraMatrix(model, ma);
}

int ZaleqFarbmanagementInterface1::SetVorwaertsMatrix(unsigned model, DMatrix* f)
{
    if (model > kLastModel || f == nullptr)
        return -1;
    return Guarded([&] {
        fit_.forwardModel = static_cast<int>(model);
        fit_.F = *f;
        // F does not enter into Derive, so reloading this one object is enough.
        transforms_[2].SetPCSMatrix(fit_.forwardModel, &fit_.F);
        return 0;
    });
}

int ZaleqFarbmanagementInterface1::GetVorwaertsMatrix(int* model, DMatrix* f)
{
    return Guarded([&] {
        Put(model, fit_.forwardModel);
        Put(f, fit_.F);
        return 0;
    });
}

int ZaleqFarbmanagementInterface1::SetVorwaertsMatrixWeiss(unsigned model, DMatrix* f, CIE_XYZ* chartWhite,
                                                           Sensor_RGB* chartWhiteRgb)
{
    if (model > kLastModel || chartWhite == nullptr || chartWhiteRgb == nullptr)
        return -1;
    const int result = SetVorwaertsMatrix(model, f);
    // The whites are stored only once the matrix was accepted, so that they and F stay together. A
    // null f is caught by the inner call.
    if (result == 0) {
        fit_.chartWhite = *chartWhite;
        fit_.chartWhiteRgb = *chartWhiteRgb;
    }
    return result;
}

int ZaleqFarbmanagementInterface1::GetVorwaertsMatrixWeiss(int* model, DMatrix* f, CIE_XYZ* chartWhite,
                                                           Sensor_RGB* chartWhiteRgb)
{
    Put(chartWhite, fit_.chartWhite);
    Put(chartWhiteRgb, fit_.chartWhiteRgb);
    return GetVorwaertsMatrix(model, f);
}

int ZaleqFarbmanagementInterface1::SetRueckwaertsMatrix(unsigned model, DMatrix* b)
{
    if (model > kLastModel || b == nullptr)
        return -1;
    return Guarded([&] {
        fit_.backwardModel = static_cast<int>(model);
        fit_.B = *b;
        // As with F, no other matrix depends on B, and reloading its own object completes the
        // change.
        transforms_[3].SetPCSMatrix(fit_.backwardModel, &fit_.B);
        return 0;
    });
}

int ZaleqFarbmanagementInterface1::GetRueckwaertsMatrix(int* model, DMatrix* b)
{
    return Guarded([&] {
        Put(model, fit_.backwardModel);
        Put(b, fit_.B);
        return 0;
    });
}

int ZaleqFarbmanagementInterface1::GetAdaptionsMatrizen(DMatrix* d1, DMatrix* pd2, CIE_XYZ* cameraWhite,
                                                        Sensor_RGB* cameraWhiteRgb)
{
    return Guarded([&] {
        Put(d1, fit_.D1);
        Put(pd2, fit_.PD2);
        return GetKameraWeiss(cameraWhite, cameraWhiteRgb);
    });
}

int ZaleqFarbmanagementInterface1::GetFarbMatrix(DMatrix* c)
{
    return Guarded([&] {
        Put(c, fit_.C);
        return 0;
    });
}

int ZaleqFarbmanagementInterface1::GetFarbMatrixModell(int* model, DMatrix* c)
{
    Put(model, fit_.cameraModel);
    return GetFarbMatrix(c);
}

// PD2 contains the step from the working white to the white of the RGB space, so it expects XYZ
// values relative to the working white, such as those MA yields.
int ZaleqFarbmanagementInterface1::GetXYZNachRGBMatrix(DMatrix* pd2)
{
    return Guarded([&] {
        Put(pd2, fit_.PD2);
        return 0;
    });
}

// Object 0 holds MA, so the result is already adapted to the working white and differs from what M
// would give.
int ZaleqFarbmanagementInterface1::TransformiereKameraXYZ(double r, double g, double b, double* x, double* y, double* z)
{
    return TransformOne(0, r, g, b, x, y, z);
}

int ZaleqFarbmanagementInterface1::TransformiereVorwaerts(double r, double g, double b, double* x, double* y, double* z)
{
    return TransformOne(2, r, g, b, x, y, z);
}

// B was fitted from reference to sensor values, so r, g and b take the XYZ side here and x, y and
// z receive sensor values.
int ZaleqFarbmanagementInterface1::TransformiereRueckwaerts(double r, double g, double b, double* x, double* y,
                                                            double* z)
{
    return TransformOne(3, r, g, b, x, y, z);
}

// The index goes straight into transforms_ and has to be one of the four positions
// LadeTransformationen fills. The answer is that of the transform object itself.
int ZaleqFarbmanagementInterface1::TransformOne(int object, double r, double g, double b, double* x, double* y,
                                                double* z)
{
    if (x == nullptr || y == nullptr || z == nullptr)
        return -1;
    return Guarded([&] { return transforms_[object].TransformationTripel(r, g, b, *x, *y, *z, 0); });
}
