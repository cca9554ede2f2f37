#pragma once
// Weighted mean along rows or columns: Σ x·w over 2r+1 samples divided, rounded, by the sample
// of a divisor image (normally the ZeilenFilter001 sum of the weights); the input sample where
// the divisor is 0. Products and sums are 64-bit.
#include <cstdint>

#include "gravimund_export.h"
#include "imaging/algorithms/ZeilenFilter000.h"

class GRAVIMUND_API ZeilenFilter005 : public ZeilenFilter000 {
public:
    ~ZeilenFilter005() override;

    // As ZeilenFilter000's, and the divisor and weight images must have the input's size too.
    int ParameterInitUndCheck() override;
    int ZeilenFilter() override;
    int SpaltenFilter() override;
    // Weighted filtering of every row, or of every column. Return 1; raise as ZeilenMittelung.
    virtual int Filterung(int radius, CI2Matrix* input, CI2Matrix* output, CI2Matrix* divisor,
                          CI2Matrix* weights);
    virtual int SpaltenFilterung(int radius, CI2Matrix* input, CI2Matrix* output, CI2Matrix* divisor,
                                 CI2Matrix* weights);

    CI2Matrix* divisorImage = nullptr;
    CI2Matrix* weightImage = nullptr;
    const uint16_t* divisorScan = nullptr;
    const uint16_t* divisorRow = nullptr;
    const uint16_t* divisorColumn = nullptr;
    const uint16_t* weightScan = nullptr;
    const uint16_t* weightRow = nullptr;
    const uint16_t* weightColumn = nullptr;

private:
    void WeightedMeans(const Line& line) const;
};
