/*
 * Runs the trace functions on hand-built arguments and compares the text they write with the
 * expected dump. The fixture switches debugger output on through an environment variable for the
 * length of a test and collects the text in one capture object. A test that writes several dumps
 * clears the capture between them, because the text otherwise accumulates and an exact comparison
 * would see the earlier dump too. Parts of a dump that hold real addresses cannot be predicted, so
 * those tests compare a prefix, search for a fragment or cut the line off.
 */
#include "driver/api/CallbackTrace.h"
#include "driver/api/EntryTrace.h"
#include "driver/api/RecordTrace.h"
#include "driver/api/TypeInfoTrace.h"
#include "platform/debug/DebugOutput.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace vyk::driver {
namespace {

// Collects the debugger output of the dumps a test writes.
class EntryTrace : public ::testing::Test {
protected:
    // The last argument 1 makes setenv replace a value already in the environment. TearDown
    // removes the variable and does not put an earlier value back.
    void SetUp() override { ::setenv("VYK_DEBUG_OUTPUT", "1", 1); }
    void TearDown() override { ::unsetenv("VYK_DEBUG_OUTPUT"); }

    // As a fixture member this is constructed before SetUp sets the variable and destroyed after
    // TearDown has removed it.
    platform::DebugOutputCapture capture_;
};

TEST_F(EntryTrace, DisposeShowsTheCodeAsWordAndCharacters)
{
    // The code's characters are read from the high byte down: 41 4D 45 44 gives AMED. The GUID and
    // the pointer are padded to 16 hex digits, the code to 8.
    TraceDisposeEntry(0x00044C0000140001, reinterpret_cast<const void*>(0x1234), 0x414D4544);
    EXPECT_EQ(capture_.text(), "puxDispose(camGUID,pV,code);\n"
                               "camGUID=00044C0000140001\n---\n"
                               "pV=0000000000001234\n"
                               "code=414D4544  ('AMED')\n"
                               "--------------------------------\n");
    capture_.clear();
    // 2F is '/' and 7B is '{', the neighbours just below '0' and just above 'z'. Both come out as
    // hyphens, while 30 and 41 stay '0' and 'A'.
    TraceDisposeEntry(0, nullptr, 0x2F7B3041);
    EXPECT_NE(capture_.text().find("code=2F7B3041  ('--0A')\n"), std::string::npos);
}

TEST_F(EntryTrace, InitDumps)
{
    uint32_t success = 0;
    // The user value -1 appears in decimal and again as 64 bits, where sign extension gives
    // sixteen F digits.
    TraceInit2Entry(nullptr, -1, 0x80000003, &success);
    const std::string text = capture_.text();
    // rfind with start position 0 can match only at the very beginning, so a result of 0 means
    // "starts with". The expected text stops at pSuccess= because the address of the local
    // variable differs from run to run.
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
    // With a null list and a count of 0 the dump still prints listSize=0, but no imgList line.
    TraceAcquireEntry(1, &params, nullptr, 0);
    std::string text = capture_.text();
    EXPECT_EQ(text.find("imgList[0]"), std::string::npos);
    EXPECT_NE(text.find("mode=4\n"), std::string::npos);
    EXPECT_NE(text.find("frequencyCode=2---\nlistSize=0\n---\n--------------------------------\n"), std::string::npos);
    capture_.clear();
    puxImg first{};
    puxImg second{};
    puxImg* list[2] = {&first, &second};
    // Null parameters leave just the pointer line, with the first image straight after it. The
    // image addresses vary, so the searches end before them.
    TraceAcquireEntry(1, nullptr, list, 2);
    text = capture_.text();
    EXPECT_NE(text.find("pPars=0000000000000000\nimgList[0] : pImg    = "), std::string::npos);
    EXPECT_NE(text.find("imgList[1] : pImg    = "), std::string::npos);
}

TEST_F(EntryTrace, CallbackTraces)
{
    // A null image prints its pointer as zeros and no record fields: the line of the exit trace
    // follows at once.
    TraceCompletionEntry(0, nullptr);
    TraceCompletionExit(-3, 1);
    EXPECT_EQ(capture_.text(), "puxCompletionProc(status,pImg,User)\nstatus=0\npImg    = 0000000000000000\n"
                               "puxCompletionProc(-3,...) : 1\n");
    capture_.clear();
    puxImg image{};
    // The bytes 20 44 49 42 read from the high end are a space and DIB, so the second blank after
    // the parenthesis belongs to the value. The same word in decimal is 541346114.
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

// Counts the places where part occurs in text. The search resumes one character after each hit, so
// overlapping hits count too: "aa" occurs twice in "aaa".
size_t occurrences(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

TEST_F(EntryTrace, CameraTypeInfoDumpsEachModeAndEveryFeature)
{
    // On the heap alone, so the address sanitizer sees a read past the unterminated name.
    auto info = std::make_unique<CameraTypeInfo>();
    // Fills the whole field and leaves no terminator, so the dump has to stop at the field's size.
    // The search below expects exactly 32 letters and then the line end.
    std::memset(info->TypeName, 'T', sizeof info->TypeName);
    info->type = 0;
    info->ColorMask = 1;
    info->CountOfAMs = 3;
    // 12 has a name in the dump, whereas 99 has none and prints empty parentheses.
    const int32_t ids[] = {12, 13, 99};
    for (int i = 0; i < 3; ++i) {
        info->AcqProps[i].AcqModeId = ids[i];
        // Copies two characters without a terminator. The zero bytes behind them come from
        // make_unique, which value-initialises the record.
        std::memcpy(info->AcqProps[i].options.Version, "o1", 2);
        info->AcqProps[i].options.mCount = 2;
        // The dump of this record lists colMatrix[0] to colMatrix[2]. Zero entries print as 0 and
        // this one as its character.
        info->AcqProps[i].options.colMatrix[2] = '#';
    }
    // Only the second mode has a fixed resolution. For the others FixRes : NO is followed directly
    // by the options, without left, top and width.
    info->AcqProps[1].FixRes = 1;
    info->AcqProps[1].width = 640;
    info->SupportedFeatures[puxFeatBrightnessOptimization] = 1;
    TraceGetCameraTypeInfoEntry(0, 2, info.get());
    const std::string text = capture_.text();
    EXPECT_EQ(text.rfind("puxGetCameraTypeInfo(type,subtype,pCTS);\ntype=0\nsubtype=2\n", 0), 0u);
    EXPECT_NE(text.find("\nTypeName=" + std::string(32, 'T') + "\nGuidMask="), std::string::npos);
    EXPECT_NE(text.find("ColorMask=1 (puxMaskGRBG)\n"), std::string::npos);
    EXPECT_NE(text.find("CountOfAMs= 3\nAcqProps[0]:--------------------\nAcqModeId=12 (puxShot1F_hd1280x720)\n"),
              std::string::npos);
    EXPECT_NE(text.find("AcqModeId=99 ()\n"), std::string::npos);
    EXPECT_EQ(occurrences(text, ":--------------------\n"), 3u);
    EXPECT_NE(text.find("FixRes : NO\nAcqOptions: Version=o1\ntCount=0\nmCount=2\ncolMatrix[0]=0\n"
                        "colMatrix[1]=0\ncolMatrix[2]=#\niCount=0\n--------------------------------\n"),
              std::string::npos);
    EXPECT_NE(text.find("FixRes : YES\nleft=0\ntop=0\nwidth=640\n"), std::string::npos);
    // Each feature has a line whether it is set or not, with its name padded so that the brackets
    // align.
    EXPECT_EQ(occurrences(text, "SupportedFeatures["), 29u);
    EXPECT_NE(text.find("SupportedFeatures[puxFeatColorInterpolation    ]: NO\n"), std::string::npos);
    EXPECT_NE(text.find("SupportedFeatures[puxFeatBrightnessOptimization]: YES\n"), std::string::npos);
    EXPECT_NE(text.find("SupportedFeatures[puxFeatScanSharpFilter       ]: NO\nGainRange[0]= 0.00\n"
                        "GainRange[1]= 0.00\n--------------------------------\n"),
              std::string::npos);
    // The 33 extra characters are one closing line of 32 hyphens and its line end, so nothing else
    // follows the last gain value.
    EXPECT_EQ(text.size() - text.rfind("GainRange[1]"), std::string("GainRange[1]= 0.00\n").size() + 33);
}

TEST_F(EntryTrace, CameraTypeInfoCountsAreHeldToTheRecord)
{
    auto info = std::make_unique<CameraTypeInfo>();
    // Both counts are far beyond what the record holds. The dump must stop at 26 modes and 6
    // ccdTrans entries; the other modes have a tCount of 0 and add no ccdTrans lines.
    info->CountOfAMs = 1000;
    info->AcqProps[0].options.tCount = 200;
    TraceCameraTypeInfoRecord(info.get());
    const std::string text = capture_.text();
    EXPECT_EQ(occurrences(text, ":--------------------\n"), 26u);
    EXPECT_EQ(occurrences(text, "ccdTrans["), 6u);
    capture_.clear();
    TraceCameraTypeInfoRecord(nullptr);
    EXPECT_EQ(capture_.text(), "--------------------------------\n");
}

TEST_F(EntryTrace, ImageInfoEndsWithThirtyHyphens)
{
    // PlaneBytes fits two bytes for each 12-bit pixel: 1280 * 720 * 2 = 1843200.
    const puxImgInfo info{1280, 720, 12, 1843200, 3};
    TraceImageInfoRecord(&info);
    // Drops the first line, which holds the address of info. For a null record that line is
    // predictable, so the comparison below covers the whole text.
    EXPECT_EQ(capture_.text().substr(capture_.text().find('\n') + 1),
              "DimX=1280\nDimY=720\nBitDeepth=12\nPlaneBytes=1843200\nChannels=3\n---\n"
              "------------------------------\n");
    capture_.clear();
    TraceImageInfoRecord(nullptr);
    EXPECT_EQ(capture_.text(), "pImgInfo=0000000000000000\n------------------------------\n");
}

TEST_F(EntryTrace, ScannerPositionsListEveryLayout)
{
    puxScannerPositions positions{};
    // Only one flag is set, yet the positions of all four layouts are listed, 65 lines in total.
    // The filled entries are the last of their layouts, and 200 and 255 show that coordinates
    // print as unsigned numbers.
    positions.flag9 = 1;
    positions.pos9[8] = {200, 7};
    positions.pos36[35] = {1, 255};
    TraceSetScannerPositionsEntry(5, &positions);
    const std::string text = capture_.text();
    EXPECT_EQ(text.rfind("puxSetScannerPositions(camGUID,pSP);\ncamGUID=0000000000000005\n---\npSP=", 0), 0u);
    EXPECT_NE(text.find("\nflag4=0\npos4[0]: x=0, y=0\n"), std::string::npos);
    EXPECT_NE(text.find("flag9=1\n"), std::string::npos);
    EXPECT_NE(text.find("pos9[8]: x=200, y=7\nflag16=0\n"), std::string::npos);
    EXPECT_NE(text.find("pos36[35]: x=1, y=255\n--------------------------------\n"), std::string::npos);
    EXPECT_EQ(occurrences(text, ": x="), 4u + 9u + 16u + 36u);
    capture_.clear();
    TraceScannerPositionsRecord(nullptr);
    EXPECT_EQ(capture_.text(), "--------------------------------\n");
}

TEST_F(EntryTrace, CameraNameReferenceIsCutAtItsField)
{
    auto ref = std::make_unique<puxCameraNameRef>();
    *ref = {3, 14, 1, {}};
    // The name has no terminator, so the dump must end it after the 32 bytes of the field.
    std::memset(ref->name, 'N', sizeof ref->name);
    TraceCameraNameRefEntry(ref.get());
    const std::string text = capture_.text();
    EXPECT_EQ(text.rfind("puxGetCameraNameRef(pCNR);\npCNR=", 0), 0u);
    EXPECT_NE(text.find("\nindex=3, type=14, subtype=1\n" + std::string(32, 'N') + "\n"), std::string::npos);
    capture_.clear();
    TraceCameraNameRefEntry(nullptr);
    EXPECT_EQ(capture_.text(), "puxGetCameraNameRef(pCNR);\npCNR=0000000000000000\n");
}

TEST_F(EntryTrace, PlainEntries)
{
    // The caller supplies the caption with its line end. The handle is printed below it as 16 hex
    // digits.
    TraceHandleEntry("puxResetScannerPositions(camGUID,pSP);\n", 0x10);
    TraceAwbStartFailed(-7);
    EXPECT_EQ(capture_.text(), "puxResetScannerPositions(camGUID,pSP);\ncamGUID=0000000000000010\n---\n"
                               "--------------------------------\n"
                               "StartAWBCalibration: -7\n");
}

}  // namespace
}  // namespace vyk::driver
