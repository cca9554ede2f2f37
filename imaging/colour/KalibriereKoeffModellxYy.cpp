#include "imaging/colour/KalibriereKoeffModellxYy.h"

#include "imaging/base/DMatrix.h"
#include "imaging/colour/CCLabDifferenz.h"
#include "imaging/colour/CCNormKorrektur.h"
#include "imaging/colour/CCNormalgleichungen.h"
#include "imaging/colour/FarbTripelVektor.h"
#include "imaging/colour/FarbVektorKonvertierung.h"
#include "imaging/colour/Gewichtungsvektor.h"
#include "imaging/colour/RGBErweiterungVektor.h"
#include "imaging/colour/RGBrgbErweiterung.h"
#include "imaging/colour/XYZGewicht.h"

namespace {

constexpr int kChartPatches = 240;

enum class Model { xYyUniform, xYyLab, xIy };

// E's count 0, then part (the RGB or the chromaticity terms) of every triple of S.
int Expand(RGBrgbErweiterung000* rule, bool chromaticity, Sensor_RGBVektor& S, RGBErweiterungVektor& E)
{
    if (rule == nullptr)
        return -1;
    const int capacity = E.GetCapacity();
    E.Create(0);
    E.Create(capacity);
    for (int i = 0; i < S.GetCount(); ++i) {
        if (chromaticity) {
            rule->InitVektor_rgb(S.GetElement(i));
            E.AddRGBErweiterung(rule->countrgb, rule->termsrgb);
        } else {
            rule->InitVektor_RGB(S.GetElement(i));
            E.AddRGBErweiterung(rule->countRGB, rule->termsRGB);
        }
    }
    return 1;
}

int Fit(RGBrgbErweiterung000* rule, Model model, Sensor_RGBVektor* S, CIE_XYZVektor* T, CIE_XYZ* w, int first, int end,
        DMatrix* M, CIE_LabVektor* D)
{
    if (rule == nullptr || S->GetCount() != kChartPatches || T->GetCount() != kChartPatches)
        return -1;
    CIE_XYZ reference;
    CCGetWeiss(T, &reference);
    Sensor_RGBVektor corrected(kChartPatches);
    corrected = *S;
    CC240Kalibrierung2(T, &corrected);
    RGBErweiterungVektor luminanceTerms(kChartPatches), chromaticityTerms(kChartPatches);
    Expand(rule, false, corrected, luminanceTerms);
    Expand(rule, true, corrected, chromaticityTerms);

    CIE_xYyVektor xYy(kChartPatches);
    CIE_xIyVektor xIy(kChartPatches);
    FarbTripelVektor* targets = &xYy;
    if (model == Model::xIy) {
        ConvertCIEXYZToCIExIy(T, &xIy);
        targets = &xIy;
    } else {
        ConvertCIEXYZToCIExYy(T, &xYy);
    }
    XYZGewichtVektor W(kChartPatches);
    if (model == Model::xYyLab)
        CreateGewichtungsvektorLab(&xYy, &reference, &W);
    else
        CreateGewichtungsvektor000(kChartPatches, &W);
    GewichtungsvektorAusblendung(&W, first, end);

    DMatrix fit(3, chromaticityTerms.GetRGBLen());
    const int code = CCKoeffizientenMatrixMitG(targets, &luminanceTerms, &chromaticityTerms, &W, &fit);
    if (code != 1)
        return code;
    CIE_LabVektor differences(kChartPatches);
    CIE_XYZ white;
    if (model == Model::xIy) {
        CCLabDifferenz(T, &corrected, rule, &reference, &fit, &differences);
        CCGetWeiss1(&corrected, rule, &fit, &white);
    } else {
        CCLabDifferenz(T, &luminanceTerms, &chromaticityTerms, &reference, &fit, &differences);
        CCGetWeiss(&luminanceTerms, &chromaticityTerms, &fit, &white);
    }

    *S = corrected;
    M->Init(fit);
    *D = differences;
    w->first = white.first;
    w->second = white.second;
    w->third = white.third;
    return 1;
}

} // namespace

KalibriereKoeffModellChromatizitaet::KalibriereKoeffModellChromatizitaet(RGBrgbErweiterung000* rule, Middle middle)
    : rule_(rule), middle_(middle)
{}

KalibriereKoeffModellChromatizitaet::~KalibriereKoeffModellChromatizitaet()
{
    delete rule_;
}

int KalibriereKoeffModellChromatizitaet::InitErweiterungsVektor_RGB(Sensor_RGBVektor* S, RGBErweiterungVektor* E)
{
    return Expand(rule_, false, *S, *E);
}

int KalibriereKoeffModellChromatizitaet::InitErweiterungsVektor_rgb(Sensor_RGBVektor* S, RGBErweiterungVektor* E)
{
    return Expand(rule_, true, *S, *E);
}

int KalibriereKoeffModellChromatizitaet::KalibriereKoeffModell_SU(Sensor_RGBVektor* S, CIE_XYZVektor* T, CIE_XYZ* w,
                                                                  int first, int end, DMatrix* M, CIE_LabVektor* D)
{
    return Fit(rule_, middle_ == Middle::I ? Model::xIy : Model::xYyUniform, S, T, w, first, end, M, D);
}

int KalibriereKoeffModellChromatizitaet::KalibriereKoeffModell_SG(Sensor_RGBVektor* S, CIE_XYZVektor* T, CIE_XYZ* w,
                                                                  int first, int end, DMatrix* M, CIE_LabVektor* D)
{
    return Fit(rule_, middle_ == Middle::I ? Model::xIy : Model::xYyLab, S, T, w, first, end, M, D);
}

KalibriereKoeffModellxYy000::KalibriereKoeffModellxYy000() : KalibriereKoeffModellChromatizitaet(nullptr, Middle::Y) {}

KalibriereKoeffModellxYy000::KalibriereKoeffModellxYy000(RGBrgbErweiterung000* rule)
    : KalibriereKoeffModellChromatizitaet(rule, Middle::Y)
{}

KalibriereKoeffModellxYy000::~KalibriereKoeffModellxYy000() = default;

KalibriereKoeffModellxIy000::KalibriereKoeffModellxIy000() : KalibriereKoeffModellChromatizitaet(nullptr, Middle::I) {}

KalibriereKoeffModellxIy000::KalibriereKoeffModellxIy000(RGBrgbErweiterung000* rule)
    : KalibriereKoeffModellChromatizitaet(rule, Middle::I)
{}

KalibriereKoeffModellxIy000::~KalibriereKoeffModellxIy000() = default;

#define GRAVIMUND_CHROMATICITY_MODEL(Name, Base, Rule)                                                                 \
    Name::Name() : Base(new Rule) {}                                                                                   \
    Name::~Name() = default;

GRAVIMUND_CHROMATICITY_MODEL(KalibriereKoeffModellxYy001, KalibriereKoeffModellxYy000, RGBrgbErweiterung001)
GRAVIMUND_CHROMATICITY_MODEL(KalibriereKoeffModellxYy002, KalibriereKoeffModellxYy000, RGBrgbErweiterung002)
GRAVIMUND_CHROMATICITY_MODEL(KalibriereKoeffModellxYy003, KalibriereKoeffModellxYy000, RGBrgbErweiterung003)
GRAVIMUND_CHROMATICITY_MODEL(KalibriereKoeffModellxIy001, KalibriereKoeffModellxIy000, RGBrgbErweiterung001)
GRAVIMUND_CHROMATICITY_MODEL(KalibriereKoeffModellxIy002, KalibriereKoeffModellxIy000, RGBrgbErweiterung002)
GRAVIMUND_CHROMATICITY_MODEL(KalibriereKoeffModellxIy003, KalibriereKoeffModellxIy000, RGBrgbErweiterung003)

#undef GRAVIMUND_CHROMATICITY_MODEL
