#pragma once
// Common ground of the HighFrame demosaicing classes. A HighFrame mosaic keeps every sensor
// column but far fewer rows; the classes walk it in cells of one row pair and one period (or half
// a period) of columns and write a reduced image addressed from the region's corner.
//
// ParameterInitUndCheck aligns the working area: its first row and column are a red site, two
// mosaic rows stay above and below it and one column to its right, and the filled output area
// (oy, ox, nr, nc) fits the planes. The three output planes must share one geometry; planes that
// do not, a missing mosaic or an unusable period give an empty area, so a run writes nothing.
//
// Every read and write of a step goes through the checks below: a value whose inputs or position
// fall outside the mosaic or the planes is left unwritten (such positions belong to the border
// that the caller's tiling fills), and nothing is ever touched outside the buffers.
#include <cstdint>
#include <type_traits>

#include "gravimund_export.h"
#include "imaging/base/CBereich.h"
#include "imaging/base/CI2Matrix.h"

class GRAVIMUND_API HighFrameBase {
public:
    static constexpr int kMaxPasses = 20;

    HighFrameBase(const HighFrameBase&) = default;
    HighFrameBase& operator=(const HighFrameBase&) = default;
    virtual ~HighFrameBase();

    // Aligns the working area to the stored region, mosaic and planes. Returns 1.
    virtual int ParameterInitUndCheck();
    // Applies the current pass's inset to the area and moves on to the next pass. Returns 1.
    virtual int UpdateArbeitsbereich();
    // Mirrors the filled area of a plane outward, the edge row and column repeated. Returns 1.
    virtual int RandSpiegelung(CI2Matrix* plane);
    // Shrinks the filled area by the four widths and mirrors the three stored planes. Returns 1.
    virtual int RandSpiegelung(int top, int left, int bottom, int right);
    // The border the caller's tiling adds around the wanted output.
    virtual int GetMaxRand();
    // Packs the two description lines into text. Returns 0.
    virtual int GetBeschreibung(int capacity, int& length, char* text);

    CBereich_Offset* region = nullptr;
    CI2Matrix* mosaic = nullptr;
    CI2Matrix* red = nullptr;
    CI2Matrix* green = nullptr;
    CI2Matrix* blue = nullptr;
    int passCount = 0;
    int pass = 0;
    int insets[kMaxPasses] = {};

    // Mosaic rows and columns (the row stride); first processed row and column (a red site);
    // processed rows (even) and columns; output plane size; first output row and column and the
    // output rows and columns filled.
    int mosaicRows = 0;
    int mosaicCols = 0;
    int ys = 0;
    int xs = 0;
    int n = 0;
    int m = 0;
    int planeRows = 0;
    int planeCols = 0;
    int oy = 0;
    int ox = 0;
    int nr = 0;
    int nc = 0;

    // The current cell: its red site in the mosaic and its output (0,0).
    int cellRow = 0;
    int cellCol = 0;
    int outRow = 0;
    int outCol = 0;

    int lowest = 1;
    int highest = 16383;
    // Mosaic columns per cell row of output sites; fixed at 12 in the classes without a choice.
    int period = 12;

    // Reads of one value: a read outside the mosaic or a plane spoils the value.
    class Reads {
    public:
        explicit Reads(const HighFrameBase& object) : object_(object), checked_(!object.cellInside) {}
        int In(int row, int col)
        {
            if (checked_ && !object_.InMosaic(row, col)) {
                ok_ = false;
                return 0;
            }
            return object_.Sample(row, col);
        }
        int Of(const CI2Matrix* plane, int row, int col)
        {
            if (checked_ && (plane == nullptr || !object_.InPlanes(row, col))) {
                ok_ = false;
                return 0;
            }
            return plane->data[static_cast<long>(row) * object_.planeCols + col];
        }
        bool Ok() const { return ok_; }

    private:
        const HighFrameBase& object_;
        bool checked_;
        bool ok_ = true;
    };

    // The reads of a cell that lies inside the buffers (cellInside): unchecked, never spoilt.
    class UncheckedReads {
    public:
        explicit UncheckedReads(const HighFrameBase& object) : object_(object) {}
        int In(int row, int col) { return object_.Sample(row, col); }
        int Of(const CI2Matrix* plane, int row, int col)
        {
            return plane->data[static_cast<long>(row) * object_.planeCols + col];
        }
        bool Ok() const { return true; }

    private:
        const HighFrameBase& object_;
    };

    // Runs step with the type of the reads the current cell needs (as std::type_identity).
    template <class Step>
    void WithCellReads(Step step) const
    {
        if (cellInside)
            step(std::type_identity<UncheckedReads>{});
        else
            step(std::type_identity<Reads>{});
    }

    // Whether every read and write of the current cell lies inside the buffers, so that its
    // values skip the checks: the cell's reach in mosaic rows and columns and in output rows and
    // columns around its red site and its output (0,0), all three planes present.
    struct Reach {
        int up, down, left, right;
        int outUp, outDown, outLeft, outRight;
    };
    Reach cellReach{};
    void MarkCell()
    {
        const Reach& reach = cellReach;
        cellInside = red != nullptr && green != nullptr && blue != nullptr && InMosaic(cellRow - reach.up, cellCol - reach.left) &&
                     InMosaic(cellRow + reach.down, cellCol + reach.right) &&
                     InPlanes(outRow - reach.outUp, outCol - reach.outLeft) &&
                     InPlanes(outRow + reach.outDown, outCol + reach.outRight);
    }
    bool cellInside = false;

    // Whether the mosaic and the planes present share no sample. The runs of whole cells write in
    // another order than the per-cell steps, which gives the same planes only for buffers apart.
    bool BuffersApart() const;

    bool InMosaic(int row, int col) const
    {
        return static_cast<unsigned>(row) < static_cast<unsigned>(mosaicRows) &&
               static_cast<unsigned>(col) < static_cast<unsigned>(mosaicCols);
    }
    // A mosaic sample the geometry keeps inside (rows ys - 2 .. ys + n + 1, columns xs - 2 .. xs + m).
    int Sample(int row, int col) const
    {
        return mosaic->data[static_cast<long>(row) * mosaicCols + col];
    }
    bool InPlanes(int row, int col) const
    {
        return static_cast<unsigned>(row) < static_cast<unsigned>(planeRows) &&
               static_cast<unsigned>(col) < static_cast<unsigned>(planeCols);
    }
    // Stores the low 16 bits of value at (row, col) when the reads were good and the position is
    // inside the planes. Returns the value written, or 1 when nothing was.
    template <class AnyReads>
    int Put(CI2Matrix* plane, int row, int col, int value, const AnyReads& reads)
    {
        return reads.Ok() ? Put(plane, row, col, value) : 1;
    }
    int Put(CI2Matrix* plane, int row, int col, int value)
    {
        if (plane == nullptr || !InPlanes(row, col))
            return 1;
        plane->data[static_cast<long>(row) * planeCols + col] = static_cast<uint16_t>(value);
        return value;
    }
    int Limit(int value) const { return value < lowest ? lowest : (value > highest ? highest : value); }

protected:
    // Keeps a call's region, mosaic and planes; false (nothing to run) when a plane is missing.
    bool Store(CBereich_Offset* callRegion, CI2Matrix* callMosaic, CI2Matrix* r, CI2Matrix* g, CI2Matrix* b)
    {
        region = callRegion;
        mosaic = callMosaic;
        red = r;
        green = g;
        blue = b;
        return r != nullptr && g != nullptr && b != nullptr;
    }

    // How the processed mosaic maps onto the output planes.
    enum class Output {
        // One output row per mosaic row, two output columns per period (sizes from red).
        SameRows,
        // Twice the rows, one output column per quarter period (sizes from green, or from red).
        DoubledRows,
        DoubledRowsRedSized,
        // Twice the rows, four output columns per period (sizes from green).
        FourColumns,
    };

    HighFrameBase(int period, int firstColumnBound, Output output, const char* firstDescriptionLine);

private:
    void MirrorPlane(CI2Matrix& plane) const;

    int firstColumnBound_;
    Output output_;
    const char* firstLine_;
};
