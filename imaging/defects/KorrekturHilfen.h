#pragma once
// What the defect corrections share: the line estimates of a mosaic (samples two steps away have
// the pixel's colour, one and three steps away the line's other colour), the choice of one- or
// two-sided estimates near an edge, the clamps to the written range and the valid part of a
// vector's count.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>

#include "imaging/base/CI2Matrix.h"

namespace gravimund::defects {

// Samples along a line through p with step s; Linie(k) is the sample k steps away.
struct Linie {
    const std::uint16_t* p;
    std::ptrdiff_t s;

    int operator()(int k) const { return p[k * s]; }

    int DPlus() const { return (*this)(2) - ((*this)(1) + (*this)(3)) / 2; }
    int DMinus() const { return (*this)(-2) - ((*this)(-1) + (*this)(-3)) / 2; }
    int EPlus() const { return (*this)(1) + DPlus(); }
    int EMinus() const { return (*this)(-1) + DMinus(); }
    int Mitte() const { return ((*this)(-1) + (*this)(1)) / 2; }
    // The two-sided estimate without weights: M + half(D- + D+).
    int Beidseitig() const { return Mitte() + (DMinus() + DPlus()) / 2; }
};

// Which estimate a position takes: only the samples after it, only those before it, or both.
enum class Seite { Plus, Minus, Beide };

// The side for position pos of 0..last with border width border, or none when the samples that
// side reads (three steps) do not all lie inside 0..last: a line shorter than seven samples.
inline std::optional<Seite> SeiteFuer(int pos, int last, int border)
{
    const Seite side = pos < border ? Seite::Plus : last - pos < border ? Seite::Minus : Seite::Beide;
    const bool after = side == Seite::Minus || pos + 3 <= last;
    const bool before = side == Seite::Plus || pos - 3 >= 0;
    if (!after || !before)
        return std::nullopt;
    return side;
}

inline int Begrenzt(long long v, int lo, int hi)
{
    return static_cast<int>(v < lo ? lo : v > hi ? hi : v);
}

// Truncates toward zero and clamps, in the order that never converts a value outside int.
inline int BegrenztGekuerzt(double v, int lo, int hi)
{
    if (!(v > lo))
        return lo;
    if (v >= hi)
        return hi;
    return static_cast<int>(v);
}

// Truncates toward zero, saturating at the ends of int.
inline int Gekuerzt(double v)
{
    constexpr double top = std::numeric_limits<int>::max();
    constexpr double bottom = std::numeric_limits<int>::min();
    if (!(v > bottom))
        return std::numeric_limits<int>::min();
    return v >= top ? std::numeric_limits<int>::max() : static_cast<int>(v);
}

// A correction works on an image with samples; an image without any leaves nothing to do.
inline bool Korrigierbar(const CI2Matrix* image, const void* map)
{
    return image != nullptr && map != nullptr && image->data != nullptr && image->rows > 0 && image->cols > 0;
}

// Three colour planes with samples, all of one size.
inline bool PlanesFit(const CI2Matrix* a, const CI2Matrix* g, const CI2Matrix* c)
{
    const auto filled = [](const CI2Matrix* p) {
        return p != nullptr && p->data != nullptr && p->rows > 0 && p->cols > 0;
    };
    return filled(a) && filled(g) && filled(c) && g->rows == a->rows && g->cols == a->cols && c->rows == a->rows &&
           c->cols == a->cols;
}

// Stores three planes of one size and the map in a colour-plane correction: false, with nothing
// stored, when the map or a plane is missing or the sizes differ.
template <class Correction, class Map>
bool TakePlanes(Correction& k, CI2Matrix* first, CI2Matrix* green, CI2Matrix* third, Map* map)
{
    if (map == nullptr || !PlanesFit(first, green, third))
        return false;
    k.firstPlane = first;
    k.greenPlane = green;
    k.thirdPlane = third;
    k.map = map;
    return true;
}

// The size of a colour-plane correction's planes from its first plane: rows, columns, the last
// row and column and the strides of two and three rows.
template <class Correction>
void TakePlaneSize(Correction& k)
{
    k.rows = k.firstPlane->rows;
    k.columns = k.firstPlane->cols;
    k.lastRow = k.rows - 1;
    k.lastColumn = k.columns - 1;
    k.twoRows = 2 * k.columns;
    k.threeRows = 3 * k.columns;
}

// Whether a box of height x width at (row, column) keeps the given margins to every edge of an
// image of rows x columns.
inline bool BoxWithinMargins(int row, int column, int height, int width, int rows, int columns, int verticalMargin,
                             int horizontalMargin)
{
    const long long right = static_cast<long long>(column) + width - 1;
    const long long bottom = static_cast<long long>(row) + height - 1;
    return width >= 1 && height >= 1 && column >= horizontalMargin && right <= columns - 1 - horizontalMargin &&
           row >= verticalMargin && bottom <= rows - 1 - verticalMargin;
}

// The plane of a four-shot image that carries the colour of image position (r, c): 0 the first,
// 2 the third (the opposite corner of the colour cell), 1 green. pattern is the first plane's
// (column parity) + 2 x (row parity).
inline int FourShotPlane(int r, int c, int pattern)
{
    const int column = c & 1;
    const int row = r & 1;
    if (column + 2 * row == pattern)
        return 0;
    if ((1 - column) + 2 * (1 - row) == pattern)
        return 2;
    return 1;
}

// The part of a count that the vector holds (a count set by hand may reach beyond it).
template <class Vector>
int GueltigeAnzahl(const Vector& v, int n)
{
    return std::clamp(n, 0, v.count);
}

// The map's point, column and row vectors and their valid counts into a correction's members.
template <class Correction, class Map>
void TakeLists(Correction& k, Map& map)
{
    k.pointVector = &map.points;
    k.columnVector = &map.columnDefects;
    k.rowVector = &map.rowDefects;
    k.pointCount = GueltigeAnzahl(*k.pointVector, map.pointCount);
    k.columnCount = GueltigeAnzahl(*k.columnVector, map.columnCount);
    k.rowCount = GueltigeAnzahl(*k.rowVector, map.rowCount);
}

// Ints 0 and 1 of the correction parameter set: the row and column offsets.
template <class Correction>
void SetOffsets(Correction& k, const int* ints)
{
    if (ints != nullptr) {
        k.rowOffset = ints[0];
        k.columnOffset = ints[1];
    }
}

template <class Correction>
void GetOffsets(const Correction& k, int* ints)
{
    if (ints != nullptr) {
        ints[0] = k.rowOffset;
        ints[1] = k.columnOffset;
    }
}

}  // namespace gravimund::defects
