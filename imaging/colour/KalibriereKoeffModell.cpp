#include "imaging/colour/KalibriereKoeffModell.h"

#include "imaging/base/DMatrix.h"
#include "imaging/base/IVektor.h"
#include "imaging/colour/CCKoeffizientenMatrix_Krl.h"
#include "imaging/colour/CCLabDifferenz.h"
#include "imaging/colour/CCNormalgleichungen.h"
#include "imaging/colour/FarbTripelVektor.h"
#include "imaging/colour/Gewichtungsvektor.h"
#include "imaging/colour/RGBErweiterung.h"
#include "imaging/colour/RGBErweiterungVektor.h"
#include "imaging/colour/RGBVektorAuswahl.h"
#include "imaging/colour/XYZGewicht.h"

namespace {

// Weights of the re-weighting pass: patches whose Lab error exceeds twice the RMS error.
constexpr double kSecondPassFactor = 10;

} // namespace

// The excluded patches: the mask when one is given (the mask forms), else the range.
struct KalibriereKoeffModell000::Exclusion {
    const IVektor* mask = nullptr;
    int first = 0;
    int end = 0;

    bool MaskForm() const { return mask != nullptr; }

    void Apply(XYZGewichtVektor& W) const
    {
        if (MaskForm())
            GewichtungsvektorAusblendung(&W, mask);
        else
            GewichtungsvektorAusblendung(&W, first, end);
    }

    void Reduce(FarbTripelVektor& src, FarbTripelVektor& dst) const
    {
        if (MaskForm())
            RGBBereichsAusblendung(&src, &dst, mask);
        else
            RGBBereichsAusblendung(&src, &dst, first, end);
    }
};

KalibriereKoeffModell000::KalibriereKoeffModell000() = default;

KalibriereKoeffModell000::KalibriereKoeffModell000(RGBErweiterung001* rule) : rule_(rule) {}

KalibriereKoeffModell000::~KalibriereKoeffModell000()
{
    delete rule_;
}

int KalibriereKoeffModell000::InitRGBErweiterungsVektor(Sensor_RGBVektor* S, RGBErweiterungVektor* E)
{
    if (rule_ == nullptr)
        return -1;
    const int capacity = E->GetCapacity();
    E->Create(0);
    E->Create(capacity);
    for (int i = 0; i < S->GetCount(); ++i) {
        rule_->InitVektor(S->GetElement(i));
        E->AddRGBErweiterung(rule_);
    }
    return 1;
}

int KalibriereKoeffModell000::Fit(Strategy strategy, Sensor_RGBVektor* S, CIE_XYZVektor* T, CIE_XYZ* w,
                                  const Exclusion& exclusion, DMatrix* M, CIE_LabVektor* D)
{
    if (rule_ == nullptr)
        return -1;
    if (S->GetCount() != T->GetCount())
        return -1;
    const int patches = T->GetCount();
    const int terms = rule_->termCount;
    RGBErweiterungVektor E(patches);
    InitRGBErweiterungsVektor(S, &E);
    CIE_XYZ reference = *T->GetElement(weissIndex);

    DMatrix fit(3, terms);
    int code = 1;
    XYZGewichtVektor W(patches);
    if (strategy == Strategy::Joint) {
        Sensor_RGBVektor kept(patches);
        CIE_XYZVektor keptReference(patches);
        exclusion.Reduce(*S, kept);
        exclusion.Reduce(*T, keptReference);
        RGBErweiterungVektor keptExpansions(kept.GetCount());
        InitRGBErweiterungsVektor(&kept, &keptExpansions);
        code = CCKoeffizientenMatrix_Krl(&keptReference, &keptExpansions, &reference, &fit);
    } else {
        if (strategy == Strategy::Uniform)
            CreateGewichtungsvektor000(patches, &W);
        else
            CreateGewichtungsvektorLab(T, &reference, &W);
        exclusion.Apply(W);
        code = CCKoeffizientenMatrixMitG(T, &E, &W, &fit);
    }
    if (code != 1)
        return code;

    CIE_LabVektor differences(patches);
    if (strategy == Strategy::LabTwoPass) {
        CIE_XYZ firstWhite = exclusion.MaskForm() ? *w : reference;
        CCLabDifferenz(T, &E, &firstWhite, &fit, &differences);
        MultipliziereGewichtungsvektor003(&W, &differences, kSecondPassFactor);
        exclusion.Apply(W);
        code = CCKoeffizientenMatrixMitG(T, &E, &W, &fit);
        if (code != 1)
            return code;
    }
    CIE_XYZ white;
    CCGetWeiss(weissIndex, &E, &fit, &white);
    CCLabDifferenz(T, &E, exclusion.MaskForm() ? &white : &reference, &fit, &differences);

    M->Init(fit);
    *D = differences;
    w->first = white.first;
    w->second = white.second;
    w->third = white.third;
    return 1;
}

int KalibriereKoeffModell000::KalibriereKoeffModell_SU(Sensor_RGBVektor* S, CIE_XYZVektor* T, CIE_XYZ* w, IVektor* mask,
                                                       DMatrix* M, CIE_LabVektor* D)
{
    return Fit(Strategy::Uniform, S, T, w, Exclusion{mask}, M, D);
}

int KalibriereKoeffModell000::KalibriereKoeffModell_SU(Sensor_RGBVektor* S, CIE_XYZVektor* T, CIE_XYZ* w, int first,
                                                       int end, DMatrix* M, CIE_LabVektor* D)
{
    return Fit(Strategy::Uniform, S, T, w, Exclusion{nullptr, first, end}, M, D);
}

int KalibriereKoeffModell000::KalibriereKoeffModell_SG(Sensor_RGBVektor* S, CIE_XYZVektor* T, CIE_XYZ* w, IVektor* mask,
                                                       DMatrix* M, CIE_LabVektor* D)
{
    return Fit(Strategy::Lab, S, T, w, Exclusion{mask}, M, D);
}

int KalibriereKoeffModell000::KalibriereKoeffModell_SG(Sensor_RGBVektor* S, CIE_XYZVektor* T, CIE_XYZ* w, int first,
                                                       int end, DMatrix* M, CIE_LabVektor* D)
{
    return Fit(Strategy::Lab, S, T, w, Exclusion{nullptr, first, end}, M, D);
}

int KalibriereKoeffModell000::KalibriereKoeffModell_SGG(Sensor_RGBVektor* S, CIE_XYZVektor* T, CIE_XYZ* w,
                                                        IVektor* mask, DMatrix* M, CIE_LabVektor* D)
{
    return Fit(Strategy::LabTwoPass, S, T, w, Exclusion{mask}, M, D);
}

int KalibriereKoeffModell000::KalibriereKoeffModell_SGG(Sensor_RGBVektor* S, CIE_XYZVektor* T, CIE_XYZ* w, int first,
                                                        int end, DMatrix* M, CIE_LabVektor* D)
{
    return Fit(Strategy::LabTwoPass, S, T, w, Exclusion{nullptr, first, end}, M, D);
}

int KalibriereKoeffModell000::KalibriereKoeffModell_K(Sensor_RGBVektor* S, CIE_XYZVektor* T, CIE_XYZ* w, IVektor* mask,
                                                      DMatrix* M, CIE_LabVektor* D)
{
    return Fit(Strategy::Joint, S, T, w, Exclusion{mask}, M, D);
}

int KalibriereKoeffModell000::KalibriereKoeffModell_K(Sensor_RGBVektor* S, CIE_XYZVektor* T, CIE_XYZ* w, int first,
                                                      int end, DMatrix* M, CIE_LabVektor* D)
{
    return Fit(Strategy::Joint, S, T, w, Exclusion{nullptr, first, end}, M, D);
}

#define GRAVIMUND_CALIBRATION_MODEL(Name, Rule)                                                                        \
    Name::Name() : KalibriereKoeffModell000(new Rule) {}                                                               \
    Name::~Name() = default;

GRAVIMUND_CALIBRATION_MODEL(KalibriereKoeffModell002, RGBErweiterung002)
GRAVIMUND_CALIBRATION_MODEL(KalibriereKoeffModell003, RGBErweiterung003)
GRAVIMUND_CALIBRATION_MODEL(KalibriereKoeffModell004, RGBErweiterung004)
GRAVIMUND_CALIBRATION_MODEL(KalibriereKoeffModell005, RGBErweiterung005)
GRAVIMUND_CALIBRATION_MODEL(KalibriereKoeffModell006, RGBErweiterung006)
GRAVIMUND_CALIBRATION_MODEL(KalibriereKoeffModell007, RGBErweiterung007)
GRAVIMUND_CALIBRATION_MODEL(KalibriereKoeffModell008, RGBErweiterung008)
GRAVIMUND_CALIBRATION_MODEL(KalibriereKoeffModell009, RGBErweiterung009)
GRAVIMUND_CALIBRATION_MODEL(KalibriereKoeffModell010, RGBErweiterung010)
GRAVIMUND_CALIBRATION_MODEL(KalibriereKoeffModell011, RGBErweiterung011)
GRAVIMUND_CALIBRATION_MODEL(KalibriereKoeffModell012, RGBErweiterung012)
GRAVIMUND_CALIBRATION_MODEL(KalibriereKoeffModell013, RGBErweiterung013)
GRAVIMUND_CALIBRATION_MODEL(KalibriereKoeffModell014, RGBErweiterung014)
GRAVIMUND_CALIBRATION_MODEL(KalibriereKoeffModell015, RGBErweiterung015)

#undef GRAVIMUND_CALIBRATION_MODEL
