#include "camaccess/processing/CompandedExpansion.h"
#include "camaccess/processing/CompandedShading.h"
#include "camaccess/processing/CompandingTables.h"

#include "KernelTestImages.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

namespace vyk::lumbrix {
namespace {

using test::TestPlane;

constexpr std::uint16_t kUntouched = 0xBEEF;

// An 8-bit code frame owned by the test.
struct Codes {
    Codes(std::int32_t w, std::int32_t h) : width(w), height(h), codes(static_cast<std::size_t>(w * h)) {}
    std::uint8_t& At(std::int32_t x, std::int32_t y) { return codes[static_cast<std::size_t>(y * width + x)]; }
    CodePlane Plane() const { return {codes.data(), width, height}; }
    std::int32_t width, height;
    std::vector<std::uint8_t> codes;
};

// Every code 0..255 in a 16 × 16 frame.
Codes AllCodes()
{
    Codes codes(16, 16);
    for (std::size_t i = 0; i < 256; ++i) {
        codes.codes[i] = static_cast<std::uint8_t>(i);
    }
    return codes;
}

std::array<std::int32_t, 256> Table(std::int32_t type, std::int32_t bits, std::int32_t maximum,
                                    std::span<const double> linearity = {})
{
    std::array<std::int32_t, 256> table{};
    BuildCompandingTable(type, bits, linearity, table, maximum);
    return table;
}

TEST(CompandingTable, SquareLawAndLinear)
{
    const auto square = Table(kSquareLaw, 8, 4095);
    EXPECT_EQ(square[254], 4095);
    EXPECT_EQ(square[127], 1024);
    EXPECT_EQ(square[255], 4095);
    EXPECT_EQ(square[0], 0);
    // The shading forms' linear scale M / D × i: code 100 → round(4095 / 254 × 100) = 1612.
    const auto linear = Table(kLinearShift, 8, 4095);
    EXPECT_EQ(linear[100], 1612);
    EXPECT_EQ(linear[254], 4095);
    EXPECT_EQ(linear[255], 4095);
    EXPECT_EQ(Table(kLinear, 10, 4095)[200], 800);  // D = 1024 above 8 bits
}

TEST(CompandingTable, ThroughALinearityTable)
{
    std::vector<double> half(4096);
    for (std::size_t i = 0; i < half.size(); ++i) {
        half[i] = 0.5 * static_cast<double>(i);
    }
    const auto table = Table(kSquareLaw, 8, 4095, half);
    EXPECT_EQ(table[127], 512);
    EXPECT_EQ(table[255], 2048);  // round(T[4095]) = round(2047.5)
    // A table too short for its index is read at its last entry.
    EXPECT_EQ(Table(kSquareLaw, 8, 4095, std::span<const double>(half).first(100))[255], 50);
}

TEST(CompandingTable, SixBitPairsUnpackInPlace)
{
    std::uint8_t data[4] = {0xC1, 0x0F, 0xFF, 0xFF};  // words 0x0FC1, 0xFFFF
    UnpackSixBitPairs(data, 2, 2);
    EXPECT_EQ(data[0] | (data[1] << 8), 0x3F01);
    EXPECT_EQ(data[2] | (data[3] << 8), 0x3F3F);
    std::uint8_t odd[3] = {0x01, 0x02, 0x03};  // 3 × 1 bytes: one whole word
    UnpackSixBitPairs(odd, 3, 1);
    EXPECT_EQ(odd[2], 0x03);
}

// The gain forms expand each code through their own table.
std::vector<std::uint16_t> ExpandedMono(const LinearityChannel& channel, CompandedFormat format)
{
    const Codes codes = AllCodes();
    TestPlane output(16, 16, kUntouched);
    ExpandCompandedMono(channel, codes.Plane(), {0, 0, 16, 16}, format, output.Target());
    return output.samples;
}

TEST(CompandedExpansion, GainFormTablesByType)
{
    const auto linear = ExpandedMono({}, {kLinearShift, 8, 12});
    EXPECT_EQ(linear[100], 1600);  // h = 2^(12 − 8)
    EXPECT_EQ(linear[254], linear[255]);
    EXPECT_EQ(linear[255], 4080);

    const auto square = ExpandedMono({}, {kSquareLaw, 8, 12});
    EXPECT_EQ(square[127], 1024);
    EXPECT_EQ(square[255], 4095);

    EXPECT_EQ(ExpandedMono({}, {kSquareLawSixBitPairs, 8, 12})[63], 4095);
    EXPECT_EQ(ExpandedMono({}, {kSquareLawSevenBit, 8, 12})[127], 4095);
    EXPECT_EQ(ExpandedMono({}, {kLinearTimes128, 8, 16})[3], 384);
    EXPECT_EQ(ExpandedMono({}, {kLinear, 8, 12})[3], 3);
    // Gain and offset; output bits below 8 count as 8.
    EXPECT_EQ(ExpandedMono({{}, 2.0, 5}, {kLinearShift, 8, 12})[100], 3205);
    EXPECT_EQ(ExpandedMono({{}, 1.0, -10}, {kSquareLaw, 8, 12})[1], 0);
    EXPECT_EQ(ExpandedMono({}, {kLinearShift, 8, 4})[10], 10);
}

TEST(CompandedExpansion, LinearityTableRoundingDiffersBetweenForms)
{
    std::vector<double> table(4096, 100.6);
    table[1024] = 70000.7;
    // One channel: T[trunc(v)] truncated, and held to what a 16-bit sample holds.
    const auto mono = ExpandedMono({table}, {kSquareLaw, 8, 12});
    EXPECT_EQ(mono[0], 100);
    EXPECT_EQ(mono[127], 65535);
    // Bayer: T[trunc(v)] + 0.5 truncated and limited to M.
    const Codes codes = AllCodes();
    TestPlane output(16, 16, kUntouched);
    const LinearityChannel c{table};
    ExpandCompandedBayer({c, c, c, c}, codes.Plane(), {0, 0, 16, 16}, {kSquareLaw, 8, 12}, output.Target());
    EXPECT_EQ(output.samples[0], 101);
    EXPECT_EQ(output.At(127 % 16, 127 / 16), 4095);
    // A table shorter than 2^12 is not used.
    const auto plain = ExpandedMono({std::span<const double>(table).first(4095)}, {kSquareLaw, 8, 12});
    EXPECT_EQ(plain[127], 1024);
}

TEST(CompandedExpansion, BayerChannelsAndField)
{
    Codes codes(4, 4);
    std::fill(codes.codes.begin(), codes.codes.end(), std::uint8_t{10});
    TestPlane output(4, 4, kUntouched);
    const BayerLinearity channels{LinearityChannel{{}, 1.0, 0}, {{}, 2.0, 0}, {{}, 3.0, 0}, {{}, 4.0, 0}};
    ExpandCompandedBayer(channels, codes.Plane(), {1, 1, 4, 4}, {kLinear, 8, 12}, output.Target());
    EXPECT_EQ(output.samples, (std::vector<std::uint16_t>{10, 20, 10, 20, 30, 40, 30, 40, 10, 20, 10, 20, 30, 40, 30, 40}));

    // Field rows: odd rows from the first half, even rows from the second; gains by column.
    Codes field(2, 4);
    field.codes = {1, 1, 2, 2, 3, 3, 4, 4};
    TestPlane frame(2, 4, kUntouched);
    const CompandedFormat format{kLinearShift, 8, 10};
    ExpandCompandedField(kOddFieldRows, {1.0, 2.0}, field.Plane(), {0, 0, 2, 4}, format, frame.Target());
    ExpandCompandedField(kEvenFieldRows, {1.0, 2.0}, {field.codes.data() + 4, 2, 4}, {0, 0, 2, 4}, format, frame.Target());
    EXPECT_EQ(frame.samples, (std::vector<std::uint16_t>{12, 24, 4, 8, 16, 32, 8, 16}));
    // The field form's square law divides by 254 for 8-bit codes and by 2^b − 1 otherwise.
    ExpandCompandedField(kEvenFieldRows, {1.0, 1.0}, {field.codes.data() + 4, 2, 4}, {0, 0, 2, 4},
                         {kSquareLaw, 8, 12}, frame.Target());
    EXPECT_EQ(frame.At(0, 0), 1);  // 4095 × 9 / 254² + 0.5
    ExpandCompandedField(kEvenFieldRows, {1.0, 1.0}, {field.codes.data() + 4, 2, 4}, {0, 0, 2, 4},
                         {kSquareLaw, 4, 12}, frame.Target());
    EXPECT_EQ(frame.At(0, 0), 164);  // 4095 × 9 / 15² + 0.5
}

// The Bayer gain form places each channel at its parity with steps 1 and 2 and odd origins.
TEST(CompandedExpansion, BayerFormMatchesAPerPixelReference)
{
    std::mt19937 random(5);
    Codes codes(30, 20);
    for (auto& code : codes.codes) {
        code = static_cast<std::uint8_t>(random() & 0xFF);
    }
    const BayerLinearity channels{LinearityChannel{{}, 1.0, 0}, {{}, 1.5, 3}, {{}, 0.5, -2}, {{}, 2.0, 100}};
    for (std::int32_t outputBits : {8, 12, 14, 16}) {
        for (std::int32_t step : {1, 2}) {
            SCOPED_TRACE(testing::Message() << outputBits << " bits, step " << step);
            const CompandedFormat format{kLinearShift, 8, outputBits};
            const std::int32_t m = (1 << outputBits) - 1;
            const double h = std::ldexp(1.0, outputBits - 8);
            const SampleWindow window{1, 3, 27, 15, step, step};
            TestPlane output(30, 20, kUntouched);
            ExpandCompandedBayer(channels, codes.Plane(), window, format, output.Target());
            for (std::int32_t oy = 0; oy < 20; ++oy) {
                for (std::int32_t ox = 0; ox < 30; ++ox) {
                    const std::int32_t dx = (ox & 1) + 2 * step * (ox >> 1);
                    const std::int32_t dy = (oy & 1) + 2 * step * (oy >> 1);
                    if (dx >= window.width || dy >= window.height) {
                        ASSERT_EQ(output.At(ox, oy), kUntouched);
                        continue;
                    }
                    const LinearityChannel& c = channels[static_cast<std::size_t>((oy & 1) * 2 + (ox & 1))];
                    const std::int32_t raw = codes.At(dx, 2 + dy);
                    const std::int32_t code = raw == 254 ? 255 : raw;  // entry 254 is entry 255
                    const double v = std::clamp(c.offset + h * c.gain * code + 0.5, 0.0, static_cast<double>(m));
                    ASSERT_EQ(output.At(ox, oy), static_cast<std::int32_t>(v)) << ox << "," << oy;
                }
            }
        }
    }
}

TEST(CompandedShading, UnitGainsReturnTheTableAndShadingApplies)
{
    const Codes codes = AllCodes();
    const auto table = Table(kSquareLaw, 8, 4095);
    std::vector<std::uint16_t> gains(256, 4096);
    std::vector<std::int16_t> offsets(256, 0);
    const ShadingReference unit{gains.data(), offsets.data(), 0, 0, 16, 16};
    TestPlane output(16, 16, kUntouched);
    ExpandShadedBayer({}, codes.Plane(), {0, 0, 16, 16}, {kSquareLaw, 8, 12}, unit, output.Target());
    for (std::size_t i = 0; i < 256; ++i) {
        ASSERT_EQ(output.samples[i], table[i]) << i;
    }
    ExpandShadedMono({}, codes.Plane(), {0, 0, 16, 16}, {kSquareLaw, 8, 12}, unit, output.Target());
    for (std::size_t i = 0; i < 256; ++i) {
        ASSERT_EQ(output.samples[i], table[i]) << i;
    }

    std::fill(gains.begin(), gains.end(), std::uint16_t{2048});
    std::fill(offsets.begin(), offsets.end(), std::int16_t{-12});
    ExpandShadedMono({}, codes.Plane(), {0, 0, 16, 16}, {kSquareLaw, 8, 12}, unit, output.Target());
    EXPECT_EQ(output.samples[127], 500);  // 1024 / 2 − 12
    EXPECT_EQ(output.samples[1], 0);
}

// The shading forms take any origin: channels follow the absolute position.
TEST(CompandedShading, OddOriginKeepsAbsoluteChannels)
{
    Codes codes(4, 4);
    std::fill(codes.codes.begin(), codes.codes.end(), std::uint8_t{254});
    std::vector<double> tables[4];
    for (std::size_t c = 0; c < 4; ++c) {
        tables[c].assign(4096, static_cast<double>(c + 1));
    }
    const ShadingReference none{nullptr, nullptr, 0, 0, 4, 4};
    TestPlane output(3, 3, kUntouched);
    ExpandShadedBayer({tables[0], tables[1], tables[2], tables[3]}, codes.Plane(), {1, 1, 3, 3}, {kSquareLaw, 8, 12},
                      none, output.Target());
    // Output (0, 0) is the code at (1, 1): channel 3.
    EXPECT_EQ(output.samples, (std::vector<std::uint16_t>{4, 3, 4, 2, 1, 2, 4, 3, 4}));
}

TEST(CompandedShading, FieldFormUsesOneTableWithoutLinearity)
{
    Codes field(2, 2);
    field.codes = {127, 127, 254, 254};
    std::vector<std::int16_t> offsets = {1, 1, 2, 2};
    const ShadingReference reference{nullptr, offsets.data(), 0, 0, 2, 2};
    TestPlane frame(2, 2, kUntouched);
    ExpandShadedField(kOddFieldRows, field.Plane(), {0, 0, 2, 2}, {kSquareLaw, 8, 12}, reference, frame.Target());
    ExpandShadedField(kEvenFieldRows, {field.codes.data() + 2, 2, 2}, {0, 0, 2, 2}, {kSquareLaw, 8, 12}, reference,
                      frame.Target());
    EXPECT_EQ(frame.samples, (std::vector<std::uint16_t>{4095, 4095, 1026, 1026}));
}

// The dump folder variable for one test, restored afterwards.
class DumpFolder {
public:
    explicit DumpFolder(const char* value)
    {
        if (const char* old = std::getenv(kName)) {
            saved_ = old;
        }
        if (value) {
            ::setenv(kName, value, 1);
        } else {
            ::unsetenv(kName);
        }
    }
    ~DumpFolder()
    {
        if (saved_.empty()) {
            ::unsetenv(kName);
        } else {
            ::setenv(kName, saved_.c_str(), 1);
        }
    }

private:
    static constexpr const char* kName = "VYK_LUMBRIX_DUMP_DIR";
    std::string saved_;
};

void ExpandFrame(const Codes& codes)
{
    TestPlane output(codes.width, codes.height);
    const ShadingReference none{nullptr, nullptr, 0, 0, codes.width, codes.height};
    ExpandShadedMono({}, codes.Plane(), {0, 0, codes.width, codes.height}, {kSquareLaw, 8, 12}, none, output.Target());
}

TEST(CompandedShading, MonoFormDumpsTheCodeFrameIntoTheDumpFolder)
{
    const vyk::test::TempFolder folder;
    const DumpFolder dump(folder.path().c_str());
    Codes codes(4, 3);
    for (std::size_t i = 0; i < codes.codes.size(); ++i) {
        codes.codes[i] = static_cast<std::uint8_t>(10 * i);
    }
    ExpandFrame(codes);
    std::ifstream file(folder / "image.bia", std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ASSERT_EQ(bytes.size(), 32u + 12u);
    const auto word = [&](std::size_t at) { return bytes[at] | (bytes[at + 1] << 8); };
    EXPECT_EQ(word(0), 4);
    EXPECT_EQ(word(2), 3);
    EXPECT_EQ(word(4), 1);
    EXPECT_EQ(word(6), 0);
    EXPECT_EQ(word(24), 1);
    EXPECT_TRUE(std::equal(codes.codes.begin(), codes.codes.end(), bytes.begin() + 32));
}

TEST(CompandedShading, NoDumpWithoutAFolder)
{
    const vyk::test::TempFolder cwd;
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(cwd.path());
    {
        const DumpFolder unset(nullptr);
        ExpandFrame(Codes(2, 2));
    }
    {
        const DumpFolder notAFolder((cwd / "missing").c_str());
        ExpandFrame(Codes(2, 2));
    }
    std::filesystem::current_path(previous);
    EXPECT_TRUE(std::filesystem::is_empty(cwd.path()));
}

}  // namespace
}  // namespace vyk::lumbrix
