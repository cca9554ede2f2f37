/*
 * Demosaics a Bayer mosaic by interpolating green first and then carrying red and blue as
 * differences from green, which are averaged between the sites that measured them and added back.
 * ColourDifferenceRows is the kernel: a green pass over the whole image, then one ColourPlane pass
 * for each of the other two colours. DemosaicColourDifference applies it up to the image edges.
 * The window form also clears a border frame and recomputes it from the source with the bilinear
 * method, and it uses that method alone for images too small to hold the frame.
 */
#include "camaccess/processing/DemosaicColourDifference.h"

#include "camaccess/processing/DemosaicBilinear.h"
#include "camaccess/processing/DemosaicLayout.h"
#include "camaccess/processing/ImageRows.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace vyk::lumbrix {
namespace {

using Sample = std::uint16_t;

// Border widths that the window form hands to the bilinear method. A strip that ends inside the
// image is computed one line deeper than this, because its innermost line lacks a neighbour and
// has to be discarded.
constexpr std::int32_t kFrameLeft = 16;
constexpr std::int32_t kFrameRight = 14;
constexpr std::int32_t kFrameTop = 18;
constexpr std::int32_t kFrameBottom = 12;

// Green of row 0 or the last row; `other` is the neighbouring row.
void InterpolateGreenEdgeRow(const Sample* s, const Sample* other, std::int32_t width, std::int32_t gx, Sample* g)
{
    // Averages what exists: three neighbours inside the row, two in a corner, and other[x] alone
    // in a one-column image. The sums are 32-bit, so three samples of 65535 do not wrap, and the
    // division truncates.
    for (std::int32_t x = 0; x < width; ++x) {
        if (((x ^ gx) & 1) == 0) {
            g[x] = s[x];
        } else if (x > 0 && x + 1 < width) {
            g[x] = static_cast<Sample>((std::uint32_t{other[x]} + s[x - 1] + s[x + 1]) / 3);
        } else if (width > 1) {
            g[x] = static_cast<Sample>((std::uint32_t{other[x]} + s[x == 0 ? 1 : x - 1]) >> 1);
        } else {
            g[x] = other[x];
        }
    }
}

void InterpolateGreenRow(const Sample* up, const Sample* s, const Sample* down, std::int32_t width, std::int32_t gx,
                         Sample* g)
{
    // With width 1 the index n lies outside the row, but the conditional then takes the vertical
    // mean and does not read s[n].
    const auto edge = [&](std::int32_t x, std::int32_t n) {
        g[x] = ((x ^ gx) & 1) == 0 ? s[x]
               : width > 1          ? static_cast<Sample>((std::uint32_t{up[x]} + s[n] + down[x]) / 3)
                                    : static_cast<Sample>((std::uint32_t{up[x]} + down[x]) >> 1);
    };
    edge(0, 1);
    for (std::int32_t x = 1; x + 1 < width; ++x) {
        const bool isGreen = ((x ^ gx) & 1) == 0;
        const std::uint32_t mean = (std::uint32_t{up[x]} + s[x - 1] + s[x + 1] + down[x]) >> 2;
        g[x] = isGreen ? s[x] : static_cast<Sample>(mean);
    }
    // In a one-column image column 0 is also the last one and is already done.
    if (width > 1) {
        edge(width - 1, width - 2);
    }
}

// d = sample − green at the colour's columns (parity cx), the mean of the neighbouring
// differences between them; an outer column without the colour copies its neighbour.
void RowColourDifference(const Sample* s, const Sample* g, std::int32_t width, std::int32_t cx, std::int32_t* d)
{
    // No column carries the colour here, so there is no difference to copy; zero makes the output
    // equal to green.
    if (width == 1 && cx == 1) {
        d[0] = 0;
        return;
    }
    // The colour's own columns go first because the gaps are filled from them. Samples 500 and 520
    // over green 400 and 440 give differences 100 and 80, so the column between gets 90, and with
    // green 410 the colour there becomes 500.
    for (std::int32_t x = cx; x < width; x += 2) {
        d[x] = static_cast<std::int32_t>(s[x]) - static_cast<std::int32_t>(g[x]);
    }
    for (std::int32_t x = 1 - cx; x < width; x += 2) {
        if (x == 0) {
            d[0] = d[1];
        } else if (x == width - 1) {
            d[x] = d[x - 1];
        } else {
            // Differences can be negative, and the shift then rounds down: −3 and 0 give −2.
            d[x] = (d[x - 1] + d[x + 1]) >> 1;
        }
    }
}

inline Sample Clamped(std::int32_t v) { return static_cast<Sample>(v < 0 ? 0 : (v > 65535 ? 65535 : v)); }

// Where the colour was measured, g + (s − g) returns the sample exactly. Elsewhere the sum can
// leave the 16-bit range, as 65000 + 1000 does, and is limited instead of wrapping.
void AddDifferenceClamped(const Sample* g, const std::int32_t* d, std::int32_t width, Sample* out)
{
    for (std::int32_t x = 0; x < width; ++x) {
        out[x] = Clamped(std::int32_t{g[x]} + d[x]);
    }
}

void AddMeanDifferenceClamped(const Sample* g, const std::int32_t* a, const std::int32_t* b, std::int32_t width,
                              Sample* out)
{
    for (std::int32_t x = 0; x < width; ++x) {
        out[x] = Clamped(std::int32_t{g[x]} + ((a[x] + b[x]) >> 1));
    }
}

// One colour on the rows of parity `firstRow` and the columns of parity cx, then the rows in between.
void ColourPlane(const std::uint16_t* const* source, const std::uint16_t* const* green, std::int32_t width,
                 std::int32_t height, std::int32_t firstRow, std::int32_t cx, std::uint16_t* const* plane,
                 std::vector<std::int32_t>& previous, std::vector<std::int32_t>& current)
{
    // A row between two colour rows can be finished only when the lower one is known, so a step
    // completes row r and then row r − 1. For height 4 and firstRow 0 the order is 0, 2, 1, and
    // the loop ends with r = 4, which leaves row 3 to the step after it.
    std::int32_t r = firstRow;
    for (; r < height; r += 2) {
        RowColourDifference(source[r], green[r], width, cx, current.data());
        AddDifferenceClamped(green[r], current.data(), width, plane[r]);
        // Row 0 has no colour row above it, so it takes the differences of row 1 without
        // averaging.
        if (r == 1) {
            AddDifferenceClamped(green[0], current.data(), width, plane[0]);
        } else if (r >= 2) {
            AddMeanDifferenceClamped(green[r - 1], previous.data(), current.data(), width, plane[r - 1]);
        }
        // Exchanges the buffers without copying. They belong to the caller and keep their contents
        // after the return.
        previous.swap(current);
    }
    // previous holds the differences of row r − 2, the last row with the colour.
    if (r == height) {
        AddDifferenceClamped(green[height - 1], previous.data(), width, plane[height - 1]);
    }
}

// Destination of the border strips: three planes owned by the caller, with one common row distance
// in samples.
struct Planes {
    Sample* red;
    Sample* green;
    Sample* blue;
    std::int32_t stride;
};

// Bilinear demosaic of the rows [first, first + count); only the strip's rows
// [keepFirst, keepFirst + keep) are written back, the context rows go to a scratch row.
void RowStrip(std::int32_t layout, const std::uint16_t* source, std::int32_t sourceStride, std::int32_t width,
              std::int32_t first, std::int32_t count, std::int32_t keepFirst, std::int32_t keep, const Planes& out)
{
    // One spare row per plane receives the context rows' results, so that their edge values do not
    // overwrite finished output.
    std::vector<Sample> scratch(static_cast<std::size_t>(width) * 3);
    std::vector<const Sample*> in(static_cast<std::size_t>(count));
    std::vector<Sample*> rows[3];
    Sample* const planes[3] = {out.red, out.green, out.blue};
    for (int p = 0; p < 3; ++p) {
        rows[p].resize(static_cast<std::size_t>(count));
    }
    for (std::int32_t i = 0; i < count; ++i) {
        const std::ptrdiff_t row = first + i;
        in[static_cast<std::size_t>(i)] = source + row * sourceStride;
        const bool kept = i >= keepFirst && i < keepFirst + keep;
        for (int p = 0; p < 3; ++p) {
            rows[p][static_cast<std::size_t>(i)] =
                kept ? planes[p] + row * out.stride : scratch.data() + static_cast<std::ptrdiff_t>(p) * width;
        }
    }
    // The demosaic counts rows from the top of the strip, so an odd first row swaps the row phase.
    // With height 100 the bottom strip starts at row 87, uses the shifted layout and writes rows
    // 88 to 99.
    const std::int32_t stripLayout = (first & 1) != 0 ? bayer::RowShift(layout) : layout;
    DemosaicBilinear(stripLayout, in.data(), width, count, rows[0].data(), rows[1].data(), rows[2].data());
}

// The same for columns [first, first + count), read as rows of a transposed strip.
void ColumnStrip(std::int32_t layout, const std::uint16_t* source, std::int32_t sourceStride, std::int32_t height,
                 std::int32_t first, std::int32_t count, std::int32_t keepFirst, std::int32_t keep,
                 const Planes& out)
{
    const auto n = static_cast<std::size_t>(height);
    std::vector<Sample> strip(n * static_cast<std::size_t>(count));
    std::vector<Sample> result[3];
    for (auto& plane : result) {
        plane.resize(strip.size());
    }
    for (std::int32_t y = 0; y < height; ++y) {
        const Sample* row = source + static_cast<std::ptrdiff_t>(y) * sourceStride + first;
        for (std::int32_t c = 0; c < count; ++c) {
            // Each source column becomes a strip row of n samples, so column c of row y sits at c
            // · n + y, here and in the results.
            strip[static_cast<std::size_t>(c) * n + static_cast<std::size_t>(y)] = row[c];
        }
    }
    ImageRows in;
    ImageRows rgb;
    in.AttachMono(strip.data(), height, count, 16);
    rgb.AttachRgb(result[0].data(), result[1].data(), result[2].data(), height, count, 16);
    // The shift refers to columns of the untransposed mosaic and so comes before Transpose. With
    // width 100 the right strip starts at the odd column 85 and writes columns 86 to 99.
    const std::int32_t shifted = (first & 1) != 0 ? bayer::ColumnShift(layout) : layout;
    DemosaicBilinear(bayer::Transpose(shifted), in.First(), height, count, rgb.Third(), rgb.Second(), rgb.First());
    Sample* const planes[3] = {out.red, out.green, out.blue};
    for (int p = 0; p < 3; ++p) {
        for (std::int32_t y = 0; y < height; ++y) {
            Sample* row = planes[p] + static_cast<std::ptrdiff_t>(y) * out.stride + first;
            for (std::int32_t c = keepFirst; c < keepFirst + keep; ++c) {
                row[c] = result[p][static_cast<std::size_t>(c) * n + static_cast<std::size_t>(y)];
            }
        }
    }
}

// The strips read the mosaic and not the planes, so none depends on another's result. Corners lie
// in both a row strip and a column strip; the column strips run last and decide their values. They
// also span the full height whatever the frame flags say.
void RedoBorderStrips(std::int32_t layout, const std::uint16_t* source, std::int32_t sourceStride,
                      std::int32_t width, std::int32_t height, FrameRows frame, const Planes& out)
{
    if (frame.top) {
        RowStrip(layout, source, sourceStride, width, 0, kFrameTop + 1, 0, kFrameTop, out);
    }
    if (frame.bottom) {
        RowStrip(layout, source, sourceStride, width, height - kFrameBottom - 1, kFrameBottom + 1, 1, kFrameBottom,
                 out);
    }
    ColumnStrip(layout, source, sourceStride, height, 0, kFrameLeft + 1, 0, kFrameLeft, out);
    ColumnStrip(layout, source, sourceStride, height, width - kFrameRight - 1, kFrameRight + 1, 1, kFrameRight,
                out);
}

// The kernel over rows of any stride: width × height samples.
void ColourDifferenceRows(const std::uint16_t* const* in, std::uint16_t* const* red, std::uint16_t* const* green,
                          std::uint16_t* const* blue, std::int32_t width, std::int32_t height, std::int32_t layout)
{
    // Green has to be complete before the colour passes, which subtract it on the colour rows and
    // add it back on the neighbouring rows too.
    for (std::int32_t r = 0; r < height; ++r) {
        const std::int32_t gx = bayer::GreenColumnParity(layout, r);
        if (r == 0 || r == height - 1) {
            // A one-row image names itself as the neighbour, so no row outside the image is read.
            const std::int32_t otherRow = height == 1 ? r : (r == 0 ? 1 : r - 1);
            InterpolateGreenEdgeRow(in[r], in[otherRow], width, gx, green[r]);
        } else {
            InterpolateGreenRow(in[r - 1], in[r], in[r + 1], width, gx, green[r]);
        }
    }
    std::vector<std::int32_t> previous(static_cast<std::size_t>(width), 0);
    std::vector<std::int32_t> current(static_cast<std::size_t>(width), 0);
    // Row 0's colour first, then the other one from row 1; colour columns are the non-green
    // columns of their rows.
    const bool rowZeroBlue = bayer::RowIsBlue(layout, 0);
    ColourPlane(in, green, width, height, 0, 1 - bayer::GreenColumnParity(layout, 0), rowZeroBlue ? blue : red,
                previous, current);
    // Matters for height 1: the second colour has no row there, so the loop in ColourPlane is
    // skipped and its last step adds previous as it stands. Zeros make that colour equal to green;
    // otherwise the first colour's differences would leak in.
    std::fill(previous.begin(), previous.end(), 0);
    ColourPlane(in, green, width, height, 1, 1 - bayer::GreenColumnParity(layout, 1), rowZeroBlue ? red : blue,
                previous, current);
}

void ClearFrame(std::uint16_t* plane, std::int32_t stride, std::int32_t width, std::int32_t height, std::int32_t left,
                std::int32_t right, std::int32_t top, std::int32_t bottom)
{
    if (width <= 0 || height <= 0) {
        return;
    }
    // Each margin is limited by itself: a negative one clears nothing, an oversized one the whole
    // extent, and opposite margins may overlap. Samples between width and stride stay untouched.
    left = std::clamp(left, 0, width);
    right = std::clamp(right, 0, width);
    top = std::clamp(top, 0, height);
    bottom = std::clamp(bottom, 0, height);
    for (std::int32_t y = 0; y < height; ++y) {
        Sample* row = plane + static_cast<std::ptrdiff_t>(y) * stride;
        if (y < top || y >= height - bottom) {
            std::fill(row, row + width, Sample{0});
        } else {
            std::fill(row, row + left, Sample{0});
            std::fill(row + width - right, row + width, Sample{0});
        }
    }
}

}  // namespace

// The width is the output's stride, so source rows must hold at least that many samples. An empty
// size or a source without 2 bytes per pixel leaves the output as it was.
void DemosaicColourDifference(const ImageRows& source, const ImageRows& output, std::int32_t layout)
{
    const std::int32_t width = output.Stride();
    const std::int32_t height = std::min(source.Rows(), output.Rows());
    if (width <= 0 || height <= 0 || source.BytesPerPixel() != 2) {
        return;
    }
    ColourDifferenceRows(source.First(), output.Third(), output.Second(), output.First(), width, height, layout);
}

// For planes without row padding: the row distance equals the width.
void ClearBorderFrame(std::uint16_t* plane, std::int32_t width, std::int32_t height, std::int32_t left,
                      std::int32_t right, std::int32_t top, std::int32_t bottom)
{
    ClearFrame(plane, width, width, height, left, right, top, bottom);
}

// The planes must not overlap the source, because source rows are still read after output rows
// have been written, and the strips read the source again at the end.
void DemosaicColourDifferenceWindow(std::int32_t layout, const std::uint16_t* source, std::int32_t sourceStride,
                                    std::int32_t width, std::int32_t height, std::int32_t bits, std::uint16_t* red,
                                    std::uint16_t* green, std::uint16_t* blue, std::int32_t outputStride,
                                    FrameRows frame)
{
    if (width <= 0 || height <= 0) {
        return;
    }
    ImageRows in;
    ImageRows rgb;
    in.AttachMono(const_cast<std::uint16_t*>(source), sourceStride, height, bits);
    rgb.AttachRgb(red, green, blue, outputStride, height, bits);
    const std::int32_t rowsNeeded = 1 + (frame.top ? kFrameTop : 0) + (frame.bottom ? kFrameBottom : 0);
    // At least one interior row and column must remain, which also gives the strips their context
    // line. That takes 31 columns, and 31 rows with both frame flags, 19 with top alone, 13 with
    // bottom alone.
    if (width < kFrameLeft + kFrameRight + 1 || height < rowsNeeded) {
        DemosaicBilinear(layout, in.First(), width, height, rgb.Third(), rgb.Second(), rgb.First());
        return;
    }
    if (in.BytesPerPixel() == 2) {
        ColourDifferenceRows(in.First(), rgb.Third(), rgb.Second(), rgb.First(), width, height, layout);
    }
    const std::int32_t top = frame.top ? kFrameTop : 0;
    const std::int32_t bottom = frame.bottom ? kFrameBottom : 0;
    // Has to precede the strips, which write into the same margins; run later, it would erase
    // them.
    for (Sample* plane : {red, green, blue}) {
        ClearFrame(plane, outputStride, width, height, kFrameLeft, kFrameRight, top, bottom);
    }
    RedoBorderStrips(layout, source, sourceStride, width, height, frame, Planes{red, green, blue, outputStride});
}

// Form for tightly packed planes: width serves as both row distances, and the frame flags take the
// declaration's default.
void DemosaicColourDifferenceImage(std::int32_t layout, const std::uint16_t* source, std::int32_t width,
                                   std::int32_t height, std::int32_t bits, std::uint16_t* red,
                                   std::uint16_t* green, std::uint16_t* blue)
{
    DemosaicColourDifferenceWindow(layout, source, width, width, height, bits, red, green, blue, width);
}

}  // namespace vyk::lumbrix
