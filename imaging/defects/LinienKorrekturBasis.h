#pragma once
// The members and the set-up shared by the two point, column and row correction families
// (BlemishKorrektur000 and its variants, BlemishKorrektur2): the image and map of the run, the
// image's size and strides, the offsets of its first sample on the sensor, the border widths,
// the map's counts and vectors, and the written range.
#include <cstdint>

#include "imaging/base/CI2Matrix.h"
#include "imaging/defects/CBlemishPixel.h"
#include "imaging/defects/KorrekturHilfen.h"

namespace gravimund::defects {

class LinienKorrekturBasis {
public:
    CBlemishPixel* map = nullptr;
    CI2Matrix* image = nullptr;
    std::uint16_t* first = nullptr;
    std::uint16_t* end = nullptr;
    int rows = 0;
    int columns = 0;
    int lastRow = -1;
    int lastColumn = -1;
    int twoRows = 0;
    int threeRows = 0;
    int rowOffset = 0;
    int columnOffset = 0;
    int verticalBorder = 3;
    int horizontalBorder = 3;
    int pointCount = 0;
    int columnCount = 0;
    int rowCount = 0;
    PunktDefektVektor* pointVector = nullptr;
    SpaltenDefektVektor* columnVector = nullptr;
    ZeilenDefektVektor* rowVector = nullptr;
    int lowerLimit = 1;
    int upperLimit = 16383;

protected:
    // Size, strides, border widths and sample pointers from image (which holds samples).
    void TakeImage(CI2Matrix* image);
    // The three vectors and their valid counts from the stored map.
    void TakeMap();
    // Stores image and map, sets up, and runs points, columns and rows in order with the first
    // sample refreshed before each list: 1, or 0 (nothing done) without image, samples or map.
    template <class Self>
    static int RunLists(Self& self, CI2Matrix* image, CBlemishPixel* map)
    {
        if (!Korrigierbar(image, map))
            return 0;
        self.image = image;
        self.map = map;
        self.ParameterInitUndCheck();
        self.InitPointer();
        for (int i = 0; i < self.pointCount; ++i)
            self.PunktdefektKorrektur(i);
        self.InitPointer();
        for (int i = 0; i < self.columnCount; ++i)
            self.SpaltendefektKorrektur(i);
        self.InitPointer();
        for (int i = 0; i < self.rowCount; ++i)
            self.ZeilendefektKorrektur(i);
        return 1;
    }
    // Size and map from the stored image and map; the first sample again from the image.
    void TakeRun()
    {
        TakeImage(image);
        TakeMap();
    }
    void RefreshFirst() { first = image != nullptr ? image->data : nullptr; }
    std::uint16_t* At(int r, int c) const { return first + static_cast<std::ptrdiff_t>(r) * columns + c; }
    // The column segment at index shifted by both offsets, or the row segment as given, cut to
    // the image: false when it lies wholly outside (or there is no list).
    bool ColumnSegment(int index, int& c, int& r0, int& r1);
    bool RowSegment(int index, int& r, int& c0, int& c1);
    // The point estimate of 000 at the shifted point at index: the horizontal or the vertical candidate,
    // whichever is less active (a tie takes the vertical one), clamped to lo..hi. 1, or 0 when
    // the point or its samples lie outside the image. Inline, as most points of a run on a
    // border strip lie outside the strip and are turned away here without a call.
    int PointCorrection(int index, int lo, int hi)
    {
        if (first == nullptr || pointVector == nullptr)
            return 0;
        const PunktDefekt& d = (*pointVector)[index];
        const int r = d.row - rowOffset;
        const int c = d.column - columnOffset;
        if (r < 0 || r >= rows || c < 0 || c >= columns)
            return 0;
        return CorrectPoint(r, c, lo, hi);
    }
    // The estimate at (r, c) inside the image: 1, or 0 when its samples lie outside.
    int CorrectPoint(int r, int c, int lo, int hi);
    // Rows r0..r1 of column c (lines along the row) or columns c0..c1 of row r (lines along the
    // column): each pixel from the one-sided estimate near an edge, else from both sides,
    // weighted by the gradients or plain. 1, or 0 when the lines leave the image.
    int ColumnRun(int c, int r0, int r1, bool weighted, int lo, int hi);
    int RowRun(int r, int c0, int c1, bool weighted, int lo, int hi);
    // count pixels from start, along apart, on lines of step across them, at position pos of
    // 0..last of that line.
    int Run(int pos, int last, int border, std::uint16_t* start, std::ptrdiff_t along, int count,
            std::ptrdiff_t step, bool weighted, int lo, int hi);
};

}  // namespace gravimund::defects
