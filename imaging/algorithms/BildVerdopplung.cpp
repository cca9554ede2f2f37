/*
 * Doubles 16-bit images in width and height by keeping each source sample and computing three new
 * ones beside it. One walker, Double, covers all variants: it takes a callable for the new inner
 * samples and another that stores them, so bilinear, sharpened and byte-interleaved output differ
 * only in those two. The class variant first fills two smoothed work images, reads them for its
 * sharpening term and frees them before returning. Its derived class then smooths and sharpens the
 * finished target once more.
 */
#include "imaging/algorithms/BildVerdopplung.h"

#include <algorithm>
#include <cstdint>

#include "imaging/base/BayerFarbhilfen.h"
#include "imaging/base/C3I1Matrix.h"
#include "imaging/base/C3I2Matrizen.h"
#include "imaging/base/GaussFilter000.h"
#include "imaging/base/GaussZeilenFilter000.h"

namespace {

// Takes bare sizes so that the three-plane conversion can share the rule. The match is exact: a 3
// × 5 source needs a 6 × 10 target, and an empty source is refused.
bool IsDouble(int rows, int cols, int targetRows, int targetCols, bool hasData)
{
    return hasData && rows > 0 && cols > 0 && targetRows == 2 * rows && targetCols == 2 * cols;
}

bool IsDouble(const CI2Matrix* src, const CI2Matrix* dst)
{
    return src != nullptr && dst != nullptr && src->data != nullptr &&
           IsDouble(src->rows, src->cols, dst->rows, dst->cols, dst->data != nullptr);
}

// The three new samples of the block of an inner source pixel (y < rows − 1, x < cols − 1).
struct Block {
    int right;
    int below;
    int diagonal;
};

// Walks the source and hands put(target index, value) the four samples of every block: inner(y,
// x) gives the new ones of inner pixels; the last column and row repeat the means along them, and
// the last pixel is copied four times.
template <typename Inner, typename Put>
void Double(const std::uint16_t* S, int rows, int cols, Inner inner, Put put)
{
    // Offsets are computed in size_t so that large images don't overflow int. Rows are taken to
    // follow each other without padding, in source and target alike.
    const std::size_t width = 2 * static_cast<std::size_t>(cols);
    for (int y = 0; y < rows; ++y) {
        const std::uint16_t* row = S + static_cast<std::size_t>(y) * cols;
        const std::size_t t0 = 2 * static_cast<std::size_t>(y) * width;
        const std::size_t t1 = t0 + width;
        const bool lastRow = y == rows - 1;
        for (int x = 0; x < cols; ++x) {
            const int p = row[x];
            const std::size_t c = 2 * static_cast<std::size_t>(x);
            int right = p;
            int below = p;
            int diagonal = p;
            // Only here do the right, lower and diagonal neighbours all exist, so inner may read
            // them unchecked. For the source 10 20 / 30 50, pixel 20 gives 20 20 / 35 35, pixel 30
            // gives 30 40 / 30 40, and pixel 50 fills its block.
            if (!lastRow && x < cols - 1) {
                const Block b = inner(y, x);
                right = b.right;
                below = b.below;
                diagonal = b.diagonal;
            } else if (!lastRow) {
                below = diagonal = (p + row[x + cols]) >> 1;
            } else if (x < cols - 1) {
                right = diagonal = (p + row[x + 1]) >> 1;
            }
            put(t0 + c, p);
            put(t0 + c + 1, right);
            put(t1 + c, below);
            put(t1 + c + 1, diagonal);
        }
    }
}

// The plain bilinear block; `pairDiagonal` takes the diagonal from S(y, x) and S(y + 1, x + 1).
auto BilinearBlock(const std::uint16_t* S, int cols, bool pairDiagonal)
{
    // With p = 10, r = 20, b = 30, d = 50 the block gets right 15 and below 20; the diagonal is
    // 110 >> 2 = 27, or 60 >> 1 = 30 with pairDiagonal. The lambda keeps only the pointer, so the
    // source must outlive it.
    return [S, cols, pairDiagonal](int y, int x) {
        const std::uint16_t* a = S + static_cast<std::size_t>(y) * cols + x;
        const int p = a[0], r = a[1], b = a[cols], d = a[cols + 1];
        return Block{(p + r) >> 1, (p + b) >> 1, pairDiagonal ? (p + d) >> 1 : (p + r + b + d) >> 2};
    };
}

// Means of 16-bit samples stay within 16 bits, so the store needs no clamp.
int DoubleBilinear(const CI2Matrix* src, CI2Matrix* dst, bool pairDiagonal)
{
    if (!IsDouble(src, dst))
        return -1;
    std::uint16_t* D = dst->data;
    Double(src->data, src->rows, src->cols, BilinearBlock(src->data, src->cols, pairDiagonal),
           [D](std::size_t i, int v) { D[i] = static_cast<std::uint16_t>(v); });
    return 0;
}

}  // namespace

// Copies the image pointers and the two parameters; the images themselves belong to the caller,
// and both objects then refer to the same ones.
BildVerdopplung000::BildVerdopplung000(const BildVerdopplung000& other)
    : source(other.source), target(other.target), k(other.k), s(other.s)
{
}

// The work images live only inside a call, so a copy never shares them.
BildVerdopplung000& BildVerdopplung000::operator=(const BildVerdopplung000& other)
{
    if (this != &other) {
        ParameterExit();
        source = other.source;
        target = other.target;
        k = other.k;
        s = other.s;
    }
    return *this;
}

BildVerdopplung000::~BildVerdopplung000() { ParameterExit(); }

int BildVerdopplung000::Verdopplung(int max, const CI2Matrix* src, CI2Matrix* dst) { return Interpolate(max, src, dst); }

int BildVerdopplung000::Interpolate(int max, const CI2Matrix* src, CI2Matrix* dst)
{
    source = src;
    target = dst;
    // Stands outside the try block because the check frees the work images itself before it
    // answers -1 or throws.
    if (ParameterInitUndCheck() == -1)
        return -1;
    try {
        GaussZeilenFilter000 smoothing;
        const int rowsDone = smoothing.ZeilenMittelung(1, source, &rowSmoothed);
        // The column pass is skipped once the row pass has failed, so the first negative answer is
        // the one returned. The target is still untouched then, as it is written only by
        // PixelInterpolation.
        const int columnsDone = rowsDone < 0 ? rowsDone : smoothing.SpaltenMittelung(1, source, &columnSmoothed);
        if (columnsDone < 0) {
            ParameterExit();
            return columnsDone;
        }
        PixelInterpolation(max);
    } catch (...) {
        ParameterExit();
        throw;
    }
    ParameterExit();
    return 0;
}

int BildVerdopplung000::ParameterInitUndCheck()
{
    if (!IsDouble(source, target)) {
        ParameterExit();
        return -1;
    }
    if (rowSmoothed.Create(source->rows, source->cols) != 0 || columnSmoothed.Create(source->rows, source->cols) != 0) {
        ParameterExit();
        throw 2;
    }
    return 0;
}

int BildVerdopplung000::ParameterExit()
{
    rowSmoothed.Clear();
    columnSmoothed.Clear();
    return 0;
}

// Repeats the size check and tests the work images because it can be called on its own; within
// Interpolate both smoothed images are filled beforehand.
int BildVerdopplung000::PixelInterpolation(int max)
{
    if (!IsDouble(source, target) || rowSmoothed.data == nullptr || columnSmoothed.data == nullptr)
        return -1;
    const int cols = source->cols;
    const std::uint16_t* S = source->data;
    const std::uint16_t* R = rowSmoothed.data;
    const std::uint16_t* C = columnSmoothed.data;
    const int gain = k;
    const int shift = s;
    // max must lie in 0 .. 65535: clamp needs a bound not below 0, and the result is narrowed to
    // 16 bits. Only the new samples of inner pixels pass through here; source samples and border
    // means are stored unclamped.
    const auto limit = [max](int v) { return std::clamp(v, 0, max); };
    const auto inner = [=](int y, int x) {
        const std::size_t i = static_cast<std::size_t>(y) * cols + x;
        const std::size_t j = i + static_cast<std::size_t>(cols);
        const int h = (S[i] + S[i + 1]) >> 1;
        const int hr = (R[i] + R[i + 1]) >> 1;
        const int v = (S[i] + S[j]) >> 1;
        const int vc = (C[i] + C[j]) >> 1;
        const int sum = S[i] + S[i + 1] + S[j] + S[j + 1];
        const int sumR = R[i] + R[i + 1] + R[j] + R[j + 1];
        const int sumC = C[i] + C[i + 1] + C[j] + C[j + 1];
        // With S = 100, 110, smoothed mean hr = 101, k = 1 and s = 0, h is 105 and the right
        // sample 105 + 4 = 109. The diagonal adds the row and column differences: sum = 420 and
        // sumR = sumC = 404 give (840 − 808) >> 2 = 8, plus 840 >> 3 = 105, so 113. That combined
        // difference can reach 131070 in size, so k up to 16384 keeps the product within int.
        return Block{limit(h + (((h - hr) * gain) >> shift)), limit(v + (((v - vc) * gain) >> shift)),
                     limit(((((2 * sum - sumR - sumC) >> 2) * gain) >> shift) + ((2 * sum) >> 3))};
    };
    std::uint16_t* D = target->data;
    Double(S, source->rows, cols, inner, [D](std::size_t t, int value) { D[t] = static_cast<std::uint16_t>(value); });
    return 0;
}

// Reads two ints, or keeps the current values when ints is null. The shift has to be 0 .. 31, as
// other amounts are undefined for an int.
int BildVerdopplung000::SetParameter(const int* ints, const double*)
{
    if (ints != nullptr) {
        k = ints[0];
        s = ints[1];
    }
    return 1;
}

int BildVerdopplung000::GetParameter(int* ints, double*)
{
    if (ints != nullptr) {
        ints[0] = k;
        ints[1] = s;
    }
    return 1;
}

// Sharpens in a second pass, with the doubled target as input to the Gauss mean and then as the
// image GaussSchaerfung works on. When the mean answers negative, the target stays as Interpolate
// left it and the result is still 0.
int BildVerdopplung001::Verdopplung(int max, const CI2Matrix* src, CI2Matrix* dst)
{
    const int doubled = Interpolate(max, src, dst);
    if (doubled != 0)
        return doubled;
    CI2Matrix smoothed;
    if (smoothed.Create(dst->rows, dst->cols) != 0)
        throw 2;
    try {
        GaussFilter000 gauss;
        if (gauss.GaussMittelung(1, dst, &smoothed) >= 0)
            GaussSchaerfung(&smoothed, dst, max);
    } catch (...) {
        smoothed.Clear();
        throw;
    }
    smoothed.Clear();
    return 0;
}

int BildVerdopplungBilinear(const CI2Matrix* src, CI2Matrix* dst) { return DoubleBilinear(src, dst, false); }

int BildVerdopplungBilinear2(const CI2Matrix* src, CI2Matrix* dst) { return DoubleBilinear(src, dst, true); }

int HalbRGBZuRGB8Verdopplung(const C3I2Matrizen* planes, C3I1Matrix* rgb, int shift)
{
    if (planes == nullptr || rgb == nullptr || planes->plane1 == nullptr || planes->plane2 == nullptr ||
        planes->plane3 == nullptr || !IsDouble(planes->rows, planes->cols, rgb->rows, rgb->cols, rgb->data != nullptr))
        return -1;
    const std::uint16_t* sources[3] = {planes->plane1, planes->plane2, planes->plane3};
    std::uint8_t* out = rgb->data;
    for (int plane = 0; plane < 3; ++plane) {
        // Each plane is walked separately and fills every third byte, starting at its own index.
        // The cast keeps the low 8 bits without clamping, so shift must bring the samples to 255
        // or less: 4095 >> 4 = 255 fits, while 4096 >> 4 = 256 would be stored as 0.
        Double(sources[plane], planes->rows, planes->cols, BilinearBlock(sources[plane], planes->cols, false),
               [out, plane, shift](std::size_t t, int value) { out[3 * t + plane] = static_cast<std::uint8_t>(value >> shift); });
    }
    return 0;
}
