/*
 * Destitch cuts the image into tiles and RunPasses handles one seam and one side at a time. Each
 * SeamPass places positions along its seam, estimates four factors at each from the pixels on both
 * sides, smooths them and scales the cell columns outwards from the seam. The passes work on the
 * shared image in sequence, so each one measures what the earlier ones left, and their order
 * affects the result. They also share one running maximum, from which Destitch decides whether to
 * start again from a scaled copy.
 */
#include "imaging/development/TRGGBBitmapDestitchHV.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kOne = 0x8000;

using Factors = std::array<int, 4>;

struct Tile {
    int x;
    int y;
    int width;
    int height;
};

// The middle column is 24 pixels wider than the left one: width 4032 gives c = 1360 and columns of
// 1336, 1360 and 1336 pixels. The upper height is rounded down to even so that the horizontal seam
// does not cut a Bayer cell.
std::array<Tile, 6> Tiles(int width, int height)
{
    const int c = (width + 48) / 3;
    const int d = (height / 2) & ~1;
    return {{{0, 0, c - 24, d},
             {c - 24, 0, c, d},
             {2 * c - 24, 0, width - 2 * c + 24, d},
             {0, d, c - 24, height - d},
             {c - 24, d, c, height - d},
             {2 * c - 24, d, width - 2 * c + 24, height - d}}};
}

int Even(int value)
{
    return value & ~1;
}

int Midpoint(int a, int b)
{
    return Even((a + b) / 2);
}

// One seam in coordinates along and across it: the horizontal seam below a tile runs along the
// columns, the vertical seam right of a tile along the rows. Pixel positions of a cell (k mod 2,
// k div 2) stay in image coordinates either way.
class SeamPass {
public:
    // The tile is the one above or left of the seam, and seam_ is the first row or column of its
    // neighbour. The steps turn along and across into pointer offsets, so the rest of the code
    // serves both directions.
    SeamPass(TRGGBBitmap& image, const Tile& tile, bool horizontal, bool correctTile, bool clip, int64_t& maximum)
        : image_(image), horizontal_(horizontal), correctTile_(correctTile), clip_(clip), maximum_(maximum)
    {
        const int64_t w = image.width;
        alongStep_ = horizontal ? 1 : w;
        acrossStep_ = horizontal ? w : 1;
        alongLimit_ = horizontal ? image.width : image.height;
        acrossLimit_ = horizontal ? image.height : image.width;
        alongStart_ = horizontal ? tile.x : tile.y;
        length_ = horizontal ? tile.width : tile.height;
        seam_ = horizontal ? tile.y + tile.height : tile.x + tile.width;
    }

    void Run()
    {
        if (!PlacePositions())
            return;
        std::vector<Factors> sets(positions_.size());
        const int n = static_cast<int>(positions_.size());
        sets[0] = Estimate(Even(positions_[0] + 2), Midpoint(positions_[0], positions_[1]));
        for (int i = 1; i < n - 1; ++i)
            sets[i] = Estimate(Midpoint(positions_[i - 1], positions_[i]), Midpoint(positions_[i], positions_[i + 1]));
        sets[n - 1] = Estimate(Even(positions_[n - 1] - 2), Midpoint(positions_[n - 2], positions_[n - 1]));
        // Smoothing runs in place, so the left neighbour is already smoothed and the right one is
        // not yet. The two end sets stay as measured.
        for (int i = 1; i < n - 1; ++i)
            for (int k = 0; k < 4; ++k)
                sets[i][k] = (sets[i - 1][k] + sets[i][k] + sets[i + 1][k]) / 3;
        Correct(sets);
    }

private:
    // The positions along the seam; false when the tile side is too short for two of them or the
    // sampling lines would leave the image.
    bool PlacePositions()
    {
        // The end intervals are about half as long as the inner ones: start 0 and length 400 give
        // n = 10 and the positions 0, 24, 74, 124 and so on up to 324, 374, 398.
        const int n = Even(length_ / 40);
        if (n < 2)
            return false;
        const int t = (length_ - 2) / (n - 1);
        const int b = Even(t / 2);
        positions_.assign(static_cast<size_t>(n), 0);
        auto& p = positions_;
        p[0] = alongStart_;
        p[1] = alongStart_ + b + 2;
        p[n - 1] = alongStart_ + length_ - 2;
        p[n - 2] = p[n - 1] - b - 2;
        for (int k = 1; k <= n - 4; ++k)
            p[k + 1] = Even(p[k] + (p[n - 2] - p[k]) / (n - 2 - k));
        neighbourLine_ = Even(seam_ + 2);
        tileLine_ = Even(seam_ - 4);
        return p[0] >= 0 && p[n - 1] + 2 <= alongLimit_ && tileLine_ - 2 >= 0 && neighbourLine_ + 3 < acrossLimit_;
    }

    const uint16_t* At(int along, int across) const
    {
        return image_.data + along * alongStep_ + across * acrossStep_;
    }

    // The nine same-colour pixels of the 5 × 5 neighbourhood around p; extraRow (−2, +2, or 0 for
    // none) is an image row counted a second time.
    int64_t Sum(const uint16_t* p, int extraRow) const
    {
        const int64_t w = image_.width;
        int64_t sum = 0;
        for (int dy = -2; dy <= 2; dy += 2)
            for (int dx = -2; dx <= 2; dx += 2)
                sum += p[dy * w + dx];
        if (extraRow != 0)
            for (int dx = -2; dx <= 2; dx += 2)
                sum += p[extraRow * w + dx];
        return sum;
    }

    Factors Estimate(int start, int end) const
    {
        int64_t sums[4] = {};
        int valid[4] = {};
        int total = 0;
        const int direction = end >= start ? 1 : -1;
        const int64_t w = image_.width;
        // Samples every third cell; the last step is shortened to land exactly on end, without
        // which the loop would run past it.
        for (int at = start; at != end; at += direction * std::min(6, std::abs(end - at))) {
            const uint16_t* neighbour = At(at, neighbourLine_);
            const uint16_t* tile = At(at, tileLine_);
            for (int k = 0; k < 4; ++k) {
                const int64_t offset = k % 2 + (k / 2) * w;
                // At a horizontal seam the same-colour row nearest the seam counts twice on either
                // side, giving twelve samples per sum instead of nine.
                const double s1 = static_cast<double>(Sum(neighbour + offset, horizontal_ ? -2 : 0));
                const double s2 = static_cast<double>(Sum(tile + offset, horizontal_ ? 2 : 0));
                const double m = s2 == 0 ? s1 : s1 / s2;
                if (m >= 0.9 && m <= 1.1) {
                    sums[k] += static_cast<int64_t>(std::floor(m * 32768 + 0.5));
                    ++valid[k];
                }
            }
            ++total;
        }
        Factors factors{kOne, kOne, kOne, kOne};
        if (total == 0)
            return factors;
        for (int k = 0; k < 4; ++k) {
            // One unreliable position resets all four factors, so the colours are not shifted
            // against each other. The integer limit allows no rejected sample below ten and two
            // out of twenty. Passing it also means valid[k] is at least 1, which the division
            // below needs.
            if (total - valid[k] > total * 10 / 100)
                return {kOne, kOne, kOne, kOne};
            factors[k] = static_cast<int>(sums[k] / valid[k]);
        }
        return factors;
    }

    void Correct(const std::vector<Factors>& sets)
    {
        const int n = static_cast<int>(positions_.size());
        for (int c = 0; c + 1 < n; ++c) {
            const int cells = (positions_[c + 1] - positions_[c]) / 2;
            Factors current = sets[c];
            for (int i = 0; i < cells; ++i) {
                CorrectColumn(positions_[c] + 2 * i, current);
                // Dividing by the cells left spreads the rounding and ends exactly on the next
                // set: from 32768 to 32778 over four cells the values are 32770, 32772, 32775,
                // 32778.
                const int left = cells - i;
                for (int k = 0; k < 4; ++k)
                    current[k] += (sets[c + 1][k] - current[k]) / left;
            }
        }
        CorrectColumn(positions_[n - 1], sets[n - 1]);
    }

    // Scales one cell column from the seam outwards until every factor has faded to 1.0 or the
    // column leaves the image.
    void CorrectColumn(int along, Factors f)
    {
        const int64_t w = image_.width;
        const int step = correctTile_ ? -2 : 2;
        // Factors are neighbour over tile, so the tile is multiplied and the neighbour divided.
        // Each cell outwards moves a factor by 2 towards 1.0: 33423, about 1.02, is used up after
        // 328 cells. The fade may run on past the far edge of the tile.
        for (int across = correctTile_ ? seam_ - 2 : seam_; across >= 0 && across + 1 < acrossLimit_; across += step) {
            if (f[0] == kOne && f[1] == kOne && f[2] == kOne && f[3] == kOne)
                return;
            uint16_t* p = image_.data + along * alongStep_ + across * acrossStep_;
            uint16_t* const cell[4] = {p, p + 1, p + w, p + w + 1};
            for (int k = 0; k < 4; ++k) {
                const int64_t value = correctTile_ ? int64_t{*cell[k]} * f[k] / kOne : int64_t{*cell[k]} * kOne / f[k];
                // Recorded before clipping. Without clip a larger value wraps when stored, and
                // this maximum is what tells Destitch to discard the round.
                maximum_ = std::max(maximum_, value);
                *cell[k] = static_cast<uint16_t>(clip_ ? std::min<int64_t>(value, 65535) : value);
            }
            for (int& factor : f)
                factor = factor > kOne + 2 ? factor - 2 : factor < kOne - 2 ? factor + 2 : kOne;
        }
    }

    TRGGBBitmap& image_;
    bool horizontal_;
    bool correctTile_;
    bool clip_;
    int64_t& maximum_;
    int64_t alongStep_ = 0;
    int64_t acrossStep_ = 0;
    int alongLimit_ = 0;
    int acrossLimit_ = 0;
    int alongStart_ = 0;
    int length_ = 0;
    int seam_ = 0;
    int neighbourLine_ = 0;
    int tileLine_ = 0;
    std::vector<int> positions_;
};

void RunPasses(TRGGBBitmap& image, const std::array<Tile, 6>& tiles, int passes, bool clip, int64_t& maximum)
{
    // Tiles 2 and 5 have no right neighbour and are left out. The second side is measured after
    // the first was corrected, so it takes only what remains of the seam.
    if (passes & 1)
        for (bool correctTile : {true, false})
            for (int tile : {0, 1, 3, 4})
                SeamPass(image, tiles[tile], false, correctTile, clip, maximum).Run();
    if (passes & 2)
        for (bool correctTile : {false, true})
            for (int tile : {0, 1, 2})
                SeamPass(image, tiles[tile], true, correctTile, clip, maximum).Run();
}

}  // namespace

TRGGBBitmapDestitchHV::TRGGBBitmapDestitchHV(uint16_t* data, int width, int height) : TRGGBBitmap(data, width, height)
{
}

TRGGBBitmapDestitchHV::~TRGGBBitmapDestitchHV() = default;

unsigned TRGGBBitmapDestitchHV::Destitch()
{
    if (data == nullptr || width <= 0 || height <= 0)
        return 0;
    const auto tiles = Tiles(width, height);
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    const std::vector<uint16_t> copy(data, data + count);
    const int64_t first = GetMaximum();
    int64_t maximum = first;
    RunPasses(*this, tiles, m_nDurchgaenge, false, maximum);
    for (int round = 2; maximum >= 65536 && round <= kMaxRounds; ++round) {
        // A 10-bit fixed-point scale: a maximum of 70000 gives 958, so an original value of 60000
        // becomes 56132. Each round starts from the copy, so wrapped values and earlier
        // corrections do not carry over.
        const int64_t scale = 0x3FFC000 / maximum;
        for (size_t i = 0; i < count; ++i)
            data[i] = static_cast<uint16_t>((copy[i] * scale) >> 10);
        // Reset so that the overflow of the previous round does not by itself force another one.
        maximum = first;
        RunPasses(*this, tiles, m_nDurchgaenge, round == kMaxRounds, maximum);
    }
    // The passes write pixels directly, so the statistics cached by GetMaximum above no longer
    // hold.
    dirty = true;
    return static_cast<unsigned>(maximum);
}
