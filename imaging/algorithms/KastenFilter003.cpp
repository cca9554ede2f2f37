#include "imaging/algorithms/KastenFilter003.h"

#include "imaging/base/CI2Matrix.h"

KastenFilter003::~KastenFilter003() = default;

int KastenFilter003::KastenMittelung(int newRadius, CI2Matrix* newInput, CI2Matrix* newOutput,
                                     CI2Matrix* newDivisor)
{
    divisorImage = newDivisor;
    return Run(newRadius, newInput, newOutput);
}

int KastenFilter003::ParameterInitUndCheck()
{
    // Without a divisor image of the input's size the rows would be read outside it.
    if (divisorImage == nullptr) {
        throw 8;
    }
    CheckAndStart(divisorImage);
    divisorRow = divisorImage->data;
    return 1;
}

void KastenFilter003::WriteQuotients(int phase)
{
    WriteRow(phase, [this](const auto* sums, uint16_t* out) {
        for (int j = 0; j < columns; ++j) {
            const int d = divisorRow[j];
            out[j] = d > 0 ? static_cast<uint16_t>(sums[j] / d) : uint16_t{0};
        }
    });
    divisorRow += columns;
}

int KastenFilter003::ZeilenFilter1()
{
    Accumulate(1);
    WriteQuotients(1);
    return 1;
}

int KastenFilter003::ZeilenFilter2()
{
    Accumulate(2);
    WriteQuotients(2);
    return 1;
}

int KastenFilter003::ZeilenFilter3()
{
    Accumulate(3);
    WriteQuotients(3);
    return 1;
}
