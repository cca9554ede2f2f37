/*
 * Checks the per-patch weight triples used in colour fitting, from the growing container through
 * to the functions that fill, mask and rescale it, and the table of spectral triples. Most tests
 * build small vectors by hand, run one function on them and compare single components with numbers
 * worked out beside the call. Return codes differ by family: creating and masking answer 1 on
 * success, while the multiplying functions answer 0 on success and 1 when the lengths disagree.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "imaging/base/IVektor.h"
#include "imaging/colour/Gewichtungsvektor.h"
#include "imaging/colour/XYZGewicht.h"
#include "imaging/colour/XYZSpektrum.h"

namespace {

// Slot i holds i + 1 in all three components, so a zeroed, shifted or untouched slot can be told
// from its value alone.
XYZGewichtVektor Numbered(int n)
{
    XYZGewichtVektor w(0);
    for (int i = 1; i <= n; ++i)
        w.AddGewicht(i, i, i);
    return w;
}

TEST(XYZGewichtVektor, GrowsAndAnswersSlotZeroOutside)
{
    // Room for one triple only, so the second add has to grow the storage, here from 1 to 251.
    // Slots -1 and 2 lie outside the two filled ones and both answer slot 0, whose third component
    // is 3.
    XYZGewichtVektor w(1);
    EXPECT_EQ(w.AddGewicht(1, 2, 3), 1);
    EXPECT_EQ(w.AddGewicht(4, 5, 6), 2);
    EXPECT_EQ(w.GetCapacity(), 251);
    EXPECT_EQ(w.GetElement(-1)->third, 3);
    EXPECT_EQ(w.GetElement(2)->third, 3);
    // A refused size returns 0 and leaves an empty vector that still accepts triples: the next add
    // is number 1 again.
    EXPECT_EQ(w.Create(-1), 0);
    EXPECT_EQ(w.GetCount(), 0);
    EXPECT_EQ(w.AddGewicht(7, 8, 9), 1);
    EXPECT_EQ(w.GetElement(0)->first, 7);

    XYZGewichtVektor none(0);
    none.GetElement(0)->first = 5;
    EXPECT_EQ(none.GetElement(0)->first, 0) << "the zero triple of a vector without slots stays zero";
    EXPECT_TRUE(XYZGewicht(1, 2, 3) == XYZGewicht(4, 5, 6));
}

TEST(Gewichtungsvektor, UniformAndMasked)
{
    XYZGewichtVektor w = Numbered(2);
    // The three weights of 1 are appended behind the two already there, giving 2 + 3 = 5.
    EXPECT_EQ(CreateGewichtungsvektor000(3, &w), 1);
    ASSERT_EQ(w.GetCount(), 5);
    EXPECT_EQ(w.GetElement(1)->first, 2);
    for (int i = 2; i < 5; ++i)
        EXPECT_EQ(w.GetElement(i)->second, 1);

    struct Range {
        // The end is exclusive. With five weights, a start of 5 is past the last slot and gives
        // -1, an end of 6 is past the count and gives -2, and 2 to 2 is an empty range that
        // succeeds. None of the three may change a weight.
        int first, end, result;
    } ranges[] = {{5, 3, -1}, {0, 6, -2}, {2, 2, 1}};
    for (const Range& r : ranges) {
        XYZGewichtVektor v = Numbered(5);
        EXPECT_EQ(GewichtungsvektorAusblendung(&v, r.first, r.end), r.result) << r.first << " " << r.end;
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(v.GetElement(i)->first, i + 1);
    }
    XYZGewichtVektor v = Numbered(5);
    EXPECT_EQ(GewichtungsvektorAusblendung(&v, 1, 3), 1);
    EXPECT_EQ(v.GetElement(1)->first, 0);
    EXPECT_EQ(v.GetElement(2)->third, 0);
    EXPECT_EQ(v.GetElement(3)->first, 4);

    XYZGewichtVektor m = Numbered(5);
    // The mask is shorter than the vector: its nonzero entry clears slot 1, and slots 3 and 4,
    // which it does not reach, keep their weights.
    IVektor mask(3);
    mask.data[0] = 0;
    mask.data[1] = 1;
    mask.data[2] = 0;
    EXPECT_EQ(GewichtungsvektorAusblendung(&m, &mask), 1);
    const double expected[5] = {1, 0, 3, 4, 5};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(m.GetElement(i)->second, expected[i]);
}

TEST(Gewichtungsvektor, LabSensitivityWeighsDarkColoursMore)
{
    const CIE_XYZ white(95, 100, 108);
    CIE_XYZVektor reference(0);
    reference.AddXYZ(50, 50, 50);
    reference.AddXYZ(5, 5, 5);
    XYZGewichtVektor w(0);
    EXPECT_EQ(CreateGewichtungsvektorLab(&reference, &white, &w), 1);
    ASSERT_EQ(w.GetCount(), 2);
    CIE_Lab low, high;
    // The expected weight is the Lab distance between the patch with its second component one
    // lower and one higher, 49 against 51.
    low.XYZInit(50, 49, 50, &white);
    high.XYZInit(50, 51, 50, &white);
    EXPECT_DOUBLE_EQ(w.GetElement(0)->second, low.Abstand(&high));
    // Lab follows a cube root, which is steeper near black, so the same step counts more for the
    // patch at 5 than for the one at 50.
    for (double XYZGewicht::*c : {&XYZGewicht::first, &XYZGewicht::second, &XYZGewicht::third})
        EXPECT_GT(w.GetElement(1)->*c, w.GetElement(0)->*c);

    CIE_xYyVektor chromatic(0);
    chromatic.AddXYZ(50, 50, 50);
    // This triple ends in 0; its weights only have to stay finite.
    chromatic.AddFarbTripel(0.3, 20, 0);
    XYZGewichtVektor c(0);
    EXPECT_EQ(CreateGewichtungsvektorLab(&chromatic, &white, &c), 1);
    ASSERT_EQ(c.GetCount(), 2);
    // For this vector type the weight is the difference of the first Lab component alone, not the
    // full distance.
    EXPECT_NEAR(c.GetElement(0)->second, std::abs(low.first - high.first), 1e-9);
    for (double XYZGewicht::*m : {&XYZGewicht::first, &XYZGewicht::second, &XYZGewicht::third})
        EXPECT_TRUE(std::isfinite(c.GetElement(1)->*m));

    CIE_XYZVektor none(0);
    XYZGewichtVektor empty(0);
    EXPECT_EQ(CreateGewichtungsvektorLab(&none, &white, &empty), 1);
    EXPECT_EQ(empty.GetCount(), 0);
}

TEST(Gewichtungsvektor, ReweightingByFactors)
{
    XYZGewichtVektor w(0), v(0);
    w.AddGewicht(1, 2, 3);
    w.AddGewicht(1, 1, 1);
    v.AddGewicht(2, 0.01, 4);
    v.AddGewicht(1, 10, 0.5);
    XYZGewichtVektor product = w;
    EXPECT_EQ(MultipliziereGewichtungsvektor000(&product, &v), 0);
    EXPECT_EQ(product.GetElement(0)->third, 12);
    // The floor is taken per component. In the second one m is 10 and q is 10, so 0.01 is raised
    // to 1; in the third m is 4, the floor is 0.4 and 0.5 stays.
    EXPECT_EQ(MultipliziereGewichtungsvektor001(&w, &v, 10), 0);
    EXPECT_DOUBLE_EQ(w.GetElement(0)->second, 2 * 1.0) << "v below m / q is raised to it";
    EXPECT_DOUBLE_EQ(w.GetElement(0)->third, 3 * 4.0);
    EXPECT_DOUBLE_EQ(w.GetElement(1)->third, 0.5);

    XYZGewichtVektor three = Numbered(3);
    EXPECT_EQ(MultipliziereGewichtungsvektor000(&three, &v), 1);
    EXPECT_EQ(MultipliziereGewichtungsvektor001(&three, &v, 10), 1);
    EXPECT_EQ(three.GetElement(2)->first, 3);
}

CIE_LabVektor Errors(int ones, double last)
{
    CIE_LabVektor d(0);
    // Each of these has a Lab length of 1, from 0.36 + 0.64.
    for (int i = 0; i < ones; ++i)
        d.AddLab(0, 0.6, 0.8);
    d.AddLab(last, 0, 0);
    return d;
}

TEST(Gewichtungsvektor, ReweightingByLabErrors)
{
    CIE_LabVektor d = Errors(9, 20);
    XYZGewichtVektor w(0);
    CreateGewichtungsvektor000(10, &w);
    EXPECT_EQ(MultipliziereGewichtungsvektor003(&w, &d, 10), 0);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(w.GetElement(i)->first, 1);
    EXPECT_EQ(w.GetElement(9)->third, 10);

    XYZGewichtVektor q(0);
    CreateGewichtungsvektor000(10, &q);
    EXPECT_EQ(MultipliziereGewichtungsvektor002(&q, &d, 1), 0);
    // Nine errors of 1 and one of 20 give a square sum of 409, divided by n - 1 = 9, so sigma is
    // about 6.74. The outlier gets about 8.8, while errors below sigma keep the weight 1.
    const double sigma = std::sqrt(409.0 / 9);
    EXPECT_EQ(q.GetElement(0)->first, 1);
    EXPECT_DOUBLE_EQ(q.GetElement(9)->second, (20 / sigma) * (20 / sigma));

    // With one patch n - 1 is 0, so there is no spread to divide by and the weight has to stay as
    // it was.
    CIE_LabVektor single = Errors(0, 20);
    for (auto reweight : {MultipliziereGewichtungsvektor002, MultipliziereGewichtungsvektor003}) {
        XYZGewichtVektor one(0);
        one.AddGewicht(2, 2, 2);
        EXPECT_EQ(reweight(&one, &single, 1), 0);
        EXPECT_EQ(one.GetElement(0)->first, 2) << "a single patch changes nothing";
        EXPECT_EQ(reweight(&one, &d, 1), 1);
    }
}

TEST(XYZSpektrum, Table)
{
    // The old triple and the capacity of 3 must both give way to the table: (790 - 300) / 10 + 1 =
    // 50 slots, slot k standing for 300 + 10k.
    FarbTripelVektor v(3);
    v.AddFarbTripel(9, 9, 9);
    int first = 0, last = 0, step = 0;
    EXPECT_EQ(InitXYZSpektrum(&v, first, last, step), 0);
    EXPECT_EQ(first, 300);
    EXPECT_EQ(last, 790);
    EXPECT_EQ(step, 10);
    ASSERT_EQ(v.GetCount(), 50);
    EXPECT_EQ(v.GetCapacity(), 50);
    struct Entry {
        int slot;
        double x, y, z;
    } entries[] = {{0, 0, 0, 0},
                   {5, 0, 0, 0},
                   {6, 0, 0, 0.001},
                   {25, 0.433, 0.995, 0.009},
                   {30, 1.062, 0.631, 0.001},
                   {31, 1.003, 0.503, 0},
                   {44, 0.001, 0.001, 0},
                   {45, 0, 0, 0},
                   {49, 0, 0, 0}};
    for (const Entry& e : entries) {
        EXPECT_EQ(v[e.slot].first, e.x) << e.slot;
        EXPECT_EQ(v[e.slot].second, e.y) << e.slot;
        EXPECT_EQ(v[e.slot].third, e.z) << e.slot;
    }
}

}  // namespace
