// The Fourier transform of real and of complex doubles for powers of two from 1024 to 16384 and
// for 1000 and 5000 values (extended by mirroring), beside OpenCV's dft with the same positive
// exponent and no scaling (DFT_INVERSE) on one thread; OpenCV transforms the lengths that are
// not powers of two as they are. The D4 and Haar wavelet transforms, forward and back, have no
// peer: items per second give the time per value.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include <opencv2/core.hpp>

#include "imaging/base/DWT00.h"
#include "imaging/base/FFT01.h"

namespace {

// The same n and seed give the same values, so the FFT01 and OpenCV benchmarks, which share seed 1
// for real input and seeds 2 and 3 for the two parts of complex input, transform identical data.
// Values lie in [-1, 1).
std::vector<double> Signal(int n, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> value(-1.0, 1.0);
    std::vector<double> out(static_cast<size_t>(n));
    for (double& v : out)
        v = value(random);
    return out;
}

void Lengths(benchmark::internal::Benchmark* b)
{
    for (const int n : {1024, 2048, 4096, 8192, 16384, 1000, 5000})
        b->Arg(n);
}

void PowersOfTwo(benchmark::internal::Benchmark* b)
{
    for (const int n : {1024, 2048, 4096, 8192, 16384})
        b->Arg(n);
}

void BM_FFT01Real(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    FFT01 fft(15);
    const std::vector<double> in = Signal(n, 1);
    std::vector<double> re(in.size()), im(in.size());
    for (auto _ : state) {
        fft.Transformiere(n, in.data(), re.data(), im.data());
        // Publishing the pointer and then clobbering memory makes the compiler treat the results
        // as read, so it cannot drop a transform whose output nothing else uses.
        benchmark::DoNotOptimize(re.data());
        benchmark::ClobberMemory();
    }
    // n counts the values handed in, so for 1000 and 5000 the rate is per input value, not per
    // value of the extended length.
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_FFT01Complex(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    FFT01 fft(15);
    const std::vector<double> inRe = Signal(n, 2);
    const std::vector<double> inIm = Signal(n, 3);
    std::vector<double> re(inRe.size()), im(inRe.size());
    for (auto _ : state) {
        fft.TransformiereKomplex(n, inRe.data(), inIm.data(), re.data(), im.data());
        benchmark::DoNotOptimize(re.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_CvDftReal(benchmark::State& state)
{
    cv::setNumThreads(1);
    const int n = static_cast<int>(state.range(0));
    std::vector<double> in = Signal(n, 1);
    // The Mat is only a header over the vector's storage and copies nothing, so in must outlive
    // src and keep its size.
    const cv::Mat src(1, n, CV_64F, in.data());
    // dft allocates dst on its first call and reuses it while size and type stay the same, so
    // later iterations do not pay for an allocation.
    cv::Mat dst;
    for (auto _ : state) {
        cv::dft(src, dst, cv::DFT_INVERSE | cv::DFT_COMPLEX_OUTPUT);
        benchmark::DoNotOptimize(dst.data);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_CvDftComplex(benchmark::State& state)
{
    cv::setNumThreads(1);
    const int n = static_cast<int>(state.range(0));
    const std::vector<double> re = Signal(n, 2);
    const std::vector<double> im = Signal(n, 3);
    cv::Mat src(1, n, CV_64FC2);
    // OpenCV takes real and imaginary parts interleaved where FFT01 takes two arrays; the packing
    // is done before the loop and is not timed.
    for (int k = 0; k < n; ++k)
        src.at<cv::Vec2d>(0, k) = cv::Vec2d(re[static_cast<size_t>(k)], im[static_cast<size_t>(k)]);
    cv::Mat dst;
    for (auto _ : state) {
        cv::dft(src, dst, cv::DFT_INVERSE);
        benchmark::DoNotOptimize(dst.data);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n);
}

// Each iteration starts again from the unchanged input, so rounding errors do not build up over
// iterations. One item covers both directions: n is counted once for a forward and a backward
// pass.
template <class Wavelet>
void BM_WaveletRoundTrip(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    Wavelet wavelet(15);
    const std::vector<double> in = Signal(n, 4);
    std::vector<double> coefficients(in.size()), back(in.size());
    for (auto _ : state) {
        wavelet.Transformiere(n, in.data(), coefficients.data());
        wavelet.Ruecktransformiere(n, coefficients.data(), back.data());
        benchmark::DoNotOptimize(back.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n);
}

}  // namespace

BENCHMARK(BM_FFT01Real)->Apply(Lengths);
BENCHMARK(BM_CvDftReal)->Apply(Lengths);
BENCHMARK(BM_FFT01Complex)->Apply(Lengths);
BENCHMARK(BM_CvDftComplex)->Apply(Lengths);
BENCHMARK_TEMPLATE(BM_WaveletRoundTrip, DWT01)->Apply(PowersOfTwo);
BENCHMARK_TEMPLATE(BM_WaveletRoundTrip, DWT02)->Apply(PowersOfTwo);

BENCHMARK_MAIN();
