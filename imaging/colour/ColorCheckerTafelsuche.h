#pragma once
// Measuring the patches of a colour chart in an image: a window inside every patch of the grid
// that the caller describes, with the mean and the standard deviation of each of the three
// channels, from 16386-bin histograms of the values 0 … 16383 (a value above enters as 16384).
// In a Bayer image the channels are, in this order, the pixels at the phase origin, the other
// two sites of each 2 × 2 cell together, and the pixels diagonal to the origin; a window that
// reaches the last row or column of the mosaic, or leaves it, gives (0, 0, 0).
//
// Both output vectors have their counts set to 0 and receive one triple per patch. A grid of
// more than kMaxChartPatches patches is refused with −1 and nothing is written; otherwise the
// functions return 1.
#include "gravimund_export.h"

class CI2Matrix;
class FarbTripelVektor;

inline constexpr int kMaxChartPatches = 65536;

#pragma pack(push, 4)

// An axis-parallel grid in pixel coordinates.
class GRAVIMUND_API ColorCheckerTafelsuche_Prm {
public:
    ColorCheckerTafelsuche_Prm() = default;
    ColorCheckerTafelsuche_Prm(const ColorCheckerTafelsuche_Prm&) = default;
    ColorCheckerTafelsuche_Prm& operator=(const ColorCheckerTafelsuche_Prm&) = default;
    virtual ~ColorCheckerTafelsuche_Prm();

    int topRow = 0;     // the first patch's top edge
    int bottomRow = 0;  // its bottom edge
    int nextTopRow = 0; // the top edge of the patch below it (vertical pitch = this − topRow)
    int patchesPerColumn = 0;
    int leftColumn = 0;     // the first patch's left edge
    int rightColumn = 0;    // its right edge
    int nextLeftColumn = 0; // the left edge of the patch to its right
    int columns = 0;        // chart columns
    int bayerPhase = 0;     // bit 0: the first channel in odd columns; bit 1: in odd rows
};

// A grid given by the centres of its four corner patches (any quadrilateral), with a fixed
// measuring window around each interpolated centre. Points are (row, column).
class GRAVIMUND_API ColorTableSearch_Prm {
public:
    ColorTableSearch_Prm() = default;
    ColorTableSearch_Prm(const ColorTableSearch_Prm&) = default;
    ColorTableSearch_Prm& operator=(const ColorTableSearch_Prm&) = default;
    virtual ~ColorTableSearch_Prm();

    double firstRowFirstRow = 0; // the first patch of the first chart row
    double firstRowFirstColumn = 0;
    double lastRowFirstRow = 0; // the first patch of the last chart row
    double lastRowFirstColumn = 0;
    double firstRowLastRow = 0; // the last patch of the first chart row
    double firstRowLastColumn = 0;
    double lastRowLastRow = 0; // the last patch of the last chart row
    double lastRowLastColumn = 0;
    int rows = 0; // chart rows
    int patchesPerRow = 0;
    double halfHeight = 0; // of the measuring window, in rows
    double halfWidth = 0;  // in columns
    int bayerPhase = 0;    // the Bayer form only
};

#pragma pack(pop)

static_assert(sizeof(ColorCheckerTafelsuche_Prm) == 8 + 9 * 4);
static_assert(sizeof(ColorTableSearch_Prm) == 8 + 8 * 8 + 2 * 4 + 2 * 8 + 4);

// The middle third of every patch (rows top + h/3 up to top + 2h/3, the same for columns, integer
// divisions), column by column, top to bottom within a column.
GRAVIMUND_API int ColorCheckerTafelsuche(ColorCheckerTafelsuche_Prm* p, CI2Matrix* bayer, FarbTripelVektor* mean,
                                         FarbTripelVektor* sigma);
// Sorts the three row edges ascending, and separately the three column edges. Returns 1.
GRAVIMUND_API int ColorCheckerTafelsuchePrmOrdnung(ColorCheckerTafelsuche_Prm* p);
// Row by row over the quadrilateral grid; the window bounds are truncated toward zero, the upper
// ones exclusive. A grid of one row or one patch per row measures the first corner's window only.
GRAVIMUND_API int ColorTableSearch(ColorTableSearch_Prm* p, CI2Matrix* bayer, FarbTripelVektor* mean,
                                   FarbTripelVektor* sigma);
// The same window in each of three planes, one channel per plane, clipped to the planes; a window
// wholly outside them (or an empty plane) gives (0, 0, 0).
GRAVIMUND_API int ColorTableSearch(ColorTableSearch_Prm* p, CI2Matrix* plane1, CI2Matrix* plane2, CI2Matrix* plane3,
                                   FarbTripelVektor* mean, FarbTripelVektor* sigma);
