#pragma once
// The 14-bit test mosaic of the development benchmarks and the peer's development of it:
// demosaicing by cv::cvtColor on 16 bits, cv::transform with the colour matrix, a tone-table pass
// and the conversion to 8 bits.
#include <benchmark/benchmark.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "imaging/base/CI2Matrix.h"

namespace development_bench {

constexpr int kRows = 1536;
constexpr int kColumns = 2048;
constexpr int kMax = 16383;
constexpr double kMatrix[9] = {1.6, -0.4, -0.2, -0.3, 1.5, -0.2, -0.1, -0.5, 1.6};

inline cv::Mat Mosaic()
{
    cv::Mat mosaic(kRows, kColumns, CV_16UC1);
    std::mt19937 random(11);
    // A smooth scene with noise, so that the demosaicing paths see edges and flat parts.
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c) {
            const int base = ((r / 64 + c / 64) % 2 == 0 ? 3000 : 11000) + (c * 3 % 2000);
            mosaic.at<uint16_t>(r, c) = static_cast<uint16_t>(std::clamp(base + static_cast<int>(random() % 512) - 256, 0, kMax));
        }
    return mosaic;
}

inline std::vector<uint16_t> ToneTable()
{
    std::vector<uint16_t> lut(kMax + 1);
    for (int i = 0; i <= kMax; ++i)
        lut[static_cast<size_t>(i)] = static_cast<uint16_t>(kMax - (kMax - i) * (kMax - i) / kMax);
    return lut;
}

// The mosaic as our variants take it, and the tone table.
struct Eingabe {
    cv::Mat mat = Mosaic();
    CI2Matrix mosaic;
    std::vector<uint16_t> lut = ToneTable();

    Eingabe() { mosaic.Init(kRows, kColumns, mat.ptr<uint16_t>()); }
};

// Our variants' parameters (black 0, max, offset 0, whites, the colour matrix) and data record.
template <class Variant>
void HandTo(Variant& variant, intptr_t green, intptr_t half, const std::vector<uint16_t>& lut)
{
    int ints[3] = {0, kMax, 0};
    double doubles[12] = {0.6, 1.0, 0.8};
    std::copy(kMatrix, kMatrix + 9, doubles + 3);
    variant.SetParameterDaten(ints, doubles);
    intptr_t record[4] = {green, half, reinterpret_cast<intptr_t>(lut.data()), 0};
    variant.SetDaten(record);
}

// One development by the peer; conversion code COLOR_BayerBG2RGB or its edge-aware form.
inline void PeerDevelopment(const cv::Mat& mosaic, int code, const std::vector<uint16_t>& lut, cv::Mat& rgb16,
                            cv::Mat& transformed, cv::Mat& rgb8)
{
    static const cv::Matx33f matrix(static_cast<float>(kMatrix[0]), static_cast<float>(kMatrix[1]),
                                    static_cast<float>(kMatrix[2]), static_cast<float>(kMatrix[3]),
                                    static_cast<float>(kMatrix[4]), static_cast<float>(kMatrix[5]),
                                    static_cast<float>(kMatrix[6]), static_cast<float>(kMatrix[7]),
                                    static_cast<float>(kMatrix[8]));
    cv::cvtColor(mosaic, rgb16, code);
    cv::transform(rgb16, transformed, matrix);
    const size_t samples = transformed.total() * 3;
    uint16_t* values = transformed.ptr<uint16_t>();
    for (size_t i = 0; i < samples; ++i)
        values[i] = lut[std::min<uint16_t>(values[i], kMax)];
    transformed.convertTo(rgb8, CV_8U, 1.0 / 64);
}

// The peer's development as a benchmark; its argument is the thread count (1, or -1 for OpenCV's
// default of all threads).
inline void PeerBenchmark(benchmark::State& state, int code)
{
    const int threads = cv::getNumThreads();
    cv::setNumThreads(static_cast<int>(state.range(0)));
    const cv::Mat mosaic = Mosaic();
    const std::vector<uint16_t> lut = ToneTable();
    cv::Mat rgb16, transformed, rgb8;
    for (auto _ : state) {
        PeerDevelopment(mosaic, code, lut, rgb16, transformed, rgb8);
        benchmark::ClobberMemory();
    }
    cv::setNumThreads(threads);
}

}  // namespace development_bench
