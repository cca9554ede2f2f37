/*
 * Scene() builds one shared, read-only instance on first use; the constructor fills clean from
 * formulas, then derives noisy from it, and Psnr scores a caller's result against clean.
 */
#pragma once
// A known clean 14-bit scene (gradients, bars and discs with sharp edges) and a copy with
// seeded Gaussian noise, 2048 x 1536, and the peak signal-to-noise ratio of a result against
// the clean scene.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>

#include <opencv2/core.hpp>

namespace bench {

constexpr int kRows = 1536;
constexpr int kCols = 2048;
constexpr double kPeak = 16383.0;

struct NoisyScene {
    explicit NoisyScene(double sigma = 120.0) : clean(kRows, kCols, CV_16UC1), noisy(kRows, kCols, CV_16UC1)
    {
        for (int y = 0; y < kRows; ++y) {
            for (int x = 0; x < kCols; ++x) {
                double v = 2000.0 + 6000.0 * x / kCols + 2000.0 * y / kRows;
                if ((x / 128) % 3 == 0 && y > 200 && y < 1300) {
                    v += 3000.0;
                }
                const double dx = x - 1400.0;
                const double dy = y - 700.0;
                // The disc replaces gradient and bars instead of adding to them, so its inside is
                // flat.
                if (dx * dx + dy * dy < 300.0 * 300.0) {
                    v = 12000.0;
                }
                clean.at<uint16_t>(y, x) = static_cast<uint16_t>(v);
            }
        }
        // The fixed seed gives each run the same noise, keeping PSNR values comparable.
        std::mt19937 random(17);
        std::normal_distribution<double> noise(0.0, sigma);
        for (int y = 0; y < kRows; ++y) {
            for (int x = 0; x < kCols; ++x) {
                const double v = clean.at<uint16_t>(y, x) + noise(random);
                // Clamping comes before the cast because a negative double converted to uint16_t
                // is undefined.
                noisy.at<uint16_t>(y, x) = static_cast<uint16_t>(std::clamp(v, 0.0, kPeak));
            }
        }
    }

    double Psnr(const cv::Mat& result) const
    {
        cv::Mat a, b;
        clean.convertTo(a, CV_64F);
        result.convertTo(b, CV_64F);
        const double mse = cv::norm(a, b, cv::NORM_L2SQR) / (static_cast<double>(kRows) * kCols);
        // An error of 120 RMS gives mse 14400 and about 42.7 dB; an identical result divides by
        // zero and yields infinity.
        return 10.0 * std::log10(kPeak * kPeak / mse);
    }

    cv::Mat clean;
    cv::Mat noisy;
};

inline const NoisyScene& Scene()
{
    // Initialisation is thread-safe, but the first caller pays for building both images.
    static const NoisyScene scene;
    return scene;
}

}  // namespace bench
