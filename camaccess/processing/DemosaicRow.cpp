/*
 * Demosaics a Bayer mosaic by averaging neighbours, building each output row from three source
 * rows. Both whole-image passes reach DemosaicRow through SourceRow, which mirrors the neighbours
 * at the top and bottom and derives the row type from layout and row number. The border pass works
 * on an output that is already filled: it redoes rows first, then columns, so the corners end up
 * with the column result. For columns it copies three source columns into line buffers and runs
 * the same row code with a transposed layout. Source rows are packed sourceWidth samples apart and
 * output rows outputWidth apart.
 */
#include "camaccess/processing/DemosaicRow.h"

#include "camaccess/processing/DemosaicLayout.h"

#include <algorithm>
#include <vector>

namespace vyk::lumbrix {
namespace {

using Sample = std::uint16_t;

// The operands are 32 bits wide, so 65535 + 65535 does not overflow before the shift; an odd sum
// rounds down.
inline Sample Mean2(std::uint32_t a, std::uint32_t b) { return static_cast<Sample>((a + b) >> 1); }

struct RowPlanes {
    Sample* red;
    Sample* green;
    Sample* blue;
    std::int32_t stride;

    // The row is widened before the multiplication so that the offset of a large plane is not
    // computed in 32 bits.
    Sample* Row(Sample* plane, std::int32_t row) const { return plane + static_cast<std::ptrdiff_t>(row) * stride; }
};

// Row type of source row i of a layout: L on odd rows, 3 − L on even rows.
constexpr std::int32_t RowTypeOf(std::int32_t layout, std::int32_t row)
{
    // For layout 0 (GRBG), row 0 gets type 3, which means red with green at even columns, and row
    // 1 gets type 0, which means blue with green at odd columns.
    return (row & 1) != 0 ? layout : bayer::RowShift(layout);
}

// Source row i through DemosaicRow into the given output rows; the neighbours of the first and
// last row mirror.
void SourceRow(const Sample* source, std::int32_t width, std::int32_t height, std::int32_t row, std::int32_t first,
               std::int32_t step, std::int32_t layout, Sample* red, Sample* green, Sample* blue,
               std::int32_t length)
{
    const auto at = [&](std::int32_t r) { return source + static_cast<std::ptrdiff_t>(r) * width; };
    // Row 0 uses row 1 on both sides and the last row uses the one before it twice. The mirrored
    // row has the same parity as the absent one, so it carries the colours DemosaicRow expects
    // there. A one-row image is its own neighbour.
    const std::int32_t up = row == 0 ? std::min(1, height - 1) : row - 1;
    const std::int32_t down = row == 0 ? std::min(1, height - 1) : (row == height - 1 ? row - 1 : row + 1);
    DemosaicRow(at(up), at(row), at(down), width, first, step, RowTypeOf(layout, row), red, green, blue, length);
}

void MeanRow(const Sample* a, const Sample* b, Sample* target, std::int32_t width)
{
    for (std::int32_t x = 0; x < width; ++x) {
        target[x] = Mean2(a[x], b[x]);
    }
}

void MeanRows(const RowPlanes& out, std::int32_t target, std::int32_t a, std::int32_t b, std::int32_t width)
{
    for (Sample* plane : {out.red, out.green, out.blue}) {
        MeanRow(out.Row(plane, a), out.Row(plane, b), out.Row(plane, target), width);
    }
}

void CopyRow(const RowPlanes& out, std::int32_t target, std::int32_t from, std::int32_t width)
{
    for (Sample* plane : {out.red, out.green, out.blue}) {
        std::copy_n(out.Row(plane, from), width, out.Row(plane, target));
    }
}

// Output column k recomputed from source column `centre` read as a row.
void RedoColumn(std::int32_t layout, const Sample* source, std::int32_t width, std::int32_t height,
                std::int32_t centre, std::int32_t rowStep, const RowPlanes& out, std::int32_t outputHeight,
                std::int32_t k, std::vector<Sample> (&lines)[6])
{
    const auto mirror = [&](std::int32_t c) {
        // Column −1 becomes 1 and column `width` becomes width − 2, which keeps the parity and so
        // the colours; a one-column image falls back to column 0.
        return c < 0 ? std::min(1, width - 1) : (c >= width ? std::max(width - 2, 0) : c);
    };
    const std::int32_t columns[3] = {mirror(centre - 1), centre, mirror(centre + 1)};
    for (int i = 0; i < 3; ++i) {
        for (std::int32_t y = 0; y < height; ++y) {
            // Gathers the three columns into contiguous lines, because DemosaicRow reads
            // neighbouring samples of a row next to each other.
            lines[i][static_cast<std::size_t>(y)] = source[static_cast<std::ptrdiff_t>(y) * width + columns[i]];
        }
    }
    // In layout 0 (GRBG), column 0 reads G B G B downwards: ColumnShift gives 1, Transpose leaves
    // it at 1, and type 1 is blue with green at even positions. Column 1 reads R G R G and gets
    // Transpose(0) = 2, red with green at odd positions.
    const std::int32_t type = (centre & 1) != 0 ? bayer::Transpose(layout) : bayer::Transpose(bayer::ColumnShift(layout));
    // With row step 2 only the even output rows are computed here and UpsampleLine2x fills the
    // rest: 7 output rows need 4 computed samples.
    const std::int32_t length = rowStep == 2 ? (outputHeight + 1) / 2 : outputHeight;
    DemosaicRow(lines[0].data(), lines[1].data(), lines[2].data(), height, 0, 1, type, lines[3].data(),
                lines[4].data(), lines[5].data(), length);
    Sample* const planes[3] = {out.red, out.green, out.blue};
    for (int p = 0; p < 3; ++p) {
        Sample* line = lines[3 + p].data();
        if (rowStep == 2) {
            UpsampleLine2x(line, outputHeight);
        }
        for (std::int32_t y = 0; y < outputHeight; ++y) {
            out.Row(planes[p], y)[k] = line[y];
        }
    }
}

}  // namespace

std::int32_t DemosaicRow(const std::uint16_t* above, const std::uint16_t* centre, const std::uint16_t* below,
                         std::int32_t sourceWidth, std::int32_t first, std::int32_t step, std::int32_t rowType,
                         std::uint16_t* red, std::uint16_t* green, std::uint16_t* blue, std::int32_t outputLength)
{
    // `own` receives the colour this row samples besides green, `other` the colour found only in
    // the rows above and below. Swapping the two for types 2 and 3 leaves a single case for the
    // loop, with bit 0 of the type as the green parity.
    Sample* own = blue;
    Sample* other = red;
    if (rowType >= 2) {
        std::swap(own, other);
        rowType -= 2;
    }
    // A step below 1 would stand still or walk backwards, and a negative start would read before
    // the row.
    step = std::max(step, 1);
    first = std::max(first, 0);
    const std::int32_t last = sourceWidth - 1;
    std::int32_t k = 0;
    for (std::int32_t x = first; x < sourceWidth && k < outputLength; x += step, ++k) {
        const bool isGreen = ((rowType + x) & 1) != 0;
        // At a green column the samples above and below are of the other colour; at the remaining
        // columns they are green. One mean therefore serves different planes below.
        const std::uint32_t vertical = Mean2(above[x], below[x]);
        if (x > 0 && x < last) {
            if (isGreen) {
                green[k] = centre[x];
                own[k] = Mean2(centre[x - 1], centre[x + 1]);
                other[k] = static_cast<Sample>(vertical);
            } else {
                // Green comes from the four direct neighbours and, below, the other colour from
                // the four diagonal ones. The sums run in 32 bits, as four samples can reach
                // 262140.
                green[k] = static_cast<Sample>(
                    (std::uint32_t{centre[x - 1]} + centre[x + 1] + above[x] + below[x]) >> 2);
                own[k] = centre[x];
                other[k] = static_cast<Sample>(
                    (std::uint32_t{above[x - 1]} + above[x + 1] + below[x - 1] + below[x + 1]) >> 2);
            }
            continue;
        }
        // Column 0 reads its right neighbour, the last column its left one; a one-column row
        // has neither and gives 0 for them.
        const std::int32_t n = x == 0 ? (last > 0 ? 1 : -1) : x - 1;
        if (isGreen) {
            green[k] = centre[x];
            own[k] = n >= 0 ? centre[n] : Sample{0};
            other[k] = static_cast<Sample>(vertical);
        } else {
            // An edge column lacks one horizontal neighbour, so green here uses the vertical pair
            // alone.
            green[k] = static_cast<Sample>(vertical);
            own[k] = centre[x];
            other[k] = n >= 0 ? Mean2(above[n], below[n]) : Sample{0};
        }
    }
    // If `first` lies at or beyond the source width, nothing was computed, there is no sample to
    // repeat, and the output keeps its contents.
    if (k > 0) {
        for (Sample* plane : {red, green, blue}) {
            std::fill(plane + k, plane + std::max(outputLength, k), plane[k - 1]);
        }
    }
    return k;
}

void DemosaicSubsampled(std::int32_t layout, const std::uint16_t* source, std::int32_t sourceWidth,
                        std::int32_t sourceHeight, std::int32_t /*bits*/, std::int32_t first,
                        std::int32_t columnStep, std::int32_t rowStep, std::uint16_t* red, std::uint16_t* green,
                        std::uint16_t* blue, std::int32_t outputWidth, std::int32_t outputHeight)
{
    if (sourceWidth <= 0 || sourceHeight <= 0 || outputWidth <= 0 || outputHeight <= 0) {
        return;
    }
    rowStep = rowStep >= 2 ? 2 : 1;
    const RowPlanes out{red, green, blue, outputWidth};
    // Output rows from `filled` on are left untouched when the source is too short to reach them.
    const std::int32_t filled = std::min(sourceHeight * rowStep, outputHeight);
    for (std::int32_t i = 0; i * rowStep < filled; ++i) {
        const std::int32_t row = i * rowStep;
        SourceRow(source, sourceWidth, sourceHeight, i, first, columnStep, layout, out.Row(red, row),
                  out.Row(green, row), out.Row(blue, row), outputWidth);
    }
    if (rowStep == 2) {
        // The in-between rows can only be made once the even rows on both sides exist, hence the
        // second pass. With 8 filled rows, row 7 has no row below it and repeats row 6.
        for (std::int32_t j = 1; j < filled; j += 2) {
            if (j < filled - 2) {
                MeanRows(out, j, j - 1, j + 1, outputWidth);
            } else {
                CopyRow(out, j, j - 1, outputWidth);
            }
        }
    }
}

void RedoDemosaicBorders(std::int32_t layout, const std::uint16_t* source, std::int32_t sourceWidth,
                         std::int32_t sourceHeight, std::int32_t /*bits*/, std::int32_t first,
                         std::int32_t columnStep, std::int32_t rowStep, std::uint16_t* red, std::uint16_t* green,
                         std::uint16_t* blue, std::int32_t outputWidth, std::int32_t outputHeight,
                         BorderCounts counts)
{
    if (sourceWidth <= 0 || sourceHeight <= 0 || outputWidth <= 0 || outputHeight <= 0) {
        return;
    }
    rowStep = rowStep >= 2 ? 2 : 1;
    columnStep = std::max(columnStep, 1);
    const RowPlanes out{red, green, blue, outputWidth};
    // Counts the source rows that land in the output: 7 output rows with row step 2 take 4 source
    // rows, at output rows 0, 2, 4 and 6, so lastComputed is 6.
    const std::int32_t computed = std::min(sourceHeight, (outputHeight + rowStep - 1) / rowStep);
    const std::int32_t lastComputed = (computed - 1) * rowStep;
    std::vector<Sample> scratch(static_cast<std::size_t>(outputWidth) * 3);
    const auto computeRow = [&](std::int32_t i, bool toScratch) {
        const std::int32_t row = i * rowStep;
        if (toScratch) {
            SourceRow(source, sourceWidth, sourceHeight, i, first, columnStep, layout, scratch.data(),
                      scratch.data() + outputWidth, scratch.data() + 2 * outputWidth, outputWidth);
        } else {
            SourceRow(source, sourceWidth, sourceHeight, i, first, columnStep, layout, out.Row(red, row),
                      out.Row(green, row), out.Row(blue, row), outputWidth);
        }
    };

    // Top: source rows 0 … top / step; the last of them is only the lower neighbour of the
    // last in-between row.
    const std::int32_t top = std::clamp(counts.top, 0, outputHeight);
    const std::int32_t last = top / rowStep;
    // With top 4 and row step 2, source rows 0 and 1 go to output rows 0 and 2, while source row 2
    // goes to scratch. Output row 4 lies below the strip and must keep what the earlier pass
    // wrote. With row step 1 the scratch row is not used.
    for (std::int32_t i = 0; i <= std::min(last, computed - 1); ++i) {
        computeRow(i, i == last);
    }
    if (rowStep == 2) {
        Sample* const planes[3] = {red, green, blue};
        for (std::int32_t j = 1; j < top; j += 2) {
            for (int p = 0; p < 3; ++p) {
                // In that example row 1 averages rows 0 and 2 of the output, and row 3 averages
                // row 2 with the scratch row. Where no source row is left for the lower side, the
                // row above is averaged with itself, which copies it.
                const Sample* below = j + 1 < last * rowStep ? out.Row(planes[p], j + 1)
                                      : last < computed      ? scratch.data() + static_cast<std::ptrdiff_t>(p) * outputWidth
                                                             : out.Row(planes[p], j - 1);
                MeanRow(out.Row(planes[p], j - 1), below, out.Row(planes[p], j), outputWidth);
            }
        }
    }

    // Bottom: from the even row `bottom` rows above the end down to the last computed row.
    const std::int32_t start = std::max(outputHeight - std::max(counts.bottom, 0), 0) & ~1;
    // `start` is even so that with row step 2 it falls on a computed row. For 480 output rows,
    // bottom 5 and enough source rows, it is 474: rows 474, 476 and 478 are recomputed, 475 and
    // 477 become means, and 479 is a copy of 478.
    if (counts.bottom > 0) {
        for (std::int32_t j = start; j <= lastComputed; j += rowStep) {
            computeRow(j / rowStep, false);
        }
        if (rowStep == 2) {
            for (std::int32_t j = start + 1; j < lastComputed; j += 2) {
                MeanRows(out, j, j - 1, j + 1, outputWidth);
            }
        }
        // With row step 2 this is lastComputed itself, with row step 1 the row before it. A single
        // computed row at step 1 gives −1, and the loop then copies nothing.
        const std::int32_t copyFrom = computed * rowStep - 2;
        for (std::int32_t j = std::max(lastComputed + 1, start); j < outputHeight && copyFrom >= 0; ++j) {
            CopyRow(out, j, copyFrom, outputWidth);
        }
    }

    // Left and right columns, read down the source.
    std::vector<Sample> lines[6];
    for (auto& line : lines) {
        // The first three lines hold source columns and the last three hold output columns, so
        // each is sized for the taller of the two.
        line.resize(static_cast<std::size_t>(std::max(sourceHeight, outputHeight)));
    }
    const std::int32_t left = std::clamp(counts.left, 0, outputWidth);
    const std::int32_t right = std::clamp(counts.right, 0, outputWidth);
    const auto redo = [&](std::int32_t k) {
        // Computed in 64 bits against overflow. Output columns whose centre lies beyond the source
        // are skipped and keep their padding.
        const std::int64_t centre = first + static_cast<std::int64_t>(k) * columnStep;
        if (centre >= 0 && centre < sourceWidth) {
            RedoColumn(layout, source, sourceWidth, sourceHeight, static_cast<std::int32_t>(centre), rowStep, out,
                       outputHeight, k, lines);
        }
    };
    for (std::int32_t k = 0; k < left; ++k) {
        redo(k);
    }
    // Left and right ranges may overlap in a narrow output; a column done twice gets the same
    // values, since it is computed from the source alone.
    for (std::int32_t k = outputWidth - right; k < outputWidth; ++k) {
        redo(k);
    }
}

void UpsampleLine2x(std::uint16_t* line, std::int32_t length)
{
    if (length <= 1) {
        return;
    }
    // Runs from the end so that no sample is overwritten before it has moved: with length 5,
    // line[2] goes to 4 before line[1] goes to 2.
    for (std::int32_t i = (length + 1) / 2 - 1; i > 0; --i) {
        line[2 * i] = line[i];
    }
    // Samples 10, 20, 30 doubled to length 6 give 10, 15, 20, 25, 30, 30.
    for (std::int32_t j = 1; j < length; j += 2) {
        line[j] = j + 1 < length ? Mean2(line[j - 1], line[j + 1]) : line[j - 1];
    }
}

}  // namespace vyk::lumbrix
