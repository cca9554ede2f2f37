#include "imaging/algorithms/KastenFilter000.h"

#include "imaging/base/AblaufUeberwachung.h"
#include "imaging/base/CI2Matrix.h"

#include <type_traits>

namespace {

bool SameSize(const CI2Matrix* a, const CI2Matrix* b)
{
    return a != nullptr && b != nullptr && a->data != nullptr && b->data != nullptr && a->rows == b->rows &&
           a->cols == b->cols;
}

}  // namespace

KastenFilter000::~KastenFilter000() = default;

int KastenFilter000::KastenMittelung(int newRadius, CI2Matrix* newInput, CI2Matrix* newOutput)
{
    return Run(newRadius, newInput, newOutput);
}

int KastenFilter000::Run(int newRadius, CI2Matrix* newInput, CI2Matrix* newOutput)
{
    radius = newRadius;
    input = newInput;
    output = newOutput;
    return gravimund::box::CheckedRun(*this, [this] { gravimund::box::RunPhases(*this, rows, radius); });
}

int KastenFilter000::ParameterInitUndCheck()
{
    CheckAndStart(nullptr);
    return 1;
}

void KastenFilter000::CheckAndStart(const CI2Matrix* divisorImage)
{
    if (!SameSize(input, output) || (divisorImage != nullptr && !SameSize(input, divisorImage))) {
        throw 8;
    }
    rows = input->rows;
    columns = input->cols;
    window = 2 * radius + 1;
    if (radius < 1 || window > columns - 2 || window > rows - 2) {
        throw 7;
    }
    divisor = window * window;
    wide_ = gravimund::box::NeedsWideSums(int64_t{window} * window, window);
    if (wide_) {
        wideSums_.Start(radius, columns);
    } else {
        narrowSums_.Start(radius, columns);
    }
    inputRow = input->data;
    outputRow = output->data;
}

int KastenFilter000::ParameterExit()
{
    narrowSums_.Release();
    wideSums_.Release();
    return 1;
}

void KastenFilter000::Accumulate(int phase)
{
    const auto fill = [this](auto* h) {
        const uint16_t* x = inputRow;
        gravimund::box::LineSums<std::remove_reference_t<decltype(*h)>>(
            columns, radius, [x](int k) { return x[k]; }, [h](int j, auto sum) { h[j] = sum; });
    };
    if (wide_) {
        wideSums_.Advance(phase, fill);
    } else {
        narrowSums_.Advance(phase, fill);
    }
    if (phase < 3) {
        inputRow += columns;
    }
}

void KastenFilter000::WriteMeans(int phase)
{
    const gravimund::box::Reciprocal reciprocal(static_cast<uint32_t>(divisor));
    WriteRow(phase, [&](const auto* sums, uint16_t* out) {
        if constexpr (sizeof(*sums) == sizeof(int32_t)) {
            for (int j = 0; j < columns; ++j) {
                out[j] = static_cast<uint16_t>(reciprocal.Divide(static_cast<uint32_t>(sums[j])));
            }
        } else {
            for (int j = 0; j < columns; ++j) {
                out[j] = static_cast<uint16_t>(sums[j] / divisor);
            }
        }
    });
}

void KastenFilter000::ReportRow()
{
    if (monitor != nullptr) {
        monitor->UpdatePixelCounter(columns);
    }
}

int KastenFilter000::ZeilenFilter0()
{
    Accumulate(0);
    return 1;
}

int KastenFilter000::ZeilenFilter1()
{
    Accumulate(1);
    WriteMeans(1);
    return 1;
}

int KastenFilter000::ZeilenFilter2()
{
    Accumulate(2);
    WriteMeans(2);
    return 1;
}

int KastenFilter000::ZeilenFilter3()
{
    Accumulate(3);
    WriteMeans(3);
    return 1;
}
