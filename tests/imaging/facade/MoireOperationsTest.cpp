// The moire filter operations: which filter a code runs (its own time table or a bare run of the
// same class), the progress preset, the band-pass frame's entries and results raised inside.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "InterpolationFixture.h"
#include "imaging/filters/BPMoireFilterVarianten.h"

namespace {

using namespace facade_test;

// Rings of rising frequency in green, smooth colours beside them.
RgbPlanes Rings(int rows, int cols)
{
    // The phase 0.1 * x * x grows by about 0.2 * x radians per pixel and passes pi near x = 16, so
    // the outer rings are finer than the pixel grid can hold and alias. Green stays within 1000 to
    // 15000. Blue would drop below 0 and wrap after row 225, so keep the planes lower than that.
    RgbPlanes planes(rows, cols);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            const double x = c - cols / 2.0;
            const double y = r - rows / 2.0;
            planes.green.at(r, c) = static_cast<uint16_t>(8000 + 7000 * std::cos(0.1 * (x * x + y * y)));
            planes.red.at(r, c) = static_cast<uint16_t>(3000 + 50 * c);
            planes.blue.at(r, c) = static_cast<uint16_t>(9000 - 40 * r);
        }
    return planes;
}

// A non-zero answer asks the filter to stop.
int StopAlways(int, int) { return 1; }

class MoireOperationsTest : public FacadeTest {
protected:
    // The region's limits are inclusive: 63 and 71 are the last row and column of the 64 x 72
    // planes, so it covers them whole.
    MoireOperationsTest() : in(Rings(64, 72)), out(64, 72), region(demosaic_test::Region(0, 0, 63, 71, 0)) {}
    int Sieve(int code)
    {
        return facade.SiebMoireFilter(code, &region, &in.red.matrix, &in.green.matrix, &in.blue.matrix,
                                      &out.red.matrix, &out.green.matrix, &out.blue.matrix);
    }
    int BandPass(int code)
    {
        return facade.BPMoireFilter(code, &region, &in.red.matrix, &in.green.matrix, &in.blue.matrix, &out.red.matrix,
                                    &out.green.matrix, &out.blue.matrix);
    }
    RgbPlanes in;
    RgbPlanes out;
    CBereich_Offset region;
};

TEST_F(MoireOperationsTest, SieveCodesChooseTheirFilterWithTheMaximumGreyValue)
{
    std::vector<RGBMoireFilter002*> filters = {&facade.moireFilter002, &facade.moireFilter003, &facade.moireFilter005,
                                               &facade.moireFilter006, &facade.moireFilter007};
    // The first integer of set 1999 must arrive in the chosen filter as maxGrey; 12000 is set here
    // so that the check below can recognise it.
    facade.satz1999.ints[0] = 12000;
    // The numbering crosses over: 4005 runs moireFilter006 and 4006 runs moireFilter005. The
    // unknown code 0 ends at moireFilter006, like 4007.
    const std::pair<int, RGBMoireFilter002*> cases[] = {
        {4003, &facade.moireFilter002}, {4004, &facade.moireFilter003}, {4005, &facade.moireFilter006},
        {4006, &facade.moireFilter005}, {4007, &facade.moireFilter006}, {4008, &facade.moireFilter007},
        {0, &facade.moireFilter006}};
    for (const auto& [code, chosen] : cases) {
        // The filters live as long as the facade and keep their time tables, so all are emptied
        // first; a count above 0 then proves a run for this code alone.
        for (RGBMoireFilter002* filter : filters)
            filter->GetZeitTabelle()->Reset();
        ASSERT_EQ(Sieve(code), 0) << code;
        for (RGBMoireFilter002* filter : filters)
            EXPECT_EQ(filter->GetZeitTabelle()->count > 0, filter == chosen) << code;
        EXPECT_EQ(chosen->maxGrey, 12000);
    }
    // The sieve operation leaves no entries in the facade's own step table.
    EXPECT_EQ(facade.stepTable->count, 0);
}

TEST_F(MoireOperationsTest, SieveProgressIsPresetOnlyOutsideAnInterpolationRun)
{
    ASSERT_EQ(Sieve(4007), 0);
    CBereich_Offset whole = region;
    EXPECT_EQ(facade.monitor.maxCount, facade.GetMaxSendCount(4007, &whole, &in.red.matrix));
    EXPECT_EQ(facade.moireFilter006.sendCounterMax, facade.monitor.maxCount);

    // While an interpolation runs, the counters handed over by SetSendCounter stay in force and
    // the sieve must not replace the total of 999 with its own.
    facade.interpolationRunning = true;
    ASSERT_EQ(facade.SetSendCounter(4008, 11, 22, 33, 999), 0);
    ASSERT_EQ(Sieve(4008), 0);
    EXPECT_EQ(facade.monitor.maxCount, 999);
    EXPECT_EQ(facade.moireFilter007.sendCounterMax, 999);
    EXPECT_EQ(facade.moireFilter007.sendCounter2, 22);
    // The filter counts on from 33 during its run, so only a lower bound holds.
    EXPECT_GE(facade.moireFilter007.sendCounter3, 33);
    facade.interpolationRunning = false;

    // The callback goes straight to the filter that 4007 runs. Its stop comes back as result 3,
    // and the filter's mark plane has to be released on that path too.
    facade.moireFilter006.SetCountMsg(StopAlways);
    EXPECT_EQ(Sieve(4007), 3);
    EXPECT_EQ(facade.moireFilter006.mark.data, nullptr);
}

TEST_F(MoireOperationsTest, BandPassCodesRunTheirFilterInsideTheStartAndEndEntries)
{
    std::vector<std::vector<uint16_t>> results;
    for (const int code : {7002, -1, 7003}) {
        SCOPED_TRACE(code);
        ASSERT_EQ(BandPass(code), 0);
        // The numbers are last minus first row and column, then the origin, so 64 x 72 planes give
        // 63 71.
        EXPECT_EQ(Steps(*facade.stepTable), (std::vector<StepEntry>{{0, "Start : 63 71 0 0"}, {1, "Ende : 63 71 0 0"}}));
        EXPECT_GT(facade.collectingTable->count, 0);
        EXPECT_FALSE(facade.operationRunning);

        RgbPlanes bare(64, 72);
        std::unique_ptr<BPMoireFilter009> filter;
        // Code -1 shares the expectation of 7003, BPMoireFilter013.
        if (code == 7002)
            filter = std::make_unique<BPMoireFilter011>();
        else
            filter = std::make_unique<BPMoireFilter013>();
        filter->SetParameter(facade.satz7001.ints, facade.satz7001.doubles);
        filter->SetParameterZQIA(facade.satz1999.ints, facade.satz1999.doubles);
        // The qualified name calls BPMoireFilter001's own Korrektur without virtual dispatch.
        ASSERT_EQ(filter->BPMoireFilter001::Korrektur(&region, &in.red.matrix, &in.green.matrix, &in.blue.matrix,
                                                      &bare.red.matrix, &bare.green.matrix, &bare.blue.matrix),
                  0);
        EXPECT_EQ(Samples(out), Samples(bare));
        results.push_back(Samples(out));
        EXPECT_EQ(facade.monitor.maxCount, filter->GetMaxSendCount(&region, &in.red.matrix));
    }

    // If both filters gave the same samples, the comparisons above could not tell which of them
    // had run.
    EXPECT_NE(results[0], results[1]);

    // Nested in a running operation: no fresh tables, the end entry at 0.
    facade.stepTable->Reset();
    facade.operationRunning = true;
    ASSERT_EQ(BandPass(7002), 0);
    EXPECT_EQ(Steps(*facade.stepTable), (std::vector<StepEntry>{{0, "Ende : 63 71 0 0"}}));
    EXPECT_EQ(facade.BPMoireFilter(7002, nullptr, &in.red.matrix, &in.green.matrix, &in.blue.matrix,
                                   &out.red.matrix, &out.green.matrix, &out.blue.matrix),
              gravimund::kNotServed);
}

TEST_F(MoireOperationsTest, SigmaCodesChooseTheirFilterAndSizeTheMonitor)
{
    // Code 1 stands for an unlisted code and lands on sigmaMoireFilter004, as 8005 does.
    const std::pair<int, SigmaMoireFilter000*> cases[] = {
        {8004, &facade.sigmaMoireFilter003}, {8005, &facade.sigmaMoireFilter004}, {1, &facade.sigmaMoireFilter004}};
    for (const auto& [code, chosen] : cases) {
        facade.sigmaMoireFilter003.GetZeitTabelle()->Reset();
        facade.sigmaMoireFilter004.GetZeitTabelle()->Reset();
        ASSERT_EQ(facade.SigmaMoireFilter(code, &in.red.matrix, &in.green.matrix, &in.blue.matrix, &out.red.matrix,
                                          &out.green.matrix, &out.blue.matrix),
                  0)
            << code;
        EXPECT_GT(chosen->GetZeitTabelle()->count, 0) << code;
        EXPECT_EQ(facade.sigmaMoireFilter003.GetZeitTabelle()->count > 0, code == 8004) << code;
        // This operation takes no region, so the expected total is asked for with a null one.
        EXPECT_EQ(facade.monitor.maxCount, chosen->GetMaxSendCount(nullptr, &in.red.matrix));
    }
}

}  // namespace
