#pragma once
// Whole-vector conversions between XYZ and the chromaticity forms. Each calls Create(source
// count) on the destination and appends the converted triples in order. Each returns 1.
#include "gravimund_export.h"
#include "imaging/colour/FarbTripelVektor.h"

GRAVIMUND_API int ConvertCIEXYZToCIExYy(CIE_XYZVektor* source, CIE_xYyVektor* destination);
GRAVIMUND_API int ConvertCIExYyToCIEXYZ(CIE_xYyVektor* source, CIE_XYZVektor* destination);
GRAVIMUND_API int ConvertCIEXYZToCIExIy(CIE_XYZVektor* source, CIE_xIyVektor* destination);
GRAVIMUND_API int ConvertCIExIyToCIEXYZ(CIE_xIyVektor* source, CIE_XYZVektor* destination);
