#pragma once
// The colour-management facade as its clients see it, called by name: spectral data of a chart
// and a camera, measured and reference patch colours, the target colour space, the reference
// white, the fitted colour model with the matrices derived from it, illuminants, chart searches
// and comparison charts. The declaration order of the operations is binding. An object is made
// by CreateZaleqFarbmanagementInterface and deleted through the virtual destructor by whoever
// made it; one object serves one caller at a time.
//
// Every operation answers an int, 0 for success unless said otherwise. An operation that takes a
// model number answers −1 for a number above 78 (negative numbers included) and changes nothing.
// No exception leaves an operation: an allocation failure answers 2, another failure of the
// library the code it raised.
#include "gravimund_export.h"

class CI2Matrix;
class CIE_LabVektor;
class CIE_XYZ;
class ColorCheckerTafelsuche_Prm;
class ColorTableSearch_Prm;
class DMatrix;
class DVektor;
class FarbTripelVektor;
class IVektor;
class Sensor_RGB;
class Sensor_RGBVektor;

class GRAVIMUND_API ZaleqFarbmanagementInterface {
public:
    ZaleqFarbmanagementInterface() = default;
    ZaleqFarbmanagementInterface(const ZaleqFarbmanagementInterface&) = default;
    ZaleqFarbmanagementInterface& operator=(const ZaleqFarbmanagementInterface&) = default;
    virtual ~ZaleqFarbmanagementInterface();

    virtual int GetVersion(int& major, int& minor, int& build) = 0;
    // Always 0.
    virtual int GetLastError() = 0;
    virtual int SetGwMax(int value) = 0;
    // The maximum grey value itself.
    virtual int GetGwMax() = 0;

    // Reflectance table: row 0 the wavelengths × 10, each further row one patch × 10000.
    virtual int SetRemissionsMatrix(CI2Matrix* table, int patchRows, int whiteIndex) = 0;
    // value becomes both the patch rows and the white index.
    virtual int SetRemissionsMatrixZeilen(CI2Matrix* table, int value) = 0;
    virtual int GetRemissionsMatrix(CI2Matrix* table, int* patchRows, int* whiteIndex) = 0;
    virtual int GetRemissionsMatrixZeilen(CI2Matrix* table, int* patchRows) = 0;
    virtual int SetLichtquellenSpektrum(DVektor* spectrum, int first, int last, int step) = 0;
    virtual int GetLichtquellenSpektrum(DVektor* spectrum, int* first, int* last, int* step) = 0;
    virtual int SetFilterSpektrum(DVektor* spectrum, int first, int last, int step) = 0;
    virtual int GetFilterSpektrum(DVektor* spectrum, int* first, int* last, int* step) = 0;
    // The colour-matching functions and the sensor sensitivities; each answers the count.
    virtual int SetXYZSpektrum(FarbTripelVektor* spectrum, int first, int last, int step) = 0;
    virtual int GetXYZSpektrum(FarbTripelVektor* spectrum, int* first, int* last, int* step) = 0;
    virtual int SetSensorSpektrum(FarbTripelVektor* spectrum, int first, int last, int step) = 0;
    virtual int GetSensorSpektrum(FarbTripelVektor* spectrum, int* first, int* last, int* step) = 0;
    // Products with the illuminant on its sample grid; each answers the count.
    virtual int GetXYZLichtquellenSpektrum(FarbTripelVektor* out) = 0;
    // mode 1 normalised by the common maximum, any other mode to equal channel areas.
    virtual int GetSensorLichtquellenSpektrum(FarbTripelVektor* out, int mode) = 0;
    virtual int GetSensorFilterLichtquellenSpektrum(FarbTripelVektor* out, int mode) = 0;

    // Chromaticities of the target colour space's primaries and white.
    virtual int SetFarbraumPrimaervalenzen(CIE_XYZ* red, CIE_XYZ* green, CIE_XYZ* blue, CIE_XYZ* white) = 0;
    virtual int GetFarbraumPrimaervalenzen(CIE_XYZ* red, CIE_XYZ* green, CIE_XYZ* blue, CIE_XYZ* white) = 0;
    // The reference white, its black-body temperature and white kind −1.
    virtual int SetReferenzWeiss(CIE_XYZ* white) = 0;
    virtual int GetReferenzWeiss(CIE_XYZ* white) = 0;
    virtual int SetWeissParameter(CIE_XYZ* white, int kind, double kelvin) = 0;
    virtual int GetWeissParameter(CIE_XYZ* white, int* kind, double* kelvin) = 0;
    // Mask entries: 0 the patch takes part in the fit, non-zero it is excluded.
    virtual int SetPatchMaske(IVektor* mask) = 0;
    // Excludes patches first … end − 1 (those inside the mask) and includes all others.
    virtual int SetPatchAusschluss(int first, int end) = 0;
    virtual int GetPatchMaske(IVektor* mask) = 0;
    virtual int GetPatchAusschluss(int* first, int* end) = 0;
    // Patches whose white-normalised RGB has a scalar product with this vector above 0.01 are
    // left out of a fit.
    virtual int SetEbenenVektor(Sensor_RGB* plane) = 0;
    virtual int GetEbenenVektor(Sensor_RGB* plane) = 0;
    virtual int GetWeissWerte(CIE_XYZ* cameraWhite, Sensor_RGB* cameraWhiteRgb, CIE_XYZ* adaptedChartWhite) = 0;
    virtual int GetKameraWeiss(CIE_XYZ* cameraWhite, Sensor_RGB* cameraWhiteRgb) = 0;
    virtual int SetAdaptionsWeiss(CIE_XYZ* adaptedChartWhite) = 0;
    // Chart type 1 and white index 113.
    virtual int SetReferenzXYZCC240(FarbTripelVektor* reference) = 0;
    // Copies as many reference values as out already counts (at most the stored ones) and answers
    // how many.
    virtual int GetReferenzXYZWerte(FarbTripelVektor* out) = 0;
    // Chart type 1 (240 patches), 2 (140) or 3 (24). Answers the count.
    virtual int SetReferenzXYZ(FarbTripelVektor* reference, int chartType, int whiteIndex) = 0;
    virtual int GetReferenzXYZ(FarbTripelVektor* reference, int* chartType, int* whiteIndex) = 0;
    virtual int SetSensorRGB(FarbTripelVektor* measured) = 0;
    virtual int GetSensorRGB(FarbTripelVektor* measured) = 0;

    virtual int SetTafelsuchParameter(ColorCheckerTafelsuche_Prm* p) = 0;
    virtual int GetTafelsuchParameter(ColorCheckerTafelsuche_Prm* p) = 0;
    virtual int SetColorTableSearchParameter(ColorTableSearch_Prm* p) = 0;
    virtual int GetColorTableSearchParameter(ColorTableSearch_Prm* p) = 0;
    // 0 ColorCheckerTafelsuche, 1 ColorTableSearch.
    virtual int SetTafelsuchVerfahren(int method) = 0;
    virtual int GetTafelsuchVerfahren(int* method) = 0;

    // Matrices: M camera (white-normalised camera RGB to adapted XYZ), MA adapted, F forward,
    // B backward.
    virtual int SetKameraMatrix(unsigned model, DMatrix* m, int ignored, Sensor_RGB* cameraWhiteRgb) = 0;
    virtual int GetKameraMatrix(int* model, DMatrix* m, CIE_XYZ* referenceWhite, Sensor_RGB* cameraWhiteRgb) = 0;
    // ratio = reference white / camera white XYZ per component.
    virtual int GetKameraMatrixWeiss(int* model, DMatrix* m, CIE_XYZ* referenceWhite, Sensor_RGB* cameraWhiteRgb,
                                     CIE_XYZ* ratio) = 0;
    // Answers 1.
    virtual int SetAdaptierteKameraMatrix(unsigned model, DMatrix* ma) = 0;
    virtual int GetAdaptierteKameraMatrix(int* model, DMatrix* ma) = 0;
    virtual int SetAdaptierteKameraMatrixWeiss(unsigned model, DMatrix* ma, CIE_XYZ* cameraWhite,
                                               Sensor_RGB* cameraWhiteRgb, int ignored) = 0;
    virtual int GetAdaptierteKameraMatrixWeiss(int* model, DMatrix* ma, CIE_XYZ* cameraWhite,
                                               Sensor_RGB* cameraWhiteRgb, CIE_XYZ* ratio) = 0;
    virtual int SetVorwaertsMatrix(unsigned model, DMatrix* f) = 0;
    virtual int GetVorwaertsMatrix(int* model, DMatrix* f) = 0;
    virtual int SetVorwaertsMatrixWeiss(unsigned model, DMatrix* f, CIE_XYZ* chartWhite, Sensor_RGB* chartWhiteRgb) = 0;
    virtual int GetVorwaertsMatrixWeiss(int* model, DMatrix* f, CIE_XYZ* chartWhite, Sensor_RGB* chartWhiteRgb) = 0;
    virtual int SetRueckwaertsMatrix(unsigned model, DMatrix* b) = 0;
    virtual int GetRueckwaertsMatrix(int* model, DMatrix* b) = 0;
    virtual int NormierteMatrixZuKameraMatrix(DMatrix* normalised) = 0;
    virtual int KameraMatrixZuNormierterMatrix(DMatrix* normalised) = 0;
    virtual int GetAdaptionsMatrizen(DMatrix* d1, DMatrix* pd2, CIE_XYZ* cameraWhite, Sensor_RGB* cameraWhiteRgb) = 0;
    // The colour matrix C from camera RGB expansion to colour-space RGB.
    virtual int GetFarbMatrix(DMatrix* c) = 0;
    virtual int GetFarbMatrixModell(int* model, DMatrix* c) = 0;
    // P × D2: reference XYZ to colour-space RGB.
    virtual int GetXYZNachRGBMatrix(DMatrix* pd2) = 0;

    virtual int ColorCheckerTafelsuche(CI2Matrix* image, FarbTripelVektor* values, FarbTripelVektor* noise) = 0;
    virtual int ColorTableSearchRGB(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, FarbTripelVektor* values,
                                    FarbTripelVektor* noise) = 0;
    virtual int ColorTableSearch(CI2Matrix* image, FarbTripelVektor* values, FarbTripelVektor* noise) = 0;
    virtual int KalibrierungChart(unsigned model, CI2Matrix* image, CIE_LabVektor* errors,
                                  CIE_LabVektor* finalErrors) = 0;
    // Fits the model to the measured RGB and the stored reference XYZ; the per-patch Lab errors
    // of the final fit go to finalErrors, or to errors when finalErrors is null. Answers 1 when
    // the fit cannot be solved (every patch masked, for example); the matrices and whites then
    // stay as they were.
    virtual int Kalibrierung(unsigned model, Sensor_RGBVektor* measured, CIE_LabVektor* errors,
                             CIE_LabVektor* finalErrors) = 0;

    // Comparison charts of the fitted model into three 16-bit planes.
    virtual int FarbvergleichsTafelTransformation(unsigned model, int rows, CI2Matrix* r, CI2Matrix* g, CI2Matrix* b,
                                                  CIE_LabVektor* errors) = 0;
    virtual int FarbvergleichsTafelModell(unsigned model, int rows, CI2Matrix* r, CI2Matrix* g, CI2Matrix* b) = 0;
    virtual int FarbvergleichsTafelChart(unsigned model, CI2Matrix* r, CI2Matrix* g, CI2Matrix* b) = 0;
    virtual int FarbvergleichsTafelXYZ(unsigned model, int rows, CI2Matrix* r, CI2Matrix* g, CI2Matrix* b,
                                       CIE_LabVektor* errors) = 0;
    virtual int FarbvergleichsTafelB(Sensor_RGBVektor* measured, int rows, CI2Matrix* r, CI2Matrix* g, CI2Matrix* b,
                                     CIE_LabVektor* errors) = 0;
    virtual int FarbvergleichsTafelSaettigung(unsigned model, int rows, CI2Matrix* r, CI2Matrix* g, CI2Matrix* b,
                                              CIE_LabVektor* errors) = 0;
    virtual int FarbvergleichsTafelSaettigung2(unsigned model, int rows, CI2Matrix* r, CI2Matrix* g, CI2Matrix* b,
                                               CIE_LabVektor* errors) = 0;
    virtual int FarbvergleichsTafelSpektrum(unsigned model, CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, int mode) = 0;
    virtual int ReferenzTafel(int rows, CI2Matrix* r, CI2Matrix* g, CI2Matrix* b) = 0;
    virtual int SensorTafel(int rows, CI2Matrix* r, CI2Matrix* g, CI2Matrix* b) = 0;
    virtual int FarbvergleichsTafelSuche(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, CI2Matrix* r2, CI2Matrix* g2,
                                         CI2Matrix* b2, CIE_LabVektor* errors) = 0;
    virtual int KalibrierungSpektren(unsigned kind, CIE_LabVektor* errors) = 0;
    virtual int KalibrierungRemission(unsigned model, CIE_LabVektor* errors, CIE_LabVektor* finalErrors) = 0;
    // The colour matrix applied to three 16-bit planes in place.
    virtual int FarbKorrekturBild(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b) = 0;
    virtual int TransformiereKameraXYZ(double r, double g, double b, double* x, double* y, double* z) = 0;
    virtual int TransformiereVorwaerts(double r, double g, double b, double* x, double* y, double* z) = 0;
    virtual int TransformiereRueckwaerts(double r, double g, double b, double* x, double* y, double* z) = 0;

    // Illuminants over the facade's colour-matching functions and their range. The daylight
    // operations answer −1 below 4000 K and −2 above 25000 K.
    virtual int TageslichtSpektrum(double kelvin, int first, int last, int step, DVektor* out) = 0;
    // Into the facade's own illuminant.
    virtual int TageslichtSpektrum2(double kelvin, int first, int last, int step) = 0;
    virtual int PlanckSpektrum(double kelvin, int first, int last, int step, DVektor* out) = 0;
    virtual int PlanckSpektrum2(double kelvin, int first, int last, int step) = 0;
    virtual int PlanckTemperaturRobertson(CIE_XYZ* colour, double* kelvin, double* tint) = 0;
    virtual int PlanckTemperaturLab(CIE_XYZ* white, double* kelvin, double* a, double* b) = 0;
    virtual int TageslichtTemperaturY(CIE_XYZ* white, double* kelvin, double* dy) = 0;
    virtual int TageslichtTemperaturLab(CIE_XYZ* white, double* kelvin, double* a, double* b) = 0;
    virtual int PlanckXYZRobertson(CIE_XYZ* out, double kelvin, double tint) = 0;
    virtual int PlanckChromatizitaetLab(CIE_XYZ* out, double kelvin, double a, double b) = 0;
    virtual int TageslichtChromatizitaet(CIE_XYZ* out, double kelvin, double dy) = 0;
    virtual int TageslichtChromatizitaetLab(CIE_XYZ* out, double kelvin, double a, double b) = 0;
    // The black-body temperature of white and the distance dy of its y from the locus.
    virtual int PlanckTemperaturY(CIE_XYZ* white, double* kelvin, double* dy) = 0;
    // The chromaticity (x, y, 1 − x − y) at a temperature, y moved by dy within [0, 1 − x].
    virtual int PlanckChromatizitaet(CIE_XYZ* out, double kelvin, double dy) = 0;

    virtual int Create_rgb_Testbild(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, int a, int s, int barRows,
                                    int barMax) = 0;
    virtual int ShadingMatrix(CI2Matrix* image, CI2Matrix* r, CI2Matrix* g, CI2Matrix* b) = 0;
    // Chart simulation from the spectra.
    virtual int BerechneReferenzXYZ() = 0;
    virtual int BerechneSensorRGB(int mode) = 0;
    virtual int GetSensorWeiss(Sensor_RGB* white) = 0;
    virtual int GetLichtquellenWeiss(CIE_XYZ* white) = 0;
    virtual int SchaetzeSensorSpektrum() = 0;
};

// Calls SetGwMax with maxGrey on the new object.
GRAVIMUND_API ZaleqFarbmanagementInterface* CreateZaleqFarbmanagementInterface(int maxGrey);
