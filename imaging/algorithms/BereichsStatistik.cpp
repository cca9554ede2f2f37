/*
 * Gathers statistics, value-weighted moments or a bounding box over part of a 16-bit image. The
 * public functions pick a collector, Statistik or Momente, and a shape: a rectangle, one Bayer
 * position, a disc, or the samples equal to a label. Auswerten checks the pointers, lets the shape
 * feed its samples to a fresh collector and then writes the result. The return value is 0 even
 * when a null argument left the output untouched, so callers cannot tell the two cases apart by
 * it.
 */
#include "imaging/algorithms/BereichsStatistik.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "imaging/base/CBereich.h"
#include "imaging/base/CBildInfo.h"
#include "imaging/base/CBildInfo2.h"
#include "imaging/base/CI2Matrix.h"

namespace {

bool Vorhanden(const CI2Matrix* image) { return image != nullptr && image->data != nullptr; }

// Rows and columns from first to last inclusive, by step.
struct Gitter {
    // 64 bits let the loops step past the last index and form sample offsets without int overflow.
    int64_t firstRow;
    int64_t lastRow;
    int64_t firstCol;
    int64_t lastCol;
    int step;
};

// Each corner is clamped on its own, so a region wholly outside shrinks to the nearest edge:
// columns 120 .. 150 of a 100-wide image become 99 .. 99. Corners in reverse order can leave first
// above last, which visits nothing.
Gitter Geklippt(const CBereich& region, const CI2Matrix& image)
{
    const auto clip = [](int64_t v, int size) { return std::clamp<int64_t>(v, 0, std::max(size - 1, 0)); };
    return {clip(region.firstRow, image.rows), clip(region.lastRow, image.rows), clip(region.firstCol, image.cols),
            clip(region.lastCol, image.cols), 1};
}

Gitter BayerGitter(const CBereich_Offset& region, const CI2Matrix& image)
{
    Gitter g = Geklippt(region, image);
    // Bit 0 of bayerOffset is the column parity and bit 1 the row parity: offset 2 moves a start
    // at column 5, row 4 to column 6, row 5. This follows the clipping, which can change the
    // parity, and may step past the last index, leaving an empty grid.
    if ((g.firstCol & 1) != (region.bayerOffset & 1))
        ++g.firstCol;
    if ((g.firstRow & 1) != ((region.bayerOffset >> 1) & 1))
        ++g.firstRow;
    g.step = 2;
    return g;
}

// Calls f(x, y, v) for the samples of the grid, row by row.
template <typename F>
void Durchlaufen(const CI2Matrix& image, const Gitter& g, F&& f)
{
    // Needed because Geklippt turns an empty image into the range 0 .. 0, which would read a
    // sample.
    if (image.rows < 1 || image.cols < 1)
        return;
    for (int64_t y = g.firstRow; y <= g.lastRow; y += g.step) {
        const uint16_t* line = image.data + y * image.cols;
        for (int64_t x = g.firstCol; x <= g.lastCol; x += g.step)
            f(x, y, line[x]);
    }
}

// The disc about (x0, y0) through (x1, y1): the band of rows, then the caps column by
// column, each cut to the image.
template <typename F>
void Kreis(const CI2Matrix& image, const CBereich& circle, F&& f)
{
    if (image.rows < 1 || image.cols < 1)
        return;
    const int64_t x0 = circle.firstCol;
    const int64_t y0 = circle.firstRow;
    const double dx = static_cast<double>(int64_t{circle.lastCol} - x0);
    const double dy = static_cast<double>(int64_t{circle.lastRow} - y0);
    const double r2 = dx * dx + dy * dy;
    const double r = std::sqrt(r2);
    // Half the side of the square inscribed in the disc, rounded. Rows within h of the centre are
    // visited at full width; the caps start at h + 1, so no sample is visited twice.
    const auto h = static_cast<int64_t>(r / std::sqrt(2.0) + 0.5);
    const auto halfWidth = [&](int64_t d) {
        const double dd = static_cast<double>(d);
        return static_cast<int64_t>(std::sqrt(std::max(0.0, r2 - dd * dd)) + 0.5);
    };
    const int64_t lastRow = image.rows - 1;
    const int64_t lastCol = image.cols - 1;
    const auto visit = [&](int64_t x, int64_t y) { f(x, y, image.data[y * image.cols + x]); };
    for (int64_t y = std::max<int64_t>(y0 - h, 0); y <= std::min(y0 + h, lastRow); ++y) {
        const int64_t w = halfWidth(y - y0);
        // The right end is left out, as is the lower end in the caps: radius 5 covers x0 − 5 .. x0
        // + 4 in the centre row, and radius 0 visits nothing.
        for (int64_t x = std::max<int64_t>(x0 - w, 0); x <= std::min(x0 + w - 1, lastCol); ++x)
            visit(x, y);
    }
    for (int64_t x = std::max<int64_t>(x0 - h, 0); x <= std::min(x0 + h, lastCol); ++x) {
        const int64_t w = halfWidth(x - x0);
        for (int64_t y = std::max<int64_t>(y0 - w, 0); y <= std::min(y0 - h - 1, lastRow); ++y)
            visit(x, y);
        for (int64_t y = std::max<int64_t>(y0 + h + 1, 0); y <= std::min(y0 + w - 1, lastRow); ++y)
            visit(x, y);
    }
}

class Statistik {
public:
    void operator()(int64_t x, int64_t y, int v)
    {
        ++n_;
        sum_ += static_cast<uint64_t>(v);
        squares_ += static_cast<uint64_t>(v) * static_cast<uint64_t>(v);
        // A sample equal to the current extreme changes neither value nor position, so among ties
        // the visiting order decides. With no samples the minimum stays 65535 and the maximum 0.
        if (v < minimum_) {
            minimum_ = v;
            minimumCol_ = static_cast<int>(x);
            minimumRow_ = static_cast<int>(y);
        }
        if (v > maximum_) {
            maximum_ = v;
            maximumCol_ = static_cast<int>(x);
            maximumRow_ = static_cast<int>(y);
        }
    }

    void Ergebnis(CBildInfo& out) const
    {
        const double n = static_cast<double>(n_);
        const double sum = static_cast<double>(sum_);
        const double mean = n_ == 0 ? 0.0 : sum / n;
        // The sums are exact in 64 bits; a spread rounded below 0 counts as 0.
        const double spread = n_ < 2 ? 0.0 : (static_cast<double>(squares_) - sum * sum / n) / (n - 1.0);
        const double deviation = spread > 0.0 ? std::sqrt(spread) : 0.0;
        out.Set(static_cast<int>(n_), mean, deviation, minimum_, minimumCol_, minimumRow_, maximum_, maximumCol_,
                maximumRow_);
    }

private:
    int64_t n_ = 0;
    uint64_t sum_ = 0;
    uint64_t squares_ = 0;
    int minimum_ = 65535;
    int minimumCol_ = 0;
    int minimumRow_ = 0;
    int maximum_ = 0;
    int maximumCol_ = 0;
    int maximumRow_ = 0;
};

// Moments weighted by sample value, about the image origin and not the centroid. Value 1 at x = 2
// and value 3 at x = 6 give mass 4, mean x 20 / 4 = 5 and mean x² 112 / 4 = 28; the variance about
// the centroid is then 28 − 25 = 3.
class Momente {
public:
    void operator()(int64_t x, int64_t y, int sample)
    {
        const double v = sample;
        const double fx = static_cast<double>(x);
        const double fy = static_cast<double>(y);
        m_ += v;
        x_ += v * fx;
        y_ += v * fy;
        xx_ += v * fx * fx;
        xy_ += v * fx * fy;
        yy_ += v * fy * fy;
    }

    void Ergebnis(CBildInfo2& out) const
    {
        // Mass 0 means no samples or only zeros; the sums are then 0 too and are passed on without
        // dividing.
        if (m_ > 0.0)
            out.Set(m_, x_ / m_, y_ / m_, xx_ / m_, xy_ / m_, yy_ / m_);
        else
            out.Set(m_, x_, y_, xx_, xy_, yy_);
    }

private:
    double m_ = 0.0;
    double x_ = 0.0;
    double y_ = 0.0;
    double xx_ = 0.0;
    double xy_ = 0.0;
    double yy_ = 0.0;
};

template <typename Sammler, typename Out, typename Lauf>
int Auswerten(const CI2Matrix* image, Out* out, Lauf lauf)
{
    if (!Vorhanden(image) || out == nullptr)
        return 0;
    Sammler sammler;
    // The collector must reach the traversal by reference; a copy would take the samples and leave
    // this one empty.
    lauf(sammler);
    sammler.Ergebnis(*out);
    return 0;
}

template <typename Sammler, typename Out>
int Rechteck(const CBereich* region, const CI2Matrix* image, Out* out)
{
    if (region == nullptr)
        return 0;
    return Auswerten<Sammler>(image, out, [&](Sammler& s) { Durchlaufen(*image, Geklippt(*region, *image), s); });
}

template <typename Sammler, typename Out>
int Bayer(const CBereich_Offset* region, const CI2Matrix* image, Out* out)
{
    if (region == nullptr)
        return 0;
    return Auswerten<Sammler>(image, out, [&](Sammler& s) { Durchlaufen(*image, BayerGitter(*region, *image), s); });
}

template <typename Sammler, typename Out>
int Scheibe(const CBereich* circle, const CI2Matrix* image, Out* out)
{
    if (circle == nullptr)
        return 0;
    return Auswerten<Sammler>(image, out, [&](Sammler& s) { Kreis(*image, *circle, s); });
}

Gitter Ganz(const CI2Matrix& image) { return {0, int64_t{image.rows} - 1, 0, int64_t{image.cols} - 1, 1}; }

}  // namespace

int BereichsStatistik(const CBereich* region, const CI2Matrix* image, CBildInfo* out)
{
    return Rechteck<Statistik>(region, image, out);
}

int BereichsMomente(const CBereich* region, const CI2Matrix* image, CBildInfo2* out)
{
    return Rechteck<Momente>(region, image, out);
}

int BayerBereichsStatistik(const CBereich_Offset* region, const CI2Matrix* image, CBildInfo* out)
{
    return Bayer<Statistik>(region, image, out);
}

int BayerBereichsMomente(const CBereich_Offset* region, const CI2Matrix* image, CBildInfo2* out)
{
    return Bayer<Momente>(region, image, out);
}

int KreisStatistik(const CBereich* circle, const CI2Matrix* image, CBildInfo* out)
{
    return Scheibe<Statistik>(circle, image, out);
}

int KreisMomente(const CBereich* circle, const CI2Matrix* image, CBildInfo2* out)
{
    return Scheibe<Momente>(circle, image, out);
}

int LabelMomente(int label, const CI2Matrix* image, CBildInfo2* out)
{
    return Auswerten<Momente>(image, out, [&](Momente& m) {
        Durchlaufen(*image, Ganz(*image), [&](int64_t x, int64_t y, int v) {
            // Each hit weighs as much as the label: three samples of label 5 give mass 15, while
            // the divided moments do not depend on the label. Label 0 gives mass 0.
            if (v == label)
                m(x, y, v);
        });
    });
}

int LabelBereich(int label, const CI2Matrix* image, CBereich* out)
{
    if (!Vorhanden(image) || out == nullptr)
        return 0;
    int64_t firstCol = INT64_MAX, firstRow = INT64_MAX, lastCol = -1, lastRow = -1;
    Durchlaufen(*image, Ganz(*image), [&](int64_t x, int64_t y, int v) {
        if (v != label)
            return;
        firstCol = std::min(firstCol, x);
        firstRow = std::min(firstRow, y);
        lastCol = std::max(lastCol, x);
        lastRow = std::max(lastRow, y);
    });
    // lastRow is still −1 when the label was not found; the result is then the whole image, the
    // same as for a label that spans it.
    if (lastRow < 0)
        out->Init(0, 0, image->cols - 1, image->rows - 1);
    else
        out->Init(static_cast<int>(firstCol), static_cast<int>(firstRow), static_cast<int>(lastCol),
                  static_cast<int>(lastRow));
    return 0;
}
