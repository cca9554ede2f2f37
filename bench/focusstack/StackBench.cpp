// Focus stacks of ten 2048 × 1536 RGB images (8 and 16 bits), each sharp in its own band, with
// shifts up to ±20 pixels, FILTER_SIZE 2 and catch ranges 50: the first sharp image over the
// stack, the call after an 11th image (work reused) and the alignment alone. Beside them the
// unshifted stack without alignment, the same stack through enfuse as a whole process (median of
// five runs, one OpenMP thread and all of them), k separate stacks on k threads, and the first
// phase of the candidate search beside OpenCV's template matching over the same reduced range.
// Each result reports its gradient energy and PSNR against the all-in-focus scene.
#include <benchmark/benchmark.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "focusstack/BoxFilter.h"
#include "focusstack/Deptaris.h"
#include "focusstack/PatternMeas.h"
#include "focusstack/Pictures.h"
#include "tests/focusstack/SyntheticStack.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Kandolib;
namespace fs = std::filesystem;

constexpr int kWidth = 2048;
constexpr int kHeight = 1536;
constexpr int kPlanes = 3;
// 24 exceeds the largest shift of 20 in kShifts, so the rim that a shifted image cannot cover
// stays out of both quality figures. Raise it along with any larger shift.
constexpr int kInset = 24;

// Entry 0 is unshifted and serves as the origin. The first ten entries make up the usual stack,
// and the eleventh, {18, -18}, is the image that AfterEleventhImage adds. Every component has to
// stay inside the catch range of 50 that the shifted runs use.
const std::vector<std::pair<int, int>> kShifts{{0, 0},   {7, -5},  {-3, 12}, {15, 4},  {-11, -9}, {20, 20},
                                               {-20, 3}, {5, -20}, {12, 16}, {-6, -14}, {18, -18}};

template <class T>
const deptaris_test::FocusSeries<T>& Series(bool shifted)
{
    // Each sample type gets its own pair of series, both built on the first call whichever one is
    // asked for. Initialisation of local statics is thread-safe, so the threads of SeparateStacks
    // can call this together; they then share the data read-only, and the returned reference stays
    // valid until the program ends.
    static const auto make = [](bool s) {
        std::vector<std::pair<int, int>> shifts = kShifts;
        if (!s) {
            // Zeroing the shifts instead of dropping them keeps eleven entries, so both series are
            // indexed alike.
            std::fill(shifts.begin(), shifts.end(), std::pair<int, int>{0, 0});
        }
        return deptaris_test::MakeSeries<T>(kWidth, kHeight, kPlanes, shifts, sizeof(T) == 1 ? 255.0 : 65535.0);
    };
    static const auto withShifts = make(true);
    static const auto without = make(false);
    return shifted ? withShifts : without;
}

template <class T>
void Report(benchmark::State& state, const std::vector<T>& result)
{
    // The reference is the all-in-focus scene of the unshifted series, also for results from
    // shifted stacks, so a remaining misalignment lowers the PSNR.
    const auto& series = Series<T>(false);
    const double peak = sizeof(T) == 1 ? 255.0 : 65535.0;
    double squared = 0;
    size_t count = 0;
    // Samples lie plane after plane, row by row. The inset leaves 2000 × 1488 pixels in each of
    // three planes, so count ends at 8,928,000.
    for (int p = 0; p < kPlanes; ++p) {
        for (int y = kInset; y < kHeight - kInset; ++y) {
            for (int x = kInset; x < kWidth - kInset; ++x) {
                const size_t i = (size_t(p) * kHeight + y) * kWidth + x;
                const double d = double(result[i]) - double(series.allSharp[i]);
                squared += d * d;
                ++count;
            }
        }
    }
    const double scene = deptaris_test::GradientEnergy(series.allSharp, kWidth, kHeight, kInset);
    state.counters["energy_vs_scene"] = deptaris_test::GradientEnergy(result, kWidth, kHeight, kInset) / scene;
    // PSNR is 10 · log10(peak² / mean squared error). For 8 bits and a mean squared error of
    // 65.025 this is 65025 / 65.025 = 1000, hence 30 dB. A result identical to the scene divides
    // by zero and reports infinity.
    state.counters["psnr_dB"] = 10 * std::log10(peak * peak / (squared / double(count)));
}

template <class T>
std::unique_ptr<CDeptaris> Stack(bool shifted, uint32_t catchRange, size_t images)
{
    auto stack = std::make_unique<CDeptaris>();
    stack->SetImageParam({kWidth, kHeight, kPlanes, -1, sizeof(T) == 1 ? uint32_t{dtUINT8} : uint32_t{dtUINT16}});
    stack->SetDepthSharpPicParam({2, 5.0});
    // Starting from the stack's current alignment parameters changes the two catch ranges alone
    // and leaves the other fields as the class set them.
    DpAlignParams align = stack->GetAlignmentParam();
    align.catchRangeX = align.catchRangeY = catchRange;
    stack->SetAlignmentParam(align);
    // All parameters are set before the first image goes in. The index runs through the series
    // made from kShifts, so images must not exceed its eleven entries.
    for (size_t i = 0; i < images; ++i) {
        stack->AddImage(Series<T>(shifted).images[i].data());
    }
    return stack;
}

// range(0): shifted; range(1): catch range.
template <class T>
void FirstSharpImage(benchmark::State& state)
{
    const bool shifted = state.range(0) != 0;
    std::vector<T> out(size_t(kWidth) * kHeight * kPlanes);
    for (auto _ : state) {
        state.PauseTiming();
        // Each iteration needs a new stack, because a second call on the same one could reuse the
        // work of the first. Building it, including the first-time creation of the series, happens
        // while the clock is stopped.
        auto stack = Stack<T>(shifted, uint32_t(state.range(1)), 10);
        state.ResumeTiming();
        // The buffer size is passed in bytes: 9,437,184 samples take as many bytes for 8 bits and
        // 18,874,368 for 16 bits.
        if (stack->GetSharpImage(out.data(), uint32_t(out.size() * sizeof(T)), 0, 0, kWidth, kHeight, nullptr) != OKOK) {
            state.SkipWithError(stack->Error().GetMessage().c_str());
            // SkipWithError only marks the run as failed; the range-based loop has to be left
            // explicitly.
            break;
        }
    }
    Report(state, out);
}

template <class T>
void AfterEleventhImage(benchmark::State& state)
{
    std::vector<T> out(size_t(kWidth) * kHeight * kPlanes);
    for (auto _ : state) {
        state.PauseTiming();
        auto stack = Stack<T>(true, 50, 10);
        // This untimed call does the work for the first ten images, so that the timed call below
        // measures what the eleventh adds. Its output is overwritten by that call.
        stack->GetSharpImage(out.data(), uint32_t(out.size() * sizeof(T)), 0, 0, kWidth, kHeight, nullptr);
        stack->AddImage(Series<T>(true).images[10].data());
        state.ResumeTiming();
        if (stack->GetSharpImage(out.data(), uint32_t(out.size() * sizeof(T)), 0, 0, kWidth, kHeight, nullptr) != OKOK) {
            state.SkipWithError(stack->Error().GetMessage().c_str());
            break;
        }
    }
}

template <class T>
void AlignmentOnly(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto stack = Stack<T>(true, 50, 10);
        state.ResumeTiming();
        // A null buffer of size 0 asks for no output image, which leaves the alignment as the work
        // being timed.
        if (stack->GetSharpImage(nullptr, 0, 0, 0, kWidth, kHeight, nullptr) != OKOK) {
            state.SkipWithError(stack->Error().GetMessage().c_str());
            break;
        }
    }
}

// k separate stacks on k threads; the reported time times k is the time of one stack.
void SeparateStacks(benchmark::State& state)
{
    // Buffer and stack are local to each thread; the source series is the only image data the
    // threads share.
    std::vector<uint8_t> out(size_t(kWidth) * kHeight * kPlanes);
    for (auto _ : state) {
        state.PauseTiming();
        auto stack = Stack<uint8_t>(state.range(0) != 0, 50, 10);
        state.ResumeTiming();
        benchmark::DoNotOptimize(stack->GetSharpImage(out.data(), uint32_t(out.size()), 0, 0, kWidth, kHeight, nullptr));
    }
}

// The unshifted 8-bit stack through enfuse, a whole process per run: median of five wall times.
void Enfuse(benchmark::State& state)
{
    // The process id keeps the files of two benchmark processes running at once apart.
    const fs::path folder = fs::temp_directory_path() / ("deptaris_enfuse_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const auto& series = Series<uint8_t>(false);
    std::string inputs;
    for (size_t i = 0; i < 10; ++i) {
        std::vector<uint8_t> interleaved(size_t(kWidth) * kHeight * kPlanes);
        for (size_t j = 0; j < size_t(kWidth) * kHeight; ++j) {
            for (int p = 0; p < kPlanes; ++p) {
                // The raw rgb format wants the three samples of a pixel side by side, while the
                // series stores whole planes. Green of pixel 1 moves from index 3,145,728 + 1 to
                // index 1 · 3 + 1 = 4.
                interleaved[j * kPlanes + p] = series.images[i][size_t(p) * kWidth * kHeight + j];
            }
        }
        const fs::path raw = folder / ("image" + std::to_string(i) + ".rgb");
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before convert opens it.
        std::ofstream(raw, std::ios::binary).write(reinterpret_cast<const char*>(interleaved.data()), std::streamsize(interleaved.size()));
        const fs::path tif = folder / ("image" + std::to_string(i) + ".tif");
        // Raw rgb data has no header, so size and depth must be given on the command line.
        const std::string convert = "convert -size " + std::to_string(kWidth) + "x" + std::to_string(kHeight) +
                                    " -depth 8 rgb:'" + raw.string() + "' '" + tif.string() + "'";
        if (std::system(convert.c_str()) != 0) {
            state.SkipWithError("ImageMagick convert failed");
            return;
        }
        inputs += " '" + tif.string() + "'";
    }
    // The assignment in front of the command is shell syntax and applies to that one enfuse
    // process. The empty string leaves the thread count to OpenMP's default or the inherited
    // environment.
    const std::string threads = state.range(0) ? "" : "OMP_NUM_THREADS=1 ";
    const fs::path result = folder / "out.tif";
    // With exposure and saturation weighted 0, local contrast decides which image supplies a
    // pixel, which is the criterion comparable to a sharpness search.
    const std::string command = threads + "enfuse --exposure-weight=0 --saturation-weight=0 --contrast-weight=1 "
                                          "--hard-mask -o '" + result.string() + "'" + inputs + " > /dev/null 2>&1";
    for (auto _ : state) {
        std::vector<double> seconds;
        for (int run = 0; run < 5; ++run) {
            const auto start = std::chrono::steady_clock::now();
            if (std::system(command.c_str()) != 0) {
                state.SkipWithError("enfuse failed");
                return;
            }
            seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        }
        std::sort(seconds.begin(), seconds.end());
        // After sorting, index 2 of the five times is the median: 9, 1, 3, 2, 2 becomes 1, 2, 2,
        // 3, 9 and yields 2. The benchmark is registered with UseManualTime, so this value is what
        // gets reported.
        state.SetIterationTime(seconds[2]);
    }
    const fs::path raw = folder / "out.rgb";
    // Dropping an alpha channel leaves three bytes per pixel, which is what the buffer read below
    // is sized for.
    std::system(("convert '" + result.string() + "' -alpha off -depth 8 rgb:'" + raw.string() + "'").c_str());
    std::vector<uint8_t> interleaved(size_t(kWidth) * kHeight * kPlanes);
    std::ifstream(raw, std::ios::binary).read(reinterpret_cast<char*>(interleaved.data()), std::streamsize(interleaved.size()));
    std::vector<uint8_t> planar(interleaved.size());
    for (size_t j = 0; j < size_t(kWidth) * kHeight; ++j) {
        for (int p = 0; p < kPlanes; ++p) {
            // Back to whole planes, the layout Report indexes.
            planar[size_t(p) * kWidth * kHeight + j] = interleaved[j * kPlanes + p];
        }
    }
    Report(state, planar);
    fs::remove_all(folder);
}

// The reduced pictures of two neighbouring images as the alignment sees them.
struct ReducedPair {
    VFloatPic reference;
    VFloatPic source;
    // Cut out of reference by CreateRefInstance and owned here. Being declared last, it is
    // destroyed before the picture it was made from; keep that order.
    std::unique_ptr<VBasePic> region;
};

const ReducedPair& Reduced()
{
    // The pair is filled on the heap and only its pointer leaves the lambda, so reference keeps
    // the address it had when region was created from it. Both search benchmarks share this one
    // pair.
    static const std::unique_ptr<ReducedPair> pair = [] {
        auto made = std::make_unique<ReducedPair>();
        ReducedPair& p = *made;
        CDeptaris converter;
        converter.SetImageParam({kWidth, kHeight, kPlanes, -1, dtUINT8});
        // Image 0 becomes the reference and image 1, shifted by {7, -5}, the picture that is
        // searched. The mean runs at full resolution, before the reduction.
        for (int i = 0; i < 2; ++i) {
            converter.AddImage(Series<uint8_t>(true).images[size_t(i)].data());
            VFloatPic full;
            converter.ConvertPicToFloat(converter.Entry(size_t(i)).picture.get(), &full);
            VBoxFilter mean;
            VFloatPic filtered;
            mean.Execute(full, filtered);
            ReduceByThree(i == 0 ? p.reference : p.source, filtered);
        }
        VBasePic* region = nullptr;
        // Integer division gives 16 reduced pixels for a catch range of 50. Cutting 16 from each
        // side makes the region 32 pixels smaller than the picture in both directions.
        const int32_t cut = 50 / 3;
        p.reference.CreateRefInstance(&region, cut, cut, p.reference.GetWidth() - 2 * cut, p.reference.GetHeight() - 2 * cut);
        p.region.reset(region);
        return made;
    }();
    return *pair;
}

// Phase 1 of the search: every position of the reduced range with the 50-sample raster.
void SearchPhaseOne(benchmark::State& state)
{
    const ReducedPair& pair = Reduced();
    CPatternMeas::CPatternMeasTemplate<float, kPicFloat> measure(nullptr);
    int32_t sx = 0, sy = 0;
    ComputeRasterSteps(*pair.region, 50, &sx, &sy);
    // The region is 2 · 16 pixels smaller than the source, so rx and ry are 32. Both loops include
    // the end value, where the region touches the last column or row, which gives 33 × 33 = 1089
    // positions.
    const int32_t rx = pair.source.GetWidth() - pair.region->GetWidth();
    const int32_t ry = pair.source.GetHeight() - pair.region->GetHeight();
    for (auto _ : state) {
        double best = DBL_MAX;
        for (int32_t y = 0; y <= ry; ++y) {
            for (int32_t x = 0; x <= rx; ++x) {
                double v = 0;
                // Every position gets the same DBL_MAX instead of the best value so far, so no
                // call depends on the results before it.
                measure.PicKorrRaster(pair.source, *pair.region, x, y, DBL_MAX, sx, sy, &v);
                best = std::min(best, v);
            }
        }
        benchmark::DoNotOptimize(best);
    }
    state.counters["positions"] = double(rx + 1) * (ry + 1);
}

void OpenCvMatchTemplate(benchmark::State& state)
{
    const ReducedPair& pair = Reduced();
    cv::setNumThreads(1);
    std::vector<cv::Mat> sources, templates;
    for (int p = 0; p < kPlanes; ++p) {
        // These headers wrap the pictures' own memory. The source is passed without a step and so
        // must have gapless rows; the region needs its line size in bytes, since its rows are
        // narrower than those of the picture it was cut from.
        sources.emplace_back(pair.source.GetHeight(), pair.source.GetWidth(), CV_32F, pair.source.Line(p, 0));
        templates.emplace_back(pair.region->GetHeight(), pair.region->GetWidth(), CV_32F, pair.region->LineAt(p, 0),
                               size_t(pair.region->GetLineBytes()));
    }
    cv::Mat source, templ, result;
    // Merging copies the planes into one interleaved three-channel image, as matchTemplate sums
    // over channels. It stays outside the timed loop.
    cv::merge(sources, source);
    cv::merge(templates, templ);
    for (auto _ : state) {
        // The result has one value per placement of the template, the same positions
        // SearchPhaseOne visits, but each sums all pixels and not a raster of samples.
        cv::matchTemplate(source, templ, result, cv::TM_SQDIFF);
        benchmark::DoNotOptimize(result.data);
    }
    // A negative count restores OpenCV's default, so the single thread does not carry over to
    // later code.
    cv::setNumThreads(-1);
}

// {1, 50} is the shifted stack with alignment, {0, 0} the unshifted one with catch range 0. The
// fixed iteration count bounds the untimed building of stacks, and wall time also covers work done
// on other threads.
BENCHMARK(FirstSharpImage<uint8_t>)->Args({1, 50})->Args({0, 0})->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(FirstSharpImage<uint16_t>)->Args({1, 50})->Args({0, 0})->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(AfterEleventhImage<uint8_t>)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(AfterEleventhImage<uint16_t>)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(AlignmentOnly<uint8_t>)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(AlignmentOnly<uint16_t>)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
// The argument 1 selects the shifted stack; the thread range runs 1, 2, 4, 8.
BENCHMARK(SeparateStacks)->Arg(1)->ThreadRange(1, 8)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
// One iteration is enough, because it already holds the five runs behind the median.
BENCHMARK(Enfuse)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(SearchPhaseOne)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(OpenCvMatchTemplate)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
