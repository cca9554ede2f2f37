#include "imaging/algorithms/Histogramme.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "imaging/algorithms/LutFunktionen.h"
#include "imaging/base/C3I2Matrizen.h"
#include "imaging/base/CI2Matrix.h"

namespace {

// Samples are 16-bit: levels above this hold no sample.
constexpr int kHoechsterWert = 65535;
constexpr int kZaehlerGrenze = 65534;

std::size_t Flaeche(int rows, int cols)
{
    return rows > 0 && cols > 0 ? static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols) : 0;
}

bool Vorhanden(const CI2Matrix* image) { return image != nullptr && (image->data != nullptr || Flaeche(image->rows, image->cols) == 0); }

bool Vorhanden(const C3I2Matrizen* rgb)
{
    return rgb != nullptr &&
           ((rgb->plane1 != nullptr && rgb->plane2 != nullptr && rgb->plane3 != nullptr) || Flaeche(rgb->rows, rgb->cols) == 0);
}

// The bins 0 … min(top, 65535) of a percentile walk.
struct Stufen {
    explicit Stufen(int top) : top(top), counts(static_cast<std::size_t>(std::min(top, kHoechsterWert)) + 1, 0) {}

    void Add(uint16_t v) { ++counts[std::min<int>(v, static_cast<int>(counts.size()) - 1)]; }

    int Perzentil(int64_t n, double percent) const
    {
        const double t = std::trunc(static_cast<double>(n) * percent / 100.0);
        int64_t b = n;
        int level = top;
        // The levels above the highest sample hold nothing: the walk passes them unchanged.
        const int highest = static_cast<int>(counts.size()) - 1;
        if (level > highest && static_cast<double>(b) > t)
            level = highest;
        while (level > 0 && static_cast<double>(b) > t) {
            b -= counts[level];
            --level;
        }
        return level;
    }

    int top;
    std::vector<int64_t> counts;
};

uint16_t Hoechster(const uint16_t* plane, std::size_t n)
{
    uint16_t highest = 0;
    for (std::size_t i = 0; i < n; ++i)
        highest = std::max(highest, plane[i]);
    return highest;
}

// The smallest s with base · 2^s ≥ top (base ≥ 1).
int Shift(int64_t base, int top)
{
    int s = 0;
    while ((base << s) < top)
        ++s;
    return s;
}

void Zaehlen(uint16_t& counter)
{
    if (counter < kZaehlerGrenze)
        ++counter;
}

// The logarithm table L of top and its inverse E, each of top + 1 entries.
struct LogTabellen {
    explicit LogTabellen(int top) : L(static_cast<std::size_t>(top) + 1), E(L.size())
    {
        std::vector<uint16_t> identity(L.size());
        LutLogarithmisch(top, L.data());
        LutIdentitaet(top, identity.data());
        LutInvers(top, L.data(), identity.data(), E.data());
    }

    double Zurueck(double x) const
    {
        const double rounded = std::trunc(x + 0.5);
        const double last = static_cast<double>(E.size() - 1);
        return E[static_cast<std::size_t>(std::clamp(rounded, 0.0, last))];
    }

    std::vector<uint16_t> L;
    std::vector<uint16_t> E;
};

// The sums over the pixels whose three values are non-zero and below top, of their log levels
// la, lb, lc and of the products with the green weight g = lb.
struct LogSummen {
    LogSummen(const LogTabellen& t, int top, const C3I2Matrizen& rgb)
    {
        const std::size_t count = Flaeche(rgb.rows, rgb.cols);
        for (std::size_t i = 0; i < count; ++i) {
            const int a = rgb.plane1[i];
            const int b = rgb.plane2[i];
            const int c = rgb.plane3[i];
            if (a == 0 || b == 0 || c == 0 || a >= top || b >= top || c >= top)
                continue;
            const int64_t la = t.L[a];
            const int64_t g = t.L[b];
            const int64_t lc = t.L[c];
            ++n;
            sa += la;
            sb += g;
            sc += lc;
            ga += g * la;
            gg += g * g;
            gc += g * lc;
        }
    }

    int64_t n = 0;
    int64_t sa = 0, sb = 0, sc = 0;
    int64_t ga = 0, gg = 0, gc = 0;
};

// E of the three sums divided by the denominator; 1, 1, 1 when it is 0.
void DreiMittel(const LogTabellen& t, int64_t denominator, int64_t a, int64_t b, int64_t c, double* out)
{
    if (denominator == 0)
        return;
    const double d = static_cast<double>(denominator);
    out[0] = t.Zurueck(static_cast<double>(a) / d);
    out[1] = t.Zurueck(static_cast<double>(b) / d);
    out[2] = t.Zurueck(static_cast<double>(c) / d);
}

// Runs the estimate on the sums unless top is beyond the samples; 1, 1, 1 when top leaves no
// pixel.
template <typename Estimate>
int Schaetzung(int top, const C3I2Matrizen* rgb, double* out, Estimate estimate)
{
    if (!Vorhanden(rgb) || out == nullptr || top > kHoechsterWert)
        return 0;
    out[0] = out[1] = out[2] = 1.0;
    if (top >= 2) {
        const LogTabellen t(top);
        estimate(t, LogSummen(t, top, *rgb), out);
    }
    return 0;
}

}  // namespace

int Histogramm(const CI2Matrix* image, int top, int bins, int* histogram)
{
    if (!Vorhanden(image) || histogram == nullptr)
        return 0;
    const int64_t n = std::min<int64_t>(int64_t{top} + 1, bins);
    if (n < 1)
        return 0;
    std::fill(histogram, histogram + n, 0);
    const std::size_t count = Flaeche(image->rows, image->cols);
    const uint16_t* samples = image->data;
    if (n > kHoechsterWert) {
        for (std::size_t i = 0; i < count; ++i)
            ++histogram[samples[i]];
        return 0;
    }
    const auto last = static_cast<uint16_t>(n - 1);
    for (std::size_t i = 0; i < count; ++i)
        ++histogram[std::min(samples[i], last)];
    return 0;
}

int HistogrammPerzentil(const CI2Matrix* image, int top, double percent, int* level)
{
    if (!Vorhanden(image) || level == nullptr || top < 0)
        return 0;
    Stufen stufen(top);
    const std::size_t n = Flaeche(image->rows, image->cols);
    for (std::size_t i = 0; i < n; ++i)
        stufen.Add(image->data[i]);
    *level = stufen.Perzentil(static_cast<int64_t>(n), percent);
    return 0;
}

int BayerHistogrammPerzentil(const CI2Matrix* image, int top, double percent, int* levels)
{
    if (!Vorhanden(image) || levels == nullptr || top < 0 || image->cols % 2 != 0)
        return 0;
    std::array<Stufen, 4> stufen{Stufen(top), Stufen(top), Stufen(top), Stufen(top)};
    const int rows = std::max(image->rows, 0) / 2 * 2;
    const int cols = image->cols;
    for (int r = 0; r < rows; ++r) {
        const uint16_t* line = image->data + static_cast<std::size_t>(r) * cols;
        Stufen& even = stufen[(r & 1) * 2];
        Stufen& odd = stufen[(r & 1) * 2 + 1];
        for (int c = 0; c < cols; c += 2) {
            even.Add(line[c]);
            odd.Add(line[c + 1]);
        }
    }
    const int64_t n = int64_t{rows / 2} * (std::max(cols, 0) / 2);
    for (int i = 0; i < 4; ++i)
        levels[i] = stufen[i].Perzentil(n, percent);
    return 0;
}

int FarbHistogramm2D(int top, const C3I2Matrizen* rgb, C3I2Matrizen* histograms)
{
    if (!Vorhanden(rgb) || histograms == nullptr || histograms->cols < 1 || histograms->rows < 0 ||
        histograms->plane1 == nullptr || histograms->plane2 == nullptr || histograms->plane3 == nullptr)
        return 0;
    const int d = histograms->cols;
    const int s = Shift(d, top);
    const std::size_t n = Flaeche(rgb->rows, rgb->cols);
    if (n > 0) {
        // Columns take the first and second values, rows the second and third.
        const int a = Hoechster(rgb->plane1, n) >> s;
        const int b = Hoechster(rgb->plane2, n) >> s;
        const int c = Hoechster(rgb->plane3, n) >> s;
        if (a >= d || b >= d || b >= histograms->rows || c >= histograms->rows)
            return 0;
    }
    const std::size_t size = Flaeche(histograms->rows, d);
    for (uint16_t* plane : {histograms->plane1, histograms->plane2, histograms->plane3})
        std::fill(plane, plane + size, 0);
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t a = rgb->plane1[i] >> s;
        const std::size_t b = rgb->plane2[i] >> s;
        const std::size_t c = rgb->plane3[i] >> s;
        Zaehlen(histograms->plane1[b * d + a]);
        Zaehlen(histograms->plane2[c * d + a]);
        Zaehlen(histograms->plane3[c * d + b]);
    }
    return 0;
}

int ChromatizitaetsHistogramm(int top, int black, const C3I2Matrizen* rgb, CI2Matrix* histogram)
{
    if (!Vorhanden(rgb) || histogram == nullptr || histogram->data == nullptr || histogram->cols < 6 ||
        histogram->rows < 0)
        return 0;
    const int w = histogram->cols;
    const int h = w / 2;
    std::vector<uint16_t> L(static_cast<std::size_t>(h));
    LutLogarithmisch(h - 1, L.data());
    const int s = Shift(h, top);
    const std::size_t n = Flaeche(rgb->rows, rgb->cols);
    // Calls f(row, column) for each pixel that counts; values whose shifted level lies beyond
    // the table (a negative black) are left out.
    const auto each = [&](auto f) {
        for (std::size_t i = 0; i < n; ++i) {
            const int a = rgb->plane1[i];
            const int b = rgb->plane2[i];
            const int c = rgb->plane3[i];
            if (a >= top || b >= top || c >= top)
                continue;
            const int64_t la = (int64_t{a} - black) >> s;
            const int64_t lb = (int64_t{b} - black) >> s;
            const int64_t lc = (int64_t{c} - black) >> s;
            if (la <= 0 || lb <= 0 || lc <= 0 || la >= h || lb >= h || lc >= h)
                continue;
            const int column = L[la] + h - L[lb];
            const int row = L[lc] + h - L[lb];
            if (column >= 0 && column < w && row >= 0 && row < w)
                f(row, column);
        }
    };
    int lowest = -1;
    each([&](int row, int) { lowest = std::max(lowest, row); });
    if (lowest >= histogram->rows)
        return 0;
    std::fill(histogram->data, histogram->data + Flaeche(histogram->rows, w), 0);
    each([&](int row, int column) { Zaehlen(histogram->data[static_cast<std::size_t>(row) * w + column]); });
    return 0;
}

int WeissSchaetzungLogMittel(int top, const C3I2Matrizen* rgb, double* out)
{
    return Schaetzung(top, rgb, out, [](const LogTabellen& t, const LogSummen& s, double* result) {
        DreiMittel(t, s.n, s.sa, s.sb, s.sc, result);
    });
}

int WeissSchaetzungGruenGewichtet(int top, const C3I2Matrizen* rgb, double* out)
{
    return Schaetzung(top, rgb, out, [](const LogTabellen& t, const LogSummen& s, double* result) {
        DreiMittel(t, s.sb, s.ga, s.gg, s.gc, result);
    });
}

int WeissSchaetzungLogDifferenz(int top, const C3I2Matrizen* rgb, double* out)
{
    return Schaetzung(top, rgb, out, [](const LogTabellen& t, const LogSummen& s, double* result) {
        if (s.n == 0)
            return;
        const double n = static_cast<double>(s.n);
        const double green = static_cast<double>(s.sb) / n;
        result[0] = t.Zurueck(green + static_cast<double>(s.sa - s.sb) / n);
        result[1] = t.Zurueck(green);
        result[2] = t.Zurueck(green + static_cast<double>(s.sc - s.sb) / n);
    });
}
