// The image wavelet object: round trips for both wavelets, the coefficient treatments, the type
// setter and the images it refuses.
#include <gtest/gtest.h>

#include <cstdlib>

#include "AlgorithmImage.h"
#include "imaging/algorithms/BildDWT01.h"

namespace gravimund::test {
namespace {

// Sets both ints in one call: the wavelet type first, then the treatment of the coefficients. No
// doubles are handed over, hence the null pointer.
void SetzeTyp(BildDWT01& dwt, int type, int treatment)
{
    const int ints[2] = {type, treatment};
    dwt.SetParameter(ints, nullptr);
}

TEST(BildDWT, RoundTripsGiveTheInputBackForBothWavelets)
{
    for (int type : {0, 1}) {
        BildDWT01 dwt;
        SetzeTyp(dwt, type, 0);
        FilterImage in = FilterImage::Random(16, 16, 11 + type);
        // The outputs start at 7 and not at 0, and the input is random, so an operation that
        // refused the image would fail the comparison below.
        FilterImage image(16, 16, 7);
        FilterImage rows(16, 16, 7);
        dwt.BildWaveletRuecktransformation(in.get(), image.get());
        dwt.ZeilenWaveletRuecktransformation(in.get(), rows.get());
        for (std::size_t i = 0; i < in.samples.size(); ++i) {
            ASSERT_LE(std::abs(image.samples[i] - in.samples[i]), 1) << "type " << type << " at " << i;
            ASSERT_LE(std::abs(rows.samples[i] - in.samples[i]), 1) << "type " << type << " at " << i;
        }
    }
}

TEST(BildDWT, TreatmentsOfHaarDetails)
{
    // Less their mean, [1, 3, 1, 3] has Haar approximations 0 and two negative details, [3, 1,
    // 3, 1] two positive ones.
    const struct {
        // Worked through for 1, 3, 1, 3: less the mean 2 it is −1, 1, −1, 1. The pair sums are 0
        // and the details −2/√2. Treatment 0 keeps their magnitude, 1 drops negative details, 2
        // drops positive ones, and 9 acts like 0. The largest value left is scaled to 16383.
        int treatment;
        std::initializer_list<int> row;
        Samples expected;
    } cases[] = {
        {0, {1, 3, 1, 3}, {0, 0, 16383, 16383}}, {1, {1, 3, 1, 3}, {0, 0, 0, 0}},
        {2, {1, 3, 1, 3}, {0, 0, 16383, 16383}}, {0, {3, 1, 3, 1}, {0, 0, 16383, 16383}},
        {1, {3, 1, 3, 1}, {0, 0, 16383, 16383}}, {2, {3, 1, 3, 1}, {0, 0, 0, 0}},
        {9, {3, 1, 3, 1}, {0, 0, 16383, 16383}},
    };
    for (const auto& c : cases) {
        BildDWT01 dwt;
        SetzeTyp(dwt, 1, c.treatment);
        FilterImage in = Image(1, 4, c.row);
        // The fill value 77 separates a zero that was written from a sample that was never
        // touched, which matters for the cases expecting zeros only.
        FilterImage out(1, 4, 77);
        dwt.ZeilenWavelet(in.get(), out.get());
        EXPECT_EQ(out.samples, c.expected) << "treatment " << c.treatment;
    }
}

TEST(BildDWT, ConstantRowsHaveNoCoefficients)
{
    BildDWT01 dwt;
    // Less its mean a constant row is zero throughout, so there is no largest coefficient to scale
    // by. The output must still be written, as 3 × 8 = 24 zeros over the 77s.
    FilterImage flat(3, 8, 500);
    FilterImage out(3, 8, 77);
    dwt.ZeilenWavelet(flat.get(), out.get());
    EXPECT_EQ(out.samples, Samples(24, 0));
}

TEST(BildDWT, TypeSetterChoosesTheWavelet)
{
    BildDWT01 dwt;
    // Type 0 is the default, and also what the setter falls back to for a number that is neither 0
    // nor 1, such as 5. An unknown treatment, 3 below, likewise becomes 0.
    EXPECT_EQ(dwt.GetWaveletTyp(), 0);
    dwt.SetWaveletTyp(1);
    EXPECT_EQ(dwt.GetWaveletTyp(), 1);
    dwt.SetWaveletTyp(5);
    EXPECT_EQ(dwt.GetWaveletTyp(), 0);
    SetzeTyp(dwt, 1, 3);
    EXPECT_EQ(dwt.GetBehandlung(), 0);
    // The two wavelets give different coefficients.
    FilterImage in = FilterImage::Random(1, 16, 2);
    FilterImage haar(1, 16), d4(1, 16);
    // The object is still at type 1 here, from the SetzeTyp call above, so this first run is the
    // Haar one.
    dwt.ZeilenWavelet(in.get(), haar.get());
    dwt.SetWaveletTyp(0);
    dwt.ZeilenWavelet(in.get(), d4.get());
    EXPECT_NE(haar.samples, d4.samples);
}

TEST(BildDWT, RefusedImagesLeaveTheOutput)
{
    BildDWT01 dwt;
    // The 2-D forms need a square image with a power of two as its side, and the row round trip
    // needs such a row length. Three columns are too few and 8193 too many for the row forms.
    const struct {
        const char* what;
        int rows, cols;
        int (BildDWT01::*run)(const CI2Matrix*, CI2Matrix*);
    } cases[] = {
        {"2-D of a non-square image", 8, 16, &BildDWT01::BildWavelet},
        {"2-D round trip of a non-square image", 16, 8, &BildDWT01::BildWaveletRuecktransformation},
        {"2-D of 12 × 12", 12, 12, &BildDWT01::BildWavelet},
        {"row round trip of 12 columns", 2, 12, &BildDWT01::ZeilenWaveletRuecktransformation},
        {"rows of 3 columns", 2, 3, &BildDWT01::ZeilenWavelet},
        {"rows of 8193 columns", 1, 8193, &BildDWT01::ZeilenWaveletGesamt},
    };
    for (const auto& c : cases) {
        FilterImage in = FilterImage::Random(c.rows, c.cols, 3);
        // The output has the size of its input, so a refusal can only come from the shape itself.
        // The 77s must all survive it.
        FilterImage out(c.rows, c.cols, 77);
        (dwt.*c.run)(in.get(), out.get());
        EXPECT_EQ(out.samples, Samples(out.samples.size(), 77)) << c.what;
    }
    // Forward rows of other lengths are extended and written.
    FilterImage in = FilterImage::Random(2, 12, 3);
    // Twelve columns are refused by the row round trip but accepted by the forward transform.
    FilterImage out(2, 12, 77);
    dwt.ZeilenWavelet(in.get(), out.get());
    EXPECT_NE(out.samples, Samples(24, 77));
}

}  // namespace
}  // namespace gravimund::test
