#include "platform/loader/SharedLibrary.h"

#include <gtest/gtest.h>

namespace vyk::platform {
namespace {

constexpr const char* kTestLib = "libvyk_loader_testlib.so";

TEST(SharedLibrary, RefusesBareNamesAndRelativePaths)
{
    for (const char* name : {"libvyk_loader_testlib.so", "./libvyk_loader_testlib.so", "bin/libvyk_loader_testlib.so"}) {
        SharedLibrary lib = SharedLibrary::open(name);
        EXPECT_FALSE(lib.isLoaded()) << name;
        EXPECT_NE(lib.error().find("refused"), std::string::npos) << name;
    }
}

TEST(SharedLibrary, OpenInRefusesNamesWithFolders)
{
    for (const char* name : {"../libvyk_loader_testlib.so", "sub/lib.so", "", ".."}) {
        SharedLibrary lib = SharedLibrary::openIn(programFolder(), name);
        EXPECT_FALSE(lib.isLoaded()) << name;
    }
}

TEST(SharedLibrary, LoadsFromTheCallersOwnFolderAndLooksUpNames)
{
    static int anchor;
    SharedLibrary lib = SharedLibrary::openBeside(&anchor, kTestLib);
    ASSERT_TRUE(lib.isLoaded()) << lib.error();
    EXPECT_EQ(lib.path(), programFolder() / kTestLib);
    auto answer = reinterpret_cast<int (*)()>(lib.symbol("vykTestAnswer"));
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer(), 42);
    EXPECT_EQ(lib.symbol("vykTestHidden"), nullptr) << "hidden visibility keeps unexported names out";
    EXPECT_EQ(lib.symbol("noSuchName"), nullptr);

    SharedLibrary moved = std::move(lib);
    EXPECT_FALSE(lib.isLoaded());
    EXPECT_TRUE(moved.isLoaded());
    moved.unload();
    EXPECT_FALSE(moved.isLoaded());
    EXPECT_EQ(moved.symbol("vykTestAnswer"), nullptr);
}

TEST(SharedLibrary, MissingFileReportsAnError)
{
    SharedLibrary lib = SharedLibrary::openIn(programFolder(), "libvyk_no_such_library.so");
    EXPECT_FALSE(lib.isLoaded());
    EXPECT_FALSE(lib.error().empty());
}

TEST(SharedLibrary, ModuleFolderOfTheProgram)
{
    static int anchor;
    EXPECT_EQ(moduleFolder(&anchor), programFolder());
    EXPECT_TRUE(programFolder().is_absolute());
}

TEST(SharedLibrary, LinuxFileNames)
{
    struct Case {
        const char* windows;
        const char* linux;
    };
    for (const Case& c : {Case{"VykRc-ENU.dll", "libvykrc-enu.so"}, Case{"lumbrix.dll", "liblumbrix.so"},
                          Case{"Puxorin.DLL", "libpuxorin.so"}, Case{"C:\\Program Files\\Foo.dll", "libfoo.so"},
                          Case{"libambrel.so", "libambrel.so"}}) {
        EXPECT_EQ(linuxLibraryFileName(c.windows), c.linux) << c.windows;
    }
}

}  // namespace
}  // namespace vyk::platform
