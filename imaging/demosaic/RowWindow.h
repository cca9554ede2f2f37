#pragma once
// Row views for steps that run as a row wavefront (RowWavefront.h). A work plane that the
// wavefront's steps write and read a few rows apart needs only those rows: RowWindow holds rows
// base … base + capacity − 1 of a plane in a block of capacity rows and moves the rows still
// needed to the block's start when the front reaches its end, so the block stays in the core's
// cache where a work plane of the whole height would stream through memory.
//
// A step then runs on views of its planes' rows around the rows it writes (StepRows): from
// kMargin rows above, starting on an even row so the Bayer and checkerboard phases of the view
// are the plane's, to kMargin rows below, both clamped to the plane. Helpers that apply edge
// rules or reflect their taps at a plane's first and last rows then see the plane's own edges
// where the view meets them and, elsewhere, edges far enough from the written rows that no
// such rule reaches them.
#include <functional>
#include <tuple>
#include <vector>

#include "imaging/base/CI2Matrix.h"
#include "imaging/demosaic/RowWavefront.h"

namespace gravimund::demosaic {

class RowWindow {
public:
    // The block holds min(capacity, the plane's rows) rows of the plane's columns.
    RowWindow(CI2Matrix& block, int planeRows) : block_(&block), planeRows_(planeRows) {}

    // Makes rows keepFrom … endRow − 1 available, keeping the samples of those already held:
    // keepFrom never falls below an earlier call's, and endRow − keepFrom fits the block.
    void Hold(int keepFrom, int endRow);
    // Rows first … end − 1 of the plane, which Hold made available.
    CI2Matrix Rows(int first, int end) const;
    int PlaneRows() const { return planeRows_; }

private:
    CI2Matrix* block_;
    int planeRows_;
    // The plane row at the block's first row, and the end of the rows held so far.
    int base_ = 0;
    int held_ = 0;
};

// Rows first … end − 1 of a whole plane as a plane of their own (sharing its samples).
CI2Matrix RowsOf(const CI2Matrix& plane, int first, int end);

// The views of one step call that writes rows first … end − 1 of planes with the given rows.
struct StepRows {
    // Wide enough for every helper's reach and edge rules (the checkerboard filters reflect
    // taps three rows from an edge and refuse a plane of fewer than seven rows).
    static constexpr int kMargin = 6;

    StepRows(int first, int end, int rows);

    CI2Matrix Of(const CI2Matrix& plane) const { return RowsOf(plane, viewFirst, viewEnd); }
    CI2Matrix Of(const RowWindow& window) const { return window.Rows(viewFirst, viewEnd); }

    // The views' rows in the plane, and the written rows within the views.
    int viewFirst, viewEnd;
    int first, end;
};

// The rows a window needs for a chunk's steps, the widest lag rows behind the front: their views
// span chunk + lag + 2 × kMargin + 1 rows at most.
constexpr int WindowSpan(int chunk, int lag)
{
    return chunk + lag + 2 * StepRows::kMargin + 1;
}

// The wavefront's first step (lag 0): each window holds the rows of the views of the steps of
// the chunk, from the front down to lag rows behind it.
WavefrontStep HoldRows(int lag, std::vector<RowWindow*> windows);

// A wavefront step's rows function: step(&view…, first, end) on the views of the planes (whole
// planes or windows of planes of the given rows) around the rows it writes.
template <class Step, class... Planes>
std::function<void(int, int)> OnViews(int rows, Step step, Planes*... planes)
{
    return [=](int first, int end) {
        const StepRows rowsOfStep(first, end, rows);
        auto views = std::tuple{rowsOfStep.Of(*planes)...};
        std::apply([&](auto&... view) { step(&view..., rowsOfStep.first, rowsOfStep.end); }, views);
    };
}

} // namespace gravimund::demosaic
