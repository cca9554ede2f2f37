#pragma once

#include "imaging/base/SimdDispatch.h"

#include <cstddef>
#include <cstdint>

// One row of 3-byte pixels into three planes (byte 0 to p0, byte 1 to p1, byte 2 to p2) and
// back, in the form asked for or the best one of this processor. The buffers never overlap.
void SplitPixelRow(gravimund::simd::Form form, const std::uint8_t* pixels, std::uint8_t* p0, std::uint8_t* p1,
                   std::uint8_t* p2, std::size_t width);
void JoinPixelRow(gravimund::simd::Form form, const std::uint8_t* p0, const std::uint8_t* p1, const std::uint8_t* p2,
                  std::uint8_t* pixels, std::size_t width);
void SplitPixelRow(const std::uint8_t* pixels, std::uint8_t* p0, std::uint8_t* p1, std::uint8_t* p2,
                   std::size_t width);
void JoinPixelRow(const std::uint8_t* p0, const std::uint8_t* p1, const std::uint8_t* p2, std::uint8_t* pixels,
                  std::size_t width);
