#pragma once
// The directional cluster searches: the marks of the running-level test (BlemishClusterSuche4) or
// of a level-and-trend test with robust weights (BlemishClusterSuche5) are classified by the
// directions of their marked neighbours within the correlation length L of the map, in a marker
// image with a border of L cells: isolated marks become points, horizontal and vertical runs rows
// and columns, pairs of neighbouring columns double columns, and only what is left clusters.
#include <vector>

#include "imaging/defects/BlemishClusterSuche.h"

class BlemishClusterSuche4 : public BlemishClusterSuche3 {
public:
    explicit BlemishClusterSuche4(AblaufUeberwachung* monitor);

    int Suchen(CI2Matrix* image, CBlemishPixel2* map) override;
    int Erzeugen(CI2Matrix* marks, CBlemishPixel2* map) override;
    // As the base, with L the map's correlation length limited to 1 .. 255 and a bordered
    // marker image.
    int ParameterInitUndCheck() override;
    int GetMaxSendCount(int rows, int columns) override;
    // The six classification passes. Returns 1.
    virtual int Sortierung();
    // The walk at the first image row (row-wise passes) or image column (column-wise passes).
    virtual int InitPointerMM();
    virtual int InitPointerMM1();
    virtual int BlemishMarkierungRtgAll();
    virtual int BlemishMarkierungRtgHalb();
    // 1 when a non-zero cell lies 1 .. length - 1 steps away either way, else 0.
    virtual int RtgTest(const signed char* cell, std::ptrdiff_t step, int length);
    // 2 when a non-zero cell lies 2 .. length - 1 steps away in the direction, else 1 when the
    // adjacent cell is non-zero, else 0.
    virtual int RtgTest1(const signed char* cell, std::ptrdiff_t step, int length);

    int L = 8;
    int W = 0;
    int borderedHeight = 0;
    int rowOffset = 0;
    int columnOffset = 0;
    int directionInterval = 10000;
    int pointRowInterval = 10000;
    int columnInterval = 10000;
    int clusterInterval = 10000;
    // The column-wise passes search the columns before this one, and those of them flagged.
    int columnPassEnd = 0;
    std::vector<unsigned char> candidateColumns;

private:
    signed char* Cell(int r, int c) const;
    // visit(cells, c) at each marked cell of image row r, left to right; it answers the last
    // column it used.
    template <class Visit>
    void EachMarked(int r, Visit visit);
    // Flags the columns that hold a cell for which candidate holds.
    void FindColumns(bool (*candidate)(int));
    // The passes of Sortierung in one form.
    void DirectionsAll();
    void DirectionsHalf();
    void PointsAndRows();
    void Columns();
    void DoubleColumns();
    void Clusters();
};

class BlemishClusterSuche5 : public BlemishClusterSuche4 {
public:
    explicit BlemishClusterSuche5(AblaufUeberwachung* monitor);

    int ParameterInitUndCheck() override;
    int InitMittelwerte() override;
    int BlemishMarkierung() override;
    int InitMittelwerteInvers() override;
    int BlemishMarkierungInvers() override;
    int BlemishSwlHistogramm() override;
    // The weight of a deviation d of channel 0 or 1, setting the current marker beyond the mark
    // thresholds.
    virtual double UpdateMarkierung0(double d);
    virtual double UpdateMarkierung1(double d);
    // Level and slope after a value with the weight beta. Returns 1.
    virtual int UpdateZustand(double value, double& level, double& slope, double beta);
    // A channel's thresholds from its level, or the floor thresholds at or below the floor level.
    virtual int UpdateSchwellen0(double level);
    virtual int UpdateSchwellen1(double level);

    double slope[2] = {};
    int deviations[2] = {};
    double floorLevel = 100.0;

private:
    double Weight(int channel, double d, bool mark);
    void Thresholds(int channel, double level);
    // The level-and-trend start window over n pixels from p by dir; the offset after it.
    int TrendStart(const uint16_t* p, std::ptrdiff_t dir, int n);
    void TrendPass(const uint16_t* p, unsigned char* m, std::ptrdiff_t dir, int from, int n);
    // One pixel of channel ch: its weight, then level, slope and thresholds.
    void Follow(int ch, double value, bool mark);
};
