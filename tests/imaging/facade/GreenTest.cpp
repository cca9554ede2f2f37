// The green-only forms: a BMFarbinterpolationD018 made for each call, and the counted form with
// its four border tiles.
#include <gtest/gtest.h>

#include "InterpolationFixture.h"
#include "imaging/base/RandBereiche000.h"
#include "imaging/demosaic/BMFarbinterpolationD018.h"

namespace {

using namespace facade_test;

using GreenTest = InterpolationTest;

// Runs the object without the facade. The result goes into a plane of its own, so frame.out stays
// free for the facade call that follows. The check is an EXPECT because ASSERT macros can't be
// used in a function that returns a value.
Plane DirectGreen(Frame& frame)
{
    Plane green(frame.out.green.rows(), frame.out.green.cols());
    BMFarbinterpolationD018 run;
    EXPECT_EQ(run.InterpolateGruen(&frame.region, &frame.mosaic.matrix, &green.matrix), 0);
    return green;
}

TEST_F(GreenTest, TheGreenFormsGiveTheGreenOfTheD018InTheKernel)
{
    for (const int mode : {0, 1, 2}) {
        SetBorderMode(mode);
        // Two equal frames, as each form writes its own green output.
        Frame counted = RampFrame(96, 88);
        Frame single = RampFrame(96, 88);
        const Plane direct = DirectGreen(counted);
        ASSERT_EQ(facade.InterpolateMitZaehler(2133, &counted.region, &counted.mosaic.matrix, &counted.out.green.matrix), 0);
        ASSERT_EQ(facade.InterpolateGruenD018(1234, &single.region, &single.mosaic.matrix, &single.out.green.matrix), 0);
        EXPECT_EQ(single.out.green.samples(), direct.samples()) << "the code has no effect";

        // The core is worked out from the same border width that the facade reports for code 2133.
        // Outside it the counted form's samples come from border tiles and may differ from the
        // direct run, so the loops compare the core alone; its last row and column are included.
        RandBereiche000 borders(counted.mosaic.matrix, counted.region);
        borders.SetRand(facade.GetMaxRand(2133));
        CBereich core;
        borders.SetKernBrc(core);
        for (int r = core.firstRow; r <= core.lastRow; ++r)
            for (int c = core.firstCol; c <= core.lastCol; ++c)
                ASSERT_EQ(counted.out.green.at(r, c), direct.at(r, c)) << r << " " << c;

        const std::vector<StepEntry> steps = Steps(*facade.stepTable);
        ASSERT_EQ(StepNames(*facade.stepTable), (std::vector<std::string>{"Start", "Kernbereich", "Linker Rand",
                                                                          "Rechter Rand", "Oberer Rand",
                                                                          "Unterer Rand"}))
            << "mode " << mode;
        // The ASSERT on the names has established that there are six entries, so the index stays
        // in range.
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(steps[i].step, i);
        EXPECT_EQ(counted.out.red.samples(), std::vector<uint16_t>(counted.out.red.samples().size(), 0));
        EXPECT_FALSE(facade.interpolationRunning);
    }
}

// Complements the kernel comparison above: with a constant mosaic the right value is known at the
// borders too, so all samples are checked.
TEST_F(GreenTest, AFlatMosaicGivesAFlatGreenWithItsBorders)
{
    Frame flat = FlatFrame(80, 80, 5000);
    ASSERT_EQ(facade.InterpolateMitZaehler(2133, &flat.region, &flat.mosaic.matrix, &flat.out.green.matrix), 0);
    for (const uint16_t sample : flat.out.green.samples())
        ASSERT_EQ(sample, 5000);
}

}  // namespace
