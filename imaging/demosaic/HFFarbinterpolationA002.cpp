/*
 * Replaces the plain means for red and blue with the green at the target plus the mean difference
 * between colour and green at the surrounding samples. It reads greens back from the output plane,
 * so the green steps of a cell must have run before these.
 */
#include "imaging/demosaic/HFFarbinterpolationA002.h"

#include <cstdlib>

HFFarbinterpolationA002::HFFarbinterpolationA002(int period) : HFFarbinterpolationA001(period) {}

// R(0,-1), one cell late: the red samples of this cell and the previous one against their greens.
int HFFarbinterpolationA002::RotAufHellgruenInterpolation()
{
    Reads reads(*this);
    // Reds 100 and 110 with greens 90 and 94 give (210 - 184) >> 1 = 13, added to the green 95
    // between them: 108.
    const int v = G(reads, 0, -1) + ((In(reads, 0, -period) + In(reads, 0, 0) - G(reads, 0, -2) - G(reads, 0, 0)) >> 1);
    return Put(red, outRow, outCol - 1, Limit(v), reads);
}

// R(-1,0), one row pair late.
int HFFarbinterpolationA002::RotAufDunkelgruenInterpolation()
{
    Reads reads(*this);
    const int v = G(reads, -1, 0) + ((In(reads, -2, 0) + In(reads, 0, 0) - G(reads, -2, 0) - G(reads, 0, 0)) >> 1);
    return Put(red, outRow - 1, outCol, Limit(v), reads);
}

int HFFarbinterpolationA002::BlauAufHellgruenInterpolation()
{
    Reads reads(*this);
    const int v = G(reads, 0, 1) + ((In(reads, -1, s) + In(reads, 1, s) - G(reads, -1, 1) - G(reads, 1, 1)) >> 1);
    return Put(blue, outRow, outCol + 1, Limit(v), reads);
}

int HFFarbinterpolationA002::BlauAufDunkelgruenInterpolation()
{
    Reads reads(*this);
    // Column s - period is the blue site of the previous cell.
    const int v =
        G(reads, 1, 0) + ((In(reads, 1, s) + In(reads, 1, s - period) - G(reads, 1, 1) - G(reads, 1, -1)) >> 1);
    return Put(blue, outRow + 1, outCol, Limit(v), reads);
}


// R(-1,-1), one cell and one row pair late, from the red samples at outputs (0,0), (0,-2),
// (-2,0), (-2,-2).
int HFFarbinterpolationA002::RotAufBlauInterpolation()
{
    Reads reads(*this);
    const int r00 = In(reads, 0, 0), r0m = In(reads, 0, -period), rm0 = In(reads, -2, 0),
              rmm = In(reads, -2, -period);
    // A failed read must end the step here, before its value takes part in choosing the direction.
    if (!reads.Ok())
        return 1;
    const int cross = std::abs(rm0 - r0m), straight = std::abs(r00 - rmm);
    int term;
    // The diagonal whose two reds differ less is used: with rm0 100, r0m 104, r00 130 and rmm 90
    // the differences are 4 and 40, so cross wins; a tie averages all four.
    if (cross < straight)
        term = (r0m + rm0 - G(reads, 0, -2) - G(reads, -2, 0)) >> 1;
    else if (straight < cross)
        term = (r00 + rmm - G(reads, 0, 0) - G(reads, -2, -2)) >> 1;
    else
        term = (r0m + rm0 + r00 + rmm - G(reads, 0, -2) - G(reads, -2, 0) - G(reads, 0, 0) - G(reads, -2, -2)) >> 2;
    const int v = G(reads, -1, -1) + term;
    return Put(red, outRow - 1, outCol - 1, Limit(v), reads);
}

// B(0,0) from the blue samples at outputs (1,1), (1,-1), (-1,1), (-1,-1).
int HFFarbinterpolationA002::BlauAufRotInterpolation()
{
    Reads reads(*this);
    const int b11 = In(reads, 1, s), b1m = In(reads, 1, s - period), bm1 = In(reads, -1, s),
              bmm = In(reads, -1, s - period);
    if (!reads.Ok())
        return 1;
    const int cross = std::abs(b1m - bm1), straight = std::abs(b11 - bmm);
    int term;
    if (cross < straight)
        term = (b1m + bm1 - G(reads, 1, -1) - G(reads, -1, 1)) >> 1;
    else if (straight < cross)
        term = (b11 + bmm - G(reads, 1, 1) - G(reads, -1, -1)) >> 1;
    else
        term = (b1m + bm1 + b11 + bmm - G(reads, 1, -1) - G(reads, -1, 1) - G(reads, 1, 1) - G(reads, -1, -1)) >> 2;
    const int v = G(reads, 0, 0) + term;
    return Put(blue, outRow, outCol, Limit(v), reads);
}

gravimund::hfinterp::CellRule HFFarbinterpolationA002::InteriorRule() const
{
    // This has to match the overrides above: true selects colour differences for the cells run as
    // whole rows.
    return {gravimund::hfinterp::GreenRule::Directional, true};
}
