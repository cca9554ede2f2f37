/*
 * A mask with one bit per pixel, 32 to a word, links the two halves of this code: the marking
 * methods fill it from sample values, and Korrektur repairs the pixels whose bits are set. Each
 * entry point goes through Take, which stores the matrices and checks that their sizes agree. Null
 * arguments end a call quietly with 0, whereas mismatched sizes throw the int 7.
 */
#include "imaging/defects/BlemishOffsetKorrektur.h"

#include <algorithm>
#include <cstddef>

int BlemishOffsetKorrektur000::ParameterInitUndCheck()
{
    rows = image->rows;
    columns = image->cols;
    maskWords = mask->cols;
    maskRows = mask->rows;
    // Each mask row has columns / 32 + 1 words, so 64 columns need three, the last of them without
    // any pixel.
    if (maskRows != rows || maskWords != columns / 32 + 1 || mask->data == nullptr || rows < 0 || columns < 0 ||
        (image->data == nullptr && rows > 0 && columns > 0))
        throw 7;
    return 0;
}

bool BlemishOffsetKorrektur000::Take(CI2Matrix* newImage, CI4Matrix* newMask)
{
    if (newImage == nullptr || newMask == nullptr)
        return false;
    image = newImage;
    mask = newMask;
    ParameterInitUndCheck();
    return true;
}

// Overwrites every mask word, so marks from an earlier call do not survive.
template <class Marked>
void BlemishOffsetKorrektur000::Mark(Marked marked)
{
    for (int r = 0; r < rows; ++r) {
        std::uint32_t* words = reinterpret_cast<std::uint32_t*>(mask->data) + static_cast<std::ptrdiff_t>(r) * maskWords;
        const std::size_t rowStart = static_cast<std::size_t>(r) * static_cast<std::size_t>(columns);
        for (int w = 0; w < maskWords; ++w) {
            std::uint32_t bits = 0;
            const int c0 = 32 * w;
            // With 70 columns the third word covers only 6 pixels; its other bits stay 0. At 64
            // columns n is 0 there.
            const int n = std::min(32, columns - c0);
            for (int k = 0; k < n; ++k)
                if (marked(rowStart + static_cast<std::size_t>(c0 + k)))
                    bits |= std::uint32_t{1} << k;
            words[w] = bits;
        }
    }
}

int BlemishOffsetKorrektur000::RauschMarkierung(CI2Matrix* newImage, CI4Matrix* newMask)
{
    if (!Take(newImage, newMask))
        return 0;
    const std::uint16_t* samples = image->data;
    const int t = threshold;
    Mark([&](std::size_t i) { return samples[i] >= t; });
    return 0;
}

int BlemishOffsetKorrektur000::MarkDifference(CI2Matrix* first, CI2Matrix* second, CI4Matrix* newMask,
                                              bool firstMarks)
{
    // The second image is tested first, so that a null one leaves the object unchanged.
    if (second == nullptr || !Take(first, newMask))
        return 0;
    if (second->rows != rows || second->cols != columns || (second->data == nullptr && rows > 0 && columns > 0))
        throw 7;
    const std::uint16_t* a = first->data;
    const std::uint16_t* b = second->data;
    const int t = threshold;
    const int o = offset;
    Mark([&](std::size_t i) {
        // The difference is signed and one-sided: with offset 50, samples 100 and 151 mark the
        // pixel, while 100 and 150, or 151 and 100, do not by this term.
        return (firstMarks && a[i] >= t) || b[i] >= t || static_cast<int>(b[i]) - static_cast<int>(a[i]) > o;
    });
    return 0;
}

int BlemishOffsetKorrektur000::RauschMarkierungDifferenz(CI2Matrix* first, CI2Matrix* second, CI4Matrix* newMask)
{
    return MarkDifference(first, second, newMask, true);
}

// A bright sample in the first image alone does not mark the pixel here.
int BlemishOffsetKorrektur001::RauschMarkierungDifferenz(CI2Matrix* first, CI2Matrix* second, CI4Matrix* newMask)
{
    return MarkDifference(first, second, newMask, false);
}

int BlemishOffsetKorrektur000::Korrektur(CI2Matrix* newImage, CI4Matrix* newMask)
{
    if (!Take(newImage, newMask))
        return 0;
    // Must precede the single-pixel corrections, which work on the image prepared here.
    correction.KorrekturBildInit(image);
    for (int r = 0; r < rows; ++r) {
        const std::uint32_t* words =
            reinterpret_cast<const std::uint32_t*>(mask->data) + static_cast<std::ptrdiff_t>(r) * maskWords;
        for (int w = 0; w < maskWords; ++w) {
            // Each step clears the lowest set bit, so columns come in ascending order and the bit
            // count never sees 0. Bit 5 of word 2 is column 69.
            for (std::uint32_t bits = words[w]; bits != 0; bits &= bits - 1) {
                const int column = 32 * w + __builtin_ctz(bits);
                // Skips set bits beyond the row's last pixel, which a mask filled elsewhere may
                // contain.
                if (column < columns)
                    correction.PunktdefektKorrektur(r, column);
            }
        }
    }
    return 0;
}
