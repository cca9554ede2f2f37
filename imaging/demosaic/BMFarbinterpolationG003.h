#pragma once
// The checkerboard line on the checkerboard filters: green from SchachbrettFilter003, the
// colour differences (offset by the maximum) interpolated over the plane by
// SchachbrettFilter004, each shrunk toward zero by the local green error before it is added
// back to green. Two work planes of the mosaic's size per run; one monitor step.
#include "imaging/demosaic/BMFarbinterpolationG002.h"
#include "imaging/demosaic/RowWindow.h"

class GRAVIMUND_API BMFarbinterpolationG003 : public BMFarbinterpolationG002 {
public:
    // As the line's Interpolate; a work plane that cannot be allocated raises the int 2, with
    // nothing left allocated.
    int Interpolate(int a, CI2Matrix* mosaic, CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue) override;
    int GetBeschreibung(int size, int& length, char* text) override;

    // Per sample, with m the maximum and c the colour plane's difference (offset by m): c
    // shrunk toward m by the error plane's value, colour = green + c − m in [0, m]; green
    // limited to m. Returns 1.
    virtual int RotBlauRekonstruktion(CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue, CI2Matrix* error, int m);

protected:
    // The run's two work planes, handed back however the run ends: the thread keeps their blocks
    // for its next run, so that the pieces of a frame do not fault in fresh pages on every run.
    struct WorkPlanes {
        CI2Matrix d;
        CI2Matrix e;
        ~WorkPlanes();
    };
    // The common start of the filter forms: the planes checked, "Start", the work planes
    // ("Create"; the differences d cleared to 0 when the form reads samples it leaves unwritten,
    // the error e never, which every form writes whole first). The wavefront forms take blocks
    // of kWindowRows rows for row windows (RowWindow.h), the steps in turn whole planes. False
    // when the planes cannot serve a run.
    bool PrepareFilterRun(CI2Matrix* mosaic, CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue, WorkPlanes& work,
                          bool clearedDifferences, bool windows);
    // The green by SchachbrettFilter003, its monitor step and entry.
    void FilterGreen(int p, CI2Matrix* mosaic, CI2Matrix* green);
    // SchachbrettFilter004 of the differences into red (offset a) and blue (3 − a).
    void SpreadDifferences(int a, CI2Matrix* differences, CI2Matrix* red, CI2Matrix* blue);
    // Runs the steps as a row wavefront (RowWavefront.h): a class's own steps only, as the
    // checkerboard line's plain forms do.
    static void RunWavefront(int rows, std::initializer_list<gravimund::demosaic::WavefrontStep> steps);
    // Rows firstRow … endRow − 1 of the green filter and of the differences' spreading into one
    // colour plane (offset a).
    static void FilterGreenRows(int p, CI2Matrix* mosaic, CI2Matrix* green, int firstRow, int endRow);
    static void SpreadRows(int a, CI2Matrix* differences, CI2Matrix* colour, int firstRow, int endRow);
    // How far the spreading reads the differences above and below a row.
    static constexpr int kSpreadReach = 2;
    // Rows of a work plane's window: room for the views of the widest lag's chunk and some more,
    // so that the window moves its rows every few chunks rather than every one.
    static constexpr int kWindowRows = 48;

private:
    static void ShrunkColourRows(CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue, const CI2Matrix* error, int m,
                                 int firstRow, int endRow);
};
