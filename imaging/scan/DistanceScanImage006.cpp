/*
 * Measures the shift with a separate edge threshold for each axis. SchwellenKalibrierung derives
 * xThreshold and yThreshold from gradient histograms; KantenMarkierung and AchsenVerschiebung then
 * sort pixels through PassesAxis, so marking and measuring use the same rule. Both thresholds
 * start at 0, which lets any nonzero gradient through PassesAxis until the calibration has run.
 */
#include "imaging/scan/DistanceScanImage006.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>

#include "imaging/scan/AxisVotes.h"
#include "imaging/scan/EdgeNeighbourhood.h"

using gravimund::scan::ForInterior;
using gravimund::scan::IntegerTolerance;
using gravimund::scan::Magnitude;
using gravimund::scan::Neighbourhood;
using gravimund::scan::WalkDown;

namespace {

double Square(double v)
{
    return v * v;
}

} // namespace

// yAxis is set even when the pixel fails. Ties go to x: for 30 and 30 with xThreshold 25 the pixel
// passes as x, whatever yThreshold is.
bool DistanceScanImage006::PassesAxis(int ax, int ay, bool& yAxis) const
{
    yAxis = ax < ay;
    return yAxis ? ay > yThreshold : ax > xThreshold;
}

int DistanceScanImage006::SchwellenKalibrierung()
{
    const int grey = Grey();
    std::unique_ptr<int[]> x(new (std::nothrow) int[grey]());
    std::unique_ptr<int[]> y(new (std::nothrow) int[grey]());
    if (!x || !y)
        throw 2;
    int largestX = 0;
    int largestY = 0;
    ForInterior(planes[rowStartPlane], [&](int64_t, const Neighbourhood& n) {
        const int ax = std::abs(n.Gx());
        const int ay = std::abs(n.Gy());
        if (!n.Straight(IntegerTolerance(Magnitude(Square(ax) + Square(ay)), edgeTolerance)))
            return;
        if (ax >= ay) {
            // Gradients beyond the histogram collect in its last bin, which keeps the index inside
            // the array.
            const int bin = std::min(ax, grey - 1);
            ++x[bin];
            largestX = std::max(largestX, bin);
        } else {
            const int bin = std::min(ay, grey - 1);
            ++y[bin];
            largestY = std::max(largestY, bin);
        }
    });
    // Each axis has to supply half of the wanted edge pixels: 1000 asks for 500 on x and 500 on y.
    // Starting at the largest bin in use skips the empty ones above it.
    xThreshold = WalkDown(x.get(), largestX, minEdgePixels / 2);
    yThreshold = WalkDown(y.get(), largestY, minEdgePixels / 2);
    return 0;
}

int DistanceScanImage006::KantenMarkierung()
{
    CI2Matrix& current = planes[currentPlane];
    const int grey = Grey();
    int count = 0;
    ForInterior(planes[referencePlane], [&](int64_t index, const Neighbourhood& n) {
        // Cleared before the tests, so that a pixel rejected by either of them reads 0 and no old
        // content of the plane remains.
        current.data[index] = 0;
        const int ax = std::abs(n.Gx());
        const int ay = std::abs(n.Gy());
        bool yAxis = false;
        if (!PassesAxis(ax, ay, yAxis))
            return;
        if (!n.Straight(IntegerTolerance(Magnitude(Square(ax) + Square(ay)), edgeTolerance)))
            return;
        current.data[index] = static_cast<uint16_t>(yAxis ? grey / 2 : grey);
        ++count;
    });
    return count;
}

int DistanceScanImage006::KantenMarkierung(CBereich_Offset* region_, CI2Matrix* bayer, CI2Matrix* green,
                                           CI2Matrix* codes)
{
    // Overriding the overload without arguments would hide this one in the class, hence the
    // forwarding. The qualified call bypasses virtual dispatch and so cannot recurse.
    return DistanceScanImage005::KantenMarkierung(region_, bayer, green, codes);
}

int DistanceScanImage006::AchsenVerschiebung()
{
    shiftX = 0.0;
    shiftY = 0.0;
    gravimund::scan::AxisVotes votes;
    ForPairPixels([&](const Neighbourhood& n, double normalised) {
        const double gx = n.RealGx();
        const double gy = n.RealGy();
        // The thresholds are whole numbers, so the halves are cut to int as in the calibration:
        // 30.9 counts as 30 and fails a threshold of 30.
        const int ax = static_cast<int>(std::fabs(gx));
        const int ay = static_cast<int>(std::fabs(gy));
        bool yAxis = false;
        if (!PassesAxis(ax, ay, yAxis))
            return;
        if (!n.Straight(IntegerTolerance(Magnitude(Square(ax) + Square(ay)), edgeTolerance)))
            return;
        const double d = normalised - n.p;
        votes.Add(yAxis, d, yAxis ? gy : gx);
    });
    votes.Store(minVotes, shiftX, shiftY);
    return 0;
}
