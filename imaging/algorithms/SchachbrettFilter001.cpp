/*
 * Measures local detail on a checkerboard by averaging the absolute values of several small
 * diagonal Laplacians around each pixel. SetFilterKoeffizienten expands group centres and the
 * Laplacian's taps into one flat offset list per colour, and Activity later walks that list group
 * by group. Filterung checks the sizes, then hands over one row at a time, with row_ and the
 * colour flags telling ZeilenFilterung where it is. That state sits in the object, so one object
 * serves one call at a time.
 */
#include "imaging/algorithms/SchachbrettFilter001.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "imaging/algorithms/SchachbrettTaps.h"
#include "imaging/base/CI2Matrix.h"

namespace {

using gravimund::schachbrett::TapClass;

struct Point {
    int dx;
    int dy;
};

// A diagonal Laplacian: top-left, top-right, centre, bottom-left, bottom-right.
constexpr Point kGroupTaps[5] = {{-1, -1}, {1, -1}, {0, 0}, {-1, 1}, {1, 1}};
constexpr int kGroupCoefficients[5] = {1, 1, -4, 1, 1};
// Centres of white pixels have an even dx + dy and those of black pixels an odd one. The
// Laplacian's taps are all even, so both classes read white samples, at most two pixels away.
constexpr Point kWhiteCentres[5] = {{-1, -1}, {1, -1}, {0, 0}, {-1, 1}, {1, 1}};
constexpr int kWhiteWeights[5] = {1, 1, 4, 1, 1};
constexpr Point kBlackCentres[4] = {{0, -1}, {-1, 0}, {1, 0}, {0, 1}};
constexpr int kBlackWeights[4] = {1, 1, 1, 1};

// The taps of every group of a class, group after group.
template <std::size_t N>
int PlaceTaps(const Point (&centres)[N], int* dx, int* dy)
{
    // Tap k of group g lands at index 5 * g + k, the layout Activity relies on. The arrays must
    // hold 5 * N entries: 25 for white, 20 for black.
    int count = 0;
    for (const Point& centre : centres) {
        for (const Point& tap : kGroupTaps) {
            dx[count] = centre.dx + tap.dx;
            dy[count] = centre.dy + tap.dy;
            ++count;
        }
    }
    return count;
}

}  // namespace

SchachbrettFilter001::SchachbrettFilter001()
{
    // A virtual call in a constructor runs this class's version, so an override in a derived class
    // does not take part here.
    SetFilterKoeffizienten(0);
}

SchachbrettFilter001::~SchachbrettFilter001() = default;

int SchachbrettFilter001::Filterung(int phase, CI2Matrix* input, CI2Matrix* output)
{
    if (ParameterInitUndCheck(phase, input, output) != 0) {
        return 1;
    }
    for (row_ = 0; row_ < rows; ++row_) {
        const std::size_t start = static_cast<std::size_t>(row_) * static_cast<std::size_t>(columns);
        ZeilenFilterung(input->data + start, output->data + start);
        rowStartsWhite = !rowStartsWhite;
        secondLastWhite = !secondLastWhite;
    }
    ParameterExit();
    return 0;
}

int SchachbrettFilter001::ParameterInitUndCheck(int phase, CI2Matrix* input, CI2Matrix* output)
{
    // The taps reach two pixels: narrower or lower images would be read outside.
    if (const int refused = gravimund::schachbrett::CheckSizes(input, output, 5, 4); refused != 0) {
        return refused;
    }
    columns = input->cols;
    rows = input->rows;
    rowStartsWhite = phase == 0;
    secondLastWhite = ((columns - 2) % 2 == 0) == (phase == 0);
    return 0;
}

int SchachbrettFilter001::ParameterExit()
{
    return 0;
}

int SchachbrettFilter001::UpdateOffset(int position, int size, int count, int* templ, int* current)
{
    gravimund::schachbrett::ReflectAbove(position, size, count, templ, current);
    return 0;
}

int SchachbrettFilter001::UpdateOffset(int position, int count, int* templ, int* current)
{
    gravimund::schachbrett::ReflectBelow(position, count, templ, current);
    return 0;
}

int SchachbrettFilter001::UpdateOffsetP(int count, int* dx, int* dy, int* linear)
{
    gravimund::schachbrett::LinearOffsets(count, columns, dx, dy, linear);
    return 0;
}

// For a white pixel 80 above a flat surround, the centre group gives 320 >> 3 = 40 and each of the
// four diagonal groups 80 >> 3 = 10. The weighted sum is 4 * 40 + 4 * 10 = 200, and 200 >> 3 = 25.
// A flat area gives 0.
int SchachbrettFilter001::Activity(const uint16_t* p, const int* offsets, int groups, const int* weights,
                                   int shift) const
{
    int sum = 0;
    for (int g = 0; g < groups; ++g) {
        int laplacian = 0;
        for (int k = 0; k < groupTaps; ++k) {
            laplacian += groupCoefficients[k] * p[offsets[g * groupTaps + k]];
        }
        // The absolute value comes before the shift, so bright and dark spots of equal contrast
        // count the same. A group reaches at most 4 * 65535 >> 3 = 32767, so the mean fits in 16
        // bits.
        sum += weights[g] * (std::abs(laplacian) >> groupShift);
    }
    return sum >> shift;
}

int SchachbrettFilter001::FilterWeiss(const uint16_t* p)
{
    return Activity(p, whiteOffsets, whiteGroups, whiteWeights, whiteShift);
}

int SchachbrettFilter001::FilterSchwarz(const uint16_t* p)
{
    return Activity(p, blackOffsets, blackGroups, blackWeights, blackShift);
}

int SchachbrettFilter001::ZeilenFilterung(const uint16_t* inputRow, uint16_t* outputRow)
{
    const std::array<TapClass, 2> classes = {
        TapClass{whiteTemplateDx, whiteTemplateDy, whiteDx, whiteDy, whiteOffsets, whiteTapCount},
        TapClass{blackTemplateDx, blackTemplateDy, blackDx, blackDy, blackOffsets, blackTapCount}};
    const bool startsWhite = rowStartsWhite != 0;
    gravimund::schachbrett::FilterRow(
        classes, row_, rows, columns, 2, inputRow, outputRow,
        [startsWhite](int x) { return (x % 2 == 0) == startsWhite ? 0 : 1; },
        [this](int kind, const uint16_t* p) { return kind == 0 ? FilterWeiss(p) : FilterSchwarz(p); });
    return 0;
}

int SchachbrettFilter001::SetFilterKoeffizienten(int set)
{
    if (set != 0) {
        return 0;
    }
    // The templates, tap counts, group counts and groupTaps must change together: each tap count
    // equals groups times groupTaps, or Activity would read offsets that were not placed.
    whiteTapCount = PlaceTaps(kWhiteCentres, whiteTemplateDx, whiteTemplateDy);
    blackTapCount = PlaceTaps(kBlackCentres, blackTemplateDx, blackTemplateDy);
    groupTaps = 5;
    std::copy(std::begin(kGroupCoefficients), std::end(kGroupCoefficients), groupCoefficients);
    groupShift = 3;
    whiteGroups = 5;
    std::copy(std::begin(kWhiteWeights), std::end(kWhiteWeights), whiteWeights);
    // The shifts divide by the weight sums, 1 + 1 + 4 + 1 + 1 = 8 for white and 4 for black.
    whiteShift = 3;
    blackGroups = 4;
    std::copy(std::begin(kBlackWeights), std::end(kBlackWeights), blackWeights);
    blackShift = 2;
    return 0;
}
