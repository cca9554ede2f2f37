#pragma once
// Curvature demosaicing: green at red and blue pixels estimated along the row and along the
// column by a local least-squares colour ratio, blended by the curvature of each estimate field,
// isolated colour-difference peaks corrected, then red and blue by colour differences against
// the finished green. The two estimates live in the red and blue output planes until the last
// pass replaces them; two curvature planes are allocated per run. Five passes of border 2.
#include <functional>
#include <vector>

#include "imaging/demosaic/BMFarbinterpolation000.h"

class GRAVIMUND_API BMFarbinterpolation014 : public BMFarbinterpolation000 {
public:
    static constexpr int kPeakThreshold = 2000;

    BMFarbinterpolation014();
    ~BMFarbinterpolation014() override;

    int Interpolate(CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* red, CI2Matrix* green,
                    CI2Matrix* blue) override;
    // Base geometry, strides, the curvature planes (2 when one cannot be allocated), the
    // estimate-plane references and the peak threshold 2000.
    int ParameterInitUndCheck() override;
    // Frees the curvature planes; the base result.
    int ParameterExit() override;
    // ints[2] is the peak threshold; the next run sets it back to 2000. Return 1.
    int SetParameter(int* ints, double* doubles) override;
    int GetParameter(int* ints, double* doubles) override;

    // Walk of passes 1 to 3: the output planes, both estimate planes and both curvature planes.
    virtual int InitPointerBereich1();
    virtual int UpdatePointerUndWerteZeilenanfang1();
    virtual int UpdatePointerBayerzelle1();
    virtual int UpdatePointerZeilenende1();
    // Walk of pass 4: mosaic and green plane; a row ends two cells early.
    virtual int InitPointerBereich2();
    virtual int UpdatePointerUndWerteZeilenanfang2();
    virtual int UpdatePointerBayerzelle2();
    virtual int UpdatePointerZeilenende2();
    // Walk of pass 5: mosaic and the three output planes.
    virtual int InitPointerBereich4();
    virtual int UpdatePointerUndWerteZeilenanfang4();
    virtual int UpdatePointerBayerzelle4();
    virtual int UpdatePointerZeilenende4();
    // Per-cell steps; each returns 1.
    virtual int EinsZuEinsFarbuebernahme();
    virtual int BayermaskenFarbuebernahme1();
    virtual int BayermaskenFarbuebernahme4();
    virtual int GruenAufBlauInterpolation();
    virtual int GruenAufRotInterpolation();
    virtual int GruenAufHellgruenKruemmung();
    virtual int GruenAufDunkelgruenKruemmung();
    virtual int GruenKrmMinAufBayermaske();
    virtual int EckenMittelungAufBayermaske();
    virtual int RotAufHellgruenInterpolation();
    virtual int RotAufDunkelgruenInterpolation();
    virtual int RotAufBlauInterpolation();
    virtual int BlauAufHellgruenInterpolation();
    virtual int BlauAufDunkelgruenInterpolation();
    virtual int BlauAufRotInterpolation();
    // Green at the red or blue sample p along stride s; stores result and error, returns the result.
    virtual int KruemmungsInterpolation(uint16_t* p, int s);
    // p[-s] + p[+s] - 2 p[0] + 16384.
    virtual int Kruemmung_1d(uint16_t* p, int s);
    // Maximum minus minimum of p[-n s] ... p[+n s].
    virtual int Differenz_1d(uint16_t* p, int s, int n);
    // Colour at green position g / mosaic position m from the neighbours at -/+ sg and -/+ sm,
    // in 0 ... 16383.
    virtual int FarbKorrelation3(uint16_t* g, uint16_t* m, int sg, int sm);
    // |p[-s] + p[+s] - 2 p[0]|.
    virtual int Kruemmung1_1d(uint16_t* p, int s);
    // Mean of Kruemmung1_1d along s at the four direct neighbours of p (w the plane's columns).
    virtual int Kruemmung2_1d(uint16_t* p, int s, int w);
    // Replaces the green g[0] at the red or blue mosaic sample m when its colour difference
    // stands above or below all four same-colour neighbours' by more than the threshold.
    virtual int PikKorrektur(uint16_t* m, uint16_t* g);

    int mosaicColsMinus1 = 0;
    int mosaicColsPlus1 = 0;
    int targetColsMinus1 = 0;
    int targetColsPlus1 = 0;
    CI2Matrix verticalCurvature;
    CI2Matrix horizontalCurvature;
    // Estimate planes of passes 1 to 3: row-wise (red output), column-wise (blue output), then
    // the horizontal and the vertical curvature plane.
    CI2Matrix* workPlane[4] = {};
    CellPointers workCell[4];
    int lastResult = 0;
    int lastError = 0;
    int peakThreshold = kPeakThreshold;
    // The passes run as a row wavefront, each a few cell rows behind the ones before, so that
    // the rows a pass reads are still in the cache from the pass that wrote them; false runs
    // every pass over all its rows before the next. Both give the same planes, counts and
    // time-table entries (with the wavefront the entries are written when it ends). Runs that
    // send progress messages walk pass after pass.
    bool rowWavefront = true;

protected:
    // A step of a run: a pass of the cell walk (entered, then walked one row of cells at a
    // time), or, with no enter, the rows of a plane handled one at a time.
    struct Stage {
        std::function<void()> enter;
        std::function<void()> row;
        std::function<void(int)> planeRow;
        int planeRows = 0;
        // Plane rows above and below its own that the stage reads of what earlier stages write.
        int reach = 0;
        bool progress = false;
        // Once the stage is done: time-table entries.
        std::function<void()> after;
    };

    template <class Enter, class RowStart, class Steps, class NextCellOf, class NextRow>
    Stage PassStage(Enter enter, RowStart rowStart, Steps steps, NextCellOf nextCell, NextRow nextRow, int reach,
                    bool progress = false)
    {
        Stage stage;
        stage.enter = enter;
        stage.row = [this, rowStart, steps, nextCell, nextRow, progress] {
            WalkRow(rowStart, steps, nextCell, progress && !countingDeferred, nextRow);
        };
        stage.reach = reach;
        stage.progress = progress;
        return stage;
    }
    // A pass whose cells are handled a row at a time: steps(cells) takes the row's cells from
    // the pointers the row start placed, and the walk is left at the row's last cell, where
    // the cell steps leave it; with progress the row is counted there, as the cell walk counts.
    // workCells: the walk moves the work planes' cell pointers too.
    template <class Enter, class RowStart, class RowSteps, class NextRow>
    Stage RowPassStage(Enter enter, RowStart rowStart, RowSteps steps, NextRow nextRow, int reach,
                       bool workCells = false, bool progress = false)
    {
        Stage stage;
        stage.enter = enter;
        stage.row = [this, rowStart, steps, nextRow, workCells, progress] {
            rowStart();
            const int cells = mosaicCell < mosaicRowEnd ? static_cast<int>((mosaicRowEnd - mosaicCell + 1) / 2) : 0;
            steps(cells);
            SkipCells(cells - 1, workCells);
            if (progress && !countingDeferred)
                UpdatePixelCounter();
            nextRow();
        };
        stage.reach = reach;
        stage.progress = progress;
        return stage;
    }
    // Passes over walks 1, 2 and 4 with the given cell steps.
    template <class Steps>
    Stage Walk1Stage(Steps steps, int reach, bool progress = false)
    {
        return PassStage([this] { InitPointerBereich1(); }, [this] { UpdatePointerUndWerteZeilenanfang1(); }, steps,
                         [this] { UpdatePointerBayerzelle1(); }, [this] { UpdatePointerZeilenende1(); }, reach,
                         progress);
    }
    template <class Steps>
    Stage Walk2Stage(Steps steps, int reach)
    {
        return PassStage([this] { InitPointerBereich2(); }, [this] { UpdatePointerUndWerteZeilenanfang2(); }, steps,
                         [this] { UpdatePointerBayerzelle2(); }, [this] { UpdatePointerZeilenende2(); }, reach);
    }
    template <class Steps>
    Stage Walk4Stage(Steps steps, int reach, bool progress = false)
    {
        return PassStage([this] { InitPointerBereich4(); }, [this] { UpdatePointerUndWerteZeilenanfang4(); }, steps,
                         [this] { UpdatePointerBayerzelle4(); }, [this] { UpdatePointerZeilenende4(); }, reach,
                         progress);
    }
    // Passes over walks 1 and 2 with the given row steps.
    template <class RowSteps>
    Stage Walk1RowStage(RowSteps steps, int reach, bool progress = false)
    {
        return RowPassStage([this] { InitPointerBereich1(); }, [this] { UpdatePointerUndWerteZeilenanfang1(); }, steps,
                            [this] { UpdatePointerZeilenende1(); }, reach, true, progress);
    }
    template <class RowSteps>
    Stage Walk2RowStage(RowSteps steps, int reach)
    {
        return RowPassStage([this] { InitPointerBereich2(); }, [this] { UpdatePointerUndWerteZeilenanfang2(); }, steps,
                            [this] { UpdatePointerZeilenende2(); }, reach);
    }
    // The walk's cell pointers (with workCells those of the work planes too) moved on by the
    // cells, as that many cell moves of the plain walk.
    void SkipCells(int cells, bool workCells);
    // Pass 1: the measured greens and both green estimates at red and blue pixels.
    virtual Stage GreenEstimateStage(bool progress);
    // Every row of the plane set to the value.
    static Stage FillStage(CI2Matrix* plane, uint16_t value);
    // Passes 1 to 3: both green estimates, their curvatures and the blend into the green plane;
    // after(k) runs once pass k is done. With progress each row of cells is counted.
    void AppendGreenStages(std::vector<Stage>& stages, const std::function<void(int)>& after, bool progress = false);
    // Pass 5: red and blue by colour correlation against the finished green.
    Stage ColourStage();
    // The stages in order, as a row wavefront where it may run.
    void RunStages(std::vector<Stage>& stages);

private:
    // What a pass's walk moves or enters: the walk's pointers, the geometry and the count.
    struct WalkState {
        uint16_t* mosaicRow;
        uint16_t* mosaicEnd;
        uint16_t* mosaicCell;
        uint16_t* mosaicRowEnd;
        CellPointers targetCell[3];
        CellPointers workCell[4];
        int workFirstRow, workFirstCol, workRows, workCols;
        int targetRow, targetCol, validRows, validCols;
        int pass, currentDivisor, pixelRemainder;
    };
    WalkState SavedWalk() const;
    void RestoreWalk(const WalkState& state);
    // The stages as a row wavefront; false, with nothing run, when a pass has no rows.
    bool RunWavefront(std::vector<Stage>& stages);

    // Rows leave their progress to be counted after the wavefront, in the passes' order.
    bool countingDeferred = false;
};
