// The 3 × 3 colour kernels on three 2048 × 1536 planes of 14-bit data, one thread, in place,
// beside cv::transform with the same matrix on interleaved CV_16UC3 and CV_32FC3 images (one
// thread and all threads). The peer rounds where we truncate: the largest difference between
// the Int kernel and the 16-bit peer is reported once as the counter "max_diff".
#include <benchmark/benchmark.h>

#include <opencv2/core.hpp>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <vector>

#include "imaging/development/FarbTransformation_3x3.h"

namespace {

constexpr int kRows = 1536;
constexpr int kColumns = 2048;
constexpr int kMax = 16383;
// The braces make the product a std::size_t: 3145728 samples per plane.
constexpr std::size_t kSamples = std::size_t{kRows} * kColumns;
// Stored row by row, as cv::Mat reads it too. Each row sums to 1, so grey stays grey, while a pure
// red of 16383 gives 26212.8 in the first channel and negative values in the others, which
// exercises the limits at both ends.
constexpr std::array<double, 9> kMatrix = {1.6, -0.4, -0.2, -0.3, 1.5, -0.2, -0.1, -0.5, 1.6};

// Three separate planes of uniform noise from a fixed seed, so every benchmark starts from
// identical input.
struct Planes {
    Planes()
    {
        std::mt19937 random(7);
        std::uniform_int_distribution<int> sample(0, kMax);
        for (auto* plane : {&r, &g, &b}) {
            plane->resize(kSamples);
            for (auto& value : *plane) {
                value = static_cast<unsigned short>(sample(random));
            }
        }
    }
    cv::Mat Interleaved() const
    {
        cv::Mat image(kRows, kColumns, CV_16UC3);
        // A newly created cv::Mat is continuous, so one index can run over all rows from the first
        // pointer. The channel order r, g, b matches the order of the matrix columns.
        auto* pixel = image.ptr<unsigned short>();
        for (std::size_t i = 0; i < kSamples; ++i) {
            pixel[3 * i] = r[i];
            pixel[3 * i + 1] = g[i];
            pixel[3 * i + 2] = b[i];
        }
        return image;
    }
    std::vector<unsigned short> r, g, b;
};

// Counts three channels of two bytes, 18874368 bytes per iteration. The float peer uses the same
// figure, so its rate also compares pixels and not its larger storage.
void SetBytes(benchmark::State& state)
{
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 3 * kSamples * 2);
}

// Runs a kernel on planes built once before the timing. The kernels write in place, so each
// iteration takes the output of the one before, and no restoring copy enters the time.
template <typename Kernel>
void Ours(benchmark::State& state, Kernel kernel)
{
    Planes planes;
    for (auto _ : state) {
        benchmark::DoNotOptimize(kernel(planes));
        // Makes the compiler treat the planes as read elsewhere, so the stores cannot be dropped.
        benchmark::ClobberMemory();
    }
    SetBytes(state);
}

void BM_Int(benchmark::State& state)
{
    Ours(state, [](Planes& p) {
        return FarbTransformationInt_3x3(kMax, kMatrix.data(), kColumns, kRows, p.r.data(), p.g.data(), p.b.data());
    });
}

void BM_IntmO(benchmark::State& state)
{
    Ours(state, [](Planes& p) {
        return FarbTransformationInt_3x3mO(64, kMax, kMatrix.data(), kColumns, kRows, p.r.data(), p.g.data(),
                                           p.b.data());
    });
}

void BM_IntmG(benchmark::State& state)
{
    Ours(state, [](Planes& p) {
        return FarbTransformationInt_3x3mG({kMax, 12000, 9000}, kMatrix.data(), kColumns, kRows, p.r.data(),
                                           p.g.data(), p.b.data());
    });
}

void BM_IntLut(benchmark::State& state)
{
    // The table needs kMax + 1 entries because kMax itself is a valid index. It inverts, 0 to
    // 16383 and 16383 to 0, so its output stays within 14 bits for the next iteration.
    std::vector<unsigned short> lut(kMax + 1);
    for (int i = 0; i <= kMax; ++i) {
        lut[static_cast<std::size_t>(i)] = static_cast<unsigned short>(kMax - i);
    }
    Ours(state, [&lut](Planes& p) {
        return FarbTransformationInt_3x3Lut(kMax, kMatrix.data(), kColumns, kRows, p.r.data(), p.g.data(),
                                            p.b.data(), lut.data());
    });
}

void BM_Float(benchmark::State& state)
{
    Ours(state, [](Planes& p) {
        return FarbTransformationFloat_3x3(kMax, kMatrix.data(), kColumns, kRows, p.r.data(), p.g.data(),
                                           p.b.data());
    });
}

void BM_Double(benchmark::State& state)
{
    Ours(state, [](Planes& p) {
        return FarbTransformationDouble_3x3(kMax, kMatrix.data(), kColumns, kRows, p.r.data(), p.g.data(),
                                            p.b.data());
    });
}

void BM_Einfach(benchmark::State& state)
{
    Ours(state, [](Planes& p) {
        return FarbTransformationEinfach_3x3(kMax, kMatrix.data(), kColumns, kRows, p.r.data(), p.g.data(),
                                             p.b.data());
    });
}

// Our Int kernel against the peer's 16-bit transform, the peer's result limited to max as ours is.
int LargestDifference(const Planes& input, const cv::Mat& peer)
{
    // The kernel overwrites its planes, so it works on a copy and the caller's input stays as the
    // peer saw it.
    Planes ours = input;
    FarbTransformationInt_3x3(kMax, kMatrix.data(), kColumns, kRows, ours.r.data(), ours.g.data(), ours.b.data());
    const auto* pixel = peer.ptr<unsigned short>();
    int largest = 0;
    for (std::size_t i = 0; i < kSamples; ++i) {
        const unsigned short* mine[3] = {&ours.r[i], &ours.g[i], &ours.b[i]};
        for (int c = 0; c < 3; ++c) {
            // The 16-bit peer saturates only at 65535, so a result of 26213 is first cut to 16383;
            // otherwise the clipping and not the rounding would dominate the difference. The
            // operands are ints, so the subtraction may go negative.
            largest = std::max(largest, std::abs(*mine[c] - std::min<int>(pixel[3 * i + c], kMax)));
        }
    }
    return largest;
}

// Argument: the peer's thread count, 0 for all.
void BM_CvTransform16U(benchmark::State& state)
{
    const Planes planes;
    const cv::Mat source = planes.Interleaved();
    // The header wraps kMatrix without copying; the cast is needed because the constructor takes a
    // non-const pointer, and the matrix is only read.
    const cv::Mat matrix(3, 3, CV_64F, const_cast<double*>(kMatrix.data()));
    cv::Mat target;
    // The argument 0 has to be translated, because setNumThreads(0) makes OpenCV run sequentially,
    // while a negative value selects its default.
    cv::setNumThreads(state.range(0) == 0 ? -1 : static_cast<int>(state.range(0)));
    for (auto _ : state) {
        cv::transform(source, target, matrix);
        benchmark::ClobberMemory();
    }
    // Computed after the loop, so the comparison is not timed. The source never changes, so the
    // target of the last iteration stands for all of them.
    state.counters["max_diff"] = LargestDifference(planes, target);
    SetBytes(state);
}

void BM_CvTransform32F(benchmark::State& state)
{
    const Planes planes;
    cv::Mat source;
    // Converted before the timing and without scaling; 14-bit integers are exact in a float.
    planes.Interleaved().convertTo(source, CV_32FC3);
    const cv::Mat matrix(3, 3, CV_64F, const_cast<double*>(kMatrix.data()));
    cv::Mat target;
    cv::setNumThreads(state.range(0) == 0 ? -1 : static_cast<int>(state.range(0)));
    for (auto _ : state) {
        cv::transform(source, target, matrix);
        benchmark::ClobberMemory();
    }
    SetBytes(state);
}

}  // namespace

BENCHMARK(BM_Int)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IntmO)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IntmG)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IntLut)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Float)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Double)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Einfach)->Unit(benchmark::kMillisecond);
// Real time is used for the peers because their work may run on OpenCV's own threads.
BENCHMARK(BM_CvTransform16U)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CvTransform32F)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
