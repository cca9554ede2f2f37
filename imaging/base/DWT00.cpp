/*
 * Computes multi-level wavelet transforms and their inverses. The base class handles lengths,
 * buffers and the sequence of levels, while derived classes supply one analysis and one synthesis
 * step: DWT01 with four-tap Daubechies filters, DWT02 with the Haar pair. Lengths that are no
 * power of two are mirrored up to the next one. Calls share the object's work buffers, so one
 * object cannot run two transforms at the same time.
 */
#include "imaging/base/DWT00.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kHaar = 0.707106781186547;

bool IsPowerOfTwo(int n) { return n > 0 && (n & (n - 1)) == 0; }

// Rounds up: 8 gives 3, and so does 6.
int Log2(int n)
{
    int k = 0;
    while ((1 << k) < n)
        ++k;
    return k;
}

}  // namespace

// half_ is computed from the clamped L_, so L_ must be declared before it in the class.
DWT00::DWT00(int L) : L_(std::clamp(L, 2, 24)), half_(std::size_t{1} << (L_ - 1))
{
    work_.assign(2 * half_, 0.0);
    result_.assign(half_, 0.0);
}

DWT00::~DWT00() = default;

int DWT00::ExtendedExponent(int n) const
{
    if (n < 4)
        return -1;
    const int k = Log2(n);
    // The extended block must fit into result_, which holds half_ values. With L_ = 4 that is 8,
    // so length 6 is accepted and 9 is refused, while 16 goes the direct way.
    return (std::size_t{1} << k) <= half_ ? k : -1;
}

void DWT00::Extend(int n, int P, const double* in, double* to) const
{
    std::copy(in, in + n, to);
    // Mirrors the tail, repeating the last sample: for n = 6 and P = 8, in[5] and in[4] follow. P
    // stays below 2n, so the read index does not go negative.
    for (int j = 0; n + j < P; ++j)
        to[n + j] = in[n - 1 - j];
}

int DWT00::Transformiere(int n, const double* in, double* out)
{
    if (IsPowerOfTwo(n))
        return TransformiereStufen(Log2(n), in, out);
    const int k = ExtendedExponent(n);
    if (k < 0)
        return 1;
    // The extended input lies in buffer 1, which the first step's approximation does not touch.
    Extend(n, 1 << k, in, Buffer(1));
    // The status can be ignored, because k lies between 3 and L_ - 1 here.
    TransformiereStufen(k, Buffer(1), result_.data());
    std::copy_n(result_.begin(), n, out);
    return 0;
}

int DWT00::Ruecktransformiere(int n, const double* in, double* out)
{
    if (IsPowerOfTwo(n))
        return RuecktransformiereStufen(Log2(n), in, out);
    const int k = ExtendedExponent(n);
    if (k < 0)
        return 1;
    // The levels interleave in the first 2^k values of the block; the result goes above them.
    Extend(n, 1 << k, in, result_.data());
    RuecktransformiereStufen(k, result_.data(), Buffer(1));
    std::copy_n(Buffer(1), n, out);
    return 0;
}

int DWT00::TransformiereStufen(int k, const double* in, double* out)
{
    if (k < 2 || k > L_)
        return 1;
    int m = 1 << k;
    const double* current = in;
    int target = 0;
    while (m > 4) {
        double* approximation = Buffer(target);
        // Details go straight to their final place, the upper half of the current range. For k = 3
        // they fill out[4..7], and the closing step fills out[0..3].
        Analyseschritt(m, current, approximation, out + m / 2);
        current = approximation;
        // The buffers alternate because a step may read the start of its input again at the end,
        // after its first results are written.
        target ^= 1;
        m /= 2;
    }
    Analyseschritt(4, current, out, out + 2);
    return 0;
}

int DWT00::RuecktransformiereStufen(int k, const double* in, double* out)
{
    if (k <= 1)
        return 0;
    if (k > L_)
        return 1;
    const double* approximation = in;
    for (int m = 4; m <= 1 << k; m *= 2) {
        // From the second level on, out is both approximation input and target. This works because
        // the synthesis steps copy their inputs into the interleaved buffer before writing.
        Syntheseschritt(m, approximation, in + m / 2, out);
        approximation = out;
    }
    return 0;
}

int DWT00::Verschraenke(int count, const double* approximation, const double* detail, double* out)
{
    for (int i = 0; i < count; ++i) {
        out[2 * i] = approximation[i];
        out[2 * i + 1] = detail[i];
    }
    return 0;
}

DWT01::DWT01(int L) : DWT00(L)
{
    const double root3 = std::sqrt(3.0);
    const double scale = 4 * std::sqrt(2.0);
    const double h0 = (1 + root3) / scale;
    const double h1 = (3 + root3) / scale;
    const double h2 = (3 - root3) / scale;
    const double h3 = (1 - root3) / scale;
    const double low[4] = {h0, h1, h2, h3};
    const double high[4] = {h3, -h2, h1, -h0};
    // The transform is orthogonal, so its inverse is the transpose: these two rows regroup the low
    // and high coefficients that touch an even and an odd output sample.
    const double even[4] = {h2, h1, h0, h3};
    const double odd[4] = {h3, -h0, h1, -h2};
    std::copy_n(low, 4, low_);
    std::copy_n(high, 4, high_);
    std::copy_n(even, 4, even_);
    std::copy_n(odd, 4, odd_);
}

int DWT01::Analyseschritt(int m, const double* in, double* approximation, double* detail)
{
    for (int j = 0; j < m / 2; ++j) {
        // The signal is treated as periodic: for m = 8 and j = 3 the samples are 6, 7, 0 and 1.
        const double x[4] = {in[2 * j], in[2 * j + 1], in[(2 * j + 2) % m], in[(2 * j + 3) % m]};
        approximation[j] = x[0] * low_[0] + x[1] * low_[1] + x[2] * low_[2] + x[3] * low_[3];
        detail[j] = x[0] * high_[0] + x[1] * high_[1] + x[2] * high_[2] + x[3] * high_[3];
    }
    return 0;
}

int DWT01::Syntheseschritt(int m, const double* approximation, const double* detail, double* out)
{
    double* pairs = Interleaved();
    const int count = m / 2;
    Verschraenke(count, approximation, detail, pairs);
    for (int i = 0; i < count; ++i) {
        // Adding count avoids a negative remainder; for i = 0 the predecessor is the last pair.
        const int previous = (i + count - 1) % count;
        const double w[4] = {pairs[2 * previous], pairs[2 * previous + 1], pairs[2 * i], pairs[2 * i + 1]};
        out[2 * i] = w[0] * even_[0] + w[1] * even_[1] + w[2] * even_[2] + w[3] * even_[3];
        out[2 * i + 1] = w[0] * odd_[0] + w[1] * odd_[1] + w[2] * odd_[2] + w[3] * odd_[3];
    }
    return 0;
}

DWT02::DWT02(int L) : DWT00(L) {}

int DWT02::Analyseschritt(int m, const double* in, double* approximation, double* detail)
{
    for (int j = 0; j < m / 2; ++j) {
        // The same factor, about 1 / sqrt(2), serves both directions. The samples 5 and 3 give
        // about 5.657 and 1.414, from which synthesis regains 5 and 3.
        approximation[j] = (in[2 * j] + in[2 * j + 1]) * kHaar;
        detail[j] = (in[2 * j] - in[2 * j + 1]) * kHaar;
    }
    return 0;
}

int DWT02::Syntheseschritt(int m, const double* approximation, const double* detail, double* out)
{
    double* pairs = Interleaved();
    const int count = m / 2;
    Verschraenke(count, approximation, detail, pairs);
    for (int i = 0; i < count; ++i) {
        const double a = pairs[2 * i];
        const double d = pairs[2 * i + 1];
        out[2 * i] = (a + d) * kHaar;
        out[2 * i + 1] = (a - d) * kHaar;
    }
    return 0;
}
