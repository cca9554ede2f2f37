// Reaches the facade through the shared library's exported surface only.
#include <gtest/gtest.h>

#include <memory>

#include "imaging/facade/ZaleqInterpolationsInterface.h"

namespace {

TEST(FacadeExport, TheFactoryMakesAFacadeThatAnswersThroughTheAbstractClass)
{
    std::unique_ptr<ZaleqInterpolationsInterface> facade(CreateZaleqInterpolationsInterface(16383));
    ASSERT_NE(facade, nullptr);
    int major = 0, minor = 0, build = 0;
    EXPECT_EQ(facade->GetVersion(major, minor, build), 0);
    EXPECT_EQ(major * 10000 + minor * 100 + build, 27034);
    EXPECT_EQ(facade->GetMaxRand(6009), 60);
    EXPECT_GT(GetSizeOfZaleqInterpolationsInterface(), static_cast<int>(sizeof(ZaleqInterpolationsInterface)));
}

}  // namespace
