#pragma once

#include <cstdint>

// The readers refuse larger images before allocating anything: five frames of the largest
// camera (4080 x 3072).
inline constexpr std::uint64_t kMaxFilePixels = 5ull * 4080 * 3072;

// JPEG files are read whole; a larger one is refused before anything is read. Even noise at
// the highest quality stays below the size of the raw pixels of the largest image.
inline constexpr std::uint64_t kMaxJpegFileBytes = 3 * kMaxFilePixels + (1u << 20);
