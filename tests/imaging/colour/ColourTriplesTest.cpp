/*
 * Checks the colour triples, the Lab conversion and distance, the growing triple vectors and the
 * converters between XYZ, xYy and xIy, with expected values that can be worked out by hand.
 * Appending answers the new count, and an index outside the count still yields a usable triple.
 * The typed vectors build on the plain one and convert on append.
 */
#include <gtest/gtest.h>

#include "imaging/colour/CIE_Lab.h"
#include "imaging/colour/FarbTripelVektor.h"
#include "imaging/colour/FarbVektorKonvertierung.h"

namespace {

void ExpectTriple(const FarbTripel& t, double first, double second, double third, double tolerance = 0)
{
    EXPECT_NEAR(t.first, first, tolerance);
    EXPECT_NEAR(t.second, second, tolerance);
    EXPECT_NEAR(t.third, third, tolerance);
}

TEST(FarbTripel, ComparisonsAnswerTrueForAnyPair)
{
    const FarbTripel p(1, 2, 3), q(4, 5, 6);
    EXPECT_TRUE(p == q);
    EXPECT_TRUE(p < q);
    EXPECT_TRUE(q < p);
}

TEST(FarbTripel, ChromaticityConstructors)
{
    // xIy holds X / sum, the sum and Y / sum: for (1, 2, 1) that is 1/4, 4 and 2/4; xYy keeps Y in
    // the middle. A sum of 0 or -1 gives chromaticities of 0.
    ExpectTriple(CIE_xIy(1, 2, 1), 0.25, 4, 0.5);
    ExpectTriple(CIE_xYy(1, 2, 1), 0.25, 2, 0.5);
    ExpectTriple(CIE_xYy(0, 0, 0), 0, 0, 0);
    ExpectTriple(CIE_xIy(-1, 0, 0), 0, -1, 0);
}

TEST(FarbTripel, AssignmentKeepsTheTargetsType)
{
    CIE_Lab lab;
    FarbTripel& base = lab;
    base = FarbTripel(1, 2, 3);
    EXPECT_EQ(typeid(base), typeid(CIE_Lab));
    ExpectTriple(lab, 1, 2, 3);
}

TEST(CIE_Lab, FromAndToXYZ)
{
    const CIE_XYZ white(95.047, 100, 108.883);
    CIE_Lab lab;
    lab.XYZInit(white.first, white.second, white.third, &white);
    ExpectTriple(lab, 100, 0, 0, 1e-12);
    lab.XYZInit(0, 0, 0, &white);
    ExpectTriple(lab, 0, 0, 0, 1e-12);
    lab.XYZInit(-5, -1, -3, &white);
    ExpectTriple(lab, 0, 0, 0, 1e-12);
    // A Y ratio of 0.8 / 100 = 0.008 lies below the cube-root range, so L is 903.3 · 0.008 =
    // 7.2264.
    lab.XYZInit(white.first * 0.008, 0.8, white.third * 0.008, &white);
    EXPECT_NEAR(lab.first, 7.2264, 1e-12);

    const CIE_Lab bright(100, 0, 0);
    double X = 0, Y = 0, Z = 0;
    EXPECT_EQ(bright.ConvertToXYZ(X, Y, Z, &white), 0);
    ExpectTriple(FarbTripel(X, Y, Z), white.first, white.second, white.third, 1e-12);
    // The inverse is the plain cube, so a dark Lab does not come back to the linear segment's XYZ.
    lab.XYZInit(0.5, 0.5, 0.5, &white);
    lab.ConvertToXYZ(X, Y, Z, &white);
    // Y = 0.5 gives L = 903.3 · 0.005 = 4.5165, hence fy ≈ 0.177 and a returned Y of about 0.553
    // instead of 0.5.
    const double fy = (lab.first + 16) / 116;
    EXPECT_DOUBLE_EQ(Y, 100 * fy * fy * fy);
    EXPECT_GT(std::abs(Y - 0.5), 0.01);
}

TEST(CIE_Lab, XYZInitTakesTheCubeRootThroughTheObject)
{
    // Replacing the root by a square shows that XYZInit calls Wurzel3 virtually: ratios 0.5, 0.5
    // and 0.25 become 0.25, 0.25 and 0.0625, so L is 13 and b is 37.5.
    struct Square : CIE_Lab {
        double Wurzel3(double x) const override { return x * x; }
    };
    const CIE_XYZ white(1, 1, 1);
    Square lab;
    lab.XYZInit(0.5, 0.5, 0.25, &white);
    EXPECT_DOUBLE_EQ(lab.first, 116 * 0.25 - 16);
    EXPECT_DOUBLE_EQ(lab.third, 200 * (0.25 - 0.0625));
}

TEST(CIE_Lab, Distance)
{
    const CIE_Lab p(50, 10, -10), q(53, 14, -10);
    EXPECT_DOUBLE_EQ(p.Abstand(&q), 5);
    EXPECT_DOUBLE_EQ(CIELab_Abstand(&q, &p), 5);
}

TEST(FarbTripelVektor, GrowsBy250)
{
    // The fourth append exceeds the capacity of 3 and adds 250 slots; without storage the first
    // append allocates 250.
    FarbTripelVektor three(3);
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(three.AddFarbTripel(i, 0, 0), i);
    EXPECT_EQ(three.GetCapacity(), 253);
    EXPECT_EQ(three[3].first, 4);

    for (int n : {0, -2}) {
        CIE_XYZVektor empty(n);
        EXPECT_EQ(empty.GetCount(), 0);
        EXPECT_EQ(empty.GetCapacity(), 0);
        EXPECT_EQ(empty.AddXYZ(1, 2, 3), 1);
        EXPECT_EQ(empty.GetCapacity(), 250);
    }
    EXPECT_EQ(FarbTripelVektor().GetCapacity(), 1);
}

TEST(FarbTripelVektor, IndexOutsideTheCountAnswersSlotZero)
{
    Sensor_RGBVektor v(2);
    v.AddRGB(1, 2, 3);
    v.AddRGB(4, 5, 6);
    for (int i : {-1, 2, 1000})
        ExpectTriple(*v.GetElement(i), 1, 2, 3);
    ExpectTriple(v[1], 4, 5, 6);
}

TEST(FarbTripelVektor, WithoutStorageAnswersAZeroTripleOfItsOwn)
{
    CIE_LabVektor v(0);
    CIE_Lab* lab = v.GetElement(0);
    ASSERT_NE(lab, nullptr);
    ExpectTriple(*lab, 0, 0, 0);
    // A write into the triple handed out for an empty vector must not show up in later answers.
    lab->first = 7;
    ExpectTriple(v[5], 0, 0, 0);
    const CIE_XYZ white(1, 1, 1);
    EXPECT_EQ(v.GetElement(3)->XYZInit(1, 1, 1, &white), 1) << "the typed view is a real CIE_Lab";
}

TEST(FarbTripelVektor, CreateKeepsTheTriplesAndLimitsTheCount)
{
    FarbTripelVektor v(1);
    for (int i = 0; i < 5; ++i)
        v.AddFarbTripel(i, i, i);
    EXPECT_EQ(v.Create(300), 300);
    EXPECT_EQ(v.GetCount(), 5);
    ExpectTriple(v[4], 4, 4, 4);
    // Shrinking drops the triples past the new size, so the next append is number 4 and grows the
    // capacity from 3 to 253; a negative size leaves no storage.
    EXPECT_EQ(v.Create(3), 3);
    EXPECT_EQ(v.GetCount(), 3);
    EXPECT_EQ(v.AddFarbTripel(9, 9, 9), 4);
    EXPECT_EQ(v.GetCapacity(), 253);
    EXPECT_EQ(v.Create(-4), 0);
    EXPECT_EQ(v.GetCount(), 0);
    EXPECT_EQ(v.GetCapacity(), 0);
}

TEST(FarbTripelVektor, CopiesAreDeepAndKeepTheirType)
{
    CIE_XYZVektor v(1);
    v.AddXYZ(1, 2, 3);
    v.AddXYZ(4, 5, 6);
    CIE_XYZVektor copy(v);
    v.GetElement(1)->first = 40;
    EXPECT_EQ(copy.GetCount(), 2);
    EXPECT_EQ(copy.GetCapacity(), v.GetCapacity());
    ExpectTriple(*copy.GetElement(1), 4, 5, 6);

    CIE_LabVektor lab(0);
    // The assignment goes through the base, yet lab gets CIE_Lab elements of its own; the 40 shows
    // that it copies v as changed above.
    static_cast<FarbTripelVektor&>(lab) = v;
    EXPECT_EQ(lab.GetCount(), 2);
    const FarbTripel& element = *lab.GetElement(1);
    EXPECT_EQ(typeid(element), typeid(CIE_Lab));
    ExpectTriple(element, 40, 5, 6);
}

TEST(FarbTripelVektor, TypedAppendersConvert)
{
    CIE_XYZVektor xyz(0);
    // X = x · Y / y = 0.25 · 2 / 0.5 = 1 and Z = (1 - x - y) · Y / y = 1. With y = 0 there is no
    // quotient, so X and Z become 0 and Y stays 5.
    xyz.AddxYy(0.25, 2, 0.5);
    xyz.AddxYy(0.3, 0, 0.3);
    xyz.AddxYy(0.3, 5, 0);
    ExpectTriple(*xyz.GetElement(0), 1, 2, 1);
    ExpectTriple(*xyz.GetElement(1), 0, 0, 0);
    ExpectTriple(*xyz.GetElement(2), 0, 5, 0);

    CIE_xYyVektor xYy(0);
    xYy.AddXYZ(1, 2, 1);
    ExpectTriple(*xYy.GetElement(0), 0.25, 2, 0.5);
    CIE_xIyVektor xIy(0);
    xIy.AddXYZ(1, 2, 1);
    ExpectTriple(*xIy.GetElement(0), 0.25, 4, 0.5);
}

TEST(FarbVektorKonvertierung, RoundTrips)
{
    CIE_xIyVektor xIy(0);
    xIy.AddFarbTripel(0.3, 10, 0.4);
    xIy.AddFarbTripel(0.2, 0.5, 0.7);
    CIE_XYZVektor xyz(0);
    EXPECT_EQ(ConvertCIExIyToCIEXYZ(&xIy, &xyz), 1);
    ASSERT_EQ(xyz.GetCount(), 2);
    ExpectTriple(*xyz.GetElement(0), 3, 4, 3, 1e-12);
    CIE_xIyVektor back(0);
    EXPECT_EQ(ConvertCIEXYZToCIExIy(&xyz, &back), 1);
    for (int i = 0; i < 2; ++i)
        ExpectTriple(*back.GetElement(i), xIy[i].first, xIy[i].second, xIy[i].third, 1e-12);

    CIE_xYyVektor xYy(0);
    EXPECT_EQ(ConvertCIEXYZToCIExYy(&xyz, &xYy), 1);
    ExpectTriple(*xYy.GetElement(0), 0.3, 4, 0.4, 1e-12);
    CIE_XYZVektor again(0);
    EXPECT_EQ(ConvertCIExYyToCIEXYZ(&xYy, &again), 1);
    ExpectTriple(*again.GetElement(0), 3, 4, 3, 1e-12);
    // The converter sizes its target to the count; appending one by one would have left 250.
    EXPECT_EQ(again.GetCapacity(), 2);
}

}  // namespace
