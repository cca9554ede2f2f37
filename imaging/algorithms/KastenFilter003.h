#pragma once
// Box sum divided per pixel by the sample of a divisor image (0 where that sample is 0): with
// the box sum of a mask as divisor, the mean over the masked pixels of each window.
#include <cstdint>

#include "gravimund_export.h"
#include "imaging/algorithms/KastenFilter000.h"

class GRAVIMUND_API KastenFilter003 : public KastenFilter000 {
public:
    KastenFilter003() = default;
    KastenFilter003(const KastenFilter003&) = default;
    KastenFilter003& operator=(const KastenFilter003&) = default;
    ~KastenFilter003() override;

    // As KastenFilter000's, and the divisor image must have the input's size too (8 otherwise).
    int ParameterInitUndCheck() override;
    int ZeilenFilter1() override;
    int ZeilenFilter2() override;
    int ZeilenFilter3() override;
    // Filters with the given divisor image. Returns 1; raises as KastenMittelung.
    virtual int KastenMittelung(int radius, CI2Matrix* input, CI2Matrix* output, CI2Matrix* divisor);
    using KastenFilter000::KastenMittelung;

    CI2Matrix* divisorImage = nullptr;
    const uint16_t* divisorScan = nullptr;
    const uint16_t* divisorRow = nullptr;

private:
    void WriteQuotients(int phase);
};
