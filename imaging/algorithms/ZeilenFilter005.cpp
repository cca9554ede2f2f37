/*
 * Computes a weighted mean along rows or columns, with the weights and the divisors taken from two
 * further images. The entry points store those images and then use the base class's Run, which
 * calls back into the overridden check and line filters. WeightedMeans finds the matching weights
 * and divisors through the line's offset and step.
 */
#include "imaging/algorithms/ZeilenFilter005.h"

#include "imaging/algorithms/BoxSums.h"
#include "imaging/base/CI2Matrix.h"

namespace {

bool SizeOf(const CI2Matrix* image, const CI2Matrix* like)
{
    return image != nullptr && image->data != nullptr && image->rows == like->rows && image->cols == like->cols;
}

}  // namespace

ZeilenFilter005::~ZeilenFilter005() = default;

int ZeilenFilter005::Filterung(int newRadius, CI2Matrix* newInput, CI2Matrix* newOutput, CI2Matrix* divisor,
                               CI2Matrix* weights)
{
    // Both images must be stored before Run, because Run calls ParameterInitUndCheck, which tests
    // them.
    divisorImage = divisor;
    weightImage = weights;
    return Run(newRadius, newInput, newOutput, false);
}

int ZeilenFilter005::SpaltenFilterung(int newRadius, CI2Matrix* newInput, CI2Matrix* newOutput,
                                      CI2Matrix* divisor, CI2Matrix* weights)
{
    divisorImage = divisor;
    weightImage = weights;
    return Run(newRadius, newInput, newOutput, true);
}

int ZeilenFilter005::ParameterInitUndCheck()
{
    // Check has to pass first: SizeOf reads the size of input without testing that pointer.
    Check();
    // The divisor and weight rows are walked like the input's: another size would be read
    // outside its plane.
    if (!SizeOf(divisorImage, input) || !SizeOf(weightImage, input)) {
        throw 8;
    }
    divisorRow = divisorImage->data;
    divisorColumn = divisorImage->data;
    weightRow = weightImage->data;
    weightColumn = weightImage->data;
    return 1;
}

void ZeilenFilter005::WeightedMeans(const Line& line) const
{
    const uint16_t* x = line.input;
    // The offset counts from the start of the input plane and applies here because all planes have
    // the same size.
    const uint16_t* w = weightImage->data + line.offset;
    const uint16_t* d = divisorImage->data + line.offset;
    uint16_t* out = line.output;
    const std::ptrdiff_t step = line.step;
    gravimund::box::LineSums<int64_t>(
        line.length, radius, [x, w, step](int k) { return int64_t{x[k * step]} * w[k * step]; },
        [x, d, out, step](int j, int64_t sum) {
            const int64_t divisor = d[j * step];
            // Adding half the divisor rounds to nearest: sum 10 with divisor 4 gives 12 / 4 = 3,
            // where plain division gives 2.
            out[j * step] = divisor > 0 ? static_cast<uint16_t>((sum + divisor / 2) / divisor) : x[j * step];
        });
}

int ZeilenFilter005::ZeilenFilter()
{
    WeightedMeans(CurrentRow());
    return 1;
}

int ZeilenFilter005::SpaltenFilter()
{
    WeightedMeans(CurrentColumn());
    return 1;
}
