/*
 * Checks which builder a camera type and subtype lead to, and what that builder leaves in a
 * CameraTypeInfo record. The table kCases holds one row per builder, and the expect helpers
 * compare a built record with its row. USB rows are built without a library; FireWire rows are
 * built once without the camera access library, where they stop early, and once through a fixture
 * that loads it. The catalogue tables are state shared by the whole process, so tests that compare
 * mode lists run InitCatalogueTables first. The last tests call the record's mode step, defaults
 * and lookup directly.
 */
#include "driver/api/CameraCatalogue.h"
#include "driver/api/CameraTypeBuilders.h"
#include "driver/api/CameraTypeRecord.h"
#include "driver/cameras/LumxBinding.h"
#include "platform/loader/SharedLibrary.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

namespace vyk::driver {
namespace {

using Ids = std::vector<int32_t>;
using Pair = std::array<uint32_t, 2>;
using Aux = std::array<int32_t, 3>;

// What one builder writes. For the FireWire builders, the modes, features and aux range are
// those of a camera access library that knows the type's handle pattern.
struct BuilderCase {
    int32_t type;
    // The bits 0x20000000 and 0x40000000 take part in choosing the builder, and the low part is
    // the subtype number. For type 2, subtype 3 leads to builder 5 and 0x60000003 to builder 9,
    // and both write subtype 3 into the record.
    uint32_t subtype;
    int32_t builder;
    const char* name;
    // This need not be the low part of the subtype passed in: 0x60000002 writes 2, but the type 2
    // rows with 4 and 0x60000004 write 0.
    int32_t subtypeWritten;
    Ids ids;
    // Compared with DefaultAcqProps. In each row the ids run from 0 without a gap up to this
    // value, so position and mode id are the same number here: the type 0 row expects 3, and its
    // first missing id is 4.
    int32_t defaultIndex;
    // The upper end of GainRange. The lower end has no column because expectIdentity expects 1.0
    // there for every builder.
    double gainMax;
    Pair ticks;
    // In the USB rows this is ticks divided by 1000 and rounded: 180000000 gives 180000, and
    // 521856 gives 522. The FireWire rows follow no such rule, so both columns have to be filled
    // in by hand.
    Pair time;
    // Compared exactly, as a double. A value that had passed through a float on its way, such as
    // 3.45f, would no longer equal 3.45 and would fail.
    double pixel;
    Aux aux;
    std::vector<int> features;  // besides the flags every builder of its kind sets
};

constexpr Pair k22{0x3FFFFF, 0x3FFFFF};
constexpr Pair kT22{611328, 305664};
constexpr Aux kNoAux{0, 0, 0};
constexpr Aux kScanAux{0, 255, 1};

const Ids kC24All{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
const Ids kC24Single{0, 1, 2, 3, 4, 5, 6, 12, 13};
// Compared with kC24Single this list adds 8 and 11; compared with kC24All it lacks 7, 9 and 10.
// The order matters as well, since modeIds is compared element by element.
const Ids kC24SingleOr9{0, 1, 2, 3, 4, 5, 6, 8, 11, 12, 13};
const Ids kZnt700{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
// For type 3 the high subtype bits decide how many of the ids 11 to 15 appear: with neither bit
// they are all missing, with one bit 14 and 15 are missing, and with both bits none is. The Single
// lists also leave out 9 and 10, whichever bits are set.
const Ids kM24ScanNo11to15{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 16, 17};
const Ids kM24SingleNo11to15{0, 1, 2, 3, 4, 5, 6, 7, 8, 16, 17};
const Ids kM24ScanNo14to15{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 16, 17};
const Ids kM24SingleNo14to15{0, 1, 2, 3, 4, 5, 6, 7, 8, 11, 12, 13, 16, 17};
const Ids kM24All{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17};
const Ids kM24Single{0, 1, 2, 3, 4, 5, 6, 7, 8, 11, 12, 13, 14, 15, 16, 17};

// Short names for the feature numbers, which are indexes into SupportedFeatures. The enum is
// unscoped so that its values convert to int by themselves, both in the lists below and as array
// subscripts.
enum : int {
    Cool = puxFeatCooling,
    Temp = puxFeatTemperatureMeasuring,
    In = puxFeatInputTrigger,
    Out = puxFeatOutputTrigger,
    Multi = puxFeatMultiCCDFrequency,
    Gain = puxFeatHardwareGainControl,
    Her = puxFeatHighExposureResolution,
    Ovl = puxFeatOverlappingReadout,
    Dorva = puxFeatDorvaProcessing,
    Sharp = puxFeatScanSharpFilter,
    Micro = puxFeatMicroScanning,
    Calib = puxFeatScannerCalibration,
    Eq = puxFeatEqualizer,
    Focus = puxFeatFocusMeasuring,
    Smear = puxFeatSmearCorrection,
    Noise = puxFeatNoiseCorrection,
};

// Takes the first list by value, so the shared constants below stay unchanged. A feature that
// occurs twice in the result does no harm, because expectFeatures merely sets its flag to 1 again.
std::vector<int> join(std::vector<int> a, std::initializer_list<int> b)
{
    a.insert(a.end(), b);
    return a;
}
// Gain is among the flags expectFeatures sets for every builder, so naming it changes nothing, and
// a list without it, such as kM24Scan, still expects that flag to be set.
const std::vector<int> kScanFeatures{Micro, Calib, Eq, In, Out, Multi, Gain, Cool, Dorva, Sharp};
const std::vector<int> kSingleFeatures{In, Out, Multi, Gain, Dorva};
const std::vector<int> kScanSingleFeatures{In, Out, Multi, Gain, Dorva, Micro, Calib, Eq, Cool, Sharp};
const std::vector<int> kZntFeatures{Micro, Calib, Eq, Multi, Cool};
const std::vector<int> kM24Scan{Micro, Calib, Eq, In, Out, Cool, Dorva, Multi};
const std::vector<int> kM24Trigger{In, Out, Dorva, Multi};
const std::vector<int> kPellarion{In, Out, Multi, Temp, Smear, Noise};
const std::vector<int> kUsbTriggers{In, Out};

// One row for each builder number from 0 to 38, in order. The table copies the id and feature
// lists when it is initialised, so it has to stay below them: objects in one source file are
// initialised from top to bottom, and lists defined later would still be empty or unbuilt. Type 20
// has no row because it shares the builders of type 2.
const std::vector<BuilderCase> kCases{
    {0, 0, 0, "Kelvora C4plus", 0, {0, 1, 2, 3, 5, 6, 7, 8, 13}, 3, 16, {0xFFFFF, 0xFFFFF}, {195243, 195243}, 3.45,
     kNoAux, {}},
    {1, 0, 1, "Kelvora C6plus", 0, {0, 1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13}, 3, 16, {0xFFFFF, 0xFFFFF},
     {164636, 164636}, 3.4, kNoAux, {Multi}},
    {2, 0, 2, "Kelvora C24plus", 0, kC24All, 1, 8, k22, kT22, 6.45, kScanAux, kScanFeatures},
    {2, 1, 3, "Kelvora CW", 1, kC24Single, 1, 8, k22, kT22, 6.45, kNoAux, kSingleFeatures},
    {2, 2, 4, "Kelvora CWcool", 2, kC24Single, 1, 8, k22, kT22, 6.45, kScanAux, join(kSingleFeatures, {Cool})},
    {2, 3, 5, "Kelvora CWscan", 3, kC24SingleOr9, 1, 8, {2058290, 4116582}, {300000, 300000}, 6.45, kScanAux,
     kScanSingleFeatures},
    {2, 0x60000000, 6, "Kelvora C24plus", 0, kC24All, 1, 20, k22, kT22, 6.45, kScanAux, join(kScanFeatures, {Her, Ovl})},
    {2, 0x60000001, 7, "Kelvora CW", 1, kC24Single, 1, 20, k22, kT22, 6.45, kNoAux, join(kSingleFeatures, {Her, Ovl})},
    {2, 0x60000002, 8, "Kelvora CWcool", 2, kC24Single, 1, 20, k22, kT22, 6.45, kScanAux,
     join(kSingleFeatures, {Cool, Her, Ovl})},
    {2, 0x60000003, 9, "Kelvora CWscan", 3, kC24SingleOr9, 1, 20, {2058290, 4116582}, {300000, 300000}, 6.45, kScanAux,
     join(kScanSingleFeatures, {Her, Ovl})},
    {2, 4, 10, "ZNT700", 0, kZnt700, 1, 8, k22, kT22, 6.45, kNoAux, kZntFeatures},
    {2, 0x60000004, 11, "ZNT700", 0, kZnt700, 1, 20, k22, kT22, 6.45, kNoAux, join(kZntFeatures, {Her, Ovl})},
    {3, 0, 12, "Kelvora MWscan", 0, kM24ScanNo11to15, 1, 8, k22, kT22, 6.45, kScanAux, kM24Scan},
    {3, 1, 13, "Kelvora MWcool", 1, kM24SingleNo11to15, 1, 8, k22, kT22, 6.45, kScanAux, join(kM24Trigger, {Cool})},
    {3, 2, 14, "Kelvora MW", 2, kM24SingleNo11to15, 1, 8, k22, kT22, 6.45, kNoAux, kM24Trigger},
    {3, 0x20000000, 15, "Kelvora MWscan", 0, kM24ScanNo14to15, 1, 20, k22, kT22, 6.45, kScanAux, kM24Scan},
    {3, 0x20000001, 16, "Kelvora MWcool", 1, kM24SingleNo14to15, 1, 20, k22, kT22, 6.45, kScanAux,
     join(kM24Trigger, {Cool})},
    {3, 0x40000002, 17, "Kelvora MW", 2, kM24SingleNo14to15, 1, 20, k22, kT22, 6.45, kNoAux, kM24Trigger},
    {3, 0x60000000, 18, "Kelvora MWscan", 0, kM24All, 1, 20, k22, kT22, 6.45, kScanAux, join(kM24Scan, {Her, Ovl})},
    {3, 0x60000001, 19, "Kelvora MWcool", 1, kM24Single, 1, 20, k22, kT22, 6.45, kScanAux,
     join(kM24Trigger, {Her, Ovl, Cool})},
    {3, 0x60000002, 20, "Kelvora MW", 2, kM24Single, 1, 20, k22, kT22, 6.45, kNoAux, join(kM24Trigger, {Her, Ovl})},
    {4, 0, 21, "Kelvora CQ4", 0, {0, 1, 2, 3, 4}, 1, 20, {0xFFFFFF, 0xFFFFFF}, {3000, 3000}, 3.2, kNoAux, {}},
    {5, 0, 22, "Kelvora C9", 0, {0, 1, 2, 3, 4, 5, 6, 7, 8}, 2, 16, {0xFA00FFFF, 0xFA00FFFF}, {128000, 128000}, 1.86,
     kNoAux, {}},
    {6, 0, 23, "Kelvora CW USB", 0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 1, 7, {100000000, 0}, {100000, 0}, 6.45, kNoAux,
     kUsbTriggers},
    {7, 0, 24, "Kelvora MW USB", 0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 1, 14, {180000000, 0}, {180000, 0}, 6.45, kNoAux,
     kUsbTriggers},
    {8, 0, 25, "Kelvora CQ6 USB c", 0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 1, 3, {3000000, 0}, {3000, 0}, 2.2, kNoAux,
     kUsbTriggers},
    {9, 0, 26, "Kelvora CQ6 USB m", 0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 1, 5, {3000000, 0}, {3000, 0}, 2.2, kNoAux,
     kUsbTriggers},
    {10, 0, 27, "Kelvora CQ4 USB", 0, {0, 1, 2, 3, 4, 5, 6, 7, 8}, 1, 4, {3000000, 0}, {3000, 0}, 3.2, kNoAux,
     kUsbTriggers},
    {11, 0, 28, "Kelvora CQ2 USB c", 0, {0, 1, 2, 3, 4}, 1, 3, {521856, 0}, {522, 0}, 5.2, kNoAux, kUsbTriggers},
    {12, 0, 29, "Kelvora CQ2 USB m", 0, {0, 1, 2, 3, 4}, 1, 5, {521856, 0}, {522, 0}, 5.2, kNoAux, kUsbTriggers},
    {13, 0, 30, "Kelvora CY USB", 0, {0, 1, 2}, 1, 3, {80000000, 0}, {80000, 0}, 8.3, kNoAux, kUsbTriggers},
    {14, 0, 31, "Kelvora MY USB", 0, {0, 1, 2}, 1, 5, {80000000, 0}, {80000, 0}, 8.3, kNoAux, kUsbTriggers},
    {15, 0, 32, "Kelvora Bryndal core 4", 0, {0, 1, 2, 3, 4, 5, 6, 7, 8}, 1, 5, {180000000, 180000000},
     {180000, 180000}, 3.45, {1, 100, 1}, {}},
    {15, 1, 33, "Kelvora Bryndal core 4c", 1, {0, 1, 2, 3, 4, 5, 6, 7, 8}, 1, 5, {180000000, 180000000},
     {180000, 180000}, 3.45, {1, 100, 1}, {Cool, Temp}},
    {16, 0, 34, "Kelvora Bryndal core 6", 0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 1, 5, {180000000, 180000000},
     {180000, 180000}, 3.4, {1, 100, 1}, {}},
    {16, 0x40000001, 35, "Kelvora Bryndal core 6c", 1, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 1, 5,
     {180000000, 180000000}, {180000, 180000}, 3.4, {1, 100, 1}, {Cool, Temp}},
    {17, 0, 36, "Pellarion 13C", 0, {0, 1, 2, 3, 4, 5, 6}, 1, 28, {12400506, 0xFFFFFF}, {4294967, 3028309}, 9.0,
     kNoAux, kPellarion},
    {18, 0, 37, "Pellarion 13M", 0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 1, 28, {12400506, 0xFFFFFF}, {4294967, 3028309},
     9.0, kNoAux, kPellarion},
    {19, 0, 38, "ZNT770", 0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 1, 20, k22, kT22, 6.45, kScanAux,
     {Micro, Calib, Eq, In, Out, Multi, Gain, Cool, Her, Ovl, Dorva, Sharp}},
};

// Types 15 and 16 count as USB although their names do not say so: their builders finish without
// the camera access library. A new type outside 6 to 16 would be run through the FireWire tests.
bool isUsb(int32_t type) { return type >= 6 && type <= 16; }

// The bound of 26 keeps the index within AcqProps when CountOfAMs holds nonsense. The comparison
// then fails on a wrong list instead of reading past the array.
Ids modeIds(const CameraTypeInfo& record)
{
    Ids ids;
    for (uint32_t i = 0; i < record.CountOfAMs && i < 26; ++i) {
        ids.push_back(record.AcqProps[i].AcqModeId);
    }
    return ids;
}

// The tests loop over many rows, so each expectation carries the builder number; without it a
// failure would not tell which row was being checked.
std::string label(const BuilderCase& c) { return "builder " + std::to_string(c.builder); }

// Also used on records whose build stopped with 17, so it may check just those fields that a
// builder writes before the sensor step. A field filled later belongs in expectModes or
// expectFeatures.
void expectIdentity(const BuilderCase& c, const CameraTypeInfo& r)
{
    EXPECT_EQ(r.Version, PUX_VERSION_100V) << label(c);
    EXPECT_EQ(r.Bytes, 4096u) << label(c);
    EXPECT_STREQ(r.TypeName, c.name) << label(c);
    EXPECT_EQ(r.type, c.type) << label(c);
    EXPECT_EQ(r.subtype, c.subtypeWritten) << label(c);
    EXPECT_EQ(r.MaxExposureTicks[0], c.ticks[0]) << label(c);
    EXPECT_EQ(r.MaxExposureTicks[1], c.ticks[1]) << label(c);
    EXPECT_EQ(r.MaxExposureTime[0], c.time[0]) << label(c);
    EXPECT_EQ(r.MaxExposureTime[1], c.time[1]) << label(c);
    EXPECT_EQ(double(r.PixelSizeX), c.pixel) << label(c);
    EXPECT_EQ(double(r.PixelSizeY), c.pixel) << label(c);
    EXPECT_EQ(double(r.GainRange[0]), 1.0) << label(c);
    EXPECT_EQ(double(r.GainRange[1]), c.gainMax) << label(c);
}

// Suits finished builds. The test without the library compares the ids itself, because there the
// type 3 records already have modes while the other FireWire records have none.
void expectModes(const BuilderCase& c, const CameraTypeInfo& r)
{
    EXPECT_EQ(modeIds(r), c.ids) << label(c);
    EXPECT_EQ(r.DefaultAcqProps, c.defaultIndex) << label(c);
    EXPECT_EQ(r.AuxRange[0], c.aux[0]) << label(c);
    EXPECT_EQ(r.AuxRange[1], c.aux[1]) << label(c);
    EXPECT_EQ(r.AuxRange[2], c.aux[2]) << label(c);
}

// Builds the complete set of expected flags and compares each one, so a feature that is set
// without being expected fails just like a missing one. The colour argument comes from the caller,
// since USB tests derive it from the type and FireWire tests from the sensor.
void expectFeatures(const BuilderCase& c, const CameraTypeInfo& r, bool colour)
{
    std::array<PUX_BOOL, puxFeatCount> expected{};
    for (int f : {puxFeatBlackShading, puxFeatWhiteShading, puxFeatGammaProcessing, puxFeatBrightnessControl,
                  puxFeatBrightnessOptimization, puxFeatHardwareGainControl, puxFeatDibCreation}) {
        expected[f] = 1;
    }
    if (colour) {
        for (int f : {puxFeatColorInterpolation, puxFeatColorMatrixOperation, puxFeatGrayBalance,
                      puxFeatColorCalibration, puxFeatSaturationControl, puxFeatAutoGrayBalance}) {
            expected[f] = 1;
        }
    }
    // No row lists Focus; it follows from the kind of builder alone, set for FireWire and clear
    // for USB.
    expected[Focus] = !isUsb(c.type);
    for (int f : c.features) {
        expected[f] = 1;
    }
    for (int f = 0; f < puxFeatCount; ++f) {
        // Both sides are reduced to zero or non-zero, so a flag stored as some other non-zero
        // value also counts as set.
        EXPECT_EQ(r.SupportedFeatures[f] != 0, expected[f] != 0) << label(c) << " feature " << f;
    }
}

TEST(CameraTypeBuilders, SubtypeBitsChooseTheBuilder)
{
    for (const BuilderCase& c : kCases) {
        EXPECT_EQ(CameraTypeBuilderNumber(c.type, int32_t(c.subtype)), c.builder) << c.type << "/" << c.subtype;
    }
    // Subtype 5 has no row in kCases, yet it reaches builder 7, the same one that 0x60000001
    // selects.
    EXPECT_EQ(CameraTypeBuilderNumber(2, 5), 7) << "a subtype number is used as it is";
    // Type 20 is resolved as type 2 is, high bits included: the type 2 row with 0x60000004 also
    // expects builder 11.
    EXPECT_EQ(CameraTypeBuilderNumber(20, 0x60000004), 11);
    // Either high bit alone gives the same result for type 3, as the row with 0x20000000 expects
    // 15 too.
    EXPECT_EQ(CameraTypeBuilderNumber(3, 0x40000000), 15);
    EXPECT_EQ(CameraTypeBuilderNumber(2, 37), -1) << "beyond the last builder";
    // As a bit pattern -5 has both high bits set, like a valid 0x6000000x subtype, but the result
    // must still be -1.
    EXPECT_EQ(CameraTypeBuilderNumber(3, -5), -1);
    EXPECT_EQ(CameraTypeBuilderNumber(21, 0), -1);
    EXPECT_EQ(CameraTypeBuilderNumber(-1, 0), -1);
}

// The USB builders need no library.
TEST(CameraTypeBuilders, UsbBuilders)
{
    // Called in each test that needs the tables, because a test can be run alone or in another
    // order. Calling it again is allowed.
    InitCatalogueTables();
    for (const BuilderCase& c : kCases) {
        if (!isUsb(c.type)) {
            continue;
        }
        CameraTypeInfo r;
        // Fills the record with a non-zero pattern first, so that a field the build fails to reset
        // or write shows up as 0xA5 bytes instead of passing as a zero left over by chance.
        std::memset(&r, 0xA5, sizeof r);
        ASSERT_EQ(BuildCameraTypeInfo(c.type, int32_t(c.subtype), &r), 0) << label(c);
        expectIdentity(c, r);
        expectModes(c, r);
        // Of the USB types, 7, 9, 12 and 14 are monochrome. Colour decides six feature flags as
        // well as ColorMask and ColorCode below.
        const bool colour = c.type != 7 && c.type != 9 && c.type != 12 && c.type != 14;
        expectFeatures(c, r, colour);
        EXPECT_EQ(r.ColorMask, colour ? 1 : 0) << label(c);
        EXPECT_EQ(r.ColorCode, colour ? 1u : 0u) << label(c);
        // USB patterns carry the type number in the upper 32 bits, and the mask covers exactly
        // that half. Type 11 gives 0x0000000B00000000.
        EXPECT_EQ(r.GuidPattern, uint64_t(c.type) << 32) << label(c);
        EXPECT_EQ(r.TypePattern, uint64_t(c.type) << 32) << label(c);
        EXPECT_EQ(r.GuidMask, 0xFFFFFFFF00000000ull) << label(c);
        EXPECT_EQ(r.CompanyPattern, 0u) << label(c);
        // Among the USB rows, types 15 and 16 are also the ones whose second ticks and time values
        // are not zero.
        EXPECT_EQ(r.CountOfCCDOFs, c.type >= 15 ? 2u : 1u) << label(c);
        EXPECT_EQ(r.reserved[0], 0) << "the reset clears the whole record";
    }
}

TEST(CameraTypeBuilders, UsbRecordDetails)
{
    InitCatalogueTables();
    CameraTypeInfo r;
    ASSERT_EQ(BuildCameraTypeInfo(11, 0, &r), 0);
    EXPECT_EQ(r.SensorX, 1280u);
    EXPECT_EQ(r.SensorY, 1024u);
    EXPECT_EQ(r.BitDepth, 10u);
    EXPECT_EQ(r.GuidPattern, 0x0000000B00000000ull);
    EXPECT_STREQ(r.AcqProps[1].AcqModeName, "1280 x 1024");
    // Type 11 has five modes, in entries 0 to 4, so entry 5 is the first one the mode step does
    // not touch.
    EXPECT_EQ(r.AcqProps[5].AcqModeId, -1) << "entries beyond the modes keep the reset";
    EXPECT_STREQ(r.AcqProps[5].AcqModeName, "unknown_mode");
    EXPECT_EQ(r.AcqProps[5].BinningFactor, 1u);

    // The same record is used again without clearing it, since a build starts with its own reset.
    ASSERT_EQ(BuildCameraTypeInfo(16, 0, &r), 0);
    EXPECT_EQ(r.SensorX, 2580u);
    EXPECT_EQ(r.BitDepth, 12u);
}

// Without the camera access library, a FireWire builder stops at the sensor step with 17 and
// the record keeps the identity, and for the type-3 builders the modes.
TEST(CameraTypeBuilders, FireWireBuildersWithoutTheLibrary)
{
    InitCatalogueTables();
    for (const BuilderCase& c : kCases) {
        if (isUsb(c.type)) {
            continue;
        }
        CameraTypeInfo r;
        // This result depends on no library being loaded in the process, which is why the fixture
        // further down unloads it after each of its tests.
        ASSERT_EQ(BuildCameraTypeInfo(c.type, int32_t(c.subtype), &r), 17) << label(c);
        expectIdentity(c, r);
        if (c.type == 3) {
            EXPECT_EQ(modeIds(r), c.ids) << label(c);
            EXPECT_EQ(r.DefaultAcqProps, 1) << label(c);
        } else {
            EXPECT_EQ(r.CountOfAMs, 0u) << label(c);
        }
        // The feature flags are set after the sensor step, so a build that stopped there leaves
        // them all zero.
        for (int f = 0; f < puxFeatCount; ++f) {
            EXPECT_EQ(r.SupportedFeatures[f], 0) << label(c) << " feature " << f;
        }
        EXPECT_EQ(r.GuidPattern >> 32, c.type == 19 ? 0x001C5D00u : 0x00044C00u) << label(c);
        // Unlike the USB records, where both patterns are equal, a FireWire TypePattern is the
        // lower half of GuidPattern: for type 0 that is 0x00140000.
        EXPECT_EQ(r.TypePattern, r.GuidPattern & 0xFFFFFFFFu) << label(c);
    }
}

TEST(CameraTypeBuilders, HandlePatternsOfTheFireWireTypes)
{
    struct Case {
        int32_t type;
        uint64_t pattern;
    };
    // Types 2 and 20 share a pattern, and so do 17 and 18, so a pattern alone does not identify
    // the type.
    for (const Case& c : {Case{0, 0x00044C0000140000}, Case{1, 0x00044C0000150000}, Case{2, 0x00044C0000180000},
                          Case{20, 0x00044C0000180000}, Case{3, 0x00044C0000170000}, Case{4, 0x00044C0000290000},
                          Case{5, 0x00044C00002C0000}, Case{17, 0x00044C0000100000}, Case{18, 0x00044C0000100000},
                          Case{19, 0x001C5D0000010000}}) {
        CameraTypeInfo r;
        // The result is ignored on purpose. The pattern is written before the sensor step, so it
        // is right even when the build ends with 17 for want of the library.
        BuildCameraTypeInfo(c.type, 0, &r);
        EXPECT_EQ(r.GuidPattern, c.pattern) << c.type;
    }
}

// The FireWire builders against the real camera access library: its own model table
// describes each type's handle pattern without a connected camera.
class FireWireBuilders : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitCatalogueTables();
        // The load returns the number of functions it found, so anything below kLumxNameCount
        // means an incomplete library. A failed assertion here keeps the test body from running,
        // but TearDown is still called.
        ASSERT_EQ(LoadCameraAccessLibrary(platform::programFolder().c_str(), nullptr, 0), int(kLumxNameCount));
        LumxCameraInfo probe{};
        // Asks for type 0 by its handle pattern 0x00044C0000140000, lower half first and then
        // upper half. A library that cannot answer this would make every row fail, so the tests
        // are skipped.
        if (LUMX_GetCameraInfo(0x00140000, 0x00044C00, &probe) != 0) {
            GTEST_SKIP() << "this build of the camera access library has no camera-model table yet";
        }
    }
    void TearDown() override { UnloadCameraAccessLibrary(); }
};

TEST_F(FireWireBuilders, EveryFireWireBuilder)
{
    for (const BuilderCase& c : kCases) {
        if (isUsb(c.type)) {
            continue;
        }
        CameraTypeInfo r;
        ASSERT_EQ(BuildCameraTypeInfo(c.type, int32_t(c.subtype), &r), 0) << label(c);
        expectIdentity(c, r);
        expectModes(c, r);
        LumxCameraInfo sensor{};
        // The library itself supplies the expected sensor size, depth and class, found through the
        // pattern the builder wrote. A wrong pattern would therefore fail here or compare against
        // another sensor.
        ASSERT_EQ(LUMX_GetCameraInfo(uint32_t(r.GuidPattern), uint32_t(r.GuidPattern >> 32), &sensor), 0) << label(c);
        EXPECT_EQ(r.SensorX, sensor.SensorWidth) << label(c);
        EXPECT_EQ(r.SensorY, sensor.SensorHeight) << label(c);
        EXPECT_EQ(r.BitDepth, sensor.BitDepth) << label(c);
        // Type 18 has the same handle pattern as type 17, so the library gives the same class for
        // both. The builder has to force monochrome for 18, and the expectation does the same.
        const bool colour = c.type != 18 && sensor.CameraClass != 0;
        EXPECT_EQ(r.ColorMask, c.type == 18 ? 0 : int32_t(sensor.CameraClass)) << label(c);
        expectFeatures(c, r, colour);
        // The mask leaves out the lowest 16 bits, which are zero in the patterns, so handles that
        // differ just there belong to the same type.
        EXPECT_EQ(r.GuidMask, 0xFFFFFFFFFFFF0000ull) << label(c);
        EXPECT_EQ(r.CompanyPattern, c.type == 19 ? 0x001C5D0000000000ull : 0x00044C0000000000ull) << label(c);
        EXPECT_EQ(r.CountOfCCDOFs, c.type == 0 || c.type == 4 || c.type == 5 ? 1u : 2u) << label(c);
    }
}

// The type-3 builders copy their modes before the sensor step, which then makes every entry a
// monochrome one of 2 bytes per sample, with shading from entry 1 on.
TEST_F(FireWireBuilders, SensorStepRewritesTheModesCopiedBeforeIt)
{
    CameraTypeInfo r;
    ASSERT_EQ(BuildCameraTypeInfo(3, 0, &r), 0);
    const AcqModeProps& raw = r.AcqProps[0];
    EXPECT_EQ(raw.Channels, 1u);
    EXPECT_EQ(raw.BlackShadingSupport, 0);
    // Looked up by mode id, not by position. The reference points into r and would show other
    // content after another build into the same record.
    const AcqModeProps& lowRes = type_info::FindMode(r, 2);  // three channels in the table
    EXPECT_EQ(lowRes.Channels, 1u);
    EXPECT_EQ(lowRes.BlackShadingSupport, 1);
    EXPECT_EQ(lowRes.WhiteShadingSupport, 1);
    EXPECT_EQ(lowRes.options.mCount, 0);
    EXPECT_EQ(lowRes.options.colMatrix[1], 255);
    // Entry 20 lies beyond the 13 modes of this builder. The table rows hold '#' at this place, so
    // 255 shows that the sensor step wrote it.
    EXPECT_EQ(r.AcqProps[20].options.colMatrix[5], 255) << "every entry gets the pattern";
    EXPECT_EQ(r.ColorCode, 0u);
}

// Mode names are not part of the static rows; they are filled in by InitCatalogueTables. Built too
// early, a record has the right count and ids but empty names, and it takes a second build after
// the call to get them.
TEST(CameraTypeBuilders, ModesBuiltBeforeInitHaveNoNames)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process, whose tables are not built yet
    // An expectation that failed inside the child process would not be reported by the parent, so
    // both findings are folded into the exit code. The results of the builds are not checked,
    // because the modes are copied before the sensor step can stop the build.
    EXPECT_EXIT(
        {
            CameraTypeInfo r;
            BuildCameraTypeInfo(3, 0, &r);
            const bool emptyBefore = r.CountOfAMs == 13 && r.AcqProps[10].AcqModeId == 10 && r.AcqProps[10].AcqModeName[0] == 0;
            InitCatalogueTables();
            BuildCameraTypeInfo(3, 0, &r);
            const bool namedAfter = std::strcmp(r.AcqProps[10].AcqModeName, "4080 x 3072 9x Scan") == 0;
            std::exit(emptyBefore && namedAfter ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(CameraTypeBuilders, FailuresOfTheArguments)
{
    EXPECT_EQ(BuildCameraTypeInfo(2, 0, nullptr), 8);
    CameraTypeInfo r;
    // With a usable record but an unknown type, the build still resets the record before it
    // returns 8. The non-zero fill proves that the values below come from that reset.
    std::memset(&r, 0x5A, sizeof r);
    EXPECT_EQ(BuildCameraTypeInfo(21, 0, &r), 8);
    EXPECT_STREQ(r.TypeName, "unknown_type");
    EXPECT_EQ(r.type, -1);
    EXPECT_EQ(double(r.GainRange[1]), 0.0) << "the builders' reset leaves the gain range zero";
    EXPECT_EQ(r.AcqProps[25].BinningFactor, 1u);
    EXPECT_EQ(BuildCameraTypeInfo(2, 37, &r), 8);
}

TEST(CameraTypeRecord, ModeStepCopiesTheEnabledRowsTheFilterAccepts)
{
    InitCatalogueTables();
    CameraTypeInfo r;
    type_info::ResetForBuild(r);
    // Type 0 has 11 rows in the table; two are disabled, which leaves the nine ids below.
    type_info::AddModesFromTable(r, 0, type_info::ModeFilterAll);
    EXPECT_EQ(modeIds(r), (Ids{0, 1, 2, 3, 5, 6, 7, 8, 13})) << "the disabled ids 4 and 12 are left out";
    EXPECT_EQ(r.DefaultAcqProps, 3);

    // A second call starts again at entry 0 instead of appending, so the type 2 modes replace
    // those of type 0.
    type_info::AddModesFromTable(r, 2, type_info::ModeFilterAll);
    EXPECT_EQ(r.AcqProps[8].AcqModeId, 8);
    EXPECT_STREQ(r.AcqProps[8].AcqModeName, "4080 x 3072 9x Scan");
    EXPECT_EQ(r.AcqProps[13].DimX, 640u);

    // The filter lets 11 modes through and packs them into entries 0 to 10, so id 11 now sits in
    // entry 8. Entry 11 lies outside the count and still holds id 11 from the unfiltered call
    // before.
    type_info::AddModesFromTable(r, 2, type_info::ModeFilterSingleOr9Shot);
    EXPECT_EQ(r.CountOfAMs, 11u);
    EXPECT_EQ(r.AcqProps[11].AcqModeId, 11) << "entries beyond the copied ones keep what they held";

    // Without rows the call leaves the count as it was, so a caller who expects an empty list has
    // to reset the record first.
    type_info::AddModesFromTable(r, 20, type_info::ModeFilterAll);
    EXPECT_EQ(r.CountOfAMs, 11u) << "type 20 has no rows of its own";
}

TEST(CameraTypeRecord, DefaultsAndModeLookup)
{
    CameraTypeInfo r;
    type_info::SetDefaults(r);
    EXPECT_EQ(double(r.GainRange[0]), 1.0);
    EXPECT_EQ(double(r.GainRange[1]), 1.0);
    // SetDefaults and ResetForBuild differ: here the gain range is 1 to 1 and the binning factor
    // 0, while the builders' reset leaves a gain range of zero and a factor of 1.
    EXPECT_EQ(r.AcqProps[0].BinningFactor, 0u);
    EXPECT_STREQ(r.AcqProps[25].AcqModeName, "unknown_mode");

    const AcqModeProps& fallback = type_info::DefaultModeEntry();
    EXPECT_EQ(fallback.AcqModeId, -1);
    EXPECT_STREQ(fallback.AcqModeName, "unknown_mode");
    EXPECT_EQ(fallback.DimX, 0u);
    // Unused entries carry the id -1, so searching them would find a match. The address is
    // compared to show that the shared fallback is returned and not such an entry.
    EXPECT_EQ(&type_info::FindMode(r, -1), &fallback) << "CountOfAMs 0 has no usable mode";

    InitCatalogueTables();
    ASSERT_EQ(BuildCameraTypeInfo(15, 0, &r), 0);
    // Type 15 has the modes 0 to 8, so 8 is the last id found in the record and 9 already yields
    // the fallback.
    EXPECT_EQ(&type_info::FindMode(r, 8), &r.AcqProps[8]);
    EXPECT_EQ(&type_info::FindMode(r, 9), &fallback);
    EXPECT_TRUE(type_info::SupportsShading(r, 1));
    EXPECT_FALSE(type_info::SupportsShading(r, 0)) << "the raw mode has no shading";
    EXPECT_FALSE(type_info::SupportsShading(r, 42));

    // A count above the 26 entries is treated as unusable: even the id in entry 0, which exists,
    // gives the fallback.
    r.CountOfAMs = 27;
    EXPECT_EQ(&type_info::FindMode(r, r.AcqProps[0].AcqModeId), &fallback);
}

}  // namespace
}  // namespace vyk::driver
