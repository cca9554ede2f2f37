/*
 * Synthesises patch spectra, scales red values and derives patch masks, each in one pass over the
 * caller's matrix or vector. The Insert functions describe their target rows with a Block, prepare
 * a curve per column where the shape needs one, and leave the writing to Block::Write, which
 * supplies amplitude and old sample and limits the result. The mask functions hand a rule per
 * patch to Mask, the three channel masks by way of Dominance. Sizes and ranges are tested before
 * the first write, so a refused call leaves its output as it was.
 */
#include "imaging/colour/ColorCheckerFunktionen001.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "imaging/base/CI2Matrix.h"
#include "imaging/base/DVektor.h"
#include "imaging/base/IVektor.h"
#include "imaging/colour/FarbTripelVektor.h"

namespace {

constexpr double kFull = 10000;

bool HasRows(const CI2Matrix& m)
{
    return m.data != nullptr && m.rows > 0 && m.cols > 0;
}

uint16_t* Row(CI2Matrix& m, int r)
{
    return m.data + static_cast<long>(r) * m.cols;
}

// Truncated toward zero, then limited to 0 … 10000 (not a number gives 0).
uint16_t Sample(double v)
{
    // The limits are applied before the cast, since converting a double outside the range of
    // uint16_t is undefined. NaN fails the test t > 0 and so takes the zero branch.
    const double t = std::trunc(v);
    if (!(t > 0))
        return 0;
    return static_cast<uint16_t>(std::min(t, kFull));
}

// Block b of n rows of a spectrum matrix, its amplitude ramp and its wavelengths in nm.
struct Block {
    CI2Matrix& m;
    int n, b;
    double a0, a1;

    // The comparison is strict because row 0 holds the wavelengths: n = 6, b = 1 covers rows 7 to
    // 12 and needs 13 rows. The 64-bit product keeps large n and b from overflowing.
    bool Valid() const { return HasRows(m) && n >= 1 && b >= 0 && int64_t{b} * n + n < m.rows; }
    // The case n = 1 avoids a division by zero. With n = 5, a0 = 0.2 and a1 = 1 the rows get 0.2,
    // 0.4, 0.6, 0.8 and 1.
    double Amplitude(int i) const { return n == 1 ? a0 : a0 + (a1 - a0) * i / (n - 1); }
    double Lambda(int k) const { return m.data[k] / 10.0; }
    uint16_t* Spectrum(int i) const { return Row(m, b * n + 1 + i); }

    // Every sample of the block becomes Sample(value(A, k, old)).
    template <typename Value> int Write(Value value) const
    {
        // This test runs before value is ever called, so callers may pass a lambda over an empty
        // curve when the block is invalid.
        if (!Valid())
            return 1;
        for (int i = 0; i < n; ++i) {
            const double amplitude = Amplitude(i);
            uint16_t* row = Spectrum(i);
            // The old sample is read before it is overwritten, so successive shapes build up on
            // one block. Row 0 is never a target, which keeps Lambda stable while the block is
            // written.
            for (int k = 0; k < m.cols; ++k)
                row[k] = Sample(value(amplitude, k, static_cast<double>(row[k])));
        }
        return 0;
    }

    // Needs a valid block, since it reads the wavelength row; the result has one entry per column,
    // with its peak of 1 at centre.
    std::vector<double> Gauss(double centre, double sigma) const
    {
        std::vector<double> g(static_cast<std::size_t>(m.cols));
        for (int k = 0; k < m.cols; ++k) {
            const double z = (Lambda(k) - centre) / sigma;
            g[k] = std::exp(-0.5 * z * z);
        }
        return g;
    }

    // The running sums of g divided by their total.
    std::vector<double> Edge(double centre, double sigma) const
    {
        // The sums are formed in place from left to right, and the last entry is then the total:
        // 0.5, 1, 0.5 becomes 0.5, 1.5, 2 and after division 0.25, 0.75, 1. If every g underflows
        // to 0 the curve is 0 throughout, so the Plus and Minus shapes add nothing.
        std::vector<double> c = Gauss(centre, sigma);
        for (std::size_t k = 1; k < c.size(); ++k)
            c[k] += c[k - 1];
        const double total = c.back();
        for (double& v : c)
            v = total > 0 ? v / total : 0;
        return c;
    }

    // The line's value at column k for amplitude A: highest point A, total rise d.
    double Line(double amplitude, double d, int k) const
    {
        const double range = Lambda(m.cols - 1) - Lambda(0);
        // u is the slope per nanometre. A rising line starts at A − d so that its last column
        // reaches A; a falling one starts at A. Over 400 to 700 nm, A = 0.8 and d = 0.3 run from
        // 0.5 to 0.8, with 0.65 at 550 nm; d = −0.3 runs from 0.8 to 0.5.
        const double u = range != 0 ? d / range : 0;
        const double start = u > 0 ? amplitude - u * range : amplitude;
        return start + u * (Lambda(k) - Lambda(0));
    }
};

// Writes rule(triple) for every patch into mask.
template <typename Rule> int Mask(Sensor_RGBVektor& S, IVektor& mask, Rule rule)
{
    if (mask.size != S.GetCount())
        return -1;
    for (int i = 0; i < mask.size; ++i)
        mask.data[i] = rule(*S.GetElement(i));
    return 0;
}

// 0 when t ≤ (component − min) / max, else 1.
template <typename Pick> int Dominance(Sensor_RGBVektor& S, IVektor& mask, double t, Pick pick)
{
    return Mask(S, mask, [&](const Sensor_RGB& s) {
        const double max = std::max({s.first, s.second, s.third});
        const double min = std::min({s.first, s.second, s.third});
        // The triple (80, 60, 40) gives 0.5 for R, 0.25 for G and 0 for B, so t = 0.4 keeps the
        // patch in the red mask alone. The smallest component has the ratio 0 and passes only when
        // t ≤ 0.
        const double ratio = max <= 0 ? 0 : (pick(s) - min) / max;
        return t <= ratio ? 0 : 1;
    });
}

double Dot(const Sensor_RGB& a, const Sensor_RGB& b)
{
    return a.first * b.first + a.second * b.second + a.third * b.third;
}

} // namespace

ColorCheckerFunktionen001::~ColorCheckerFunktionen001() = default;

int ColorCheckerFunktionen001::InitSpektrum(CI2Matrix* src, CI2Matrix* dst)
{
    if (!HasRows(*src) || dst->data == nullptr || dst->rows < src->rows || dst->cols != src->cols)
        return 1;
    const long width = src->cols;
    std::copy(src->data, src->data + width * src->rows, dst->data);
    // With 7 source rows and 13 target rows, rows 7 to 12 all repeat source row 6.
    const uint16_t* last = Row(*src, src->rows - 1);
    for (int r = src->rows; r < dst->rows; ++r)
        std::copy(last, last + width, Row(*dst, r));
    return 0;
}

int ColorCheckerFunktionen001::CopySpektrum(CI2Matrix* m, int from, int to)
{
    if (!HasRows(*m) || from < 0 || to < 0 || from >= m->rows || to >= m->rows)
        return 1;
    std::copy(Row(*m, from), Row(*m, from) + m->cols, Row(*m, to));
    return 0;
}

int ColorCheckerFunktionen001::InitSpektrumFrequenzen(CI2Matrix* src, CI2Matrix* dst)
{
    if (!HasRows(*src) || !HasRows(*dst) || src->cols != dst->cols)
        return 1;
    std::copy(src->data, src->data + src->cols, dst->data);
    return 0;
}

int ColorCheckerFunktionen001::InsertGaussSpalte(CI2Matrix* m, int n, int b, double a0, double a1, double centre,
                                                 double sigma)
{
    const Block block{*m, n, b, a0, a1};
    // The curve depends only on the column, so it is computed once and shared by all rows. An
    // invalid block must not reach Gauss, which would read the wavelength row.
    const std::vector<double> g = block.Valid() ? block.Gauss(centre, sigma) : std::vector<double>();
    return block.Write([&](double a, int k, double) { return std::min(kFull, kFull * a * g[k]); });
}

int ColorCheckerFunktionen001::InsertGaussSpaltePlus(CI2Matrix* m, int n, int b, double a0, double a1, double centre,
                                                     double sigma)
{
    const Block block{*m, n, b, a0, a1};
    const std::vector<double> g = block.Valid() ? block.Gauss(centre, sigma) : std::vector<double>();
    return block.Write([&](double a, int k, double old) { return old + kFull * a * g[k]; });
}

int ColorCheckerFunktionen001::InsertGaussSpalteMinus(CI2Matrix* m, int n, int b, double a0, double a1, double centre,
                                                      double sigma)
{
    const Block block{*m, n, b, a0, a1};
    const std::vector<double> g = block.Valid() ? block.Gauss(centre, sigma) : std::vector<double>();
    // Samples stop at 0 and lose their fraction, so adding the same Gaussian afterwards need not
    // restore the old values.
    return block.Write([&](double a, int k, double old) { return old - kFull * a * g[k]; });
}

int ColorCheckerFunktionen001::InsertGaussIntegralSpalte(CI2Matrix* m, int n, int b, double a0, double a1,
                                                         double centre, double sigma)
{
    const Block block{*m, n, b, a0, a1};
    if (!block.Valid())
        return 1;
    // The running sum of the quantised Gaussian as it would stand in each row, and its total.
    const std::vector<double> g = block.Gauss(centre, sigma);
    std::vector<double> running(g.size());
    double sum = 0;
    for (std::size_t k = 0; k < g.size(); ++k) {
        // Each term is cut to whole steps of 1/10000 before it is summed, so g = 0.00005
        // contributes nothing and the far tails of the edge stay flat.
        sum += Sample(kFull * g[k]) / kFull;
        running[k] = sum;
    }
    // The last running value equals sum, which makes the last column 10000 · A. For g = 0.5, 1,
    // 0.5 and A = 0.8 the samples are 2000, 6000 and 8000.
    return block.Write(
        [&](double a, int k, double) { return sum > 0 ? std::min(kFull, kFull * (running[k] * a / sum)) : 0.0; });
}

int ColorCheckerFunktionen001::InsertGaussIntegralSpaltePlus(CI2Matrix* m, int n, int b, double a0, double a1,
                                                             double centre, double sigma)
{
    const Block block{*m, n, b, a0, a1};
    const std::vector<double> c = block.Valid() ? block.Edge(centre, sigma) : std::vector<double>();
    // Edge sums the unquantised Gaussian, so this curve can differ slightly from the one
    // InsertGaussIntegralSpalte writes.
    return block.Write([&](double a, int k, double old) { return old + kFull * (a * c[k]); });
}

int ColorCheckerFunktionen001::InsertGaussIntegralSpalteMinus(CI2Matrix* m, int n, int b, double a0, double a1,
                                                              double centre, double sigma)
{
    const Block block{*m, n, b, a0, a1};
    const std::vector<double> c = block.Valid() ? block.Edge(centre, sigma) : std::vector<double>();
    return block.Write([&](double a, int k, double old) { return old - kFull * (a * c[k]); });
}

int ColorCheckerFunktionen001::InsertGeradeSpalte(CI2Matrix* m, int n, int b, double a0, double a1, double d)
{
    const Block block{*m, n, b, a0, a1};
    // A rise larger than A starts below zero and is cut there: A = 0.2 with d = 0.5 begins at
    // −0.3, so its first columns are stored as 0.
    return block.Write([&](double a, int k, double) { return kFull * block.Line(a, d, k); });
}

int ColorCheckerFunktionen001::InsertGeradeSpaltePlus(CI2Matrix* m, int n, int b, double a0, double a1, double d)
{
    const Block block{*m, n, b, a0, a1};
    return block.Write([&](double a, int k, double old) { return old + kFull * block.Line(a, d, k); });
}

int ColorCheckerFunktionen001::InsertGeradeSpalteMinus(CI2Matrix* m, int n, int b, double a0, double a1, double d)
{
    const Block block{*m, n, b, a0, a1};
    return block.Write([&](double a, int k, double old) { return old - kFull * block.Line(a, d, k); });
}

int ColorCheckerFunktionen001::RGBVektorIRKorrektur(Sensor_RGBVektor* v, int n, int b, double f)
{
    // Patches count from 0 with no leading wavelength entry, unlike the rows of Block: n = 10, b =
    // 2 means patches 20 to 29. The product is 64 bits wide so that the range test sees the true
    // value.
    const int64_t first = int64_t{b} * n, end = first + n;
    if (n < 0 || first < 0 || end > v->GetCount())
        return -1;
    for (int64_t i = first; i < end; ++i)
        v->GetElement(static_cast<int>(i))->first *= f;
    return 0;
}

int ColorCheckerFunktionen001::RGBVektorIRKorrektur(Sensor_RGBVektor* v, DVektor* f)
{
    if (f->size != v->GetCount())
        return -1;
    // A factor that is zero, negative or NaN leaves its patch as it is.
    for (int i = 0; i < f->size; ++i)
        if (f->data[i] > 0)
            v->GetElement(i)->first *= f->data[i];
    return 0;
}

int ColorCheckerFunktionen001::XYZRGBVektorIRKorrektur(CIE_XYZVektor* T, Sensor_RGBVektor* S, int first, int end,
                                                       double f)
{
    if (T->GetCount() != S->GetCount() || first < 0 || end < first || end > T->GetCount())
        return -1;
    for (int i = first; i < end; ++i) {
        // Both triples are copied out first, so the values no longer depend on the vectors that
        // are about to grow. end lies within the old count, so the loop never meets its own
        // additions, and both vectors grow in step: 24 patches with the range 18 to 24 become 30
        // in each.
        const CIE_XYZ t = *T->GetElement(i);
        const Sensor_RGB s = *S->GetElement(i);
        T->AddXYZ(t.first, t.second, t.third);
        S->AddRGB(f * s.first, s.second, s.third);
    }
    return 0;
}

int ColorCheckerFunktionen001::AVVektorRot(Sensor_RGBVektor* S, IVektor* mask, double t)
{
    return Dominance(*S, *mask, t, [](const Sensor_RGB& s) { return s.first; });
}

int ColorCheckerFunktionen001::AVVektorGruen(Sensor_RGBVektor* S, IVektor* mask, double t)
{
    return Dominance(*S, *mask, t, [](const Sensor_RGB& s) { return s.second; });
}

int ColorCheckerFunktionen001::AVVektorBlau(Sensor_RGBVektor* S, IVektor* mask, double t)
{
    return Dominance(*S, *mask, t, [](const Sensor_RGB& s) { return s.third; });
}

int ColorCheckerFunktionen001::AVVektorBlauGEGruen(Sensor_RGBVektor* S, IVektor* mask)
{
    // A patch with B = G gets 0 here and in AVVektorGruenGEBlau, so the two masks are not
    // complements.
    return Mask(*S, *mask, [](const Sensor_RGB& s) { return s.third >= s.second ? 0 : 1; });
}

int ColorCheckerFunktionen001::AVVektorGruenGEBlau(Sensor_RGBVektor* S, IVektor* mask)
{
    return Mask(*S, *mask, [](const Sensor_RGB& s) { return s.second >= s.third ? 0 : 1; });
}

int ColorCheckerFunktionen001::AVVektorEbenePlus(Sensor_RGBVektor* S, IVektor* mask, Sensor_RGB* normal, double t)
{
    // The normal is not scaled to length 1, so t has to suit its length. Normal (1, −1, 0) and
    // patch (50, 30, 20) give 20, which t = 10 marks with 1; a value equal to t gives 0.
    return Mask(*S, *mask, [&](const Sensor_RGB& s) { return Dot(*normal, s) > t ? 1 : 0; });
}

int ColorCheckerFunktionen001::AVVektorEbeneMinus(Sensor_RGBVektor* S, IVektor* mask, Sensor_RGB* normal, double t)
{
    return Mask(*S, *mask, [&](const Sensor_RGB& s) { return Dot(*normal, s) < -t ? 1 : 0; });
}

int ColorCheckerFunktionen001::AVVektorSaettigung(Sensor_RGBVektor* S, IVektor* mask, double low, double high)
{
    return Mask(*S, *mask, [&](const Sensor_RGB& s) {
        const double max = std::max({s.first, s.second, s.third});
        const double min = std::min({s.first, s.second, s.third});
        // Equal components are handled first, which spares black the division 0 / 0. The triple
        // (80, 60, 40) has saturation 0.5 and gets 0 for the range 0.2 to 0.5, as both bounds are
        // inclusive.
        const double saturation = max == min ? 0 : (max - min) / max;
        return low <= saturation && saturation <= high ? 0 : 1;
    });
}
