#pragma once
// Geometry of the border tiles of a demosaicing run whose output has the mosaic's geometry.
// A run over a region leaves a border of r samples unprocessed on each side; each side is then
// processed as a tile of its own: cut out of the mosaic with a margin e = 2r + 2, its
// surroundings outside the mosaic filled by mirroring, and the useful part of the tile's result
// copied back. Source tiles are in mosaic coordinates with their own Bayer offset, target parts
// and the core region in output coordinates. The stored region is brought into the mosaic on
// construction (clamped); its height and width are those of the region as given.
#include <cstdint>
#include <optional>

#include "imaging/base/CBereich.h"

class CI2Matrix;

class RandBereiche000 {
public:
    RandBereiche000(const CI2Matrix& mosaic, const CBereich_Offset& region);
    virtual ~RandBereiche000();

    // Border width r = max(width, 2). Returns 1.
    virtual int SetRand(int width);
    // Source tile and target part of one side. Return 1.
    virtual int GetLinkenRandBereich(CBereich_Offset& source, CBereich& target);
    virtual int GetRechtenRandBereich(CBereich_Offset& source, CBereich& target);
    virtual int GetOberenRandBereich(CBereich_Offset& source, CBereich& target);
    virtual int GetUnterenRandBereich(CBereich_Offset& source, CBereich& target);
    // Sets the Bayer offset of region as a matrix of its own, from the stored region's offset
    // and the parities of region's first row and column. Returns 1.
    virtual int SetRotOffset(CBereich_Offset& region);
    // Clamps the stored region into the mosaic; a last row or column before the first is
    // raised to it. Returns 1.
    virtual int RandBereichMatrixAbgleich();
    // Fills tile from the mosaic part source covers; what lies outside the mosaic is mirrored
    // about the edge sample without repeating it, so the Bayer phase is kept. 0; 1, with
    // nothing written, when tile is smaller than source, a side lies a full mosaic width or
    // height (or more) outside, or the copied part cannot feed the mirrored margins.
    virtual int CreateBrcAlgRandCopy(const CBereich_Offset& source, const CI2Matrix& mosaic, CI2Matrix& tile);
    // Copies the target part from the tile result (its first sample at TargetStart) into
    // output, clipped to the output plane and to the tile result. 0; 1 when it had to clip.
    virtual int CopyBrc(const CBereich& target, const CI2Matrix& tileResult, CI2Matrix& output);
    // Where a tile result holds its target part's first sample: row e, column e (e cut to the
    // reach before the part), in the geometry's output rows and columns.
    struct TileStart {
        int64_t row, col;
    };
    virtual TileStart TargetStart() const;
    // Writes the core region, the part the whole-region run produces correctly. Returns 0.
    virtual int SetKernBrc(CBereich& core);

    // What a run reads and writes around each output sample it keeps, in the geometry's groups
    // (g1 mosaic rows and g2 mosaic columns in the HighFrame geometries, one sample in the plain
    // one): before is above and left, after below and right.
    struct Reach {
        int rowsBefore;
        int rowsAfter;
        int colsBefore;
        int colsAfter;
    };
    // Cuts every tile's margins to reach (each at most e), so that a tile holds its target part
    // and what the run needs to compute it. Groups before move a tile's start: a run whose cells
    // span several groups needs whole cells there to keep its cell grid.
    void SetReach(const Reach& reach);

protected:
    // Stores the mosaic's size and the region as given; the derived geometries finish the setup.
    RandBereiche000(int mosaicRows, int mosaicCols, const CBereich_Offset& region);

    // What the tile operations of one geometry need, in 64 bits so that no sum overflows.
    struct TileGeometry {
        int64_t rowsBefore;       // mosaic rows a tile reaches above the rows it keeps
        int64_t rowsAfter;        // and below them
        int64_t colsBefore;       // mosaic columns a tile reaches left of the columns it keeps
        int64_t colsAfter;        // and right of them
        int64_t rowBorder;        // mosaic rows of the top and bottom border
        int64_t colBorder;        // mosaic columns of the left and right border
        int64_t targetRowBorder;  // output rows of the top and bottom border
        int64_t targetColBorder;  // output columns of the left and right border
        int64_t outputRows;
        int64_t outputCols;
    };
    enum class Side { Left, Right, Top, Bottom };

    // e = 2r + 2.
    int64_t Margin(int width) const;
    // Groups of margin before and after a tile's target part: e (rowGroups, colGroups), or the
    // reach where that is smaller.
    struct MarginGroups {
        int64_t rowsBefore, rowsAfter, colsBefore, colsAfter;
    };
    MarginGroups Margins(int64_t rowGroups, int64_t colGroups) const;
    // The tiles of border widths rowWidth and colWidth: the mosaic's rows and columns in steps of
    // scale.rows and scale.cols, the output's borders in steps of scale.outRows and scale.outCols.
    struct Scales {
        int64_t rows, cols, outRows, outCols;
    };
    TileGeometry ScaledGeometry(int rowWidth, int colWidth, Scales scale, int64_t outputRows,
                                int64_t outputCols) const;
    int SideTile(Side side, const TileGeometry& geometry, CBereich_Offset& source, CBereich& target);
    int WriteCore(const TileGeometry& geometry, CBereich& core) const;
    // CopyBrc with the target part's first sample at (startRow, startCol) of the tile result.
    int CopyTarget(const CBereich& target, const CI2Matrix& tileResult, CI2Matrix& output, int64_t startRow,
                   int64_t startCol) const;
    // Rows (and columns) clamped into the mosaic as the plain geometry does.
    void ClampRows();

    int marginFactor = 2;
    int marginAddend = 2;
    int mosaicRows = 0;
    int mosaicCols = 0;
    int border = 3;
    CBereich_Offset region;
    int height = 0;
    int width = 0;

private:
    TileGeometry Geometry() const;

    std::optional<Reach> reach_;
};
