#pragma once
// 3 × 3 colour transforms of three 16-bit planes (red, green, blue), in place, pixel by pixel.
// The matrix is nine doubles in row order: red out = m0·R + m1·G + m2·B, and so on. Columns
// times rows is the number of samples per plane. Every function returns 0, except that
// FarbTransformationEinfach_3x3 returns -1 when max + 10 > 65535 or max < 0.
//
// The fixed-point forms (Int…) use Q10 coefficients trunc(m · 1024) and give, for a row sum S
// and the top value T (max, or the largest clip level): 0 for S < 0, T for S > T · 1024, else
// S >> 10; the Lut forms write lut[clamp(S, 0, T · 1024) >> 10] instead (lut has T + 1 entries;
// with T < 0 there is no entry and the planes stay unchanged). Sums are formed exactly; a
// matrix far outside the callers' limits (row magnitudes of 128 and more with 14-bit data)
// gets the same rule applied to the exact sum.
//
// The functions keep no state: several calls may run at once on different planes.
#include "gravimund_export.h"

// Clip levels of the white-balance forms, one per input channel.
struct FarbClipLevels {
    int red;
    int green;
    int blue;
};

// Products from nine tables of m_k · i; red row added as m1·G + m0·R + m2·B (likewise the others).
GRAVIMUND_API int FarbTransformationEinfach_3x3(int max, const double* matrix, int columns, int rows,
                                                unsigned short* red, unsigned short* green, unsigned short* blue);
GRAVIMUND_API int FarbTransformationDouble_3x3(int max, const double* matrix, int columns, int rows,
                                               unsigned short* red, unsigned short* green, unsigned short* blue);
// The coefficients are rounded to single precision, then applied as in the double form.
GRAVIMUND_API int FarbTransformationFloat_3x3(int max, const double* matrix, int columns, int rows,
                                              unsigned short* red, unsigned short* green, unsigned short* blue);

// Inputs clamped to max; T = max.
GRAVIMUND_API int FarbTransformationInt_3x3(int max, const double* matrix, int columns, int rows,
                                            unsigned short* red, unsigned short* green, unsigned short* blue);
// Inputs s − offset (not limited below) clamped at max − offset; coefficients scaled by
// max / (max − offset); T = max.
GRAVIMUND_API int FarbTransformationInt_3x3mO(int offset, int max, const double* matrix, int columns, int rows,
                                              unsigned short* red, unsigned short* green, unsigned short* blue);
// Each input clamped to its own level; T = the largest level.
GRAVIMUND_API int FarbTransformationInt_3x3mG(FarbClipLevels levels, const double* matrix, int columns, int rows,
                                              unsigned short* red, unsigned short* green, unsigned short* blue);
// g = the largest level, x = g / (g − offset): coefficients scaled by x, inputs s − offset
// clamped at trunc(level / x); T = g.
GRAVIMUND_API int FarbTransformationInt_3x3mOmG(int offset, FarbClipLevels levels, const double* matrix, int columns,
                                                int rows, unsigned short* red, unsigned short* green,
                                                unsigned short* blue);

GRAVIMUND_API int FarbTransformationInt_3x3Lut(int max, const double* matrix, int columns, int rows,
                                               unsigned short* red, unsigned short* green, unsigned short* blue,
                                               const unsigned short* lut);
GRAVIMUND_API int FarbTransformationInt_3x3mOLut(int offset, int max, const double* matrix, int columns, int rows,
                                                 unsigned short* red, unsigned short* green, unsigned short* blue,
                                                 const unsigned short* lut);
GRAVIMUND_API int FarbTransformationInt_3x3mGLut(FarbClipLevels levels, const double* matrix, int columns, int rows,
                                                 unsigned short* red, unsigned short* green, unsigned short* blue,
                                                 const unsigned short* lut);
GRAVIMUND_API int FarbTransformationInt_3x3mOmGLut(int offset, FarbClipLevels levels, const double* matrix,
                                                   int columns, int rows, unsigned short* red, unsigned short* green,
                                                   unsigned short* blue, const unsigned short* lut);

// Two matrices: the first where the clamped samples compare R < G (RG), B < G (BG) or R < B
// (RB) as unsigned values, the second otherwise (also where they are equal).
GRAVIMUND_API int FarbTransformationIntRG_3x3(int max, const double* first, const double* second, int columns,
                                              int rows, unsigned short* red, unsigned short* green,
                                              unsigned short* blue);
GRAVIMUND_API int FarbTransformationIntBG_3x3(int max, const double* first, const double* second, int columns,
                                              int rows, unsigned short* red, unsigned short* green,
                                              unsigned short* blue);
GRAVIMUND_API int FarbTransformationIntRB_3x3(int max, const double* first, const double* second, int columns,
                                              int rows, unsigned short* red, unsigned short* green,
                                              unsigned short* blue);
