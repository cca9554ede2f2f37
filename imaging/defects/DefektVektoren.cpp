/*
 * Builds cluster records from boxes, masks or image regions and appends them to the vector. The
 * variants that read pixels go through one helper that copies a strided area into a compact mask
 * of 0 and 1, and each add returns the new count.
 */
#include "imaging/defects/DefektVektoren.h"

#include "imaging/base/CBereich.h"
#include "imaging/defects/ClusterMaske.h"

namespace gravimund::defects {

ClusterDefekt ClusterFromImage(int firstRow, int firstColumn, int height, int width, const unsigned char* image,
                               std::ptrdiff_t stride)
{
    ClusterDefekt cluster;
    cluster.firstRow = firstRow;
    cluster.firstColumn = firstColumn;
    cluster.height = height;
    cluster.width = width;
    cluster.mask = NewMask(height, width, 0);
    // Without an image the mask stays all 0; a box without pixels has no mask and skips the copy.
    if (cluster.mask && image != nullptr) {
        for (int r = 0; r < height; ++r) {
            // Source rows lie stride bytes apart, while the mask rows are packed at width bytes.
            const unsigned char* from = image + r * stride;
            unsigned char* to = cluster.mask.get() + static_cast<std::size_t>(r) * static_cast<std::size_t>(width);
            for (int c = 0; c < width; ++c)
                to[c] = from[c] != 0 ? 1 : 0;
        }
    }
    return cluster;
}

}  // namespace gravimund::defects

using gravimund::defects::ClusterFromImage;

int ClusterDefektVektor::Create(int n)
{
    // Unlike the base class version, this keeps no records and returns 1 rather than the capacity.
    Empty(n);
    return 1;
}

int ClusterDefektVektor::AddClusterDefekt(int firstRow, int firstColumn, int height, int width)
{
    ClusterDefekt cluster;
    cluster.Init(firstRow, firstColumn, height, width);
    return Append(std::move(cluster));
}

int ClusterDefektVektor::AddClusterDefekt(int firstRow, int firstColumn, int height, int width,
                                          const unsigned char* mask, int stride)
{
    return Append(ClusterFromImage(firstRow, firstColumn, height, width, mask, stride));
}

int ClusterDefektVektor::AddClusterDefekt(const CBereich& region, const unsigned char* image, int stride)
{
    return AddClusterDefekt(region, image, stride, 0, 0);
}

int ClusterDefektVektor::AddClusterDefekt(const CBereich& region, const unsigned char* image, int stride,
                                          int rowOffset, int columnOffset)
{
    // Region ends are inclusive: rows 4..6 give a height of 3.
    const int height = region.lastRow - region.firstRow + 1;
    const int width = region.lastCol - region.firstCol + 1;
    const unsigned char* origin =
        image == nullptr ? nullptr
                         : image + static_cast<std::ptrdiff_t>(region.firstRow) * stride + region.firstCol;
    ClusterDefekt cluster = ClusterFromImage(region.firstRow, region.firstCol, height, width, origin, stride);
    // The offsets are applied after the mask has been read, so they move only the stored position:
    // first row 100 with offset 16 is stored as 84.
    cluster.firstRow -= rowOffset;
    cluster.firstColumn -= columnOffset;
    return Append(std::move(cluster));
}

int ClusterDefektVektor::Reset()
{
    // Must run before the count is cleared, since Valid() spans only counted records. The slots
    // and their box fields remain.
    for (ClusterDefekt& cluster : Valid())
        cluster.mask.reset();
    count = 0;
    return 1;
}
