// The display processor's conversion of one frame, single thread: three 12-bit planes through
// 4096-entry tables into the 24-bit DIB (PuxRgbToBitmap) and into 16-bit planes (MakeRgb16), an
// 8-bit driver DIB through 256-entry tables (PuxDibToBitmap), each for the orientation codes 0,
// 2, 4 and 5 with and without a border. Peers: cv::LUT then cv::flip, cv::transpose or
// cv::rotate for the DIB; a plain gather then cv::rotate and cv::merge for the planes (OpenCV's
// LUT takes 8-bit input only). The brightness measurement has no peer.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include <opencv2/core.hpp>

#include "app/image/VykImg.h"
#include "app/image/VykImgProc.h"
#include "app/shell/VykCmdProc.h"
#include "driver/api/pux.h"

namespace {

constexpr int kBorder = 8;

// Colour-mode words of the codes 0, 2, 4 and 5.
unsigned WordOf(int code)
{
    switch (code) {
    case 2: return 64;
    case 4: return 34;
    case 5: return 32;
    default: return 16;
    }
}

struct Frame {
    Frame(int width, int height) : w(width), h(height)
    {
        const std::size_t n = static_cast<std::size_t>(w) * h;
        for (auto& plane : planes) {
            plane.resize(n);
        }
        for (std::size_t i = 0; i < n; ++i) {
            planes[0][i] = static_cast<std::uint16_t>((i * 7) & 0xFFF);
            planes[1][i] = static_cast<std::uint16_t>((i * 13) & 0xFFF);
            planes[2][i] = static_cast<std::uint16_t>((i * 29) & 0xFFF);
        }
        rgb.dimX = dib.dimX = w;
        rgb.dimY = dib.dimY = h;
        rgb.channels = 3;
        rgb.bytesperPixel = 2;
        rgb.bitmask = 0xFFF;
        rgb.orientation = 1;
        rgb.channelBytes = static_cast<std::uint32_t>(2 * n);
        rgb.pRed = planes[0].data();
        rgb.pGreen = planes[1].data();
        rgb.pBlue = planes[2].data();
        const int rowBytes = (3 * w + 3) & ~3;
        dibBytes.resize(static_cast<std::size_t>(rowBytes) * h);
        for (std::size_t i = 0; i < dibBytes.size(); ++i)
            dibBytes[i] = static_cast<std::uint8_t>(i * 31);
        dib.channels = static_cast<std::int32_t>(PUX_CHANNELS_DIB);
        dib.bytesperPixel = 1;
        dib.bitmask = 0xFF;
        dib.orientation = 1;
        dib.channelBytes = static_cast<std::uint32_t>(dibBytes.size());
        dib.pBw = dibBytes.data();
        dibMat = cv::Mat(h, w, CV_8UC3, dibBytes.data(), static_cast<std::size_t>(rowBytes));
        for (int c = 0; c < 3; ++c)
            planeMats[c] = cv::Mat(h, w, CV_16UC1, planes[static_cast<std::size_t>(c)].data());
    }
    int w, h;
    std::array<std::vector<std::uint16_t>, 3> planes;
    std::vector<std::uint8_t> dibBytes;
    puxImg rgb{};
    puxImg dib{};
    cv::Mat dibMat;
    cv::Mat planeMats[3];
};

Frame& FrameOf(int width)
{
    static Frame small(2580, 1944);
    static Frame large(4080, 3072);
    return width == 2580 ? small : large;
}

// The processor with a command processor that holds the colour-mode word.
struct Processor {
    Processor() : proc(&owner) {}
    VykCmdProc owner;
    VykImgProc proc;
};

Processor& SharedProcessor()
{
    static Processor processor;
    return processor;
}

void Pixels(benchmark::State& state, const Frame& frame)
{
    state.SetItemsProcessed(state.iterations() * frame.w * frame.h);
}

void PrepareTarget(VykImg& display, const Frame& frame, int code, int border)
{
    const bool turned = code >= 4;
    display.Create(turned ? frame.h : frame.w, turned ? frame.w : frame.h, VykImg::kDib24);
    display.borderWidth = border;
}

// One driver-image conversion into the 24-bit display image.
template <bool (VykImgProc::*Convert)(const puxImg*, VykImg*, int), puxImg Frame::*Source>
void BM_DriverToBitmap(benchmark::State& state)
{
    Frame& frame = FrameOf(static_cast<int>(state.range(0)));
    const int code = static_cast<int>(state.range(1));
    VykImg display;
    PrepareTarget(display, frame, code, static_cast<int>(state.range(2)));
    VykImgProc& proc = SharedProcessor().proc;
    for (auto _ : state) {
        (proc.*Convert)(&(frame.*Source), &display, code);
        benchmark::DoNotOptimize(display.GetDibBits());
    }
    Pixels(state, frame);
}

void BM_MakeRgb16(benchmark::State& state)
{
    Frame& frame = FrameOf(static_cast<int>(state.range(0)));
    const int code = static_cast<int>(state.range(1));
    Processor& processor = SharedProcessor();
    processor.owner.SetColorMode(WordOf(code));
    const bool turned = code >= 4;
    const int width = turned ? frame.h : frame.w;
    const int height = turned ? frame.w : frame.h;
    VykImg display;
    display.borderWidth = static_cast<int>(state.range(2));
    for (auto _ : state) {
        processor.proc.MakeRgb16(width, height, &frame.rgb, &display);
        benchmark::DoNotOptimize(display.GetRedPlane());
    }
    Pixels(state, frame);
}

// Turns `in` as the orientation code does: 2 by 180 degrees, 4 transposed, 5 clockwise.
void Turn(const cv::Mat& in, cv::Mat& out, int code)
{
    switch (code) {
    case 2: cv::rotate(in, out, cv::ROTATE_180); break;
    case 4: cv::transpose(in, out); break;
    case 5: cv::rotate(in, out, cv::ROTATE_90_CLOCKWISE); break;
    default: out = in; break;
    }
}

cv::Rect Inner(const cv::Mat& m, int border) { return {border, border, m.cols - 2 * border, m.rows - 2 * border}; }

void BM_OpenCvLutTurn(benchmark::State& state)
{
    Frame& frame = FrameOf(static_cast<int>(state.range(0)));
    const int code = static_cast<int>(state.range(1));
    const int border = static_cast<int>(state.range(2));
    cv::Mat lut(1, 256, CV_8UC3);
    for (int i = 0; i < 256; ++i)
        lut.at<cv::Vec3b>(0, i) = cv::Vec3b(static_cast<std::uint8_t>(255 - i), static_cast<std::uint8_t>(i),
                                            static_cast<std::uint8_t>(i / 2));
    cv::Mat mapped, turned;
    for (auto _ : state) {
        cv::LUT(frame.dibMat(Inner(frame.dibMat, border)), lut, mapped);
        Turn(mapped, turned, code);
        benchmark::DoNotOptimize(turned.data);
    }
    Pixels(state, frame);
}

// Each 12-bit plane through its 4096-entry table into 8 or 16 bits, then turned.
template <int Depth>
void GatherTurn(benchmark::State& state)
{
    using Out = std::conditional_t<Depth == CV_8U, std::uint8_t, std::uint16_t>;
    Frame& frame = FrameOf(static_cast<int>(state.range(0)));
    const int code = static_cast<int>(state.range(1));
    const int border = static_cast<int>(state.range(2));
    std::vector<Out> table(4096);
    for (int i = 0; i < 4096; ++i)
        table[static_cast<std::size_t>(i)] = static_cast<Out>(Depth == CV_8U ? i >> 4 : (4095 - i) << 4);
    const cv::Rect inner = Inner(frame.planeMats[0], border);
    cv::Mat gathered[3], turned[3], merged;
    for (auto& m : gathered)
        m.create(inner.height, inner.width, Depth);
    for (auto _ : state) {
        for (int c = 0; c < 3; ++c) {
            const cv::Mat source = frame.planeMats[c](inner);
            for (int y = 0; y < inner.height; ++y) {
                const auto* in = source.ptr<std::uint16_t>(y);
                auto* out = gathered[c].ptr<Out>(y);
                for (int x = 0; x < inner.width; ++x)
                    out[x] = table[in[x] & 0xFFF];
            }
            Turn(gathered[c], turned[c], code);
        }
        if constexpr (Depth == CV_8U) {
            cv::merge(turned, 3, merged);
            benchmark::DoNotOptimize(merged.data);
        } else {
            benchmark::DoNotOptimize(turned[2].data);
        }
    }
    Pixels(state, frame);
}

void BM_GatherTurnMerge8(benchmark::State& state) { GatherTurn<CV_8U>(state); }
void BM_GatherTurn16(benchmark::State& state) { GatherTurn<CV_16U>(state); }

void BM_MeasureBrightness(benchmark::State& state)
{
    VykImg image;
    image.Create(2580, 1944, VykImg::kDib24);
    for (int y = 0; y < 1944; ++y)
        for (int x = 0; x < 2580; ++x)
            image.GetDibPixel(x, y)[0] = static_cast<std::uint8_t>(x + y);
    BrightnessMeasure record;
    record.image = &image;
    record.threshold = 10;
    VykImgProc& proc = SharedProcessor().proc;
    for (auto _ : state)
        benchmark::DoNotOptimize(proc.MeasureBrightness(record));
}

void Cases(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"width", "code", "border"});
    for (int width : {2580, 4080})
        for (int code : {0, 2, 4, 5})
            for (int border : {0, kBorder})
                b->Args({width, code, border});
    b->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_DriverToBitmap<&VykImgProc::PuxRgbToBitmap, &Frame::rgb>)->Name("BM_PuxRgbToBitmap")->Apply(Cases);
BENCHMARK(BM_GatherTurnMerge8)->Apply(Cases);
BENCHMARK(BM_MakeRgb16)->Apply(Cases);
BENCHMARK(BM_GatherTurn16)->Apply(Cases);
BENCHMARK(BM_DriverToBitmap<&VykImgProc::PuxDibToBitmap, &Frame::dib>)->Name("BM_PuxDibToBitmap")->Apply(Cases);
BENCHMARK(BM_OpenCvLutTurn)->Apply(Cases);
BENCHMARK(BM_MeasureBrightness)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    // The peers run on one thread, like the display processor.
    cv::setNumThreads(1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
