#pragma once

// OpenCV's demosaicing as the peer of our colour interpolation, run on the same mosaic.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <initializer_list>
#include <stdexcept>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

namespace bench_peer {

// OpenCV names its Bayer codes after a shifted pattern: the code for red at the top left is the
// one that turns a mosaic with red sites at `lit` and all others 0 into pure red. `bgrCode` picks
// the method (bilinear, edge-aware or VNG) by its code for the BG pattern.
inline int RedTopLeftBayerCode(int bgrCode, std::uint16_t lit)
{
    cv::Mat probe(8, 8, CV_16UC1, cv::Scalar(0));
    for (int r = 0; r < 8; r += 2)
        for (int c = 0; c < 8; c += 2)
            probe.at<std::uint16_t>(r, c) = lit;
    for (int code : {cv::COLOR_BayerBG2BGR, cv::COLOR_BayerGB2BGR, cv::COLOR_BayerRG2BGR, cv::COLOR_BayerGR2BGR}) {
        cv::Mat bgr;
        cv::demosaicing(probe, bgr, code);
        const cv::Vec3w centre = bgr.at<cv::Vec3w>(4, 4);
        if (centre[2] == lit && centre[1] == 0 && centre[0] == 0)
            return code + (bgrCode - cv::COLOR_BayerBG2BGR);
    }
    throw std::runtime_error("no Bayer code puts red at the top left");
}

// Demosaics `samples` (red at the top left) single-threaded in the benchmark loop into `bgr`. A
// non-zero `eightBitShift` hands the peer the mosaic shifted to 8 bits first, for the methods
// that take 8-bit input only; the shift is outside the timed loop.
inline void RunOpenCvDemosaic(benchmark::State& state, const std::uint16_t* samples, int rows, int cols,
                              int bgrCode, std::uint16_t lit, int eightBitShift, cv::Mat& bgr)
{
    cv::setNumThreads(1);
    const int code = RedTopLeftBayerCode(bgrCode, lit);
    cv::Mat mosaic(rows, cols, CV_16UC1, const_cast<std::uint16_t*>(samples));
    cv::Mat input = mosaic;
    if (eightBitShift > 0)
        mosaic.convertTo(input, CV_8U, 1.0 / double(1 << eightBitShift));
    for (auto _ : state) {
        cv::demosaicing(input, bgr, code);
        benchmark::ClobberMemory();
    }
}

} // namespace bench_peer
