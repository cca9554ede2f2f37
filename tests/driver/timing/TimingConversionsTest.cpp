// The stateless exposure conversions, type by type. Expected values are worked out by hand
// from the cameras' clocks; the working is in the comments.
#include "driver/api/timing.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <cstdint>

namespace vyk::driver {
namespace {

struct ValueCase {
    const char* what;
    uint64_t got;
    uint64_t expected;
};

void expectAll(std::initializer_list<ValueCase> cases)
{
    for (const ValueCase& c : cases) {
        EXPECT_EQ(c.got, c.expected) << c.what;
    }
}

TEST(TimingTicks, PlainTicksOfTypesZeroAndOne)
{
    expectAll({
        // (100 * 12288 - 2207) / 2288 = 1226593 / 2288
        {"type 0: 100 ms", MSecToTicksByType(0, 100, 0, 0, 0, 0), 536},
        // (536 * 2288 + 9495) / 12288 = 1235863 / 12288
        {"type 0: 536 ticks in ms", TicksToMSecByType(0, 536, 0, 0), 100},
        {"type 0: 100000 us", MicroSecondsToTicksByType(100000, 0, 0, 0), 536},
        // (536 * 2288000 + 3357144) / 12288 = 1229725144 / 12288
        {"type 0: 536 ticks in us", TicksToMicroSecondsByType(536, 0, 0, 0), 100075},
        {"type 0: 0 ms", MSecToTicksByType(0, 0, 0, 0, 0, 0), 0},
        {"type 0: 1 us (a negative quotient truncates to 0)", MicroSecondsToTicksByType(1, 0, 0, 0), 0},
        {"type 0: 10^9 us clamps", MicroSecondsToTicksByType(1000000000, 0, 0, 0), 1048575},
        {"type 0: speed 2 is no speed", MicroSecondsToTicksByType(100000, 0, 0, 2), 0},
        // (100 * 18432 - 1690 + 1447) / 2894 = 1842957 / 2894
        {"type 1 mode 0: 100 ms", MSecToTicksByType(1, 100, 0, 0, 0, 0), 636},
        // (100 * 18432 - 1746 + 1447) / 2894 = 1842901 / 2894
        {"type 1 mode 1: 100 ms", MSecToTicksByType(1, 100, 1, 0, 0, 0), 636},
        {"type 1: 0 ms", MSecToTicksByType(1, 0, 0, 0, 0, 0), 0},
        // (1690 + 636 * 2894 + 9216) / 18432 = 1851490 / 18432
        {"type 1: 636 ticks in ms", TicksToMSecByType(1, 636, 0, 0), 100},
        // ((1447 - 1690) * 1000 + 100000 * 18432) / 2894000 = 1842957000 / 2894000
        {"type 1: 100000 us", MicroSecondsToTicksByType(100000, 1, 0, 0), 636},
        // ((1690 + 636 * 2894) * 1000 + 9216) / 18432 = 1842283216 / 18432
        {"type 1: 636 ticks in us", TicksToMicroSecondsByType(636, 1, 0, 0), 99950},
        {"type 1 runs at speed 1 whatever the speed asked", MicroSecondsToTicksByType(1000000000, 1, 0, 7), 1048575},
        {"type 1: mode 14 has no offset", MSecToTicksByType(1, 100, 14, 0, 0, 0), 0},
    });
}

TEST(TimingTicks, LinesOfTypesTwoThreeNineteenAndTwenty)
{
    expectAll({
        // 12288 * 100 = 1228800 clocks; (1228800 - 2303 + 896) / 1791
        {"type 2: 100 ms", MSecToTicksByType(2, 100, 0, 0, 0, 0), 685},
        {"type 3: 100 ms", MSecToTicksByType(3, 100, 0, 0, 0, 0), 685},
        // ((685 * 1791 + 2303) * 1000 + 6144) / 12288 = 1229144144 / 12288
        {"type 2: 685 lines in us", TicksToMicroSecondsByType(685, 2, 0, 0), 100028},
        {"type 3: 685 lines in ms", TicksToMSecByType(3, 685, 0, 0), 100},
        // 24576 * 100 = 2457600; (2457600 - 1407) / 1791
        {"type 2 speed 1: 100 ms", MSecToTicksByType(2, 100, 0, 1, 0, 0), 1371},
        // ((1371 * 1791 + 2303) * 1000 + 12288) / 24576
        {"type 2 speed 1: 1371 lines in us", TicksToMicroSecondsByType(1371, 2, 0, 1), 100007},
        // (187 * 12288 + 500) / 1000 = 2298 clocks, below the base of 2303
        {"type 2: below one line", MicroSecondsToTicksByType(187, 2, 0, 0), 0},
        {"type 3: 10^9 us clamps", MicroSecondsToTicksByType(1000000000, 3, 0, 0), 4194303},
        {"type 19: 10^9 us clamps", MicroSecondsToTicksByType(1000000000, 19, 0, 0), 4194303},
        // 12288000 clocks; (12288000 - 1407) / 1791: type 20 converts like type 2
        {"type 20: 1 s", MicroSecondsToTicksByType(1000000, 20, 0, 0), 6860},
        {"type 20: 10^9 us clamps to type 2's limit", MicroSecondsToTicksByType(1000000000, 20, 0, 0), 4194303},
        {"type 20 speed 1: 10^9 us", MicroSecondsToTicksByType(1000000000, 20, 0, 1), 4194303},
        {"type 2: speed 2", MSecToTicksByType(2, 100, 0, 2, 0, 0), 0},
        {"type 21: unknown", MSecToTicksByType(21, 100, 0, 0, 0, 0), 0},
        {"type 6: USB types have no conversion here", TicksToMicroSecondsByType(100, 6, 0, 0), 0},
    });
}

TEST(TimingTicks, HandlesClassifyTheirType)
{
    const CameraGuid type2 = makeGuid(0x00188000, 0x00044C00);
    const CameraGuid usb = makeGuid(1, 7);
    EXPECT_EQ(MSecToTicksForGuid(type2, 100, 0, 0), 685u);
    EXPECT_EQ(TicksToMSecForGuid(type2, 685, 0, 0), 100u);
    // The catalogue's limit of the 0x3FFFFF-line types: 4194303 lines at speed 0 and 1.
    EXPECT_EQ(TicksToMSecForGuid(type2, 4194303, 0, 0), 611328u);
    EXPECT_EQ(TicksToMSecForGuid(type2, 4194303, 0, 1), 305664u);
    EXPECT_EQ(MSecToTicksForGuid(usb, 100, 0, 0), 0u);
    EXPECT_EQ(TicksToMSecForGuid(makeGuid(0, 0x12345678), 100, 0, 0), 0u);
}

TEST(TimingTt, PairsOfTicks)
{
    struct PairCase {
        uint64_t ticks;
        Tt pair;
    };
    for (const PairCase& c : std::initializer_list<PairCase>{
             {0, {0, 800}}, {799, {0, 800}}, {2303, {0, 2303}}, {2304, {1, 0}}, {4094, {1, 1790}}, {4095, {2, 0}}}) {
        const Tt got = TicksToTt(c.ticks);
        EXPECT_EQ(got.stdTicks, c.pair.stdTicks) << c.ticks;
        EXPECT_EQ(got.addTicks, c.pair.addTicks) << c.ticks;
    }
    EXPECT_EQ(TtToTicks(0, 500), 800u);
    EXPECT_EQ(TtToTicks(0, 3000), 2303u);
    EXPECT_EQ(TtToTicks(2, 5), 4100u);
    // 2^32 lines do not fit 32 bits: (0x100000000 - 1) * 1791 + 2304
    EXPECT_EQ(TtToTicks(0xFFFFFFFF, 0), 0xFFFFFFFEull * 1791 + 2304);

    for (const PairCase& c : std::initializer_list<PairCase>{
             {0, {0, 1503}}, {800, {0, 1503}}, {2303, {0, 0}}, {2304, {1, 1790}}, {4094, {1, 0}}}) {
        const Tt got = TicksToTtComplement(c.ticks);
        EXPECT_EQ(got.stdTicks, c.pair.stdTicks) << c.ticks;
        EXPECT_EQ(got.addTicks, c.pair.addTicks) << c.ticks;
    }
}

TEST(TimingTt, ConversionsByType)
{
    // 1228800 clocks: d = 1226496 = 684 * 1791 + 1452
    const Tt tt100 = MSecToTtByType(2, true, 100, 0, 0, false);
    EXPECT_EQ(tt100.stdTicks, 685u);
    EXPECT_EQ(tt100.addTicks, 1452u);
    EXPECT_EQ(TtToMSecByType(2, true, 685, 1452, 0, 0), 100u);
    // 1228800 clocks * 1000 + 6144, over 12288
    EXPECT_EQ(TtToMicroSecondsByType(2, 685, 1452, 0, 0), 100000u);
    EXPECT_EQ(TtToNanoSecondsByType(20, true, 685, 1452, 0), 100000000u);
    const Tt fromNs = NanoSecondsToTtByType(19, true, 100000000, 0, 0, false);
    EXPECT_EQ(fromNs.stdTicks, 685u);
    EXPECT_EQ(fromNs.addTicks, 1452u);

    // Without pairs: nothing, except the line count of a microsecond time.
    EXPECT_EQ(MSecToTtByType(2, false, 100, 0, 0, false).stdTicks, 0u);
    EXPECT_EQ(TtToMSecByType(2, false, 685, 1452, 0, 0), 0u);
    const Tt lines = MicroSecondsToTtByType(2, false, 100000, 0, 0, false);
    EXPECT_EQ(lines.stdTicks, 685u);
    EXPECT_EQ(lines.addTicks, 0u);

    // Types 0 and 1 answer plain ticks in the low word.
    EXPECT_EQ(MSecToTtByType(0, true, 100, 0, 0, false).stdTicks, 536u);
    EXPECT_EQ(MSecToTtByType(1, true, 0, 0, 0, false).stdTicks, 0u);
    EXPECT_EQ(MicroSecondsToTtByType(0, false, 100000, 0, 0, false).stdTicks, 536u);
    EXPECT_EQ(TtToMicroSecondsByType(0, 536, 0, 0, 0), 100075u);
    EXPECT_EQ(TtToMSecByType(5, true, 100, 0, 0, 0), 0u);
}

TEST(TimingTt, BinningCorrectionDividesTheClocksBeforeTheSplit)
{
    // Mode row 40 is type 3's mode 14: (1000 + 41) / 81.
    EXPECT_EQ(TimingRowOfMode(3, 14), 40);
    EXPECT_EQ(ApplyBinningCorrection(40, 1000), 12u);
    EXPECT_EQ(ApplyBinningCorrection(20, 1000), 1000u);
    // Types 19 and 20 use type 2's rows: mode 5 is row 18, (1000 + 2) / 3.
    EXPECT_EQ(ApplyBinningCorrection(TimingRowOfMode(20, 5), 1000), 334u);
    // Type 3 mode 8 is row 34: (1228800 + 13) / 25 = 49152; d = 46848 = 26 * 1791 + 282.
    const Tt binned = MSecToTtByType(3, true, 100, 8, 0, true);
    EXPECT_EQ(binned.stdTicks, 27u);
    EXPECT_EQ(binned.addTicks, 282u);
    const Tt unbinned = MSecToTtByType(3, true, 100, 8, 0, false);
    EXPECT_EQ(unbinned.stdTicks, 685u);
}

TEST(TimingType4, LineLengthOfEachBranch)
{
    struct LineCase {
        const char* branch;
        int32_t index;
        uint32_t b;
        uint32_t expected;
    };
    for (const LineCase& c : std::initializer_list<LineCase>{
             // index 1, 2b = 200: extra = (1313 - 200) / 2 = 556; 716 + 100 + 556 over 673 + 316 + 316
             {"index 1, 140 < 2b <= 1312", 1, 100, 1372},
             // 2b = 1400: no extra; 716 + 700 = 1416 over 1305
             {"index 1, 2b above 1312", 1, 700, 1416},
             // 2b = 140 is not above 140: 716 + 70 = 786 under the minimum 1305
             {"index 1, 2b at 140", 1, 70, 1305},
             // minimum 999 + 2 * 316 + 316 = 1947 over 1034 + 50
             {"index 2", 2, 50, 1947},
             {"index 3 folds to 2", 3, 50, 1947},
             // 1034 + 1000 = 2034 over 1947
             {"index 2, long line", 2, 1000, 2034},
             // extra = 636 - 500; 390 + 500 + 136 over 331 + 316
             {"index 0, b in 452-631", 0, 500, 1026},
             // extra = 531 - 400; 390 + 400 + 131
             {"index 0, b in 362-451", 0, 400, 921},
             // extra = 169; 390 + 355 + 169
             {"index 0, b in 352-361", 0, 355, 914},
             // c = 132: minimum 331 + 132 + 316 = 779 over 390 + 100
             {"index 0, b below 352", 0, 100, 779},
             // c = 800 - 631 = 169: minimum 816; 390 + 800 = 1190
             {"index 0, b in 632-991", 0, 800, 1190},
             // no extra, no c: 390 + 1000
             {"index 0, b from 992", 0, 1000, 1390},
             {"any other index counts as 0", 7, 100, 779},
         }) {
        EXPECT_EQ(ReadoutLineTicks(c.index, c.b), c.expected) << c.branch;
    }
    uint32_t minimum = 0;
    ReadoutLineTicks(1, 100, &minimum);
    EXPECT_EQ(minimum, 1305u);
}

TEST(TimingType4, ConversionsWithTheLineLength)
{
    EXPECT_EQ(LineIndexOfMode(3), 2);
    EXPECT_EQ(LineIndexOfMode(5), 0);
    EXPECT_EQ(LineIndexOfRow(47), 3);
    EXPECT_EQ(LineIndexOfRow(48), 0);
    expectAll({
        // mode 3: index 2, L = 1947; (36864 * 100000 + 1947 * 500) / 1947000 = 3687373500 / 1947000
        {"100 ms in us", MicroSecondsToTicksWithOffset(100000, 4, 3, 0, 50), 1893},
        // clamped to 3 s: (36864 * 3000000 + 973500) / 1947000
        {"5 s clamps to 3 s", MicroSecondsToTicksWithOffset(5000000, 4, 3, 0, 50), 56801},
        // mode 0, line parameter 0: L = 779; (36864000 + 389500) / 779000
        {"1 ms at the shortest line", MicroSecondsToTicksWithOffset(1000, 4, 0, 0, 0), 47},
        // (1947 * 1000 * 1893 + 18432) / 36864 = 3685689432 / 36864
        {"1893 lines in us", TicksToMicroSecondsWithOffset(1893, 4, 3, 0, 50), 99980},
        // (36864 * 100 + 1947 / 2) / 1947 = 3687373 / 1947
        {"100 ms in lines", MSecToTicksType4(3, 100, 4, 0, 50), 1893},
        {"5000 ms clamps to 3000", MSecToTicksType4(3, 5000, 4, 0, 50), 56801},
        {"type 4 through the by-type conversion", MSecToTicksByType(4, 100, 3, 0, 50, 0), 1893},
        {"other types have no line length", MSecToTicksType4(3, 100, 2, 0, 50), 0},
        {"the by-type microsecond conversion leaves type 4 out", MicroSecondsToTicksByType(100000, 4, 3, 0), 0},
        {"the record conversion leaves type 4 out", TicksToMicroSecondsForRecord({1893, 4, 3, 0, 50, 0}), 0},
    });
    // Model code 41 is type 4.
    EXPECT_EQ(MSecToTicksType4ForGuid(makeGuid(0x00290000, 0x00044C00), 100, 3, 0, 50), 1893u);
}

TEST(TimingType5, QuantiserOfEachBranch)
{
    struct GridCase {
        const char* branch;
        uint32_t v;
        uint32_t offset;
        int32_t row;
        uint32_t expected;
    };
    for (const GridCase& c : std::initializer_list<GridCase>{
             // row 0: x = 100 + 3834 below the base 5675, n = 0
             {"below the base", 100, 0, 0, 5675},
             // row 0: x = 103834, n = (103834 - 5675) / 3835 = 25; 5675 + 3835 * 25
             {"row 0 on its grid", 100000, 0, 0, 101550},
             // row 2: x0 = 14689 below 162910 takes the second set; x = 13834, n = 2; 5675 + 2 * 3835
             {"second step set (x0 below base[0])", 10000, 0, 2, 13345},
             // row 2: x0 = 833580, n = 143 = g - 1 keeps g - 2: 162910 + 4690 * 142
             {"last of a group folds back", 828891, 0, 2, 828890},
             // n = 144 starts the next group: 162910 + 4690 * 144
             {"next group", 833581, 0, 2, 838270},
             // row 8: v + 386050 = 486050; x0 = 490739, n = 12; 431360 + 4690 * 12 - 386050
             {"row 8 with its offset", 100000, 386050, 8, 101590},
             {"a row above 8 gives 0", 1000, 0, 9, 0},
             {"a negative row gives 0", 1000, 0, -1, 0},
         }) {
        EXPECT_EQ(Type5Quantise(c.v, c.offset, 0, c.row), c.expected) << c.branch;
    }
    // p + q = 450000 from 436050: (13950 / 4690) * 4690 + 436050 - 50000
    EXPECT_EQ(Type5Offset(400000, 50000, 8), 395430u);
    EXPECT_EQ(Type5Offset(100000, 50000, 8), 386050u);
    EXPECT_EQ(Type5Offset(400000, 50000, 7), 0u);
    EXPECT_EQ(Type5RowOfMode(1), 8);
    EXPECT_EQ(Type5RowOfMode(9), -1);
}

TEST(TimingType5, ClocksOfTimes)
{
    expectAll({
        // mode 4 is row 0: v = (32768 * 3000 + 500) / 1000 = 98304, then as "row 0 on its grid"
        {"3 ms, mode 4", TimeToTicksType5({3000, 5, 4, 0, 0, 0}), 101550},
        // mode 1 is row 8 with offset 386050: 98304 + 386050, n = 12; 487640 - 386050
        {"3 ms, mode 1 with readout values", TimeToTicksType5({3000, 5, 1, 0, 100000, 50000}), 101590},
        {"3 ms through milliseconds", MSecToTicksType5(3, 4, 0, 0, 0), 101550},
        {"3 ms through the by-type conversion", MSecToTicksByType(5, 3, 4, 0, 0, 0), 101550},
        {"mode 9 has no row", TimeToTicksType5({3000, 5, 9, 0, 0, 0}), 0},
        {"only type 5", TimeToTicksType5({3000, 4, 4, 0, 0, 0}), 0},
        // (101550 * 1000 + 500) / 32768 = 101550500 / 32768
        {"101550 clocks in us", TicksToMicroSecondsForRecord({101550, 5, 4, 0, 0, 0}), 3099},
        {"the record conversion of type 2", TicksToMicroSecondsForRecord({685, 2, 0, 0, 0, 0}), 100028},
    });
}

TEST(TimingWait, ImageWaitTimeout)
{
    // d = 2 * 10 * 100 = 2000: 1000 * 3 + 2000 / 8192 + 2000 * 3 / 500
    EXPECT_EQ(ImageWaitTimeout({100, 10, 8, 2, 3}, 1000, 3), 3012u);
    // d = 10^6: 10^6 / 8192 = 122; a DIB counts three channels: 3 * 10^6 / 500 = 6000
    EXPECT_EQ(ImageWaitTimeout({1000, 1000, 8, 1, uint32_t(PUX_CHANNELS_DIB)}, 0, 0), 6122u);
    EXPECT_EQ(ImageWaitTimeout({1000, 1000, 8, 1, 1}, 0, 0), 2122u);

    // A floor lengthens only the waits below it.
    SetImageWaitFloor(3000);
    EXPECT_EQ(ImageWaitTimeout({1000, 1000, 8, 1, 1}, 0, 0), 3000u);
    EXPECT_EQ(ImageWaitTimeout({1000, 1000, 8, 1, uint32_t(PUX_CHANNELS_DIB)}, 0, 0), 6122u);
    SetImageWaitFloor(0);
}

TEST(TimingWait, TheWaitFloorFromTheEnvironment)
{
    const struct {
        const char* text;
        uint32_t floor;
    } cases[] = {{nullptr, 0}, {"60000", 60000}, {"600000", 600000}, {"600001", 0},
                 {"", 0},      {"-5", 0},        {"12ms", 0},         {"99999999999", 0}};
    for (const auto& c : cases) {
        if (c.text) {
            setenv("VYK_PUX_IMAGE_WAIT_FLOOR_MS", c.text, 1);
        } else {
            unsetenv("VYK_PUX_IMAGE_WAIT_FLOOR_MS");
        }
        EXPECT_EQ(ImageWaitFloorFromEnvironment(), c.floor) << (c.text ? c.text : "unset");
    }
    unsetenv("VYK_PUX_IMAGE_WAIT_FLOOR_MS");
}

}  // namespace
}  // namespace vyk::driver
