/*
 * Runs the point, blend, difference and stretch operations of the general algorithm object, mostly
 * on tiny images whose results can be worked out by hand, and compares exact samples. Table-driven
 * tests hold one lambda per operation, so a shared loop can prepare the images and compare. Two
 * tests also go below the object and drive the addition and stretch kernels in their plain and
 * AVX2 forms against a formula written out in 64-bit integers. The last tests chain operations on
 * the same samples, so their order determines the numbers, and read the time table the object
 * keeps.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "AlgorithmImage.h"
#include "imaging/algorithms/GrauwertAddition.h"
#include "imaging/algorithms/KontrastStreckung.h"
#include "imaging/base/BayerFarbhilfen.h"
#include "imaging/base/C3I2Matrizen.h"
#include "imaging/base/CTimeTable.h"

namespace gravimund::test {
namespace {

struct OneImage {
    const char* what;
    int rows;
    int cols;
    std::vector<int> input;
    std::function<int(BildAlgorithmenInterface&, CI2Matrix*)> op;
    std::vector<int> expected;
};

// One object serves the whole table, so a case that left state behind could disturb later ones.
// The return value is 0 even in cases where the operation declines to change the image.
void RunOneImage(const std::vector<OneImage>& cases)
{
    const auto object = NewObject();
    for (const auto& c : cases) {
        FilterImage img(c.rows, c.cols);
        std::copy(c.input.begin(), c.input.end(), img.samples.begin());
        EXPECT_EQ(c.op(*object, img.get()), 0) << c.what;
        EXPECT_EQ(img.samples, Samples(c.expected.begin(), c.expected.end())) << c.what;
    }
}

TEST(BildAlgorithmenArithmetik, OneImage)
{
    using O = BildAlgorithmenInterface&;
    // Unlimited operations keep the low 16 bits: 40000 × 2.5 = 100000 becomes 100000 − 65536 =
    // 34464, and 0x1001 shifted by 4 is 0x10010, stored as 0x0010. The limited ones clamp instead,
    // as 300 · 4 = 1200 to 1000. The stretch of 550 is (450 · 1137) >> 10 = 499; the full span of
    // 900 gives 999 rather than 1000 because f was truncated. The reciprocal divides 10 << 2 = 40
    // by the sample, so 3 gives 13.
    RunOneImage({
        {"shift left, limited", 1, 3, {1, 300, 0}, [](O o, auto* i) { return o.BitShiftLinksMitGrenze(2, 1000, i, 0); }, {4, 1000, 0}},
        {"shift left wraps", 1, 2, {0x1001, 3}, [](O o, auto* i) { return o.BitShiftLinks(4, i, 0); }, {0x0010, 48}},
        {"shift by 0 changes nothing", 1, 1, {5}, [](O o, auto* i) { return o.BitShiftLinks(0, i, 0); }, {5}},
        {"shift by 32 changes nothing", 1, 1, {5}, [](O o, auto* i) { return o.BitShiftLinks(32, i, 0); }, {5}},
        {"shift right", 1, 2, {17, 8}, [](O o, auto* i) { return o.BitShiftRechts(3, i, 0); }, {2, 1}},
        {"add, limited", 1, 3, {5, 50, 95}, [](O o, auto* i) { return o.GrauwertAdditionMitGrenze(-10, 40, i, 0); }, {0, 40, 40}},
        {"add: negative to 0, wrapping above", 1, 3, {5, 50, 65530}, [](O o, auto* i) { return o.GrauwertAddition(-10, i, 0); }, {0, 40, 65520}},
        {"add wraps", 1, 1, {65530}, [](O o, auto* i) { return o.GrauwertAddition(10, i, 0); }, {4}},
        {"multiply: below 1 is 0, wrapping above", 1, 3, {1, 3, 40000}, [](O o, auto* i) { return o.GrauwertMultiplikation(2.5f, i, 0); }, {2, 7, 34464}},
        {"multiply by a half", 1, 2, {1, 201}, [](O o, auto* i) { return o.GrauwertMultiplikation(0.5f, i, 0); }, {0, 100}},
        {"fill", 1, 2, {1, 2}, [](O o, auto* i) { return o.BildFuellen(7, i, 0); }, {7, 7}},
        {"fill with a negative value gives 0", 1, 2, {1, 2}, [](O o, auto* i) { return o.BildFuellen(-3, i, 0); }, {0, 0}},
        // k = 10, f = trunc(1000 / 900 × 1024) = 1137.
        {"contrast stretch", 1, 4, {550, 50, 1000, 2000}, [](O o, auto* i) { return o.KontrastStreckung(100, 1000, i, 0); }, {499, 0, 999, 1000}},
        {"stretch with low ≥ high changes nothing", 1, 1, {550}, [](O o, auto* i) { return o.KontrastStreckung(1000, 1000, i, 0); }, {550}},
        {"rotate by one", 2, 3, {1, 2, 3, 4, 5, 6}, [](O o, auto* i) { return o.ZeilenRotation(1, i, 0); }, {3, 1, 2, 6, 4, 5}},
        {"rotate by the row length", 2, 3, {1, 2, 3, 4, 5, 6}, [](O o, auto* i) { return o.ZeilenRotation(3, i, 0); }, {1, 2, 3, 4, 5, 6}},
        {"rotate by more than the row length", 1, 3, {1, 2, 3}, [](O o, auto* i) { return o.ZeilenRotation(4, i, 0); }, {3, 1, 2}},
        {"a negative rotation turns left", 2, 3, {1, 2, 3, 4, 5, 6}, [](O o, auto* i) { return o.ZeilenRotation(-1, i, 0); }, {2, 3, 1, 5, 6, 4}},
        {"reciprocal, zero gives the numerator", 1, 3, {0, 3, 7}, [](O o, auto* i) { return o.Kehrwert(10, 2, i, 0); }, {40, 13, 5}},
        // Odd column counts: each sample's row and column parity choose its numerator.
        {"Bayer reciprocal by cell site", 2, 3, {1, 2, 4, 5, 8, 10},
         [](O o, auto* i) { const int v[4] = {100, 200, 300, 400}; return o.BayerKehrwertRGB(v, 0, i, 0); }, {100, 100, 25, 60, 50, 30}},
        {"row differences", 1, 3, {1, 5, 2}, [](O o, auto* i) {
             // The operation reads src and overwrites the table's image: 5 − 1 + 10 = 14, 2 − 5 +
             // 10 = 7, and the last column, which has no right neighbour, gets the constant 10.
             FilterImage src = Image(1, 3, {1, 5, 2});
             return o.ZeilenDifferenzBild(10, 1, src.get(), i, 0); }, {14, 7, 10}},
    });
}

TEST(BildAlgorithmenArithmetik, StretchOfALargeImageFollowsTheFormula)
{
    // Large enough for the tabulated path; k = 14 for high 16000, f = trunc(16000 / 15750 × 2^14).
    const int64_t f = static_cast<int64_t>(16000.0 / 15750.0 * 16384.0);
    // Samples below 250 count as a difference of 0, and the minimum caps the shifted result at
    // 16000. The parameter is taken by value, so the caller's samples survive for the in-place
    // call that follows.
    const auto stretched = [&](Samples samples) {
        for (auto& p : samples)
            p = static_cast<uint16_t>(std::min<int64_t>(16000, (f * std::max<int64_t>(0, p - 250)) >> 14));
        return samples;
    };
    FilterImage img = FilterImage::Random(600, 500, 9, 65535);
    const Samples expected = stretched(img.samples);
    NewObject()->KontrastStreckung(250, 16000, img.get(), 0);
    EXPECT_EQ(img.samples, expected);

    // The three planes share one table: each plane still gets its own samples stretched.
    FilterImage r = FilterImage::Random(600, 500, 1, 65535);
    FilterImage g = FilterImage::Random(600, 500, 2, 65535);
    FilterImage b = FilterImage::Random(600, 500, 3, 65535);
    const Samples expected3[3] = {stretched(r.samples), stretched(g.samples), stretched(b.samples)};
    C3I2Matrizen rgb;
    rgb.Init(600, 500, r.samples.data(), g.samples.data(), b.samples.data());
    NewObject()->KontrastStreckungRGB(250, 16000, &rgb, 0);
    EXPECT_EQ(r.samples, expected3[0]);
    EXPECT_EQ(g.samples, expected3[1]);
    EXPECT_EQ(b.samples, expected3[2]);
}

TEST(BildAlgorithmenArithmetik, AdditionFollowsTheFormulaInEveryForm)
{
    // Every sample value near each constant's turning points, then random ones; odd counts leave
    // the vector loops a tail.
    const auto formula = [](Samples samples, int a) {
        // Sums of 0 or less become 0; the cast wraps larger ones modulo 65536. The sum is formed
        // in 64 bits because adding a sample to INT32_MAX would overflow an int.
        for (auto& p : samples) {
            const int64_t sum = int64_t{p} + a;
            p = sum > 0 ? static_cast<uint16_t>(sum) : uint16_t{0};
        }
        return samples;
    };
    // Holds the 65536 possible samples and then 0 to 36 again, which gives an odd length.
    Samples every(65536 + 37);
    for (size_t i = 0; i < every.size(); ++i)
        every[i] = static_cast<uint16_t>(i);
    const Samples random = FilterImage::Random(61, 67, 4, 65535).samples;
    // At −65535 even the largest sample gives 0, at −65534 it alone gives 1, and 65536 leaves the
    // samples as they are once wrapped.
    for (const int a : {INT32_MIN, -70000, -65536, -65535, -65534, -16383, -1, 0, 1, 64, 65535, 65536, 70001, INT32_MAX})
        for (const Samples& input : {every, random})
            for (const simd::Form form : {simd::Form::Plain, simd::Form::Avx2})
                for (const size_t count : {input.size(), input.size() - 1, size_t{15}, size_t{0}}) {
                    Samples samples = input;
                    GrauwertAdditionOderNull(form, a, samples.data(), static_cast<int64_t>(count));
                    Samples expected = formula(Samples(input.begin(), input.begin() + static_cast<std::ptrdiff_t>(count)), a);
                    // The samples past count are appended unchanged, so a kernel that writes
                    // beyond its count fails too.
                    expected.insert(expected.end(), input.begin() + static_cast<std::ptrdiff_t>(count), input.end());
                    ASSERT_EQ(samples, expected) << "a " << a << " form " << static_cast<int>(form) << " count " << count;
                }
}

TEST(BildAlgorithmenArithmetik, StretchFollowsTheFormulaInEveryForm)
{
    const auto formula = [](Samples samples, int low, int high) {
        // k is the smallest shift with 2^k ≥ high: 0 for 1, 14 for both 16383 and 16384, 16 for
        // 65535 and 17 for 70000.
        int k = 0;
        while ((int64_t{1} << k) < high)
            ++k;
        const auto f = static_cast<int64_t>(static_cast<double>(high) / (static_cast<double>(high) - low) *
                                            static_cast<double>(int64_t{1} << k));
        for (auto& p : samples)
            p = static_cast<uint16_t>(std::min<int64_t>(high, (f * std::max<int64_t>(0, p - low)) >> k));
        return samples;
    };
    Samples every(65536 + 37);
    for (size_t i = 0; i < every.size(); ++i)
        every[i] = static_cast<uint16_t>(i);
    // lanes is the expected In32Bit answer. For 0..65535, f = 65536 and the largest product 65535
    // · 65536 = 4294901760 stays below 2^32. For 14000..16383, f = 112639 and 51535 · 112639 is
    // about 5.8 · 10^9, too large. The low of −100 is excluded although its largest product, 65635
    // · 16284, would fit.
    struct Case {
        int low, high;
        bool lanes;
    };
    // Products of 65535 − low and f just below 2^32 (f = 65537 for 1..65535, 775953 for
    // 60000..65535, f = 65535 · 2^16 for 65534..65535) and just above it (14000..16383), a negative
    // low and a high beyond 16 bits.
    const Case cases[] = {
        {64, 16383, true},     {0, 1, true},          {0, 65535, true},       {1, 65535, true},
        {250, 16000, true},    {13000, 16383, true},  {60000, 65535, true},   {14000, 16383, false},
        {16383, 16384, false}, {65534, 65535, true}, {-100, 16383, false},   {100, 70000, false},
    };
    for (const Case& c : cases) {
        const auto stretch = KontrastStreckung::Aus(c.low, c.high);
        ASSERT_TRUE(stretch);
        EXPECT_EQ(stretch->In32Bit(), c.lanes) << c.low << ' ' << c.high;
        const Samples expected = formula(every, c.low, c.high);
        Samples tabulated(every.size());
        for (size_t i = 0; i < every.size(); ++i)
            tabulated[i] = (*stretch)(every[i]);
        EXPECT_EQ(tabulated, expected) << c.low << ' ' << c.high;
        if (!c.lanes)
            continue;
        for (const simd::Form form : {simd::Form::Plain, simd::Form::Avx2})
            for (const size_t count : {every.size(), every.size() - 1, size_t{15}, size_t{0}}) {
                Samples samples = every;
                KontrastStreckungIn32Bit(form, *stretch, samples.data(), static_cast<int64_t>(count));
                Samples want(expected.begin(), expected.begin() + static_cast<std::ptrdiff_t>(count));
                want.insert(want.end(), every.begin() + static_cast<std::ptrdiff_t>(count), every.end());
                ASSERT_EQ(samples, want) << c.low << ' ' << c.high << " form " << static_cast<int>(form)
                                         << " count " << count;
            }
    }
    // The facade takes the lanes or the table, small and large planes alike.
    for (const Case& c : cases)
        for (const size_t rows : {size_t{1}, size_t{9}}) {
            FilterImage img(static_cast<int>(rows), 65536 / 8 + 3);
            // Steps of 8 take the single row of 8195 samples across the 16-bit range, wrapping
            // after 8192; from index 65536 on, which the nine-row image reaches, the extra 1 gives
            // odd values as well.
            for (size_t i = 0; i < img.samples.size(); ++i)
                img.samples[i] = static_cast<uint16_t>(i * 8 + i / 65536);
            const Samples expected = formula(img.samples, c.low, c.high);
            NewObject()->KontrastStreckung(c.low, c.high, img.get(), 0);
            EXPECT_EQ(img.samples, expected) << c.low << ' ' << c.high << ' ' << rows;
        }
    EXPECT_FALSE(KontrastStreckung::Aus(5, 5));
}

struct TwoImages {
    const char* what;
    std::function<int(BildAlgorithmenInterface&, const CI2Matrix*, CI2Matrix*)> op;
    std::vector<int> expected;
};

// src 10, 20, 30 and dst 40, 50, 60 unless a case brings its own.
TEST(BildAlgorithmenArithmetik, TwoImages)
{
    using O = BildAlgorithmenInterface&;
    // The self-weighted blend is (s · s + (100 − s) · d) / 100, so 10 and 40 give 3700 / 100 = 37.
    // The weighted mean (10 + 3 · 40) / 4 = 32.5 is cut to 32. The sum 65486 + 10 + 40 = 65536
    // wraps to 0, while differences are clamped: 10 − 40 + 35 = 5, but 10 − 40 gives 0. The
    // quotient is 100 · (s − 20) / (d − 20): 30 and 60 give 1000 / 40 = 25.
    const TwoImages cases[] = {
        {"blend weighted by the source itself", [](O o, auto* s, auto* d) { return o.BildMischung(100, s, d, 0); }, {37, 44, 51}},
        {"blend with w = 0 leaves dst", [](O o, auto* s, auto* d) { return o.BildMischung(0, s, d, 0); }, {40, 50, 60}},
        {"blend with a weight image", [](O o, auto* s, auto* d) {
             FilterImage w = Image(1, 3, {0, 50, 100});
             return o.BildMischungMitGewichtsbild(100, s, d, w.get(), 0); }, {40, 35, 30}},
        {"weight image of another size", [](O o, auto* s, auto* d) {
             FilterImage w(1, 2, 50);
             return o.BildMischungMitGewichtsbild(100, s, d, w.get(), 0); }, {40, 50, 60}},
        {"weighted mean", [](O o, auto* s, auto* d) { return o.BildMittelungGewichtet(1, 3, s, d, 0); }, {32, 42, 52}},
        {"weighted mean with a + b = 0 leaves dst", [](O o, auto* s, auto* d) { return o.BildMittelungGewichtet(1, -1, s, d, 0); }, {40, 50, 60}},
        {"sum plus constant", [](O o, auto* s, auto* d) { return o.BildSummePlusKonstante(65486, s, d, 0); }, {0, 20, 40}},
        {"difference plus constant, clamped", [](O o, auto* s, auto* d) { return o.BildDifferenzPlusKonstante(35, s, d, 0); }, {5, 5, 5}},
        {"difference clamped to 0", [](O o, auto* s, auto* d) { return o.BildDifferenzPlusKonstante(0, s, d, 0); }, {0, 0, 0}},
        {"difference limited to a", [](O o, auto*, auto* d) {
             FilterImage big = Image(1, 3, {100, 60, 30});
             return o.BildDifferenzMitGrenze(45, big.get(), d, 0); }, {45, 10, 0}},
        {"quotient about an offset", [](O o, auto* s, auto* d) { return o.BildQuotientUmOffset(100, 20, s, d, 0); }, {0, 0, 25}},
        {"quotient of two negative differences", [](O o, auto*, auto* d) {
             // The shared dst never lies below the offset 20, so this case brings its own pair:
             // 100 · (5 − 20) / (10 − 20) = 150, positive again.
             FilterImage low = Image(1, 3, {5, 5, 5});
             FilterImage lower = Image(1, 3, {10, 10, 10});
             o.BildQuotientUmOffset(100, 20, low.get(), lower.get(), 0);
             std::copy(lower.samples.begin(), lower.samples.end(), d->data);
             return 0; }, {150, 150, 150}},
        {"product over a constant", [](O o, auto* s, auto* d) { return o.BildProduktDurchKonstante(7, s, d, 0); }, {57, 142, 257}},
        {"product over 0 leaves dst", [](O o, auto* s, auto* d) { return o.BildProduktDurchKonstante(0, s, d, 0); }, {40, 50, 60}},
        {"sizes differ", [](O o, auto*, auto* d) {
             // Three samples as well, but 3 × 1 against 1 × 3: the shape has to match, not just
             // the count.
             FilterImage other(3, 1, 1);
             return o.BildSummePlusKonstante(1, other.get(), d, 0); }, {40, 50, 60}},
    };
    const auto object = NewObject();
    for (const auto& c : cases) {
        FilterImage src = Image(1, 3, {10, 20, 30});
        FilterImage dst = Image(1, 3, {40, 50, 60});
        EXPECT_EQ(c.op(*object, src.get(), dst.get()), 0) << c.what;
        EXPECT_EQ(dst.samples, Samples(c.expected.begin(), c.expected.end())) << c.what;
    }
}

TEST(BildAlgorithmenArithmetik, NoiseThresholdBlend)
{
    // max 4095, s 4: g = 8, 256 band entries; b = 4 makes the band the table value itself.
    struct Case {
        // The frame's deviation from the reference, less the band, gives e; reference, e and the
        // limited emphasis add up to the result: 1000 + 17 + 8 = 1025, 1000 − 67 − 10 = 923, 5000
        // − 1935 − 10 = 3055. Shifting −67 right rounds down, hence −34.
        int reference;
        int frame;
        int result;
    } cases[] = {
        {1000, 1050, 1025},  // band t[63] = 33: e = 17, emphasis 17 >> 1 = 8
        {1000, 1020, 1000},  // inside the band
        {1000, 900, 923},    // e = −67, emphasis −34 limited to −10
        {5000, 3000, 3055},  // above max: the band's last entry t[255] = 65
    };
    const auto object = NewObject();
    for (const auto& c : cases) {
        FilterImage src = Image(1, 1, {c.frame});
        FilterImage dst = Image(1, 1, {c.reference});
        object->RauschSchwellenFilter(4095, 4, 4, 10, 1, 1, src.get(), dst.get(), 0);
        EXPECT_EQ(dst.samples[0], c.result) << c.reference << " " << c.frame;
    }
}

TEST(BildAlgorithmenArithmetik, DifferenceAndLaplaceImages)
{
    using O = BildAlgorithmenInterface&;
    struct Case {
        const char* what;
        int rows;
        int cols;
        std::vector<int> input;
        std::function<int(O, const CI2Matrix*, CI2Matrix*)> op;
        std::vector<int> expected;
    };
    // A difference is neighbour minus sample plus the constant; step −1 takes the left neighbour,
    // so 5 after 1 gives 1 − 5 + 10 = 6. The Laplace value is the constant plus the sample less
    // the mean of its two neighbours: 100 + 20 − (10 + 40) / 2 = 95. Where a neighbour falls
    // outside, the constant alone is stored.
    const Case cases[] = {
        {"flat rows with step 1", 2, 3, {50, 50, 50, 50, 50, 50}, [](O o, auto* s, auto* d) { return o.ZeilenDifferenzBild(100, 1, s, d, 0); }, {100, 100, 100, 100, 100, 100}},
        {"step backwards", 1, 3, {1, 5, 2}, [](O o, auto* s, auto* d) { return o.ZeilenDifferenzBild(10, -1, s, d, 0); }, {10, 6, 13}},
        {"step beyond the row", 1, 3, {1, 5, 2}, [](O o, auto* s, auto* d) { return o.ZeilenDifferenzBild(10, 4, s, d, 0); }, {9, 9, 9}},
        {"column differences", 2, 2, {1, 2, 4, 8}, [](O o, auto* s, auto* d) { return o.SpaltenDifferenzBild(0, 1, s, d, 0); }, {3, 6, 0, 0}},
        {"row Laplace", 1, 4, {10, 20, 40, 10}, [](O o, auto* s, auto* d) { return o.ZeilenLaplaceBild(100, -1, s, d, 0); }, {100, 95, 125, 100}},
        {"row Laplace too wide", 1, 3, {10, 20, 40}, [](O o, auto* s, auto* d) { return o.ZeilenLaplaceBild(100, 2, s, d, 0); }, {9, 9, 9}},
        {"column Laplace", 3, 1, {10, 40, 20}, [](O o, auto* s, auto* d) { return o.SpaltenLaplaceBild(0, 1, s, d, 0); }, {0, 25, 0}},
    };
    const auto object = NewObject();
    for (const auto& c : cases) {
        FilterImage src(c.rows, c.cols);
        std::copy(c.input.begin(), c.input.end(), src.samples.begin());
        // The fill of 9 shows when an operation with too large a step leaves dst untouched.
        FilterImage dst(c.rows, c.cols, 9);
        c.op(*object, src.get(), dst.get());
        EXPECT_EQ(dst.samples, Samples(c.expected.begin(), c.expected.end())) << c.what;
    }
}

TEST(BildAlgorithmenArithmetik, ThreePlanesAndTiming)
{
    Samples r{5, 100}, g{0, 200}, b{65530, 1};
    C3I2Matrizen rgb;
    rgb.Init(1, 2, r.data(), g.data(), b.data());
    const auto object = NewObject();
    object->GrauwertAdditionRGB(10, &rgb, 0);
    EXPECT_EQ(r, (Samples{15, 110}));
    EXPECT_EQ(b, (Samples{4, 11}));
    const CTimeTable* table = object->GetZeitTabelle();
    // The operation's name stands at index 1, and a later operation replaces it there, as the
    // rotation below shows. The pointer taken here is read again after those calls.
    ASSERT_EQ(table->count, 2);
    EXPECT_STREQ(table->names[1], "GrauwertAddition");

    // The planes carry on from the first addition: g holds 10 and 210, so −20 gives 0 and 190,
    // limited to 100.
    object->GrauwertAdditionRGBMitGrenze(-20, 100, &rgb, 0);
    EXPECT_EQ(r, (Samples{0, 90}));
    EXPECT_EQ(g, (Samples{0, 100}));
    // No sample is above 100 by now, so with low = 100 the stretch sends them to 0.
    object->KontrastStreckungRGB(100, 1000, &rgb, 0);
    EXPECT_EQ(g, (Samples{0, 0}));
    EXPECT_EQ(r, (Samples{0, 0}));

    FilterImage img(1, 2, 1);
    object->ZeilenRotation(1, img.get(), 0);
    EXPECT_STREQ(table->names[1], "ZeilenRotation");
}

TEST(BildAlgorithmenArithmetik, BaseArithmeticOperations)
{
    const auto object = NewObject();
    // a is the destination of the following calls and an input to them too, so the expected values
    // build on each other.
    FilterImage a = Image(1, 3, {5, 40, 120});
    EXPECT_EQ(object->GrauwertKomplement(100, a.get(), 0), 0);
    EXPECT_EQ(a.samples, (Samples{95, 60, 0}));
    FilterImage b = Image(1, 3, {9, 100, 30});
    object->BildDifferenzPlusNull(b.get(), a.get(), 0);
    EXPECT_EQ(a.samples, (Samples{0, 40, 30}));
    // A negative shift leaves the product as it is, 100 · 40 = 4000. With shift 2 below, (100 ·
    // 4000) >> 2 = 100000 wraps to 34464.
    object->BildProduktShift(-1, b.get(), a.get(), 0);
    EXPECT_EQ(a.samples, (Samples{0, 4000, 900}));
    object->BildProduktShift(2, b.get(), a.get(), 0);
    EXPECT_EQ(a.samples, (Samples{0, 34464, 6750}));
    // The colour difference takes its two ints after the three planes.
    FilterImage mosaic = Image(2, 2, {50, 60, 70, 80});
    FilterImage green = Image(2, 2, {40, 40, 40, 40});
    FilterImage direct(2, 2), out(2, 2);
    // The free function supplies the expected samples, so the check is that the object passes its
    // arguments on in the right places.
    BayerFarbDifferenz(mosaic.get(), green.get(), direct.get(), 1, 1000);
    object->BayerFarbDifferenz(1, 1000, mosaic.get(), green.get(), out.get(), 0);
    EXPECT_EQ(out.samples, direct.samples);
}

}  // namespace
}  // namespace gravimund::test
