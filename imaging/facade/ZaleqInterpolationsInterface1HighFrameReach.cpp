// What the HighFrame objects read and write around an output sample, in the groups of their tile
// geometry (rows: g1 mosaic rows; columns: g2 mosaic columns, a half cell on the A line, a
// quarter cell on the B line, a whole cell on the D line). A tile needs the samples that feed the
// cells it keeps: the rows and columns a cell reads and writes beside itself, the first row and
// column that the geometry never processes, and the rest of a cell that a target part ends in.
// Each number is the least with which every tile keeps the values of the full margins (tested,
// one group less changes them); groups before a tile's target move its start and so go in whole
// cells, in the cell grid of the full margin.
#include "imaging/facade/ZaleqInterpolationsInterface1.h"

using Reach = RandBereiche000::Reach;

std::optional<Reach> ZaleqInterpolationsInterface1::HighFrameReach(HighFrameLine line, int code) const
{
    switch (line) {
    case HighFrameLine::A: {
        // Rows: the first two are never processed and a row pair reads and writes the pair
        // above; below, what a pair reads and the two rows kept free. Columns: A001 reads a
        // period left. 001 takes a cell's left pair from the cell before (a row's first cell
        // reads its own, which differs), and A002 and A003 finish colour differences a cell
        // late: a cell more.
        if (code == 3003 || (code == 3002 && hfGeometry[0] != 12))
            return Reach{4, 3, 2, 2};
        return code == 3002 ? Reach{4, 3, 4, 2} : Reach{4, 4, 4, 3};
    }
    case HighFrameLine::B: {
        // Rows as the A line above; below, three passes, each over the rows the one before
        // wrote. Columns: a cell and a half before (a full margin of 14 or 22 quarters puts
        // the tile's cell grid half a cell off its start), a period and two columns after.
        const int quarter = hfGeometry[2] > 0 ? hfGeometry[2] : 1;
        return Reach{4, 6, 6, (4 * quarter + 2 + quarter - 1) / quarter};
    }
    case HighFrameLine::D:
        // Rows: the first pair is never processed and the passes read the pair above; below,
        // the six output rows pass 4 and the mosaic reads reach. Columns: two left of a cell,
        // one past its period.
        return Reach{2, 4, 1, 1};
    default: return std::nullopt;
    }
}
