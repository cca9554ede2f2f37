#pragma once
// Statistics of a set of samples (count, mean, sample standard deviation, extremes with their
// positions) that merge with the statistics of another set without the samples.
#include "gravimund_export.h"

class GRAVIMUND_API CBildInfo {
public:
    CBildInfo() = default;
    CBildInfo(const CBildInfo&) = default;
    CBildInfo& operator=(const CBildInfo&) = default;
    virtual ~CBildInfo();

    // Every field 0. Returns 0.
    int Init();
    // Returns 0.
    int Set(int count, double mean, double deviation, int minimum, int minimumRow, int minimumCol, int maximum,
            int maximumRow, int maximumCol);
    // Merges the other set into this one; on equal extremes this set's position stays. Returns 0.
    int Update(const CBildInfo& other);

    double mean = 0.0;
    double deviation = 0.0;
    int minimum = 0;
    int minimumPosition[2] = {0, 0};
    int maximum = 0;
    int maximumPosition[2] = {0, 0};
    int count = 0;
};
