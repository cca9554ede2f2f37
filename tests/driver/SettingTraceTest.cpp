/*
 * Runs the entry trace writers one at a time and compares everything they send to the debug output
 * with a complete expected text. Each case pairs a call with its text, and one parameterized test
 * runs them all. The fixture switches the output on through an environment variable before the
 * call and off again afterwards, while its capture object collects what was written. The expected
 * texts contain the addresses of the constant records below, so a case has to pass the same record
 * to the writer that it formats into its text.
 */
#include "driver/api/EntryTrace.h"
#include "driver/api/SettingTrace.h"
#include "platform/debug/DebugOutput.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

namespace vyk::driver {
namespace {

// The address as the dumps print it.
template <class Pointer>
std::string hex(Pointer pointer)
{
    // Sixteen digits for a 64-bit address plus the terminator. The format pads with zeros and uses
    // capitals, so 0x10 becomes 0000000000000010.
    char text[17];
    std::snprintf(text, sizeof text, "%016" PRIXPTR, reinterpret_cast<uintptr_t>(pointer));
    return text;
}

// The digits must stay equal to kGuid, since the cases pass the number and expect this text.
const std::string kHandle = "camGUID=00044C0000140001\n---\n";
const std::string kClosing = "--------------------------------\n";
constexpr CameraGuid kGuid = 0x00044C0000140001;

// Records the cases point at; they live as long as the test program.
const puxCamInfo kCamInfo{1360, 1024, 12, 3};
// Mask 7 is expected as a bare number, while mask 3 in the record above is expected as a name
// followed by its number.
const puxCamInfo kUnnamedMask{640, 480, 8, 7};
// The negative left edge shows that the coordinates are printed as signed numbers.
const puxRect kRect{-4, 2, 300, 200};
// Expected as 2.50, so the limit is printed with two decimals.
const puxEqualizer kEqualizer{1, 2.5};
// 4000000000 is above the signed 32-bit maximum of 2147483647. Printed as signed it would read
// -294967296, so the case holds only with unsigned output.
const puxTriggerOut kTriggerOut{{1, 0, 4000000000u}};
const puxGamma kGamma{0, 0.45};
// The last member is a null callback, which the trace shows as sixteen zeros like other null
// pointers.
const puxExpCtrl kExpCtrl{1, 128.0, {10, 20, 300, 400}, nullptr};
// Nine values printed as three rows of three. The 10 fills its whole six-character column, which
// makes visible that the last column follows its comma without the extra space the second one has:
// "0.000,10.000".
const double kMatrix[9] = {1, 0, 0, -0.25, 1.5, 0.125, 0, 0, 10};
// Unlike the matrix rows, this triple is expected with a space after both commas.
const double kBright[3] = {1.25, 1, 0.5};
const double kBalance[3] = {0.9, 1, 1.1};
// Passed by address, because the find calls trace both the pointer and the number it points to.
const uint32_t kCapacity = 32;
// A single element is enough here: the expected text shows only GUID_List[0].
const uint64_t kPattern[1] = {0x00044C0000000000};

// One call and the exact text it must produce.
struct DumpCase {
    // Becomes the last part of the test's name, so it must be unique in the list and hold only
    // letters, digits and underscores.
    const char* name;
    // Runs inside the test body, after SetUp has switched the output on; building the case list
    // writes nothing.
    std::function<void()> write;
    std::string expected;
};

// GoogleTest makes a new fixture for each case, so each has its own capture object.
class SettingTrace : public ::testing::TestWithParam<DumpCase> {
protected:
    // The final 1 overwrites a value already in the environment.
    void SetUp() override { ::setenv("VYK_DEBUG_OUTPUT", "1", 1); }
    // Removes the variable, so the setting does not leak into tests that run later in the same
    // process.
    void TearDown() override { ::unsetenv("VYK_DEBUG_OUTPUT"); }

    // As a member it is constructed before SetUp and destroyed after TearDown, so it spans the
    // whole traced call.
    platform::DebugOutputCapture capture_;
};

TEST_P(SettingTrace, WritesItsLines)
{
    // The whole text is compared, so a missing line break, an extra space or an unexpected closing
    // line fails the case.
    GetParam().write();
    EXPECT_EQ(capture_.text(), GetParam().expected);
}

// The same text hex() gives for a null pointer.
const std::string kNull = "0000000000000000";

// Most writers appear with a record and with null: for null the pointer line is still expected,
// but the lines with the record's fields are not, apart from the find call that shows zeros
// instead. Cases named LeftOpen, and NoRectangle, end without the closing dashes. User values are
// expected twice, in decimal and as 16 hex digits, so -2 reads FFFFFFFFFFFFFFFE. The last argument
// takes each test's name from its case.
INSTANTIATE_TEST_SUITE_P(
    Dumps, SettingTrace,
    ::testing::Values(
        DumpCase{"CameraInfoOnOneLine", [] { TraceCameraInfoEntry(kGuid, &kCamInfo); },
                 "puxGetCameraInfo(camGUID,pCamInfo)\n" + kHandle + "pCamInfo=" + hex(&kCamInfo) +
                     "\nSensorX=1360SensorY=1024BitDepth=12ColorMask= puxMaskGBRG (3)" + kClosing},
        DumpCase{"CameraInfoUnnamedMask", [] { TraceCameraInfoEntry(kGuid, &kUnnamedMask); },
                 "puxGetCameraInfo(camGUID,pCamInfo)\n" + kHandle + "pCamInfo=" + hex(&kUnnamedMask) +
                     "\nSensorX=640SensorY=480BitDepth=8ColorMask=7" + kClosing},
        DumpCase{"CameraInfoWithoutRecord", [] { TraceCameraInfoEntry(kGuid, nullptr); },
                 "puxGetCameraInfo(camGUID,pCamInfo)\n" + kHandle + "pCamInfo=" + kNull + "\n" + kClosing},
        DumpCase{"RectangleLeftOpen", [] { TraceWhiteBalanceRectEntry(kGuid, &kRect); },
                 "puxSetWhiteBalanceFromRect(camGUID,pRect);\n" + kHandle + "pRect=" + hex(&kRect) +
                     "\n*pRect: (l,t,r,b)=(-4,2,300, 200)\n"},
        DumpCase{"NoRectangle", [] { TraceWhiteBalanceRectEntry(kGuid, nullptr); },
                 "puxSetWhiteBalanceFromRect(camGUID,pRect);\n" + kHandle + "pRect=" + kNull + "\n"},
        DumpCase{"DibLuts",
                 [] {
                     // Neither address points at real data, so the case relies on the writer
                     // printing these pointers without reading through them. One checks the zero
                     // padding, the other the full 64-bit width.
                     TraceDibLutsEntry(kGuid, reinterpret_cast<const uint8_t*>(0x10), nullptr,
                                       reinterpret_cast<const uint8_t*>(0xFFFFFFFFFFFFFFF0), nullptr, -1);
                 },
                 "puxSetDIBLuts(camGUID,pLutBW,pLutRed,pLutGreen,pLutBlue,LutLength);\n" + kHandle +
                     "pLutBW=0000000000000010\npLutRed=" + kNull + "\npLutGreen=FFFFFFFFFFFFFFF0\npLutBlue=" + kNull +
                     "\nLutLenght=-1\n" + kClosing},
        DumpCase{"Equalizer", [] { TraceEqualizerEntry(kGuid, &kEqualizer); },
                 "puxSetEqualizer(camGUID,pEQ);\n" + kHandle + "pEQ=" + hex(&kEqualizer) +
                     "\npEq->bEnable=1 pEq->Limit= 2.50\n" + kClosing},
        DumpCase{"NoEqualizer", [] { TraceEqualizerEntry(kGuid, nullptr); },
                 "puxSetEqualizer(camGUID,pEQ);\n" + kHandle + "pEQ=" + kNull + "\n" + kClosing},
        DumpCase{"TriggerOut", [] { TraceTriggerOutEntry(kGuid, &kTriggerOut); },
                 "puxActivateTriggerOut(camGUID, pTOut);\n" + kHandle + "pTOut=" + hex(&kTriggerOut) +
                     "\ncondition[0]=1, condition[1]=0, condition[2]=4000000000\n" + kClosing},
        DumpCase{"Gamma", [] { TraceGammaEntry(kGuid, &kGamma); },
                 "puxActivateGammaProcessing(camGUID,pGamma);\n" + kHandle + "pGamma=" + hex(&kGamma) +
                     "\nbActive=0\ngamma= 0.45\n" + kClosing},
        DumpCase{"ExposureControl", [] { TraceExposureControlEntry(kGuid, &kExpCtrl, -2); },
                 "puxActivateExposureControl(camGUID,pExpCtrl,ExpCrtlUser);\n" + kHandle + "pExpCtrl=" +
                     hex(&kExpCtrl) +
                     "\nbActive=1\ntargetbrightness=128.00\nroi=(10,20,300,400)\npExpCallback=" + kNull +
                     "\nUserValue=-2 ( FFFFFFFFFFFFFFFE )\n" + kClosing},
        DumpCase{"NoExposureControl", [] { TraceExposureControlEntry(kGuid, nullptr, 5); },
                 "puxActivateExposureControl(camGUID,pExpCtrl,ExpCrtlUser);\n" + kHandle + "pExpCtrl=" + kNull +
                     "\nUserValue=5 ( 0000000000000005 )\n" + kClosing},
        DumpCase{"OptimalExposureLeftOpen", [] { TraceOptimalExposureEntry(kGuid, nullptr, nullptr, 7); },
                 "puxGetOptimalExposureTime(camGUID,pExpCtrl,pPars,User);\n" + kHandle + "pExpCtrl=" + kNull +
                     "\npPars=" + kNull + "\nUser==7 (0000000000000007)\n"},
        DumpCase{"ColorMatrixRows", [] { TraceColorMatrixEntry("puxGetColorMatrix(camGUID,colmat);\n", kGuid, kMatrix); },
                 "puxGetColorMatrix(camGUID,colmat);\n" + kHandle + "colmat=" + hex(kMatrix) +
                     "\n 1.000,  0.000, 0.000\n-0.250,  1.500, 0.125\n 0.000,  0.000,10.000\n" + kClosing},
        DumpCase{"NoColorMatrix", [] { TraceColorMatrixEntry("puxSetColorMatrix(camGUID,colmat);\n", kGuid, nullptr); },
                 "puxSetColorMatrix(camGUID,colmat);\n" + kHandle + "colmat=" + kNull + "\n" + kClosing},
        DumpCase{"AwbCalibrationWithoutDark", [] { TraceAwbCalibrationEntry(kGuid, kBright, nullptr); },
                 "puxSetAWBCalibration(camGUID,awbBright,awbDark);\n" + kHandle + "awbBright=" + hex(kBright) +
                     "\n 1.250,  1.000,  0.500\nawbDark=" + kNull + "\n" + kClosing},
        DumpCase{"ColorBalance",
                 [] { TraceColorBalanceEntry("puxSetColorBalance(camGUID,colbal,bnorm);\n", kGuid, kBalance, 1); },
                 "puxSetColorBalance(camGUID,colbal,bnorm);\n" + kHandle + "colbal= 0.900,  1.000, 1.100 ; bnorm=1\n" +
                     kClosing},
        DumpCase{"NoColorBalance",
                 [] { TraceColorBalanceEntry("puxGetColorBalance(camGUID,colbal,&bnorm);\n", kGuid, nullptr, 0); },
                 "puxGetColorBalance(camGUID,colbal,&bnorm);\n" + kHandle + kClosing},
        DumpCase{"FindCameras", [] { TraceFindCamerasEntry(&kCapacity, nullptr); },
                 "puxFindCameras(pNumber,GUID_List);\npNumber=" + hex(&kCapacity) + "(*pNumber=32)\nGUID_List=" +
                     kNull + "\n" + kClosing},
        DumpCase{"FindCamerasExLeftOpen", [] { TraceFindCamerasExEntry(0xFFFFFF0000000000, &kCapacity, kPattern); },
                 "puxFindCamerasEx(Mask,pNumber,GUID_List);\nFFFFFF0000000000\n" + hex(&kCapacity) +
                     "(32)\nGUID_List=" + hex(kPattern) + "\nGUID_List[0]=00044C0000000000\n"},
        DumpCase{"FindCamerasExWithoutPointers", [] { TraceFindCamerasExEntry(0, nullptr, nullptr); },
                 "puxFindCamerasEx(Mask,pNumber,GUID_List);\n0000000000000000\n" + kNull + "(0)\nGUID_List=" + kNull +
                     "\nGUID_List[0]=0000000000000000\n"},
        DumpCase{"Version", [] { TraceGetVersionEntry(2, nullptr); },
                 "puxGetVersion(comp,pVer)\ncomp=2\npVer=" + kNull + "\n" + kClosing},
        DumpCase{"AcquisParamsLeftOpen", [] { TraceGetAcquisParamsEntry(kGuid, nullptr); },
                 "puxAcquisParams(pAP);\npAP=" + kNull + "\n" + kHandle + "pPars=" + kNull + "\n"},
        DumpCase{"CalibrateScannerLeftOpen", [] { TraceCalibrateScannerEntry(kGuid, nullptr, nullptr, nullptr, 3); },
                 "puxCalibrateScanner(camGUID,pAcqPars,pCalibSet,pCB,User);\n" + kHandle + "pAcqPars=" + kNull +
                     "\npPars=" + kNull + "\npCalibSet=" + kNull + "\npCB=" + kNull + "\nUser=3 (0000000000000003)\n"},
        DumpCase{"ValuesLeftOpen",
                 [] { TraceOpenValueEntry("puxConfigureBehavior(camGUID,behaviorFlags)\n", kGuid, "behaviorFlags=%X\n", 0xA0u); },
                 "puxConfigureBehavior(camGUID,behaviorFlags)\n" + kHandle + "behaviorFlags=A0\n"}),
    [](const ::testing::TestParamInfo<DumpCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vyk::driver
