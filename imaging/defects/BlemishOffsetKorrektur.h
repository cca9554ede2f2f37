#pragma once
// Noisy (too bright) pixels of a 16-bit raw image without a defect list: the marking sets one bit
// per pixel in a mask of rows x (columns / 32 + 1) words (bit k of word w in row y is column
// 32 w + k), from one image (samples at or above the threshold) or from two images of one scene
// (saturated in either, or brighter in the second by more than the offset); Korrektur replaces
// every marked pixel in scan order by the single-pixel correction of a BlemishKorrektur007, so a
// pixel sees the new values of neighbours marked before it. 001 does not mark a pixel for its
// first image alone. A mask or second image of the wrong size raises the integer 7 before
// anything is written. One call at a time.
#include <cstdint>

#include "imaging/base/CI2Matrix.h"
#include "imaging/base/CI4Matrix.h"
#include "imaging/defects/BlemishKorrektur.h"

class BlemishOffsetKorrektur000 {
public:
    BlemishOffsetKorrektur000(int threshold, int offset) : threshold(threshold), offset(offset) {}
    BlemishOffsetKorrektur000(const BlemishOffsetKorrektur000&) = default;
    BlemishOffsetKorrektur000& operator=(const BlemishOffsetKorrektur000&) = default;
    virtual ~BlemishOffsetKorrektur000() = default;

    // Each returns 0; a null image or mask does nothing.
    virtual int RauschMarkierung(CI2Matrix* image, CI4Matrix* mask);
    virtual int RauschMarkierungDifferenz(CI2Matrix* first, CI2Matrix* second, CI4Matrix* mask);
    virtual int Korrektur(CI2Matrix* image, CI4Matrix* mask);
    // Takes the sizes of the stored image and mask; raises 7 unless they fit. Returns 0.
    virtual int ParameterInitUndCheck();

    CI2Matrix* image = nullptr;
    CI4Matrix* mask = nullptr;
    int rows = 0;
    int columns = 0;
    int maskWords = 0;
    int maskRows = 0;
    int threshold;
    int offset;
    BlemishKorrektur007 correction;

protected:
    // The marking from two images; firstMarks: a first sample at the threshold marks too.
    int MarkDifference(CI2Matrix* first, CI2Matrix* second, CI4Matrix* mask, bool firstMarks);
    // Stores image and mask and checks them: false (nothing to do) when either is missing.
    bool Take(CI2Matrix* image, CI4Matrix* mask);
    // Clears the mask and sets the bit of every pixel (r, c) for which marked(index) holds.
    template <class Marked>
    void Mark(Marked marked);
};

class BlemishOffsetKorrektur001 : public BlemishOffsetKorrektur000 {
public:
    using BlemishOffsetKorrektur000::BlemishOffsetKorrektur000;

    int RauschMarkierungDifferenz(CI2Matrix* first, CI2Matrix* second, CI4Matrix* mask) override;
};
