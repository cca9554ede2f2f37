// TextStampSet::BurnIntoImage of ten stamps into a 4080 x 3072 capture with 16-bit and with
// 8-bit planes (the display bitmap brought up to date each time), beside OpenCV's
// cv::putText of the same ten texts into a matrix of the same size and depth. One thread.
// A set keeps each stamp's layout and coverage from burn to burn while its text stays; the
// second benchmark has one text new at every burn.
// Before the timing each burn is checked: outside the bands the stamps can reach, the planes
// keep every sample.
#include "app/image/VykImg.h"
#include "app/pages/TextStampSet.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 4080;
constexpr int kHeight = 3072;
constexpr int kFontPixels = 40;
// No stamp reaches further from its edge than this.
constexpr int kBand = 200;

std::string textOf(int i)
{
    return "Stamp " + std::to_string(i) + ": sample 2026-12-20 10:0" + std::to_string(i);
}

TextStampSet stamps()
{
    TextStampSet set;
    VykLogFont font;
    font.faceName = "DejaVu Sans";
    font.height = -kFontPixels;
    set.SetFont(font);
    set.SetColor(0x0000FF);
    for (int i = 0; i < TextStampSet::kCount; ++i) {
        set.SetText(i, textOf(i));
        set.SetPosition(i, i % 4);
        set.SetShown(i, true);
    }
    return set;
}

StampPlacement placement()
{
    StampPlacement p;
    p.capturing = true;
    p.captureImage = {kWidth, kHeight};
    p.hasImageWindow = true;
    return p;
}

void fill(VykImg& image, int bits)
{
    if (!image.CreatePlanes(VykImg::kColourPlanes, bits, kWidth, kHeight))
        std::abort();
    for (int c = 0; c < 3; ++c)
        for (int y = 0; y < kHeight; ++y) {
            std::uint8_t* row = image.GetColourRow(c, y);
            for (int x = 0; x < kWidth * image.GetBytesPerSample(); ++x)
                row[x] = static_cast<std::uint8_t>(x * 7 + y * 3 + c * 50);
        }
    image.MarkPlanesChanged();
    if (!image.UpdateBitmap())
        std::abort();
}

// Exact results first: a burn leaves every row outside the top and bottom bands as it was.
void checkBurn(int bits)
{
    VykImg image;
    VykImg original;
    fill(image, bits);
    fill(original, bits);
    if (stamps().BurnIntoImage(&image, bits, placement()) != 1)
        std::abort();
    std::size_t changed = 0;
    const std::size_t rowBytes = static_cast<std::size_t>(kWidth) * static_cast<std::size_t>(image.GetBytesPerSample());
    for (int c = 0; c < 3; ++c)
        for (int y = 0; y < kHeight; ++y) {
            const bool different = std::memcmp(image.GetColourRow(c, y), original.GetColourRow(c, y), rowBytes) != 0;
            if (different && y >= kBand && y < kHeight - kBand) {
                std::fprintf(stderr, "row %d of plane %d changed outside the stamps\n", y, c);
                std::abort();
            }
            changed += different ? 1 : 0;
        }
    if (changed == 0)
        std::abort();
}

void BM_BurnIntoImage(benchmark::State& state)
{
    const int bits = static_cast<int>(state.range(0));
    checkBurn(bits);
    VykImg image;
    fill(image, bits);
    const TextStampSet set = stamps();
    const StampPlacement where = placement();
    for (auto _ : state)
        benchmark::DoNotOptimize(set.BurnIntoImage(&image, bits, where));
}

// As above, with the time of one stamp new at every burn, as a clock stamp has it: that stamp
// is laid out and its coverage drawn again, the other nine are kept from the burn before.
void BM_BurnIntoImageWithANewTime(benchmark::State& state)
{
    const int bits = static_cast<int>(state.range(0));
    VykImg image;
    fill(image, bits);
    TextStampSet set = stamps();
    const StampPlacement where = placement();
    int minute = 0;
    for (auto _ : state) {
        set.SetText(1, "Stamp 1: sample 2026-12-20 10:" + std::to_string(10 + minute));
        minute = (minute + 1) % 50;
        benchmark::DoNotOptimize(set.BurnIntoImage(&image, bits, where));
    }
}

// The peer: the same texts, in the same corners, into a matrix of the same depth.
void BM_PutText(benchmark::State& state)
{
    const int bits = static_cast<int>(state.range(0));
    cv::Mat image(kHeight, kWidth, bits > 8 ? CV_16UC3 : CV_8UC3, cv::Scalar(1000, 2000, 3000));
    const cv::Scalar red = bits > 8 ? cv::Scalar(0, 0, 65280) : cv::Scalar(0, 0, 255);
    const double scale = cv::getFontScaleFromHeight(cv::FONT_HERSHEY_SIMPLEX, kFontPixels);
    std::vector<cv::Point> origins;
    for (int i = 0; i < TextStampSet::kCount; ++i) {
        int baseline = 0;
        const cv::Size size = cv::getTextSize(textOf(i), cv::FONT_HERSHEY_SIMPLEX, scale, 1, &baseline);
        const bool right = i % 2 == 1;
        const bool bottom = i % 4 >= 2;
        origins.emplace_back(right ? kWidth - 10 - size.width : 10, bottom ? kHeight - 10 - baseline : 10 + size.height);
    }
    for (auto _ : state) {
        for (int i = 0; i < TextStampSet::kCount; ++i)
            cv::putText(image, textOf(i), origins[static_cast<std::size_t>(i)], cv::FONT_HERSHEY_SIMPLEX, scale, red, 1,
                        cv::LINE_AA);
        benchmark::DoNotOptimize(image.data);
    }
}

BENCHMARK(BM_BurnIntoImage)->Arg(16)->Arg(8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BurnIntoImageWithANewTime)->Arg(16)->Arg(8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PutText)->Arg(16)->Arg(8)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Text needs the GUI application; no window is shown.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
