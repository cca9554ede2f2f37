// The colour-noise deep-value filter: each variant on pixels whose largest deviation sits at the
// coring table's knee (where the table holds the knee value), at its end or beyond its limits,
// the frame's entries, the region cut to the planes and the refusals.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "InterpolationFixture.h"

namespace {

using namespace facade_test;
using Triple = std::array<int, 3>;

class ColourNoiseTest : public FacadeTest {
protected:
    // Runs code over one row of pixels and returns them.
    std::vector<Triple> Run(int code, const std::vector<Triple>& pixels)
    {
        const int n = static_cast<int>(pixels.size());
        RgbPlanes planes(1, n);
        for (int i = 0; i < n; ++i) {
            planes.red.at(0, i) = static_cast<uint16_t>(pixels[i][0]);
            planes.green.at(0, i) = static_cast<uint16_t>(pixels[i][1]);
            planes.blue.at(0, i) = static_cast<uint16_t>(pixels[i][2]);
        }
        CBereich region;
        region.Init(0, 0, n - 1, 0);
        EXPECT_EQ(facade.FarbRauschTiefwertFilter(code, &region, &planes.red.matrix, &planes.green.matrix,
                                                  &planes.blue.matrix),
                  0);
        std::vector<Triple> out;
        for (int i = 0; i < n; ++i)
            out.push_back({planes.red.at(0, i), planes.green.at(0, i), planes.blue.at(0, i)});
        return out;
    }
};

TEST_F(ColourNoiseTest, EachVariantCoresAtItsKneeAndLeavesLargerDifferences)
{
    struct Case {
        int code;
        Triple in, out;
    };
    // Defaults: 12002/12003 knee 10, value 5, end 40; 12004/12005 knee 10, value 5, end 20;
    // 12006 as 12004 for pixels below 20; 12007 tables of 20; 12008/12009 pixels below 30 with
    // a table of 20 (and, for 12009, a brightness table with knee 15 and value 7).
    const Case cases[] = {
        {12002, {1010, 1000, 990}, {1005, 1000, 995}},
        {12002, {1010, 1000, 960}, {1005, 1000, 960}},
        {12002, {1040, 1000, 960}, {1040, 1000, 960}},
        {12003, {1010, 1000, 960}, {1010, 1000, 960}},
        {12003, {990, 1000, 1010}, {995, 1000, 1005}},
        {12004, {1010, 995, 995}, {1005, 998, 998}},
        {12004, {1020, 990, 990}, {1020, 990, 990}},
        {12001, {1010, 995, 995}, {1005, 998, 998}},
        {12005, {1010, 995, 995}, {1005, 998, 998}},
        {12006, {19, 4, 4}, {18, 5, 5}},
        {12006, {25, 10, 10}, {25, 10, 10}},
        {12007, {19, 4, 4}, {16, 6, 6}},
        {12007, {20, 5, 5}, {20, 5, 5}},
        {12008, {25, 10, 10}, {20, 13, 13}},
        {12008, {35, 20, 20}, {35, 20, 20}},
        {12009, {15, 0, 0}, {12, 2, 2}},
        {-1, {15, 0, 0}, {12, 2, 2}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Run(c.code, {c.in, {500, 500, 500}, {7, 7, 7}}),
                  (std::vector<Triple>{c.out, {500, 500, 500}, {7, 7, 7}}))
            << c.code << " " << c.in[0] << " " << c.in[1] << " " << c.in[2];
    }
}

TEST_F(ColourNoiseTest, NoiseLevelsBeyondTheTablesStayInsideThem)
{
    // A deviation beyond its own channel's table counts as no shrinking, whatever the others say.
    facade.satz12001.doubles[1] = 1.0;
    EXPECT_EQ(Run(12007, {{19, 1, 10}}), (std::vector<Triple>{{19, 1, 10}}));
    for (const double level : {1e5, 1e12, -50.0}) {
        for (int i = 0; i < 3; ++i)
            facade.satz12001.doubles[i] = level;
        for (int code = 12002; code <= 12009; ++code)
            EXPECT_EQ(Run(code, {{900, 900, 900}, {16383, 0, 9}})[0], (Triple{900, 900, 900})) << code;
    }
}

TEST_F(ColourNoiseTest, FrameCutsTheRegionToThePlanesAndRefusesUnequalPlanes)
{
    RgbPlanes planes(4, 5, 100);
    planes.red.at(3, 4) = 110;
    CBereich region;
    region.Init(-3, -2, 100, 100);
    ASSERT_EQ(facade.FarbRauschTiefwertFilter(12002, &region, &planes.red.matrix, &planes.green.matrix,
                                              &planes.blue.matrix),
              0);
    EXPECT_EQ(planes.red.at(3, 4), 105);
    EXPECT_EQ(Steps(*facade.stepTable), (std::vector<StepEntry>{{0, "Start : 102 103 -2 -3"},
                                                                {1, "Ende : 102 103 -2 -3"}}));
    EXPECT_FALSE(facade.operationRunning);

    RgbPlanes other(4, 6, 100);
    other.red.at(0, 0) = 110;
    EXPECT_EQ(facade.FarbRauschTiefwertFilter(12002, &region, &other.red.matrix, &planes.green.matrix,
                                              &planes.blue.matrix),
              gravimund::kNotServed);
    EXPECT_EQ(other.red.at(0, 0), 110);
    EXPECT_EQ(facade.FarbRauschTiefwertFilter(12002, nullptr, &planes.red.matrix, &planes.green.matrix,
                                              &planes.blue.matrix),
              gravimund::kNotServed);
}

}  // namespace
