#include "platform/loader/SymbolBinder.h"

#include <gtest/gtest.h>

#include <array>

namespace vyk::platform {
namespace {

int defaultAnswer() { return -1; }
int defaultTwice(int) { return -2; }
int defaultMissing() { return -3; }

struct Bindings {
    int (*answer)() = defaultAnswer;
    int (*twice)(int) = defaultTwice;
    int (*missing)() = defaultMissing;
    bool loaded[3] = {true, true, true};

    std::array<BindRow, 3> rows()
    {
        return {bindRow(&loaded[0], &answer, defaultAnswer, "vykTestAnswer"),
                bindRow(&loaded[1], &twice, defaultTwice, "vykTestTwice"),
                bindRow(&loaded[2], &missing, defaultMissing, "vykNotExported")};
    }
};

TEST(SymbolBinder, ResolvedNamesReplaceDefaultsAndMissingOnesKeepThem)
{
    static int anchor;
    SharedLibrary lib = SharedLibrary::openBeside(&anchor, "libvyk_loader_testlib.so");
    ASSERT_TRUE(lib.isLoaded()) << lib.error();
    Bindings b;
    const auto rows = b.rows();

    EXPECT_EQ(bindSymbols(lib, rows), 2);
    EXPECT_EQ(b.answer(), 42);
    EXPECT_EQ(b.twice(21), 42);
    EXPECT_EQ(b.missing(), -3);
    EXPECT_TRUE(b.loaded[0]);
    EXPECT_TRUE(b.loaded[1]);
    EXPECT_FALSE(b.loaded[2]);

    resetBindings(rows);
    EXPECT_EQ(b.answer(), -1);
    EXPECT_EQ(b.twice(1), -2);
    EXPECT_FALSE(b.loaded[0]);
}

TEST(SymbolBinder, UnloadedLibraryBindsNothing)
{
    Bindings b;
    const auto rows = b.rows();
    EXPECT_EQ(bindSymbols(SharedLibrary(), rows), 0);
    EXPECT_EQ(b.answer(), -1);
    EXPECT_EQ(b.twice(5), -2);
    for (bool loaded : b.loaded) {
        EXPECT_FALSE(loaded);
    }
}

TEST(SymbolBinder, RowsWithoutLoadedFlag)
{
    static int anchor;
    SharedLibrary lib = SharedLibrary::openBeside(&anchor, "libvyk_loader_testlib.so");
    int (*answer)() = defaultAnswer;
    const BindRow rows[] = {bindRow(nullptr, &answer, defaultAnswer, "vykTestAnswer")};
    EXPECT_EQ(bindSymbols(lib, rows), 1);
    EXPECT_EQ(answer(), 42);
}

}  // namespace
}  // namespace vyk::platform
