/*
 * Turns 16-bit images into displayable wavelet coefficients, or sends them forward and back
 * through the transform. Each operation checks the shapes, copies the samples into double arrays,
 * runs the current transform object over rows and, for the 2-D forms, columns, and writes the
 * scaled result. The forward forms subtract a mean first and apply the treatment function
 * afterwards; the round trips do neither. SetParameter picks transform and treatment, which stay
 * in force for later calls. Output is written only after all values are computed, so input and
 * output may be the same image.
 */
#include "imaging/algorithms/BildDWT01.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

#include "imaging/algorithms/SpektrumSchritte.h"
#include "imaging/base/CI2Matrix.h"
#include "imaging/base/DWT00.h"

using namespace gravimund::spektrum;

namespace {

constexpr int kStufen = 14;
constexpr int kLaengeMin = 4;
constexpr int kLaengeMax = 8192;

// The three treatments share one signature so that m_pBehandlung can point to any of them. Each
// leaves only values of 0 or more, which the scaling from 0 to the maximum relies on.
void Betrag(int n, double* values)
{
    for (int i = 0; i < n; ++i)
        values[i] = std::fabs(values[i]);
}

void NurPositive(int n, double* values)
{
    for (int i = 0; i < n; ++i)
        if (values[i] < 0.0)
            values[i] = 0.0;
}

// Values −3, 5, 0 become 3, 0, 0.
void NurNegative(int n, double* values)
{
    for (int i = 0; i < n; ++i)
        values[i] = values[i] < 0.0 ? -values[i] : 0.0;
}

// Only the column count is held to 4 … 8192, because the row forms transform along the width;
// Quadratisch extends the limit to the height by demanding equal sides.
bool Gleich(const CI2Matrix* a, const CI2Matrix* b)
{
    return a != nullptr && b != nullptr && a->data != nullptr && b->data != nullptr && a->rows > 0 &&
           a->rows == b->rows && a->cols == b->cols && a->cols >= kLaengeMin && a->cols <= kLaengeMax;
}

// The call must stay qualified: inside this namespace the one-argument function hides the
// two-argument one that the using directive brings in.
bool ZweierPotenz(int n) { return n >= kLaengeMin && gravimund::spektrum::ZweierPotenz(n, kLaengeMax); }

bool Quadratisch(const CI2Matrix* a, const CI2Matrix* b)
{
    return Gleich(a, b) && a->rows == a->cols && ZweierPotenz(a->cols);
}

std::size_t Flaeche(const CI2Matrix* m) { return static_cast<std::size_t>(m->rows) * static_cast<std::size_t>(m->cols); }

enum class Richtung { Vorwaerts, Rueckwaerts };

void Eindimensional(DWT00& dwt, Richtung r, int n, const double* in, double* out)
{
    if (r == Richtung::Vorwaerts)
        dwt.Transformiere(n, in, out);
    else
        dwt.Ruecktransformiere(n, in, out);
}

// The 1-D transform of every row, then of every column, of an n × n array, in place.
void Zweidimensional(DWT00& dwt, Richtung r, int n, std::vector<double>& values)
{
    std::vector<double> in(n), out(n);
    for (int row = 0; row < n; ++row) {
        double* line = values.data() + static_cast<std::size_t>(row) * n;
        std::copy(line, line + n, in.begin());
        Eindimensional(dwt, r, n, in.data(), line);
    }
    // A column is not contiguous in memory, so it is gathered into in and its result scattered
    // back from out.
    for (int col = 0; col < n; ++col) {
        for (int row = 0; row < n; ++row)
            in[row] = values[static_cast<std::size_t>(row) * n + col];
        Eindimensional(dwt, r, n, in.data(), out.data());
        for (int row = 0; row < n; ++row)
            values[static_cast<std::size_t>(row) * n + col] = out[row];
    }
}

// The scaling rule wie gets the extrema of one row at a time. With AufVierzehnBit, rows peaking at
// 10 and at 1000 both reach 16383.
void ZeilenweiseSchreiben(const std::vector<double>& values, int rows, int cols, Skalierung (*wie)(Extrema),
                          uint16_t* out)
{
    for (int r = 0; r < rows; ++r) {
        const std::span<const double> line(values.data() + static_cast<std::size_t>(r) * cols, cols);
        Schreiben(line, wie(MinMax(line)), out + static_cast<std::size_t>(r) * cols);
    }
}

// The treated coefficients of every row less its mean, scaled per row or over the image.
void ZeilenKoeffizienten(DWT00& dwt, void (*behandlung)(int, double*), const CI2Matrix* input, CI2Matrix* output,
                         bool gesamt)
{
    if (!Gleich(input, output))
        return;
    const int w = input->cols;
    std::vector<double> values(Flaeche(input));
    std::vector<double> row(w);
    for (int r = 0; r < input->rows; ++r) {
        const uint16_t* samples = input->data + static_cast<std::size_t>(r) * w;
        // Without its mean a uniformly bright row is all zeros, so the scale follows the structure
        // of the row and not its brightness.
        const double mean = Mittelwert(samples, w);
        for (int c = 0; c < w; ++c)
            row[c] = samples[c] - mean;
        double* line = values.data() + static_cast<std::size_t>(r) * w;
        dwt.Transformiere(w, row.data(), line);
        behandlung(w, line);
    }
    if (gesamt)
        Schreiben(values, AufVierzehnBit(MinMax(values)), output->data);
    else
        ZeilenweiseSchreiben(values, input->rows, w, AufVierzehnBit, output->data);
}

}  // namespace

// The transform and treatment set here must match the initial 0 in m_Typ and m_Behandlung, since
// SetWaveletTyp builds nothing when asked for the type already stored.
BildDWT01::BildDWT01() : m_pDWT(std::make_unique<DWT01>(kStufen)), m_pBehandlung(Betrag) {}

// Defined here because the header only forward-declares DWT00, and unique_ptr needs the complete
// type to delete it.
BildDWT01::~BildDWT01() = default;

int BildDWT01::SetWaveletTyp(int type)
{
    if (type == m_Typ)
        return 0;
    if (type == 1) {
        m_pDWT = std::make_unique<DWT02>(kStufen);
        m_Typ = 1;
    } else {
        m_pDWT = std::make_unique<DWT01>(kStufen);
        m_Typ = 0;
    }
    return 0;
}

int BildDWT01::SetParameter(const int* iPrm, const double*)
{
    SetWaveletTyp(iPrm[0]);
    m_Behandlung = iPrm[1] == 1 || iPrm[1] == 2 ? iPrm[1] : 0;
    // The number is only for reporting, while the operations use the pointer, so the two must
    // change together.
    m_pBehandlung = m_Behandlung == 1 ? NurPositive : m_Behandlung == 2 ? NurNegative : Betrag;
    return 0;
}

int BildDWT01::ZeilenWavelet(const CI2Matrix* input, CI2Matrix* output)
{
    ZeilenKoeffizienten(*m_pDWT, m_pBehandlung, input, output, false);
    return 0;
}

int BildDWT01::ZeilenWaveletGesamt(const CI2Matrix* input, CI2Matrix* output)
{
    ZeilenKoeffizienten(*m_pDWT, m_pBehandlung, input, output, true);
    return 0;
}

int BildDWT01::ZeilenWaveletRuecktransformation(const CI2Matrix* input, CI2Matrix* output)
{
    // The way back needs a power of two: a width of 640 is accepted by ZeilenWavelet but refused
    // here.
    if (!Gleich(input, output) || !ZweierPotenz(input->cols))
        return 0;
    const int w = input->cols;
    std::vector<double> values(Flaeche(input));
    std::vector<double> row(w), coefficients(w);
    for (int r = 0; r < input->rows; ++r) {
        const uint16_t* samples = input->data + static_cast<std::size_t>(r) * w;
        std::copy(samples, samples + w, row.begin());
        m_pDWT->Transformiere(w, row.data(), coefficients.data());
        m_pDWT->Ruecktransformiere(w, coefficients.data(), values.data() + static_cast<std::size_t>(r) * w);
    }
    // The scale here is ⌊max⌋ / max, so a row peaking at 1000.4 is written with a peak of 1000 and
    // not stretched to 16383.
    ZeilenweiseSchreiben(values, input->rows, w, EigenerMassstab, output->data);
    return 0;
}

int BildDWT01::BildWavelet(const CI2Matrix* input, CI2Matrix* output)
{
    if (!Quadratisch(input, output))
        return 0;
    const double mean = Mittelwert(input->data, Flaeche(input));
    std::vector<double> values(Flaeche(input));
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = input->data[i] - mean;
    Zweidimensional(*m_pDWT, Richtung::Vorwaerts, input->cols, values);
    // The cast to int holds: the largest image accepted, 8192 × 8192, has 67108864 values.
    m_pBehandlung(static_cast<int>(values.size()), values.data());
    Schreiben(values, AufVierzehnBit(MinMax(values)), output->data);
    return 0;
}

int BildDWT01::BildWaveletRuecktransformation(const CI2Matrix* input, CI2Matrix* output)
{
    if (!Quadratisch(input, output))
        return 0;
    std::vector<double> values(input->data, input->data + Flaeche(input));
    Zweidimensional(*m_pDWT, Richtung::Vorwaerts, input->cols, values);
    // Row and column passes work along independent axes and can be swapped, so the inverse may
    // start with the rows as well.
    Zweidimensional(*m_pDWT, Richtung::Rueckwaerts, input->cols, values);
    Schreiben(values, EigenerMassstab(MinMax(values)), output->data);
    return 0;
}
