/*
 * Checks the lookup tables that the algorithm object builds from its parameter blocks or from
 * knots passed directly, and how it applies them to images. Most tests write a curve description
 * into a block, let the object build the table and compare it with a reference function, the
 * identity or a few hand-computed entries. Where the exact shape is not fixed, they check bounds
 * and monotony instead. The later tests run tables forwards and backwards over one and three
 * planes.
 */
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <numeric>

#include "AlgorithmImage.h"
#include "imaging/algorithms/LutFunktionen.h"
#include "imaging/base/C3I2Matrizen.h"
#include "imaging/base/CTimeTable.h"
#include "imaging/base/LutTransformation.h"
#include "imaging/base/WurzelKompression.h"

namespace gravimund::test {
namespace {

// Largest sample value of most tables here. With 1000, a knot position given as a fraction falls
// on an easily read index, such as 0.25 on 250.
constexpr int kN = 1000;

// A table for n covers the values 0 to n and so needs n + 1 entries. The fill lies above every n
// used here, which makes an entry that was not written easy to spot.
Samples Table(int n, uint16_t fill = 0xABCD) { return Samples(static_cast<std::size_t>(n) + 1, fill); }

Samples IdentityTable(int n)
{
    Samples table = Table(n);
    std::iota(table.begin(), table.end(), uint16_t{0});
    return table;
}

// A curve description: kind, knot count − 1 and the 40 doubles, defaults as a new object's.
struct Curve {
    std::array<int, 2> ints{0, 0};
    std::array<double, 40> doubles{1.0, 1.0, 1.0, 0.5, 1.0, 0.0, 1.0, 0.0};
};

// The block has to be set before the build, which reads the curve from the object and not from its
// arguments. Setting it replaces what an earlier call left there, so one object can serve many
// curves.
Samples FromBlock(BildAlgorithmenInterface& object, const Curve& curve, int which = 0, int n = kN)
{
    object.SetParameter(which == 1 ? 1401 : 1400, curve.ints.data(), curve.doubles.data());
    Samples table = Table(n);
    EXPECT_EQ(object.LutAusParameterBlock(n, table.data(), which), 0);
    return table;
}

TEST(BildAlgorithmenLut, BlockKindsChooseTheirCurves)
{
    struct Case {
        int kind;
        std::function<void(Curve&)> set;
        std::function<void(uint16_t*)> reference;
    } cases[] = {
        {0, [](Curve&) {}, [](uint16_t* t) { LutIdentitaet(kN, t); }},
        {1, [](Curve& c) { c.doubles[0] = 900; c.doubles[1] = 300; }, [](uint16_t* t) { LutGauss(kN, t, 900, 300); }},
        {2, [](Curve& c) { c.doubles[2] = 0.45; }, [](uint16_t* t) { LutGamma(kN, t, 0.45); }},
        {3, [](Curve&) {}, [](uint16_t* t) { LutExponentiell(kN, t); }},
        {4, [](Curve&) {}, [](uint16_t* t) { LutLogarithmisch(kN, t); }},
        {7, [](Curve&) {}, [](uint16_t* t) { SRGBLut(kN, t); }},
        {12, [](Curve&) {}, [](uint16_t*) {}},
    };
    const auto object = NewObject();
    for (const auto& c : cases) {
        // Starting from the defaults each time keeps one kind's values out of the next.
        Curve curve;
        curve.ints[0] = c.kind;
        c.set(curve);
        // Kind 12 has a reference that writes nothing, so the expected table keeps its fill: an
        // unknown kind leaves the table untouched and still answers 0.
        Samples expected = Table(kN);
        c.reference(expected.data());
        EXPECT_EQ(FromBlock(*object, curve), expected) << "kind " << c.kind;
    }
    EXPECT_TRUE(object->IsParameterGeaendert(1400));
    // The flag was raised by the new curves. It has to be cleared first, or the check after the
    // build could not show that building does not set it.
    object->ResetParameterGeaendert(1400);
    Samples table = Table(kN);
    object->LutAusParameterBlock(kN, table.data(), 0);
    EXPECT_FALSE(object->IsParameterGeaendert(1400)) << "building leaves the flag";

    // Block 1400 still holds kind 12 at this point. Reading the wrong block would leave the fill
    // in the table instead of a gamma curve.
    Curve gamma;
    gamma.ints[0] = 2;
    gamma.doubles[2] = 2.0;
    Samples second = FromBlock(*object, gamma, 1);
    Samples expected = Table(kN);
    LutGamma(kN, expected.data(), 2.0);
    EXPECT_EQ(second, expected) << "which = 1 reads block 1401";
}

TEST(BildAlgorithmenLut, KneeCurves)
{
    const auto object = NewObject();
    // At n = 15 the result is the identity whatever the knot says.
    const double anyKnot[5] = {0.3, 2.5, 4.0, 0.1, 3.0};
    Samples small = Table(15);
    object->LutKubischMitKnie(15, anyKnot, small.data(), 0);
    EXPECT_EQ(small, IdentityTable(15));

    // The first two values are the knot's position and its gain: index 0.5 × 1000 = 500 gets 0.6 ×
    // 500 = 300. The ends stay at 0 and n, and with a gain below 1 no entry may rise above the
    // identity.
    const double knee[5] = {0.5, 0.6, 1.0, 0.6, 1.0};
    Samples table = Table(kN);
    object->LutKubischMitKnie(kN, knee, table.data(), 0);
    EXPECT_EQ(table[0], 0);
    EXPECT_EQ(table[500], 300);
    EXPECT_EQ(table[kN], kN);
    for (int i = 0; i <= kN; ++i)
        ASSERT_LE(table[i], i) << i;

    // Two knees above the identity; entries above n are lowered to n.
    const double knees[8] = {0.25, 1.6, 2.0, 1.0, 1.0, 0.75, 1.2, 0.2};
    object->LutKubischMitZweiKnien(kN, knees, table.data(), 0);
    EXPECT_EQ(table[250], 400);
    EXPECT_EQ(table[750], 900);
    EXPECT_EQ(table[kN], kN);
    for (int i = 0; i <= kN; ++i)
        ASSERT_LE(table[i], kN) << i;
}

TEST(BildAlgorithmenLut, PiecewiseCurvesThroughKnots)
{
    const auto object = NewObject();
    // Two knees given as a piecewise curve of two knots build the same table.
    Curve pieces;
    // The second number is the knot count minus one. Knots begin at index 3, after the values used
    // by the simpler kinds; the first takes five doubles and each later one three, so positions
    // are at 3, 8, 11 and so on.
    pieces.ints = {9, 1};
    pieces.doubles = {0, 0, 0, 0.25, 1.6, 2.0, 1.0, 1.0, 0.75, 1.2, 0.2};
    Curve knees = pieces;
    knees.ints = {8, 0};
    EXPECT_EQ(FromBlock(*object, pieces), FromBlock(*object, knees));

    // Straight pieces through knots on the identity with slope 1 are the identity.
    Curve straight;
    straight.ints = {10, 2};
    straight.doubles = {0, 0, 0, 0.2, 1.0, 1.0, 1.0, 1.0, 0.5, 1.0, 1.0, 0.9, 1.0, 1.0};
    EXPECT_EQ(FromBlock(*object, straight), IdentityTable(kN));

    // Knots out of order or beyond n stay inside the table.
    Curve wild;
    wild.ints = {9, 40};
    wild.doubles = {0, 0, 0, 0.8, 1.0, 1.0, 1.0, 1.0, 0.2, 1.0, 1.0, 7.0, 1.0, 1.0};
    // One entry more than the table needs serves as a guard. The shape of this curve is left open;
    // what counts is that index kN + 1 is not written.
    Samples guarded(kN + 2, 0xABCD);
    object->SetParameter(1400, wild.ints.data(), wild.doubles.data());
    object->LutAusParameterBlock(kN, guarded.data(), 0);
    EXPECT_EQ(guarded[kN + 1], 0xABCD);
}

TEST(BildAlgorithmenLut, TwoPieceCurvesAreBoundedAndMonotone)
{
    const auto object = NewObject();
    const double knot[5] = {0.4, 1.0, 0.2, 2.5, 0.1};
    Samples straight = Table(kN);
    // The reference takes the knot as an index, 0.4 × 1000 = 400, where the object takes the
    // fraction.
    LutZweiSegmente2(kN, 400, 0.2f, 2.5f, 0.1f, straight.data());
    Samples blended = Table(kN);
    object->LutZweiSegmenteGemischt(kN, knot, blended.data(), 0);
    for (int i = 0; i <= kN; ++i) {
        // The bound changes sides with the plain curve. Below the identity the blend may not go
        // lower than it, above the identity not higher.
        if (straight[i] < i)
            ASSERT_GE(blended[i], straight[i]) << i;
        else
            ASSERT_LE(blended[i], straight[i]) << i;
    }

    // The negative slope would make a plain curve fall near the knot. The monotone form must still
    // meet the knot at 500 × 1.0 = 500 without ever stepping down.
    const double overshoot[5] = {0.5, 1.0, 4.0, -1.0, 4.0};
    Samples monotone = Table(kN);
    object->LutZweiSegmenteMonoton(kN, overshoot, monotone.data(), 0);
    EXPECT_EQ(monotone[500], 500);
    for (int i = 1; i <= kN; ++i)
        ASSERT_GE(monotone[i], monotone[i - 1]) << i;
}

TEST(BildAlgorithmenLut, ApplyingAndInvertingTables)
{
    const auto object = NewObject();
    // lut[i] = min(2i, 10): its inverse is 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5.
    Samples lut = Table(10);
    for (int i = 0; i <= 10; ++i)
        lut[i] = static_cast<uint16_t>(std::min(2 * i, 10));
    Samples inverse = Table(10);
    // Each inverse entry is the smallest index whose table value reaches it: 3 gives 2 because
    // lut[2] = 4 is the first value not below 3. On the flat part, 10 gives 5 and not a later
    // index.
    object->LutInvers(10, lut.data(), inverse.data(), 0);
    EXPECT_EQ(inverse, (Samples{0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5}));

    // 40 lies beyond the table and is treated as 10, so it ends at 5 like its neighbour.
    FilterImage img = Image(1, 3, {3, 10, 40});
    object->InversLookUpTransformation(10, lut.data(), img.get(), 0);
    EXPECT_EQ(img.samples, (Samples{2, 5, 5}));
    EXPECT_STREQ(object->GetZeitTabelle()->names[1], "LookUpTransformation2");

    object->LookUpTransformation(10, lut.data(), img.get(), 0);
    EXPECT_EQ(img.samples, (Samples{4, 10, 10}));

    // The round trip restores the first and third planes, whose samples stay within the rising
    // part of the table: 5 becomes 10 and then 5 again. The 11 is limited to n and reads 10 after
    // the forward step.
    Samples r{1, 2}, g{3, 11}, b{0, 5};
    C3I2Matrizen rgb;
    rgb.Init(1, 2, r.data(), g.data(), b.data());
    object->LookUpTransformationRGB(10, lut.data(), &rgb, 0);
    EXPECT_EQ(g, (Samples{6, 10}));
    object->InversLookUpTransformationRGB(10, lut.data(), &rgb, 0);
    EXPECT_EQ(r, (Samples{1, 2}));
    EXPECT_EQ(b, (Samples{0, 5}));

    Samples table = IdentityTable(kN);
    // The lower bound lies above the upper one. The call answers 0 and the identity passed in is
    // still the identity afterwards.
    EXPECT_EQ(object->LutStreckung(200, 100, kN, table.data(), 0), 0);
    EXPECT_EQ(table, IdentityTable(kN));
    object->LutGamma(kN, 1.0, table.data(), 0);
    EXPECT_EQ(table, IdentityTable(kN));
}

TEST(BildAlgorithmenLut, PlaneCurvesChooseTheirForm)
{
    const auto object = NewObject();
    for (int variant : {0, 1, 2}) {
        // The transformations work in place, so each side needs its own copy of the samples.
        Samples ours{0, 100, 4000}, theirs = ours;
        Samples zero(3, 0);
        CI2Matrix a, b, c, d;
        a.Init(1, 3, ours.data());
        b.Init(1, 3, theirs.data());
        c.Init(1, 3, zero.data());
        d.Init(1, 3, zero.data());
        object->SRGBLutTransformation(4095, &a, &c, &c, variant);
        // Only variant 1 selects the first form; 0 and 2 both lead to the second.
        variant == 1 ? SRGBLutTransformation(4095, &b, &d, &d) : SRGBLutTransformation2(4095, &b, &d, &d);
        EXPECT_EQ(ours, theirs) << variant;
    }
    Samples ours{0, 100, 4000}, theirs = ours;
    CI2Matrix a, b;
    a.Init(1, 3, ours.data());
    b.Init(1, 3, theirs.data());
    object->WurzelKompression(256, 12, &a, 0);
    ::WurzelKompression(&b, 256, 12);
    EXPECT_EQ(ours, theirs);
}

}  // namespace
}  // namespace gravimund::test
