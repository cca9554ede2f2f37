#include "imaging/algorithms/KastenFilterBM000.h"

#include <algorithm>
#include <type_traits>

#include "imaging/base/CI2Matrix.h"
#include "imaging/base/MeanKernels.h"

namespace {

// Runs the phases over pairs of rows (an even row, then an odd row).
struct RowPairs {
    void ZeilenFilter0() { Both(&KastenFilterBM000::ZeilenFilter0); }
    void ZeilenFilter1() { Both(&KastenFilterBM000::ZeilenFilter1); }
    void ZeilenFilter2() { Both(&KastenFilterBM000::ZeilenFilter2); }
    void ZeilenFilter3() { Both(&KastenFilterBM000::ZeilenFilter3); }
    void Both(int (KastenFilterBM000::*phase)(int))
    {
        (filter.*phase)(0);
        (filter.*phase)(1);
    }
    KastenFilterBM000& filter;
};

}  // namespace

KastenFilterBM000::~KastenFilterBM000() = default;

int KastenFilterBM000::KastenMittelung(int newRadius, CI2Matrix* newInput, CI2Matrix* newOutput)
{
    radius = newRadius;
    input = newInput;
    output = newOutput;
    return gravimund::box::CheckedRun(*this, [this] {
        RowPairs pairs{*this};
        gravimund::box::RunPhases(pairs, evenRows / 2, radius);
        if (rows != evenRows) {
            CopyLetzteZeile();
        }
        if (columns != evenColumns) {
            CopyLetzteSpalte();
        }
    });
}

int KastenFilterBM000::ParameterInitUndCheck()
{
    if (input == nullptr || output == nullptr || input->data == nullptr || output->data == nullptr ||
        input->rows != output->rows || input->cols != output->cols) {
        return -1;
    }
    rows = input->rows;
    columns = input->cols;
    evenRows = rows & ~1;
    evenColumns = columns & ~1;
    window = 2 * radius + 1;
    windowArea = window * window;
    twiceRadius = 2 * radius;
    if (radius < 1) {
        return -2;
    }
    if (4 * radius + 2 > evenColumns) {
        return -3;
    }
    if (4 * radius + 2 > evenRows) {
        return -4;
    }
    wide_ = gravimund::box::NeedsWideSums(int64_t{window} * window, window);
    for (int parity = 0; parity < 2; ++parity) {
        if (wide_) {
            wideSums_.rows[parity].Start(radius, evenColumns);
        } else {
            narrowSums_.rows[parity].Start(radius, evenColumns);
        }
    }
    inputRow = input->data;
    outputRow = output->data;
    return 1;
}

int KastenFilterBM000::ParameterExit()
{
    for (int parity = 0; parity < 2; ++parity) {
        narrowSums_.rows[parity].Release();
        wideSums_.rows[parity].Release();
    }
    return 1;
}

void KastenFilterBM000::Step(int phase, int parity)
{
    if (wide_) {
        Step(wideSums_, phase, parity);
    } else {
        Step(narrowSums_, phase, parity);
    }
}

template <typename Sum>
void KastenFilterBM000::Step(Parities<Sum>& sums, int phase, int parity)
{
    gravimund::box::ColumnSums<Sum>& column = sums.rows[parity];
    column.Advance(phase, [this](Sum* h) {
        const int length = evenColumns / 2;
        for (int first = 0; first < 2; ++first) {
            const uint16_t* x = inputRow + first;
            Sum* out = h + first;
            gravimund::box::LineSums<Sum>(
                length, radius, [x](int k) { return x[2 * k]; }, [out](int j, Sum sum) { out[2 * j] = sum; });
        }
    });
    if (phase < 3) {
        inputRow += columns;
    }
    if (phase > 0) {
        const Sum* window = column.Sums();
        if constexpr (std::is_same_v<Sum, int32_t>) {
            // Narrow sums stay below 65535 × the window's area: the exact division by a product.
            gravimund::mean::DivideSums(gravimund::simd::BestForm(), window, outputRow, evenColumns,
                                        gravimund::mean::Divider(windowArea));
        } else {
            for (int j = 0; j < evenColumns; ++j) {
                outputRow[j] = static_cast<uint16_t>(window[j] / windowArea);
            }
        }
        outputRow += columns;
    }
}

int KastenFilterBM000::ZeilenFilter0(int parity)
{
    Step(0, parity);
    return 1;
}

int KastenFilterBM000::ZeilenFilter1(int parity)
{
    Step(1, parity);
    return 1;
}

int KastenFilterBM000::ZeilenFilter2(int parity)
{
    Step(2, parity);
    return 1;
}

int KastenFilterBM000::ZeilenFilter3(int parity)
{
    Step(3, parity);
    return 1;
}

int KastenFilterBM000::CopyLetzteZeile()
{
    const std::size_t last = static_cast<std::size_t>(rows - 1) * static_cast<std::size_t>(columns);
    std::copy_n(input->data + last, columns, output->data + last);
    return 1;
}

int KastenFilterBM000::CopyLetzteSpalte()
{
    for (int row = 0; row < rows; ++row) {
        const std::size_t last = static_cast<std::size_t>(row) * static_cast<std::size_t>(columns) + columns - 1;
        output->data[last] = input->data[last];
    }
    return 1;
}
