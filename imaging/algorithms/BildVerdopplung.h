#pragma once
// Enlargement of a 16-bit image to exactly twice its width and height. Source pixel (y, x) maps
// to the target block (2y .. 2y + 1, 2x .. 2x + 1); means are sums shifted right (truncating);
// the last column and row repeat their neighbours' means. A target of any other size is refused
// with -1 before anything is written.
#include "gravimund_export.h"
#include "imaging/base/CI2Matrix.h"

class C3I1Matrix;
class C3I2Matrizen;

// Bilinear doubling with a sharpening term from the difference between the plain interpolation
// and row- and column-smoothed images: new = mean + (((mean − smoothed mean) × k) >> s), clamped
// to 0 .. max, in 32-bit products with arithmetic shifts.
class GRAVIMUND_API BildVerdopplung000 {
public:
    BildVerdopplung000() = default;
    BildVerdopplung000(const BildVerdopplung000& other);
    BildVerdopplung000& operator=(const BildVerdopplung000& other);
    virtual ~BildVerdopplung000();

    // 0, or -1 (size rule; nothing written), or the smoothing's negative answer when the source
    // is too small for it (nothing written).
    virtual int Verdopplung(int max, const CI2Matrix* src, CI2Matrix* dst);
    // -1 when the size rule fails (after ParameterExit); else both work images of the source's
    // size and 0. Raises the int 2 when they cannot be allocated.
    virtual int ParameterInitUndCheck();
    // Frees the work images. 0.
    virtual int ParameterExit();
    // The target from the source and the two smoothed images. -1 when the size rule fails, else 0.
    virtual int PixelInterpolation(int max);
    // ints[0] = k (gain), ints[1] = s (shift). Both return 1.
    virtual int SetParameter(const int* ints, const double* doubles);
    virtual int GetParameter(int* ints, double* doubles);

protected:
    // Steps 1 to 3 of Verdopplung: check, smoothing, interpolation, release.
    int Interpolate(int max, const CI2Matrix* src, CI2Matrix* dst);

    const CI2Matrix* source = nullptr;
    CI2Matrix* target = nullptr;
    CI2Matrix rowSmoothed;
    CI2Matrix columnSmoothed;
    int k = 1;
    int s = 0;
};

// BildVerdopplung000's doubling, then a 1 Gauss mean of the target and GaussSchaerfung of it.
class GRAVIMUND_API BildVerdopplung001 : public BildVerdopplung000 {
public:
    int Verdopplung(int max, const CI2Matrix* src, CI2Matrix* dst) override;
};

// Plain bilinear doubling; the diagonal sample is the mean of the four neighbours. 0 or -1.
GRAVIMUND_API int BildVerdopplungBilinear(const CI2Matrix* src, CI2Matrix* dst);
// The same with the diagonal sample the mean of S(y, x) and S(y + 1, x + 1). 0 or -1.
GRAVIMUND_API int BildVerdopplungBilinear2(const CI2Matrix* src, CI2Matrix* dst);
// Three half-size planes doubled as BildVerdopplungBilinear, shifted right by `shift` into bytes,
// interleaved in plane order. 0, or -1 when rgb is not twice the planes' size.
GRAVIMUND_API int HalbRGBZuRGB8Verdopplung(const C3I2Matrizen* planes, C3I1Matrix* rgb, int shift);
