#pragma once
// Root of the colour-tone demosaicing line: the geometry of a run (region, mosaic, three output
// planes and the working area aligned to whole Bayer cells), the step machinery (a border by
// which the working area shrinks when a step begins, a progress interval per step, the current
// step), the output limits, the time table and the description. Progress goes to an
// AblaufUeberwachung; an abort it raises leaves the run as its integer exception.
//
// A traversal group follows one plane through a step: a row pointer at the first cell of the
// current row of cells and the cell pointers of the current cell. Groups are only placed when
// the step's area holds a cell and only moved while another cell follows, so no pointer is ever
// formed outside its plane.
#include <cstdint>

#include "gravimund_export.h"
#include "imaging/base/AblaufUeberwachung.h"
#include "imaging/base/CBereich.h"
#include "imaging/base/CI2Matrix.h"
#include "imaging/base/CTimeTable.h"

class GRAVIMUND_API BMFarbinterpolationD000 {
public:
    static constexpr int kMaxSteps = 40;

    BMFarbinterpolationD000();
    BMFarbinterpolationD000(const BMFarbinterpolationD000&) = delete;
    BMFarbinterpolationD000& operator=(const BMFarbinterpolationD000&) = delete;

    virtual ~BMFarbinterpolationD000();
    // Runs the algorithm: 0, or the code of ParameterInitUndCheck.
    virtual int Interpolate(CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* red, CI2Matrix* green,
                            CI2Matrix* blue) = 0;
    // Working area of the stored region and mosaic; geometry of the stored planes. 0, or 1 for
    // planes the run would leave (missing, smaller than the region, of unequal geometry).
    virtual int ParameterInitUndCheck();
    // Returns 1.
    virtual int ParameterExit();
    // Shrinks the working area by the current step's border on every side. Returns 1.
    virtual int UpdateArbeitsbereich();
    // The base's traversal set: the mosaic and the (0,0) position of each output plane.
    virtual int InitPointerBereich();
    virtual int UpdatePointerUndWerteZeilenanfang();
    virtual int UpdatePointerBayerzelle();
    virtual int UpdatePointerZeilenende();
    // Adds "name : planeRows planeCols 0 0 " under the next entry number. Returns 1.
    virtual int UpdateZeitTabelle(const char* name);
    // The border a caller adds around the wanted output.
    virtual int GetMaxRand();
    // Stores the monitor (null: no progress reporting). Returns 1.
    virtual int SetAblaufUeberwachung(AblaufUeberwachung* monitor);
    // Stores region and mosaic and predicts the progress messages of a run.
    virtual int GetMaxSendCount(CBereich_Offset* region, CI2Matrix* mosaic);
    // The base reads and writes nothing. Return 1.
    virtual int SetParameter(int* ints, double* doubles);
    virtual int GetParameter(int* ints, double* doubles);
    // Packs the description lines into text. Returns 0.
    virtual int GetBeschreibung(int size, int& length, char* text);

    // Which planes a traversal group follows; a traversal set is a combination.
    static constexpr unsigned kMosaicGroup = 1u << 0;
    static constexpr unsigned kRedGroup = 1u << 1;
    static constexpr unsigned kGreenGroup = 1u << 2;
    static constexpr unsigned kBlueGroup = 1u << 3;

    // A plane's pointers at the current cell: (0,0), (0,1), (1,0), (1,1).
    struct PlaneGroup {
        uint16_t* row = nullptr;
        uint16_t* p00 = nullptr;
        uint16_t* p01 = nullptr;
        uint16_t* p10 = nullptr;
        uint16_t* p11 = nullptr;
    };

    CBereich_Offset* region = nullptr;
    CI2Matrix* mosaic = nullptr;
    CI2Matrix* red = nullptr;
    CI2Matrix* green = nullptr;
    CI2Matrix* blue = nullptr;
    int stepCount = 0;
    int step = 0;
    int border[kMaxSteps] = {};
    AblaufUeberwachung* monitor = nullptr;
    int sendInterval[kMaxSteps] = {};

    // Traversal state: the mosaic's row and cell pointer, the rows of cells and the cells per row
    // of the current step, and the output planes' groups.
    uint16_t* mosaicRow = nullptr;
    uint16_t* mosaicCell = nullptr;
    int cellRows = 0;
    int cellCols = 0;
    PlaneGroup redGroup;
    PlaneGroup greenGroup;
    PlaneGroup blueGroup;

    int mosaicRows = 0;
    int mosaicCols = 0;
    int mosaicRows2 = 0;
    int mosaicCols2 = 0;
    // Working area in mosaic coordinates.
    int areaRow = 0;
    int areaCol = 0;
    int areaRows = 0;
    int areaCols = 0;
    int planeRows = 0;
    int planeCols = 0;
    int planeRows2 = 0;
    int planeCols2 = 0;
    int planeCols3 = 0;
    // Working area in plane coordinates; planeAreaCols is what the monitor hears after a row.
    int planeAreaRow = 0;
    int planeAreaCol = 0;
    int planeAreaRows = 0;
    int planeAreaCols = 0;
    int minimum = 1;
    int maximum = 0x3FFF;
    int entryCounter = 0;
    CTimeTable* timeTable;

protected:
    // Runs the cells of one step: places the set's groups, then visits every cell of the area
    // row by row, calls cell() per cell, moves the groups and reports each row of cells to the
    // monitor (unless reportRows is false: the caller then reports the step as a whole).
    template <class Init, class RowStart, class Cell, class NextCell, class NextRow>
    void VisitCells(Init init, RowStart rowStart, Cell cell, NextCell nextCell, NextRow nextRow,
                    bool reportRows = true)
    {
        VisitRows(init, rowStart,
                  [this, &cell, &nextCell] {
                      for (int j = cellCols; j > 0; --j) {
                          cell();
                          if (j > 1)
                              nextCell();
                      }
                  },
                  nextRow, reportRows);
    }

    // As VisitCells, for work done a whole row of cells at a time: row() per row of cells.
    template <class Init, class RowStart, class Row, class NextRow>
    void VisitRows(Init init, RowStart rowStart, Row row, NextRow nextRow, bool reportRows = true)
    {
        init();
        if (monitor != nullptr)
            monitor->SetSendCountIntervall(sendInterval[step]);
        const int rows = cellRows;
        for (int i = 0; i < rows; ++i) {
            rowStart();
            row();
            if (i + 1 < rows)
                nextRow();
            if (reportRows && monitor != nullptr)
                monitor->UpdatePixelCounter(planeAreaCols);
        }
    }

    // The time-table entry of the finished step; the next step begins.
    void EndStep(const char* name)
    {
        UpdateZeitTabelle(name);
        ++step;
    }

    // Shrinks the area for the current step and places the groups of the given set at the
    // area's first cell; an area without a whole cell places nothing and visits nothing.
    bool PlaceArea(unsigned groups);
    // Cell pointers of the given groups at the start of the current row of cells.
    void StartRow(unsigned groups);
    // One cell to the right, two rows down.
    void AdvanceCell(unsigned groups);
    void AdvanceRow(unsigned groups);
    // Places a plane group at plane position (row, col) with the plane stride.
    void PlaceGroup(PlaneGroup& group, CI2Matrix* plane, int row, int col) const;

private:
    void ComputeWorkingArea();
};
