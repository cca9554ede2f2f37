#pragma once
// Point, column and row corrections of a 16-bit raw image or Bayer mosaic with the object's
// limits: points as BlemishKorrektur000 estimates them, columns and rows from the plain mean of
// both sides. BinningKorrektur corrects the column defects of a binned image, each binned column
// once from the defect on its first sensor column, with one binned row of margin above and
// below. Offsets: int 0 row, int 1 column (row defects are image coordinates). One run at a time.
#include "imaging/defects/LinienKorrekturBasis.h"

class BlemishKorrektur2 : public gravimund::defects::LinienKorrekturBasis {
public:
    BlemishKorrektur2() = default;
    BlemishKorrektur2(const BlemishKorrektur2&) = default;
    BlemishKorrektur2& operator=(const BlemishKorrektur2&) = default;
    virtual ~BlemishKorrektur2() = default;

    // Int 0 row offset, int 1 column offset; the doubles are not read. Return 1.
    virtual int SetParameter(int* ints, double* doubles);
    virtual int GetParameter(int* ints, double* doubles);

    // Points, then columns, then rows of the map. 1, or 0 (nothing done) without image,
    // samples or map.
    int Korrektur(CI2Matrix* image, CBlemishPixel* map);
    int ParameterInitUndCheck();
    // Size, borders and first sample from the image, the column count from the column vector.
    int ParameterInitUndCheck2();
    int InitPointer();
    // 1 when corrected, 0 when the defect or its samples lie outside the image.
    int PunktdefektKorrektur(int index);
    int SpaltendefektKorrektur(int index);
    int ZeilendefektKorrektur(int index);
    // One column defect of an image binned columnBinning x rowBinning: 1 when corrected or
    // skipped (not on a binned column's first sensor column), 0 when outside.
    int SpaltendefektKorrektur2(int index, int binning);
    int SpaltendefektKorrektur2(int index, int columnBinning, int rowBinning);
    // Every column defect of the vector on the binned image. Returns 0; factors below 1 or a
    // missing image or vector correct nothing.
    int BinningKorrektur(CI2Matrix* image, SpaltenDefektVektor* columns, int binning);
    int BinningKorrektur(CI2Matrix* image, SpaltenDefektVektor* columns, int columnBinning, int rowBinning);
};
