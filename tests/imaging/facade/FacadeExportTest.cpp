// Reaches the facade through the shared library's exported surface only.
#include <gtest/gtest.h>

#include <memory>

#include "imaging/facade/ZaleqInterpolationsInterface.h"
#include "platform/loader/SharedLibrary.h"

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

namespace {

// The shared library exports the factories and the abstract class's special members, and keeps
// the implementation class to itself.
TEST(FacadeExport, TheImplementationClassIsNotExported)
{
    const auto library = vyk::platform::SharedLibrary::openBeside(
        reinterpret_cast<const void*>(&CreateZaleqInterpolationsInterface), "libgravimund.so");
    ASSERT_TRUE(library) << library.error();
    for (const char* name : {"_Z34CreateZaleqInterpolationsInterfacei", "_Z37GetSizeOfZaleqInterpolationsInterfacev",
                             "_ZN28ZaleqInterpolationsInterfaceC2Ev", "_ZN28ZaleqInterpolationsInterfaceC2ERKS_",
                             "_ZN28ZaleqInterpolationsInterfaceaSERKS_", "_ZN28ZaleqInterpolationsInterfaceD2Ev"})
        EXPECT_NE(library.symbol(name), nullptr) << name;
    for (const char* name : {"_ZN29ZaleqInterpolationsInterface1C1Ev", "_ZTV29ZaleqInterpolationsInterface1"})
        EXPECT_EQ(library.symbol(name), nullptr) << name;
}

}  // namespace
