#pragma once
// Small helpers of the defect tests: an image that owns its samples, the valid records of a
// vector as tuples, so that a whole list compares in one expectation, and the example map of the
// list formats.
#include <cstdint>
#include <tuple>
#include <vector>

#include "imaging/base/CI2Matrix.h"
#include "imaging/defects/CBlemishPixel.h"

namespace defekttest {

// A 16-bit image of one value that owns its samples; a copy has its own.
class Field {
public:
    Field(int rows, int columns, int value)
        : samples(static_cast<std::size_t>(rows) * columns, static_cast<std::uint16_t>(value))
    {
        image.Init(rows, columns, samples.data());
    }
    Field(const Field& other) : samples(other.samples)
    {
        image.Init(other.image.rows, other.image.cols, samples.data());
    }
    Field& operator=(const Field&) = delete;

    void Set(int r, int c, int v) { samples[Index(r, c)] = static_cast<std::uint16_t>(v); }
    int At(int r, int c) const { return samples[Index(r, c)]; }

    std::vector<std::uint16_t> samples;
    CI2Matrix image;

private:
    std::size_t Index(int r, int c) const
    {
        return static_cast<std::size_t>(r) * static_cast<std::size_t>(image.cols) + static_cast<std::size_t>(c);
    }
};

using Point = std::tuple<int, int>;
using Strecke = std::tuple<int, int, int>;

template <class Vector>
std::vector<Point> Points(const Vector& v)
{
    std::vector<Point> out;
    for (const auto& p : v.Valid())
        out.emplace_back(p.row, p.column);
    return out;
}

template <class Vector>
std::vector<Strecke> Columns(const Vector& v)
{
    std::vector<Strecke> out;
    for (const auto& r : v.Valid())
        out.emplace_back(r.column, r.firstRow, r.lastRow);
    return out;
}

template <class Vector>
std::vector<Strecke> Rows(const Vector& v)
{
    std::vector<Strecke> out;
    for (const auto& r : v.Valid())
        out.emplace_back(r.row, r.firstColumn, r.lastColumn);
    return out;
}

// The mask of a cluster as rows of 0/1.
inline std::vector<std::vector<int>> Mask(const ClusterDefekt& c)
{
    std::vector<std::vector<int>> out;
    for (int r = 0; r < c.height; ++r) {
        out.emplace_back();
        for (int col = 0; col < c.width; ++col)
            out.back().push_back(c.mask ? c.mask[static_cast<std::size_t>(r * c.width + col)] : -1);
    }
    return out;
}

// The level-2 map of the list format examples: one point (row 12, column 5), 100 x 200 pixels,
// correlation length 20.
inline CBlemishPixel2 OnePointMap()
{
    CBlemishPixel2 map;
    map.rows = 100;
    map.columns = 200;
    map.correlationLength = 20;
    map.pointCount = map.points.AddPunktDefekt(12, 5);
    return map;
}

}  // namespace defekttest
