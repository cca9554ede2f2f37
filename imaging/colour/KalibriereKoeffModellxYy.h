#pragma once
// Chromaticity calibration models of the 240-patch chart: rows 0 and 2 of the 3 × n coefficient
// matrix predict the chromaticities x and y from the rule's chromaticity terms, row 1 predicts Y
// (the xYy models) or I = X + Y + Z (the xIy models) from the RGB terms, padded with zeros. The
// sensor triples are first corrected in place for uneven lighting of the chart; patches first …
// end − 1 are excluded; the Lab errors are taken relative to the reference white T[113].
//
// The fits return 1; −1 when S or T does not hold exactly 240 patches (nothing changed); −1
// without a rule; kCCFitUnsolvable (−5) when the normal equations cannot be solved, and then S,
// M, D and w are left as they were. A model owns its rule, so it cannot be copied.
#include "gravimund_export.h"

class CIE_LabVektor;
class CIE_XYZ;
class CIE_XYZVektor;
class DMatrix;
class RGBErweiterungVektor;
class RGBrgbErweiterung000;
class Sensor_RGBVektor;

// What both families share: the rule, the expansions and the fit; the family decides the
// middle component (Y or I) and whether SG weighs by Lab sensitivity.
class GRAVIMUND_API KalibriereKoeffModellChromatizitaet {
public:
    KalibriereKoeffModellChromatizitaet(const KalibriereKoeffModellChromatizitaet&) = delete;
    KalibriereKoeffModellChromatizitaet& operator=(const KalibriereKoeffModellChromatizitaet&) = delete;
    virtual ~KalibriereKoeffModellChromatizitaet();

    // E's count set to 0, then the RGB (or chromaticity) terms of every triple of S appended.
    // 1, or −1 without a rule.
    virtual int InitErweiterungsVektor_RGB(Sensor_RGBVektor* S, RGBErweiterungVektor* E);
    virtual int InitErweiterungsVektor_rgb(Sensor_RGBVektor* S, RGBErweiterungVektor* E);
    // Uniform weights.
    virtual int KalibriereKoeffModell_SU(Sensor_RGBVektor* S, CIE_XYZVektor* T, CIE_XYZ* w, int first, int end,
                                         DMatrix* M, CIE_LabVektor* D);
    // The xYy models: Lab-sensitivity weights of the (x, Y, y) references; the xIy models: the
    // same fit as SU.
    virtual int KalibriereKoeffModell_SG(Sensor_RGBVektor* S, CIE_XYZVektor* T, CIE_XYZ* w, int first, int end,
                                         DMatrix* M, CIE_LabVektor* D);

protected:
    enum class Middle { Y, I };
    // Takes ownership of rule (none for the base classes).
    KalibriereKoeffModellChromatizitaet(RGBrgbErweiterung000* rule, Middle middle);

private:
    RGBrgbErweiterung000* rule_;
    Middle middle_;
};

// Predicting (x, Y, y).
class GRAVIMUND_API KalibriereKoeffModellxYy000 : public KalibriereKoeffModellChromatizitaet {
public:
    KalibriereKoeffModellxYy000();
    ~KalibriereKoeffModellxYy000() override;

protected:
    explicit KalibriereKoeffModellxYy000(RGBrgbErweiterung000* rule);
};

// Predicting (x, I, y), I = X + Y + Z.
class GRAVIMUND_API KalibriereKoeffModellxIy000 : public KalibriereKoeffModellChromatizitaet {
public:
    KalibriereKoeffModellxIy000();
    ~KalibriereKoeffModellxIy000() override;

protected:
    explicit KalibriereKoeffModellxIy000(RGBrgbErweiterung000* rule);
};

#define GRAVIMUND_CHROMATICITY_MODEL(Name, Base)                                                                       \
    class GRAVIMUND_API Name : public Base {                                                                           \
    public:                                                                                                            \
        Name();                                                                                                        \
        ~Name() override;                                                                                              \
    };

// 001 → RGBrgbErweiterung001 (3 chromaticity terms), 002 (6), 003 (9).
GRAVIMUND_CHROMATICITY_MODEL(KalibriereKoeffModellxYy001, KalibriereKoeffModellxYy000)
GRAVIMUND_CHROMATICITY_MODEL(KalibriereKoeffModellxYy002, KalibriereKoeffModellxYy000)
GRAVIMUND_CHROMATICITY_MODEL(KalibriereKoeffModellxYy003, KalibriereKoeffModellxYy000)
GRAVIMUND_CHROMATICITY_MODEL(KalibriereKoeffModellxIy001, KalibriereKoeffModellxIy000)
GRAVIMUND_CHROMATICITY_MODEL(KalibriereKoeffModellxIy002, KalibriereKoeffModellxIy000)
GRAVIMUND_CHROMATICITY_MODEL(KalibriereKoeffModellxIy003, KalibriereKoeffModellxIy000)

#undef GRAVIMUND_CHROMATICITY_MODEL
