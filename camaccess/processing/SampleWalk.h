#pragma once

#include "camaccess/processing/KernelArguments.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace vyk::lumbrix {

// The samples one pass of a kernel visits: a grid of `columns` × `rows` input samples from
// (column, row) with the given steps, written to a grid of the same size in the output from
// (outputColumn, outputRow) with outputStep in both directions. Counts are 0 when nothing is
// to be done. In a two-field frame image row r is stored in row r / 2 of the field plane.
struct SampleWalk {
    std::int32_t column = 0;
    std::int32_t row = 0;
    std::int32_t columnStep = 1;
    std::int32_t rowStep = 1;
    std::int32_t outputColumn = 0;
    std::int32_t outputRow = 0;
    std::int32_t outputStep = 1;
    std::int32_t columns = 0;
    std::int32_t rows = 0;
    std::int32_t channel = 0;
    bool fieldRows = false;

    std::int64_t Samples() const { return static_cast<std::int64_t>(columns) * rows; }
    std::int32_t ImageRow(std::int32_t j) const { return row + j * rowStep; }
    std::int32_t StoredRow(std::int32_t j) const { return fieldRows ? ImageRow(j) / 2 : ImageRow(j); }
};

// Extents of the planes a walk must stay inside.
struct WalkBounds {
    std::int32_t inputWidth;
    std::int32_t inputHeight;
    std::int32_t outputWidth;
    std::int32_t outputHeight;
};

template <class In, class Out>
WalkBounds BoundsOf(const KernelPlane<In>& input, const KernelPlane<Out>& output)
{
    return {input.width, input.height, output.width, output.height};
}

// Every sample of the window; the origin is rounded down to even.
SampleWalk PlaneWalk(const SampleWindow& window, const WalkBounds& bounds);
// Every sample of a window of any origin (steps unused).
SampleWalk PlaneWalkAnyOrigin(const SampleWindow& window, const WalkBounds& bounds);
// Bayer channel c of the window (origin rounded down to even), output at the channel's parity.
SampleWalk MosaicWalk(const SampleWindow& window, const WalkBounds& bounds, std::int32_t channel);
// Bayer channel c by absolute position, every sample of a window of any origin (steps unused).
SampleWalk MosaicWalkAnyOrigin(const SampleWindow& window, const WalkBounds& bounds, std::int32_t channel);
// The channel of one column parity within the rows of one field (FieldRows) of a two-field
// frame; bounds.inputHeight is the whole frame's height.
SampleWalk FieldWalk(const SampleWindow& window, const WalkBounds& bounds, std::int32_t fieldRows,
                     std::int32_t columnParity);

// Narrows the walk to the samples whose reference position lies inside the reference.
void CutToReference(SampleWalk& walk, const ShadingReference& reference);

// Calls fn(input row, output row, image row) for every row of the walk, the row pointers at
// the walk's first sample of that row.
template <class In, class Out, class Fn>
void ForEachWalkRow(const SampleWalk& walk, const KernelPlane<In>& input, const KernelPlane<Out>& output, Fn&& fn)
{
    for (std::int32_t j = 0; j < walk.rows; ++j) {
        In* in = input.samples + static_cast<std::ptrdiff_t>(walk.StoredRow(j)) * input.width + walk.column;
        Out* out = output.samples +
                   static_cast<std::ptrdiff_t>(walk.outputRow + j * walk.outputStep) * output.width +
                   walk.outputColumn;
        fn(in, out, walk.ImageRow(j));
    }
}

// output sample = map(input sample) along row j of the walk.
template <class In, class Out, class Map>
void MapWalkRow(const SampleWalk& walk, std::int32_t j, const KernelPlane<In>& input, const KernelPlane<Out>& output,
                Map&& map)
{
    In* in = input.samples + static_cast<std::ptrdiff_t>(walk.StoredRow(j)) * input.width + walk.column;
    Out* out = output.samples + static_cast<std::ptrdiff_t>(walk.outputRow + j * walk.outputStep) * output.width +
               walk.outputColumn;
    if (walk.columnStep == 1 && walk.outputStep == 1) {
        for (std::int32_t i = 0; i < walk.columns; ++i) {
            out[i] = map(in[i]);
        }
        return;
    }
    for (std::int32_t i = 0; i < walk.columns; ++i) {
        out[static_cast<std::ptrdiff_t>(i) * walk.outputStep] = map(in[static_cast<std::ptrdiff_t>(i) * walk.columnStep]);
    }
}

// output sample = map(input sample) over the walk, in raster order, so that a walk whose
// output never lies after its input may run in place.
template <class In, class Out, class Map>
void MapWalk(const SampleWalk& walk, const KernelPlane<In>& input, const KernelPlane<Out>& output, Map&& map)
{
    for (std::int32_t j = 0; j < walk.rows; ++j) {
        MapWalkRow(walk, j, input, output, map);
    }
}

// True when every sample of the walk would be copied onto itself.
template <class In, class Out>
bool WalksOntoItself(const SampleWalk& walk, const KernelPlane<In>& input, const KernelPlane<Out>& output)
{
    return static_cast<const void*>(input.samples) == static_cast<const void*>(output.samples) &&
           input.width == output.width && !walk.fieldRows && walk.column == walk.outputColumn &&
           walk.row == walk.outputRow && walk.columnStep == walk.outputStep && walk.rowStep == walk.outputStep;
}

// Copies the walk's samples (row moves for contiguous rows); a copy onto itself does nothing.
inline void CopyWalk(const SampleWalk& walk, const SourcePlane& input, const TargetPlane& output)
{
    if (WalksOntoItself(walk, input, output)) {
        return;
    }
    if (walk.columnStep == 1 && walk.outputStep == 1) {
        ForEachWalkRow(walk, input, output, [&](const std::uint16_t* in, std::uint16_t* out, std::int32_t) {
            std::memmove(out, in, static_cast<std::size_t>(walk.columns) * sizeof(std::uint16_t));
        });
        return;
    }
    MapWalk(walk, input, output, [](std::uint16_t v) { return v; });
}

// Bits of a sample limited to what a 16-bit sample holds.
inline std::int32_t SampleBits(std::int32_t bits) { return bits < 1 ? 1 : (bits > 16 ? 16 : bits); }

// v limited to 0 … max and truncated toward zero; NaN gives 0.
inline std::int32_t TruncateLimited(double v, std::int32_t max)
{
    return v > 0.0 ? (v < static_cast<double>(max) ? static_cast<std::int32_t>(v) : max) : 0;
}

}  // namespace vyk::lumbrix
