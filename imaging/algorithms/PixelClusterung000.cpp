/*
 * Gives connected foreground pixels a common number in two passes. LabelRow walks the rows from
 * the top, hands out provisional labels and records in parent which labels touch; Clusterung then
 * numbers the roots and writes each pixel's final label through Root. The tables belong to the
 * object and are cleared at each run, so runs on one object must not overlap.
 */
#include "imaging/algorithms/PixelClusterung000.h"

#include <algorithm>

#include "imaging/base/CI2Matrix.h"

PixelClusterung000::PixelClusterung000(int newCapacity)
{
    // SetKapazitaet ignores anything below 2 and would leave the tables empty, so the smallest
    // usable size is forced here.
    SetKapazitaet(std::max(newCapacity, 2));
}

PixelClusterung000::~PixelClusterung000() = default;

int PixelClusterung000::SetKapazitaet(int newCapacity)
{
    if (newCapacity <= 1)
        return 0;
    parent.assign(static_cast<std::size_t>(newCapacity), 0);
    newLabel.assign(static_cast<std::size_t>(newCapacity), 0);
    capacity = newCapacity;
    return 0;
}

int PixelClusterung000::Root(int label)
{
    // Links lead from a larger label to a smaller one, so the walk ends. For the chain 7 → 5 → 2
    // the first step hangs 7 directly under 2, and the result is 2.
    while (parent[static_cast<std::size_t>(label)] > 0) {
        int& up = parent[static_cast<std::size_t>(label)];
        const int next = up;
        if (parent[static_cast<std::size_t>(next)] > 0)
            up = parent[static_cast<std::size_t>(next)];
        label = next;
    }
    return label;
}

int PixelClusterung000::NewLabel()
{
    // With capacity 1000, labels 1 to 998 are counted and 999 is the shared one; it is still a
    // valid index into both tables.
    const int limit = capacity - 2;
    return count < limit ? ++count : limit + 1;
}

int PixelClusterung000::Clusterung(int newThreshold, const CI2Matrix* src, CI2Matrix* out)
{
    if (src == nullptr || out == nullptr || src->data == nullptr || out->data == nullptr || out->rows != src->rows ||
        out->cols != src->cols)
        return 1;
    source = src;
    labels = out;
    rows = src->rows;
    columns = src->cols;
    threshold = newThreshold;
    const std::size_t pixels = static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns);
    // Parents left from an earlier run would join regions of this image.
    std::fill(parent.begin(), parent.end(), 0);
    std::fill(newLabel.begin(), newLabel.end(), 0);
    count = 0;
    provisional_.assign(pixels, 0);
    for (int y = 0; y < rows; ++y)
        LabelRow(y);
    // Needs all rows done, as any row can still join labels. If 2 hangs under 1 and 3 is a root,
    // labels 1 and 3 become 1 and 2.
    int next = 0;
    for (int l = 1; l <= count; ++l)
        if (parent[static_cast<std::size_t>(l)] == 0)
            newLabel[static_cast<std::size_t>(l)] = ++next;
    // The output is first written here, after the last read of the source, so both may be the same
    // image.
    for (std::size_t i = 0; i < pixels; ++i) {
        const int l = provisional_[i];
        labels->data[i] = static_cast<uint16_t>(l == 0 ? 0 : newLabel[static_cast<std::size_t>(Root(l))]);
    }
    provisional_ = {};
    return 0;
}

void PixelClusterung000::LabelRow(int y)
{
    const std::size_t width = static_cast<std::size_t>(columns);
    const uint16_t* in = source->data + static_cast<std::size_t>(y) * width;
    int32_t* row = provisional_.data() + static_cast<std::size_t>(y) * width;
    const int32_t* above = y > 0 ? row - width : nullptr;
    int r = 0;
    for (int x = 0; x < columns; ++x) {
        if (in[x] <= threshold) {
            row[x] = 0;
            continue;
        }
        const bool leftForeground = x > 0 && row[x - 1] != 0;
        if (above == nullptr) {
            if (!leftForeground)
                r = NewLabel();
            row[x] = r;
            continue;
        }
        // Neighbours outside the image count as background.
        const int upLeft = x > 0 ? above[x - 1] : 0;
        const int up = above[x];
        const int upRight = x + 1 < columns ? above[x + 1] : 0;
        // The left pixel has already dealt with the samples at x − 1 and x in the row above, so
        // only the upper right one is new.
        if (leftForeground) {
            if (upRight != 0) {
                const int d = Root(upRight);
                // The smaller root wins: r = 4 meeting root 2 hangs 4 under 2 and goes on with 2.
                if (d < r) {
                    parent[static_cast<std::size_t>(r)] = d;
                    r = d;
                } else if (d > r) {
                    parent[static_cast<std::size_t>(d)] = r;
                }
            }
        } else if (upLeft != 0) {
            r = Root(upLeft);
            if (upRight != 0) {
                const int e = Root(upRight);
                if (r < e)
                    parent[static_cast<std::size_t>(e)] = r;
                else if (e < r)
                    parent[static_cast<std::size_t>(r)] = e;
            }
        } else if (up != 0) {
            // An upper right neighbour needs no join here, since it touches this one within the
            // row above.
            r = Root(up);
        } else if (upRight != 0) {
            r = Root(upRight);
        } else {
            r = NewLabel();
        }
        row[x] = r;
    }
}
