#pragma once
// The per-axis tally of the axis shift estimates: each edge pixel votes for one axis with its
// normalised difference divided by that axis's signed gradient half.
namespace gravimund::scan {

struct AxisVotes {
    int x = 0;
    int y = 0;
    double sx = 0.0;
    double sy = 0.0;

    void Add(bool yAxis, double d, double gradient)
    {
        if (yAxis) {
            ++y;
            sy += d / gradient;
        } else {
            ++x;
            sx += d / gradient;
        }
    }

    // The mean of each axis when both have more than minVotes votes; else raises 9 (the x shift
    // may already be written then).
    void Store(int minVotes, double& shiftX, double& shiftY) const
    {
        if (x > minVotes) {
            shiftX = sx / x;
            if (y > minVotes) {
                shiftY = sy / y;
                return;
            }
        }
        throw 9;
    }
};

} // namespace gravimund::scan
