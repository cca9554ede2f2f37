/*
 * Replaces samples by the mean of their neighbours along rows or along columns. Run stores the
 * arguments, lets the virtual ParameterInitUndCheck validate them and set the pointers, then calls
 * the virtual line filter once per line and steps the pointers itself. CurrentRow and
 * CurrentColumn describe the line in a common form, so one summing routine serves both directions,
 * and derived classes reuse them with other sums.
 */
#include "imaging/algorithms/ZeilenFilter000.h"

#include "imaging/algorithms/BoxSums.h"
#include "imaging/base/CI2Matrix.h"

ZeilenFilter000::~ZeilenFilter000() = default;

int ZeilenFilter000::ZeilenMittelung(int newRadius, CI2Matrix* newInput, CI2Matrix* newOutput)
{
    return Run(newRadius, newInput, newOutput, false);
}

int ZeilenFilter000::SpaltenMittelung(int newRadius, CI2Matrix* newInput, CI2Matrix* newOutput)
{
    return Run(newRadius, newInput, newOutput, true);
}

int ZeilenFilter000::Run(int newRadius, CI2Matrix* newInput, CI2Matrix* newOutput, bool columnsOnly)
{
    radius = newRadius;
    input = newInput;
    output = newOutput;
    // Bad arguments leave by exception, so the return value carries nothing to test and no line is
    // filtered after a failure.
    ParameterInitUndCheck();
    if (columnsOnly) {
        for (int column = 0; column < columns; ++column) {
            SpaltenFilter();
            // Neighbouring columns start one sample apart, while rows start a full row length
            // apart.
            ++inputColumn;
            ++outputColumn;
        }
    } else {
        for (int row = 0; row < rows; ++row) {
            ZeilenFilter();
            inputRow += columns;
            outputRow += columns;
        }
    }
    ParameterExit();
    return 1;
}

void ZeilenFilter000::Check()
{
    // The pointer tests must come first, as the size comparison dereferences both images.
    if (input == nullptr || output == nullptr || input->data == nullptr || output->data == nullptr ||
        input->rows != output->rows || input->cols != output->cols) {
        throw 8;
    }
    rows = input->rows;
    columns = input->cols;
    window = 2 * radius + 1;
    // Both directions are tested whichever one is filtered: radius 1 gives window 3 and needs at
    // least 5 columns and 5 rows.
    if (radius < 1 || window > columns - 2 || window > rows - 2) {
        throw 7;
    }
    inputRow = input->data;
    outputRow = output->data;
    inputColumn = input->data;
    outputColumn = output->data;
}

int ZeilenFilter000::ParameterInitUndCheck()
{
    Check();
    return 1;
}

int ZeilenFilter000::ParameterExit()
{
    return 1;
}

ZeilenFilter000::Line ZeilenFilter000::CurrentRow() const
{
    return {inputRow, outputRow, columns, 1, inputRow - input->data};
}

ZeilenFilter000::Line ZeilenFilter000::CurrentColumn() const
{
    // Samples of a column lie one row length apart, so the step is columns and the length is rows.
    // The offset lets a derived class find the same line in other images of equal size.
    return {inputColumn, outputColumn, rows, columns, inputColumn - input->data};
}

void ZeilenFilter000::Means(const Line& line) const
{
    const uint16_t* x = line.input;
    uint16_t* out = line.output;
    const std::ptrdiff_t step = line.step;
    const auto at = [x, step](int k) { return x[k * step]; };
    // A single line is summed here, so the window length is both the sample count and the divisor.
    if (gravimund::box::NeedsWideSums(window, 1)) {
        gravimund::box::LineSums<int64_t>(line.length, radius, at, [this, out, step](int j, int64_t sum) {
            out[j * step] = static_cast<uint16_t>(sum / window);
        });
    } else {
        const gravimund::box::Reciprocal reciprocal(static_cast<uint32_t>(window));
        gravimund::box::LineSums<int32_t>(line.length, radius, at, [&reciprocal, out, step](int j, int32_t sum) {
            out[j * step] = static_cast<uint16_t>(reciprocal.Divide(static_cast<uint32_t>(sum)));
        });
    }
}

int ZeilenFilter000::ZeilenFilter()
{
    Means(CurrentRow());
    return 1;
}

int ZeilenFilter000::SpaltenFilter()
{
    Means(CurrentColumn());
    return 1;
}
