/*
 * Computes discrete Fourier transforms from sine and cosine tables and four work arrays, all sized
 * once in the constructor. The two entry points for n values find the exponent, extend the input
 * into the work arrays, run the butterflies from there into the result arrays, and then copy or
 * resample n values out. The caller's input is thus fully read before any output is written, so an
 * output array may be an input array.
 */
#include "imaging/base/FFT01.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace {

constexpr double kPi = 3.141592653589793;

}  // namespace

FFT01::FFT01(int a) : a_(std::clamp(a, 1, 15))
{
    // Half a turn is enough, because each butterfly gets the other half by subtracting.
    const std::size_t half = std::size_t{1} << (a_ - 1);
    sin_.resize(half);
    cos_.resize(half);
    for (std::size_t i = 0; i < half; ++i) {
        const double angle = static_cast<double>(i) * kPi / static_cast<double>(half);
        sin_[i] = std::sin(angle);
        cos_[i] = std::cos(angle);
    }
    const std::size_t full = std::size_t{1} << a_;
    for (std::vector<double>* array : {&inRe_, &inIm_, &outRe_, &outIm_})
        array->resize(full);
}

FFT01::~FFT01() = default;

// Values of n up to 1 give 0, so the callers' test L < 1 rejects these as well as the −1.
int FFT01::Exponent(int n) const
{
    int L = 0;
    while ((1 << L) < n)
        ++L;
    return L <= a_ ? L : -1;
}

void FFT01::Extend(int n, int P, const double* in, double* to) const
{
    std::copy(in, in + n, to);
    // P is the smallest power of two not below n, so P − n < n and the index never drops below 0.
    // For n = 5 and P = 8, places 5, 6, 7 get values 4, 3, 2.
    for (int j = 0; n + j < P; ++j)
        to[static_cast<std::size_t>(n + j)] = in[n - 1 - j];
}

int FFT01::Transformiere(int n, const double* in, double* outRe, double* outIm)
{
    const int L = Exponent(n);
    if (n < 2 || L < 1)
        return 1;
    const int P = 1 << L;
    Extend(n, P, in, inRe_.data());
    std::fill_n(inIm_.begin(), P, 0.0);
    TransformiereRekursiv(L, inRe_.data(), inIm_.data(), outRe_.data(), outIm_.data());
    std::copy_n(outRe_.begin(), n, outRe);
    std::copy_n(outIm_.begin(), n, outIm);
    return 0;
}

int FFT01::TransformiereKomplex(int n, const double* inRe, const double* inIm, double* outRe, double* outIm)
{
    const int L = Exponent(n);
    if (n < 2 || L < 1)
        return 1;
    const int P = 1 << L;
    Extend(n, P, inRe, inRe_.data());
    Extend(n, P, inIm, inIm_.data());
    TransformiereRekursiv(L, inRe_.data(), inIm_.data(), outRe_.data(), outIm_.data());
    Umabtastung(P, n, outRe_.data(), outRe);
    Umabtastung(P, n, outIm_.data(), outIm);
    return 0;
}

// The recursion's even/odd splits leave input m at the bit-reversed position of m when they reach
// pairs; its butterflies are then run level by level, from the pairs up. Every butterfly takes
// the operands and the table entries of the recursion in the same order of operations, so the
// results are the recursion's bit for bit, without its copies and calls.
int FFT01::TransformiereRekursiv(int L, const double* re, const double* im, double* outRe, double* outIm)
{
    if (L < 1 || L > a_)
        return 1;
    const int P = 1 << L;
    for (int m = 0, r = 0; m < P; ++m) {
        outRe[r] = re[m];
        outIm[r] = im[m];
        // Adds one to r with the carry running from the top bit down, which keeps r the bit
        // reversal of m: for P = 8 it goes 0, 4, 2, 6, 1 and so on.
        int bit = P >> 1;
        while ((r & bit) != 0) {
            r ^= bit;
            bit >>= 1;
        }
        r |= bit;
    }
    for (int k = 0; k < P; k += 2) {
        const double r0 = outRe[k];
        const double r1 = outRe[k + 1];
        const double i0 = outIm[k];
        const double i1 = outIm[k + 1];
        outRe[k] = r0 + r1;
        outRe[k + 1] = r0 - r1;
        outIm[k] = i0 + i1;
        outIm[k + 1] = i0 - i1;
    }
    for (int level = 2; level <= L; ++level) {
        const int h = 1 << (level - 1);
        // The table step that makes entry k · stride the angle kπ/h: with a_ = 4 and level 2, k =
        // 1 reads entry 4 of 8, which is π/2.
        const int stride = 1 << (a_ - level);
        for (int base = 0; base < P; base += 2 * h) {
            double* blockRe = outRe + base;
            double* blockIm = outIm + base;
            for (int k = 0; k < h; ++k) {
                const double c = cos_[static_cast<std::size_t>(k * stride)];
                const double s = sin_[static_cast<std::size_t>(k * stride)];
                // All four operands are read before the writes below, since the butterfly works in
                // place.
                const double er = blockRe[k];
                const double ei = blockIm[k];
                const double odr = blockRe[k + h];
                const double odi = blockIm[k + h];
                const double tr = odr * c - odi * s;
                const double ti = odr * s + odi * c;
                blockRe[k] = er + tr;
                blockIm[k] = ei + ti;
                blockRe[k + h] = er - tr;
                blockIm[k + h] = ei - ti;
            }
        }
    }
    return 0;
}

void FFT01::Umabtastung(int p, int n, const double* coefficients, double* out) const
{
    if (p == n) {
        std::copy_n(coefficients, p, out);
        return;
    }
    for (int j = 0; j < n; ++j) {
        const double at = static_cast<double>(j) * p / n;
        const int below = static_cast<int>(at);
        const double w = at - below;
        // The remainder matters when p < n: for p = 4, n = 8, j = 7 the position is 3.5, halfway
        // between coefficient 3 and coefficient 0.
        out[j] = coefficients[below] * (1 - w) + coefficients[(below + 1) % p] * w;
    }
}
