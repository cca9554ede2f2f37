#include "imaging/algorithms/KastenFilter001.h"

KastenFilter001::~KastenFilter001() = default;

void KastenFilter001::WriteSums(int phase)
{
    WriteRow(phase, [this](const auto* sums, uint16_t* out) {
        for (int j = 0; j < columns; ++j) {
            out[j] = static_cast<uint16_t>(sums[j]);
        }
    });
}

int KastenFilter001::ZeilenFilter1()
{
    Accumulate(1);
    WriteSums(1);
    return 1;
}

int KastenFilter001::ZeilenFilter2()
{
    Accumulate(2);
    WriteSums(2);
    return 1;
}

int KastenFilter001::ZeilenFilter3()
{
    Accumulate(3);
    WriteSums(3);
    return 1;
}
