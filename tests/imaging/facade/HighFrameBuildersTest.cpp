// The reduced HighFrame images through the facade: each operation against a bare run of its
// builder on a mosaic whose samples encode row and column, the steps, the plane addresses of
// the 003 form and a refused build.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "InterpolationFixture.h"
#include "imaging/development/HFCreate000.h"
#include "imaging/development/HFCreate002.h"
#include "imaging/development/HFCreate006.h"

namespace {

using namespace facade_test;

// Marks samples that no builder wrote. Comparing whole planes filled with it shows missing writes
// as well as writes outside the expected area.
constexpr uint16_t kUntouched = 0xABCD;

// Row 2, column 4 gives 2 * 256 + 4 = 516, so a sample taken from the wrong place is noticed.
// Values are unique up to 256 rows and columns; at 64 × 64 the largest is 16191, well below
// kUntouched.
Plane Numbered(int rows, int cols)
{
    Plane plane(rows, cols, 0);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            plane.at(r, c) = static_cast<uint16_t>(r * 256 + c);
    return plane;
}

using Operation = int (ZaleqInterpolationsInterface1::*)(int, CBereich_Offset*, CI2Matrix*, CI2Matrix*);
using Builder = int (*)(CBereich_Offset*, CI2Matrix*, CI2Matrix*, int);

// Gives the builder classes one common function type, so that the table below can hold them beside
// the facade's operations. Each call uses a new builder.
template <class B>
int Build(CBereich_Offset* region, CI2Matrix* input, CI2Matrix* output, int offset)
{
    B builder;
    return builder.Create(region, input, output, offset);
}

using HighFrameBuildersTest = FacadeTest;

TEST_F(HighFrameBuildersTest, EachOperationGivesTheOutputOfItsBuilderBetweenStartAndEnde)
{
    // The forms 007, 007b and 007c are all held against the same builder, HFCreate007.
    const struct {
        const char* name;
        Operation operation;
        Builder builder;
    } cases[] = {
        {"000", &ZaleqInterpolationsInterface1::CreateHFBild000, Build<HFCreate000>},
        {"001", &ZaleqInterpolationsInterface1::CreateHFBild001, Build<HFCreate001>},
        {"002", &ZaleqInterpolationsInterface1::CreateHFBild002, Build<HFCreate002>},
        {"005", &ZaleqInterpolationsInterface1::CreateHFBild005, Build<HFCreate005>},
        {"006", &ZaleqInterpolationsInterface1::CreateHFBild006, Build<HFCreate006>},
        {"007", &ZaleqInterpolationsInterface1::CreateHFBild007, Build<HFCreate007>},
        {"007b", &ZaleqInterpolationsInterface1::CreateHFBild007b, Build<HFCreate007>},
        {"007c", &ZaleqInterpolationsInterface1::CreateHFBild007c, Build<HFCreate007>},
        {"008", &ZaleqInterpolationsInterface1::CreateHFBild008, Build<HFCreate008>},
    };
    Plane input = Numbered(64, 64);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Plane expected(64, 64, kUntouched), output(64, 64, kUntouched);
        CBereich_Offset bare = demosaic_test::Region(2, 4, 61, 59, 1);
        // Copied before the bare run, since Create takes the region through a non-const pointer;
        // the facade thus starts from the same values.
        CBereich_Offset region = bare;
        // A builder reports success with a value of zero or more, whereas the facade must answer
        // exactly 0.
        ASSERT_GE(c.builder(&bare, &input.matrix, &expected.matrix, 1), 0);
        // Without this, a builder that wrote nothing would match a facade that wrote nothing.
        ASSERT_NE(expected.samples(), Plane(64, 64, kUntouched).samples());
        EXPECT_EQ((facade.*c.operation)(99, &region, &input.matrix, &output.matrix), 0);
        EXPECT_EQ(output.samples(), expected.samples());
        // Two entries after each case, not a growing list: every operation has to start the step
        // table afresh.
        EXPECT_EQ(Steps(*facade.stepTable), (std::vector<StepEntry>{{0, "Start"}, {1, "Ende"}}));
    }
}

TEST_F(HighFrameBuildersTest, The003FormTakesThePlanesByAddressAndReportsARefusedBuild)
{
    Plane input = Numbered(64, 64);
    // The region has ten rows, 0 to 9. Six output rows are enough for the build, while five must
    // be refused.
    Plane expected(6, 64, kUntouched), output(6, 64, kUntouched), shortOutput(5, 64, kUntouched);
    CBereich_Offset bare = demosaic_test::Region(0, 0, 9, 63, 0);
    CBereich_Offset region = bare;
    ASSERT_GE(Build<HFCreate003>(&bare, &input.matrix, &expected.matrix, 0), 0);
    // The planes travel as integers, so the compiler can't check their type; they must be
    // addresses of live CI2Matrix objects.
    EXPECT_EQ(facade.CreateHFBild003(0, &region, reinterpret_cast<intptr_t>(&input.matrix),
                                     reinterpret_cast<intptr_t>(&output.matrix)),
              0);
    EXPECT_EQ(output.samples(), expected.samples());

    EXPECT_EQ(facade.CreateHFBild003(0, &region, reinterpret_cast<intptr_t>(&input.matrix),
                                     reinterpret_cast<intptr_t>(&shortOutput.matrix)),
              gravimund::kNotServed);
    EXPECT_EQ(shortOutput.samples(), Plane(5, 64, kUntouched).samples());
    // A refused build leaves Start without Ende, which is how the log tells it from a finished
    // one.
    EXPECT_EQ(Steps(*facade.stepTable), (std::vector<StepEntry>{{0, "Start"}}));
    // An address of 0 counts as a missing plane, just as the null region does in the pointer form
    // below.
    EXPECT_EQ(facade.CreateHFBild003(0, &region, reinterpret_cast<intptr_t>(&input.matrix), 0),
              gravimund::kNotServed);
    EXPECT_EQ(facade.CreateHFBild000(0, nullptr, &input.matrix, &output.matrix), gravimund::kNotServed);
}

}  // namespace
