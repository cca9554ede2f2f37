#pragma once
// Local deviation measure: the box sum of the squared samples over (2r+1) × (2r+1) windows, in
// single-precision floats, written as min(16383, 10 · √sum / ((2r+1)² − 1)), truncated. The
// running sums are those of KastenFilter000 with float rows and column sums.
#include <cstdint>

#include "gravimund_export.h"
#include "imaging/algorithms/BoxSums.h"

class AblaufUeberwachung;
class CI2Matrix;

class GRAVIMUND_API KastenFilter002 {
public:
    KastenFilter002() = default;
    KastenFilter002(const KastenFilter002&) = default;
    KastenFilter002& operator=(const KastenFilter002&) = default;
    virtual ~KastenFilter002();

    // Returns 1, or the negative code of ParameterInitUndCheck with nothing written; raises the
    // int 2 (memory) and the monitor's abort code, with the buffers released.
    virtual int KastenMittelung(int radius, CI2Matrix* input, CI2Matrix* output);
    // 1; -1 sizes differ, -2 r < 1, -3 2r+1 > columns - 2, -4 2r+1 > rows - 2.
    virtual int ParameterInitUndCheck();
    virtual int ParameterExit();
    virtual int ZeilenFilter0();
    virtual int ZeilenFilter1();
    virtual int ZeilenFilter2();
    virtual int ZeilenFilter3();

    CI2Matrix* input = nullptr;
    CI2Matrix* output = nullptr;
    int rows = 0;
    int columns = 0;
    const uint16_t* inputRow = nullptr;
    uint16_t* outputRow = nullptr;
    AblaufUeberwachung* monitor = nullptr;

private:
    void Accumulate(int phase);
    void WriteDeviations(int phase);

    gravimund::box::ColumnSums<float> sums_;

public:
    int radius = 0;
    int window = 0;
    int divisor = 0;
};
