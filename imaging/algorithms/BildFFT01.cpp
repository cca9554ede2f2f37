/*
 * Shows the Fourier amplitudes and phases of images and vectors as samples, and uses the same
 * transforms for round trips, convolution and deconvolution. An operation checks the shapes,
 * copies the samples into double arrays, transforms them with the shared m_FFT, reduces each
 * complex value to one number and writes the scaled numbers. Output is written only after
 * everything is computed, so it may be the same object as the input. SetParameter stores settings
 * that BildEntfaltung alone reads here, and they hold until the next SetParameter.
 */
#include "imaging/algorithms/BildFFT01.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

#include "imaging/algorithms/SpektrumSchritte.h"
#include "imaging/base/CI2Matrix.h"
#include "imaging/base/IVektor.h"

using namespace gravimund::spektrum;

namespace {

constexpr int kLaengeMax = 16384;

enum class Groesse { Amplitude, Phase };

bool Gleich(const CI2Matrix* a, const CI2Matrix* b)
{
    return a != nullptr && b != nullptr && a->data != nullptr && b->data != nullptr && a->rows > 0 && a->cols > 0 &&
           a->rows == b->rows && a->cols == b->cols;
}

// The row forms take any width from 2 to 16384, such as 640; the round trip and the 2-D forms ask
// for powers of two.
bool Zeilenform(const CI2Matrix* in, const CI2Matrix* out)
{
    return Gleich(in, out) && in->cols >= 2 && in->cols <= kLaengeMax;
}

// Both sides must be powers of two but need not be equal, so 512 × 1024 is accepted.
bool Flaechenform(const CI2Matrix* in, const CI2Matrix* out)
{
    return Gleich(in, out) && ZweierPotenz(in->rows, kLaengeMax) && ZweierPotenz(in->cols, kLaengeMax);
}

bool Vektorform(const IVektor* in, const IVektor* out)
{
    return in != nullptr && out != nullptr && in->data != nullptr && out->data != nullptr && in->size == out->size &&
           in->size >= 2 && in->size <= kLaengeMax;
}

std::size_t Flaeche(const CI2Matrix* m) { return static_cast<std::size_t>(m->rows) * static_cast<std::size_t>(m->cols); }

void Groessen(const double* re, const double* im, std::size_t n, Groesse g, double* out)
{
    for (std::size_t i = 0; i < n; ++i)
        out[i] = g == Groesse::Amplitude ? Amplitude(re[i], im[i]) : Phase(re[i], im[i]);
}

// out[n/2 + i] = in[i] and out[i] = in[n/2 + i]; an odd length keeps its last value in place.
std::vector<double> HaelftenTausch(const std::vector<double>& in)
{
    // Starting from a copy is what keeps the last value of an odd length. For 0 1 2 3 4, half is 2
    // and the result is 2 3 0 1 4; the zero frequency moves from index 0 to index n/2.
    std::vector<double> out(in);
    const std::size_t half = in.size() / 2;
    for (std::size_t i = 0; i < half; ++i) {
        out[half + i] = in[i];
        out[i] = in[half + i];
    }
    return out;
}

// The w/2 × h/2 quadrants exchanged diagonally (w and h even).
std::vector<double> QuadrantenTausch(const std::vector<double>& in, int rows, int cols)
{
    std::vector<double> out(in.size());
    const int h = rows / 2;
    const int w = cols / 2;
    for (int r = 0; r < rows; ++r) {
        // Target rows and columns wrap round: in a 4 × 4 array (0, 0) goes to (2, 2) and (3, 3) to
        // (1, 1), which puts the zero frequency in the middle.
        const std::size_t to = static_cast<std::size_t>((r + h) % rows) * cols;
        const std::size_t from = static_cast<std::size_t>(r) * cols;
        for (int c = 0; c < cols; ++c)
            out[to + (c + w) % cols] = in[from + c];
    }
    return out;
}

// A complex array of rows × cols values.
struct Spektrum {
    Spektrum(int rowCount, int colCount)
        : rows(rowCount), cols(colCount),
          re(static_cast<std::size_t>(rowCount) * static_cast<std::size_t>(colCount)), im(re.size())
    {
    }
    std::size_t Index(int r, int c) const { return static_cast<std::size_t>(r) * cols + c; }

    int rows;
    int cols;
    // Must stay declared before im: members are initialised in declaration order, and im takes its
    // size from re.
    std::vector<double> re;
    std::vector<double> im;
};

// The complex transform of every column in place; the columns are gathered a few at a time so
// that each image row is read once per group.
void SpaltenTransformieren(FFT01& fft, Spektrum& s)
{
    constexpr int kGruppe = 8;
    const int h = s.rows;
    std::vector<double> re(static_cast<std::size_t>(kGruppe) * h);
    std::vector<double> im(re.size());
    // The last group may be narrower: 20 columns are handled as 8, 8 and 4. In the buffers each
    // column is contiguous, column j starting at j · h.
    for (int c0 = 0; c0 < s.cols; c0 += kGruppe) {
        const int n = std::min(kGruppe, s.cols - c0);
        for (int r = 0; r < h; ++r)
            for (int j = 0; j < n; ++j) {
                re[static_cast<std::size_t>(j) * h + r] = s.re[s.Index(r, c0 + j)];
                im[static_cast<std::size_t>(j) * h + r] = s.im[s.Index(r, c0 + j)];
            }
        for (int j = 0; j < n; ++j) {
            double* columnRe = re.data() + static_cast<std::size_t>(j) * h;
            double* columnIm = im.data() + static_cast<std::size_t>(j) * h;
            // The same arrays serve as input and output, so TransformiereKomplex must be able to
            // work in place; Invers and HinUndZurueck depend on this too.
            fft.TransformiereKomplex(h, columnRe, columnIm, columnRe, columnIm);
        }
        for (int r = 0; r < h; ++r)
            for (int j = 0; j < n; ++j) {
                s.re[s.Index(r, c0 + j)] = re[static_cast<std::size_t>(j) * h + r];
                s.im[s.Index(r, c0 + j)] = im[static_cast<std::size_t>(j) * h + r];
            }
    }
}

// The 2-D forward transform of the samples less mean: rows (real), then columns (complex).
Spektrum Vorwaerts(FFT01& fft, const CI2Matrix& image, double mean)
{
    Spektrum s(image.rows, image.cols);
    std::vector<double> row(static_cast<std::size_t>(image.cols));
    for (int r = 0; r < image.rows; ++r) {
        const uint16_t* samples = image.data + s.Index(r, 0);
        for (int c = 0; c < image.cols; ++c)
            row[c] = samples[c] - mean;
        // The row transform has to fill all cols positions of re and im, because the column pass
        // that follows reads every column.
        fft.Transformiere(image.cols, row.data(), s.re.data() + s.Index(r, 0), s.im.data() + s.Index(r, 0));
    }
    SpaltenTransformieren(fft, s);
    return s;
}

// Conjugate, forward complex transform, conjugate, divide by N: in place.
void Invers(FFT01& fft, Spektrum& s)
{
    // Conjugating before and after lets the forward transform do the work of the inverse, so FFT01
    // needs no separate inverse.
    for (double& v : s.im)
        v = -v;
    for (int r = 0; r < s.rows; ++r)
        fft.TransformiereKomplex(s.cols, s.re.data() + s.Index(r, 0), s.im.data() + s.Index(r, 0),
                                 s.re.data() + s.Index(r, 0), s.im.data() + s.Index(r, 0));
    SpaltenTransformieren(fft, s);
    // N is the count of all values, 131072 for 512 × 256, since the row and column passes each
    // contribute their own length to the gain.
    const double n = static_cast<double>(s.re.size());
    for (std::size_t i = 0; i < s.re.size(); ++i) {
        s.re[i] = s.re[i] / n;
        s.im[i] = -s.im[i] / n;
    }
}

std::vector<double> Groessen(const Spektrum& s, Groesse g)
{
    std::vector<double> values(s.re.size());
    Groessen(s.re.data(), s.im.data(), values.size(), g, values.data());
    return values;
}

// v[i] = (v[i] + v[i + step]) / 2 for the n − 1 first of n values spaced by step, from the old
// values.
void NachbarMittel(double* v, int n, std::size_t step)
{
    // Going upwards in place is enough, because v[i + 1] has not been overwritten when v[i] is
    // computed. 4 8 2 becomes 6 5 2; the last value has no successor and stays.
    for (int i = 0; i + 1 < n; ++i)
        v[i * step] = (v[i * step] + v[(i + 1) * step]) / 2.0;
}

uint64_t Summe(const CI2Matrix& image)
{
    // 64 bits are needed: 16384 × 16384 samples of up to 65535 add up to about 1.8 · 10¹³.
    uint64_t sum = 0;
    for (std::size_t i = 0; i < Flaeche(&image); ++i)
        sum += image.data[i];
    return sum;
}

// The transforms of image and kernel, the kernel's divided by its sample sum; false (nothing
// computed) when the sizes do not suit or the kernel sums to 0.
bool ZweiSpektren(FFT01& fft, const CI2Matrix* input, const CI2Matrix* kernel, const CI2Matrix* output,
                  std::vector<Spektrum>& spektren)
{
    if (!Flaechenform(input, output) || !Gleich(input, kernel))
        return false;
    const uint64_t sum = Summe(*kernel);
    // Samples are unsigned, so the sum is 0 only for a kernel that is zero throughout, and
    // dividing by it must be avoided.
    if (sum == 0)
        return false;
    // A mean of 0.0 leaves the brightness in both spectra; the result is turned back into an image
    // and the kernel's sum has to survive in its zero frequency.
    spektren.push_back(Vorwaerts(fft, *input, 0.0));
    spektren.push_back(Vorwaerts(fft, *kernel, 0.0));
    // The reference is taken after both push_back calls, as the second may move the elements.
    Spektrum& g = spektren[1];
    // After the division the kernel's zero frequency is 1, so a convolution keeps the mean level
    // of the image whatever the kernel's scale.
    const double divisor = static_cast<double>(sum);
    for (std::size_t i = 0; i < g.re.size(); ++i) {
        g.re[i] = g.re[i] / divisor;
        g.im[i] = g.im[i] / divisor;
    }
    return true;
}

// Common path of the four row spectra: g picks amplitude or phase, gesamt the range of the scale.
// Unsuitable images return without writing, and the callers still report 0.
void ZeilenForm(FFT01& fft, const CI2Matrix* input, CI2Matrix* output, Groesse g, bool gesamt)
{
    if (!Zeilenform(input, output))
        return;
    const int w = input->cols;
    std::vector<double> values(Flaeche(input));
    std::vector<double> row(w), re(w), im(w);
    for (int r = 0; r < input->rows; ++r) {
        const uint16_t* samples = input->data + static_cast<std::size_t>(r) * w;
        // Each row loses its own mean, which brings its zero frequency to about 0; otherwise that
        // one value would usually set the maximum and push the others towards 0.
        const double mean = Mittelwert(samples, w);
        for (int c = 0; c < w; ++c)
            row[c] = samples[c] - mean;
        fft.Transformiere(w, row.data(), re.data(), im.data());
        Groessen(re.data(), im.data(), w, g, values.data() + static_cast<std::size_t>(r) * w);
    }
    // One pair of extrema for all rows keeps their values comparable; the loop below instead gives
    // each row the full range.
    if (gesamt) {
        Schreiben(values, AufVierzehnBit(MinMax(values)), output->data);
        return;
    }
    for (int r = 0; r < input->rows; ++r) {
        const std::span<const double> line(values.data() + static_cast<std::size_t>(r) * w, w);
        Schreiben(line, AufVierzehnBit(MinMax(line)), output->data + static_cast<std::size_t>(r) * w);
    }
}

void VektorForm(FFT01& fft, const IVektor* input, IVektor* output, Groesse g, bool zentriert)
{
    if (!Vektorform(input, output))
        return;
    const int n = input->size;
    std::vector<double> x(input->data, input->data + n);
    const double mean = Mittelwert(x);
    for (double& v : x)
        v = v - mean;
    std::vector<double> re(n), im(n), values(n);
    fft.Transformiere(n, x.data(), re.data(), im.data());
    Groessen(re.data(), im.data(), n, g, values.data());
    // The exchange only reorders values, so the extrema and thus the scale are the same with and
    // without centring.
    if (zentriert)
        values = HaelftenTausch(values);
    Schreiben(values, AufVierzehnBit(MinMax(values)), output->data);
}

// Common path of the four image spectra. One mean is taken over the whole image, unlike the row
// forms, so only the 2-D zero frequency is suppressed.
void BildForm(FFT01& fft, const CI2Matrix* input, CI2Matrix* output, Groesse g, bool zentriert)
{
    if (!Flaechenform(input, output))
        return;
    std::vector<double> values = Groessen(Vorwaerts(fft, *input, Mittelwert(input->data, Flaeche(input))), g);
    if (zentriert)
        values = QuadrantenTausch(values, input->rows, input->cols);
    Schreiben(values, AufVierzehnBit(MinMax(values)), output->data);
}

// The forward and inverse transform of n real values: the result's real and imaginary parts.
void HinUndZurueck(FFT01& fft, int n, const double* x, double* re, double* im)
{
    fft.Transformiere(n, x, re, im);
    // The same conjugation as in Invers, here for a single line and with a division by n alone.
    for (int i = 0; i < n; ++i)
        im[i] = -im[i];
    fft.TransformiereKomplex(n, re, im, re, im);
    for (int i = 0; i < n; ++i) {
        re[i] = re[i] / n;
        im[i] = -im[i] / n;
    }
}

}  // namespace

BildFFT01::BildFFT01() : m_FFT(14) {}

BildFFT01::~BildFFT01() = default;

int BildFFT01::ZeilenAmplitude(const CI2Matrix* input, CI2Matrix* output)
{
    ZeilenForm(m_FFT, input, output, Groesse::Amplitude, false);
    return 0;
}

int BildFFT01::ZeilenAmplitudeGesamt(const CI2Matrix* input, CI2Matrix* output)
{
    ZeilenForm(m_FFT, input, output, Groesse::Amplitude, true);
    return 0;
}

int BildFFT01::ZeilenPhase(const CI2Matrix* input, CI2Matrix* output)
{
    ZeilenForm(m_FFT, input, output, Groesse::Phase, false);
    return 0;
}

int BildFFT01::ZeilenPhaseGesamt(const CI2Matrix* input, CI2Matrix* output)
{
    ZeilenForm(m_FFT, input, output, Groesse::Phase, true);
    return 0;
}

int BildFFT01::ZeilenRuecktransformation(const CI2Matrix* input, CI2Matrix* output)
{
    // The forward transform would take other widths, but the way back uses TransformiereKomplex,
    // which is called here only with powers of two.
    if (!Gleich(input, output) || !ZweierPotenz(input->cols, kLaengeMax))
        return 0;
    const int w = input->cols;
    std::vector<double> values(Flaeche(input));
    std::vector<double> row(w), re(w), im(w);
    for (int r = 0; r < input->rows; ++r) {
        const uint16_t* samples = input->data + static_cast<std::size_t>(r) * w;
        std::copy(samples, samples + w, row.begin());
        HinUndZurueck(m_FFT, w, row.data(), re.data(), im.data());
        // The samples are not negative and the imaginary part of the round trip is only rounding
        // error, so the amplitude gives the samples back.
        Groessen(re.data(), im.data(), w, Groesse::Amplitude, values.data() + static_cast<std::size_t>(r) * w);
    }
    for (int r = 0; r < input->rows; ++r) {
        const std::span<const double> line(values.data() + static_cast<std::size_t>(r) * w, w);
        // Rows keep their own scale here instead of being stretched to 14 bits as in ZeilenForm.
        Schreiben(line, EigenerMassstab(MinMax(line)), output->data + static_cast<std::size_t>(r) * w);
    }
    return 0;
}

int BildFFT01::VektorAmplitude(const IVektor* input, IVektor* output)
{
    VektorForm(m_FFT, input, output, Groesse::Amplitude, false);
    return 0;
}

int BildFFT01::VektorAmplitude2(const IVektor* input, IVektor* output) { return VektorAmplitude(input, output); }

int BildFFT01::VektorAmplitudeZentriert(const IVektor* input, IVektor* output)
{
    VektorForm(m_FFT, input, output, Groesse::Amplitude, true);
    return 0;
}

int BildFFT01::VektorPhase(const IVektor* input, IVektor* output)
{
    VektorForm(m_FFT, input, output, Groesse::Phase, false);
    return 0;
}

int BildFFT01::VektorPhase2(const IVektor* input, IVektor* output) { return VektorPhase(input, output); }

int BildFFT01::VektorPhaseZentriert(const IVektor* input, IVektor* output)
{
    VektorForm(m_FFT, input, output, Groesse::Phase, true);
    return 0;
}

int BildFFT01::VektorRuecktransformation(const IVektor* input, IVektor* output)
{
    if (!Vektorform(input, output) || !ZweierPotenz(input->size, kLaengeMax))
        return 0;
    const int n = input->size;
    const std::vector<double> x(input->data, input->data + n);
    std::vector<double> re(n), im(n), values(n);
    HinUndZurueck(m_FFT, n, x.data(), re.data(), im.data());
    Groessen(re.data(), im.data(), n, Groesse::Amplitude, values.data());
    // Unlike the row and image round trips, this one stretches the result to 14 bits, so a vector
    // peaking at 100 comes back peaking at 16383.
    Schreiben(values, AufVierzehnBit(MinMax(values)), output->data);
    return 0;
}

int BildFFT01::BildAmplitude(const CI2Matrix* input, CI2Matrix* output)
{
    BildForm(m_FFT, input, output, Groesse::Amplitude, false);
    return 0;
}

int BildFFT01::BildAmplitudeZentriert(const CI2Matrix* input, CI2Matrix* output)
{
    BildForm(m_FFT, input, output, Groesse::Amplitude, true);
    return 0;
}

int BildFFT01::BildPhase(const CI2Matrix* input, CI2Matrix* output)
{
    BildForm(m_FFT, input, output, Groesse::Phase, false);
    return 0;
}

int BildFFT01::BildPhaseZentriert(const CI2Matrix* input, CI2Matrix* output)
{
    BildForm(m_FFT, input, output, Groesse::Phase, true);
    return 0;
}

int BildFFT01::BildRuecktransformation(const CI2Matrix* input, CI2Matrix* output)
{
    if (!Flaechenform(input, output))
        return 0;
    // No mean is subtracted, so the image returns with its brightness.
    Spektrum s = Vorwaerts(m_FFT, *input, 0.0);
    Invers(m_FFT, s);
    const std::vector<double> values = Groessen(s, Groesse::Amplitude);
    Schreiben(values, EigenerMassstab(MinMax(values)), output->data);
    return 0;
}

// Multiplies the two spectra and transforms back, which makes the convolution cyclic: what leaves
// one edge of the image enters at the opposite one.
int BildFFT01::BildFaltung(const CI2Matrix* input, const CI2Matrix* kernel, CI2Matrix* output)
{
    std::vector<Spektrum> spektren;
    if (!ZweiSpektren(m_FFT, input, kernel, output, spektren))
        return 0;
    Spektrum& p = spektren[0];
    const Spektrum& g = spektren[1];
    for (int y = 0; y < p.rows; ++y)
        for (int x = 0; x < p.cols; ++x) {
            const std::size_t i = p.Index(y, x);
            // Product of two complex numbers; both parts go to locals first because p is
            // overwritten while its old values are still needed.
            double re = p.re[i] * g.re[i] - p.im[i] * g.im[i];
            double im = p.re[i] * g.im[i] + p.im[i] * g.re[i];
            // (−1)^(x+y) moves the result by half the image, so a centred kernel does not shift it.
            if (((x + y) & 1) != 0) {
                re = -re;
                im = -im;
            }
            p.re[i] = re;
            p.im[i] = im;
        }
    Invers(m_FFT, p);
    const std::vector<double> values = Groessen(p, Groesse::Amplitude);
    Schreiben(values, EigenerMassstab(MinMax(values)), output->data);
    return 0;
}

// Estimates the image before blurring by weighting each frequency according to its power above an
// assumed noise level. The steps are optional smoothing of the spectrum, product with the
// conjugate kernel, weighting, inverse transform and the chosen kind of output.
int BildFFT01::BildEntfaltung(const CI2Matrix* input, const CI2Matrix* kernel, CI2Matrix* output)
{
    std::vector<Spektrum> spektren;
    if (!ZweiSpektren(m_FFT, input, kernel, output, spektren))
        return 0;
    Spektrum& f = spektren[0];
    const Spektrum& g = spektren[1];
    // Only the amplitudes are smoothed; the phases are set aside and put back unchanged when re
    // and im are rebuilt, which treats them as radians.
    if (m_Glaettung != 0) {
        std::vector<double> amplitude = Groessen(f, Groesse::Amplitude);
        const std::vector<double> phase = Groessen(f, Groesse::Phase);
        for (int r = 0; r < f.rows; ++r)
            NachbarMittel(amplitude.data() + f.Index(r, 0), f.cols, 1);
        // Runs on the row averages, so a value away from the last row and column ends as the mean
        // of a 2 × 2 block. The last row and column are averaged in one direction only, and their
        // common corner not at all.
        for (int c = 0; c < f.cols; ++c)
            NachbarMittel(amplitude.data() + c, f.rows, static_cast<std::size_t>(f.cols));
        for (std::size_t i = 0; i < f.re.size(); ++i) {
            f.re[i] = amplitude[i] * std::cos(phase[i]);
            f.im[i] = amplitude[i] * std::sin(phase[i]);
        }
    }
    const double n = static_cast<double>(f.re.size());
    // The factor is relative to the number of values: 0.5 on a 256 × 256 image gives 32768. A
    // factor of 0 or less counts as 1.
    double noise = m_Rauschfaktor > 0.0 ? m_Rauschfaktor * n : n;
    // The noise must stay above 0, since it keeps the denominator of w from becoming 0 where s or
    // the kernel's power is 0.
    if (!(noise > 0.0))
        noise = 1.0;
    for (int y = 0; y < f.rows; ++y)
        for (int x = 0; x < f.cols; ++x) {
            const std::size_t i = f.Index(y, x);
            // Product with the conjugate of the kernel's value, which takes out the phase the
            // kernel added. The sign change below moves the result by half the image, as in
            // BildFaltung.
            double re = f.re[i] * g.re[i] + f.im[i] * g.im[i];
            double im = f.im[i] * g.re[i] - f.re[i] * g.im[i];
            if (((x + y) & 1) != 0) {
                re = -re;
                im = -im;
            }
            // Power above the noise. Where nothing is left, s is 0, so w is 0 too and the
            // frequency is dropped.
            double s = re * re + im * im - noise;
            if (s < 0.0)
                s = 0.0;
            const double kernelPower = g.re[i] * g.re[i] + g.im[i] * g.im[i];
            // With a power of 150, noise 100 and kernelPower 0.5, s is 50 and w is 50 / (100 + 25)
            // = 0.4. The zero frequency always gets weight 1, so the mean level is not reduced by
            // the noise estimate.
            const double w = x == 0 && y == 0 ? 1.0 : s / (noise + s * kernelPower);
            f.re[i] = w * re;
            f.im[i] = w * im;
        }
    Invers(m_FFT, f);
    switch (m_Ausgabeart) {
    case 0: {
        const std::vector<double> values = Groessen(f, Groesse::Amplitude);
        Schreiben(values, EigenerMassstab(MinMax(values)), output->data);
        break;
    }
    case 1: {
        const std::vector<double> values = Groessen(f, Groesse::Phase);
        // Phases can be negative, so the scale starts at the minimum and not at 0; the real part
        // in the default case needs the same.
        Schreiben(values, EigenerMassstabAbMinimum(MinMax(values)), output->data);
        break;
    }
    // Every value other than 0 and 1, negative ones included, writes the signed real part.
    default:
        Schreiben(f.re, EigenerMassstabAbMinimum(MinMax(f.re)), output->data);
        break;
    }
    return 0;
}

// Both arrays must hold at least two values. The numbers are copied, so the caller's arrays need
// not outlive the call.
int BildFFT01::SetParameter(const int* iPrm, const double* dPrm)
{
    m_Glaettung = iPrm[0] != 0 ? 1 : 0;
    m_Ausgabeart = iPrm[1];
    m_Parameter0 = dPrm[0];
    // Stored unchecked; BildEntfaltung replaces a factor that is not positive when it computes the
    // noise.
    m_Rauschfaktor = dPrm[1];
    return 0;
}
