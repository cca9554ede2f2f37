#pragma once
// The passes behind the exported 3 × 3 colour transforms. Each takes the instruction-set form
// explicitly so that tests run the plain and the AVX2 form on the same planes.
#include "imaging/base/SimdDispatch.h"
#include "imaging/development/FarbTransformation_3x3.h"

#include <cstddef>
#include <cstdint>

namespace gravimund::colourkernel {

// Which of two matrices a pixel takes: the first where the named comparison holds.
enum class Choice { Single, RedBelowGreen, BlueBelowGreen, RedBelowBlue };

// A fixed-point pass, set up once per call.
struct Q10Plan {
    std::int32_t first[9]{};
    std::int32_t second[9]{};
    std::int32_t offset = 0;
    std::int32_t limit[3]{};  // upper clamp of each input after the offset is taken off
    std::int64_t top = 0;
    Choice choice = Choice::Single;
    const unsigned short* lut = nullptr;
};

// Truncation toward zero, saturated to the 32-bit range (NaN gives 0).
std::int32_t TruncSaturated(double value) noexcept;

Q10Plan PlanInt(int max, const double* matrix) noexcept;
Q10Plan PlanOffset(int offset, int max, const double* matrix) noexcept;
Q10Plan PlanLevels(FarbClipLevels levels, const double* matrix) noexcept;
Q10Plan PlanOffsetLevels(int offset, FarbClipLevels levels, const double* matrix) noexcept;
Q10Plan PlanTwo(int max, const double* first, const double* second, Choice choice) noexcept;

// Samples per plane, 0 for a negative count.
std::size_t SampleCount(int columns, int rows) noexcept;

void RunQ10(simd::Form form, const Q10Plan& plan, std::size_t count, unsigned short* red, unsigned short* green,
            unsigned short* blue);
// Inputs clamped to max, row sums in double, truncated and clamped to [0, max].
void RunDouble(simd::Form form, int max, const double* matrix, std::size_t count, unsigned short* red,
               unsigned short* green, unsigned short* blue);

}  // namespace gravimund::colourkernel
