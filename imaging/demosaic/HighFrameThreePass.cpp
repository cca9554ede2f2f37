/*
 * Carries raw mosaic samples into the colour planes around the object's current cell. CopyGreen
 * and CopyGrey fill green straight from the mosaic; Red and Blue then read that plane down into
 * the next row pair, whose green must be finished first. Moving the cell and output position is
 * left to the caller.
 */
#include "imaging/demosaic/HighFrameThreePass.h"

namespace gravimund::hfinterp {

namespace {

// Reads relative to the current cell.
struct CellReads : HighFrameBase::Reads {
    CellReads(const HighFrameBase& o) : Reads(o), o(o) {}
    int In(int row, int col) { return Reads::In(o.cellRow + row, o.cellCol + col); }
    int G(int row, int col) { return Reads::Of(o.green, o.outRow + row, o.outCol + col); }
    // Held by reference, so offsets follow the object's position at the time of each read.
    const HighFrameBase& o;
};

}  // namespace

void ThreePassSteps::CopyGreen(HighFrameBase& o, int g)
{
    CellReads reads(o);
    const int top = reads.In(0, g), bottom = reads.In(1, 0);
    // Both samples are tested before either is stored, so a failed read leaves both outputs
    // untouched.
    if (!reads.Ok())
        return;
    o.Put(o.green, o.outRow, o.outCol + 1, top);
    o.Put(o.green, o.outRow + 2, o.outCol, bottom);
}

void ThreePassSteps::CopyGrey(HighFrameBase& o, int g)
{
    CellReads reads(o);
    const int s00 = reads.In(0, 0), s01 = reads.In(0, g), s10 = reads.In(1, 0), s11 = reads.In(1, g);
    if (!reads.Ok())
        return;
    o.Put(o.green, o.outRow, o.outCol, s00);
    o.Put(o.green, o.outRow, o.outCol + 1, s01);
    o.Put(o.green, o.outRow + 2, o.outCol, s10);
    o.Put(o.green, o.outRow + 2, o.outCol + 1, s11);
}

void ThreePassSteps::Red(HighFrameBase& o, int cellStep, int g, bool colourDifferences)
{
    const int row = o.outRow, col = o.outCol;
    {
        CellReads reads(o);
        o.Put(o.red, row, col, reads.In(0, 0), reads);
    }
    {
        CellReads reads(o);
        // Only the chosen branch is read: with g = 1 the plain mean needs mosaic columns 0 and 2,
        // whatever cellStep is.
        const int v = colourDifferences
                          ? reads.G(0, 1) + ((reads.In(0, cellStep) + reads.In(0, 0) - reads.G(0, 2) - reads.G(0, 0)) >> 1)
                          : (reads.In(0, g - 1) + reads.In(0, g + 1)) >> 1;
        o.Put(o.red, row, col + 1, o.Limit(v), reads);
    }
    CellReads here(o);
    // Mean red minus green of the rows above and below: reds 100 and 120 with greens 90 and 100
    // give 30 >> 1 = 15, so a green of 95 between them yields red 110.
    const int d = (here.In(0, 0) + here.In(2, 0) - here.G(0, 0) - here.G(4, 0)) >> 1;
    if (!here.Ok())
        return;
    o.Put(o.red, row + 2, col, o.Limit(here.G(2, 0) + d), here);
    // Separate reads, so a missing next cell costs (2,1) only; (2,0) is already stored.
    CellReads next(o);
    const int dNext = (next.In(0, cellStep) + next.In(2, cellStep) - next.G(0, 2) - next.G(4, 2)) >> 1;
    const int v = next.G(2, 1) + ((d + dNext) >> 1);
    o.Put(o.red, row + 2, col + 1, o.Limit(v), next);
}

void ThreePassSteps::Blue(HighFrameBase& o, int cellStep, int g, bool colourDifferences)
{
    const int row = o.outRow, col = o.outCol;
    {
        CellReads reads(o);
        o.Put(o.blue, row + 2, col + 1, reads.In(1, g), reads);
    }
    {
        CellReads reads(o);
        const int v = colourDifferences ? reads.G(2, 2) + ((reads.In(1, g + cellStep) + reads.In(1, g) - reads.G(2, 3) -
                                                             reads.G(2, 1)) >>
                                                            1)
                                        : (reads.In(1, cellStep - 1) + reads.In(1, cellStep + 1)) >> 1;
        o.Put(o.blue, row + 2, col + 2, o.Limit(v), reads);
    }
    CellReads here(o);
    // Output row 6 is row 2 of the next block, written by the next row pair's green pass.
    const int d = (here.In(1, g) + here.In(3, g) - here.G(2, 1) - here.G(6, 1)) >> 1;
    if (!here.Ok())
        return;
    o.Put(o.blue, row + 4, col + 1, o.Limit(here.G(4, 1) + d), here);
    CellReads next(o);
    const int dNext = (next.In(1, g + cellStep) + next.In(3, g + cellStep) - next.G(2, 3) - next.G(6, 3)) >> 1;
    const int v = next.G(4, 2) + ((d + dNext) >> 1);
    o.Put(o.blue, row + 4, col + 2, o.Limit(v), next);
}

}  // namespace gravimund::hfinterp
