#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

#include "imaging/base/CI2Matrix.h"
#include "imaging/base/DaempfungsLut000.h"
#include "imaging/base/KehrwertTabelle.h"
#include "imaging/base/LutTransformation.h"
#include "imaging/base/WurzelKompression.h"
#include "imaging/base/WurzelLuts000.h"

namespace {

// Three one-row planes holding the given samples.
struct ThreePlanes {
    explicit ThreePlanes(std::vector<uint16_t> samples) : r(samples), g(samples), b(std::move(samples))
    {
        const int n = static_cast<int>(r.size());
        red.Init(1, n, r.data());
        green.Init(1, n, g.data());
        blue.Init(1, n, b.data());
    }

    std::vector<uint16_t> r, g, b;
    CI2Matrix red, green, blue;
};

}  // namespace

TEST(LutTransformation, GammaMapsThroughTheRoundedCurve)
{
    ThreePlanes planes({1024, 0, 4095, 5000});
    EXPECT_EQ(GammaLutTransformation(2.0, 4095, &planes.red, &planes.green, &planes.blue), 1);
    EXPECT_EQ(planes.r[0], 2048);
    EXPECT_EQ(planes.r[1], 64);
    EXPECT_EQ(planes.r[2], 4095);
    EXPECT_EQ(planes.r[3], 0);
    EXPECT_EQ(planes.b[0], 2048);

    ThreePlanes inverse({2048, 0});
    GammaLutTransformationInvers(2.0, 4095, &inverse.red, &inverse.green, &inverse.blue);
    EXPECT_EQ(inverse.g[0], static_cast<uint16_t>(std::trunc(std::pow(2048.0 / 4095, 2.0) * 4095 + 0.5)));
    EXPECT_EQ(inverse.g[1], 0);

    ThreePlanes zeroGamma({1000});
    GammaLutTransformation(-3.0, 4095, &zeroGamma.red, &zeroGamma.green, &zeroGamma.blue);
    EXPECT_EQ(zeroGamma.r[0], 1000);
}

// A table built for one call serves the next only when that call asks for the same curve: every
// change of curve, exponent, count or zero rule in a row of calls gives what a call alone gives.
TEST(LutTransformation, EachCallUsesTheTableOfItsOwnCurve)
{
    using Transform = int (*)(int, CI2Matrix*, CI2Matrix*, CI2Matrix*);
    const auto gamma = [](double g) {
        return [g](int count, std::vector<uint16_t> samples) {
            ThreePlanes planes(std::move(samples));
            GammaLutTransformation(g, count, &planes.red, &planes.green, &planes.blue);
            return planes.r;
        };
    };
    const auto srgb = [](Transform transform) {
        return [transform](int count, std::vector<uint16_t> samples) {
            ThreePlanes planes(std::move(samples));
            transform(count, &planes.red, &planes.green, &planes.blue);
            return planes.r;
        };
    };
    const auto inverse = [](int count, std::vector<uint16_t> samples) {
        ThreePlanes planes(std::move(samples));
        GammaLutTransformationInvers(2.0, count, &planes.red, &planes.green, &planes.blue);
        return planes.r;
    };
    const std::vector<uint16_t> samples = {0, 1, 700, 1024, 4000, 4095, 9000};
    const std::function<std::vector<uint16_t>(int, std::vector<uint16_t>)> calls[] = {
        gamma(2.0), gamma(2.2), gamma(2.0), inverse, srgb(SRGBLutTransformation), srgb(SRGBLutTransformation2),
        srgb(SRGBInversLutTransformation), srgb(SRGBInversLutTransformation2), gamma(2.0)};
    std::vector<std::vector<uint16_t>> alone;
    for (const auto& call : calls) {
        // A call on its own thread starts without a table.
        std::vector<uint16_t> result;
        std::thread([&] { result = call(4095, samples); }).join();
        alone.push_back(result);
    }
    for (int count : {4095, 8191, 4095}) {
        for (std::size_t k = 0; k < std::size(calls); ++k) {
            SCOPED_TRACE(testing::Message() << "call " << k << ", count " << count);
            const std::vector<uint16_t> result = calls[k](count, samples);
            if (count == 4095) {
                EXPECT_EQ(result, alone[k]);
            } else {
                EXPECT_NE(result, alone[k]);
            }
        }
    }
}

TEST(LutTransformation, CountOutsideTheTableChangesNothing)
{
    ThreePlanes planes({1024, 0});
    EXPECT_EQ(GammaLutTransformation(2.0, 70000, &planes.red, &planes.green, &planes.blue), 2);
    EXPECT_EQ(SRGBLutTransformation(-1, &planes.red, &planes.green, &planes.blue), 1);
    EXPECT_EQ(SRGBInversLutTransformation2(65536, &planes.red, &planes.green, &planes.blue), 2);
    EXPECT_EQ(planes.r[0], 1024);
    EXPECT_EQ(planes.r[1], 0);
}

TEST(LutTransformation, ForwardSrgbForms)
{
    ThreePlanes plain({0, 1024, 4095, 5000});
    ThreePlanes second({0, 1024, 4095, 5000});
    SRGBLutTransformation(4095, &plain.red, &plain.green, &plain.blue);
    SRGBLutTransformation2(4095, &second.red, &second.green, &second.blue);
    EXPECT_EQ(plain.r, (std::vector<uint16_t>{13, 2200, 4095, 0}));
    EXPECT_EQ(second.r, (std::vector<uint16_t>{0, 2200, 4095, 0}));

    std::vector<uint16_t> table(4096, 0xFFFF);
    EXPECT_EQ(SRGBLut(4095, table.data()), 0);
    EXPECT_EQ(table[1], 13);
    EXPECT_EQ(table[1024], 2200);
    EXPECT_EQ(SRGBLut(-1, table.data()), 1);
    EXPECT_EQ(SRGBLut(65536, table.data()), 2);
    EXPECT_EQ(SRGBLut(0, table.data()), 0);
    EXPECT_EQ(table[0], 0);
}

TEST(LutTransformation, InverseSrgbUndoesTheForwardCurve)
{
    ThreePlanes planes({0, 2200, 4095, 4096});
    SRGBInversLutTransformation2(4095, &planes.red, &planes.green, &planes.blue);
    EXPECT_EQ(planes.r[0], 0);
    EXPECT_NEAR(planes.r[1], 1024, 2);
    EXPECT_EQ(planes.r[2], 4095);
    EXPECT_EQ(planes.r[3], 0);

    // Below the threshold the inverse is linear: 40 / 4095 × 0.077399380805 × 4095 + 0.5.
    ThreePlanes low({0, 40});
    SRGBInversLutTransformation(4095, &low.red, &low.green, &low.blue);
    EXPECT_EQ(low.r[1], 3);
    EXPECT_EQ(low.r[0], 0);
}

TEST(WurzelKompression, CompressExpandAndQuantise)
{
    std::vector<uint16_t> samples{0, 1024, 4095, 5000};
    CI2Matrix plane;
    plane.Init(1, 4, samples.data());
    EXPECT_EQ(WurzelKompression(&plane, 4095, 8), 0);
    EXPECT_EQ(samples, (std::vector<uint16_t>{0, 128, 255, 0}));

    EXPECT_EQ(QuadratExpansion(&plane, 4095, 8), 0);
    EXPECT_EQ(samples[1], 128 * 128 * 4095 / (255 * 255));
    EXPECT_EQ(samples[2], 4095);

    std::vector<uint16_t> full{65535, 30000};
    plane.Init(1, 2, full.data());
    QuadratExpansion(&plane, 65535, 16);
    EXPECT_EQ(full[0], 65535);
    EXPECT_EQ(full[1], static_cast<uint16_t>(int64_t{30000} * 30000 * 65535 / (int64_t{65535} * 65535)));
    QuadratExpansion(&plane, 65535, 0);
    EXPECT_EQ(full[0], 65535);

    std::vector<uint16_t> quantised{1000, 4095};
    plane.Init(1, 2, quantised.data());
    WurzelQuantisierung(&plane, 4095, 4);
    const int root = static_cast<int>(std::trunc(15 * std::sqrt(1000.0 / 4095) + 0.5));
    EXPECT_EQ(quantised[0], root * root * 4095 / 225);
    EXPECT_EQ(quantised[1], 4095);
}

TEST(DaempfungsLut000, IdentityBelowSeventeenAndDampedAbove)
{
    DaempfungsLut000 damping;
    EXPECT_EQ(damping.Berechne(16), 0);
    EXPECT_EQ(damping.count, 16);
    for (int i = 0; i <= 16; ++i)
        ASSERT_EQ(damping.table[i], i);

    damping.Berechne(64);
    EXPECT_EQ(damping.table[0], 0);
    EXPECT_EQ(damping.table[8], 2);
    EXPECT_EQ(damping.table[64], 64);
    for (int i = 0; i <= 64; ++i)
        ASSERT_LE(damping.table[i], i);

    const uint16_t* const built = damping.table;
    EXPECT_EQ(damping.Aktualisiere(64), 0);
    EXPECT_EQ(damping.table, built);
    damping.Berechne(-1);
    EXPECT_EQ(damping.table, built);
    EXPECT_EQ(damping.count, 64);
}

TEST(WurzelLuts000, RootAndWeightTables)
{
    WurzelLuts000 tables;
    EXPECT_EQ(tables.count, 16383);
    EXPECT_EQ(tables.Berechne(100, 8, 8, 400), 0);
    EXPECT_EQ(tables.rootTable[100], 256);
    EXPECT_EQ(tables.rootTable[400], 512);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(tables.weightTable[i], 256);
    EXPECT_EQ(tables.weightTable[400], 128);

    const uint16_t* const root = tables.rootTable;
    tables.Aktualisiere(100, 8, 8, 400);
    EXPECT_EQ(tables.rootTable, root);
    tables.Berechne(1, 1, 1, -5);
    EXPECT_EQ(tables.rootTable, root);
    EXPECT_EQ(tables.count, 400);

    tables.Berechne(0, 4, 4, 16);
    EXPECT_EQ(tables.knee, 0);
    EXPECT_EQ(tables.rootTable[1], 16);
    EXPECT_EQ(tables.weightTable[0], 16);
    EXPECT_EQ(tables.weightTable[4], 8);
}

TEST(KehrwertTabelle, OneTableBuiltOnceAcrossThreads)
{
    float* seen[2] = {nullptr, nullptr};
    std::thread first([&] { seen[0] = KehrwertTabelle(); });
    std::thread second([&] { seen[1] = KehrwertTabelle(); });
    first.join();
    second.join();
    ASSERT_NE(seen[0], nullptr);
    EXPECT_EQ(seen[0], seen[1]);
    EXPECT_EQ(seen[0], KehrwertTabelle());
    EXPECT_EQ(seen[0][0], 1.0f);
    EXPECT_EQ(seen[0][4], 0.25f);
    EXPECT_EQ(seen[0][kKehrwertTabelleLength - 1], 1.0f / (kKehrwertTabelleLength - 1));
}
