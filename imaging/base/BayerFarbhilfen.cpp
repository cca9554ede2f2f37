/*
 * Balances, filters and shrinks 16-bit Bayer data. White balance turns the whites into factors and
 * maps each sample around the black level. The green-plane, colour-difference, peak and sharpening
 * filters each have a whole-plane form that forwards to a row-range form. BayerFarbDifferenz takes
 * a green plane such as BayerGruenEbene writes, and BayerFarbDifferenzInvers shrinks the
 * differences left at colour sites, so both need the same p and offset. The half-size images are
 * delegated to HalfRgb, while the quarter-size one is built here from a table of sample positions.
 */
#include "imaging/base/BayerFarbhilfen.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "imaging/base/BayerPhase.h"
#include "imaging/base/C3I2Matrizen.h"
#include "imaging/base/CI2Matrix.h"
#include "imaging/base/HalfRgb.h"
#include "imaging/base/PlaneAccess.h"
#include "imaging/base/PlaneSamples.h"

using gravimund::At;
using gravimund::HasSamples;
using gravimund::Put;
using gravimund::SameSize;
using gravimund::bayer::Colour;
using gravimund::bayer::HalfForm;
using gravimund::bayer::HalfRgb;
using gravimund::bayer::IsCheckerColourSite;
using gravimund::bayer::LayoutColour;

namespace {

// The factors of the three channels, or false when a white is not above 0.
bool Factors(const double* whites, float factors[3])
{
    if (whites == nullptr)
        return false;
    float white[3];
    for (int i = 0; i < 3; ++i) {
        // Written as a negated comparison so that NaN is refused along with 0 and negative whites.
        if (!(whites[i] > 0))
            return false;
        white[i] = static_cast<float>(whites[i]);
    }
    // The largest white gets factor 1 and the others at least 1: whites 200, 100 and 50 give 1, 2
    // and 4.
    const float brightest = std::max({white[0], white[1], white[2]});
    for (int i = 0; i < 3; ++i)
        factors[i] = brightest / white[i];
    return true;
}

int Balanced(float factor, int black, int p, int max)
{
    // Equals black + factor × (p − black), so a sample at the black level stays where it is: black
    // 64, factor 2 and p = 100 give 136.
    const float value = static_cast<float>(black) * (1.0f - factor) + factor * static_cast<float>(p);
    // Both limits are tested while the value is still a float, because converting one outside the
    // range of int is undefined.
    if (value > static_cast<float>(max))
        return max;
    if (value < 0.0f)
        return 0;
    return static_cast<int>(value);
}

int BalancedFixed(int fixedFactor, int black, int p, int max)
{
    // The same mapping in units of 1/1024, with 64-bit products: factor 2048, black 64 and p = 100
    // give 139264, and >> 10 yields 136 as in Balanced.
    const int64_t j = int64_t{1024 - fixedFactor} * black + int64_t{fixedFactor} * p;
    if ((j >> 10) > max)
        return max;
    if (j < 0)
        return 0;
    return static_cast<int>(j >> 10);
}

// Applies balance(colour index, sample) to every sample of the mosaic by layout t.
template <class Balance>
void BalanceMosaic(CI2Matrix* mosaic, int t, Balance balance)
{
    // The colour's number indexes the factors. It is the number that selects red, green or blue in
    // CopyBayermatrixToRGB, so the whites come in that order.
    for (int r = 0; r < mosaic->rows; ++r)
        for (int c = 0; c < mosaic->cols; ++c)
            Put(mosaic, r, c, balance(static_cast<int>(LayoutColour(t, r, c)), At(mosaic, r, c)));
}

// Treats a plane as rows of cols samples without gaps. The row is widened before the
// multiplication so that a large image does not overflow an int.
uint16_t* Pixel(uint16_t* plane, const C3I2Matrizen* rgb, int k, int l)
{
    return plane + static_cast<ptrdiff_t>(k) * rgb->cols + l;
}

// The sample positions of one layout's 4 × 4 block for the quarter-size RGB image.
struct QuarterLayout {
    // Pairs are {row, column} inside the block. These four are the direct neighbours of
    // blueCentre.
    int greenA[4][2];
    // The direct neighbours of redCentre. Two of them also belong to greenA and so count twice in
    // the green sum.
    int greenB[4][2];
    // A green site outside both groups, which brings the greens used to seven of the block's
    // eight.
    int extraGreen[2];
    // Also one of reds, so it weighs more than the other three; blueCentre stands in the same
    // relation to blues.
    int redCentre[2];
    int reds[4][2];
    int blueCentre[2];
    int blues[4][2];
};

// Entry t serves layout t; in entry 0 red lies at even rows and columns, blue at odd ones. A
// changed entry must keep each centre inside its own colour group and surrounded by its green
// group, or the colour differences in BayerZuViertelRGB no longer match.
constexpr QuarterLayout kQuarter[4] = {
    {{{1, 2}, {1, 0}, {0, 1}, {2, 1}}, {{2, 1}, {2, 3}, {1, 2}, {3, 2}}, {0, 3},
     {2, 2}, {{0, 2}, {2, 2}, {0, 0}, {2, 0}}, {1, 1}, {{1, 3}, {3, 3}, {1, 1}, {3, 1}}},
    {{{1, 3}, {1, 1}, {0, 2}, {2, 2}}, {{2, 0}, {2, 2}, {1, 1}, {3, 1}}, {0, 0},
     {2, 1}, {{0, 1}, {0, 3}, {2, 1}, {2, 3}}, {1, 2}, {{1, 0}, {1, 2}, {3, 0}, {3, 2}}},
    {{{2, 2}, {2, 0}, {1, 1}, {3, 1}}, {{1, 1}, {1, 3}, {0, 2}, {2, 2}}, {0, 0},
     {1, 2}, {{1, 0}, {1, 2}, {3, 0}, {3, 2}}, {2, 1}, {{0, 1}, {0, 3}, {2, 1}, {2, 3}}},
    {{{2, 3}, {2, 1}, {1, 2}, {3, 2}}, {{1, 0}, {1, 2}, {0, 1}, {2, 1}}, {0, 3},
     {1, 1}, {{1, 1}, {1, 3}, {3, 1}, {3, 3}}, {2, 2}, {{0, 0}, {0, 2}, {2, 0}, {2, 2}}},
};

}  // namespace

int BayerWeissAbgleich2(CI2Matrix* mosaic, int max, const double* whites, int t, int black)
{
    float factors[3];
    if (!Factors(whites, factors) || !HasSamples(mosaic))
        return -1;
    BalanceMosaic(mosaic, t, [&](int colour, int p) { return Balanced(factors[colour], black, p, max); });
    return 0;
}

int BayerWeissAbgleich(CI2Matrix* mosaic, int max, const double* whites, int t, int black)
{
    float factors[3];
    if (!Factors(whites, factors) || !HasSamples(mosaic))
        return -1;
    int fixed[3];
    // Truncation can make a factor slightly too small: whites 200 and 150 give 1365 / 1024, about
    // 1.3330 instead of 1.3333.
    for (int i = 0; i < 3; ++i)
        fixed[i] = static_cast<int>(factors[i] * 1024.0f);
    BalanceMosaic(mosaic, t, [&](int colour, int p) { return BalancedFixed(fixed[colour], black, p, max); });
    return 0;
}

int BayerWeissAbgleichKopie(CI2Matrix* first, CI2Matrix* second, CI2Matrix* third, int max, const double* whites,
                            int black)
{
    float factors[3];
    if (!Factors(whites, factors) || !SameSize(first, second) || !SameSize(first, third))
        return -1;
    CI2Matrix* planes[3] = {first, second, third};
    // Each plane has a single factor, so the position does not matter and the samples are taken as
    // one run.
    const int64_t count = gravimund::SampleCount(first->rows, first->cols);
    for (int i = 0; i < 3; ++i)
        for (int64_t j = 0; j < count; ++j)
            planes[i]->data[j] = static_cast<uint16_t>(Balanced(factors[i], black, planes[i]->data[j], max));
    return 0;
}

int BayerGruenEbene(const CI2Matrix* mosaic, CI2Matrix* green, int p)
{
    // The row count is read only from a mosaic that exists; the remaining checks are left to the
    // row form. The other whole-plane forms follow the same pattern.
    return BayerGruenEbene(mosaic, green, p, 0, mosaic != nullptr ? mosaic->rows : 0);
}

// mosaic and green have to be distinct planes: later sites read neighbours that a shared plane
// would already have overwritten with smoothed values.
int BayerGruenEbene(const CI2Matrix* mosaic, CI2Matrix* green, int p, int firstRow, int endRow)
{
    // A second row and column are required because border sites take a neighbour from the inner
    // side.
    if (!SameSize(mosaic, green) || mosaic->rows < 2 || mosaic->cols < 2)
        return 1;
    const int rows = mosaic->rows, cols = mosaic->cols;
    const auto m = [&](int r, int c) { return At(mosaic, r, c); };
    for (int r = std::max(firstRow, 0); r < std::min(endRow, rows); ++r) {
        const bool edgeRow = r == 0 || r == rows - 1;
        for (int c = 0; c < cols; ++c) {
            const bool edgeColumn = c == 0 || c == cols - 1;
            const bool colour = IsCheckerColourSite(p, r, c);
            // up and left turn inwards at the first row and column. Only the corner case uses
            // them; the other cases have both neighbours they read.
            const int up = r > 0 ? r - 1 : r + 1;
            const int left = c > 0 ? c - 1 : c + 1;
            // The diagonal neighbours of a green site are green too, and the weights add up to 8:
            // a green of 80 with diagonals 100, 100, 120 and 120 becomes 760 >> 3 = 95.
            int value;
            if (!colour && (edgeRow || edgeColumn))
                value = m(r, c);
            else if (!colour)
                value = (4 * m(r, c) + m(r - 1, c - 1) + m(r - 1, c + 1) + m(r + 1, c - 1) + m(r + 1, c + 1)) >> 3;
            else if (edgeRow && edgeColumn)
                value = (m(r, left) + m(up, c)) >> 1;
            else if (edgeRow)
                value = (m(r, c - 1) + m(r, c + 1)) >> 1;
            else if (edgeColumn)
                value = (m(r - 1, c) + m(r + 1, c)) >> 1;
            else
                value = (m(r - 1, c) + m(r + 1, c) + m(r, c - 1) + m(r, c + 1)) >> 2;
            Put(green, r, c, value);
        }
    }
    return 0;
}

int BayerGruenLueckenFuellen(CI2Matrix* plane, int p)
{
    if (!HasSamples(plane))
        return 0;
    const int rows = plane->rows, cols = plane->cols;
    // For p = 0 the filled sites start at (1, 1) and their diagonals lie on even rows and columns.
    // Sites read and sites written never coincide, so working in place does not make the result
    // depend on the order.
    for (int r = 1 - gravimund::bayer::RowParity(p); r < rows; r += 2)
        for (int c = 1 - gravimund::bayer::ColumnParity(p); c < cols; c += 2) {
            int sum = 0, count = 0;
            for (const int dr : {-1, 1})
                for (const int dc : {-1, 1})
                    if (r + dr >= 0 && r + dr < rows && c + dc >= 0 && c + dc < cols) {
                        sum += At(plane, r + dr, c + dc);
                        ++count;
                    }
            // A corner may have a single neighbour, and a plane of one row or column none; the
            // sample then stays as it is and no division by 0 arises.
            if (count > 0)
                Put(plane, r, c, sum / count);
        }
    return 0;
}

int BayerFarbDifferenz(const CI2Matrix* mosaic, const CI2Matrix* green, CI2Matrix* out, int p, int offset)
{
    return BayerFarbDifferenz(mosaic, green, out, p, offset, 0, mosaic != nullptr ? mosaic->rows : 0);
}

int BayerFarbDifferenz(const CI2Matrix* mosaic, const CI2Matrix* green, CI2Matrix* out, int p, int offset, int firstRow,
                       int endRow)
{
    if (!SameSize(mosaic, green) || !SameSize(mosaic, out))
        return 1;
    for (int r = std::max(firstRow, 0); r < std::min(endRow, mosaic->rows); ++r)
        for (int c = 0; c < mosaic->cols; ++c) {
            // The offset lifts negative differences into the range of unsigned samples: mosaic 90,
            // green 100 and offset 1000 store 990. Green sites lose the sign instead and carry no
            // offset.
            const int d = At(mosaic, r, c) - At(green, r, c);
            Put(out, r, c, IsCheckerColourSite(p, r, c) ? d + offset : std::abs(d));
        }
    return 0;
}

int BayerFarbDifferenzInvers(const CI2Matrix* differences, const CI2Matrix* thresholds, CI2Matrix* out, int p,
                             int offset)
{
    return BayerFarbDifferenzInvers(differences, thresholds, out, p, offset, 0,
                                    differences != nullptr ? differences->rows : 0);
}

int BayerFarbDifferenzInvers(const CI2Matrix* differences, const CI2Matrix* thresholds, CI2Matrix* out, int p,
                             int offset, int firstRow, int endRow)
{
    if (!SameSize(differences, thresholds) || !SameSize(differences, out))
        return 1;
    for (int r = std::max(firstRow, 0); r < std::min(endRow, differences->rows); ++r)
        for (int c = 0; c < differences->cols; ++c) {
            if (!IsCheckerColourSite(p, r, c))
                continue;
            // With offset 1000 a sample of 990 has e = −10: threshold 4 leaves 994, while
            // threshold 12 stops at 1000 instead of crossing it.
            const int e = At(differences, r, c) - offset;
            const int pulled = std::max(0, std::abs(e) - At(thresholds, r, c));
            Put(out, r, c, offset + (e < 0 ? -pulled : pulled));
        }
    return 0;
}

int BayerPikFilter(CI2Matrix* mosaic, int p, int threshold)
{
    return BayerPikFilter(mosaic, p, threshold, 0, mosaic != nullptr ? mosaic->rows : 0);
}

int BayerPikFilter(CI2Matrix* mosaic, int p, int threshold, int firstRow, int endRow)
{
    if (!HasSamples(mosaic))
        return 0;
    const int parity = p & 1;
    // These limits keep the neighbours at distance 2 inside the plane; endRow is exclusive, hence
    // endRow − 1.
    for (int r = std::max(firstRow, 2); r <= std::min(endRow - 1, mosaic->rows - 3); ++r)
        for (int c = 2; c <= mosaic->cols - 4; ++c) {
            if (((r + c) & 1) != parity)
                continue;
            const int site = At(mosaic, r, c);
            int sum = 0;
            bool allBelow = true, allAbove = true;
            // Offsets of 2 preserve row and column parity and thus the colour. Neighbours above
            // and to the left may already have been replaced, those to the right and below not
            // yet, so the scan direction affects the result.
            for (const int dr : {-2, 0, 2})
                for (const int dc : {-2, 0, 2}) {
                    if (dr == 0 && dc == 0)
                        continue;
                    const int v = At(mosaic, r + dr, c + dc);
                    sum += v;
                    // The gap has to exceed the threshold strictly and against each neighbour:
                    // with neighbours of 100 and threshold 50, a site of 150 stays and one of 200
                    // becomes 800 >> 3 = 100.
                    allBelow = allBelow && site - v > threshold;
                    allAbove = allAbove && v - site > threshold;
                }
            if (allBelow || allAbove)
                Put(mosaic, r, c, sum >> 3);
        }
    return 0;
}

int GaussSchaerfung(const CI2Matrix* src, CI2Matrix* dst, int max)
{
    return GaussSchaerfung(src, dst, max, 0, src != nullptr ? src->rows : 0);
}

// src and dst have to be distinct planes, because the blur reads the row above and the sample to
// the left after their results are written.
int GaussSchaerfung(const CI2Matrix* src, CI2Matrix* dst, int max, int firstRow, int endRow)
{
    if (!SameSize(src, dst))
        return 1;
    const int rows = src->rows, cols = src->cols;
    for (int r = std::max(firstRow, 0); r < std::min(endRow, rows); ++r)
        for (int c = 0; c < cols; ++c) {
            const int v = At(src, r, c);
            // Border samples lack one of the four neighbours; their copies are not limited to max.
            if (r == 0 || r == rows - 1 || c == 0 || c == cols - 1) {
                Put(dst, r, c, v);
                continue;
            }
            const int blurred =
                (4 * v + At(src, r - 1, c) + At(src, r + 1, c) + At(src, r, c - 1) + At(src, r, c + 1)) >> 3;
            // Adds the gap between the sample and its blur: 120 among neighbours of 100 blurs to
            // 880 >> 3 = 110 and becomes 130, while a flat area stays unchanged. The inner
            // std::max keeps the upper bound from falling below 0, for which std::clamp is
            // undefined.
            Put(dst, r, c, std::clamp(2 * v - blurred, 0, std::max(max, 0)));
        }
    return 0;
}

// No green plane takes part, hence the nullptr. The three half-size functions differ only in the
// HalfForm and the green plane they pass on.
int BayerZuHalbRGB(int p, const CI2Matrix* mosaic, C3I2Matrizen* rgb)
{
    return HalfRgb(gravimund::simd::BestForm(), HalfForm::Plain, p, mosaic, nullptr, rgb);
}

int BayerZuHalbRGBKorrigiert(int p, const CI2Matrix* mosaic, const CI2Matrix* green, C3I2Matrizen* rgb)
{
    return HalfRgb(gravimund::simd::BestForm(), HalfForm::Corrected, p, mosaic, green, rgb);
}

int BayerZuHalbRGBKorrigiert2(int p, const CI2Matrix* mosaic, const CI2Matrix* green, C3I2Matrizen* rgb)
{
    return HalfRgb(gravimund::simd::BestForm(), HalfForm::Shrunk, p, mosaic, green, rgb);
}

int BayerZuViertelRGB(int t, const CI2Matrix* mosaic, C3I2Matrizen* rgb)
{
    if (!HasSamples(mosaic) || rgb == nullptr || !HasSamples(rgb) || rgb->rows < mosaic->rows / 4 ||
        rgb->cols < mosaic->cols / 4)
        return -1;
    // The mask keeps the index within the table's four entries for any t.
    const QuarterLayout& layout = kQuarter[t & 3];
    // Rounded down to whole blocks: of 10 mosaic rows, 8 are used. Pixels of a larger rgb beyond
    // that stay untouched.
    const int rows = std::min(4 * rgb->rows, mosaic->rows / 4 * 4);
    const int cols = std::min(4 * rgb->cols, mosaic->cols / 4 * 4);
    for (int y = 0; y < rows; y += 4)
        for (int x = 0; x < cols; x += 4) {
            const auto s = [&](const int (&at)[2]) { return At(mosaic, y + at[0], x + at[1]); };
            const auto mean = [&](const int (&group)[4][2]) {
                return (s(group[0]) + s(group[1]) + s(group[2]) + s(group[3])) >> 2;
            };
            // The sum of two means, about twice the green level. Three times e plus twice the
            // extra green therefore weighs 8 in total: at green 100, e = 200 and f = 800 >> 3 =
            // 100.
            const int e = mean(layout.greenA) + mean(layout.greenB);
            const int f = (3 * e + 2 * s(layout.extraGreen)) >> 3;
            // The centre plus its group's mean is about twice the red level, so half its gap to e
            // is red minus green, which is added to f: red 60 at green 100 gives 100 + ((120 −
            // 200) >> 1) = 60. Negative results are cut to 0, since the 16-bit cast would turn
            // them into large values.
            const int red = std::max(0, f + ((s(layout.redCentre) + mean(layout.reds) - e) >> 1));
            const int blue = std::max(0, f + ((s(layout.blueCentre) + mean(layout.blues) - e) >> 1));
            *Pixel(rgb->plane1, rgb, y / 4, x / 4) = static_cast<uint16_t>(red);
            *Pixel(rgb->plane2, rgb, y / 4, x / 4) = static_cast<uint16_t>(f);
            *Pixel(rgb->plane3, rgb, y / 4, x / 4) = static_cast<uint16_t>(blue);
        }
    return 0;
}
