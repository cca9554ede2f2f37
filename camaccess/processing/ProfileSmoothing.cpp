#include "camaccess/processing/ProfileSmoothing.h"

#include <algorithm>

namespace vyk::lumbrix {

void SmoothProfile(const double* profile, double* out, std::int32_t length, std::int32_t, std::int32_t)
{
    if (profile && out && length > 0 && profile != out) {
        std::copy(profile, profile + length, out);
    }
}

}  // namespace vyk::lumbrix
