#include "driver/api/EntryTrace.h"
#include "platform/debug/DebugOutput.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace vyk::driver {
namespace {

// Collects the debugger output of the dumps a test writes.
class EntryTrace : public ::testing::Test {
protected:
    void SetUp() override { ::setenv("VYK_DEBUG_OUTPUT", "1", 1); }
    void TearDown() override { ::unsetenv("VYK_DEBUG_OUTPUT"); }

    platform::DebugOutputCapture capture_;
};

TEST_F(EntryTrace, DisposeShowsTheCodeAsWordAndCharacters)
{
    TraceDisposeEntry(0x00044C0000140001, reinterpret_cast<const void*>(0x1234), 0x414D4544);
    EXPECT_EQ(capture_.text(), "puxDispose(camGUID,pV,code);\n"
                               "camGUID=00044C0000140001\n---\n"
                               "pV=0000000000001234\n"
                               "code=414D4544  ('AMED')\n"
                               "--------------------------------\n");
    capture_.clear();
    TraceDisposeEntry(0, nullptr, 0x2F7B3041);
    EXPECT_NE(capture_.text().find("code=2F7B3041  ('--0A')\n"), std::string::npos);
}

TEST_F(EntryTrace, InitDumps)
{
    uint32_t success = 0;
    TraceInit2Entry(nullptr, -1, 0x80000003, &success);
    const std::string text = capture_.text();
    EXPECT_EQ(text.rfind("puxInit2(pCB,UserValue,options,pSuccess);\npCB=0000000000000000\n"
                         "UserValue=-1 ( FFFFFFFFFFFFFFFF )\noptions=80000003\npSuccess=",
                         0),
              0u);
    capture_.clear();
    TraceExitEntry();
    EXPECT_EQ(capture_.text(), "puxExit()\n--------------------------------\n");
}

}  // namespace
}  // namespace vyk::driver
