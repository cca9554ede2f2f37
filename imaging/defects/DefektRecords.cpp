/*
 * Gives the defect records their comparison, copying and merging. Point and run records are
 * ordered by the sum of their coordinates and compared equal field by field. Cluster masks all
 * come from one allocator, which yields either a full height x width block or none, so copying,
 * setting up and merging a cluster share the same rule for boxes without pixels. Each cluster
 * operation builds its new mask first and changes the record afterwards.
 */
#include "imaging/defects/DefektRecords.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>

#include "imaging/defects/ClusterMaske.h"

namespace gravimund::defects {

std::size_t MaskBytes(int height, int width)
{
    // Testing the sign before the casts matters: a height of -1 cast to size_t would become a huge
    // byte count.
    if (height < 1 || width < 1)
        return 0;
    return static_cast<std::size_t>(height) * static_cast<std::size_t>(width);
}

std::unique_ptr<unsigned char[]> NewMask(int height, int width, unsigned char fill)
{
    const std::size_t bytes = MaskBytes(height, width);
    if (bytes == 0)
        return nullptr;
    // The nothrow form turns a failed allocation into a null pointer, which becomes the integer 2
    // that callers expect instead of std::bad_alloc.
    std::unique_ptr<unsigned char[]> mask(new (std::nothrow) unsigned char[bytes]);
    if (!mask)
        throw 2;
    std::memset(mask.get(), fill, bytes);
    return mask;
}

}  // namespace gravimund::defects

namespace {

using gravimund::defects::MaskBytes;
using gravimund::defects::NewMask;

// Adds in 64 bits, since three large int coordinates could overflow an int and upset the sort
// order.
std::int64_t Sum(std::int64_t a, std::int64_t b, std::int64_t c = 0) { return a + b + c; }

// Inclusive end of an extent: first 5 with size 3 ends at 7. A size of 0 ends one before first.
std::int64_t Last(int first, int size) { return static_cast<std::int64_t>(first) + size - 1; }

std::unique_ptr<unsigned char[]> CopyMask(const ClusterDefekt& cluster)
{
    if (!cluster.mask || cluster.MaskSize() == 0)
        return nullptr;
    auto mask = NewMask(cluster.height, cluster.width, 0);
    std::memcpy(mask.get(), cluster.mask.get(), cluster.MaskSize());
    return mask;
}

}  // namespace

// Compares swapped sums, so (2,3) with sum 5 sorts ahead of (1,1) with sum 2. Points such as (1,4)
// and (2,3) tie here although == tells them apart.
bool PunktDefekt::operator<(const PunktDefekt& other) const { return Sum(other.row, other.column) < Sum(row, column); }

bool PunktDefekt::operator==(const PunktDefekt& other) const { return row == other.row && column == other.column; }

bool SpaltenDefekt::operator<(const SpaltenDefekt& other) const
{
    return Sum(other.column, other.firstRow, other.lastRow) < Sum(column, firstRow, lastRow);
}

bool SpaltenDefekt::operator==(const SpaltenDefekt& other) const
{
    return column == other.column && firstRow == other.firstRow && lastRow == other.lastRow;
}

bool ZeilenDefekt::operator<(const ZeilenDefekt& other) const
{
    return Sum(other.row, other.firstColumn, other.lastColumn) < Sum(row, firstColumn, lastColumn);
}

bool ZeilenDefekt::operator==(const ZeilenDefekt& other) const
{
    return row == other.row && firstColumn == other.firstColumn && lastColumn == other.lastColumn;
}

ClusterDefekt::ClusterDefekt(const ClusterDefekt& other)
    : firstRow(other.firstRow), firstColumn(other.firstColumn), height(other.height), width(other.width),
      mask(CopyMask(other))
{
}

ClusterDefekt& ClusterDefekt::operator=(const ClusterDefekt& other)
{
    if (this != &other) {
        // The copy is made before any field changes, so a failed allocation leaves this cluster as
        // it was.
        auto copy = CopyMask(other);
        firstRow = other.firstRow;
        firstColumn = other.firstColumn;
        height = other.height;
        width = other.width;
        mask = std::move(copy);
    }
    return *this;
}

int ClusterDefekt::Init(int firstRow_, int firstColumn_, int height_, int width_)
{
    auto fresh = NewMask(height_, width_, 1);
    firstRow = firstRow_;
    firstColumn = firstColumn_;
    height = height_;
    width = width_;
    mask = std::move(fresh);
    return 1;
}

int ClusterDefekt::Init(const ClusterDefekt& other)
{
    *this = other;
    return 1;
}

std::size_t ClusterDefekt::MaskSize() const { return MaskBytes(height, width); }

int ClusterDefekt::Area() const
{
    // The product is formed in 64 bits and only then narrowed to the int that the sort key holds.
    return static_cast<int>(static_cast<std::int64_t>(height) * static_cast<std::int64_t>(width));
}

int ClusterDefektmS::Init(const ClusterDefektmS& other)
{
    ClusterDefekt::Init(other);
    key = Area();
    return 1;
}

bool ClusterDefektmS::Ueberlagerung(const ClusterDefektmS& other) const
{
    // Two boxes overlap when each starts no later than the other ends, on both axes. Columns 2..4
    // and 5..6 only touch: 5 <= 4 fails.
    return firstColumn <= Last(other.firstColumn, other.width) && other.firstColumn <= Last(firstColumn, width) &&
           firstRow <= Last(other.firstRow, other.height) && other.firstRow <= Last(firstRow, height);
}

// The result is the bounding box of both, so pixels that neither box covers stay 0. Rows 0..1 and
// 3..4 give top 0, bottom 4 and height 5, with row 2 empty.
int ClusterDefektmS::Vereinigung(const ClusterDefektmS& other)
{
    const int top = std::min(firstRow, other.firstRow);
    const int left = std::min(firstColumn, other.firstColumn);
    const std::int64_t bottom = std::max(Last(firstRow, height), Last(other.firstRow, other.height));
    const std::int64_t right = std::max(Last(firstColumn, width), Last(other.firstColumn, other.width));
    const int newHeight = static_cast<int>(bottom - top + 1);
    const int newWidth = static_cast<int>(right - left + 1);
    auto merged = NewMask(newHeight, newWidth, 0);
    const auto place = [&](const ClusterDefekt& part, bool overwrite) {
        if (!merged || !part.mask)
            return;
        for (int r = 0; r < part.height; ++r) {
            const unsigned char* from = part.mask.get() + static_cast<std::size_t>(r) * part.width;
            unsigned char* to = merged.get() + static_cast<std::size_t>(r + part.firstRow - top) * newWidth +
                                (part.firstColumn - left);
            for (int c = 0; c < part.width; ++c) {
                // The first mask is copied whole; the second adds only its non-zero bytes, so its
                // zeros cannot erase defects where the boxes overlap.
                if (overwrite || from[c] != 0)
                    to[c] = from[c];
            }
        }
    };
    place(*this, true);
    place(other, false);
    // The box fields change only after both masks are placed, because placing reads them to find
    // each part's offset.
    firstRow = top;
    firstColumn = left;
    height = newHeight;
    width = newWidth;
    mask = std::move(merged);
    key = Area();
    return key;
}
