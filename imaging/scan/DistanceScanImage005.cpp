/*
 * Finds the image shift of an exposure pair from the grey-value change at edge pixels.
 * PositionsKorrektur runs the measurement over a whole grid of exposures, DistanceMeasure over a
 * single pair; both end in AchsenVerschiebung, which leaves its result in shiftX and shiftY. Both
 * also call ParameterExit on the normal and on the throwing path, so the state set up for a run is
 * released before an exception travels on.
 */
#include "imaging/scan/DistanceScanImage005.h"

#include <cmath>

#include "imaging/scan/AxisVotes.h"
#include "imaging/scan/EdgeNeighbourhood.h"

using gravimund::scan::Magnitude;
using gravimund::scan::Neighbourhood;

int DistanceScanImage005::PositionsKorrektur(CBereich_Offset* region_, int nx_, int ny_, CI2Matrix* exposures_,
                                             PiezoPxlPos* positions_, PiezoPxlPos* measured_, double* means_)
{
    StoreScan(region_, nx_, ny_, exposures_, positions_, measured_, means_);
    try {
        InitZeitTabelleUndAblaufUeberwachung("Start PositionsKorrektur");
        ParameterInitUndCheck();
        // The mean of exposure 0 is kept apart in firstMean; each later exposure overwrites
        // currentMean.
        const auto green = [&](int k, int plane) {
            const double mean = GreenPlane(&exposures[k], plane);
            UpdateZeitTabelleUndAblaufUeberwachung("BayermaskenInterpolationGruen");
            (k == 0 ? firstMean : currentMean) = mean;
            means[k] = mean;
            UpdateZeitTabelleUndAblaufUeberwachung("BildMittelwert");
        };
        ScanWalk(green, [&] {
            AchsenVerschiebung();
            UpdateZeitTabelleUndAblaufUeberwachung("AchsenVerschiebung");
        });
        ParameterExit();
        return 0;
    } catch (...) {
        ParameterExit();
        throw;
    }
}

int DistanceScanImage005::DistanceMeasure(CBereich_Offset* region_, CI2Matrix* first, CI2Matrix* second, double& dx,
                                          double& dy)
{
    try {
        PreparePair(region_, first, second);
        AchsenVerschiebung();
        dx = shiftX;
        dy = shiftY;
        ParameterExit();
        return 0;
    } catch (...) {
        ParameterExit();
        throw;
    }
}

int DistanceScanImage005::AchsenVerschiebung()
{
    // Cleared first, so that an axis Store leaves unwritten cannot show the previous pair's shift.
    shiftX = 0.0;
    shiftY = 0.0;
    gravimund::scan::AxisVotes votes;
    ForPairPixels([&](const Neighbourhood& n, double normalised) {
        const double gx = n.RealGx();
        const double gy = n.RealGy();
        const double s = gx * gx + gy * gy;
        // Truncation makes this a whole-number test: with squaredThreshold 100, a sum of 100.75
        // becomes 100 and is dropped, while 101.0 passes.
        if (std::trunc(s) <= squaredThreshold)
            return;
        // edgeTolerance counts thousandths of the gradient magnitude, so strong edges may deviate
        // more.
        if (!n.Straight(Magnitude(s) * edgeTolerance / 1000.0))
            return;
        const double d = normalised - n.p;
        // Equal gradients go to the x axis.
        const bool yAxis = std::fabs(gy) > std::fabs(gx);
        votes.Add(yAxis, d, yAxis ? gy : gx);
    });
    votes.Store(minVotes, shiftX, shiftY);
    return 0;
}
