#pragma once
// Correlated colour temperature and tint by Robertson's method on the CIE 1960 (u, v) diagram,
// and back. The tint is −3000 times the signed distance from the locus along the isotherm.
#include "gravimund_export.h"

class CIE_XYZ;

// T and tint of c; x = y = 0 when X + Y + Z is not positive. Returns 0.
GRAVIMUND_API int PlanckStrahlungsTemperaturRobertson(double& T, double& tint, CIE_XYZ* c);
// out = (x, y, 1 − x − y) of T and tint. Returns 0.
GRAVIMUND_API int PlanckStrahlungsXYZTripelRobertson(double T, double tint, CIE_XYZ* out);
