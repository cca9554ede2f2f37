#pragma once
// Illumination correction of a measured colour chart: the filled norm matrices of the reference
// and of the measurement are compared patch by patch, normalised at the chart's centre, and the
// resulting factors either correct the measured patches or are written as 16-bit shading
// images. Ref and Mes are patch vectors in chart order (for example XYZ and sensor RGB).
#include "gravimund_export.h"

class CI2Matrix;
class DMatrix;
class FarbTripelVektor;

// Mes[k] := f · Ref[k] / Mes[k] with f = Σ Mes / Σ Ref over the four centre patches: −1 unless
// Ref and Mes are 12 × 20.
GRAVIMUND_API int CC240NormMatrixXyzRgb0(DMatrix* Ref, DMatrix* Mes);
// The same for 10 × 14 with f = Mes[4][4] / Ref[4][4].
GRAVIMUND_API int CC140NormMatrixXyzRgb0(DMatrix* Ref, DMatrix* Mes);
// Mes[k] := (b / a) · Ref[k] / Mes[k]: −1 unless Ref and Mes are 12 × 20.
GRAVIMUND_API int CC240NormMatrixXyzRgb1(DMatrix* Ref, DMatrix* Mes, double a, double b);

// Multiplies each component of Mes's first 240 (140) triples by its patch's correction factor:
// 1, or −1 (Mes unchanged) when Ref or Mes holds fewer than 240 triples (other than 140).
GRAVIMUND_API int CC240Kalibrierung2(FarbTripelVektor* Ref, FarbTripelVektor* Mes);
GRAVIMUND_API int CC140Kalibrierung2(FarbTripelVektor* Ref, FarbTripelVektor* Mes);
// The factors of each component as an image scaled to 10000 at patch (6, 10), or (4, 4): 1, or −1
// (nothing written) when a vector is too short or an image is not 12 × 20 (10 × 14).
GRAVIMUND_API int CC240ShadingMatrix(FarbTripelVektor* Ref, FarbTripelVektor* Mes, CI2Matrix* out0, CI2Matrix* out1,
                                     CI2Matrix* out2);
GRAVIMUND_API int CC140ShadingMatrix(FarbTripelVektor* Ref, FarbTripelVektor* Mes, CI2Matrix* out0, CI2Matrix* out1,
                                     CI2Matrix* out2);
