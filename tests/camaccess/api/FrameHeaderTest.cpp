// The frame headers of the cameras' raw frames.

#include "camaccess/api/FrameHeader.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>
#include <vector>

namespace vyk::lumbrix {
namespace {

// A header of `type` with 24 words (48 bytes) unless longer, words set as given.
std::vector<std::uint8_t> header(std::uint32_t type, std::initializer_list<std::pair<int, std::uint16_t>> words,
                                 std::size_t bytes = 48)
{
    // Zero filled, so a word that a case leaves out reads as 0.
    std::vector<std::uint8_t> frame(bytes, 0);
    const auto put = [&](int k, std::uint16_t v) {
        // Words are stored low byte first. The index must stay below bytes / 2, as nothing here
        // checks it.
        frame[2 * static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(v);
        frame[2 * static_cast<std::size_t>(k) + 1] = static_cast<std::uint8_t>(v >> 8);
    };
    put(0, 0xFFFF);
    put(1, static_cast<std::uint16_t>(type));
    // The header length is counted in words: 20 words are 40 bytes.
    put(2, 20);
    // Applied after the defaults, so a case can replace the mark, type or length too, as the
    // short-frame test does with words 0 and 2.
    for (const auto& [k, v] : words) {
        put(k, v);
    }
    return frame;
}

struct Parsed {
    std::int32_t length;
    FrameHeaderInfo info;
    std::int32_t colour;
};

Parsed parse(const std::vector<std::uint8_t>& frame)
{
    // Presets other than 0 tell a field the parser wrote from one it left alone: the frame number
    // starts at 7 and the bit depth at 12.
    Parsed p{0, {7, 7, 7, 1, 2, 3, 4, 12, 0, 0, 0}, 0};
    SensorDataBlock sensor{};
    p.length = ParseFrameHeader(frame, p.info, p.colour, sensor);
    return p;
}

TEST(FrameHeader, NumbersAndTicksOfTheTypes)
{
    struct Case {
        std::uint32_t type;
        std::initializer_list<std::pair<int, std::uint16_t>> words;
        std::int32_t frame;
        std::int32_t ticks;
    };
    // Most rows join low bytes first, as in type 3: 0x301 << 8 | 0x12 = 0x30112. Type 15 joins
    // seven-bit groups and ignores bit 7: 0x85 counts as 5, so the frame is 3 * 128 + 5 = 389. In
    // the type 13 row the 0 shows that the preset 7 was overwritten.
    const Case cases[] = {
        {3, {{5, 0x12}, {6, 0x301}, {15, 0x34}, {16, 0x2}}, 0x30112, 0x234},
        {4, {{5, 0x01}, {6, 0x1}, {11, 0x56}, {12, 0x3}}, 0x101, 0x356},
        {5, {{5, 9}, {15, 1}, {16, 2}, {17, 3}}, 9, 0x030201},
        {8, {{6, 4}, {7, 1}, {16, 1}, {17, 2}, {18, 3}}, 0x104, 0x030201},
        {13, {{14, 5}, {15, 6}, {16, 7}}, 0, 0x070605},
        {15, {{5, 0x85}, {6, 3}, {15, 1}, {16, 2}, {17, 3}}, 3 * 128 + 5, 3 * 16384 + 2 * 128 + 1},
        {17, {{6, 2}, {7, 1}, {16, 1}, {17, 2}, {18, 3}, {19, 4}}, 0x102, 0x04030201},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const Parsed p = parse(header(c.type, c.words));
        EXPECT_EQ(p.length, 20);
        EXPECT_EQ(p.info.frameNumber, c.frame);
        EXPECT_EQ(p.info.exposureTicks, c.ticks);
        EXPECT_EQ(p.info.additionalTicks, 0);
    }
}

TEST(FrameHeader, BitDepthAndColourLayout)
{
    struct Case {
        std::uint32_t type;
        std::initializer_list<std::pair<int, std::uint16_t>> words;
        std::int32_t bits;
        std::int32_t colour;
    };
    // Types 4 to 11 and 15 take their flags from word 4, types 13 and 17 from word 5. Type 17
    // keeps its code above bit 4, so 2 << 5 means code 2: 8 bits and colour 3.
    const Case cases[] = {
        {4, {}, 12, 0},                     // without flag bit 0 the default stays
        {4, {{4, 0x11}}, 8, 4},
        {6, {{4, 0x40}}, 12, 1},
        {8, {{4, 0x60}}, 8, 2},
        {8, {}, 14, 0},
        {10, {{4, 0xA0}}, 8, 1},
        {10, {{4, 0x20}}, 8, 3},
        {11, {{4, 0x6}}, 8, 2},
        {11, {}, 14, 0},
        {13, {{5, 8}}, 8, 2},
        {15, {{4, 2}}, 7, 3},
        {15, {}, 7, 2},
        {17, {}, 12, 0},
        {17, {{5, 2 << 5}}, 8, 3},
        {17, {{5, 7 << 5}}, 8, 0},  // larger codes leave the colour
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.bits);
        const Parsed p = parse(header(c.type, c.words));
        EXPECT_EQ(p.info.bitDepth, c.bits);
        EXPECT_EQ(p.colour, c.colour);
    }
}

TEST(FrameHeader, WindowAndSensorDataOfTypeTwelve)
{
    std::vector<std::uint8_t> frame = header(12, {{8, 10}, {9, 0}, {10, 110}, {12, 20}, {14, 0x20}, {15, 1}, {4, 0x6}},
                                             120);
    for (std::size_t i = 0; i < 64; ++i) {
        // Counting values from byte 44 on, so a block copied from a wrong offset shows.
        frame[44 + i] = static_cast<std::uint8_t>(i + 1);
    }
    FrameHeaderInfo info{};
    std::int32_t colour = 0;
    SensorDataBlock sensor{};
    ASSERT_EQ(ParseFrameHeader(frame, info, colour, sensor), 20);
    EXPECT_EQ(info.left, 20);
    EXPECT_EQ(info.top, 10);
    // The window is stored as edges, each split into a low and a high word: right is 0x1 << 8 |
    // 0x20 = 288, so the width is 288 - 20 = 268, and the height is 110 - 10 = 100.
    EXPECT_EQ(info.width, 0x120 - 20);
    EXPECT_EQ(info.height, 100);
    EXPECT_EQ(info.bitDepth, 8);
    EXPECT_EQ(colour, 2);
    EXPECT_EQ(sensor[0], frame[44]);
    EXPECT_EQ(sensor[63], 64);

    // The sensor block ends at byte 44 + 64 = 108, which 100 bytes cannot hold.
    frame.resize(100);
    EXPECT_EQ(ParseFrameHeader(frame, info, colour, sensor), kFrameHeaderMissing) << "no room for the sensor data";
}

TEST(FrameHeader, TypeSixteenTotalsOfTheFineClock)
{
    // Total in bytes 15 to 19, flag bit 9.
    const auto total = [](std::uint64_t t) {
        // One byte of the total per word, lowest first: 4094 = 0x0FFE puts 0xFE into word 15 and
        // 0x0F into word 16.
        return parse(header(16, {{4, 0x200},
                                 {15, static_cast<std::uint16_t>(t & 0xFF)},
                                 {16, static_cast<std::uint16_t>((t >> 8) & 0xFF)},
                                 {17, static_cast<std::uint16_t>((t >> 16) & 0xFF)},
                                 {18, static_cast<std::uint16_t>((t >> 24) & 0xFF)},
                                 {19, static_cast<std::uint16_t>((t >> 32) & 0xFF)}}))
            .info;
    };
    // 4094 is exactly one tick with nothing left over; one unit more starts a second tick.
    EXPECT_EQ(total(4094).exposureTicks, 1);
    EXPECT_EQ(total(4094).additionalTicks, 0);
    EXPECT_EQ(total(4095).exposureTicks, 2);
    EXPECT_EQ(total(4095).additionalTicks, 1790);
    // Below 2304: one tick, the rest as additional ticks; below 800 counts as 800.
    EXPECT_EQ(total(2000).exposureTicks, 1);
    // 4094 - 2000 = 2094. The total of 10 below is raised to 800 first, hence 4094 - 800 = 3294.
    EXPECT_EQ(total(2000).additionalTicks, 2094);
    EXPECT_EQ(total(10).exposureTicks, total(800).exposureTicks);
    EXPECT_EQ(total(10).additionalTicks, 3294);

    // Here words 18 and 19 are the additional ticks themselves, 0x1 << 8 | 0x05, and nothing is
    // computed from a total.
    const FrameHeaderInfo plain = parse(header(16, {{18, 0x05}, {19, 0x1}})).info;
    EXPECT_EQ(plain.additionalTicks, 0x105) << "without flag bit 9";
}

TEST(FrameHeader, SubFrameFlagsOfTypeSeventeen)
{
    const FrameHeaderInfo info = parse(header(17, {{4, 0x35}})).info;  // bit 0, bits 1-3 = 2, bits 4-6 = 3
    EXPECT_EQ(info.f8, 1);
    EXPECT_EQ(info.f9, 3);
    // Type 17 stores this number plus one in bits 1 to 3, so 2 gives 1. Type 5 below gives 1 for
    // 0x2 without subtracting.
    EXPECT_EQ(info.f10, 1);
    EXPECT_EQ(parse(header(5, {{4, 0x2}})).info.f10, 1);
}

TEST(FrameHeader, ShortFramesAndUnknownTypes)
{
    const Parsed unknown = parse(header(40, {{2, 9}}));
    EXPECT_EQ(unknown.length, 9) << "its length, nothing decoded";
    EXPECT_EQ(unknown.info.frameNumber, 7);
    EXPECT_EQ(unknown.info.bitDepth, 12);

    // 30 words are 60 bytes, but the frame has 48.
    EXPECT_EQ(parse(header(3, {{2, 30}})).length, kFrameHeaderMissing) << "a header longer than the frame";
    // Word 19 occupies bytes 38 and 39, so a frame of 38 bytes ends just before it.
    EXPECT_EQ(parse(header(17, {}, 38)).length, kFrameHeaderMissing) << "word 19 beyond the frame";
    EXPECT_EQ(parse(std::vector<std::uint8_t>{0xFF, 0xFF, 3, 0}).length, kFrameHeaderMissing);
    EXPECT_EQ(parse(header(3, {{0, 0x1234}})).length, kFrameHeaderMissing) << "no header mark";
    Parsed cleared = parse(header(40, {}));
    EXPECT_EQ(cleared.info.additionalTicks, 0) << "cleared at every call";
}

}  // namespace
}  // namespace vyk::lumbrix
