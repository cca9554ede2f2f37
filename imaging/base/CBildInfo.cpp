/*
 * Keeps sample statistics that can be merged without the samples. Update rebuilds each set's sum
 * and sum of squares from count, mean and deviation, adds them and derives the new values.
 */
#include "imaging/base/CBildInfo.h"

#include <cmath>
#include <cstdint>

CBildInfo::~CBildInfo() = default;

int CBildInfo::Init()
{
    *this = CBildInfo();
    return 0;
}

int CBildInfo::Set(int newCount, double newMean, double newDeviation, int newMinimum, int minimumRow, int minimumCol,
                   int newMaximum, int maximumRow, int maximumCol)
{
    count = newCount;
    mean = newMean;
    deviation = newDeviation;
    minimum = newMinimum;
    minimumPosition[0] = minimumRow;
    minimumPosition[1] = minimumCol;
    maximum = newMaximum;
    maximumPosition[0] = maximumRow;
    maximumPosition[1] = maximumCol;
    return 0;
}

int CBildInfo::Update(const CBildInfo& other)
{
    // An empty set's zero extremes would otherwise compete with real samples.
    if (count == 0) {
        *this = other;
        return 0;
    }
    const double a = count;
    const double b = other.count;
    const int64_t total = int64_t{count} + other.count;
    const double n = static_cast<double>(total);
    const double sum = n < 1 ? 0.0 : a * mean + b * other.mean;
    // Both sums need the old mean and deviation, so they come before any field is written. For {1,
    // 3} merged with {5}, squares is 10 + 25 = 35 and sum is 9, so the deviation becomes sqrt((35
    // - 27) / 2) = 2.
    const double squares = n < 2 ? 0.0
                                 : deviation * deviation * (a - 1) + a * mean * mean +
                                       other.deviation * other.deviation * (b - 1) + b * other.mean * other.mean;
    count = static_cast<int>(total);
    if (n > 0)
        mean = sum / n;
    if (n > 1)
        deviation = std::sqrt((squares - sum * sum / n) / (n - 1));
    // The strict comparison keeps this set's position on a tie.
    if (other.minimum < minimum) {
        minimum = other.minimum;
        minimumPosition[0] = other.minimumPosition[0];
        minimumPosition[1] = other.minimumPosition[1];
    }
    if (other.maximum > maximum) {
        maximum = other.maximum;
        maximumPosition[0] = other.maximumPosition[0];
        maximumPosition[1] = other.maximumPosition[1];
    }
    return 0;
}
