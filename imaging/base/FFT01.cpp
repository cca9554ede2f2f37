#include "imaging/base/FFT01.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPi = 3.141592653589793;

}  // namespace

FFT01::FFT01(int a) : a_(std::clamp(a, 1, 15))
{
    const std::size_t half = std::size_t{1} << (a_ - 1);
    sin_.resize(half);
    cos_.resize(half);
    for (std::size_t i = 0; i < half; ++i) {
        const double angle = static_cast<double>(i) * kPi / static_cast<double>(half);
        sin_[i] = std::sin(angle);
        cos_[i] = std::cos(angle);
    }
    re_.assign(static_cast<std::size_t>(a_) + 1, std::vector<double>(std::size_t{1} << a_));
    im_.assign(static_cast<std::size_t>(a_) + 1, std::vector<double>(std::size_t{1} << a_));
}

FFT01::~FFT01() = default;

int FFT01::Exponent(int n) const
{
    int L = 0;
    while ((1 << L) < n)
        ++L;
    return L <= a_ ? L : -1;
}

void FFT01::Extend(int n, int P, const double* in, std::vector<double>& to) const
{
    std::copy(in, in + n, to.begin());
    for (int j = 0; n + j < P; ++j)
        to[static_cast<std::size_t>(n + j)] = in[n - 1 - j];
}

int FFT01::Transformiere(int n, const double* in, double* outRe, double* outIm)
{
    const int L = Exponent(n);
    if (n < 2 || L < 1)
        return 1;
    const int P = 1 << L;
    Extend(n, P, in, re_[0]);
    std::fill_n(im_[0].begin(), P, 0.0);
    std::vector<double>& re = re_[static_cast<std::size_t>(a_)];
    std::vector<double>& im = im_[static_cast<std::size_t>(a_)];
    TransformiereRekursiv(L, re_[0].data(), im_[0].data(), re.data(), im.data());
    std::copy_n(re.begin(), n, outRe);
    std::copy_n(im.begin(), n, outIm);
    return 0;
}

int FFT01::TransformiereKomplex(int n, const double* inRe, const double* inIm, double* outRe, double* outIm)
{
    const int L = Exponent(n);
    if (n < 2 || L < 1)
        return 1;
    const int P = 1 << L;
    Extend(n, P, inRe, re_[0]);
    Extend(n, P, inIm, im_[0]);
    std::vector<double>& re = re_[static_cast<std::size_t>(a_)];
    std::vector<double>& im = im_[static_cast<std::size_t>(a_)];
    TransformiereRekursiv(L, re_[0].data(), im_[0].data(), re.data(), im.data());
    Umabtastung(P, n, re.data(), outRe);
    Umabtastung(P, n, im.data(), outIm);
    return 0;
}

int FFT01::TransformiereRekursiv(int L, const double* re, const double* im, double* outRe, double* outIm)
{
    if (L < 1 || L > a_)
        return 1;
    if (L == 1) {
        outRe[0] = re[0] + re[1];
        outRe[1] = re[0] - re[1];
        outIm[0] = im[0] + im[1];
        outIm[1] = im[0] - im[1];
        return 0;
    }
    const int h = 1 << (L - 1);
    double* splitRe = re_[static_cast<std::size_t>(L - 1)].data();
    double* splitIm = im_[static_cast<std::size_t>(L - 1)].data();
    for (int m = 0; m < h; ++m) {
        splitRe[m] = re[2 * m];
        splitIm[m] = im[2 * m];
        splitRe[h + m] = re[2 * m + 1];
        splitIm[h + m] = im[2 * m + 1];
    }
    TransformiereRekursiv(L - 1, splitRe, splitIm, outRe, outIm);
    TransformiereRekursiv(L - 1, splitRe + h, splitIm + h, outRe + h, outIm + h);
    const int stride = 1 << (a_ - L);
    for (int k = 0; k < h; ++k) {
        const double c = cos_[static_cast<std::size_t>(k * stride)];
        const double s = sin_[static_cast<std::size_t>(k * stride)];
        const double er = outRe[k];
        const double ei = outIm[k];
        const double odr = outRe[k + h];
        const double odi = outIm[k + h];
        const double tr = odr * c - odi * s;
        const double ti = odr * s + odi * c;
        outRe[k] = er + tr;
        outIm[k] = ei + ti;
        outRe[k + h] = er - tr;
        outIm[k + h] = ei - ti;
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
        out[j] = coefficients[below] * (1 - w) + coefficients[(below + 1) % p] * w;
    }
}
