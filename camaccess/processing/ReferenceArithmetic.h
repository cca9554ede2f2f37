#pragma once

// Dark subtraction, white gains, black offsets and line means of the shading references.
// Samples are 8-bit for one byte per sample, else 16-bit. Gains are unsigned 16-bit with
// 4096 = 1.0 (4096 … 65535); offsets are signed 16-bit values the correction adds.
// Bayer channel c: column parity c & 1, row parity c >> 1.

#include <array>
#include <cstddef>
#include <cstdint>

namespace vyk::lumbrix {

// image − dark where the image is brighter, else 1, over `count` samples.
void SubtractDark(void* image, const void* dark, std::size_t count, std::int32_t bytesPerSample);

// Subtracts the dark signal interpolated at `value` between a frame taken at `upper` (second)
// and the column means of one taken at `lower` (line): f = (value − lower)/(upper − lower) with
// value limited to lower … upper (1 when they are equal), image −= round(f × (second − line))
// + line, and a result of 0 or below becomes 1.
void SubtractScaledDark(void* image, const void* second, const void* line, std::int32_t width, std::int32_t rows,
                        std::int32_t value, std::int32_t upper, std::int32_t lower, std::int32_t bits);

// gain = level[c] × 4096 × factor[c] / sample (the numerator itself for a sample of 0), limited
// to 4096.01 … 65535.99 and truncated.
void ComputeWhiteGains(const std::uint16_t* white, std::int32_t width, std::int32_t height,
                       const std::array<std::int32_t, 4>& levels, const std::array<double, 4>& factors,
                       std::uint16_t* gains);

// Offsets that bring the dark signal interpolated at t between frames at t1 and t2 to
// n + 8, n = √(s1 + f·(s2 − s1)) with f = (t − t1)/(t2 − t1) (0 when t1 = t2) and the radicand
// held at 0 or more; with lineFlag dark1 is one line, the same for every row. Returns 1.0.
double ComputeBlackOffsets(bool lineFlag, const std::uint16_t* dark1, const std::uint16_t* dark2, std::int32_t width,
                           std::int32_t height, double t1, double t2, double s1, double s2, double t,
                           std::int16_t* offsets);

// out[i] = (n/2 + Σ line_k[i]) / n over n consecutive lines of `count` samples.
void AverageLines(const void* lines, std::int32_t count, std::int32_t n, std::int32_t bytesPerSample, void* out);

}  // namespace vyk::lumbrix
