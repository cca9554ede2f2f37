/*
 * Checks the rules that expand a colour triple into polynomial and ratio terms, the growing vector
 * that stores such expansions, and the chromaticity rules that turn them into XYZ through a 3 × 3
 * model. A table of rows drives the rule tests: a rule is built through a function pointer,
 * evaluated into a plain array and then again into its own member, and both results must agree.
 * Expected terms are written as fractions of the inputs, so a failing index points at one product
 * or quotient.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "imaging/base/DMatrix.h"
#include "imaging/base/DVektor.h"
#include "imaging/colour/RGBErweiterung.h"
#include "imaging/colour/RGBErweiterungVektor.h"
#include "imaging/colour/RGBrgbErweiterung.h"

namespace {

// One row of the rule table. The length of terms is also the expected termCount, so a term left
// out here fails the count check before any value is compared.
struct RuleCase {
    const char* name;
    std::unique_ptr<RGBErweiterung001> (*make)();
    double r, g, b;
    std::vector<double> terms;
};

// Gives function pointers of one common type for the different rules, so that a table row can
// carry the class to build and get a fresh object per case.
template <typename Rule>
std::unique_ptr<RGBErweiterung001> Make()
{
    return std::make_unique<Rule>();
}

std::vector<RuleCase> RuleCases()
{
    const double third = 1.0 / 3;
    // The rows with 1, 1, 2 have the sum 4 and so the shares 1/4, 1/4, 1/2. 009 to 011 append the
    // first, then also the second and third powers of the shares; 012 to 014 multiply these by the
    // channel itself, which gives 2 · 1/2 = 1 for blue in the first group.
    return {
        {"002", Make<RGBErweiterung002>, 1, 2, 3, {1, 2, 3}},
        {"003 of black takes s as 1", Make<RGBErweiterung003>, 0, 0, 0, {0, 0, 0, 0, 0, 0}},
        {"003", Make<RGBErweiterung003>, 1, 2, 3, {1, 2, 3, 2.0 / 6, 3.0 / 6, 6.0 / 6}},
        {"004 guards g + b", Make<RGBErweiterung004>, 5, 0, 0, {5, 0, 0, 0, 0, 0, 25, 0, 0}},
        {"005", Make<RGBErweiterung005>, 1, 2, 3,
         {1, 2, 3, 2.0 / 6, 3.0 / 6, 1, 1.0 / 5, 4.0 / 4, 9.0 / 3, 6.0 / 36, 2.0 / 18, 3.0 / 12, 4.0 / 18, 12.0 / 6,
          9.0 / 12, 18.0 / 6}},
        {"005 with green at 0 stays finite", Make<RGBErweiterung005>, 4, 0, 2,
         {4, 0, 2, 0, 8.0 / 6, 0, 16.0 / 2, 0, 4.0 / 4, 0, 0, 32, 0, 0, 16, 0}},
        {"006", Make<RGBErweiterung006>, 1, 2, 3,
         {1, 2, 3, 1, 4, 9, 2, 3, 6, 1, 8, 27, 2, 4, 9, 3, 12, 18, 6, 1}},
        {"007", Make<RGBErweiterung007>, 1, 2, 3, {1, 2, 3, 1, 4, 9}},
        {"008", Make<RGBErweiterung008>, 1, 2, 3, {1, 2, 3, 1, 4, 9, 2, 3, 6, 6, 1}},
        {"009", Make<RGBErweiterung009>, 1, 1, 2, {1, 1, 2, 0.25, 0.25, 0.5}},
        {"010", Make<RGBErweiterung010>, 1, 1, 2, {1, 1, 2, 0.25, 0.25, 0.5, 0.0625, 0.0625, 0.25}},
        {"011", Make<RGBErweiterung011>, 1, 1, 2,
         {1, 1, 2, 0.25, 0.25, 0.5, 0.0625, 0.0625, 0.25, 0.015625, 0.015625, 0.125}},
        {"012", Make<RGBErweiterung012>, 1, 1, 2, {1, 1, 2, 0.25, 0.25, 1, 1.0 / 16, 1.0 / 16, 0.5}},
        {"013", Make<RGBErweiterung013>, 1, 1, 2,
         {1, 1, 2, 0.25, 0.25, 1, 1.0 / 16, 1.0 / 16, 0.5, 1.0 / 64, 1.0 / 64, 0.25}},
        {"014", Make<RGBErweiterung014>, 1, 1, 2, {1, 1, 2, 0.25, 0.25, 1}},
        {"015 scales the ratios only", Make<RGBErweiterung015>, 256, 256, 256, {256, 256, 256, third, third, third}},
    };
}

TEST(RGBErweiterung, RulesGiveTheirTerms)
{
    for (const RuleCase& c : RuleCases()) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<RGBErweiterung001> rule = c.make();
        // Stops the whole test on a mismatch, because the loops below index by the expected
        // length.
        ASSERT_EQ(rule->termCount, static_cast<int>(c.terms.size()));
        double out[RGBErweiterung000::kMaxTerms] = {};
        EXPECT_EQ(rule->UpdateVektor(c.r, c.g, c.b, out), 1);
        for (std::size_t j = 0; j < c.terms.size(); ++j) {
            EXPECT_TRUE(std::isfinite(out[j])) << j;
            EXPECT_DOUBLE_EQ(out[j], c.terms[j]) << j;
        }
        const Sensor_RGB rgb(c.r, c.g, c.b);
        // The second way in must leave exactly the same doubles in the rule's own terms, hence no
        // tolerance.
        EXPECT_EQ(rule->InitVektor(&rgb), 1);
        for (std::size_t j = 0; j < c.terms.size(); ++j)
            EXPECT_EQ(rule->terms[j], out[j]) << j;
    }
}

TEST(RGBErweiterung, IntegerAndVectorForms)
{
    RGBErweiterung003 rule;
    double direct[6] = {}, viaInt[6] = {};
    // The literals choose the overload: 10.0 takes the double form, 10 the integer one.
    rule.UpdateVektor(10.0, 20.0, 30.0, direct);
    EXPECT_EQ(rule.UpdateVektor(10, 20, 30, viaInt), 1);
    DVektor vector(6);
    EXPECT_EQ(rule.UpdateVektor(10, 20, 30, &vector), 1);
    for (int j = 0; j < 6; ++j) {
        EXPECT_EQ(viaInt[j], direct[j]);
        EXPECT_EQ(vector.data[j], direct[j]);
    }
    // Five slots cannot take the six terms of 003. The −1 placed in slot 0 shows that the refusal
    // comes before anything is written.
    DVektor shortVector(5);
    shortVector.data[0] = -1;
    EXPECT_EQ(rule.UpdateVektor(10, 20, 30, &shortVector), -1);
    EXPECT_EQ(shortVector.data[0], -1);
}

TEST(RGBErweiterungVektor, GrowsAndAnswersSlotZeroOutside)
{
    RGBErweiterungVektor v(1);
    const double a[3] = {1, 2, 3}, b[2] = {4, 5};
    EXPECT_EQ(v.AddRGBErweiterung(3, a), 1);
    EXPECT_EQ(v.GetCapacity(), 1);
    EXPECT_EQ(v.AddRGBErweiterung(2, b), 2);
    // The single slot was full, so the second entry grew the capacity by 250.
    EXPECT_EQ(v.GetCapacity(), 251);
    EXPECT_EQ(v.GetRGBLen(), 3);
    // With two entries, −1 and 2 lie just outside on either side. Slot 0 has 3 in terms[2] and
    // slot 1 has 0 there, so the value tells which slot answered.
    for (int i : {-1, 2})
        EXPECT_EQ(v.GetRGBErweiterung(i)->terms[2], 3);
    const RGBErweiterung000* second = v.GetRGBErweiterung(1);
    EXPECT_EQ(second->termCount, 2);
    EXPECT_EQ(second->terms[2], 0) << "the tail is zero";

    RGBErweiterung006 rule;
    const Sensor_RGB rgb(1, 2, 3);
    rule.InitVektor(&rgb);
    EXPECT_EQ(v.AddRGBErweiterung(&rule), 3);
    // Index 19 is the last of the twenty terms of 006, its constant 1.
    EXPECT_EQ(v.GetRGBErweiterung(2)->terms[19], 1);

    const double many[60] = {};
    // More terms than an entry can hold are cut to kMaxTerms; the entry is still added and the new
    // count returned.
    EXPECT_EQ(v.AddRGBErweiterung(60, many), 4);
    EXPECT_EQ(v.GetRGBErweiterung(3)->termCount, RGBErweiterung000::kMaxTerms);
}

TEST(RGBErweiterungVektor, CreateAndEmptyVectors)
{
    RGBErweiterungVektor v(0);
    EXPECT_EQ(v.GetCapacity(), 0);
    EXPECT_EQ(v.GetRGBLen(), 0);
    // Even with capacity 0 the answer is an object and not null, so callers may read it.
    ASSERT_NE(v.GetRGBErweiterung(0), nullptr);
    EXPECT_EQ(v.GetRGBErweiterung(0)->termCount, 3);

    const double t[1] = {7};
    for (int i = 0; i < 4; ++i)
        v.AddRGBErweiterung(1, t);
    // Shrinking from four entries to two drops the surplus, and the count follows the new
    // capacity. A negative size below acts as 0.
    EXPECT_EQ(v.Create(2), 2);
    EXPECT_EQ(v.GetCount(), 2);
    EXPECT_EQ(v.Create(-1), 0);
    EXPECT_EQ(v.GetCapacity(), 0);
    EXPECT_EQ(v.GetCount(), 0);
    EXPECT_EQ(v.AddRGBErweiterung(1, t), 1);
    EXPECT_EQ(v.GetCapacity(), 250);

    RGBErweiterungVektor copy(v);
    EXPECT_EQ(copy.GetCount(), 1);
    EXPECT_EQ(copy.GetRGBErweiterung(0)->terms[0], 7);
}

TEST(RGBrgbErweiterung, ChromaticityRules)
{
    RGBrgbErweiterung001 one;
    double out[9] = {};
    one.UpdateVektor_rgb(0.2, 0.2, 0.2, out);
    EXPECT_EQ(out[0], 0.2) << "t below 1 counts as 1";
    RGBrgbErweiterung003 three;
    EXPECT_EQ(three.countrgb, 9);
    // The sum is 40, so green has the share 0.5 and its square 0.25 in slot 4; blue has 0.25 and
    // its cube 0.015625 in slot 8.
    three.UpdateVektor_rgb(10, 20, 10, out);
    EXPECT_DOUBLE_EQ(out[1], 0.5);
    EXPECT_DOUBLE_EQ(out[4], 0.25);
    EXPECT_DOUBLE_EQ(out[8], 0.015625);
    RGBrgbErweiterung002 two;
    const Sensor_RGB rgb(1, 3, 0);
    two.InitVektor_RGB(&rgb);
    two.InitVektor_rgb(&rgb);
    EXPECT_EQ(two.termsRGB[1], 3);
    // Green's share is 3 / 4, and its square is 0.5625.
    EXPECT_DOUBLE_EQ(two.termsrgb[4], 0.5625);
}

// A model that gives grey (1, 1, 1), whose shares are 1/3, the chromaticity (x, y) and
// the middle component 10.
DMatrix ModelOf(double x, double y)
{
    DMatrix m(3, 3);
    // The factor 3 cancels the share 1/3 in the rows for x and y. The middle row has no such
    // factor, since it must give 10 from the green value 1 itself.
    const double rows[9] = {3 * x, 0, 0, 0, 10, 0, 3 * y, 0, 0};
    std::copy(rows, rows + 9, m.data);
    return m;
}

TEST(RGBrgbErweiterung, ComputeXYZ)
{
    // Expected are X = x · Y / y and Z = (1 − x − y) · Y / y with Y = 10: 0.25 and 0.5 give 5 and
    // 5. The other rows have x + y above 1, where Z is 0, y at 0, where X and Z are 0, and a
    // negative x, which counts as 0.
    struct Case {
        double x, y;
        double X, Y, Z;
    } cases[] = {
        {0.25, 0.5, 5, 10, 5},
        {0.8, 0.4, 20, 10, 0},
        {0.3, 0, 0, 10, 0},
        {-0.2, 0.5, 0, 10, 10},
    };
    RGBrgbErweiterung001 rule;
    for (const Case& c : cases) {
        const DMatrix m = ModelOf(c.x, c.y);
        double X = -1, Y = -1, Z = -1;
        EXPECT_EQ(rule.ComputeXYZ(1, 1, 1, &m, X, Y, Z), 1);
        EXPECT_NEAR(X, c.X, 1e-12) << c.x << " " << c.y;
        EXPECT_NEAR(Y, c.Y, 1e-12);
        EXPECT_NEAR(Z, c.Z, 1e-12);
    }
    // x + y = 1.2 is scaled to 1, giving 2/3 and 1/3. Here 10 is the total that is shared out, not
    // the middle component as in ComputeXYZ.
    const DMatrix m = ModelOf(0.8, 0.4);
    double X = 0, I = 0, Z = 0;
    EXPECT_EQ(rule.ComputeXYZ1(1, 1, 1, &m, X, I, Z), 1);
    EXPECT_NEAR(X, 10.0 * 2 / 3, 1e-12);
    EXPECT_NEAR(I, 10.0 / 3, 1e-12);
    EXPECT_NEAR(Z, 0, 1e-12);

    // Two columns are too few for the model: the call returns −1 and leaves X as it was.
    const DMatrix small(3, 2);
    X = -1;
    RGBrgbErweiterung002 six;
    EXPECT_EQ(six.ComputeXYZ(1, 1, 1, &small, X, I, Z), -1);
    EXPECT_EQ(X, -1);
}

}  // namespace
