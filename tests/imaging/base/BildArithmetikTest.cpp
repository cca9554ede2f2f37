// Pixel arithmetic: each function on a few pixels chosen where its rule decides (limits, shifts,
// signs, wrap), the checks in their order, and the region XOR.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "TestPlane.h"
#include "imaging/base/BereichsCopy.h"
#include "imaging/base/BildArithmetik.h"
#include "imaging/base/CBereich.h"
#include "imaging/base/CPunkt.h"

namespace {

// A 1 × n plane holding the given samples.
struct Pixels : TestPlane {
    Pixels(std::vector<uint16_t> values) : TestPlane(1, static_cast<int>(values.size()))
    {
        // The moved-in vector brings its own buffer, so the matrix must be set up again; it would
        // otherwise still refer to the one the base class made.
        samples = std::move(values);
        matrix.Init(1, static_cast<int>(samples.size()), samples.data());
    }
};

}  // namespace

TEST(BildArithmetik, TwoImageOperationsPixelByPixel)
{
    using Op = std::function<int(CI2Matrix*, CI2Matrix*)>;
    // Each operation gets a as first and b as second image and writes its result into b.
    struct Case {
        const char* what;
        Op op;
        std::vector<uint16_t> a, b, expected;
    };
    // The wide values show where truncation happens. 40000 + 40000 = 80000 is stored as 14464
    // unshifted, but as 40000 after a shift by 1, so the shift acts on the full sum. Relative
    // difference is 100 × |a − b| / b, rounded down, with b = 0 counted as 1: 50 against 0 gives
    // 5000. In the shifted product, 40000 × 60000 is −1894967296 as a signed 32-bit value, and
    // shifting by 20 gives −1808.
    const Case cases[] = {
        {"sum limited", [](auto a, auto b) { return BildSumme(1000, a, b); }, {600, 10, 0}, {500, 20, 0}, {1000, 30, 0}},
        {"sum shift 32 shifts by 0, low 16 bits", [](auto a, auto b) { return BildSummeShift(32, a, b); },
         {40000, 3}, {40000, 4}, {14464, 7}},
        {"sum shift 1", [](auto a, auto b) { return BildSummeShift(1, a, b); }, {40000, 3}, {40000, 4}, {40000, 3}},
        {"difference magnitude", [](auto a, auto b) { return BildDifferenzBetrag(a, b); }, {5, 900}, {900, 5}, {895, 895}},
        {"difference absolute", [](auto a, auto b) { return BildDifferenzAbsolut(a, b); }, {5, 0}, {7, 0}, {2, 0}},
        {"relative difference", [](auto a, auto b) { return BildDifferenzRelativ(a, b); }, {50, 0, 150, 1},
         {0, 100, 100, 3}, {5000, 100, 50, 66}},
        {"difference plus zero", [](auto a, auto b) { return BildDifferenzPlusNull(a, b); }, {5, 900}, {900, 5}, {0, 895}},
        {"product limited, no wrap", [](auto a, auto b) { return BildProdukt(70000, a, b); }, {65535, 3, 300},
         {65535, 4, 200}, {static_cast<uint16_t>(70000), 12, static_cast<uint16_t>(60000)}},
        {"product low 16 bits", [](auto a, auto b) { return BildProdukt(a, b); }, {300, 3}, {300, 4}, {24464, 12}},
        {"product shift of the signed 32-bit product", [](auto a, auto b) { return BildProduktShift(20, a, b); },
         {65535, 1000, 40000}, {65535, 1000, 60000}, {65535, 0, static_cast<uint16_t>(-1808)}},
        {"product shift negative counts as 0", [](auto a, auto b) { return BildProduktShift(-3, a, b); }, {6}, {7}, {42}},
        {"product shift 33 is 1", [](auto a, auto b) { return BildProduktShift(33, a, b); }, {6}, {7}, {21}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Pixels a(c.a), b(c.b);
        EXPECT_EQ(c.op(&a.matrix, &b.matrix), 0);
        EXPECT_EQ(b.samples, c.expected);
        // The first image is input only and must come out unchanged.
        EXPECT_EQ(a.samples, c.a);
    }
    Pixels a({5, 900}), b({900, 5});
    // This variant writes into the first image instead and leaves the second alone; negative
    // differences become 0.
    EXPECT_EQ(BildDifferenzPlusNull_1(&a.matrix, &b.matrix), 0);
    EXPECT_EQ(a.samples, (std::vector<uint16_t>{0, 895}));
    EXPECT_EQ(b.samples, (std::vector<uint16_t>{900, 5}));
    Pixels c({0, 0});
    // The three-image form leaves both inputs and fills the third: |900 − 0| = 900 and |5 − 895| =
    // 890.
    EXPECT_EQ(BildDifferenzBetrag(&b.matrix, &a.matrix, &c.matrix), 0);
    EXPECT_EQ(c.samples, (std::vector<uint16_t>{900, 890}));
}

TEST(BildArithmetik, ChecksInTheirOrder)
{
    Pixels a({1, 2}), b({3, 4}), three({1, 2, 3});
    EXPECT_EQ(BildSumme(1, &a.matrix, &b.matrix), -1);
    EXPECT_EQ(BildSumme(1000, &a.matrix, &three.matrix), -1);
    // A shift of 33 alone gives -2, but with unequal sizes as well the result is -1, so sizes are
    // checked first. The product form accepts 33 and takes it as 1.
    EXPECT_EQ(BildSummeShift(33, &a.matrix, &b.matrix), -2);
    EXPECT_EQ(BildSummeShift(33, &a.matrix, &three.matrix), -1);
    EXPECT_EQ(BildSummeShift(-1, &a.matrix, &b.matrix), -1);
    EXPECT_EQ(BildDifferenzBetrag(&a.matrix, &b.matrix, &three.matrix), -1);
    EXPECT_EQ(BildProdukt(&a.matrix, nullptr), -1);
    EXPECT_EQ(b.samples, (std::vector<uint16_t>{3, 4}));
}

TEST(BildArithmetik, ExtremesAndMean)
{
    Pixels single({7});
    // Start values below any sample show that the results come from the image and not from what
    // the variables held.
    int low = -5, high = -5;
    EXPECT_EQ(BildExtrema(&single.matrix, low, high), 0);
    EXPECT_EQ(low, 7);
    EXPECT_EQ(high, 7);
    Pixels values({40, 3, 65535, 12});
    EXPECT_EQ(BildExtrema(&values.matrix, low, high), 0);
    EXPECT_EQ(low, 3);
    EXPECT_EQ(high, 65535);
    EXPECT_EQ(BildMinimum(&values.matrix, low), 0);
    EXPECT_EQ(BildMaximum(&values.matrix, high), 0);
    EXPECT_EQ(low, 3);
    EXPECT_EQ(high, 65535);
    double mean = 0;
    EXPECT_EQ(BildMittelwert(&values.matrix, mean), 0);
    EXPECT_EQ(mean, (40 + 3 + 65535 + 12) / 4.0);

    TestPlane empty(0, 0);
    // For an empty image the extremes keep what the caller had in them, whereas the mean is
    // overwritten with -1.
    low = high = 99;
    EXPECT_EQ(BildMaximum(&empty.matrix, high), -1);
    EXPECT_EQ(BildMinimum(&empty.matrix, low), -1);
    EXPECT_EQ(BildExtrema(&empty.matrix, low, high), -1);
    EXPECT_EQ(low, 99);
    EXPECT_EQ(high, 99);
    EXPECT_EQ(BildMittelwert(&empty.matrix, mean), -1);
    EXPECT_EQ(mean, -1);
}

TEST(BildArithmetik, InPlaceClassesAndComplement)
{
    Pixels p({150, 50, 100});
    // Samples from the threshold 100 upwards become 1000; the -1 for the lower class means leave
    // as is, so 50 stays.
    EXPECT_EQ(Digitalisierung(100, -1, 1000, &p.matrix), 0);
    EXPECT_EQ(p.samples, (std::vector<uint16_t>{1000, 50, 1000}));
    Pixels q({5, 10, 20, 21, 30});
    // Both limits belong to the middle class: 10 and 20 are kept by its -1, while 5 becomes 1 and
    // 21 becomes 3.
    EXPECT_EQ(Segmentierung0(10, 20, 1, -1, 3, &q.matrix), 0);
    EXPECT_EQ(q.samples, (std::vector<uint16_t>{1, 10, 20, 3, 3}));
    Pixels r({10, 500, 4095});
    EXPECT_EQ(GrauwertKomplement(4095, &r.matrix), 1);
    EXPECT_EQ(r.samples, (std::vector<uint16_t>{4085, 3595, 0}));
    Pixels s({10, 500, 300});
    // A maximum of 0 means the largest sample of the image, here 500, so 10 becomes 490.
    EXPECT_EQ(GrauwertKomplement(0, &s.matrix), 1);
    EXPECT_EQ(s.samples, (std::vector<uint16_t>{490, 0, 200}));
    Pixels t({10, 500});
    // Samples above the given maximum would turn negative and are set to 0: 100 − 500 gives 0.
    EXPECT_EQ(GrauwertKomplement(100, &t.matrix), 1);
    EXPECT_EQ(t.samples, (std::vector<uint16_t>{90, 0}));
    TestPlane empty(0, 0);
    EXPECT_EQ(GrauwertKomplement(0, &empty.matrix), 1);
}

TEST(BildArithmetik, XorOverARegionCopiedToAPoint)
{
    TestPlane src(4, 5), dst(5, 6, 0x7FFF);
    src.Numbered();
    CBereich region;
    region.Init(1, 2, 3, 3);  // columns 1 … 3, rows 2 … 3
    CPunkt point;
    point.Init(2, 1);  // column 2, row 1
    EXPECT_EQ(BVA_XORMatrix(&region, &src.matrix, &point, &dst.matrix, 0), 0);
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 6; ++c) {
            const bool inside = r >= 1 && r <= 2 && c >= 2 && c <= 4;
            // The result is cut to its low 14 bits. Place (1, 2) gets source sample (2, 1): 2001
            // XOR 0x7FFF is 30766, and the mask leaves 14382. Outside the target block dst keeps
            // all 15 bits.
            const int expected = inside ? ((src.at(r + 1, c - 1) ^ 0x7FFF) & 0x3FFF) : 0x7FFF;
            EXPECT_EQ(dst.at(r, c), expected) << r << ", " << c;
        }
    // Three columns from column 4 would need column 6, but dst ends at 5.
    point.Init(4, 1);
    EXPECT_EQ(BVA_XORMatrix(&region, &src.matrix, &point, &dst.matrix, 0), -1);
}
