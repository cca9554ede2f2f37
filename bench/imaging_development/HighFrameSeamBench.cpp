// The HighFrame builders on a 4800 × 3600 14-bit mosaic, one thread, each beside a memcpy of the
// bytes its output holds (the bandwidth floor); the seam removal on the same size with a 5 %
// step at every seam and both kinds of pass. No public peer does either.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "imaging/base/CBereich.h"
#include "imaging/base/CI2Matrix.h"
#include "imaging/development/HFCreate000.h"
#include "imaging/development/HFCreate002.h"
#include "imaging/development/HFCreate006.h"
#include "imaging/development/TRGGBBitmapDestitchHV.h"

namespace {

constexpr int kRows = 3600;
constexpr int kColumns = 4800;

// Built once, on the first call, and shared by the benchmarks: 17280000 samples of uniform 14-bit
// noise. The reference is not const because CI2Matrix is given a plain pointer to the samples, so
// users must leave them unchanged.
std::vector<uint16_t>& Mosaic()
{
    static std::vector<uint16_t> mosaic = [] {
        std::vector<uint16_t> samples(size_t{kRows} * kColumns);
        std::mt19937 random(3);
        std::uniform_int_distribution<int> sample(0, 16383);
        for (auto& value : samples)
            value = static_cast<uint16_t>(sample(random));
        return samples;
    }();
    return mosaic;
}

template <class Builder>
void BM_Builder(benchmark::State& state)
{
    const int outRows = static_cast<int>(state.range(0));
    const int outCols = static_cast<int>(state.range(1));
    CI2Matrix input;
    input.Init(kRows, kColumns, Mosaic().data());
    // The buffer holds exactly the rows and columns of the arguments, so these must match what the
    // builder writes.
    std::vector<uint16_t> out(size_t(outRows) * outCols);
    CI2Matrix output;
    output.Init(outRows, outCols, out.data());
    for (auto _ : state) {
        CBereich_Offset region;
        // The corners are inclusive, (0, 0) to (4799, 3599). Region and builder are made anew in
        // every iteration, so no state carries over between calls.
        region.Init2(0, 0, kColumns - 1, kRows - 1, 0);
        Builder builder;
        benchmark::DoNotOptimize(builder.Create(&region, &input, &output, 0));
        benchmark::ClobberMemory();
    }
}

void BM_Memcpy(benchmark::State& state)
{
    // The copy reads from the mosaic, so the product of the arguments must not exceed its 17280000
    // samples; the largest pair below, 1800 x 4800, needs half of them.
    const size_t count = size_t(state.range(0)) * size_t(state.range(1));
    std::vector<uint16_t> out(count);
    for (auto _ : state) {
        std::memcpy(out.data(), Mosaic().data(), count * sizeof(uint16_t));
        benchmark::ClobberMemory();
    }
}

// Output sizes: what each builder writes from the whole mosaic.
#define HIGHFRAME_PAIR(Builder, rows, cols)                                                              \
    BENCHMARK_TEMPLATE(BM_Builder, Builder)->Args({rows, cols})->Unit(benchmark::kMillisecond);         \
    BENCHMARK(BM_Memcpy)->Name("BM_Memcpy/" #Builder)->Args({rows, cols})->Unit(benchmark::kMillisecond)

// Each line registers a builder and a memcpy of equal output size, named after that builder so the
// two can be matched in the report.
HIGHFRAME_PAIR(HFCreate000, 600, 4800);
HIGHFRAME_PAIR(HFCreate001, 450, 4800);
HIGHFRAME_PAIR(HFCreate002, 1800, 4800);
HIGHFRAME_PAIR(HFCreate003, 1800, 4800);
HIGHFRAME_PAIR(HFCreate005, 900, 4800);
HIGHFRAME_PAIR(HFCreate008, 720, 4800);
HIGHFRAME_PAIR(HFCreate006, 718, 2400);
HIGHFRAME_PAIR(HFCreate007, 358, 2400);

void BM_Destitch(benchmark::State& state)
{
    // Here c is 1616, so the vertical seams lie at columns 1592 and 3208, and the horizontal one
    // at row 1800.
    const int c = (kColumns + 48) / 3;
    std::vector<uint16_t> stitched(size_t{kRows} * kColumns);
    for (int y = 0; y < kRows; ++y) {
        for (int x = 0; x < kColumns; ++x) {
            const int column = x < c - 24 ? 0 : x < 2 * c - 24 ? 1 : 2;
            // The gain grows from one vertical strip to the next and again in the lower half, up
            // to 1.10 * 1.05 = 1.155.
            const double gain = (1.0 + 0.05 * column) * (y >= kRows / 2 ? 1.05 : 1.0);
            // The division by 8 leaves at most 2047, so results run from 8000 to 10364 and stay
            // within 14 bits even at the highest gain.
            stitched[size_t(y) * kColumns + x] = static_cast<uint16_t>(Mosaic()[size_t(y) * kColumns + x] / 8 * gain + 8000);
        }
    }
    std::vector<uint16_t> image(stitched.size());
    for (auto _ : state) {
        state.PauseTiming();
        // Destitch is given the image buffer itself, so the stepped frame is restored before each
        // run, with the clock stopped. Sizes are equal, so the assignment does not reallocate.
        image = stitched;
        state.ResumeTiming();
        TRGGBBitmapDestitchHV destitch(image.data(), kColumns, kRows);
        destitch.m_nDurchgaenge = 3;
        benchmark::DoNotOptimize(destitch.Destitch());
    }
}
BENCHMARK(BM_Destitch)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
