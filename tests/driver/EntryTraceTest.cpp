#include "driver/api/CallbackTrace.h"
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

TEST_F(EntryTrace, AcquireListsItsImagesOnly)
{
    puxAcquisParams params{};
    params.mode = 4;
    params.frequencyCode = 2;
    TraceAcquireEntry(1, &params, nullptr, 0);
    std::string text = capture_.text();
    EXPECT_EQ(text.find("imgList[0]"), std::string::npos);
    EXPECT_NE(text.find("mode=4\n"), std::string::npos);
    EXPECT_NE(text.find("frequencyCode=2---\nlistSize=0\n---\n--------------------------------\n"), std::string::npos);
    capture_.clear();
    puxImg first{};
    puxImg second{};
    puxImg* list[2] = {&first, &second};
    TraceAcquireEntry(1, nullptr, list, 2);
    text = capture_.text();
    EXPECT_NE(text.find("pPars=0000000000000000\nimgList[0] : pImg    = "), std::string::npos);
    EXPECT_NE(text.find("imgList[1] : pImg    = "), std::string::npos);
}

TEST_F(EntryTrace, CallbackTraces)
{
    TraceCompletionEntry(0, nullptr);
    TraceCompletionExit(-3, 1);
    EXPECT_EQ(capture_.text(), "puxCompletionProc(status,pImg,User)\nstatus=0\npImg    = 0000000000000000\n"
                               "puxCompletionProc(-3,...) : 1\n");
    capture_.clear();
    puxImg image{};
    image.channels = 0x20444942;
    image.reserved[4] = 9;
    TraceImageRecord(&image);
    const std::string text = capture_.text();
    EXPECT_NE(text.find("channels=541346114 (  DIB )\n"), std::string::npos);
    EXPECT_NE(text.find("reserved[4]=9\n---\n"), std::string::npos);
    capture_.clear();
    const double values[3] = {1, 0.5, 2};
    TraceAwbEntry(2, 10, values, 80, 0, nullptr);
    TraceExposureCallbackBefore(7, 8);
    EXPECT_EQ(capture_.text(), "puxAwbCB(step,maxsteps,awbValues[3],quality,result, pContext)\nstep=2,maxsteps=10\n"
                               "awbValues:  1.000, 0.500, 2.000\nquality=80,result=0,pContext=0000000000000000\n"
                               "--------------------------------\n(*pExpCallback)(7,8)\n");
}

}  // namespace
}  // namespace vyk::driver
