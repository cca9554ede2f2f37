#pragma once

#include "imaging/base/SimdDispatch.h"

#include <cstdint>

namespace vyk::lumbrix {

// Mean over an a × b window (each at least 1) of row-pointer images of `rows` rows of `length`
// samples: output (x, y) is the truncated mean of the window's samples that lie inside the
// image, the window spanning columns x − a/2 .. x − a/2 + a − 1 and rows y − b/2 .. y − b/2 + b − 1.
// One column-sum array keeps the cost independent of the window. The source and target lists
// may be the same (filtering in place); samples of 1 byte use the 8-bit kernel, others 16 bits.
// `form` chooses the kernel build; both give the same samples.
void BoxFilterRows(std::int32_t a, std::int32_t b, std::uint8_t* const* source, std::uint8_t* const* target,
                   std::int32_t length, std::int32_t rows, std::int32_t bytesPerSample,
                   gravimund::simd::Form form = gravimund::simd::BestForm());
void BoxFilterRows8(std::int32_t a, std::int32_t b, std::uint8_t* const* source, std::uint8_t* const* target,
                    std::int32_t length, std::int32_t rows, gravimund::simd::Form form = gravimund::simd::BestForm());
void BoxFilterRows16(std::int32_t a, std::int32_t b, std::uint8_t* const* source, std::uint8_t* const* target,
                     std::int32_t length, std::int32_t rows, gravimund::simd::Form form = gravimund::simd::BestForm());

}  // namespace vyk::lumbrix
