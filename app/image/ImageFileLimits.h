#pragma once

#include <cstdint>

// The readers refuse larger images before allocating anything: five frames of the largest
// camera (4080 x 3072).
inline constexpr std::uint64_t kMaxFilePixels = 5ull * 4080 * 3072;
