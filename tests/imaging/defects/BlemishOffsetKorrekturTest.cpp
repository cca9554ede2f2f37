// The noisy-pixel marking from one and from two images, the mask size check and the correction
// of the marked pixels in scan order.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "imaging/base/CI4Matrix.h"
#include "imaging/defects/BlemishKorrektur.h"
#include "imaging/defects/BlemishOffsetKorrektur.h"
#include "tests/imaging/defects/DefektTestHilfen.h"

namespace {

using defekttest::Field;

// The words start with a bit pattern instead of zeros. A refused call can then be recognised by
// the pattern being intact, and a successful one has to have cleared the words as well as set
// bits.
struct Mask {
    Mask(int rows, int words)
    {
        m.Create(rows, words);
        for (int i = 0; i < rows * words; ++i)
            m.data[i] = static_cast<std::int32_t>(0xA5A5A5A5u);
    }
    // Column c is bit c % 32 of word c / 32 in its row, lowest bit first. The cast makes the shift
    // work on an unsigned word.
    bool Bit(int r, int c) const { return (static_cast<std::uint32_t>(m.data[r * m.cols + c / 32]) >> (c % 32)) & 1u; }
    std::vector<std::int32_t> Words() const { return {m.data, m.data + m.rows * m.cols}; }
    CI4Matrix m;
};

TEST(NoisyPixelMarking, OneImageMarksSamplesAtTheThreshold)
{
    Field f(3, 40, 100);
    f.Set(0, 3, 1000);
    f.Set(1, 35, 999);
    f.Set(2, 39, 4000);
    Mask mask(3, 2);
    // The first value is the threshold for a single sample, and a sample equal to it counts: 1000
    // is marked, 999 is not. The second value, 50, matters for the comparison of two images.
    BlemishOffsetKorrektur000 k(1000, 50);
    EXPECT_EQ(k.RauschMarkierung(&f.image, &mask.m), 0);
    // Row 2 starts at word 4, and column 39 is bit 7 of its second word, hence 1 << 7 in word 5.
    // The zeros elsewhere show that the pattern was replaced.
    EXPECT_EQ(mask.Words(), (std::vector<std::int32_t>{1 << 3, 0, 0, 0, 0, 1 << 7}));
}

TEST(NoisyPixelMarking, TwoImagesMarkSaturationAndExcessOverTheOffset)
{
    struct Case {
        const char* name;
        int first, second;
        bool marked000, marked001;
    };
    // The second sample must exceed the first by more than 50, so 250 against 200 passes and 251
    // is marked. The two classes differ in one case: 001 ignores saturation of the first image. A
    // darker second sample is no excess.
    const Case table[] = {
        {"excess 50", 200, 250, false, false},
        {"excess 51", 200, 251, true, true},
        {"first saturated", 1000, 300, true, false},
        {"second saturated", 300, 1000, true, true},
        {"darker second", 900, 100, false, false},
    };
    for (const Case& t : table) {
        SCOPED_TRACE(t.name);
        Field a(2, 10, 200), b(2, 10, 200);
        a.Set(1, 4, t.first);
        b.Set(1, 4, t.second);
        Mask m000(2, 1), m001(2, 1);
        BlemishOffsetKorrektur000 k000(1000, 50);
        BlemishOffsetKorrektur001 k001(1000, 50);
        k000.RauschMarkierungDifferenz(&a.image, &b.image, &m000.m);
        k001.RauschMarkierungDifferenz(&a.image, &b.image, &m001.m);
        EXPECT_EQ(m000.Bit(1, 4), t.marked000);
        EXPECT_EQ(m001.Bit(1, 4), t.marked001);
        // Row 0 holds 200 in both images, so its word has to come out cleared.
        EXPECT_EQ(m000.Words()[0], 0);
    }
}

// The mask needs columns / 32 + 1 words per row and the image's rows; a wrong one, or a second
// image of another size, raises 7 with mask and image untouched.
TEST(NoisyPixelMarking, WrongSizesRaiseSevenBeforeAnythingIsWritten)
{
    struct Case {
        int columns, maskRows, words, secondColumns;
        bool maskFits;
    };
    // 64 columns need 64 / 32 + 1 = 3 words although 2 would hold the bits, and 100 columns need
    // 4. The last case has a fitting mask but a second image one column narrower.
    const Case table[] = {
        {64, 2, 3, 64, true},    {64, 2, 2, 64, false},  {100, 2, 4, 100, true},
        {100, 2, 3, 100, false}, {100, 3, 4, 100, false}, {100, 2, 4, 99, true},
    };
    for (const Case& t : table) {
        SCOPED_TRACE(testing::Message() << t.columns << " " << t.maskRows << "x" << t.words << " " << t.secondColumns);
        Field image(2, t.columns, 5000), second(2, t.secondColumns, 5000);
        BlemishOffsetKorrektur000 k(1000, 50);
        // Call 0 marks from one image, 1 from two, and 2 corrects. The size of the second image
        // can therefore spoil call 1 only.
        for (int which = 0; which < 3; ++which) {
            Mask mask(t.maskRows, t.words);
            const std::vector<std::int32_t> before = mask.Words();
            // Taken anew for each call, because a successful correction may change the image that
            // the next call gets.
            const std::vector<std::uint16_t> samples = image.samples;
            const bool fits = t.maskFits && (which != 1 || t.secondColumns == t.columns);
            int error = 0;
            try {
                EXPECT_EQ(which == 0   ? k.RauschMarkierung(&image.image, &mask.m)
                          : which == 1 ? k.RauschMarkierungDifferenz(&image.image, &second.image, &mask.m)
                                       : k.Korrektur(&image.image, &mask.m),
                          0);
            } catch (int raised) {
                error = raised;
            }
            EXPECT_EQ(error, fits ? 0 : 7) << "call " << which;
            if (!fits) {
                EXPECT_EQ(mask.Words(), before);
                EXPECT_EQ(image.samples, samples);
            }
        }
    }
}

// Two marked neighbours of one row: the right one is corrected with the left one's new value.
TEST(NoisyPixelCorrection, MarkedPixelsAreCorrectedInScanOrder)
{
    Field f(9, 40, 0);
    // Slopes in both directions and an offset of 40 on odd columns give neighbouring pixels
    // different values, so that a changed order of corrections can show in the result. The largest
    // value is 653, far below the threshold of 16000.
    for (int r = 0; r < 9; ++r)
        for (int c = 0; c < 40; ++c)
            f.Set(r, c, 300 + 7 * c + 5 * r + (c % 2) * 40);
    f.Set(4, 33, 16000);
    f.Set(4, 34, 16000);
    // The copy is corrected by hand, left pixel first, and serves as the reference for the masked
    // correction.
    Field expected(f);
    BlemishKorrektur007 single;
    single.KorrekturBildInit(&expected.image);
    single.PunktdefektKorrektur(4, 33);
    single.PunktdefektKorrektur(4, 34);

    Mask mask(9, 2);
    BlemishOffsetKorrektur000 k(16000, 50);
    k.RauschMarkierung(&f.image, &mask.m);
    // A bit beyond the last column is skipped.
    mask.m.data[1 * 2 + 1] |= 1 << 20;
    // The extra bit is in the second word of row 1 and stands for column 32 + 20 = 52 of a
    // 40-column image.
    EXPECT_EQ(k.Korrektur(&f.image, &mask.m), 0);
    EXPECT_EQ(f.samples, expected.samples);
    // Guards against both images being equal merely because neither was corrected.
    EXPECT_LT(f.At(4, 34), 16000);
}

// A null argument is answered with 0 and no exception, unlike a wrong size, which raises 7. The
// mask keeps its pattern.
TEST(NoisyPixelCorrection, MissingImageOrMaskDoesNothing)
{
    Field f(2, 10, 5000);
    Mask mask(2, 1);
    const std::vector<std::int32_t> before = mask.Words();
    BlemishOffsetKorrektur001 k(1000, 50);
    EXPECT_EQ(k.RauschMarkierung(nullptr, &mask.m), 0);
    EXPECT_EQ(k.RauschMarkierungDifferenz(&f.image, nullptr, &mask.m), 0);
    EXPECT_EQ(k.Korrektur(&f.image, nullptr), 0);
    EXPECT_EQ(mask.Words(), before);
}

}  // namespace
