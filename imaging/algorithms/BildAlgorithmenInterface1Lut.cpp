// Tone curves and lookup tables: companding and tone forwarding, table application and
// inversion, and the tables built from the curve descriptions of blocks 1400 and 1401. The
// free functions share the operations' names and are called with the global qualifier.
#include <cstddef>
#include <numeric>
#include <vector>

#include "imaging/algorithms/BildAlgorithmenInterface1.h"
#include "imaging/algorithms/LutFunktionen.h"
#include "imaging/algorithms/LutKurven.h"
#include "imaging/base/C3I2Matrizen.h"
#include "imaging/base/LutTransformation.h"
#include "imaging/base/WurzelKompression.h"
#include "imaging/colour/FarbTon.h"

namespace {

// Connects the tone operations of the class to the free functions that do the arithmetic, and adds
// what those do not do: choosing a variant, timing, building temporary tables and reading a curve
// from a parameter block. Tables made here cover the levels 0 to n and so have n + 1 entries. The
// inverse lookups first build an inverted table and then run through the ordinary lookup members.
// Most operations return 0 whatever happened; LutIdentitaet, LutGauss, LutGamma, LutExponentiell
// and LutLogarithmisch pass on the result of their free function.
constexpr const char* kLookUpStep = "LookUpTransformation2";

// The values are the numbers stored in ints[0] of the curve blocks, from 0 for kIdentity to 11 for
// kTwoPiecesMonotone. A new kind belongs at the end: inserted earlier, it would make stored blocks
// select a different curve.
enum CurveKind {
    kIdentity,
    kGauss,
    kGamma,
    kExponential,
    kLogarithmic,
    kTwoPiecesBlended,
    kCubicKnee,
    kSRGB,
    kCubicTwoKnees,
    kCubicPieces,
    kStraightPieces,
    kTwoPiecesMonotone
};

std::vector<uint16_t> Identity(int n)
{
    // One entry more than n, since level n itself is included. The cast comes before the addition
    // so that the largest int cannot overflow. A negative n such as -2 would turn into a huge
    // size, which is why the callers test n >= 0 first.
    std::vector<uint16_t> identity(static_cast<std::size_t>(n) + 1);
    // The counter is 16 bits wide, so the table is an identity only up to n = 65535; the next
    // entry would start again at 0.
    std::iota(identity.begin(), identity.end(), uint16_t{0});
    return identity;
}

// The inverse of lut over 0..n against the identity.
std::vector<uint16_t> Inverse(int n, const uint16_t* lut)
{
    // One buffer serves as both the identity argument and the output of ::LutInvers, so that
    // function must not need the identity entries after overwriting them.
    std::vector<uint16_t> inverse = Identity(n);
    ::LutInvers(n, lut, inverse.data(), inverse.data());
    return inverse;
}

}  // namespace

int BildAlgorithmenInterface1::Farb_LogTon1(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, int max, int n)
{
    ::Farb_LogTon1(r, g, b, max, n);
    return 0;
}

int BildAlgorithmenInterface1::Farb_LogTon1Invers(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, int max, int n)
{
    ::Farb_LogTon1Invers(r, g, b, max, n);
    return 0;
}

int BildAlgorithmenInterface1::Farb_Ton1(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, int a)
{
    ::Farb_Ton1(r, g, b, a);
    return 0;
}

int BildAlgorithmenInterface1::Farb_Ton1Invers(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, int a)
{
    ::Farb_Ton1Invers(r, g, b, a);
    return 0;
}

int BildAlgorithmenInterface1::Farb_Ton2(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, int a)
{
    ::Farb_Ton2(r, g, b, a);
    return 0;
}

int BildAlgorithmenInterface1::Farb_Ton2Invers(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, int a)
{
    ::Farb_Ton2Invers(r, g, b, a);
    return 0;
}

int BildAlgorithmenInterface1::SRGBLutTransformation(int n, CI2Matrix* first, CI2Matrix* second, CI2Matrix* third,
                                                     int variant)
{
    // Only 1 selects the first form; 0 and all other values take the second.
    // SRGBInversLutTransformation splits in the same way, so one variant value picks the functions
    // of matching name in both directions.
    if (variant == 1)
        ::SRGBLutTransformation(n, first, second, third);
    else
        SRGBLutTransformation2(n, first, second, third);
    return 0;
}

int BildAlgorithmenInterface1::SRGBInversLutTransformation(int n, CI2Matrix* first, CI2Matrix* second,
                                                           CI2Matrix* third, int variant)
{
    if (variant == 1)
        ::SRGBInversLutTransformation(n, first, second, third);
    else
        SRGBInversLutTransformation2(n, first, second, third);
    return 0;
}

int BildAlgorithmenInterface1::GammaLutTransformation(double g, int n, CI2Matrix* first, CI2Matrix* second,
                                                      CI2Matrix* third, int)
{
    ::GammaLutTransformation(g, n, first, second, third);
    return 0;
}

int BildAlgorithmenInterface1::GammaLutTransformationInvers(double g, int n, CI2Matrix* first, CI2Matrix* second,
                                                            CI2Matrix* third, int)
{
    ::GammaLutTransformationInvers(g, n, first, second, third);
    return 0;
}

// The image moves to first place for the free function. levels and bits are both ints, so
// exchanging them would compile unnoticed.
int BildAlgorithmenInterface1::WurzelKompression(int levels, int bits, CI2Matrix* img, int)
{
    ::WurzelKompression(img, levels, bits);
    return 0;
}

int BildAlgorithmenInterface1::QuadratExpansion(int a, int bits, CI2Matrix* img, int)
{
    ::QuadratExpansion(img, a, bits);
    return 0;
}

int BildAlgorithmenInterface1::WurzelQuantisierung(int levels, int bits, CI2Matrix* img, int)
{
    ::WurzelQuantisierung(img, levels, bits);
    return 0;
}

int BildAlgorithmenInterface1::LookUpTransformationRGB(int n, const uint16_t* lut, C3I2Matrizen* rgb, int)
{
    // The measured span covers just the lookup. The label is shared with the single-plane form, so
    // both are timed under the same step name.
    ZeitStart();
    ::LookUpTransformation(rgb->rows, rgb->cols, rgb->plane1, rgb->plane2, rgb->plane3, n, lut);
    ZeitEnde(kLookUpStep);
    return 0;
}

int BildAlgorithmenInterface1::LookUpTransformation(int n, const uint16_t* lut, CI2Matrix* img, int)
{
    ZeitStart();
    LutAnwendung(img->rows, img->cols, img->data, n, lut);
    ZeitEnde(kLookUpStep);
    return 0;
}

int BildAlgorithmenInterface1::InversLookUpTransformationRGB(int n, const uint16_t* lut, C3I2Matrizen* rgb, int a)
{
    // A negative n has no table and leaves the image unchanged, still with result 0. The vector
    // from Inverse is a temporary that lives until the call ends, so its data pointer is valid
    // there but must not be kept. It is built before the call and therefore is not part of the
    // measured time.
    if (n >= 0)
        LookUpTransformationRGB(n, Inverse(n, lut).data(), rgb, a);
    return 0;
}

int BildAlgorithmenInterface1::InversLookUpTransformation(int n, const uint16_t* lut, CI2Matrix* img, int a)
{
    // The same guard and the same lifetime of the temporary table as in the RGB form.
    if (n >= 0)
        LookUpTransformation(n, Inverse(n, lut).data(), img, a);
    return 0;
}

int BildAlgorithmenInterface1::LutAusParameterBlock(int n, uint16_t* out, int which)
{
    // Any which other than 1 means block 1400. The pointer is dereferenced directly, so Block has
    // to know both ids.
    const Parameterblock& block = *Block(which == 1 ? 1401 : 1400);
    // The curves share these doubles: Gauss reads d[0] and d[1], gamma d[2], and the knee and
    // two-piece curves start at d[3]. The piecewise curves start at d[0] and so overlap the
    // others, which means that changing only the kind in ints[0] gives the same numbers another
    // meaning.
    const double* d = block.doubles;
    switch (block.ints[0]) {
    case kIdentity: ::LutIdentitaet(n, out); break;
    case kGauss: ::LutGauss(n, out, d[0], d[1]); break;
    case kGamma: ::LutGamma(n, out, d[2]); break;
    case kExponential: ::LutExponentiell(n, out); break;
    case kLogarithmic: ::LutLogarithmisch(n, out); break;
    case kTwoPiecesBlended: ::LutZweiSegmenteGemischt(n, d + 3, out); break;
    case kCubicKnee: ::LutKubischMitKnie(n, d + 3, out); break;
    case kSRGB: SRGBLut(n, out); break;
    case kCubicTwoKnees: ::LutKubischMitZweiKnien(n, d + 3, out); break;
    // ints[1] holds one less than the number of knots: a stored 4 is passed as 5 knots.
    case kCubicPieces: ::LutKubischStueckweise(n, block.ints[1] + 1, d, out); break;
    case kStraightPieces: ::LutLinearStueckweise(n, block.ints[1] + 1, d, out); break;
    case kTwoPiecesMonotone: ::LutZweiSegmenteMonoton(n, d + 3, out); break;
    // An unknown kind leaves out as it was, and the result is still 0.
    default: break;
    }
    return 0;
}

int BildAlgorithmenInterface1::LutStreckung(int start, int end, int n, uint16_t* values, int)
{
    ::LutStreckung(start, end, n, values);
    return 0;
}

int BildAlgorithmenInterface1::LutIdentitaet(int n, uint16_t* values, int) { return ::LutIdentitaet(n, values); }

int BildAlgorithmenInterface1::LutGauss(int n, uint16_t* values, double a, double b, int)
{
    return ::LutGauss(n, values, a, b);
}

// The exponent and the table change places between the member and the free function.
int BildAlgorithmenInterface1::LutGamma(int n, double g, uint16_t* values, int) { return ::LutGamma(n, values, g); }

int BildAlgorithmenInterface1::LutExponentiell(int n, uint16_t* values, int) { return ::LutExponentiell(n, values); }

int BildAlgorithmenInterface1::LutLogarithmisch(int n, uint16_t* values, int) { return ::LutLogarithmisch(n, values); }

int BildAlgorithmenInterface1::LutInvers(int n, const uint16_t* lut, uint16_t* out, int)
{
    // The identity gets its own temporary here, apart from the caller's out, unlike in Inverse.
    // For a negative n nothing is written to out.
    if (n >= 0)
        ::LutInvers(n, lut, Identity(n).data(), out);
    return 0;
}

int BildAlgorithmenInterface1::LutZweiSegmenteGemischt(int n, const double* knot, uint16_t* values, int)
{
    ::LutZweiSegmenteGemischt(n, knot, values);
    return 0;
}

int BildAlgorithmenInterface1::LutKubischMitKnie(int n, const double* knot, uint16_t* values, int)
{
    ::LutKubischMitKnie(n, knot, values);
    return 0;
}

int BildAlgorithmenInterface1::LutKubischMitZweiKnien(int n, const double* knots, uint16_t* values, int)
{
    ::LutKubischMitZweiKnien(n, knots, values);
    return 0;
}

// knots is the count itself; only LutAusParameterBlock adds 1 to its stored number before reaching
// the same free function.
int BildAlgorithmenInterface1::LutKubischStueckweise(int n, int knots, const double* d, uint16_t* values, int)
{
    ::LutKubischStueckweise(n, knots, d, values);
    return 0;
}

int BildAlgorithmenInterface1::LutLinearStueckweise(int n, int knots, const double* d, uint16_t* values, int)
{
    ::LutLinearStueckweise(n, knots, d, values);
    return 0;
}

int BildAlgorithmenInterface1::LutSRGB(int n, uint16_t* values, int)
{
    SRGBLut(n, values);
    return 0;
}

// knot points at the first knot value, where LutAusParameterBlock hands over d + 3 of its block.
int BildAlgorithmenInterface1::LutZweiSegmenteMonoton(int n, const double* knot, uint16_t* values, int)
{
    ::LutZweiSegmenteMonoton(n, knot, values);
    return 0;
}
