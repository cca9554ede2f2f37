/*
 * Checks facades made by the factory before an image operation has run on them: their versions,
 * initial state, parameter capacities and refusals, then making, deleting and parallel use. Tests
 * on FacadeTest get a fresh facade from the fixture, built for a maximum grey value of 16383, so
 * the values they read are those left by construction. MaxGreyTest and the lifetime tests call the
 * factory themselves, because they need other maxima or several facades. The last test gives each
 * thread its own facade and compares the counts the threads got.
 */
#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "FacadeFixture.h"
#include "imaging/facade/ZaleqResults.h"

namespace {

// The parameter is the maximum grey value handed to the factory, which the shared fixture fixes at
// 16383.
class MaxGreyTest : public testing::TestWithParam<int> {};

TEST_P(MaxGreyTest, ReportsItsVersionsAndKeepsTheMaximumGreyValue)
{
    std::unique_ptr<ZaleqInterpolationsInterface> facade(CreateZaleqInterpolationsInterface(GetParam()));
    int v[4] = {0, 0, 0, 0};
    EXPECT_EQ(facade->GetVersion(v[0], v[1], v[2], v[3]), 0);
    EXPECT_EQ(v[0], 2);
    EXPECT_EQ(v[1], 70);
    EXPECT_EQ(v[2], 34);
    EXPECT_EQ(v[3], 1);
    int w[3] = {0, 0, 0};
    EXPECT_EQ(facade->GetVersion(w[0], w[1], w[2]), 0);
    EXPECT_EQ(w[0], 2);
    EXPECT_EQ(w[1], 70);
    EXPECT_EQ(w[2], 34);
    EXPECT_EQ(facade->GetLastError(), 0);

    // A cast to a reference throws std::bad_cast if the factory made another type, so the test
    // fails here instead of reading a wrong object.
    auto& implementation = dynamic_cast<ZaleqInterpolationsInterface1&>(*facade);
    EXPECT_EQ(implementation.satz1999.ints[0], GetParam());
    EXPECT_EQ(implementation.satz1999.ints[1], 50);
}

INSTANTIATE_TEST_SUITE_P(Factory, MaxGreyTest, testing::Values(255, 16383, 65535));

TEST_F(FacadeTest, IsBuiltInTheDescribedState)
{
    EXPECT_EQ(GetSizeOfZaleqInterpolationsInterface(), static_cast<int>(sizeof(ZaleqInterpolationsInterface1)));
    EXPECT_EQ(facade.monitor.abortCode, gravimund::kAborted);
    EXPECT_TRUE(facade.clusterSearch);
    EXPECT_FALSE(facade.columnSearch);
    EXPECT_FALSE(facade.sieveMoire);
    EXPECT_FALSE(facade.relativeMode);
    EXPECT_FALSE(facade.interpolationRunning);
    EXPECT_FALSE(facade.operationRunning);
    EXPECT_EQ(facade.number000, -1);
    EXPECT_EQ(facade.numberD, -1);
    EXPECT_EQ(facade.numberG, -1);
    EXPECT_EQ(facade.dynamikNumber, -1);
    EXPECT_EQ(facade.borderMode, 1);
    EXPECT_EQ(facade.hfBorderMode, 1);
    EXPECT_EQ(facade.dynamikanpassung, nullptr);
    EXPECT_EQ(facade.toneMapping, nullptr);
    EXPECT_EQ(facade.defectMap.capacity, 10000);
    EXPECT_EQ(facade.blemishSuche2.maxBufferWords, 10000);
    // The factory's argument has to reach the parts that hold a maximum of their own, not just set
    // 1999.
    EXPECT_EQ(facade.blinkerSucheB001.MaxGrauwert, 16383);
    EXPECT_EQ(facade.moireFilter007.maxGrey, 16383);
    EXPECT_EQ(facade.blinkerKernParameter->maximum, 16383);
    // The heap searches report progress through the facade's own monitor.
    EXPECT_EQ(facade.clusterSuche3->monitor, &facade.monitor);
    EXPECT_EQ(facade.spaltenSuche2->monitor, &facade.monitor);
    EXPECT_EQ(facade.workPlane2.data, nullptr);
}

TEST_F(FacadeTest, ParameterSetsHaveTheirCapacities)
{
    EXPECT_EQ(std::size(facade.satz6001.ints), 40u);
    EXPECT_EQ(std::size(facade.satz6001.doubles), 30u);
    EXPECT_EQ(std::size(facade.satz251.ints), 30u);
    EXPECT_EQ(std::size(facade.satz21001.pointers), 4u);
    EXPECT_EQ(std::size(facade.satz1.name), 259u);
}

// Missing planes and numbers outside a line's table answer "not served"; a sample of them.
TEST_F(FacadeTest, MissingPlanesAndNumbersOutsideTheLinesAnswerNotServed)
{
    EXPECT_EQ(facade.BlemishSuchen(3, nullptr, nullptr), gravimund::kNotServed);
    EXPECT_EQ(facade.Interpolate(2133, nullptr, nullptr, nullptr, nullptr, nullptr), gravimund::kNotServed);
    EXPECT_EQ(facade.Destitch(0, nullptr), gravimund::kNotServed);
    EXPECT_EQ(facade.BlinkerSucheBereich(3, nullptr, nullptr), gravimund::kNotServed);
    EXPECT_EQ(facade.CreateBMFarbinterpolation(18), gravimund::kNotServed);
    EXPECT_EQ(facade.CreateBMFarbinterpolationD(33), gravimund::kNotServed);
    // A refused create call must leave the number at the -1 of a new facade.
    EXPECT_EQ(facade.number000, -1);
}

// Run under LeakSanitizer: a facade that was only made and deleted leaves nothing behind.
TEST(FacadeLifetime, CreateAndDeleteLeavesNothingAllocated)
{
    // There is no expectation here; the leak report at process exit is the check.
    for (int i = 0; i < 3; ++i)
        delete CreateZaleqInterpolationsInterface(16383);
}

// Facades on different threads share nothing: each thread runs its own through the services.
TEST(FacadeLifetime, FacadesOnDifferentThreadsRunSideBySide)
{
    std::vector<std::thread> threads;
    // One element per thread, so the writes need no lock; the vector must not be resized while the
    // threads run.
    std::vector<int> counts(4, -1);
    for (int t = 0; t < 4; ++t) {
        // The index is captured by value, since the loop goes on changing t while the thread runs.
        threads.emplace_back([t, &counts] {
            std::unique_ptr<ZaleqInterpolationsInterface> facade(CreateZaleqInterpolationsInterface(16383));
            CBereich_Offset region;
            region.Init2(0, 0, 63, 63, 0);
            CI2Matrix image;
            image.Init(64, 64, nullptr);
            for (int i = 0; i < 20; ++i) {
                facade->AllocArbeitsMatrizen(&region, &image);
                counts[t] = facade->GetMaxSendCountMitRand(4007, &region, &image);
                facade->ClearArbeitsMatrizen();
            }
        });
    }
    // Joining comes before the reads of counts, and destroying a thread that is still joinable
    // would end the program.
    for (std::thread& thread : threads)
        thread.join();
    // Four equal failures, such as four untouched -1 values, would pass the comparison below, so
    // the first count must be positive.
    EXPECT_GT(counts[0], 0);
    EXPECT_EQ(counts, std::vector<int>(4, counts[0]));
}

}  // namespace
