// The computations behind a USB camera's settings, over capability records as the USB library
// fills them.
#include "driver/cameras/UsbCapabilities.h"
#include "driver/cameras/UsbExposure.h"
#include "driver/cameras/UsbGain.h"
#include "driver/cameras/UsbGamma.h"
#include "driver/cameras/UsbHostSteps.h"
#include "driver/cameras/UsbReferenceRecords.h"
#include "driver/cameras/UsbTriggerLines.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <vector>

namespace vyk::driver {
namespace {

// Writes the low width bytes of value in little-endian order, as the records store them: 1100, or
// 0x044C, with width 2 becomes 4C 04.
void put(std::vector<uint8_t>& bytes, size_t at, uint32_t value, size_t width)
{
    // Grows the buffer but never shrinks it. New bytes are zero, so fields that a test skips read
    // as 0.
    if (bytes.size() < at + width) {
        bytes.resize(at + width);
    }
    for (size_t i = 0; i < width; ++i) {
        bytes[at + i] = uint8_t(value >> (8 * i));
    }
}

// Twelve bytes for each range: minimum, maximum and step. The offset is a copy, so the caller's
// position does not move.
void putRanges(std::vector<uint8_t>& caps, size_t at, std::initializer_list<UsbRange> ranges)
{
    for (const UsbRange& r : ranges) {
        put(caps, at, r.minimum, 4);
        put(caps, at + 4, r.maximum, 4);
        put(caps, at + 8, r.step, 4);
        at += 12;
    }
}

// An exposure capability: u32 count, then the ranges.
std::vector<uint8_t> ExposureCaps(std::initializer_list<UsbRange> ranges, uint32_t count = 0)
{
    std::vector<uint8_t> caps;
    // A count other than 0 replaces the true number, which lets a test announce more ranges than
    // it stores.
    put(caps, 0, count ? count : uint32_t(ranges.size()), 4);
    putRanges(caps, 4, ranges);
    return caps;
}

std::vector<uint8_t> GainCaps(uint16_t defaultGain, std::initializer_list<UsbRange> ranges)
{
    // The header takes 8 bytes, with the number of ranges at offset 2 and the default gain at 6;
    // the ranges start right behind it.
    std::vector<uint8_t> caps(8);
    put(caps, 2, uint32_t(ranges.size()), 2);
    put(caps, 6, defaultGain, 2);
    putRanges(caps, 8, ranges);
    return caps;
}

// The gap between 1000 and 2000 and the different steps, 10 and 100, are what the exposure tests
// below turn on.
const std::vector<UsbRange> kTwoRanges = UsbExposureRanges(ExposureCaps({{100, 1000, 10}, {2000, 100000, 100}}));

TEST(UsbCapabilities, CountsBeyondTheBufferAndZeroSteps)
{
    // Three ranges announced, two stored: only what lies in the buffer is read.
    const auto ranges = UsbExposureRanges(ExposureCaps({{100, 1000, 0}, {2000, 3000, 5}}, 3));
    ASSERT_EQ(ranges.size(), 2u);
    EXPECT_EQ(ranges[0].step, 1u);
    EXPECT_EQ(ranges[1].step, 5u);
    EXPECT_TRUE(UsbExposureRanges(std::vector<uint8_t>(3)).empty());

    // Room for one entry, whose divisor lies at 4 + 10 = 14. Index 1 is inside the announced five
    // but outside the buffer, and index 5 is outside both; neither gives a divisor.
    std::vector<uint8_t> measured(4 + 12);
    put(measured, 0, 5, 4);  // five entries announced, one stored
    put(measured, 14, 8, 2);
    EXPECT_EQ(UsbMeasuredDivisor(measured, 0), 8);
    EXPECT_FALSE(UsbMeasuredDivisor(measured, 1));
    EXPECT_FALSE(UsbMeasuredDivisor(measured, 5));

    // The flags of the lines lie 16 bytes apart, at 12 and 28. A third would be at 44, past the 30
    // bytes, so the result stops at two although four are announced.
    std::vector<uint8_t> trigger(30);
    put(trigger, 0, 4, 2);  // four lines announced, two inside the buffer
    trigger[12] = kTriggerOutputLine;
    trigger[28] = kTriggerInputLine;
    EXPECT_EQ(UsbTriggerLineFlags(trigger), (std::vector<uint8_t>{kTriggerOutputLine, kTriggerInputLine}));

    EXPECT_EQ(UsbGammaCapabilities(std::vector<uint8_t>(12))->step, 1u);
    EXPECT_EQ(UsbCoolingCapabilities(std::vector<uint8_t>{0, 10, 50, 0})->step, 1);
}

// Requests go to the nearest allowed value, and ties go up. In the first range 155 is 5.5 steps
// above 100 and becomes 160. In the gap 1499 is nearer to 1000, while 1500, the middle, goes to
// 2000. Values outside all ranges are held at the ends, and kExposureUnset passes through
// unchanged.
TEST(UsbExposure, Quantisation)
{
    const struct {
        uint64_t request;
        uint32_t expected;
    } cases[] = {
        {155, 160},   {1499, 1000},     {1500, 2000},
        {50, 100},    {200000, 100000}, {1000, 1000},
        {2049, 2000}, {2050, 2100},     {kExposureUnset, kExposureUnset},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(QuantiseExposure(kTwoRanges, c.request), c.expected) << c.request;
    }
    // Without ranges there is no value to choose, so the result is 0.
    EXPECT_EQ(QuantiseExposure({}, 155), 0u);
    // A step of 0 in the record quantises as a step of 1.
    const auto zeroStep = UsbExposureRanges(ExposureCaps({{100, 1000, 0}}));
    EXPECT_EQ(QuantiseExposure(zeroStep, 155), 155u);
}

// The tolerance is half a step, and at the edge of a range the direction of the request decides
// whose step counts. From 2000 downwards it is 5, so 1996 is within and 1994 is not; upwards it is
// 50, so 2049 is within and 2051 is not. An unset last value is never within, so a first request
// is not swallowed.
TEST(UsbExposure, ToleranceAtTheLastAppliedValue)
{
    const struct {
        uint32_t last;
        uint32_t request;
        bool within;
    } cases[] = {
        {160, 164, true},                            // inside a range: half its step
        {160, 166, false},   {2000, 1996, true},     // at a minimum, below: the previous range's step (10)
        {2000, 1994, false}, {100, 1, true},         // the first minimum, below: twice the minimum
        {1000, 1040, true},                          // at a maximum, above: the next range's step (100)
        {1000, 1051, false}, {100000, 900000, true},  // the last maximum, above: never a call
        {2000, 2049, true},                          // at a minimum, above: the range's own step
        {2000, 2051, false}, {kExposureUnset, 160, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WithinExposureTolerance(kTwoRanges, c.last, c.request), c.within) << c.last << " " << c.request;
    }
}

// The factor times 1000 is fitted to the ranges. 1.112 gives 1112, or 4.48 steps of 25 above 1000,
// and goes to 1100; 1.113 gives 4.52 steps and goes to 1125. Between the ranges 4.4 is nearer to
// 4000, and 4.5, the middle, goes up to 5000.
TEST(UsbGain, Quantisation)
{
    const auto caps = UsbGainCapabilities(GainCaps(1100, {{1000, 4000, 25}, {5000, 8000, 100}}));
    ASSERT_TRUE(caps);
    EXPECT_EQ(caps->defaultGain, 1100);
    const struct {
        double factor;
        uint32_t expected;
    } cases[] = {
        {0.5, 1000}, {1.1, 1100}, {1.112, 1100}, {1.113, 1125},  {4.4, 4000},
        {4.5, 5000}, {9.0, 8000}, {5.05, 5100},  {1.0004, 1000},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(QuantiseGain(&*caps, c.factor), c.expected) << c.factor;
    }
    // Without capabilities there is nothing to fit to, so even a factor below 1 is just multiplied
    // by 1000.
    EXPECT_EQ(QuantiseGain(nullptr, 0.5), 500u);
    // A step of 0 quantises as a step of 1.
    const auto zeroStep = UsbGainCapabilities(GainCaps(1000, {{1000, 4000, 0}}));
    EXPECT_EQ(QuantiseGain(&*zeroStep, 1.2345), 1235u);
}

TEST(UsbGain, AnalogGainFollowsTheGain)
{
    // Minimum, maximum and default. The default is scaled by gain / base gain and by the factor,
    // then held within the limits: 40 x 2000 / 1000 = 80, while a gain of 8000 would give 320 and
    // is cut to 200, and one of 100 would give 4 and is raised to 10.
    const UsbAnalogGainCaps caps{10, 200, 40};
    EXPECT_EQ(AnalogGainFor(2000, 1000, 1.0, caps), 80);
    EXPECT_EQ(AnalogGainFor(1000, 1000, 1.5, caps), 60);
    EXPECT_EQ(AnalogGainFor(8000, 1000, 1.0, caps), 200);
    EXPECT_EQ(AnalogGainFor(100, 1000, 1.0, caps), 10);
}

TEST(UsbGamma, CameraValue)
{
    // The camera takes 1000 / gamma, held between 300 and 3000 in steps of 50. With gamma off the
    // value is 1000 whatever gamma is given.
    const UsbRange caps{300, 3000, 50};
    const struct {
        bool on;
        double gamma;
        uint32_t expected;
    } cases[] = {
        {false, 2.2, 1000}, {true, 1.0, 1000}, {true, 2.0, 500}, {true, 2.2, 450},  // 455 off the step
        {true, 10.0, 300},  // 5.0 at most: 200, raised to the minimum
        {true, 0.1, 3000},  // 0.2 at least: 5000, cut to the maximum
    };
    for (const auto& c : cases) {
        EXPECT_EQ(UsbCameraGammaValue(caps, c.on, c.gamma), c.expected) << c.gamma;
    }
}

TEST(UsbGamma, HostTables)
{
    UsbGammaTables tables;
    ASSERT_TRUE(tables.Build(1.0, 12));
    ASSERT_EQ(tables.Table16().size(), 4096u);
    for (size_t i = 0; i < 4096; ++i) {
        ASSERT_EQ(tables.Table16()[i], i);
        // The reduced table goes from the camera's depth to 8 bits, which for 12 bits drops the
        // lowest 4.
        ASSERT_EQ(tables.Reduced()[i], i >> 4);
    }
    for (size_t i = 0; i < 256; ++i) {
        ASSERT_EQ(tables.Table8()[i], i);
    }
    // Building again on the same object replaces the earlier tables: the size falls from 4096 to
    // 1024, and the brightest value still maps to the brightest, 1023 or 255 when reduced.
    ASSERT_TRUE(tables.Build(2.2, 10));
    EXPECT_EQ(tables.Table16().size(), 1024u);
    EXPECT_EQ(tables.Table16()[1023], 1023);
    EXPECT_NE(tables.Table16()[512], 512);  // a gamma other than 1 moves the middle
    EXPECT_EQ(tables.Reduced()[1023], 255);
}

// Transfer 4 picks kind 0 and transfer 2 kind 1 at both 12 and 14 bits; the other transfers with a
// table get kind 2 up to 12 bits and kind 3 at 14. Depths of 8 and 16 bits and transfer 219 have
// none.
TEST(UsbGamma, TableKindByDepthAndTransfer)
{
    const struct {
        uint32_t bits;
        int32_t transfer;
        int kind;  // -1 none
    } cases[] = {
        {12, 2, 1}, {12, 4, 0}, {10, 0, 2}, {10, 1, 2}, {12, 3, 2},    {14, 2, 1},
        {14, 4, 0}, {14, 0, 3}, {14, 3, 3}, {8, 0, -1}, {12, 219, -1}, {16, 2, -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(UsbGammaTableKind(c.bits, c.transfer).value_or(-1), c.kind) << c.bits << " " << c.transfer;
    }
}

TEST(UsbGamma, AppliedToPlanes)
{
    UsbGammaTables tables;
    ASSERT_TRUE(tables.Build(2.0, 12));
    // Three planes of four 16-bit pixels in one buffer, which is why the plane pointers are 4
    // elements apart and channelBytes is 8. The gamma is applied in place, so the expected values
    // are looked up by the original pixels.
    std::vector<uint16_t> planes{0, 2048, 4095, 5000, 1, 2, 3, 4, 7, 8, 9, 10};
    puxImg image{};
    image.channels = 3;
    image.pRed = planes.data();
    image.pGreen = planes.data() + 4;
    image.pBlue = planes.data() + 8;
    image.channelBytes = 8;
    ApplyUsbGamma(tables, 2, image);
    EXPECT_EQ(planes[0], tables.Table16()[0]);
    EXPECT_EQ(planes[1], tables.Table16()[2048]);
    EXPECT_EQ(planes[3], tables.Table16()[4095]);  // past the table: its last entry
    EXPECT_EQ(planes[11], tables.Table16()[10]);
}

TEST(UsbTriggerLines, OutputModesAndRecords)
{
    // A 3 adapts to its partner: with a 1 it acts as 2, and with a 2 as 1. Two zeros give mode 0;
    // equal ones, a single zero and values above 3 are refused.
    const struct {
        uint32_t a, b;
        int mode;  // -1 refused
    } cases[] = {
        {0, 0, 0}, {1, 2, 1}, {1, 3, 1}, {3, 2, 1}, {2, 1, 2}, {2, 3, 2}, {3, 1, 2}, {1, 1, -1}, {0, 1, -1}, {4, 2, -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(UsbTriggerOutMode(c.a, c.b).value_or(-1), c.mode) << c.a << "," << c.b;
    }
    // Four 16-bit numbers in little-endian order, index, kind, first and second, then zeros up to
    // 12 bytes: index 3, kind 32, first value 2.
    const UsbLineRecord record = EncodeUsbLine(UsbTriggerOutActivation(3, 1));
    EXPECT_EQ(record, (UsbLineRecord{3, 0, 32, 0, 2, 0, 0, 0, 0, 0, 0, 0}));
    // Encoding and then decoding must return the same four numbers, which checks both directions
    // at once.
    const UsbLineValues in = DecodeUsbLine(EncodeUsbLine(UsbTriggerInType(1, 3)));
    EXPECT_EQ((std::array<uint16_t, 4>{in.index, in.kind, in.first, in.second}),
              (std::array<uint16_t, 4>{1, 16, 2, 2}));
    EXPECT_EQ(UsbTriggerInType(1, 4).first, 1);
    EXPECT_EQ(UsbTriggerOutState(0, 0).first, 2);
    EXPECT_EQ(UsbTriggerOutState(0, 1).first, 1);
}

// Black and white references translate the same library error differently: 1620 is 31 for black
// but 39 for white, and 1623 is 12 or 13. An unknown error such as 7 falls back to 31.
TEST(UsbReferenceRecords, ErrorsAndLengths)
{
    EXPECT_EQ(UsbBlackReferenceError(1623), 12);
    EXPECT_EQ(UsbBlackReferenceError(1620), 31);
    EXPECT_EQ(UsbWhiteReferenceError(1620), 39);
    EXPECT_EQ(UsbWhiteReferenceError(1623), 13);
    EXPECT_EQ(UsbWhiteReferenceError(1624), 14);
    EXPECT_EQ(UsbWhiteReferenceError(7), 31);
    // Two bytes for each pixel, plus 2048, plus the third argument.
    EXPECT_EQ(UsbReferenceLength(640, 480, 100), 640u * 480 * 2 + 2048 + 100);
    const UsbReferenceCommand command = MakeUsbReferenceCommand(kComputeBlack, 16, 1000000);
    EXPECT_EQ(command[3], 0x20);
    EXPECT_EQ(command[4], 16);
    // The last argument is stored from byte 8 in little-endian order: 1000000 is 0x0F4240, so the
    // bytes are 40, 42 and 0F.
    EXPECT_EQ(command[8] | command[9] << 8 | command[10] << 16, 1000000);
}

// The order of the steps matters and a 0 ends each list. Step 3 leads when the first flag is set,
// and 33 comes before 7 when the third field is not 0. With the second flag set, the last step
// before the 0 follows the transfer code: 34 for 219 and 49 for 4.
TEST(UsbHostSteps, StepLists)
{
    const struct {
        UsbHostStepChoice choice;
        std::vector<uint32_t> steps;
    } cases[] = {
        {{false, true, 0, 1, 219}, {8, 15, 34, 0}},       {{false, true, 0, 1, 4}, {8, 15, 49, 0}},
        {{false, true, 0x10000, 2, 219}, {33, 7, 34, 0}}, {{true, false, 0, 1, 0}, {3, 8, 0}},
        {{true, true, 0x20001, 3, 4}, {3, 33, 7, 49, 0}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(UsbHostSteps(c.choice), c.steps);
    }
    // The second argument counts only while the first is true; otherwise the mode is 0.
    EXPECT_EQ(UsbShadingMode(true, true), 2u);
    EXPECT_EQ(UsbShadingMode(true, false), 4u);
    EXPECT_EQ(UsbShadingMode(false, true), 0u);
    // The bits are those set in the mask, so 1023 gives 10, and an empty mask falls back to 12.
    EXPECT_EQ(UsbBitsOfMask(0), 12u);
    EXPECT_EQ(UsbBitsOfMask(1023), 10u);
    EXPECT_EQ(UsbBitsOfMask(255), 8u);
}

}  // namespace
}  // namespace vyk::driver
