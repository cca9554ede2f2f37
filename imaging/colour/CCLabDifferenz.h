#pragma once
// Judging a fitted coefficient matrix: per-patch Lab differences between reference and model,
// and the white that the model predicts at a patch (113, the white patch of the 240-patch chart,
// where no index is given). Indices outside a vector's count read its slot 0. A matrix of fewer
// than 3 rows answers −1 and changes nothing; the terms beyond its column count are not used.
#include "gravimund_export.h"

class CIE_LabVektor;
class CIE_XYZ;
class CIE_XYZVektor;
class DMatrix;
class FarbTripelVektor;
class RGBErweiterungVektor;
class RGBrgbErweiterung000;
class Sensor_RGB;
class Sensor_RGBVektor;
class XYZGewichtVektor;

inline constexpr int kCCWhitePatch = 113;

// D = Lab(T_i) − Lab(M · e_i) per patch of T (count set to 0 first), relative to white. Returns 1.
GRAVIMUND_API int CCLabDifferenz(FarbTripelVektor* T, RGBErweiterungVektor* E, CIE_XYZ* white, DMatrix* M,
                                 CIE_LabVektor* D);
// The same with the prediction of the (x, Y, y) model from RGB and chromaticity terms.
GRAVIMUND_API int CCLabDifferenz(FarbTripelVektor* T, RGBErweiterungVektor* E_RGB, RGBErweiterungVektor* E_rgb,
                                 CIE_XYZ* white, DMatrix* M, CIE_LabVektor* D);
// The same with R's (x, I, y) prediction of the sensor triples; −1 when M holds fewer than
// 3 · R's chromaticity terms.
GRAVIMUND_API int CCLabDifferenz(FarbTripelVektor* T, Sensor_RGBVektor* S, RGBrgbErweiterung000* R, CIE_XYZ* white,
                                 DMatrix* M, CIE_LabVektor* D);
// Appends per patch the Lab error that each predicted component causes alone (the other two from
// the reference). Returns 1.
GRAVIMUND_API int CCLabDifferenzXYZ(FarbTripelVektor* T, RGBErweiterungVektor* E, CIE_XYZ* white, DMatrix* M,
                                    XYZGewichtVektor* G);
// Appends (e, e, e), e the Lab distance between reference and prediction.
GRAVIMUND_API int CCLabDifferenzXYZ1(FarbTripelVektor* T, RGBErweiterungVektor* E, CIE_XYZ* white, DMatrix* M,
                                     XYZGewichtVektor* G);
// Appends (e², e², e²).
GRAVIMUND_API int CCLabDifferenzXYZ2(FarbTripelVektor* T, RGBErweiterungVektor* E, CIE_XYZ* white, DMatrix* M,
                                     XYZGewichtVektor* G);

// w = M · e_113, or M · e_i. Return 1.
GRAVIMUND_API int CCGetWeiss(RGBErweiterungVektor* E, DMatrix* M, CIE_XYZ* w);
GRAVIMUND_API int CCGetWeiss(int i, RGBErweiterungVektor* E, DMatrix* M, CIE_XYZ* w);
// The (x, Y, y) model's prediction at patch 113 or i.
GRAVIMUND_API int CCGetWeiss(RGBErweiterungVektor* E_RGB, RGBErweiterungVektor* E_rgb, DMatrix* M, CIE_XYZ* w);
GRAVIMUND_API int CCGetWeiss(int i, RGBErweiterungVektor* E_RGB, RGBErweiterungVektor* E_rgb, DMatrix* M, CIE_XYZ* w);
// R's (x, I, y) prediction of S_113 or S_i; −1 (w unchanged) when M is too small for R.
GRAVIMUND_API int CCGetWeiss1(Sensor_RGBVektor* S, RGBrgbErweiterung000* R, DMatrix* M, CIE_XYZ* w);
GRAVIMUND_API int CCGetWeiss1(int i, Sensor_RGBVektor* S, RGBrgbErweiterung000* R, DMatrix* M, CIE_XYZ* w);
// Copies element 113 or i of v.
GRAVIMUND_API int CCGetWeiss(CIE_XYZVektor* v, CIE_XYZ* w);
GRAVIMUND_API int CCGetWeiss(Sensor_RGBVektor* v, Sensor_RGB* w);
GRAVIMUND_API int CCGetWeiss(int i, CIE_XYZVektor* v, CIE_XYZ* w);
GRAVIMUND_API int CCGetWeiss(int i, Sensor_RGBVektor* v, Sensor_RGB* w);
