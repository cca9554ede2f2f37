/*
 * Checks functions that build, apply, blend, order, invert and stretch lookup tables of 16-bit
 * values. A table for n has n + 1 entries, 0 to n, and n is passed instead of the length, so the
 * tests guard the entries around that range. Expected values come from closed formulas, short
 * tables worked out by hand, or a simple reference loop compared with the faster code. The last
 * two tests set the wide and the plain form of the logarithm code against each other.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <cmath>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "imaging/algorithms/LogTableKernel.h"
#include "imaging/algorithms/LutFunktionen.h"

namespace {

using Table = std::vector<uint16_t>;

// n is the last index, not the length: Identity(4) is 0, 1, 2, 3, 4. Above 65535 the values would
// wrap.
Table Identity(int n)
{
    Table table(static_cast<std::size_t>(n) + 1);
    std::iota(table.begin(), table.end(), uint16_t{0});
    return table;
}

}  // namespace

TEST(LutFunktionen, BuildersWriteExactlyEntriesZeroToN)
{
    // The lambdas bring the differing signatures to one form. The knees n + 5 and −3 lie outside
    // the table on purpose, since a piece that ran up to its knee would write past an end.
    const std::vector<std::pair<std::string, std::function<void(int, uint16_t*)>>> builders = {
        {"Identitaet", [](int n, uint16_t* v) { LutIdentitaet(n, v); }},
        {"Gamma", [](int n, uint16_t* v) { LutGamma(n, v, 0.5); }},
        {"Exponentiell", [](int n, uint16_t* v) { LutExponentiell(n, v); }},
        {"Logarithmisch", [](int n, uint16_t* v) { LutLogarithmisch(n, v); }},
        {"Gauss", [](int n, uint16_t* v) { LutGauss(n, v, 100.0, 2.0); }},
        {"ZweiSegmente", [](int n, uint16_t* v) { LutZweiSegmente(n, n + 5, 1.0f, 2.0f, 0.5f, v); }},
        {"ZweiSegmente2", [](int n, uint16_t* v) { LutZweiSegmente2(n, -3, 1.0f, 2.0f, 0.5f, v); }},
    };
    for (const auto& [name, build] : builders) {
        for (int n : {-1, 0, 6}) {
            Table table(9, 0xABCD);
            // Passing data() + 1 leaves a guard entry in front. For n = 6 entries 1 to 7 are
            // written and 8 is the guard behind; for n = −1 nothing may change.
            build(n, table.data() + 1);
            EXPECT_EQ(table[0], 0xABCD) << name << " n " << n;
            for (int i = n + 2; i < 9; ++i)
                EXPECT_EQ(table[i], 0xABCD) << name << " n " << n << " entry " << i;
        }
    }
}

TEST(LutFunktionen, ClosedFormCurves)
{
    Table table(16384);
    // Exponent 1 gives the identity. With 0.5, entry 4096 is 16383 · √(4096 / 16383) = 8191.75,
    // which is truncated to 8191, whereas the logarithm below rounds 31.9 up to 32.
    LutGamma(16383, table.data(), 1.0);
    EXPECT_EQ(table, Identity(16383));
    LutGamma(16383, table.data(), 0.5);
    EXPECT_EQ(table[4096], 8191);
    EXPECT_EQ(table[16383], 16383);

    LutLogarithmisch(255, table.data());
    // ln 0 does not exist, so entry 0 is set to 0, the same as entry 1 with ln 1 = 0.
    EXPECT_EQ(table[0], 0);
    EXPECT_EQ(table[1], 0);
    EXPECT_EQ(table[2], 32);  // 255 / ln 255 × ln 2 = 31.9
    EXPECT_EQ(table[255], 255);

    LutExponentiell(255, table.data());
    EXPECT_EQ(table[0], 1);
    EXPECT_EQ(table[128], 16);  // exp(128 × ln 255 / 255) = 16.1
    EXPECT_EQ(table[255], 255);

    // Entry i is 100 · exp(−i² / 2), rounded: 60.65 gives 61, 13.5 gives 14, 1.1 gives 1 and 0.03
    // gives 0.
    LutGauss(4, table.data(), 100.0, 1.0);
    EXPECT_EQ(Table(table.begin(), table.begin() + 5), (Table{100, 61, 14, 1, 0}));
}

TEST(LutFunktionen, TwoPiecesMeetAtTheKnee)
{
    for (auto build : {LutZweiSegmente, LutZweiSegmente2}) {
        Table table(21);
        build(20, 8, 1.0f, 1.0f, 1.0f, table.data());
        EXPECT_EQ(table, Identity(20));

        // Whatever the three shape values are, the start, the knee (8, 8) and the end (20, 20)
        // stay fixed; only the course between them bends, here above the diagonal at entry 2.
        build(20, 8, 3.0f, 0.2f, 2.0f, table.data());
        EXPECT_EQ(table[0], 0);
        EXPECT_EQ(table[8], 8);
        EXPECT_EQ(table[20], 20);
        EXPECT_GT(table[2], 2);

        // A knee at 0 leaves the whole table to the second piece.
        Table fromZero(21, 0xFFFF);
        // The 3.0 belongs to the first piece and must have no effect here. The prefill of 0xFFFF
        // shows that entry 0 is written too.
        build(20, 0, 3.0f, 1.0f, 1.0f, fromZero.data());
        EXPECT_EQ(fromZero, Identity(20));
    }
}

TEST(LutFunktionen, AppliersClampTheSampleToN)
{
    const Table lut{10, 11, 12, 13};
    Table first{0, 1, 2, 3, 4, 65535};
    Table second{3, 3, 3, 0, 0, 0};
    Table third{1, 1, 1, 1, 1, 9};
    // Samples 4 and 65535 lie beyond the last index 3 and take entry 3, which is 13.
    LutAnwendung(2, 3, first.data(), 3, lut.data());
    EXPECT_EQ(first, (Table{10, 11, 12, 13, 13, 13}));

    // Only 1 x 5 samples of each plane are processed: the 13s at positions 3 and 4 become 12, but
    // the sixth sample keeps its 13.
    LookUpTransformation(1, 5, first.data(), second.data(), third.data(), 12, Identity(12).data());
    EXPECT_EQ(first, (Table{10, 11, 12, 12, 12, 13}));
    EXPECT_EQ(second, (Table{3, 3, 3, 0, 0, 0}));
    EXPECT_EQ(third, (Table{1, 1, 1, 1, 1, 9}));
}

TEST(LutFunktionen, WholeAndWidenedTablesGiveTheLimitedLookUp)
{
    // Small and large images (a shorter table widened only for the large one), tables of every
    // 16-bit value or more, which need no widening at any size; samples over the whole 16-bit range.
    struct Case {
        int rows, cols, n;
    };
    const Case cases[] = {{600, 500, 1000}, {1, 37, 1000}, {1, 37, 65535}, {3, 1001, 65535}, {600, 500, 65535},
                          {1, 37, 70000}, {600, 500, 70000}};
    for (const Case& c : cases) {
        Table lut(static_cast<std::size_t>(c.n) + 1);
        // The values wrap at 16 bits: entry 21843 would be 65536 and becomes 0, so neighbouring
        // entries are not in rising order throughout.
        for (int i = 0; i <= c.n; ++i)
            lut[static_cast<std::size_t>(i)] = static_cast<uint16_t>(3 * i + 7);
        Table img(static_cast<std::size_t>(c.rows) * c.cols);
        // Bits 16 to 31 of the product scatter the samples over the 16-bit range. Sample 1 is
        // 40503, which with n = 1000 is limited to entry 1000, value 3007.
        for (std::size_t i = 0; i < img.size(); ++i)
            img[i] = static_cast<uint16_t>(i * 2654435761u >> 16);
        Table expected = img;
        for (auto& sample : expected)
            sample = lut[std::min<int>(sample, c.n)];
        LutAnwendung(c.rows, c.cols, img.data(), c.n, lut.data());
        EXPECT_EQ(img, expected) << c.rows << " x " << c.cols << ", n " << c.n;
    }
}

TEST(LutFunktionen, MischungIsBoundedByTheTargetAwayFromTheIdentity)
{
    const Table target{0, 2, 2, 2, 4};
    // Entry 1 has its target 2 above the identity, so the value 4 is cut down to 2; entry 3 has
    // its target 2 below it, so 0 is raised to 2. At entry 2 the target equals the identity and
    // only x counts: 0 moves by half to 1, and a factor of 5 stops at the target 2.
    struct Case {
        float x;
        Table expected;
    } cases[] = {
        {0.0f, {0, 2, 0, 2, 4}},
        {0.5f, {0, 2, 1, 2, 4}},
        {5.0f, {0, 2, 2, 2, 4}},
    };
    for (const auto& c : cases) {
        Table values{0, 4, 0, 0, 4};
        LutMischung(4, values.data(), target.data(), c.x);
        EXPECT_EQ(values, c.expected) << c.x;
    }
}

TEST(LutFunktionen, MonotonWorksOutwardFromK)
{
    // Entry k stays. To its left each entry becomes at most its right neighbour, to its right at
    // least its left neighbour, and values are limited to n, so 9 becomes 6. A k outside the table
    // is moved to the nearest end: 100 acts as 6 and −4 as 0.
    struct Case {
        int k;
        Table expected;
    } cases[] = {
        {3, {2, 2, 3, 3, 3, 6, 6}},
        {100, {1, 1, 1, 1, 1, 2, 2}},
        {-4, {5, 5, 5, 5, 5, 6, 6}},
    };
    for (const auto& c : cases) {
        Table values{5, 2, 4, 3, 1, 9, 2};
        LutMonoton(6, c.k, values.data());
        EXPECT_EQ(values, c.expected) << c.k;
    }
}

TEST(LutFunktionen, InversFindsTheFirstEntryReachingTheTarget)
{
    Table out(5);
    const Table identity = Identity(4);
    LutInvers(4, identity.data(), identity.data(), out.data());
    EXPECT_EQ(out, identity);

    // Not monotone, and the last entry is never a candidate.
    const Table lut{0, 2, 1, 6, 9};
    // Target 2 finds entry 1 although entry 2 is smaller again. Targets 3 and 4 find entry 3.
    LutInvers(4, lut.data(), identity.data(), out.data());
    EXPECT_EQ(out, (Table{0, 1, 1, 3, 3}));

    // The output overwrites the searched table. Targets 2 and 3 are reached by none of the entries
    // 0 to 3 and give 4; if the search for 3 saw the 4 just written to entry 2, it would answer 2.
    Table flat{0, 1, 1, 1, 4};
    LutInvers(4, flat.data(), identity.data(), flat.data());
    EXPECT_EQ(flat, (Table{0, 1, 4, 4, 4}));
}

// Rising, falling, flat and random targets (the walk from the last answer and the search),
// also with the output written over the target, against the first entry that reaches each one.
TEST(LutFunktionen, InversOfEveryKindOfTarget)
{
    constexpr int kN = 300;
    std::mt19937 random(23);
    std::uniform_int_distribution<int> value(0, 1200);
    Table lut(kN + 1);
    for (uint16_t& v : lut)
        v = static_cast<uint16_t>(value(random));
    std::sort(lut.begin(), lut.begin() + kN / 2);
    // The reference answer: a linear search from 0 that stops at kN, which also stands for targets
    // no earlier entry reaches.
    const auto first = [&](uint16_t t) {
        int j = 0;
        while (j < kN && lut[static_cast<std::size_t>(j)] < t)
            ++j;
        return static_cast<uint16_t>(j);
    };
    std::vector<std::pair<const char*, Table>> targets;
    targets.emplace_back("rising", Identity(kN));
    // With falling targets the previous answer may lie too far right, so a walk that only goes
    // forward from it would miss the first entry.
    Table falling = Identity(kN);
    std::reverse(falling.begin(), falling.end());
    targets.emplace_back("falling", falling);
    targets.emplace_back("flat", Table(kN + 1, 700));
    Table mixed(kN + 1);
    for (uint16_t& v : mixed)
        v = static_cast<uint16_t>(value(random) + 40);
    std::sort(mixed.begin() + 100, mixed.begin() + 200);
    targets.emplace_back("random with a rising stretch", mixed);
    for (const auto& [name, target] : targets) {
        Table expected(kN + 1);
        for (int i = 0; i <= kN; ++i)
            expected[static_cast<std::size_t>(i)] = first(target[static_cast<std::size_t>(i)]);
        Table out(kN + 1);
        LutInvers(kN, lut.data(), target.data(), out.data());
        EXPECT_EQ(out, expected) << name;
        // Each target has to be read before its place receives the answer.
        Table inPlace = target;
        LutInvers(kN, lut.data(), inPlace.data(), inPlace.data());
        EXPECT_EQ(inPlace, expected) << name << ", written over the target";
    }
}

TEST(LutFunktionen, StreckungResamplesTheOldTable)
{
    Table table(1001);
    for (int i = 0; i <= 1000; ++i)
        table[i] = static_cast<uint16_t>(i * 3);
    // Entry i between the two limits takes the old table at 1000 / (200 − 100) · (i − 100): entry
    // 150 reads old entry 500, value 1500. The same call sets entry 500 to 1000, so old values
    // must be read before they are replaced. From the upper limit on the value is n, not the old
    // last entry 3000.
    EXPECT_EQ(LutStreckung(100, 200, 1000, table.data()), 0);
    EXPECT_EQ(table[150], 1500);
    EXPECT_EQ(table[101], 30);
    EXPECT_EQ(table[100], 0);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(table[i], 0) << i;
    for (int i = 200; i <= 1000; ++i)
        ASSERT_EQ(table[i], 1000) << i;

    // Between old entries: x = 7 / 2 × 1 = 3.5 halfway between 30 and 50.
    Table small{0, 10, 20, 30, 50, 60, 70, 80};
    EXPECT_EQ(LutStreckung(2, 4, 7, small.data()), 0);
    EXPECT_EQ(small, (Table{0, 0, 0, 40, 7, 7, 7, 7}));

    // Reversed or equal limits, a negative start and an end beyond n return 1 and leave the table
    // as it was.
    for (auto [start, end] : {std::pair{200, 100}, {5, 5}, {-1, 4}, {0, 8}}) {
        Table unchanged = Identity(7);
        EXPECT_EQ(LutStreckung(start, end, 7, unchanged.data()), 1) << start << " " << end;
        EXPECT_EQ(unchanged, Identity(7));
    }
}

// The wide form's logarithms stay within the bound its check against the rounding steps relies
// on, for every whole number it serves.
TEST(LutFunktionen, WideLogarithmsStayWithinTheirBound)
{
    using gravimund::simd::Form;
    constexpr int kCount = 65535;
    std::vector<double> wide(kCount), plain(kCount);
    // Entry i holds ln(i + 1), so 65535 entries cover the whole numbers 1 to 65535.
    gravimund::lut::WholeLogarithms(Form::Avx2, kCount, wide.data());
    gravimund::lut::WholeLogarithms(Form::Plain, kCount, plain.data());
    double largest = 0;
    for (int i = 0; i < kCount; ++i)
        largest = std::max(largest, std::abs(wide[static_cast<std::size_t>(i)] - plain[static_cast<std::size_t>(i)]));
    EXPECT_LT(largest, 1e-13);
    EXPECT_EQ(plain[0], 0.0);
    EXPECT_EQ(plain[kCount - 1], std::log(65535.0));
}

TEST(LutFunktionen, LogarithmicTableFormsAgree)
{
    using gravimund::simd::Form;
    // Sizes 0 and 1 matter because n / ln n has no usable value there; the others sit around
    // powers of two and at the end of the 16-bit range. The random sizes come from a fixed seed.
    std::vector<int> sizes = {0, 1, 2, 3, 4, 5, 7, 8, 9, 255, 256, 4095, 4096, 16383, 65534, 65535, 70000};
    std::mt19937 random(17);
    std::uniform_int_distribution<int> size(2, 65535);
    for (int k = 0; k < 40; ++k)
        sizes.push_back(size(random));
    for (const int n : sizes) {
        // One entry more than the table needs acts as a guard, and plain starts as a copy of wide,
        // so both have the same fill.
        Table wide(static_cast<std::size_t>(n) + 2, 0xABCD), plain = wide;
        gravimund::lut::ChooseLogTable(Form::Avx2, n)(n, wide.data());
        gravimund::lut::ChooseLogTable(Form::Plain, n)(n, plain.data());
        EXPECT_TRUE(wide == plain) << "n " << n;
        EXPECT_EQ(wide.back(), 0xABCD) << "n " << n;
    }
}
