#pragma once
// Image shift of an exposure pair as the mean normalised grey-value change per axis over the
// edge pixels (AchsenVerschiebung); for content moved by s the result is close to −s.
#include "imaging/scan/DistanceScanImage002.h"

class GRAVIMUND_API DistanceScanImage005 : public DistanceScanImage002 {
public:
    using DistanceScanImage002::DistanceScanImage002;

    // Measures every exposure of the nx × ny grid against its neighbour and corrects positions
    // from the measured pixel positions (written into measured; each exposure's green-plane
    // mean into means). 3 × nx × ny + 2 progress counts. Returns 0 or raises.
    virtual int PositionsKorrektur(CBereich_Offset* region, int nx, int ny, CI2Matrix* exposures,
                                   PiezoPxlPos* positions, PiezoPxlPos* measured, double* means);
    // The shift of second against first over the region; no progress. Returns 0 or raises.
    virtual int DistanceMeasure(CBereich_Offset* region, CI2Matrix* first, CI2Matrix* second, double& dx, double& dy);
    // The shift between the reference and the current plane into shiftX, shiftY.
    virtual int AchsenVerschiebung();
};
