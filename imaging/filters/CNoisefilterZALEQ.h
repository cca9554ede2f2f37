#pragma once
// Edge-preserving noise filter for one 16-bit plane or the four sites of a Bayer mosaic. An
// edge map from a gradient scaled by the local brightness, smoothed by a 5 x 5 mean, decides
// per pixel: away from edges the mean of the flat neighbours of its 3 x 3, 5 x 5 or 7 x 7 mask
// (or, in the region-growing mode, a weighted mean over a region grown from it); next to an
// edge the mean of the flat pixels connected to it, or its own value. Nothing is reported:
// calls it cannot serve leave the output as it was. Samples above the largest grey value are
// scaled as that value.
#include <cstdint>
#include <vector>

#include "gravimund_export.h"
#include "imaging/base/CBereich.h"
#include "imaging/base/CI2Matrix.h"

class GRAVIMUND_API CNoisefilterZALEQ {
public:
    CNoisefilterZALEQ();
    // Works on the two planes when both have the same size: edge parameter 0.1, edge factor 1.25.
    CNoisefilterZALEQ(CI2Matrix* input, CI2Matrix* output);
    // The maps and the views cannot be shared; the facade holds its filter by value only.
    CNoisefilterZALEQ(const CNoisefilterZALEQ&) = delete;
    CNoisefilterZALEQ& operator=(const CNoisefilterZALEQ&) = delete;
    ~CNoisefilterZALEQ();

    // Largest grey value, edge parameter, filter span, dark ramp and knee (stored as 0.05 unless
    // strictly between 0 and 0.5); recomputes the edge factor and rebuilds the table.
    int SetParameter(int maxGrey, double edgeParameter, int span, bool darkRamp, double knee);
    int GetParameter(int* maxGrey, double* edgeParameter, int* span, bool* darkRamp, double* knee);
    // 0.125 / p for 0 < p < 1, 0 for p >= 1, the largest grey value for p <= 0; the table stays.
    int SetEdgeFactor(double p);
    int SetFilterSpan(int span);
    int SetFilterWindow(CBereich window);
    int SetModeSobel(bool sobel);
    int SetModeMask(int mask);
    // Type 0: all weights 1; type 1: the weights of the current span (3, 5 or 7).
    int SetFilterTyp(int type);
    // Takes both views; the maps get the output's size and are zeroed.
    int SetInputOutput(CI2Matrix* input, CI2Matrix* output);

    // Filters the input view into the output view.
    int Work();
    // Filters the region's rectangle of the input plane into output (of the rectangle's size).
    int Work(CBereich_Offset* region, CI2Matrix* input, CI2Matrix* output);
    // The same for each of the four sites of a mosaic's 2 x 2 cell as a plane of its own.
    int WorkBM(CBereich_Offset* region, CI2Matrix* input, CI2Matrix* output);

    double EdgeFactor() const { return edgeFactor_; }
    const std::vector<double>& Table() const { return table_; }
    const short* Kernel() const { return &kernel_[0][0]; }
    CI2Matrix EdgeMap() { return MapView(edgeMap_); }
    CI2Matrix SmoothedEdgeMap() { return MapView(smoothMap_); }
    CI2Matrix FlatMap() { return MapView(flatMap_); }

protected:
    void GenerateLUT(bool darkRamp, double knee);
    // Running 5 x 5 mean of the edge map along a row.
    double InitMV5(int row, int col, const uint16_t* plane, int cols);
    double UpdateMV5();
    // Running masked mean of mask n at (row, col) and one column on.
    double InitMVMask3(int row, int col);
    double InitMVMask5(int row, int col);
    double InitMVMask7(int row, int col);
    double UpdateMVMask3(int maskMode);
    double UpdateMVMask5(int maskMode);
    double UpdateMVMask7(int maskMode);
    // Switches the running masked mean to another mask at the current pixel (7, 5, 3 in any
    // pair); 0 for any other pair.
    double UpdateMVChange(int newSize, int oldSize);
    // Mean of the flat pixels 4-connected to the centre inside the mask.
    double Connection3();
    double Connection5();
    double Connection7();
    void Neighborhood4(int row, int col);
    // Region growing: the window grids at the first pixel of a row, then one column on.
    void InitMatrix(int row, int col);
    void UpdateMatrix();
    unsigned short WorkSobel(int row, int col, int indexInRow, unsigned short* weightSum);
    void BorderTopBottom(int fromRow, int toRow, int count, int skip, unsigned short** in, unsigned short** out);
    void BorderLeftRight(int from, int to, unsigned short** in, unsigned short** out);

private:
    struct Map {
        std::vector<uint16_t> data;
        int rows = 0;
        int cols = 0;
    };
    static CI2Matrix MapView(Map& map);
    void MakeMaps(int rows, int cols);
    void FreeMaps();
    void EdgeMapOver(int r0, int r1, int c0, int c1);
    void SmoothOver(int r0, int r1, int c0, int c1);
    double InitMVMask(int n, int row, int col);
    double UpdateMVMask(int n, int maskMode);
    double MaskedDecision(int maskMode);
    void LoadMaskColumn(int slot, int col);
    double Connection(int n);
    void LoadMatrixColumn(int slot, int col);
    void Grow(bool (CNoisefilterZALEQ::*member)(int index) const);
    bool IsFlat(int index) const { return flatGrid_[index] != 0; }
    bool IsSmooth(int index) const { return smoothGrid_[index] == 0; }
    bool Selected(int index) const { return selected_[index] != 0; }
    // Runs Work on temporaries holding rows x cols samples of input, step apart from (firstRow,
    // firstCol) and extended by the margin, and writes the result to output step apart from
    // (outRow, outCol); false when memory ran out.
    bool FilterPart(const CI2Matrix& input, CI2Matrix* output, int firstRow, int firstCol, int rows, int cols,
                    int step, int outRow, int outCol);
    // The size checks of the region forms: the rectangle's rows and columns, or false.
    bool RegionFits(const CBereich_Offset* region, const CI2Matrix* input, const CI2Matrix* output, int& rows,
                    int& cols) const;
    bool SpanServed() const { return span_ == 3 || span_ == 5 || span_ == 7; }

    int maxGrey_ = 16383;
    CI2Matrix input_;
    CI2Matrix output_;
    bool sobel_ = false;
    bool darkRamp_ = false;
    double knee_ = 0.05;
    int span_ = 5;
    CBereich window_;
    Map edgeMap_;
    Map smoothMap_;
    Map flatMap_;
    double edgeParameter_ = 0.01;
    int maskMode_ = 2;
    double edgeFactor_ = 12.5;
    std::vector<double> table_;
    short kernel_[7][7];

    // Running 5 x 5 mean.
    int mv5Row_ = 0;
    int mv5Col_ = 0;
    int mv5Cols_ = 0;
    const uint16_t* mv5Plane_ = nullptr;
    int mv5Sums_[5] = {};
    // Running masked mean: per mask column its weighted sum and count, in a ring.
    int maskRow_ = 0;
    int maskCol_ = 0;
    int maskSize_ = 0;
    double columnSum_[7] = {};
    int columnCount_[7] = {};
    int totalCount_ = 0;
    int ringStart_ = 0;
    // Connected mean.
    short grid9_[9][9] = {};
    unsigned short values7_[7][7] = {};
    double connectedSum_ = 0.0;
    int connectedCount_ = 0;
    // Region growing: the span x span grids, row by row, and the index list.
    int growRow_ = 0;
    int growCol_ = 0;
    uint16_t valueGrid_[49] = {};  // unsigned, so 16-bit samples keep their value
    short flatGrid_[49] = {};
    short smoothGrid_[49] = {};
    short selected_[49] = {};
    int list_[49] = {};
    int listCount_ = 0;
};
