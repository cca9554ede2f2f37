#pragma once
// Three 2048 x 1536 14-bit colour planes with noise for the colour noise-filter benchmarks, the
// peers' mixing rules as array operations, and the band runner that gives each thread a filter
// object of its own.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <thread>
#include <vector>

#include <opencv2/core.hpp>

#include "bench/imaging_filters/NoisyScene.h"
#include "imaging/base/CI2Matrix.h"

namespace bench {

constexpr int kMax = 16383;

// Red, green and blue as shares of the clean scene, each with noise of its own.
struct ColourScene {
    ColourScene()
    {
        const double shares[3] = {0.7, 1.0, 0.5};
        for (int p = 0; p < 3; ++p) {
            Scene().clean.convertTo(clean[p], CV_16U, shares[p]);
            noisy[p].create(kRows, kCols, CV_16U);
            std::mt19937 random(31 + p);
            std::normal_distribution<double> noise(0.0, 120.0);
            for (int i = 0; i < kRows * kCols; ++i) {
                const double v = clean[p].ptr<uint16_t>()[i] + noise(random);
                noisy[p].ptr<uint16_t>()[i] = static_cast<uint16_t>(std::clamp(v, 0.0, double(kMax)));
            }
        }
    }
    double Psnr(const cv::Mat (&result)[3]) const
    {
        double mse = 0.0;
        for (int p = 0; p < 3; ++p) {
            cv::Mat a, b;
            clean[p].convertTo(a, CV_64F);
            result[p].convertTo(b, CV_64F);
            mse += cv::norm(a, b, cv::NORM_L2SQR) / (3.0 * kRows * kCols);
        }
        return 10.0 * std::log10(double(kMax) * kMax / mse);
    }
    cv::Mat clean[3];
    cv::Mat noisy[3];
};

inline const ColourScene& Colours()
{
    static const ColourScene scene;
    return scene;
}

inline int Threads(const benchmark::State& state)
{
    return state.range(0) == 0 ? 1 : static_cast<int>(std::thread::hardware_concurrency());
}

// run(first row, rows) over horizontal bands of kRows, one per thread.
template <class Run>
void InBands(benchmark::State& state, Run run)
{
    const int threads = Threads(state);
    const int band = (kRows + threads - 1) / threads;
    for (auto _ : state) {
        std::vector<std::thread> workers;
        for (int first = 0; first < kRows; first += band)
            workers.emplace_back(run, first, std::min(band, kRows - first));
        for (std::thread& t : workers)
            t.join();
    }
}

// run(in[3], out[3]) over horizontal bands of the planes, one per thread; the inputs are copies
// of the noisy planes made outside the timing (the filters overwrite their inputs).
template <class Run>
void Banded(benchmark::State& state, cv::Mat (&out)[3], Run run)
{
    const int threads = Threads(state);
    const int band = (kRows + threads - 1) / threads;
    cv::Mat in[3];
    for (int p = 0; p < 3; ++p)
        out[p].create(kRows, kCols, CV_16U);
    for (auto _ : state) {
        state.PauseTiming();
        for (int p = 0; p < 3; ++p)
            Colours().noisy[p].copyTo(in[p]);
        state.ResumeTiming();
        const auto filterBand = [&](int first, int rows) {
            CI2Matrix i[3], o[3];
            for (int p = 0; p < 3; ++p) {
                i[p].Init(rows, kCols, in[p].ptr<uint16_t>(first));
                o[p].Init(rows, kCols, out[p].ptr<uint16_t>(first));
            }
            run(i, o);
        };
        if (threads == 1) {
            filterBand(0, kRows);
            continue;
        }
        std::vector<std::thread> workers;
        for (int first = 0; first < kRows; first += band)
            workers.emplace_back(filterBand, first, std::min(band, kRows - first));
        for (std::thread& t : workers)
            t.join();
    }
}

// The mixing rules as array operations in 32 bits; the result goes over smooth.
inline void CvMixA(const cv::Mat& o, cv::Mat& s, const cv::Mat& d, int t)
{
    cv::Mat o32, s32, d32;
    o.convertTo(o32, CV_32S);
    s.convertTo(s32, CV_32S);
    cv::min(d, t, d32);
    d32.convertTo(d32, CV_32S);
    cv::Mat mixed = (d32.mul(o32) + (t - d32).mul(s32)) / t;
    mixed.convertTo(s, CV_16U);
}

inline void CvMixB(const cv::Mat& o, cv::Mat& s, const cv::Mat& da, int ta, const cv::Mat& db, int tb)
{
    cv::Mat o32, s32, a32, b32;
    o.convertTo(o32, CV_32S);
    s.convertTo(s32, CV_32S);
    da.convertTo(a32, CV_32S);
    db.convertTo(b32, CV_32S);
    const cv::Mat byA = a32 * tb < b32 * ta;
    cv::Mat mixed = (b32.mul(o32) + (tb - b32).mul(s32)) / tb;
    const cv::Mat mixedA = (a32.mul(o32) + (ta - a32).mul(s32)) / ta;
    mixedA.copyTo(mixed, byA);
    o32.copyTo(mixed, (a32 > ta) | (b32 > tb));
    mixed.convertTo(s, CV_16U);
}

}  // namespace bench
