#pragma once
// The checkerboard green line's plain form: green from the smoothed green checkerboard, the
// colour differences of the colour rows (values, or the mean of the two neighbours at green
// columns), the rows between them the mean of the rows above and below, colour = green plus
// difference. Four steps, one monitor step each.
#include <initializer_list>
#include <vector>

#include "imaging/demosaic/BMFarbinterpolationG000.h"
#include "imaging/demosaic/RowWavefront.h"

class GRAVIMUND_API BMFarbinterpolationG001 : public BMFarbinterpolationG000 {
public:
    int Interpolate(int a, CI2Matrix* mosaic, CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue) override;
    int GetMaxSendCount(CBereich_Offset* region, CI2Matrix* mosaic) override;
    int GetMaxRand() override;
    int GetBeschreibung(int size, int& length, char* text) override;

    // The green plane of green phase p. Returns BayerGruenEbene's result.
    virtual int InterpolateGruen(int p, CI2Matrix* mosaic, CI2Matrix* green);
    // On the rows of the colour of offset a: mosaic − green (signed 16 bits) at its columns, the
    // mean of the two neighbouring differences at the green columns between them, the nearest
    // difference at a green column on the edge. Returns 1.
    virtual int FarbdifferenzInFarbzeile(int a, CI2Matrix* mosaic, CI2Matrix* green, CI2Matrix* out);
    // The other rows: the mean of the rows above and below, a copy of the nearest colour row on
    // the edge. Returns 1.
    virtual int FarbdifferenzInGruenzeile(int a, CI2Matrix* out);
    // out = green + difference, limited to [minimum, maximum]. Returns 1.
    virtual int FarbRekonstruktion(CI2Matrix* green, CI2Matrix* out);

protected:
    // The three colour steps after the green, each with its monitor step and entry.
    void ColourSteps(int a, CI2Matrix* mosaic, CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue);
    // The colour steps as rows of a wavefront (RowWavefront.h) from lag rows behind the front,
    // after the given steps that write green, then the monitor steps and entries of all. For a
    // class's own steps only: a derived class may replace one, so it runs them in turn.
    void ColourWavefront(int a, CI2Matrix* mosaic, CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue,
                         std::vector<gravimund::demosaic::WavefrontStep> greenSteps, int lag,
                         std::initializer_list<const char*> greenEntries);
    // The step's monitor step and its time-table entry.
    void StepDone(const char* entry);
    // Rows firstRow … endRow − 1 of the three colour steps.
    void ColourRowDifferences(int a, const CI2Matrix* mosaic, const CI2Matrix* green, CI2Matrix* out, int firstRow,
                              int endRow) const;
    static void GreenRowDifferences(int a, CI2Matrix* out, int firstRow, int endRow);
    void ReconstructRows(const CI2Matrix* green, CI2Matrix* out, int firstRow, int endRow) const;

    // Rows per wavefront chunk: the planes' rows a chunk's steps touch stay in the core's cache.
    static constexpr int kWavefrontChunk = 8;
};
