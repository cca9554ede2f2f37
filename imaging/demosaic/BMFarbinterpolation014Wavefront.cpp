#include <algorithm>
#include <cstddef>

#include "imaging/demosaic/BMFarbinterpolation014.h"

void BMFarbinterpolation014::RunStages(std::vector<Stage>& stages)
{
    // Progress messages (and an abort from them) come pass after pass, as they always have.
    const bool reporting =
        callbackMode != 0 && std::any_of(stages.begin(), stages.end(), [](const Stage& s) { return s.progress; });
    if (rowWavefront && !reporting && RunWavefront(stages))
        return;
    for (Stage& stage : stages) {
        if (stage.enter) {
            stage.enter();
            while (mosaicRow < mosaicEnd)
                stage.row();
        } else {
            for (int row = 0; row < stage.planeRows; ++row)
                stage.planeRow(row);
        }
        if (stage.after)
            stage.after();
    }
}

bool BMFarbinterpolation014::RunWavefront(std::vector<Stage>& stages)
{
    // Where each stage stands: its first plane row, rows of cells (two plane rows) or of a
    // plane, and how many it has run.
    struct Track {
        WalkState walk{};
        bool entered = false;
        int top = 0;
        int height = 1;
        int rows = 0;
        int done = 0;
    };
    const WalkState start = SavedWalk();
    std::vector<Track> tracks(stages.size());
    // A pass's area is the one before it less its border on every side, as entering it makes it.
    int nextPass = pass, top = targetRow, areaRows = workRows;
    for (std::size_t s = 0; s < stages.size(); ++s) {
        if (!stages[s].enter) {
            tracks[s].rows = stages[s].planeRows;
            continue;
        }
        const int b = border[std::clamp(nextPass++, 0, kMaxPasses - 1)];
        top += b;
        areaRows -= 2 * b;
        if (areaRows <= 0)
            return false;
        tracks[s].top = top;
        tracks[s].height = 2;
        tracks[s].rows = (areaRows + 1) / 2;
    }

    // A row may run once every earlier stage has run all rows this one reads and no longer
    // reads the rows this one writes: each earlier stage is done or has got past this row's
    // last plane row by the larger of both reaches. The stages behind are further behind.
    const auto ready = [&](std::size_t s) {
        const Track& me = tracks[s];
        if (me.done >= me.rows)
            return false;
        const int last = me.top + me.height * (me.done + 1) - 1;
        for (std::size_t t = 0; t < s; ++t) {
            const Track& before = tracks[t];
            if (before.done < before.rows &&
                before.top + before.height * before.done <= last + std::max(stages[s].reach, stages[t].reach))
                return false;
        }
        return true;
    };
    const WalkState* entered = &start;
    const auto runRow = [&](std::size_t s) {
        Stage& stage = stages[s];
        Track& me = tracks[s];
        if (!stage.enter) {
            stage.planeRow(me.done++);
            return;
        }
        // A pass enters from the geometry of the pass before it, once that one has entered.
        RestoreWalk(me.entered ? me.walk : *entered);
        if (!me.entered) {
            stage.enter();
            me.entered = true;
        }
        stage.row();
        me.walk = SavedWalk();
        if (++me.done == 1)
            entered = &me.walk;
    };

    countingDeferred = true;
    for (bool ran = true; ran;) {
        ran = false;
        // The first stage sets the pace, a row per round; each later one follows as far as it may.
        if (ready(0)) {
            runRow(0);
            ran = true;
        }
        for (std::size_t s = 1; s < stages.size(); ++s) {
            while (ready(s)) {
                runRow(s);
                ran = true;
            }
        }
    }
    countingDeferred = false;

    // The passes entered again from the start's geometry, their rows counted and the stages'
    // after steps run in order: the same count, geometry and time table as pass after pass.
    RestoreWalk(start);
    for (std::size_t s = 0; s < stages.size(); ++s) {
        if (stages[s].enter) {
            UpdateArbeitsbereich();
            if (stages[s].progress)
                for (int row = 0; row < tracks[s].rows; ++row)
                    UpdatePixelCounter();
        }
        if (stages[s].after)
            stages[s].after();
    }
    return true;
}

BMFarbinterpolation014::WalkState BMFarbinterpolation014::SavedWalk() const
{
    return {mosaicRow,
            mosaicEnd,
            mosaicCell,
            mosaicRowEnd,
            {targetCell[0], targetCell[1], targetCell[2]},
            {workCell[0], workCell[1], workCell[2], workCell[3]},
            workFirstRow,
            workFirstCol,
            workRows,
            workCols,
            targetRow,
            targetCol,
            validRows,
            validCols,
            pass,
            currentDivisor,
            pixelRemainder};
}

void BMFarbinterpolation014::RestoreWalk(const WalkState& state)
{
    mosaicRow = state.mosaicRow;
    mosaicEnd = state.mosaicEnd;
    mosaicCell = state.mosaicCell;
    mosaicRowEnd = state.mosaicRowEnd;
    std::copy(std::begin(state.targetCell), std::end(state.targetCell), targetCell);
    std::copy(std::begin(state.workCell), std::end(state.workCell), workCell);
    workFirstRow = state.workFirstRow;
    workFirstCol = state.workFirstCol;
    workRows = state.workRows;
    workCols = state.workCols;
    targetRow = state.targetRow;
    targetCol = state.targetCol;
    validRows = state.validRows;
    validCols = state.validCols;
    pass = state.pass;
    currentDivisor = state.currentDivisor;
    pixelRemainder = state.pixelRemainder;
}
