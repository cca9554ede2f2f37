#pragma once
// The 3 × 3 matrix from XYZ to RGB for the primaries R, G, B (their XYZ) and the white W: it
// maps the white to (s, s, s) and gives each primary no share in the other two channels.
#include "gravimund_export.h"

class CIE_XYZ;
class DMatrix;

// With the white as given and s = 1. Returns 1.
GRAVIMUND_API int TM_EBU_von_XYZ_nach_RGB(const CIE_XYZ* R, const CIE_XYZ* G, const CIE_XYZ* B, const CIE_XYZ* W,
                                          DMatrix* out);
// With the white scaled so that its X equals a, mapped to (s, s, s). Returns 1.
GRAVIMUND_API int TM_EBU_von_XYZ_nach_RGB(const CIE_XYZ* R, const CIE_XYZ* G, const CIE_XYZ* B, const CIE_XYZ* W,
                                          double a, double s, DMatrix* out);
