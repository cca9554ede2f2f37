/*
 * Follows each image row with a level and a slope per channel, the two channels being alternate
 * pixels, and marks pixels that stray too far from the level. A start window fits a line to each
 * channel and returns the offset of the first pixel to walk, and the pass then continues from that
 * state. Each start must directly precede its own pass, because the forward, backward and
 * histogram walks share level, slope, deviations and thresholds.
 */
#include <cmath>

#include "imaging/defects/BlemishClusterSuche4.h"

namespace {

// Consecutive deviations of a channel after which a deviating pixel gets its full weight.
constexpr int kLastingDeviation = 3;
// The sums 55, 385 and 825 in TrendStart follow from this count (1 + .. + 10, their squares, 10 *
// 385 - 55 * 55) and must change with it.
constexpr int kWindowSamples = 10;

} // namespace

BlemishClusterSuche5::BlemishClusterSuche5(AblaufUeberwachung* monitor) : BlemishClusterSuche4(monitor)
{
    window = 2 * kWindowSamples;
}

int BlemishClusterSuche5::ParameterInitUndCheck()
{
    BlemishClusterSuche4::ParameterInitUndCheck();
    floorLevel = 100.0;
    return 1;
}

void BlemishClusterSuche5::Thresholds(int channel, double channelLevel)
{
    // At or below the floor level the thresholds are those of the floor level.
    const double base = channelLevel > floorLevel ? channelLevel : floorLevel;
    Schwellen& t = thresholds[channel];
    t.upperMark = base * factors[0];
    t.upperNormal = base * factors[1];
    t.lowerMark = base * factors[2];
    t.lowerNormal = base * factors[3];
}

int BlemishClusterSuche5::UpdateSchwellen0(double channelLevel)
{
    Thresholds(0, channelLevel);
    return 1;
}

int BlemishClusterSuche5::UpdateSchwellen1(double channelLevel)
{
    Thresholds(1, channelLevel);
    return 1;
}

// A deviation inside the normal thresholds weighs 1 and ends the streak. A larger one weighs
// threshold / |d|, so 200 against 50 counts 0.25, but the fourth in a row weighs 1 so that the
// level can follow a lasting change.
double BlemishClusterSuche5::Weight(int channel, double d, bool mark)
{
    const Schwellen& t = thresholds[channel];
    int& k = deviations[channel];
    double normal = 0.0;
    if (mark && d > t.upperMark) {
        *marker = 1;
        normal = t.upperNormal;
    } else if (mark && d < -t.lowerMark) {
        *marker = 1;
        normal = t.lowerNormal;
    } else if (d > t.upperNormal) {
        normal = t.upperNormal;
    } else if (d < -t.lowerNormal) {
        normal = t.lowerNormal;
    } else {
        k = 0;
        return 1.0;
    }
    const double w = k < kLastingDeviation ? normal / std::fabs(d) : 1.0;
    ++k;
    return w;
}

double BlemishClusterSuche5::UpdateMarkierung0(double d)
{
    return Weight(0, d, true);
}

double BlemishClusterSuche5::UpdateMarkierung1(double d)
{
    return Weight(1, d, true);
}

// With beta 0.9, level 100, slope 1 and value 111 the level becomes 0.9 * 101 + 0.1 * 111 = 102
// and the slope 0.1 * 2 + 0.9 * 1 = 1.1.
int BlemishClusterSuche5::UpdateZustand(double value, double& channelLevel, double& channelSlope, double beta)
{
    const double old = channelLevel;
    channelLevel = beta * (channelLevel + channelSlope) + (1.0 - beta) * value;
    channelSlope = (1.0 - beta) * (channelLevel - old) + beta * channelSlope;
    return 1;
}

int BlemishClusterSuche5::TrendStart(const uint16_t* p, std::ptrdiff_t dir, int n)
{
    int a = 0;
    while (a + window <= n) {
        int worst = -1;
        for (int ch = 0; ch < 2; ++ch) {
            double S = 0.0, T = 0.0;
            for (int t = 1; t <= kWindowSamples; ++t) {
                const double v = p[(a + 2 * (t - 1) + ch) * dir];
                S += v;
                T += t * v;
            }
            // Least-squares line b + s * t over t = 1 .. 10. Samples 101 .. 110 give S = 1055, T =
            // 5885, hence s = 1, b = 100 and a level of 111 at t = 11, the channel's first sample
            // after the window.
            const double s = (10.0 * T - 55.0 * S) / 825.0;
            const double b = (385.0 * S - 55.0 * T) / 825.0;
            level[ch] = b + 11.0 * s;
            slope[ch] = s;
            deviations[ch] = 0;
            ch == 0 ? UpdateSchwellen0(level[0]) : UpdateSchwellen1(level[1]);
            for (int t = 1; t <= kWindowSamples; ++t) {
                const double predicted = b + s * t;
                const double base = predicted > floorLevel ? predicted : floorLevel;
                const double deviation = p[(a + 2 * (t - 1) + ch) * dir] - predicted;
                if (deviation > base * factors[1] || deviation < -(base * factors[3]))
                    worst = std::max(worst, a + 2 * (t - 1));
            }
        }
        if (worst < 0)
            break;
        // Restart behind the last deviating pair of either channel: a deviation at t = 4 of a
        // window at 0 gives worst = 6 and a = 8. If no window fits any more, the result exceeds n
        // and the pass does nothing.
        a = worst + 2;
    }
    return a + window;
}

void BlemishClusterSuche5::Follow(int ch, double value, bool mark)
{
    const double w = mark ? (ch == 0 ? UpdateMarkierung0(value - level[0]) : UpdateMarkierung1(value - level[1]))
                          : Weight(ch, value - level[ch], false);
    // Weight 1 gives beta = alpha; a smaller weight moves beta towards 1, so an outlier hardly
    // shifts the state.
    UpdateZustand(value, level[ch], slope[ch], 1.0 - w * (1.0 - alpha));
    ch == 0 ? UpdateSchwellen0(level[0]) : UpdateSchwellen1(level[1]);
}

void BlemishClusterSuche5::TrendPass(const uint16_t* p, unsigned char* m, std::ptrdiff_t dir, int from, int n)
{
    for (int j = from; j < n; ++j) {
        // Set before Follow, since Weight writes its mark through this pointer.
        marker = m + j * dir;
        Follow((j - from) & 1, p[j * dir], true);
    }
}

int BlemishClusterSuche5::InitMittelwerte()
{
    forwardStart = TrendStart(rowPixels, 1, walkedColumns);
    return 1;
}

int BlemishClusterSuche5::BlemishMarkierung()
{
    TrendPass(rowPixels, rowMarkers, 1, forwardStart, walkedColumns);
    return 1;
}

int BlemishClusterSuche5::InitMittelwerteInvers()
{
    // Offsets count from the right end here. An empty row gets window, which lies beyond its
    // length.
    backwardStart = walkedColumns > 0 ? TrendStart(rowPixels + walkedColumns - 1, -1, walkedColumns) : window;
    return 1;
}

int BlemishClusterSuche5::BlemishMarkierungInvers()
{
    if (walkedColumns > 0)
        TrendPass(rowPixels + walkedColumns - 1, rowMarkers + walkedColumns - 1, -1, backwardStart, walkedColumns);
    return 1;
}

int BlemishClusterSuche5::BlemishSwlHistogramm()
{
    for (int j = forwardStart; j < walkedColumns; ++j) {
        const int ch = (j - forwardStart) & 1;
        const double value = rowPixels[j];
        // Counted before Follow, while the level is still free of this value.
        CountBin(value - level[ch], level[ch]);
        Follow(ch, value, false);
    }
    return 1;
}
