// Frames per second of the series video writer (2000 frames of 1360 x 1024, rolling over to a
// new file twice) beside OpenCV's uncompressed writer through its FFmpeg back end. The files go
// into VYK_BENCH_DIR (default: a folder beside the program, on the build disk) and are removed
// after each run. Before timing, a short series is decoded by ffmpeg and compared with its
// sources byte for byte.
#include "app/image/VykImg.h"
#include "app/pages/AviWriter.h"
#include "platform/loader/SharedLibrary.h"

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>
#include <opencv2/videoio.hpp>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

constexpr int kWidth = 1360;
constexpr int kHeight = 1024;
constexpr int kFrames = 2000;
// Files of 700 frames: two roll-overs in 2000 frames.
constexpr int kFramesPerFile = 700;

fs::path BenchFolder()
{
    const char* folder = std::getenv("VYK_BENCH_DIR");
    fs::path path = folder && *folder ? fs::path(folder) : vyk::platform::programFolder() / "avi_writer_bench.files";
    fs::create_directories(path);
    return path;
}

void Fill(VykImg& image, int frame)
{
    const std::size_t bytes = image.GetDibBitsSize();
    for (std::size_t i = 0; i < bytes; ++i)
        image.GetDibBits()[i] = static_cast<std::uint8_t>(i * 7 + i / 4096 + frame * 31);
}

// A short rolled-over series decoded by ffmpeg equals its sources; false (with the reason) if not.
bool FramesReadBackExactly(std::string& why)
{
    if (std::system("command -v ffmpeg > /dev/null 2>&1") != 0) {
        why = "ffmpeg not installed";
        return false;
    }
    VykImg image;
    image.Create(kWidth, kHeight, VykImg::kColour8 | VykImg::kDib24);
    const fs::path base = BenchFolder() / "exact.avi";
    std::string sources;
    {
        AviWriter writer(image.GetDibBitsSize() * 3);
        writer.Open(25, 0, base.string(), image);
        for (int frame = 0; frame < 6; ++frame) {
            Fill(image, frame);
            sources.append(reinterpret_cast<const char*>(image.GetDibBits()), image.GetDibBitsSize());
            writer.WriteFrame(image);
        }
    }
    std::string decoded;
    for (const char* name : {"exact.avi", "exact_1.avi"}) {
        const fs::path path = BenchFolder() / name;
        std::FILE* pipe = popen(("ffmpeg -v error -i " + path.string() + " -f rawvideo -pix_fmt bgr24 -").c_str(), "r");
        if (!pipe)
            break;
        char buffer[65536];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            decoded.append(buffer, n);
        pclose(pipe);
        fs::remove(path);
    }
    if (decoded != sources)
        why = "decoded frames differ from their sources";
    return decoded == sources;
}

void BM_AviWriter(benchmark::State& state)
{
    std::string why;
    if (!FramesReadBackExactly(why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    VykImg image;
    image.Create(kWidth, kHeight, VykImg::kColour8 | VykImg::kDib24);
    Fill(image, 0);
    const fs::path base = BenchFolder() / "series.avi";
    for (auto _ : state) {
        AviWriter writer(image.GetDibBitsSize() * (kFramesPerFile - 1));
        writer.Open(25, 0, base.string(), image);
        for (int frame = 0; frame < kFrames; ++frame) {
            image.GetDibBits()[0] = static_cast<std::uint8_t>(frame);
            if (!writer.WriteFrame(image)) {
                state.SkipWithError("a frame was not written");
                break;
            }
        }
        writer.Close();
        state.PauseTiming();
        for (const char* name : {"series.avi", "series_1.avi", "series_2.avi"})
            fs::remove(BenchFolder() / name);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kFrames);
}

void BM_OpenCvVideoWriter(benchmark::State& state)
{
    cv::Mat frame(kHeight, kWidth, CV_8UC3);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth * 3; ++x)
            frame.ptr<std::uint8_t>(y)[x] = static_cast<std::uint8_t>((y * kWidth * 3 + x) * 7);
    const fs::path path = BenchFolder() / "opencv.avi";
    for (auto _ : state) {
        // Four zero bytes: uncompressed frames.
        cv::VideoWriter writer(path.string(), cv::CAP_FFMPEG, 0, 25, cv::Size(kWidth, kHeight));
        if (!writer.isOpened()) {
            state.SkipWithError("OpenCV's FFmpeg writer did not open");
            break;
        }
        for (int n = 0; n < kFrames; ++n) {
            frame.at<std::uint8_t>(0, 0) = static_cast<std::uint8_t>(n);
            writer.write(frame);
        }
        writer.release();
        state.PauseTiming();
        fs::remove(path);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kFrames);
}

BENCHMARK(BM_AviWriter)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_OpenCvVideoWriter)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

BENCHMARK_MAIN();
