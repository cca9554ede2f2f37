// The stand-ins that hold the places of the neighbouring classes: they answer the versions and
// defaults that the facade and the version query rely on, and their calls can be read back.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "imaging/colour/ICCProfileFarbtransformationsInterface.h"
#include "imaging/colour/ZaleqAWBInterface.h"
#include "imaging/colour/ZaleqFarbmanagementInterface.h"
#include "imaging/colour/ZaleqFarbraumtransformationsInterface.h"
#include "imaging/colour/ZaleqFarbtransformationsInterface.h"
#include "imaging/facade/StandInLog.h"
#include "imaging/facade/ZaleqInterpolationsInterface1.h"

namespace {

using gravimund::StandInLog;

template <class Facade>
std::vector<int> VersionOf(Facade* made)
{
    std::unique_ptr<Facade> facade(made);
    int v[3] = {-1, -1, -1};
    EXPECT_EQ(facade->GetVersion(v[0], v[1], v[2]), 0);
    return {v[0], v[1], v[2]};
}

TEST(StandIns, FactoriesMakeFacadesThatAnswerTheirVersions)
{
    using Version = std::vector<int>;
    EXPECT_EQ(VersionOf(CreateZaleqFarbmanagementInterface(16383)), (Version{1, 9, 25}));
    EXPECT_EQ(VersionOf(CreateZaleqFarbtransformationsInterface(16383)), (Version{1, 2, 0}));
    EXPECT_EQ(VersionOf(CreateICCProfileFarbtransformationsInterface(16383)), (Version{1, 0, 2}));
    EXPECT_EQ(VersionOf(CreateZaleqFarbraumtransformationsInterface(16383)), (Version{1, 2, 0}));
    EXPECT_EQ(VersionOf(CreateZaleqAWBInterface()), (Version{1, 0, 6}));
}

// Each thread keeps its own log, so facades on different threads share nothing through it.
TEST(StandIns, TheLogIsKeptPerThread)
{
    StandInLog::Clear();
    StandInLog::Record("main");
    std::vector<std::string> other;
    std::thread([&] {
        StandInLog::Record("worker", {1});
        other = StandInLog::Entries();
    }).join();
    EXPECT_EQ(other, std::vector<std::string>{"worker 1"});
    EXPECT_EQ(StandInLog::Entries(), std::vector<std::string>{"main"});
}

}  // namespace
