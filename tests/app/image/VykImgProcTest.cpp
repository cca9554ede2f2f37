#include "app/image/VykImgProc.h"

#include "driver/api/pux.h"
#include "tests/app/shell/CmdProcFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

// A driver image with three 16-bit planes of `bits` significant bits.
struct DriverPlanes {
    DriverPlanes(int width, int height, int bits)
        : red(static_cast<std::size_t>(width * height)), green(red.size()), blue(red.size())
    {
        record.dimX = width;
        record.dimY = height;
        record.channels = 3;
        record.bytesperPixel = 2;
        record.orientation = 1;
        record.bitmask = (1u << bits) - 1;
        record.channelBytes = static_cast<std::uint32_t>(2 * red.size());
        record.pRed = red.data();
        record.pGreen = green.data();
        record.pBlue = blue.data();
    }
    std::vector<std::uint16_t> red, green, blue;
    puxImg record{};
};

// A driver DIB of 3-byte pixels, rows padded to 4 bytes.
struct DriverDib {
    DriverDib(int width, int height) : rowBytes((3 * width + 3) & ~3), bytes(static_cast<std::size_t>(rowBytes * height))
    {
        record.dimX = width;
        record.dimY = height;
        record.channels = static_cast<std::int32_t>(PUX_CHANNELS_DIB);
        record.bytesperPixel = 1;
        record.orientation = 1;
        record.bitmask = 0xFF;
        record.channelBytes = static_cast<std::uint32_t>(bytes.size());
        record.pBw = bytes.data();
    }
    std::uint8_t* pixel(int x, int y) { return bytes.data() + y * rowBytes + 3 * x; }
    int rowBytes;
    std::vector<std::uint8_t> bytes;
    puxImg record{};
};

// Blue, green, red of a display pixel.
std::array<int, 3> dibPixel(const VykImg& image, int x, int y)
{
    const std::uint8_t* p = image.GetDibPixel(x, y);
    return {p[0], p[1], p[2]};
}

class ImgProcTest : public CmdProcFixture {
protected:
    void SetUp() override
    {
        CmdProcFixture::SetUp();
        proc = std::make_unique<VykImgProc>(cmdProc.get());
    }
    void TearDown() override
    {
        proc.reset();
        CmdProcFixture::TearDown();
    }
    std::unique_ptr<VykImgProc> proc;
    VykImg display;
};

TEST_F(ImgProcTest, GammaSliderMapsToTheLutParameter)
{
    for (const auto& [slider, parameter] : {std::pair{0.25, -0.25}, {0.5, 0.5}, {0.75, 0.75}, {0.0, -1.0}}) {
        proc->SetLutParam(VykImgProc::kLutGamma, slider, 2);
        EXPECT_NEAR(proc->GetLut(VykImgProc::kLutGamma).GetD1(), std::max(parameter, -C42Lut::kParamLimit), 1e-12)
            << slider;
    }
    EXPECT_NE(logText().find("SetLutParam():                type: VYK_LUT_GAMMA, dVal1=0.250000, dVal2=2.000000, iCh=0"),
              std::string::npos);
}

TEST_F(ImgProcTest, CodeThreeChangesAndLogsNothing)
{
    const std::string before = logText();
    proc->SetLutParam(VykImgProc::kLutChannel, 0.3, 0.2);
    EXPECT_EQ(logText(), before);
    EXPECT_EQ(proc->GetLut(0).GetType(), C42Lut::kIdentity);
    EXPECT_EQ(proc->GetLut(VykImgProc::kLutChannel).GetType(), C42Lut::kIdentity);
}

// gamma(range(brightness(contrast(channel(gain(i)))))) with tables that do not commute.
TEST_F(ImgProcTest, ResetLutsMergesInTheSpecifiedOrder)
{
    std::vector<std::uint16_t> reversed(256);
    for (int i = 0; i < 256; ++i)
        reversed[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(255 - i / 2);
    proc->ChannelLut(0).SetTable(reversed);
    proc->SetLutParam(VykImgProc::kLutGain, 2.0, 0.0);
    proc->SetLutParam(VykImgProc::kLutContrast, 0.3, 0);
    proc->SetLutParam(VykImgProc::kLutBrightness, 0.2, 0);
    proc->SetLutParam(VykImgProc::kLutRange, 0.5, 0.25);
    proc->SetLutParam(VykImgProc::kLutGamma, 0.3, 2);

    C42Lut gain = proc->GetLut(1), range = proc->GetLut(2), channel = proc->GetLut(3), gamma = proc->GetLut(5),
           contrast = proc->GetLut(6), brightness = proc->GetLut(7);
    for (const bool special : {true, false}) {
        cmdProc->SetColorBalanceApply(special);
        proc->ResetLuts();
        C42Lut combined = proc->GetLut(0);
        int differsFromSwapped = 0;
        for (int i = 0; i < 256; ++i) {
            const int afterGain = special ? channel.GetVal(gain.GetVal(i)) : gain.GetVal(i);
            const int expected = gamma.GetVal(range.GetVal(brightness.GetVal(contrast.GetVal(afterGain))));
            ASSERT_EQ(combined.GetVal(i), expected) << "special " << special << " at " << i;
            const int swapped = gamma.GetVal(gain.GetVal(brightness.GetVal(contrast.GetVal(range.GetVal(i)))));
            differsFromSwapped += swapped != expected;
        }
        EXPECT_GT(differsFromSwapped, 0);
    }
}

// The source pixel of each target pixel for the orientation codes, and the colour-mode word
// that gives each code.
struct OrientationCase {
    int code;
    unsigned word;
};

// 3 x 2 as the table is written; 37 x 23 crosses the bands in which turned codes fill their rows.
TEST_F(ImgProcTest, OrientationCodesPickTheSpecifiedSourcePixel)
{
    for (const auto& [W, H] : {std::pair{3, 2}, std::pair{37, 23}}) {
        DriverPlanes source(W, H, 8);
        const auto red = [&](int x, int y) { return (y * W + x) % 256; };
        const auto green = [&](int x, int y) { return ((y * W + x) * 7) % 256; };
        const auto blue = [&](int x, int y) { return ((y * W + x) * 13) % 256; };
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const auto i = static_cast<std::size_t>(y * W + x);
                source.red[i] = static_cast<std::uint16_t>(red(x, y));
                source.green[i] = static_cast<std::uint16_t>(green(x, y));
                source.blue[i] = static_cast<std::uint16_t>(blue(x, y));
            }
        const auto sourceOf = [&](int code, int x, int y) -> std::pair<int, int> {
            switch (code) {
            case 1: return {W - 1 - x, y};
            case 2: return {W - 1 - x, H - 1 - y};
            case 3: return {x, H - 1 - y};
            case 4: return {y, x};
            case 5: return {y, H - 1 - x};
            case 6: return {W - 1 - y, H - 1 - x};
            case 7: return {W - 1 - y, x};
            default: return {x, y};
            }
        };
        for (const OrientationCase c :
             {OrientationCase{0, 16}, {1, 18}, {2, 64}, {3, 66}, {4, 34}, {5, 32}, {6, 130}, {7, 128}}) {
            cmdProc->SetColorMode(c.word);
            ASSERT_TRUE(proc->ProcessImg(&display, &source.record, 8, 3)) << c.code;
            const bool turned = c.code >= 4;
            ASSERT_EQ(display.GetWidth(), turned ? H : W);
            ASSERT_EQ(display.GetHeight(), turned ? W : H);
            for (int y = 0; y < display.GetHeight(); ++y)
                for (int x = 0; x < display.GetWidth(); ++x) {
                    const auto [sx, sy] = sourceOf(c.code, x, y);
                    ASSERT_EQ(dibPixel(display, x, y), (std::array<int, 3>{blue(sx, sy), green(sx, sy), red(sx, sy)}))
                        << W << "x" << H << " code " << c.code << " at " << x << "," << y;
                }
        }
    }
}

TEST_F(ImgProcTest, BottomUpDriverDibIsMirroredTopBottom)
{
    DriverDib source(2, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 2; ++x) {
            std::uint8_t* p = source.pixel(x, y);
            p[0] = static_cast<std::uint8_t>(y);
            p[1] = static_cast<std::uint8_t>(x);
            p[2] = 7;
        }
    source.record.orientation = 2;
    ASSERT_TRUE(proc->ProcessImg(&display, &source.record, 8, 3));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 2; ++x)
            EXPECT_EQ(dibPixel(display, x, y), (std::array<int, 3>{2 - y, x, 7}));

    source.record.orientation = 5;
    setenv("VYK_DEBUG_OUTPUT", "0", 1);
    std::fill(source.bytes.begin(), source.bytes.end(), 99);
    EXPECT_TRUE(proc->ProcessImg(&display, &source.record, 8, 3));
    EXPECT_EQ(dibPixel(display, 0, 0), (std::array<int, 3>{2, 0, 7})) << "another orientation converts nothing";
}

TEST_F(ImgProcTest, BorderOfTheTargetKeepsItsPixels)
{
    DriverDib first(4, 4), second(4, 4);
    std::fill(first.bytes.begin(), first.bytes.end(), 11);
    std::fill(second.bytes.begin(), second.bytes.end(), 22);
    ASSERT_TRUE(proc->UpdateDisplayImage(4, 4, &first.record, &display));
    display.borderWidth = 1;
    ASSERT_TRUE(proc->UpdateDisplayImage(4, 4, &second.record, &display));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            const bool inner = x >= 1 && x <= 2 && y >= 1 && y <= 2;
            EXPECT_EQ(dibPixel(display, x, y)[0], inner ? 22 : 11) << x << "," << y;
        }
}

TEST_F(ImgProcTest, SixteenBitsNeedMoreThanEightSignificantBits)
{
    DriverPlanes eight(4, 2, 8);
    const std::string before = logText();
    EXPECT_FALSE(proc->ProcessImg(&display, &eight.record, 16, 3));
    EXPECT_EQ(logText(), before);
    EXPECT_FALSE(proc->ProcessImg(&display, nullptr, 8, 3));
    EXPECT_FALSE(proc->ProcessImg(&display, &eight.record, 12, 3));
    EXPECT_FALSE(proc->ProcessImg(&display, &eight.record, 8, 2));
}

TEST_F(ImgProcTest, TwelveBitPlanesBecomeFullScaleSixteenBitPlanes)
{
    DriverPlanes source(3, 2, 12);
    for (std::size_t i = 0; i < source.red.size(); ++i) {
        source.red[i] = static_cast<std::uint16_t>(1000 + i);
        source.green[i] = static_cast<std::uint16_t>(4095 - i);
        source.blue[i] = static_cast<std::uint16_t>(7 * i);
    }
    cmdProc->SetColorMode(18);  // mirror left-right
    ASSERT_TRUE(proc->ProcessImg(&display, &source.record, 16, 3));
    EXPECT_EQ(display.GetBitsPerSample(), 12u);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            const std::size_t s = static_cast<std::size_t>(y * 3 + (2 - x));
            EXPECT_EQ(display.GetRow16Plane0(y)[x], source.red[s] << 4);
            EXPECT_EQ(display.GetRow16Plane1(y)[x], source.green[s] << 4);
            EXPECT_EQ(display.GetRow16Plane2(y)[x], source.blue[s] << 4);
        }
    ASSERT_TRUE(proc->ProcessImg(&display, &source.record, 16, 1));
    EXPECT_EQ(reinterpret_cast<const std::uint16_t*>(display.GetGreyRow(1))[0], source.green[5] << 4);
    EXPECT_FALSE(proc->ProcessImg(&display, &source.record, 16, 0));
    EXPECT_NE(logText().find("ProcessImg():                 ## not supported parameters => image not processed ##"),
              std::string::npos);
}

TEST_F(ImgProcTest, TransposedPlanesCrossTheBands)
{
    constexpr int W = 37, H = 23;
    DriverPlanes source(W, H, 12);
    for (std::size_t i = 0; i < source.red.size(); ++i)
        source.red[i] = source.green[i] = source.blue[i] = static_cast<std::uint16_t>((i * 37) % 4096);
    cmdProc->SetColorMode(34);  // code 4
    ASSERT_TRUE(proc->ProcessImg(&display, &source.record, 16, 3));
    ASSERT_EQ(display.GetWidth(), H);
    for (int y = 0; y < W; ++y)
        for (int x = 0; x < H; ++x)
            ASSERT_EQ(display.GetRow16Plane2(y)[x], source.blue[static_cast<std::size_t>(x * W + y)] << 4) << x << "," << y;
}

TEST_F(ImgProcTest, ShortDriverRecordIsNotRead)
{
    DriverDib source(8, 8);
    source.record.channelBytes = 10;
    std::fill(source.bytes.begin(), source.bytes.end(), 200);
    ASSERT_TRUE(proc->ProcessImg(&display, &source.record, 8, 3));
    EXPECT_EQ(dibPixel(display, 0, 0)[0], 0);
}

// An 8-bit colour image with one colour everywhere and `hot` at (hx, hy).
void fillColour(VykImg& image, std::array<int, 3> colour, int hx = -1, int hy = -1, std::array<int, 3> hot = {})
{
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            for (int c = 0; c < 3; ++c)
                image.GetColourRow(c, y)[x] =
                    static_cast<std::uint8_t>((x == hx && y == hy) ? hot[static_cast<std::size_t>(c)] : colour[static_cast<std::size_t>(c)]);
}

TEST_F(ImgProcTest, WhiteBalanceAveragesTheNeighboursInsideTheImage)
{
    VykImg image;
    ASSERT_TRUE(image.CreatePlanes(VykImg::kColourPlanes, 8, 5, 4));
    const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    // Corner: four samples, one of them 0 in red: mean 120 * 3 / 4 = 90.
    fillColour(image, {120, 60, 30}, 0, 0, {0, 60, 30});
    double factors[3] = {1, 1, 1};
    ASSERT_TRUE(VykProcessWhiteBalance(image, 0, 0, identity, factors));
    EXPECT_DOUBLE_EQ(factors[0], 1.0);
    EXPECT_DOUBLE_EQ(factors[1], 90.0 / 60);
    EXPECT_DOUBLE_EQ(factors[2], 3.0);
    // Top row: six samples, one of them 0 in red: mean 120 * 5 / 6 = 100.
    fillColour(image, {120, 100, 50}, 1, 1, {0, 100, 50});
    double fresh[3] = {1, 1, 1};
    ASSERT_TRUE(VykProcessWhiteBalance(image, 2, 0, identity, fresh));
    EXPECT_DOUBLE_EQ(fresh[0], 1.0);
    EXPECT_DOUBLE_EQ(fresh[1], 1.0);
    EXPECT_DOUBLE_EQ(fresh[2], 2.0);
    // The old factors divide the measured colour first.
    double old[3] = {1, 2, 1};
    ASSERT_TRUE(VykProcessWhiteBalance(image, 2, 0, identity, old));
    EXPECT_DOUBLE_EQ(old[1], 2.0);
    EXPECT_DOUBLE_EQ(old[0], 1.0);
}

TEST_F(ImgProcTest, WhiteBalanceOfADarkChannelKeepsTheFactors)
{
    VykImg image;
    ASSERT_TRUE(image.CreatePlanes(VykImg::kColourPlanes, 8, 4, 4));
    fillColour(image, {100, 0, 50});
    double factors[3] = {1.5, 1.0, 2.0};
    EXPECT_FALSE(VykProcessWhiteBalance(image, 1, 1, nullptr, factors));
    EXPECT_EQ(factors[0], 1.5);
    EXPECT_EQ(factors[1], 1.0);
    EXPECT_EQ(factors[2], 2.0);
}

TEST_F(ImgProcTest, WhiteBalanceTurnsTheColourBackThroughTheMatrix)
{
    VykImg image;
    ASSERT_TRUE(image.CreatePlanes(VykImg::kColourPlanes, 8, 3, 3));
    fillColour(image, {200, 100, 100});
    // The matrix doubles red, so the colour behind it is grey.
    const double matrix[9] = {2, 0, 0, 0, 1, 0, 0, 0, 1};
    double factors[3] = {1, 1, 1};
    ASSERT_TRUE(VykProcessWhiteBalance(image, 1, 1, matrix, factors));
    EXPECT_DOUBLE_EQ(factors[0], 1.0);
    EXPECT_DOUBLE_EQ(factors[1], 1.0);
    EXPECT_DOUBLE_EQ(factors[2], 1.0);
}

TEST_F(ImgProcTest, PixelValueIsTheMappedNeighbourMean)
{
    VykImg image;
    ASSERT_TRUE(image.CreatePlanes(VykImg::kGreyPlane, 8, 3, 3));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            image.GetGreyRow(y)[x] = static_cast<std::uint8_t>(x == 0 && y == 0 ? 0 : 128);
    C42Lut identity;
    double value = 0;
    ASSERT_TRUE(VykImgProc::GetPixelValue3x3(identity, image, 0, 0, value));
    EXPECT_DOUBLE_EQ(value, static_cast<double>((3 * 128) / 4) / 256);
    VykImg colour;
    ASSERT_TRUE(colour.CreatePlanes(VykImg::kColourPlanes, 8, 3, 3));
    EXPECT_FALSE(VykImgProc::GetPixelValue3x3(identity, colour, 0, 0, value));
}

TEST_F(ImgProcTest, BrightnessSamplesEverySeventhPixelOfA640By480Region)
{
    VykImg image;
    ASSERT_TRUE(image.Create(640, 480, VykImg::kDib24));
    std::uint8_t* first = image.GetDibPixel(3, 3);
    first[2] = 255;  // red of the first sample
    image.GetDibPixel(2, 3)[1] = 255;  // green beside it, not sampled
    image.GetDibPixel(3, 479)[0] = 255;  // blue in the 69th row, past the sample count
    BrightnessMeasure record;
    record.image = &image;
    record.threshold = 10;
    ASSERT_TRUE(proc->MeasureBrightness(record));
    EXPECT_EQ(image.histograms[0].GetSamples(), 6188u);
    EXPECT_DOUBLE_EQ(record.saturated[0], 1.0 / 6188);
    EXPECT_DOUBLE_EQ(record.saturated[1], 0.0);
    EXPECT_DOUBLE_EQ(record.saturated[2], 0.0);
    EXPECT_DOUBLE_EQ(record.dark[1], 1.0);
    EXPECT_DOUBLE_EQ(record.dark[0], 6187.0 / 6188);
}

TEST_F(ImgProcTest, BrightnessStatisticsPerChannel)
{
    VykImg image;
    ASSERT_TRUE(image.Create(64, 64, VykImg::kDib24));
    // Rows alternate between 250 (near saturation) and 100 in every channel.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            std::fill_n(image.GetDibPixel(x, y), 3, static_cast<std::uint8_t>(y % 2 ? 100 : 250));
    BrightnessMeasure record;
    record.image = &image;
    record.threshold = 50;
    ASSERT_TRUE(proc->MeasureBrightness(record));
    EXPECT_EQ(image.histograms[1].GetSamples(), 64u * 64u);
    EXPECT_DOUBLE_EQ(record.mean[1], 175.0);
    EXPECT_DOUBLE_EQ(record.nearSaturation[1], 0.5 / 10);
    EXPECT_DOUBLE_EQ(record.dark[1], 0.0);
    VykImg planes;
    record.image = &planes;
    EXPECT_FALSE(proc->MeasureBrightness(record));
}

} // namespace
