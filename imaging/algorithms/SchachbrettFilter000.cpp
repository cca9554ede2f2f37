/*
 * Filters a checkerboard image with one set of integer weights for white pixels and one for black,
 * reading neighbours up to two pixels away. The constructor or SetFilterKoeffizienten loads the
 * weights; a filtering call then checks the sizes, sets the colour flags for row 0 and walks down
 * the rows, flipping the flags after each. For each row, FilterRow gets the tap geometry and the
 * two per-pixel functions, chosen by column parity. Weights, offsets, current row and flags live
 * in the object, so one object serves one call at a time.
 */
#include "imaging/algorithms/SchachbrettFilter000.h"

#include <algorithm>
#include <array>

#include "imaging/algorithms/SchachbrettTaps.h"
#include "imaging/base/CI2Matrix.h"

namespace {

using gravimund::schachbrett::TapClass;

// Offset i belongs to tap weight i. White offsets have an even dx + dy and black ones an odd sum,
// so both classes land on white samples; negating a component at the border keeps that parity.
constexpr int kWhiteDx[12] = {0, 2, 0, -2, 1, 2, 1, 2, -1, -2, -1, -2};
constexpr int kWhiteDy[12] = {-2, 0, 2, 0, -1, -2, 1, 2, 1, 2, -1, -2};
constexpr int kBlackDx[12] = {0, 1, 0, -1, 1, 2, 2, 1, -1, -2, -2, -1};
constexpr int kBlackDy[12] = {-1, 0, 1, 0, -2, -1, 1, 2, 2, 1, -1, -2};

// The weights of one class: centre, taps 0..11, shift, addend.
struct ClassWeights {
    int centre;
    std::array<int, 12> taps;
    int shift;
    int addend;
};

struct CoefficientSet {
    ClassWeights white;
    ClassWeights black;
};

// White weights sum to 4 - 8 + 16 - 4 = 8 and black ones to 12 - 8 = 4, matching shifts 3 and 2,
// so a flat area of 100 gives 800 >> 3 = 100.
constexpr CoefficientSet kDefault = {{4, {-2, -2, -2, -2, 4, -1, 4, -1, 4, -1, 4, -1}, 3, 0},
                                     {0, {3, 3, 3, 3, -1, -1, -1, -1, -1, -1, -1, -1}, 2, 0}};
// In sets 1 and 3 the weights of each class sum to 0, so a flat area leaves just the addend. Set 3
// is set 0 with 2^shift taken off the centre: 44 - 64 = -20 for white, 0 - 32 = -32 for black.
constexpr CoefficientSet kSets[4] = {
    {{44, {-2, -2, -2, -2, 8, -1, 8, -1, 8, -1, 8, -1}, 6, 0},
     {0, {10, 10, 10, 10, -1, -1, -1, -1, -1, -1, -1, -1}, 5, 0}},
    {{12, {-2, -2, -2, -2, 0, -1, 0, -1, 0, -1, 0, -1}, 6, 8192},
     {0, {2, 2, 2, 2, -1, -1, -1, -1, -1, -1, -1, -1}, 5, 8192}},
    {{4, {0, 0, 0, 0, 1, 0, 1, 0, 1, 0, 1, 0}, 3, 0}, {0, {1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0}, 2, 0}},
    {{-20, {-2, -2, -2, -2, 8, -1, 8, -1, 8, -1, 8, -1}, 6, 8192},
     {-32, {10, 10, 10, 10, -1, -1, -1, -1, -1, -1, -1, -1}, 5, 8192}},
};

void Load(const ClassWeights& from, int& centre, int* taps, int& shift, int& addend)
{
    centre = from.centre;
    std::copy(from.taps.begin(), from.taps.end(), taps);
    shift = from.shift;
    addend = from.addend;
}

void Load(SchachbrettFilter000& filter, const CoefficientSet& set)
{
    Load(set.white, filter.whiteCentre, filter.whiteCoefficients, filter.whiteShift, filter.whiteAddend);
    Load(set.black, filter.blackCentre, filter.blackCoefficients, filter.blackShift, filter.blackAddend);
}

}  // namespace

SchachbrettFilter000::SchachbrettFilter000()
{
    std::copy(std::begin(kWhiteDx), std::end(kWhiteDx), whiteTemplateDx);
    std::copy(std::begin(kWhiteDy), std::end(kWhiteDy), whiteTemplateDy);
    std::copy(std::begin(kBlackDx), std::end(kBlackDx), blackTemplateDx);
    std::copy(std::begin(kBlackDy), std::end(kBlackDy), blackTemplateDy);
    Load(*this, kDefault);
}

SchachbrettFilter000::~SchachbrettFilter000() = default;

int SchachbrettFilter000::Filterung(int phase, CI2Matrix* newInput, CI2Matrix* newOutput)
{
    return FilterungZeilen(phase, newInput, newOutput, 0, newInput != nullptr ? newInput->rows : 0);
}

int SchachbrettFilter000::FilterungZeilen(int phase, CI2Matrix* newInput, CI2Matrix* newOutput, int firstRow,
                                          int endRow)
{
    input = newInput;
    output = newOutput;
    if (ParameterInitUndCheck(phase) != 0) {
        return 1;
    }
    // The row flags alternate from row 0.
    row_ = std::max(firstRow, 0);
    // A start at row 3 needs one flip from the row 0 values; an even start needs none.
    if (row_ % 2 != 0) {
        rowStartsWhite = !rowStartsWhite;
        secondLastWhite = !secondLastWhite;
    }
    for (; row_ < std::min(endRow, rows); ++row_) {
        const std::size_t start = static_cast<std::size_t>(row_) * static_cast<std::size_t>(columns);
        // The output must be a separate image, because the rows below still read input samples up
        // to two rows above them.
        ZeilenFilterung(input->data + start, output->data + start);
        rowStartsWhite = !rowStartsWhite;
        secondLastWhite = !secondLastWhite;
    }
    ParameterExit();
    return 0;
}

// Reflection needs room on one side: with 4 rows, row 1 turns offset -2 into +2 and reads row 3,
// while with 3 rows neither direction would stay inside. The flags are set for row 0.
int SchachbrettFilter000::ParameterInitUndCheck(int phase)
{
    // The taps reach two pixels: narrower or lower images would be read outside.
    if (const int refused = gravimund::schachbrett::CheckSizes(input, output, 5, 4); refused != 0) {
        return refused;
    }
    columns = input->cols;
    rows = input->rows;
    rowStartsWhite = phase == 0;
    // With phase 0 and 6 columns, pixel 4 of row 0 is white; with 5 columns, pixel 3 is black.
    secondLastWhite = ((columns - 2) % 2 == 0) == (phase == 0);
    return 0;
}

int SchachbrettFilter000::ParameterExit()
{
    return 0;
}

int SchachbrettFilter000::UpdateOffset(int position, int size, int* templ, int* current)
{
    gravimund::schachbrett::ReflectAbove(position, size, tapCount, templ, current);
    return 0;
}

int SchachbrettFilter000::UpdateOffset(int position, int* templ, int* current)
{
    gravimund::schachbrett::ReflectBelow(position, tapCount, templ, current);
    return 0;
}

int SchachbrettFilter000::UpdatePOffset()
{
    gravimund::schachbrett::LinearOffsets(tapCount, columns, whiteDx, whiteDy, whiteOffsets);
    return 0;
}

int SchachbrettFilter000::UpdateP2Offset()
{
    gravimund::schachbrett::LinearOffsets(tapCount, columns, blackDx, blackDy, blackOffsets);
    return 0;
}

int SchachbrettFilter000::FilterWeiss(const uint16_t* p)
{
    int sum = whiteCentre * p[0];
    for (int i = 0; i < kTaps; ++i) {
        sum += whiteCoefficients[i] * p[whiteOffsets[i]];
    }
    return gravimund::schachbrett::ShiftedPositive(sum, whiteShift, whiteAddend);
}

int SchachbrettFilter000::FilterSchwarz(const uint16_t* p)
{
    int sum = blackCentre * p[0];
    for (int i = 0; i < kTaps; ++i) {
        sum += blackCoefficients[i] * p[blackOffsets[i]];
    }
    return gravimund::schachbrett::ShiftedPositive(sum, blackShift, blackAddend);
}

int SchachbrettFilter000::ZeilenFilterung(const uint16_t* inputRow, uint16_t* outputRow)
{
    // The order here fixes the kind numbers used by both lambdas below: 0 is white, 1 is black.
    // Swapping the entries would pair weights with the wrong offsets.
    const std::array<TapClass, 2> classes = {
        TapClass{whiteTemplateDx, whiteTemplateDy, whiteDx, whiteDy, whiteOffsets, tapCount},
        TapClass{blackTemplateDx, blackTemplateDy, blackDx, blackDy, blackOffsets, tapCount}};
    const bool startsWhite = rowStartsWhite != 0;
    gravimund::schachbrett::FilterRow(
        classes, row_, rows, columns, 2, inputRow, outputRow,
        [startsWhite](int x) { return (x % 2 == 0) == startsWhite ? 0 : 1; },
        [this](int kind, const uint16_t* p) { return kind == 0 ? FilterWeiss(p) : FilterSchwarz(p); });
    return 0;
}

int SchachbrettFilter000::SetFilterKoeffizienten(int set)
{
    if (set >= 0 && set < 4) {
        Load(*this, kSets[set]);
    }
    return 0;
}
