#pragma once
// Operations around colour charts, without state: synthetic patch spectra laid out chart column
// by chart column, corrections and copies of the red channel of measured patches (for sensors
// whose red channel sees infrared), and patch masks (0 = the patch is used, 1 = excluded).
//
// A spectrum matrix holds the wavelengths in tenths of a nanometre in row 0 (ascending, one per
// column) and one spectrum per further row in units of 1/10000. Block b of n rows is rows
// b · n + 1 … b · n + n, one chart column of n patches; within it the amplitude ramps linearly
// from a₀ in its first row to a₁ in its last (a block of one row uses a₀). Samples are truncated
// toward zero and then clamped to 0 … 10000.
#include "gravimund_export.h"

class CI2Matrix;
class CIE_XYZVektor;
class DVektor;
class IVektor;
class Sensor_RGB;
class Sensor_RGBVektor;

class GRAVIMUND_API ColorCheckerFunktionen001 {
public:
    ColorCheckerFunktionen001() = default;
    ColorCheckerFunktionen001(const ColorCheckerFunktionen001&) = default;
    ColorCheckerFunktionen001& operator=(const ColorCheckerFunktionen001&) = default;
    virtual ~ColorCheckerFunktionen001();

    // Spectrum matrices: 0, or 1 when refused (nothing written).
    // src into the first rows of dst, every further row a copy of src's last row; refused when dst
    // has fewer rows, the column counts differ or src has no row.
    int InitSpektrum(CI2Matrix* src, CI2Matrix* dst);
    // Row from onto row to; refused unless both are rows of m.
    int CopySpektrum(CI2Matrix* m, int from, int to);
    // Row 0 (the wavelengths) of src into dst; refused when the column counts differ or a matrix
    // has no row.
    int InitSpektrumFrequenzen(CI2Matrix* src, CI2Matrix* dst);

    // The shapes write every sample of block b: 0, or 1 (nothing written) when n < 1, b < 0 or the
    // block does not lie in m.
    // 10000 · A · g, g = exp(−½ ((λ − centre) / sigma)²).
    int InsertGaussSpalte(CI2Matrix* m, int n, int b, double a0, double a1, double centre, double sigma);
    // old + 10000 · A · g.
    int InsertGaussSpaltePlus(CI2Matrix* m, int n, int b, double a0, double a1, double centre, double sigma);
    // old − 10000 · A · g.
    int InsertGaussSpalteMinus(CI2Matrix* m, int n, int b, double a0, double a1, double centre, double sigma);
    // An edge rising with the running sum of the quantised Gaussian, reaching 10000 · A at the last
    // column (0 where the Gaussian quantises to nothing).
    int InsertGaussIntegralSpalte(CI2Matrix* m, int n, int b, double a0, double a1, double centre, double sigma);
    // old ± 10000 · A · (running sum of g) / (its total).
    int InsertGaussIntegralSpaltePlus(CI2Matrix* m, int n, int b, double a0, double a1, double centre, double sigma);
    int InsertGaussIntegralSpalteMinus(CI2Matrix* m, int n, int b, double a0, double a1, double centre, double sigma);
    // A straight line of total rise d over the wavelength range whose highest point is A (a range
    // of one wavelength gives the constant A).
    int InsertGeradeSpalte(CI2Matrix* m, int n, int b, double a0, double a1, double d);
    int InsertGeradeSpaltePlus(CI2Matrix* m, int n, int b, double a0, double a1, double d);
    int InsertGeradeSpalteMinus(CI2Matrix* m, int n, int b, double a0, double a1, double d);

    // Red channel: 0, or −1 (nothing changed) for mismatched lengths.
    // R of patches b · n … b · n + n − 1 times f; −1 when they are not all patches of v.
    int RGBVektorIRKorrektur(Sensor_RGBVektor* v, int n, int b, double f);
    // R of every patch i with f[i] > 0 times f[i]; −1 when f's length differs from v's count.
    int RGBVektorIRKorrektur(Sensor_RGBVektor* v, DVektor* f);
    // Appends copies of T[first … end − 1] to T and (f · R, G, B) of the same patches of S to S;
    // −1 when T and S differ in count or the range is not within them.
    int XYZRGBVektorIRKorrektur(CIE_XYZVektor* T, Sensor_RGBVektor* S, int first, int end, double f);

    // Masks: each writes one entry per patch and returns 0, or −1 (nothing written) when the
    // mask's length differs from S's count. max and min are the largest and smallest of R, G, B.
    // 0 when t ≤ (R − min) / max (0 when max ≤ 0), else 1; the same for G and B.
    int AVVektorRot(Sensor_RGBVektor* S, IVektor* mask, double t);
    int AVVektorGruen(Sensor_RGBVektor* S, IVektor* mask, double t);
    int AVVektorBlau(Sensor_RGBVektor* S, IVektor* mask, double t);
    // 0 when B ≥ G (G ≥ B), else 1.
    int AVVektorBlauGEGruen(Sensor_RGBVektor* S, IVektor* mask);
    int AVVektorGruenGEBlau(Sensor_RGBVektor* S, IVektor* mask);
    // 1 when normal · (R, G, B) > t (< −t), else 0.
    int AVVektorEbenePlus(Sensor_RGBVektor* S, IVektor* mask, Sensor_RGB* normal, double t);
    int AVVektorEbeneMinus(Sensor_RGBVektor* S, IVektor* mask, Sensor_RGB* normal, double t);
    // 0 when low ≤ (max − min) / max ≤ high (the saturation is 0 when max = min), else 1.
    int AVVektorSaettigung(Sensor_RGBVektor* S, IVektor* mask, double low, double high);
};
