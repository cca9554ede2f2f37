#include "imaging/development/BEntwicklungsPass.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "imaging/base/BayerPhase.h"

namespace gravimund::development {

namespace {

using bayer::Colour;
using Rgb = std::array<int64_t, 3>;

constexpr int kR = 0, kG = 1, kB = 2;

int Index(Colour colour)
{
    return colour == Colour::Red ? kR : colour == Colour::Green ? kG : kB;
}

// The computed range of a run: rows first … last, and in a row the columns from the first site
// of the row's first pair (or a later start) to the end of its last pair.
struct Bereich {
    int firstRow = 0;
    int lastRow = -1;
    int firstSiteColumn = 1;  // the pairs start at this column or the next
    int endMargin = 2;        // the last pair ends at or before cols − endMargin
    bool chromaFirst = false; // pairs of a chroma and a green site, else green then chroma
    int startAfterFirst = 0;  // the mirrored left border also covers this many computed pixels
};

class Pass {
public:
    explicit Pass(const BPassEingabe& in, uint8_t* out) : in_(in), out_(out) {}

    int m(int r, int c) const { return in_.mosaic[static_cast<ptrdiff_t>(r) * in_.cols + c]; }
    Colour At(int r, int c) const { return bayer::LayoutColour(in_.offset, r, c); }

    int N4(int r, int c) const { return m(r, c - 1) + m(r, c + 1) + m(r - 1, c) + m(r + 1, c); }
    int D4(int r, int c) const { return m(r - 1, c - 1) + m(r - 1, c + 1) + m(r + 1, c - 1) + m(r + 1, c + 1); }
    int O2(int r, int c) const { return m(r, c - 2) + m(r, c + 2) + m(r - 2, c) + m(r + 2, c); }
    int D2(int r, int c) const { return m(r - 2, c - 2) + m(r - 2, c + 2) + m(r + 2, c - 2) + m(r + 2, c + 2); }
    int K8(int r, int c) const
    {
        return m(r - 2, c - 1) + m(r - 2, c + 1) + m(r + 2, c - 1) + m(r + 2, c + 1) + m(r - 1, c - 2) +
               m(r + 1, c - 2) + m(r - 1, c + 2) + m(r + 1, c + 2);
    }

    uint8_t* Pixel(int r, int c) const { return out_ + (static_cast<ptrdiff_t>(r) * in_.cols + c) * 3; }

    // Q10 matrix, negative sums to 0, >> 10, limited to max, through the table to a byte.
    void Write(int r, int c, const Rgb& v) const
    {
        uint8_t* p = Pixel(r, c);
        for (int o = 0; o < 3; ++o) {
            const int64_t sum = in_.matrix[3 * o] * v[0] + in_.matrix[3 * o + 1] * v[1] + in_.matrix[3 * o + 2] * v[2];
            const int64_t value = sum < 0 ? 0 : std::min<int64_t>(sum >> 10, in_.max);
            p[o] = static_cast<uint8_t>(in_.lut[value] >> in_.shift);
        }
    }

    void CopyPixel(int r, int to, int from) const { std::memcpy(Pixel(r, to), Pixel(r, from), 3); }

    // Columns outside first … last of row r copy the computed pixels mirrored about the range's edges.
    void MirrorColumns(int r, int first, int last) const
    {
        for (int j = 0; j < first; ++j)
            CopyPixel(r, j, 2 * first - 1 - j);
        for (int j = last + 1; j < in_.cols; ++j)
            CopyPixel(r, j, 2 * last + 1 - j);
    }

    void MirrorRows(int first, int last) const
    {
        const size_t bytes = static_cast<size_t>(in_.cols) * 3;
        for (int i = 0; i < first; ++i)
            std::memcpy(Pixel(i, 0), Pixel(2 * first - 1 - i, 0), bytes);
        for (int i = last + 1; i < in_.rows; ++i)
            std::memcpy(Pixel(i, 0), Pixel(2 * last + 1 - i, 0), bytes);
    }

    const BPassEingabe& in_;
    uint8_t* out_;
};

// Every mirrored pixel has a computed source when the range is at least as wide as each border.
bool Mirrorable(int first, int last, int size)
{
    return first >= 0 && last >= first && last - first + 1 >= std::max(first, size - 1 - last);
}

int64_t Clip(int64_t v, int level)
{
    return std::min<int64_t>(v, level);
}

// Moves v towards target by w without passing it.
int64_t Toward(int64_t v, int64_t target, int64_t w)
{
    return v > target ? std::max(v - w, target) : std::min(v + w, target);
}

// --- B001, B002: one colour per cell, the pixels between cells as means of their neighbours ---

int CellPass(const Pass& p, bool clip)
{
    const BPassEingabe& in = p.in_;
    const int lastRow = (in.rows - 3) & ~1;
    const int lastCol = (in.cols - 3) & ~1;
    if (!Mirrorable(2, lastRow, in.rows) || !Mirrorable(2, lastCol, in.cols))
        return 1;
    const int red = in.offset & 3, blue = red ^ 3;
    const auto sample = [&](int r, int c, int phase) { return p.m(r + bayer::RowParity(phase), c + bayer::ColumnParity(phase)); };
    const auto mean = [&](uint8_t* to, const uint8_t* a, const uint8_t* b, size_t bytes) {
        for (size_t i = 0; i < bytes; ++i)
            to[i] = static_cast<uint8_t>((a[i] + b[i]) >> 1);
    };
    for (int r = 2; r <= lastRow; r += 2) {
        for (int c = 2; c <= lastCol; c += 2) {
            Rgb v{sample(r, c, red) - in.black,
                  (sample(r, c, red ^ 1) + sample(r, c, red ^ 2) - 2 * in.black) >> 1,
                  sample(r, c, blue) - in.black};
            if (clip)
                v = {Clip(v[0], in.levels.red), Clip(v[1], in.levels.green), Clip(v[2], in.levels.blue)};
            p.Write(r, c, v);
            if (c > 2)
                mean(p.Pixel(r, c - 1), p.Pixel(r, c - 2), p.Pixel(r, c), 3);
        }
        p.MirrorColumns(r, 2, lastCol);
        if (r >= 4)
            mean(p.Pixel(r - 1, 0), p.Pixel(r - 2, 0), p.Pixel(r, 0), static_cast<size_t>(in.cols) * 3);
    }
    p.MirrorRows(2, lastRow);
    return 0;
}

// --- B003 to B009: every pixel of the range from its neighbourhood ---

// The pixel function gets the row, the column and whether the pixel belongs to the row's first pair.
template <class PixelFunction>
int PairPass(const Pass& p, const Bereich& b, PixelFunction pixel)
{
    const BPassEingabe& in = p.in_;
    const auto firstOfRow = [&](int r) {
        const bool chroma = p.At(r, b.firstSiteColumn) != Colour::Green;
        return chroma == b.chromaFirst ? b.firstSiteColumn : b.firstSiteColumn + 1;
    };
    const auto endOfRow = [&](int first) {
        const int lastStart = first + ((in.cols - b.endMargin - 1 - first) & ~1);
        return lastStart + 1;
    };
    if (!Mirrorable(b.firstRow, b.lastRow, in.rows))
        return 1;
    for (int r = b.firstRow; r <= std::min(b.lastRow, b.firstRow + 1); ++r) {
        const int first = firstOfRow(r);
        if (in.cols - b.endMargin - 1 - first < 0 || !Mirrorable(first + b.startAfterFirst, endOfRow(first), in.cols))
            return 1;
    }
    for (int r = b.firstRow; r <= b.lastRow; ++r) {
        const int first = firstOfRow(r);
        const int end = endOfRow(first);
        for (int c = first; c <= end; ++c)
            p.Write(r, c, pixel(r, c, first, c < first + 2));
        p.MirrorColumns(r, first + b.startAfterFirst, end);
    }
    p.MirrorRows(b.firstRow, b.lastRow);
    return 0;
}

// The chroma colours of a green site: the one of its row neighbours and the one above and below.
struct GreenNeighbours {
    int row;
    int column;
};

GreenNeighbours NeighboursOf(const Pass& p, int r, int c)
{
    return {Index(p.At(r, c + 1)), Index(p.At(r + 1, c))};
}

int Other(int chroma)
{
    return chroma == kR ? kB : kR;
}

Rgb Bilinear(const Pass& p, int r, int c, bool averagedGreen)
{
    const BPassEingabe& in = p.in_;
    Rgb v{};
    const int s = p.m(r, c);
    const Colour colour = p.At(r, c);
    if (colour == Colour::Green) {
        const GreenNeighbours n = NeighboursOf(p, r, c);
        v[n.row] = ((p.m(r, c - 1) + p.m(r, c + 1)) >> 1) - in.black;
        v[n.column] = ((p.m(r - 1, c) + p.m(r + 1, c)) >> 1) - in.black;
        v[kG] = (averagedGreen ? (4 * s + p.D4(r, c)) >> 3 : s) - in.black;
    } else {
        const int own = Index(colour);
        v[own] = s - in.black;
        v[kG] = (p.N4(r, c) >> 2) - in.black;
        v[Other(own)] = (p.D4(r, c) >> 2) - in.black;
    }
    return {Clip(v[0], in.levels.red), Clip(v[1], in.levels.green), Clip(v[2], in.levels.blue)};
}

int64_t Balanced(const BPassEingabe& in, int64_t value, int channel)
{
    return (value * in.gains[channel]) >> 10;
}

// B005 to B007: balanced chroma estimates pulled towards the balanced green by a weight from the
// green differences around the pixel.
template <class Weight>
Rgb Desaturated(const Pass& p, int r, int c, Weight weight, bool limit)
{
    const BPassEingabe& in = p.in_;
    Rgb v{};
    const int s = p.m(r, c);
    const Colour colour = p.At(r, c);
    int chroma[2];
    if (colour == Colour::Green) {
        const GreenNeighbours n = NeighboursOf(p, r, c);
        v[n.row] = Balanced(in, ((p.m(r, c - 1) + p.m(r, c + 1)) >> 1) - in.black, n.row);
        v[n.column] = Balanced(in, ((p.m(r - 1, c) + p.m(r + 1, c)) >> 1) - in.black, n.column);
        v[kG] = Balanced(in, ((4 * s + p.D4(r, c)) >> 3) - in.black, kG);
        chroma[0] = n.row;
        chroma[1] = n.column;
    } else {
        const int own = Index(colour);
        v[own] = Balanced(in, s - in.black, own);
        v[Other(own)] = Balanced(in, (p.D4(r, c) >> 2) - in.black, Other(own));
        v[kG] = Balanced(in, (p.N4(r, c) >> 2) - in.black, kG);
        chroma[0] = own;
        chroma[1] = Other(own);
    }
    const int64_t w = Balanced(in, weight(colour == Colour::Green), kG);
    for (const int k : chroma)
        v[k] = Toward(v[k], v[kG], w);
    if (limit)
        for (int64_t& value : v)
            value = std::min<int64_t>(value, in.max);
    return v;
}

// B008, B009: colour-minus-green differences against local green estimates, pulled towards 0.
template <class ChromaEstimate, class GreenEstimate, class Difference>
Rgb DifferencePulled(const Pass& p, int r, int c, ChromaEstimate chromaE, GreenEstimate greenE, Difference d)
{
    const BPassEingabe& in = p.in_;
    const int gG = in.gains[kG];
    const Colour colour = p.At(r, c);
    int64_t D[2];
    int channels[2];
    int64_t e;
    int64_t w;
    if (colour == Colour::Green) {
        const GreenNeighbours n = NeighboursOf(p, r, c);
        e = greenE(r, c);
        D[0] = ((((p.m(r, c - 1) + p.m(r, c + 1)) >> 1) - in.black) * in.gains[n.row] -
                ((chromaE(r, c - 1) + chromaE(r, c + 1)) >> 1)) >> 10;
        D[1] = ((((p.m(r - 1, c) + p.m(r + 1, c)) >> 1) - in.black) * in.gains[n.column] -
                ((chromaE(r - 1, c) + chromaE(r + 1, c)) >> 1)) >> 10;
        channels[0] = n.row;
        channels[1] = n.column;
        const int64_t around = d(r - 1, c - 1) + d(r - 1, c + 1) + d(r + 1, c - 1) + d(r + 1, c + 1);
        w = (((4 * d(r, c) + around) >> 3) * gG) >> 10;
    } else {
        const int own = Index(colour), diagonal = Other(own);
        e = chromaE(r, c);
        D[0] = ((static_cast<int64_t>(p.m(r, c) - in.black) * in.gains[own]) - e) >> 10;
        const int64_t diagonalE =
            chromaE(r - 1, c - 1) + chromaE(r - 1, c + 1) + chromaE(r + 1, c - 1) + chromaE(r + 1, c + 1);
        D[1] = ((static_cast<int64_t>((p.D4(r, c) >> 2) - in.black) * in.gains[diagonal]) - (diagonalE >> 2)) >> 10;
        channels[0] = own;
        channels[1] = diagonal;
        w = ((d(r, c - 1) + d(r, c + 1) + d(r - 1, c) + d(r + 1, c)) * gG) >> 12;
    }
    Rgb v{};
    v[kG] = e >> 10;
    for (int k = 0; k < 2; ++k) {
        const int64_t pulled = D[k] <= 0 ? std::min<int64_t>(D[k] + w, 0) : std::max<int64_t>(D[k] - w, 0);
        v[channels[k]] = pulled + v[kG];
    }
    for (int64_t& value : v)
        value = std::min<int64_t>(value, in.max);
    return v;
}

}  // namespace

int BEntwicklungsPass(int variant, const BPassEingabe& in, uint8_t* out)
{
    const Pass p(in, out);
    const int black = in.black, gG = in.gains[kG];
    // The averaged green of a green site, minus black.
    const auto averaged = [&](int r, int c) { return ((4 * p.m(r, c) + p.D4(r, c)) >> 3) - black; };
    const auto d7 = [&](int r, int c) { return static_cast<int64_t>(std::abs((p.D4(r, c) - 4 * p.m(r, c)) >> 3)); };
    const Bereich wide{3, in.rows - 4, 3, 4, true, 0};
    switch (variant) {
    case 1:
    case 2:
        return CellPass(p, variant == 2);
    case 3:
    case 4:
        return PairPass(p, Bereich{1, in.rows - 2, 1, 2, false, 0},
                        [&](int r, int c, int, bool) { return Bilinear(p, r, c, variant == 4); });
    case 5: {
        const auto d = [&](int r, int c) { return static_cast<int64_t>(std::abs(averaged(r, c) - p.m(r, c) - black)); };
        return PairPass(p, Bereich{1, in.rows - 2, 1, 4, true, 0}, [&](int r, int c, int, bool first) {
            return Desaturated(
                p, r, c,
                [&](bool green) {
                    // The pair's green site and the green site of the pair before (none for the first pair).
                    const int g = green ? c : c + 1;
                    const int64_t dg = d(r, g), before = first ? 0 : d(r, g - 2);
                    return green ? (dg + before + 2 * dg) >> 2 : (before + dg) >> 1;
                },
                false);
        });
    }
    case 6:
        return PairPass(p, wide, [&](int r, int c, int, bool) {
            return Desaturated(
                p, r, c,
                [&](bool green) {
                    return green ? static_cast<int64_t>(std::abs((12 * p.m(r, c) - 2 * p.O2(r, c) - p.D2(r, c)) >> 6))
                                 : static_cast<int64_t>(std::abs((2 * p.N4(r, c) - p.K8(r, c)) >> 5));
                },
                false);
        });
    case 7:
        return PairPass(p, wide, [&](int r, int c, int, bool) {
            return Desaturated(
                p, r, c,
                [&](bool green) {
                    if (green)
                        return (4 * d7(r, c) + d7(r - 1, c - 1) + d7(r - 1, c + 1) + d7(r + 1, c - 1) + d7(r + 1, c + 1)) >> 3;
                    return (d7(r, c - 1) + d7(r, c + 1) + d7(r - 1, c) + d7(r + 1, c)) >> 2;
                },
                true);
        });
    case 8:
    case 9: {
        Bereich b = wide;
        b.startAfterFirst = variant == 9 ? 2 : 0;
        const auto chromaE8 = [&](int r, int c) { return static_cast<int64_t>((p.N4(r, c) >> 2) - black) * gG; };
        const auto greenE8 = [&](int r, int c) { return static_cast<int64_t>(averaged(r, c)) * gG; };
        const auto chromaE9 = [&](int r, int c) {
            return static_cast<int64_t>(std::clamp(((10 * p.N4(r, c) - p.K8(r, c)) >> 5) - black, 0, in.max)) * gG;
        };
        const auto greenE9 = [&](int r, int c) {
            const int v = (44 * p.m(r, c) + 8 * p.D4(r, c) - 2 * p.O2(r, c) - p.D2(r, c)) >> 6;
            return static_cast<int64_t>(std::clamp(v - black, 0, in.max)) * gG;
        };
        return PairPass(p, b, [&](int r, int c, int firstColumn, bool first) {
            // The first pair of a row has no green differences carried in from its left.
            const auto d = [&](int y, int x) { return first && x <= firstColumn ? 0 : d7(y, x); };
            return variant == 8 ? DifferencePulled(p, r, c, chromaE8, greenE8, d)
                                : DifferencePulled(p, r, c, chromaE9, greenE9, d);
        });
    }
    default:
        return 1;
    }
}

}  // namespace gravimund::development
