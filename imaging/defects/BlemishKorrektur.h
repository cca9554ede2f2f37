#pragma once
// Point, column and row corrections of a 16-bit raw image or Bayer mosaic from a defect map, in
// place. 000 picks the horizontal or vertical estimate of a point by its activity; 003 rates
// direction estimates by a quality figure and mixes them; 007 fits its direction estimate by
// least squares over nine samples. Point and column defects are shifted by the offsets (int 0
// row, int 1 column); row defects are image coordinates. Points are corrected before columns
// (segments top to bottom) before rows (left to right); later ones read what earlier ones wrote.
// An object serves one run at a time; it owns neither image nor map.
#include <cstddef>
#include <cstdint>

#include "imaging/base/SimdDispatch.h"
#include "imaging/defects/LinienKorrekturBasis.h"

// The members (gravimund::defects::LinienKorrekturBasis) are public; 000 writes 1..16383, 003
// and 007 the object's limits.
class BlemishKorrektur000 : public gravimund::defects::LinienKorrekturBasis {
public:
    BlemishKorrektur000() = default;
    BlemishKorrektur000(const BlemishKorrektur000&) = default;
    BlemishKorrektur000& operator=(const BlemishKorrektur000&) = default;
    virtual ~BlemishKorrektur000() = default;

    // Corrects every point, then every column, then every row of the map. 1, or 0 (nothing
    // done) without image, samples or map.
    virtual int Korrektur(CI2Matrix* image, CBlemishPixel* map);
    // Prepares single-pixel corrections on image (no map). Returns 0.
    virtual int KorrekturBildInit(CI2Matrix* image);
    virtual int ParameterInitUndCheck();
    virtual int InitPointer();
    // 1 when corrected, 0 when the defect lies outside the image or its samples would.
    virtual int PunktdefektKorrektur(int index);
    virtual int ZeilendefektKorrektur(int index);
    virtual int SpaltendefektKorrektur(int index);
    // Int 0 row offset, int 1 column offset; the doubles are not read. Return 1.
    virtual int SetParameter(int* ints, double* doubles);
    virtual int GetParameter(int* ints, double* doubles);
};

class BlemishKorrektur003 : public BlemishKorrektur000 {
public:
    int PunktdefektKorrektur(int index) override;
    int ZeilendefektKorrektur(int index) override;
    int SpaltendefektKorrektur(int index) override;
    // One pixel in image coordinates, after KorrekturBildInit (or within a run).
    virtual int PunktdefektKorrektur(int row, int column);
    // The estimate at sample along step; leaves it and its quality (at least 1) in lastEstimate
    // and lastQuality. Samples three steps before the image's first or after its last sample
    // give one-sided estimates.
    virtual int RichtungsKorrektur(std::uint16_t* sample, int step);

    int lastEstimate = 0;
    double lastQuality = 1.0;

protected:
    // Whether RichtungsKorrektur finds the samples of at least one side inside the image.
    bool Reachable(const std::uint16_t* sample, int step) const;
    // The quality-weighted mix of the directions 'across' and both diagonals at sample, or
    // false when a direction's samples are not inside the image.
    bool Mixed(std::uint16_t* sample, int across, int& value);
    // Mixed written into each of count pixels from start on, along apart.
    void MixRun(std::uint16_t* start, std::ptrdiff_t along, int count, int across);
    // The column (or row) defect of index as a line handed to run(start, along, count, across):
    // 1, or 0 when it lies outside the image.
    template <class Run>
    int LineCorrection(bool column, int index, Run run)
    {
        int line = 0, from = 0, to = 0;
        if (column ? !ColumnSegment(index, line, from, to) : !RowSegment(index, line, from, to))
            return 0;
        if (column)
            run(At(from, line), static_cast<std::ptrdiff_t>(columns), to - from + 1, 1);
        else
            run(At(line, from), std::ptrdiff_t{1}, to - from + 1, columns);
        return 1;
    }
};

class BlemishKorrektur007 : public BlemishKorrektur003 {
public:
    // The least-squares estimate over four samples on each side; 003's where they are not all
    // inside the image or the fit is undetermined.
    int RichtungsKorrektur(std::uint16_t* sample, int step) override;
    int ZeilendefektKorrektur(int index) override;
    int SpaltendefektKorrektur(int index) override;
    // MixRun in the given form: the AVX2 form fits four pixels side by side with the same
    // arithmetic wherever all four take the least-squares estimate in every direction.
    void MixRun(gravimund::simd::Form form, std::uint16_t* start, std::ptrdiff_t along, int count, int across);
};
