#include "imaging/algorithms/KastenFilter002.h"

#include <cmath>

#include "imaging/base/AblaufUeberwachung.h"
#include "imaging/base/CI2Matrix.h"

KastenFilter002::~KastenFilter002() = default;

int KastenFilter002::KastenMittelung(int newRadius, CI2Matrix* newInput, CI2Matrix* newOutput)
{
    radius = newRadius;
    input = newInput;
    output = newOutput;
    return gravimund::box::CheckedRun(*this, [this] { gravimund::box::RunPhases(*this, rows, radius); });
}

int KastenFilter002::ParameterInitUndCheck()
{
    if (input == nullptr || output == nullptr || input->data == nullptr || output->data == nullptr ||
        input->rows != output->rows || input->cols != output->cols) {
        return -1;
    }
    rows = input->rows;
    columns = input->cols;
    window = 2 * radius + 1;
    if (radius < 1) {
        return -2;
    }
    if (window > columns - 2) {
        return -3;
    }
    if (window > rows - 2) {
        return -4;
    }
    divisor = window * window - 1;
    sums_.Start(radius, columns);
    inputRow = input->data;
    outputRow = output->data;
    return 1;
}

int KastenFilter002::ParameterExit()
{
    sums_.Release();
    return 1;
}

void KastenFilter002::Accumulate(int phase)
{
    sums_.Advance(phase, [this](float* h) {
        const uint16_t* x = inputRow;
        // The square in 64 bits: samples above 46340 would overflow a 32-bit one.
        gravimund::box::LineSums<float>(
            columns, radius, [x](int k) { return static_cast<float>(int64_t{x[k]} * x[k]); },
            [h](int j, float sum) { h[j] = sum; });
    });
    if (phase < 3) {
        inputRow += columns;
    }
}

void KastenFilter002::WriteDeviations(int phase)
{
    const float* sums = sums_.Sums();
    const float scale = static_cast<float>(divisor);
    for (int j = 0; j < columns; ++j) {
        float v = 10.0f * std::sqrt(sums[j]) / scale;
        if (v > 16383.0f) {
            v = 16383.0f;
        }
        // A sum driven below 0 by float rounding has no root: 0 then.
        outputRow[j] = v >= 0.0f ? static_cast<uint16_t>(v) : uint16_t{0};
    }
    outputRow += columns;
    if (phase >= 2 && monitor != nullptr) {
        monitor->UpdatePixelCounter(columns);
    }
}

int KastenFilter002::ZeilenFilter0()
{
    Accumulate(0);
    return 1;
}

int KastenFilter002::ZeilenFilter1()
{
    Accumulate(1);
    WriteDeviations(1);
    return 1;
}

int KastenFilter002::ZeilenFilter2()
{
    Accumulate(2);
    WriteDeviations(2);
    return 1;
}

int KastenFilter002::ZeilenFilter3()
{
    Accumulate(3);
    WriteDeviations(3);
    return 1;
}
