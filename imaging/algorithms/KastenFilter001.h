#pragma once
// Box sum: the window sums of KastenFilter000, written as their low 16 bits.
#include "gravimund_export.h"
#include "imaging/algorithms/KastenFilter000.h"

class GRAVIMUND_API KastenFilter001 : public KastenFilter000 {
public:
    ~KastenFilter001() override;

    int ZeilenFilter1() override;
    int ZeilenFilter2() override;
    int ZeilenFilter3() override;

private:
    void WriteSums(int phase);
};
