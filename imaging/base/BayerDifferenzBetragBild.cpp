/*
 * Measures local differences in a Bayer mosaic, and in the last function fills in green at colour
 * sites. Walk classifies each position as border, green or colour from the pattern number p, and
 * each public function supplies what to compute there. The difference functions read green samples
 * only: the diagonal neighbours of a green site and the direct neighbours of a colour site are
 * green. Border positions become 0. Arguments are checked before anything is written, and the
 * return code tells which one failed, 0 meaning success.
 */
#include "imaging/base/BayerDifferenzBetragBild.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "imaging/base/C3I2Matrizen.h"
#include "imaging/base/CI2Matrix.h"

namespace {

enum class Site { Border, Green, Colour };

// The samples around one position: n(dr, dc) lies dr rows below and dc columns to the right.
struct Around {
    // The samples are promoted to int, so differences between them may be negative.
    const uint16_t* at;
    ptrdiff_t cols;
    int operator()(int dr, int dc) const { return at[dr * cols + dc]; }
};

bool Valid(const CI2Matrix* m)
{
    return m != nullptr && m->data != nullptr && m->rows > 0 && m->cols > 0;
}

bool Fits(const CI2Matrix* m, const CI2Matrix* like)
{
    return Valid(m) && m->rows == like->rows && m->cols == like->cols;
}

// Calls visit(index, site) for every sample of the rows × cols mosaic in row order.
template <class Visit>
void Walk(unsigned p, int rows, int cols, Visit visit)
{
    // Only the low two bits of p count, so 5 behaves like 1.
    const bool colourSitesEvenInOddRows = (p & 3) == 1 || (p & 3) == 2;
    for (int y = 0; y < rows; ++y) {
        const ptrdiff_t row = static_cast<ptrdiff_t>(y) * cols;
        const bool inner = y > 0 && y + 1 < rows;
        // For p = 1, row 1 has its colour sites at even columns, so green is odd there; the next
        // row is the other way round.
        const bool greenEven = ((y & 1) != 0) != colourSitesEvenInOddRows;
        int x = 0;
        if (inner) {
            // Pairs must start on a green site with a left neighbour. If green is even, that is
            // column 2, and the colour site at column 1 is treated as border.
            for (; x < (greenEven ? 2 : 1); ++x)
                visit(row + x, Site::Border);
            // The colour site at x + 1 needs a right neighbour at x + 2. With 8 columns and green
            // at even places the pairs are 2-3 and 4-5, and columns 6 and 7 become border.
            for (; x + 2 < cols; x += 2) {
                visit(row + x, Site::Green);
                visit(row + x + 1, Site::Colour);
            }
        }
        for (; x < cols; ++x)
            visit(row + x, Site::Border);
    }
}

// One output plane: atGreen and atColour map the neighbourhood of a site to its value.
template <class AtGreen, class AtColour>
int OnePlane(unsigned p, const CI2Matrix* src, CI2Matrix* dst, AtGreen atGreen, AtColour atColour)
{
    if (!Valid(src))
        return 1;
    if (!Fits(dst, src))
        return 2;
    // Neighbours are read without bounds tests; this relies on Walk reporting green and colour
    // only where all eight neighbours exist.
    Walk(p, src->rows, src->cols, [&](ptrdiff_t i, Site site) {
        const Around n{src->data + i, src->cols};
        const int value = site == Site::Green ? atGreen(n) : site == Site::Colour ? atColour(n) : 0;
        dst->data[i] = static_cast<uint16_t>(value);
    });
    return 0;
}

// |U − D| + |L − R| at a colour site.
int Cross(const Around& n)
{
    return std::abs(n(-1, 0) - n(1, 0)) + std::abs(n(0, -1) - n(0, 1));
}

// |DR − G| + |DL − G| + |UL − G| + |UR − G| at a green site.
int Diagonals(const Around& n)
{
    const int g = n(0, 0);
    return std::abs(n(1, 1) - g) + std::abs(n(1, -1) - g) + std::abs(n(-1, -1) - g) + std::abs(n(-1, 1) - g);
}

}  // namespace

int BayerDifferenzBetragBild0(unsigned p, const CI2Matrix* src, CI2Matrix* dst)
{
    // At green sites only the two upper diagonal neighbours are compared with the centre.
    return OnePlane(
        p, src, dst, [](const Around& n) { return std::abs(n(-1, 1) - n(0, 0)) + std::abs(n(-1, -1) - n(0, 0)); },
        Cross);
}

int BayerDifferenzBetragBild1(unsigned p, const CI2Matrix* src, CI2Matrix* dst)
{
    return OnePlane(
        p, src, dst,
        [](const Around& n) {
            const int ul = n(-1, -1), ur = n(-1, 1), dl = n(1, -1), dr = n(1, 1);
            // Compares the left pair with the right pair and the upper pair with the lower. The
            // shift rounds downwards before the absolute value is taken, so a difference of 3
            // gives 1 but -3 gives 2.
            return std::abs((ul + dl - ur - dr) >> 1) + std::abs((ur + ul - dl - dr) >> 1);
        },
        Cross);
}

int BayerDifferenzBetragBild2(unsigned p, const CI2Matrix* src, CI2Matrix* dst)
{
    // The multiplication comes before the shift, scaling by 724/1024, about 0.707: a diagonal sum
    // of 400 becomes 282.
    return OnePlane(p, src, dst, [](const Around& n) { return Diagonals(n) * 724 >> 10; }, Cross);
}

int BayerDifferenzBetragBild3(unsigned p, const CI2Matrix* src, CI2Matrix* dst)
{
    return OnePlane(
        p, src, dst, [](const Around& n) { return Diagonals(n) >> 2; },
        [](const Around& n) {
            const int u = n(-1, 0), d = n(1, 0), l = n(0, -1), r = n(0, 1);
            // Compares the four direct neighbours in a ring, each with the next one round the
            // site, and takes the mean of the four differences.
            return (std::abs(r - u) + std::abs(d - l) + std::abs(u - l) + std::abs(r - d)) >> 2;
        });
}

int BayerDifferenzBetragBildRGB(unsigned p, const CI2Matrix* src, C3I2Matrizen* dst)
{
    if (!Valid(src))
        return 1;
    if (dst == nullptr || dst->plane1 == nullptr || dst->plane2 == nullptr || dst->plane3 == nullptr ||
        dst->rows != src->rows || dst->cols != src->cols)
        return 2;
    uint16_t* const planes[3] = {dst->plane1, dst->plane2, dst->plane3};
    Walk(p, src->rows, src->cols, [&](ptrdiff_t i, Site site) {
        const Around n{src->data + i, src->cols};
        int first = 0;
        int second = 0;
        if (site == Site::Green) {
            const int g = n(0, 0);
            // First collects the differences along the diagonal from upper left to lower right,
            // second those along the other diagonal.
            first = std::abs(n(1, 1) - g) + std::abs(n(-1, -1) - g);
            second = std::abs(n(1, -1) - g) + std::abs(n(-1, 1) - g);
        } else if (site == Site::Colour) {
            const int u = n(-1, 0), d = n(1, 0), l = n(0, -1), r = n(0, 1);
            // The step from up to right and the step from left to down both run parallel to the
            // first diagonal, so the two sums mean the same as at green sites.
            first = std::abs(r - u) + std::abs(d - l);
            second = std::abs(u - l) + std::abs(r - d);
        }
        // The outer planes get the mean of each direction and the middle one the mean of both:
        // sums 10 and 6 give 5, 4 and 3. Each difference is at most 65535, so the means fit 16
        // bits.
        planes[0][i] = static_cast<uint16_t>(first >> 1);
        planes[1][i] = static_cast<uint16_t>((first + second) >> 2);
        planes[2][i] = static_cast<uint16_t>(second >> 1);
    });
    return 0;
}

int BayerDifferenzBetragBild2Quellen(unsigned p, const CI2Matrix* values, const CI2Matrix* guide, CI2Matrix* dst)
{
    if (!Valid(values))
        return 1;
    if (!Fits(guide, values))
        return 2;
    if (!Fits(dst, values))
        return 3;
    static constexpr int kNeighbours[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    Walk(p, values->rows, values->cols, [&](ptrdiff_t i, Site site) {
        const Around v{values->data + i, values->cols};
        if (site != Site::Colour) {
            // Green samples are copied, so only colour sites need the guide.
            dst->data[i] = static_cast<uint16_t>(site == Site::Green ? v(0, 0) : 0);
            return;
        }
        const Around g{guide->data + i, guide->cols};
        int distance[4];
        for (int k = 0; k < 4; ++k)
            distance[k] = std::abs(g(kNeighbours[k][0], kNeighbours[k][1]) - g(0, 0));
        const int largest = *std::max_element(distance, distance + 4);
        int64_t weighted = 0;
        int64_t weights = 0;
        for (int k = 0; k < 4; ++k) {
            // Among non-zero distances a smaller one weighs at least as much: 5, 10, 20 and 40 get
            // the weights 8, 4, 2 and 1. A distance of 0 cannot be divided by and gets 1. No
            // distance exceeds largest, so each weight is at least 1.
            const int64_t weight = distance[k] <= 0 ? 1 : (largest - distance[k] / 2) / distance[k] + 1;
            // A weight can reach 65536, so the product with a 16-bit sample needs 64 bits.
            weighted += weight * v(kNeighbours[k][0], kNeighbours[k][1]);
            weights += weight;
        }
        // The weights add up to at least 4, so the division is defined, and a mean of 16-bit
        // samples fits the output.
        dst->data[i] = static_cast<uint16_t>(weighted / weights);
    });
    return 0;
}
