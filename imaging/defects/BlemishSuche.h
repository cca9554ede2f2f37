#pragma once
// The threshold defect search: every pixel of a 16-bit image is judged against a prediction from
// its three left and right and its three upper and lower neighbours, with an activity and a
// deviation threshold derived from the image itself (BlemishSuche2 from histograms,
// BlemishSuche4 from the standard deviations times two factors). The result fills the point,
// column and row lists of a defect map, pruned to fit a defect word buffer of the maximum
// length. Rows and columns 0-2 and the last three are never judged. Not thread-safe; an object
// serves one caller at a time.
#include "imaging/defects/DefektVektorenmS.h"

class CBlemishPixel;
class CI2Matrix;

class BlemishSuche1 {
public:
    explicit BlemishSuche1(int maxBufferWords = 10000);
    virtual ~BlemishSuche1();

    // The whole search; 1, or 0 (nothing done) without an image or a map.
    virtual int Suchen(CI2Matrix* image, CBlemishPixel* map) = 0;
    // Geometry, the map's image size, counts, sums and thresholds reset, candidate lists emptied.
    virtual int ParameterInitUndCheck() = 0;
    // The walk at row 3, column 3.
    virtual int InitPointer();
    // Sums of the activity and deviation measures and their squares over the walked pixels.
    virtual int SchwellenStatistik();
    virtual int SchwellenBerechnung() = 0;
    // Classifies every walked pixel into points, column runs and row runs.
    virtual int PixelBlemishSuche();
    // The candidates into the map, pruned to the maximum buffer words by merit.
    virtual int PixelBlemishCopy();
    // Int 0: the maximum buffer words. Return 0.
    virtual int SetParameter(int* ints, double* doubles);
    virtual int GetParameter(int* ints, double* doubles);

    CBlemishPixel* map = nullptr;
    CI2Matrix* image = nullptr;
    const unsigned short* imageStart = nullptr;
    const unsigned short* rowStart = nullptr;
    const unsigned short* rowsEnd = nullptr;
    const unsigned short* pixel = nullptr;
    const unsigned short* rowEnd = nullptr;
    int R = 0;
    int C = 0;
    int offset1 = 0;
    int offset2 = 0;
    int offset3 = 0;
    int firstRow = 3;
    int firstColumn = 3;
    int walkedRows = 0;
    int walkedColumns = 0;
    int pointCandidates = 0;
    int columnCandidates = 0;
    int rowCandidates = 0;
    PunktDefektVektormS points{1};
    DoppelSpaltenDefektVektormS columnRuns{1};
    DoppelSpaltenDefektVektormS rowRuns{1};
    int activityThreshold = 200;
    int deviationThreshold = 200;
    double activityScale = 0.0;
    double deviationScale = 0.0;
    double activitySum = 0.0;
    double activitySquares = 0.0;
    double deviationSum = 0.0;
    double deviationSquares = 0.0;
    int samples = 0;
    int maxBufferWords;

protected:
    // The start of every search: stores image and map, initialises and runs the statistics
    // pass; false (nothing done) without an image or a map.
    bool Begin(CI2Matrix* image, CBlemishPixel* map);
    // The end of every search: the pixel test and the result. Returns 1.
    int Finish();
    // Shared part of ParameterInitUndCheck.
    void InitCommon();
    // Scales from the sums: a quarter of each standard deviation, 1000 below two samples.
    void Scales();
};

class BlemishSuche2 : public BlemishSuche1 {
public:
    explicit BlemishSuche2(int maxBufferWords = 10000) : BlemishSuche1(maxBufferWords) {}

    int Suchen(CI2Matrix* image, CBlemishPixel* map) override;
    int ParameterInitUndCheck() override;
    // Thresholds at the bin where 99.5 % of the histogram's samples are reached, times the scale.
    int SchwellenBerechnung() override;
    virtual int SchwellenStatistik0();
    virtual int SchwellenHistogramm();

    int activityHistogram[200] = {};
    int deviationHistogram[200] = {};
};

class BlemishSuche4 : public BlemishSuche1 {
public:
    explicit BlemishSuche4(int maxBufferWords = 10000) : BlemishSuche1(maxBufferWords) {}

    int Suchen(CI2Matrix* image, CBlemishPixel* map) override;
    int ParameterInitUndCheck() override;
    // Thresholds at the factors times the scales.
    int SchwellenBerechnung() override;
    // Int 0: the maximum buffer words; doubles 0 and 1: the activity and deviation factors.
    int SetParameter(int* ints, double* doubles) override;
    int GetParameter(int* ints, double* doubles) override;

    double activityFactor = 20.0;
    double deviationFactor = 20.0;
};
