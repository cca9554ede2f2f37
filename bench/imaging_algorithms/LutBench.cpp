// The general algorithm object's table lookup, contrast stretch and weighted mean on three
// 2048 × 1536 planes of 14-bit samples, one thread, beside a memcpy of the same bytes (the
// memory limit) and OpenCV's cv::LUT (8-bit planes, its only table size) and cv::addWeighted,
// with one thread and with all of them.
#include <benchmark/benchmark.h>

#include <opencv2/core.hpp>

#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "imaging/algorithms/BildAlgorithmenInterface.h"
#include "imaging/base/C3I2Matrizen.h"
#include "imaging/base/CI2Matrix.h"

namespace {

// Each benchmark fills its own buffers from a fixed seed before the timed loop, so setup stays out
// of the measurement and runs see the same data. Apart from the memcpy, the loops keep working on
// the same planes without refilling them, so what one iteration leaves there is the input of the
// next. SetThreePlanes then turns the iteration count into a byte rate, which makes 16-bit and
// 8-bit runs comparable. The OpenCV runs change a process-wide thread setting at the start and put
// the default back at the end.
constexpr int kRows = 1536;
constexpr int kCols = 2048;
constexpr int kTop = 16383;
constexpr std::size_t kSamples = std::size_t{kRows} * kCols;

// The vectors get their full size before their data pointers go to Init, because a later resize
// could move the storage. The pointers refer to this object's own vectors, so an object must stay
// where it was built.
struct Planes {
    Planes()
    {
        std::mt19937 random(5);
        // Both bounds are inclusive, so the samples run from 0 to 16383 and can each index a table
        // of kTop + 1 entries.
        std::uniform_int_distribution<int> sample(0, kTop);
        for (auto* plane : {&r, &g, &b}) {
            plane->resize(kSamples);
            for (auto& value : *plane)
                value = static_cast<uint16_t>(sample(random));
        }
        rgb.Init(kRows, kCols, r.data(), g.data(), b.data());
    }

    std::vector<uint16_t> r, g, b;
    C3I2Matrizen rgb;
};

std::unique_ptr<BildAlgorithmenInterface> NewObject()
{
    return std::unique_ptr<BildAlgorithmenInterface>(CreateBildAlgorithmenInterface(kTop));
}

void SetThreePlanes(benchmark::State& state, std::size_t bytesPerSample)
{
    // With 16-bit samples one iteration counts 3 × 3145728 × 2 = 18874368 bytes; the 8-bit run
    // passes 1 and counts half of that.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * 3 * kSamples * bytesPerSample));
}

void BM_LookUpTransformationRGB(benchmark::State& state)
{
    Planes planes;
    const auto object = NewObject();
    std::vector<uint16_t> lut(kTop + 1);
    // The table is built once, outside the loop, so only its use is timed.
    object->LutGamma(kTop, 0.45, lut.data(), 0);
    for (auto _ : state) {
        object->LookUpTransformationRGB(kTop, lut.data(), &planes.rgb, 0);
        // Makes the compiler assume that memory is read here, so stores from the loop body cannot
        // be dropped as unused.
        benchmark::ClobberMemory();
    }
    SetThreePlanes(state, 2);
}

void BM_KontrastStreckungRGB(benchmark::State& state)
{
    Planes planes;
    const auto object = NewObject();
    for (auto _ : state) {
        object->KontrastStreckungRGB(100, kTop, &planes.rgb, 0);
        benchmark::ClobberMemory();
    }
    SetThreePlanes(state, 2);
}

// One plane blended into another, three times, so that the bytes match the three-plane runs.
void BM_BildMittelungGewichtet(benchmark::State& state)
{
    Planes planes;
    const auto object = NewObject();
    CI2Matrix src, dst;
    src.Init(kRows, kCols, planes.r.data());
    dst.Init(kRows, kCols, planes.g.data());
    for (auto _ : state) {
        for (int i = 0; i < 3; ++i)
            object->BildMittelungGewichtet(1, 3, &src, &dst, 0);
        benchmark::ClobberMemory();
    }
    SetThreePlanes(state, 2);
}

void BM_Memcpy(benchmark::State& state)
{
    Planes planes;
    std::vector<uint16_t> out(kSamples);
    for (auto _ : state) {
        // The three copies share one target, so an iteration reads three planes but writes the
        // same 6291456 bytes three times.
        for (const auto* plane : {&planes.r, &planes.g, &planes.b})
            std::memcpy(out.data(), plane->data(), kSamples * sizeof(uint16_t));
        benchmark::ClobberMemory();
    }
    SetThreePlanes(state, 2);
}

// Arguments of the OpenCV runs: 1 for one thread, 0 for all.
void Threads(benchmark::State& state) { cv::setNumThreads(state.range(0) == 1 ? 1 : -1); }

void BM_OpenCvLUT(benchmark::State& state)
{
    Threads(state);
    cv::Mat lut(1, 256, CV_8U);
    // The table inverts, so a second pass restores the plane: 10 becomes 245, then 10 again. The
    // data therefore keeps its spread however many iterations run.
    for (int i = 0; i < 256; ++i)
        lut.at<uint8_t>(i) = static_cast<uint8_t>(255 - i);
    std::vector<cv::Mat> planes(3);
    cv::RNG random(5);
    for (auto& plane : planes) {
        plane.create(kRows, kCols, CV_8U);
        // The upper bound is exclusive for integers, so the bytes cover 0 to 255.
        random.fill(plane, cv::RNG::UNIFORM, 0, 256);
    }
    for (auto _ : state) {
        for (auto& plane : planes)
            cv::LUT(plane, lut, plane);
        benchmark::ClobberMemory();
    }
    // A negative count restores OpenCV's default; otherwise the one-thread setting would carry
    // over into later benchmarks.
    cv::setNumThreads(-1);
    SetThreePlanes(state, 1);
}

void BM_OpenCvAddWeighted(benchmark::State& state)
{
    Threads(state);
    Planes planes;
    // Both Mats are headers over the vectors' memory and copy nothing, so planes has to outlive
    // them.
    const cv::Mat src(kRows, kCols, CV_16U, planes.r.data());
    cv::Mat dst(kRows, kCols, CV_16U, planes.g.data());
    for (auto _ : state) {
        for (int i = 0; i < 3; ++i)
            cv::addWeighted(src, 0.25, dst, 0.75, 0.0, dst);
        benchmark::ClobberMemory();
    }
    cv::setNumThreads(-1);
    SetThreePlanes(state, 2);
}

}  // namespace

BENCHMARK(BM_LookUpTransformationRGB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KontrastStreckungRGB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BildMittelungGewichtet)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenCvLUT)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenCvAddWeighted)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
