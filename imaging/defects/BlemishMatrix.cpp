/*
 * Defects are painted into the marker image in layers, each later layer overwriting or consulting
 * the earlier ones. The double columns come last because they read back the column and cluster
 * marks already drawn to decide the shape of their ends. KorreliereBlemishSpalten works on any
 * such marker image afterwards and needs no map.
 */
#include "imaging/defects/BlemishMatrix.h"

#include <cstdint>
#include <vector>

#include "imaging/base/CI2Matrix.h"
#include "imaging/defects/CBlemishPixel.h"

namespace {

// Bounds-checked writing to the image; it keeps only a reference, so the image must outlive it.
class Marker {
public:
    explicit Marker(CI2Matrix& image) : image_(image) {}

    // Takes 64-bit coordinates so that a cluster's far corner can be tested without its sum
    // overflowing int.
    bool Inside(std::int64_t row, std::int64_t column) const
    {
        return row >= 0 && column >= 0 && row < image_.rows && column < image_.cols;
    }
    // Does no bounds check; callers test Inside first.
    std::uint16_t& At(int row, int column)
    {
        return image_.data[static_cast<std::size_t>(row) * static_cast<std::size_t>(image_.cols) +
                           static_cast<std::size_t>(column)];
    }
    // Pixels outside are ignored, and only the low 16 bits of the value are stored, so 65536 would
    // be written as 0.
    void Set(int row, int column, int value)
    {
        if (Inside(row, column))
            At(row, column) = static_cast<std::uint16_t>(value);
    }
    int Rows() const { return image_.rows; }

private:
    CI2Matrix& image_;
};

bool Usable(const CBlemishPixel* map, const CI2Matrix* image)
{
    return map != nullptr && image != nullptr && image->data != nullptr && image->rows > 0 && image->cols > 0;
}

void DrawLists(CBlemishPixel& map, Marker& m, int pointValue, int columnValue, int rowValue)
{
    for (const PunktDefekt& p : map.points.Valid()) {
        if (m.Inside(p.row, p.column))
            m.Set(p.row, p.column, pointValue);
    }
    for (const SpaltenDefekt& s : map.columnDefects.Valid()) {
        // With both ends inside, every row between them is inside too. A record with its ends
        // reversed draws nothing.
        if (m.Inside(s.firstRow, s.column) && m.Inside(s.lastRow, s.column)) {
            for (int r = s.firstRow; r <= s.lastRow; ++r)
                m.Set(r, s.column, columnValue);
        }
    }
    for (const ZeilenDefekt& z : map.rowDefects.Valid()) {
        if (m.Inside(z.row, z.firstColumn) && m.Inside(z.row, z.lastColumn)) {
            for (int c = z.firstColumn; c <= z.lastColumn; ++c)
                m.Set(z.row, c, rowValue);
        }
    }
}

void DrawClusters(CBlemishPixel1& map, Marker& m, int clusterValue, int background)
{
    for (const ClusterDefekt& k : map.clusterDefects.Valid()) {
        // Testing two opposite corners covers the whole rectangle; a cluster that is only partly
        // inside is left out entirely.
        if (!k.mask || !m.Inside(k.firstRow, k.firstColumn) ||
            !m.Inside(std::int64_t{k.firstRow} + k.height - 1, std::int64_t{k.firstColumn} + k.width - 1))
            continue;
        for (int r = 0; r < k.height; ++r) {
            for (int c = 0; c < k.width; ++c) {
                // The mask is stored row by row: at width 3, row 1 and column 2 read entry 5.
                const bool marked = k.mask[static_cast<std::size_t>(r) * static_cast<std::size_t>(k.width) +
                                           static_cast<std::size_t>(c)] != 0;
                if (marked)
                    m.Set(k.firstRow + r, k.firstColumn + c, clusterValue);
                else if (background >= 0)
                    m.Set(k.firstRow + r, k.firstColumn + c, background);
            }
        }
    }
}

// Covers columns x and x + 1. The inner rows are drawn on both sides, while the end rows depend on
// the marks just beyond them.
void DrawDoubleColumns(CBlemishPixel2& map, Marker& m, int columnValue, int clusterValue)
{
    // Compares with the values cut to 16 bits, since that is how Set stored them. Point or row
    // marks count only if they share one of these two values.
    const auto marked = [&](int row, int column) {
        if (!m.Inside(row, column))
            return false;
        const int v = m.At(row, column);
        return v == static_cast<std::uint16_t>(columnValue) || v == static_cast<std::uint16_t>(clusterValue);
    };
    const auto draw = [&](int row, int column, bool left, bool right) {
        if (left)
            m.Set(row, column, columnValue);
        if (right)
            m.Set(row, column + 1, columnValue);
    };
    for (const DoppelSpaltenDefekt& d : map.doubleColumnDefects.Valid()) {
        // Only the left column is tested; a right column beyond the image edge is dropped by Set.
        if (!m.Inside(d.firstRow, d.column) || !m.Inside(d.lastRow, d.column))
            continue;
        const int x = d.column;
        if (d.firstRow == 0) {
            draw(0, x, true, true);
        } else {
            const bool left = marked(d.firstRow - 1, x), right = marked(d.firstRow - 1, x + 1);
            // A mark above on the left only draws the left pixel, one on the right only the right
            // pixel; with marks on both sides or none, both are drawn.
            draw(d.firstRow, x, left || !right, right || !left);
        }
        for (int r = d.firstRow + 1; r < d.lastRow; ++r)
            draw(r, x, true, true);
        // A defect of a single row was already drawn by the top-row branch.
        if (d.lastRow != d.firstRow) {
            if (d.lastRow == m.Rows() - 1) {
                draw(d.lastRow, x, true, true);
            } else {
                const bool left = marked(d.lastRow + 1, x), right = marked(d.lastRow + 1, x + 1);
                draw(d.lastRow, x, !right, !left);
            }
        }
    }
}

}  // namespace

int ErzeugeBlemishMatrix(CBlemishPixel* map, CI2Matrix* image, int pointValue, int columnValue, int rowValue)
{
    if (!Usable(map, image))
        return 1;
    Marker m(*image);
    DrawLists(*map, m, pointValue, columnValue, rowValue);
    return 1;
}

int ErzeugeBlemishMatrix(CBlemishPixel1* map, CI2Matrix* image, int pointValue, int columnValue, int rowValue,
                         int clusterValue, int clusterBackground)
{
    if (!Usable(map, image))
        return 1;
    Marker m(*image);
    DrawLists(*map, m, pointValue, columnValue, rowValue);
    DrawClusters(*map, m, clusterValue, clusterBackground);
    return 1;
}

int ErzeugeBlemishMatrix(CBlemishPixel2* map, CI2Matrix* image, int pointValue, int columnValue, int rowValue,
                         int clusterValue, int clusterBackground)
{
    if (!Usable(map, image))
        return 1;
    // The cast selects the overload for the base map; without it this function would call itself
    // endlessly.
    ErzeugeBlemishMatrix(static_cast<CBlemishPixel1*>(map), image, pointValue, columnValue, rowValue, clusterValue,
                         clusterBackground);
    Marker m(*image);
    DrawDoubleColumns(*map, m, columnValue, clusterValue);
    return 1;
}

// With L = 4, marks in rows 2 and 5 are 3 apart, so rows 3 and 4 take the value from row 5; marks
// 4 apart stay separate. An L below 3 fills nothing.
int KorreliereBlemishSpalten(CI2Matrix* image, int L)
{
    if (image == nullptr || image->data == nullptr || image->rows <= 0 || image->cols <= 0)
        return 1;
    const int R = image->rows, C = image->cols;
    const auto at = [&](int r, int c) -> std::uint16_t& {
        return image->data[static_cast<std::size_t>(r) * static_cast<std::size_t>(C) + static_cast<std::size_t>(c)];
    };
    // Row by row, with the row and value of each column's last mark.
    std::vector<std::int64_t> last(static_cast<std::size_t>(C), -static_cast<std::int64_t>(L));
    std::vector<std::uint16_t> value(static_cast<std::size_t>(C), 0);
    for (int m = 0; m < R; ++m) {
        for (int c = 0; c < C; ++c) {
            const std::uint16_t v = at(m, c);
            if (v == 0)
                continue;
            std::int64_t& f = last[static_cast<std::size_t>(c)];
            // A column without a mark so far starts at -L, which makes the distance at least L and
            // keeps the rows above its first mark unfilled.
            if (m - f >= 2 && m - f < L) {
                // The filled rows lie above the current one, so the scan never meets them as new
                // marks.
                for (std::int64_t r = f + 1; r < m; ++r)
                    at(static_cast<int>(r), c) = v;
            }
            f = m;
            value[static_cast<std::size_t>(c)] = v;
        }
    }
    for (int c = 0; c < C; ++c) {
        const std::int64_t f = last[static_cast<std::size_t>(c)];
        // The row after the last acts as the closing mark: with 10 rows and L = 4, a last mark in
        // row 7 is 3 away and extends to rows 8 and 9.
        if (R - f >= 2 && R - f < L) {
            for (std::int64_t r = f + 1; r < R; ++r)
                at(static_cast<int>(r), c) = value[static_cast<std::size_t>(c)];
        }
    }
    return 1;
}
