#pragma once
// Colour calibration models: each fixes one expansion rule and fits a 3 × terms coefficient
// matrix that predicts XYZ from the expansion of a sensor triple, with the per-patch Lab errors
// (reference − model) and the white that the model predicts at the white patch. Strategies: SU
// (uniform weights), SG (Lab-sensitivity weights), SGG (SG refined by a second, error-weighted
// pass) and K (the joint first-order Lab fit). Patches are excluded by a range first … end − 1
// or by a mask (non-zero = excluded). The range forms take the Lab errors relative to the
// reference white T[white index]; the mask forms relative to the model's own white.
//
// Every fit returns 1 and then writes M, D and w; when its normal equations cannot be solved it
// returns kCCFitUnsolvable (−5), and when the sizes of T and S do not match or M could not take
// the fit a negative code, and in both cases M, D and w are left as they were. A model owns its
// rule, so it cannot be copied.
#include "gravimund_export.h"

class CIE_LabVektor;
class CIE_XYZ;
class CIE_XYZVektor;
class DMatrix;
class IVektor;
class RGBErweiterung001;
class RGBErweiterungVektor;
class Sensor_RGBVektor;

class GRAVIMUND_API KalibriereKoeffModell000 {
public:
    // No rule: the fits answer −1.
    KalibriereKoeffModell000();
    KalibriereKoeffModell000(const KalibriereKoeffModell000&) = delete;
    KalibriereKoeffModell000& operator=(const KalibriereKoeffModell000&) = delete;
    virtual ~KalibriereKoeffModell000();

    // E's count set to 0, then the rule's expansion of every triple of S appended. 1, or −1
    // without a rule.
    virtual int InitRGBErweiterungsVektor(Sensor_RGBVektor* S, RGBErweiterungVektor* E);
    virtual int KalibriereKoeffModell_SU(Sensor_RGBVektor* S, CIE_XYZVektor* T, CIE_XYZ* w, IVektor* mask, DMatrix* M,
                                         CIE_LabVektor* D);
    virtual int KalibriereKoeffModell_SU(Sensor_RGBVektor* S, CIE_XYZVektor* T, CIE_XYZ* w, int first, int end,
                                         DMatrix* M, CIE_LabVektor* D);
    virtual int KalibriereKoeffModell_SG(Sensor_RGBVektor* S, CIE_XYZVektor* T, CIE_XYZ* w, IVektor* mask, DMatrix* M,
                                         CIE_LabVektor* D);
    virtual int KalibriereKoeffModell_SG(Sensor_RGBVektor* S, CIE_XYZVektor* T, CIE_XYZ* w, int first, int end,
                                         DMatrix* M, CIE_LabVektor* D);
    // The mask form takes the first pass's Lab errors relative to the white passed in w.
    virtual int KalibriereKoeffModell_SGG(Sensor_RGBVektor* S, CIE_XYZVektor* T, CIE_XYZ* w, IVektor* mask, DMatrix* M,
                                          CIE_LabVektor* D);
    virtual int KalibriereKoeffModell_SGG(Sensor_RGBVektor* S, CIE_XYZVektor* T, CIE_XYZ* w, int first, int end,
                                          DMatrix* M, CIE_LabVektor* D);
    virtual int KalibriereKoeffModell_K(Sensor_RGBVektor* S, CIE_XYZVektor* T, CIE_XYZ* w, IVektor* mask, DMatrix* M,
                                        CIE_LabVektor* D);
    virtual int KalibriereKoeffModell_K(Sensor_RGBVektor* S, CIE_XYZVektor* T, CIE_XYZ* w, int first, int end,
                                        DMatrix* M, CIE_LabVektor* D);

    // The patch whose value is the white; the owner may set it before fitting.
    int weissIndex = 113;

protected:
    // Takes ownership of rule.
    explicit KalibriereKoeffModell000(RGBErweiterung001* rule);

private:
    enum class Strategy { Uniform, Lab, LabTwoPass, Joint };
    struct Exclusion;
    int Fit(Strategy strategy, Sensor_RGBVektor* S, CIE_XYZVektor* T, CIE_XYZ* w, const Exclusion& exclusion,
            DMatrix* M, CIE_LabVektor* D);

    RGBErweiterung001* rule_ = nullptr;
};

#define GRAVIMUND_CALIBRATION_MODEL(Name)                                                                              \
    class GRAVIMUND_API Name : public KalibriereKoeffModell000 {                                                       \
    public:                                                                                                            \
        Name();                                                                                                        \
        ~Name() override;                                                                                              \
    };

// The models and their rules: 002 → RGBErweiterung002 (3 terms), 003 (6), 004 (9), 005 (16),
// 006 (20), 007 (6), 008 (11), 009 (6), 010 (9), 011 (12), 012 (9), 013 (12), 014 (6), 015 (6).
GRAVIMUND_CALIBRATION_MODEL(KalibriereKoeffModell002)
GRAVIMUND_CALIBRATION_MODEL(KalibriereKoeffModell003)
GRAVIMUND_CALIBRATION_MODEL(KalibriereKoeffModell004)
GRAVIMUND_CALIBRATION_MODEL(KalibriereKoeffModell005)
GRAVIMUND_CALIBRATION_MODEL(KalibriereKoeffModell006)
GRAVIMUND_CALIBRATION_MODEL(KalibriereKoeffModell007)
GRAVIMUND_CALIBRATION_MODEL(KalibriereKoeffModell008)
GRAVIMUND_CALIBRATION_MODEL(KalibriereKoeffModell009)
GRAVIMUND_CALIBRATION_MODEL(KalibriereKoeffModell010)
GRAVIMUND_CALIBRATION_MODEL(KalibriereKoeffModell011)
GRAVIMUND_CALIBRATION_MODEL(KalibriereKoeffModell012)
GRAVIMUND_CALIBRATION_MODEL(KalibriereKoeffModell013)
GRAVIMUND_CALIBRATION_MODEL(KalibriereKoeffModell014)
GRAVIMUND_CALIBRATION_MODEL(KalibriereKoeffModell015)

#undef GRAVIMUND_CALIBRATION_MODEL
