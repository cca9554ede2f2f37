#pragma once
// The colour-management facade. Construction sets the defaults (CIE 1931 colour-matching
// functions for both spectral tables, sRGB-like primaries with a D65 white, a D50 reference
// white at 5000 K, patches 216 … 227 excluded, the 3-term model); no matrix is derived until the
// first operation that updates. The derived matrices start as zero 3 × 3 matrices.
//
// The fit (KalibriereModell) runs a backward, a forward and a final fit with the strategy of the
// model number, then AktualisiereMatrizen derives
//   D1 = von Kries (camera white XYZ → working reference white, scale max of camera white RGB),
//   MA = D1 · M, D2 = von Kries (working reference white → colour-space white),
//   P = XYZ → colour-space RGB, P · D2, C = P · D2 · MA, D2 · D1, P · D2 · D1,
// and loads the four transform objects: 1 (camera model, MA), 2 (camera model, C), 3 (forward
// model, F), 4 (backward model, B).
#include <functional>
#include <memory>

#include "imaging/base/CI2Matrix.h"
#include "imaging/base/DMatrix.h"
#include "imaging/base/DVektor.h"
#include "imaging/base/IVektor.h"
#include "imaging/colour/ColorCheckerTafelsuche.h"
#include "imaging/colour/FarbTripelVektor.h"
#include "imaging/colour/KalibriereKoeffModell.h"
#include "imaging/colour/ZaleqFarbmanagementInterface.h"
#include "imaging/colour/ZaleqFarbtransformationsInterface1.h"

class GRAVIMUND_API ZaleqFarbmanagementInterface1 : public ZaleqFarbmanagementInterface {
public:
    ZaleqFarbmanagementInterface1();
    ZaleqFarbmanagementInterface1(const ZaleqFarbmanagementInterface1&) = delete;
    ZaleqFarbmanagementInterface1& operator=(const ZaleqFarbmanagementInterface1&) = delete;
    ~ZaleqFarbmanagementInterface1() override;

    int GetVersion(int& major, int& minor, int& build) override;
    int GetLastError() override;
    int SetGwMax(int value) override;
    int GetGwMax() override;

    int SetRemissionsMatrix(CI2Matrix* table, int patchRows, int whiteIndex) override;
    int SetRemissionsMatrixZeilen(CI2Matrix* table, int value) override;
    int GetRemissionsMatrix(CI2Matrix* table, int* patchRows, int* whiteIndex) override;
    int GetRemissionsMatrixZeilen(CI2Matrix* table, int* patchRows) override;
    int SetLichtquellenSpektrum(DVektor* spectrum, int first, int last, int step) override;
    int GetLichtquellenSpektrum(DVektor* spectrum, int* first, int* last, int* step) override;
    int SetFilterSpektrum(DVektor* spectrum, int first, int last, int step) override;
    int GetFilterSpektrum(DVektor* spectrum, int* first, int* last, int* step) override;
    int SetXYZSpektrum(FarbTripelVektor* spectrum, int first, int last, int step) override;
    int GetXYZSpektrum(FarbTripelVektor* spectrum, int* first, int* last, int* step) override;
    int SetSensorSpektrum(FarbTripelVektor* spectrum, int first, int last, int step) override;
    int GetSensorSpektrum(FarbTripelVektor* spectrum, int* first, int* last, int* step) override;
    int GetXYZLichtquellenSpektrum(FarbTripelVektor* out) override;
    int GetSensorLichtquellenSpektrum(FarbTripelVektor* out, int mode) override;
    int GetSensorFilterLichtquellenSpektrum(FarbTripelVektor* out, int mode) override;

    int SetFarbraumPrimaervalenzen(CIE_XYZ* red, CIE_XYZ* green, CIE_XYZ* blue, CIE_XYZ* white) override;
    int GetFarbraumPrimaervalenzen(CIE_XYZ* red, CIE_XYZ* green, CIE_XYZ* blue, CIE_XYZ* white) override;
    int SetReferenzWeiss(CIE_XYZ* white) override;
    int GetReferenzWeiss(CIE_XYZ* white) override;
    int SetWeissParameter(CIE_XYZ* white, int kind, double kelvin) override;
    int GetWeissParameter(CIE_XYZ* white, int* kind, double* kelvin) override;
    int SetPatchMaske(IVektor* mask) override;
    int SetPatchAusschluss(int first, int end) override;
    int GetPatchMaske(IVektor* mask) override;
    int GetPatchAusschluss(int* first, int* end) override;
    int SetEbenenVektor(Sensor_RGB* plane) override;
    int GetEbenenVektor(Sensor_RGB* plane) override;
    int GetWeissWerte(CIE_XYZ* cameraWhite, Sensor_RGB* cameraWhiteRgb, CIE_XYZ* adaptedChartWhite) override;
    int GetKameraWeiss(CIE_XYZ* cameraWhite, Sensor_RGB* cameraWhiteRgb) override;
    int SetAdaptionsWeiss(CIE_XYZ* adaptedChartWhite) override;
    int SetReferenzXYZCC240(FarbTripelVektor* reference) override;
    int GetReferenzXYZWerte(FarbTripelVektor* out) override;
    int SetReferenzXYZ(FarbTripelVektor* reference, int chartType, int whiteIndex) override;
    int GetReferenzXYZ(FarbTripelVektor* reference, int* chartType, int* whiteIndex) override;
    int SetSensorRGB(FarbTripelVektor* measured) override;
    int GetSensorRGB(FarbTripelVektor* measured) override;

    int SetTafelsuchParameter(ColorCheckerTafelsuche_Prm* p) override;
    int GetTafelsuchParameter(ColorCheckerTafelsuche_Prm* p) override;
    int SetColorTableSearchParameter(ColorTableSearch_Prm* p) override;
    int GetColorTableSearchParameter(ColorTableSearch_Prm* p) override;
    int SetTafelsuchVerfahren(int method) override;
    int GetTafelsuchVerfahren(int* method) override;

    int SetKameraMatrix(unsigned model, DMatrix* m, int ignored, Sensor_RGB* cameraWhiteRgb) override;
    int GetKameraMatrix(int* model, DMatrix* m, CIE_XYZ* referenceWhite, Sensor_RGB* cameraWhiteRgb) override;
    int GetKameraMatrixWeiss(int* model, DMatrix* m, CIE_XYZ* referenceWhite, Sensor_RGB* cameraWhiteRgb,
                             CIE_XYZ* ratio) override;
    int SetAdaptierteKameraMatrix(unsigned model, DMatrix* ma) override;
    int GetAdaptierteKameraMatrix(int* model, DMatrix* ma) override;
    int SetAdaptierteKameraMatrixWeiss(unsigned model, DMatrix* ma, CIE_XYZ* cameraWhite, Sensor_RGB* cameraWhiteRgb,
                                       int ignored) override;
    int GetAdaptierteKameraMatrixWeiss(int* model, DMatrix* ma, CIE_XYZ* cameraWhite, Sensor_RGB* cameraWhiteRgb,
                                       CIE_XYZ* ratio) override;
    int SetVorwaertsMatrix(unsigned model, DMatrix* f) override;
    int GetVorwaertsMatrix(int* model, DMatrix* f) override;
    int SetVorwaertsMatrixWeiss(unsigned model, DMatrix* f, CIE_XYZ* chartWhite, Sensor_RGB* chartWhiteRgb) override;
    int GetVorwaertsMatrixWeiss(int* model, DMatrix* f, CIE_XYZ* chartWhite, Sensor_RGB* chartWhiteRgb) override;
    int SetRueckwaertsMatrix(unsigned model, DMatrix* b) override;
    int GetRueckwaertsMatrix(int* model, DMatrix* b) override;
    int NormierteMatrixZuKameraMatrix(DMatrix* normalised) override;
    int KameraMatrixZuNormierterMatrix(DMatrix* normalised) override;
    int GetAdaptionsMatrizen(DMatrix* d1, DMatrix* pd2, CIE_XYZ* cameraWhite, Sensor_RGB* cameraWhiteRgb) override;
    int GetFarbMatrix(DMatrix* c) override;
    int GetFarbMatrixModell(int* model, DMatrix* c) override;
    int GetXYZNachRGBMatrix(DMatrix* pd2) override;

    int ColorCheckerTafelsuche(CI2Matrix* image, FarbTripelVektor* values, FarbTripelVektor* noise) override;
    int ColorTableSearchRGB(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, FarbTripelVektor* values,
                            FarbTripelVektor* noise) override;
    int ColorTableSearch(CI2Matrix* image, FarbTripelVektor* values, FarbTripelVektor* noise) override;
    int KalibrierungChart(unsigned model, CI2Matrix* image, CIE_LabVektor* errors, CIE_LabVektor* finalErrors) override;
    int Kalibrierung(unsigned model, Sensor_RGBVektor* measured, CIE_LabVektor* errors,
                     CIE_LabVektor* finalErrors) override;

    int FarbvergleichsTafelTransformation(unsigned model, int rows, CI2Matrix* r, CI2Matrix* g, CI2Matrix* b,
                                          CIE_LabVektor* errors) override;
    int FarbvergleichsTafelModell(unsigned model, int rows, CI2Matrix* r, CI2Matrix* g, CI2Matrix* b) override;
    int FarbvergleichsTafelChart(unsigned model, CI2Matrix* r, CI2Matrix* g, CI2Matrix* b) override;
    int FarbvergleichsTafelXYZ(unsigned model, int rows, CI2Matrix* r, CI2Matrix* g, CI2Matrix* b,
                               CIE_LabVektor* errors) override;
    int FarbvergleichsTafelB(Sensor_RGBVektor* measured, int rows, CI2Matrix* r, CI2Matrix* g, CI2Matrix* b,
                             CIE_LabVektor* errors) override;
    int FarbvergleichsTafelSaettigung(unsigned model, int rows, CI2Matrix* r, CI2Matrix* g, CI2Matrix* b,
                                      CIE_LabVektor* errors) override;
    int FarbvergleichsTafelSaettigung2(unsigned model, int rows, CI2Matrix* r, CI2Matrix* g, CI2Matrix* b,
                                       CIE_LabVektor* errors) override;
    int FarbvergleichsTafelSpektrum(unsigned model, CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, int mode) override;
    int ReferenzTafel(int rows, CI2Matrix* r, CI2Matrix* g, CI2Matrix* b) override;
    int SensorTafel(int rows, CI2Matrix* r, CI2Matrix* g, CI2Matrix* b) override;
    int FarbvergleichsTafelSuche(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, CI2Matrix* r2, CI2Matrix* g2, CI2Matrix* b2,
                                 CIE_LabVektor* errors) override;
    int KalibrierungSpektren(unsigned kind, CIE_LabVektor* errors) override;
    int KalibrierungRemission(unsigned model, CIE_LabVektor* errors, CIE_LabVektor* finalErrors) override;
    int FarbKorrekturBild(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b) override;
    int TransformiereKameraXYZ(double r, double g, double b, double* x, double* y, double* z) override;
    int TransformiereVorwaerts(double r, double g, double b, double* x, double* y, double* z) override;
    int TransformiereRueckwaerts(double r, double g, double b, double* x, double* y, double* z) override;

    int TageslichtSpektrum(double kelvin, int first, int last, int step, DVektor* out) override;
    int TageslichtSpektrum2(double kelvin, int first, int last, int step) override;
    int PlanckSpektrum(double kelvin, int first, int last, int step, DVektor* out) override;
    int PlanckSpektrum2(double kelvin, int first, int last, int step) override;
    int PlanckTemperaturRobertson(CIE_XYZ* colour, double* kelvin, double* tint) override;
    int PlanckTemperaturLab(CIE_XYZ* white, double* kelvin, double* a, double* b) override;
    int TageslichtTemperaturY(CIE_XYZ* white, double* kelvin, double* dy) override;
    int TageslichtTemperaturLab(CIE_XYZ* white, double* kelvin, double* a, double* b) override;
    int PlanckXYZRobertson(CIE_XYZ* out, double kelvin, double tint) override;
    int PlanckChromatizitaetLab(CIE_XYZ* out, double kelvin, double a, double b) override;
    int TageslichtChromatizitaet(CIE_XYZ* out, double kelvin, double dy) override;
    int TageslichtChromatizitaetLab(CIE_XYZ* out, double kelvin, double a, double b) override;
    int PlanckTemperaturY(CIE_XYZ* white, double* kelvin, double* dy) override;
    int PlanckChromatizitaet(CIE_XYZ* out, double kelvin, double dy) override;

    int Create_rgb_Testbild(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, int a, int s, int barRows, int barMax) override;
    int ShadingMatrix(CI2Matrix* image, CI2Matrix* r, CI2Matrix* g, CI2Matrix* b) override;
    int BerechneReferenzXYZ() override;
    int BerechneSensorRGB(int mode) override;
    int GetSensorWeiss(Sensor_RGB* white) override;
    int GetLichtquellenWeiss(CIE_XYZ* white) override;
    int SchaetzeSensorSpektrum() override;

    // out = diag((b / a) · to / from); −1 (out unchanged) unless out is 3 × 3, a > 0 and every
    // component of from is positive.
    virtual int VonKriesMatrix(CIE_XYZ* from, CIE_XYZ* to, double a, double b, DMatrix* out);
    // M adapted from the camera white to the adapted chart white, then the two whites swap.
    virtual int TauscheKameraWeiss();
    // Derives D1, MA, D2, P, P · D2, C, D2 · D1 and P · D2 · D1 and loads the transform objects;
    // every step runs whatever the one before answered.
    virtual int AktualisiereMatrizen();
    // Answers the model number, or −1 above 78.
    virtual int SetKalibrierModell(unsigned model);
    // 0, or 1 when a fit cannot be solved (the matrices and whites then stay as they were).
    virtual int KalibriereModell(CIE_LabVektor* errors, CIE_LabVektor* finalErrors);
    virtual int AktualisierePatchMaske();
    virtual int GetXYZSpektralwert(int lambda, double* x, double* y, double* z);
    virtual int GetSensorSpektralwert(int lambda, double* r, double* g, double* b);
    virtual int GetLichtquellenWert(int lambda, double* s);
    virtual int GetFilterWert(int lambda, double* f);
    virtual int NormiereSensorRGBKanalweise();
    virtual int NormiereVektorGemeinsam(FarbTripelVektor* v);
    virtual int NormiereSensorRGBGemeinsam();
    virtual int NormiereVektorFlaeche(FarbTripelVektor* v);
    virtual int SensorFilterLichtquellenSpektrum(FarbTripelVektor* out);
    virtual int SensorLichtquellenSpektrum(FarbTripelVektor* out);
    virtual int XYZLichtquellenSpektrum(FarbTripelVektor* out);

private:
    struct Range {
        int first = 0;
        int last = 0;
        int step = 1;
    };
    // What a fit replaces; kept aside so that a fit that cannot be solved changes none of it.
    struct Calibration {
        int cameraModel = 0;
        int forwardModel = 0;
        int backwardModel = 0;
        DMatrix B, F, M, MA, D1, D2, D2D1, PD2D1, PD2, P, C;
        CIE_XYZ workingWhite{0.9642, 1, 0.8249};
        CIE_XYZ cameraWhite;
        CIE_XYZ adaptedChartWhite;
        Sensor_RGB cameraWhiteRgb;
        CIE_XYZ chartWhite;
        Sensor_RGB chartWhiteRgb;
    };

    enum class Curve { Sensor, ColourMatching };

    // Runs a fit; when it answers false (not solvable) or raises, everything it replaces is
    // restored. 0, 1 for not solvable, or the code raised.
    int KeepingCalibration(const std::function<bool()>& fit);
    // The curve times the illuminant (and the filter) on the illuminant's sample grid.
    int IlluminantProduct(FarbTripelVektor* out, Curve curve, bool withFilter);
    // The count of out after the product, normalised by the mode; a failed product's answer.
    int Normalised(FarbTripelVektor* out, int mode, int product);
    // Per table row the sums over the wavelengths of sensor or colour-matching values times
    // illuminant (and filter) times reflectance; their square roots into noise when given.
    int SimulatedChart(bool sensor, FarbTripelVektor& out, FarbTripelVektor* noise);
    // (Σ first / Σ second, 1, Σ third / Σ second) of the product, (1/3, 1/3, 1/3) without one.
    int WhiteOf(Curve curve, FarbTripel& white);
    enum class Correction { None, Saturation, RedBlue };
    // W: the measured triples divided by the white patch; V: the reference scaled by the working
    // reference white / scaleDivisor.
    int ComparisonInputs(Sensor_RGBVektor* measured, const CIE_XYZ& scaleDivisor, Sensor_RGBVektor& W,
                         CIE_XYZVektor& V);
    // The model's chart of V against its expansion of W; columns 0: as many as W fills.
    int ModelChart(int rows, int columns, CI2Matrix* r, CI2Matrix* g, CI2Matrix* b);
    // The adapted-reference charts, W corrected first.
    int AdaptedComparison(unsigned model, int rows, CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, CIE_LabVektor* errors,
                          Correction correction);
    int OneColourChart(FarbTripelVektor& v, int rows, CI2Matrix* r, CI2Matrix* g, CI2Matrix* b);
    // What AktualisiereMatrizen does, letting a failure pass to the caller.
    void Derive();
    // Transform object 0 … 3 on one colour.
    int TransformOne(int object, double r, double g, double b, double* x, double* y, double* z);
    // Loads the four transform objects from the model numbers and matrices.
    void LadeTransformationen();
    // Sets the working reference white from the chart and fits; false when a fit cannot be solved.
    bool Fit(CIE_LabVektor* errors, CIE_LabVektor* finalErrors);
    int Illuminant(double kelvin, int first, int last, int step, DVektor* out, bool daylight);
    int TemperatureY(CIE_XYZ* white, double* kelvin, double* dy, bool daylight);
    int TemperatureLab(CIE_XYZ* white, double* kelvin, double* a, double* b, bool daylight);
    int Chromaticity(CIE_XYZ* out, double kelvin, double dy, bool daylight);
    int ChromaticityLab(CIE_XYZ* out, double kelvin, double a, double b, bool daylight);
    // The temperature of white on either locus by the angle or the x search, and the locus's
    // tristimulus there.
    int TemperatureOf(CIE_XYZ* white, double* kelvin, bool daylight, bool angle, FarbTripel& locus);
    template <class Body> int OnLocus(CIE_XYZ* out, double kelvin, bool daylight, Body body);
    int SetCurve(DVektor* spectrum, int first, int last, int step, DVektor& curve, Range& range);
    int GetCurve(DVektor* spectrum, int* first, int* last, int* step, const DVektor& curve, const Range& range);
    // The black-body or daylight tristimulus at kelvin over the colour-matching functions.
    int Locus(double kelvin, bool daylight, FarbTripel* out);

    Range xyzRange_;
    CIE_XYZVektor xyzSpectrum_;
    Range sensorRange_;
    Sensor_RGBVektor sensorSpectrum_;
    int tableWhiteIndex_ = 0;
    int tablePatchRows_ = 1;
    CI2Matrix table_;
    Range illuminantRange_;
    DVektor illuminant_;
    Range filterRange_;
    DVektor filter_;
    CIE_XYZVektor reference_;
    Sensor_RGBVektor measured_;
    Sensor_RGBVektor noise_;
    int chartType_ = 1;
    int whiteIndex_ = 113;
    ColorCheckerTafelsuche_Prm searchGrid_;
    ColorTableSearch_Prm searchCorners_;
    int searchMethod_ = 0;
    int model_ = 0;
    int spectralKind_ = 0;
    Calibration fit_;
    CIE_XYZ primaries_[3];
    CIE_XYZ spaceWhite_;
    CIE_XYZ referenceWhite_;
    double kelvin_ = 5000;
    int whiteKind_ = 0;
    int excludedFirst_ = 216;
    int excludedEnd_ = 228;
    IVektor mask_;
    Sensor_RGB plane_;
    std::unique_ptr<KalibriereKoeffModell000> modelObject_;
    ZaleqFarbtransformationsInterface1 transforms_[4];
    int gwMax_ = 0;
};
