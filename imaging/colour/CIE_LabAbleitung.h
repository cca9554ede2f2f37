#pragma once
// Numeric derivatives of one Lab component by one XYZ component: per XYZ triple of v, the
// component's value with the XYZ component raised by 1 minus its value with it lowered by 1
// (not halved), relative to white. out is resized to v's count. Each returns 1.
#include "gravimund_export.h"

class CIE_XYZ;
class CIE_XYZVektor;
class DVektor;

// L by Y.
GRAVIMUND_API int CreateCIE_LabAbleitung_LY(CIE_XYZVektor* v, const CIE_XYZ* white, DVektor* out);
// a by X.
GRAVIMUND_API int CreateCIE_LabAbleitung_aX(CIE_XYZVektor* v, const CIE_XYZ* white, DVektor* out);
// a by Y.
GRAVIMUND_API int CreateCIE_LabAbleitung_aY(CIE_XYZVektor* v, const CIE_XYZ* white, DVektor* out);
// b by Y.
GRAVIMUND_API int CreateCIE_LabAbleitung_bY(CIE_XYZVektor* v, const CIE_XYZ* white, DVektor* out);
// b by Z.
GRAVIMUND_API int CreateCIE_LabAbleitung_bZ(CIE_XYZVektor* v, const CIE_XYZ* white, DVektor* out);
