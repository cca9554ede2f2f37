#include "app/image/ScaleKernel.h"

#include <algorithm>
#include <cstring>

namespace vyk::image {
namespace {

// Wide is the type of the product: 64 bits hold every factor, 32 bits those of at most 15 bits
// beside a 16-bit sample, which the compiler vectorises.
template <typename Sample, typename Wide>
[[gnu::always_inline]] inline void ScaleBody(const std::uint8_t* in, std::uint8_t* out, std::size_t count, int factor)
{
    constexpr Wide kMaximum = sizeof(Sample) == 1 ? 255 : 65535;
    for (std::size_t i = 0; i < count; ++i) {
        Sample value;
        std::memcpy(&value, in + sizeof(Sample) * i, sizeof(Sample));
        const Wide scaled = (static_cast<Wide>(value) * factor) >> 7;
        value = static_cast<Sample>(std::clamp<Wide>(scaled, 0, kMaximum));
        std::memcpy(out + sizeof(Sample) * i, &value, sizeof(Sample));
    }
}

using ScaleFn = void (*)(int, const std::uint8_t*, std::uint8_t*, std::size_t, int);

void ScalePlain(int bytes, const std::uint8_t* in, std::uint8_t* out, std::size_t count, int factor)
{
    if (bytes == 1) {
        ScaleBody<std::uint8_t, std::int64_t>(in, out, count, factor);
    } else {
        ScaleBody<std::uint16_t, std::int64_t>(in, out, count, factor);
    }
}

[[gnu::target("avx2")]] void ScaleAvx2(int bytes, const std::uint8_t* in, std::uint8_t* out, std::size_t count,
                                       int factor)
{
    const bool narrow = factor >= -32768 && factor <= 32767;
    if (bytes == 1) {
        narrow ? ScaleBody<std::uint8_t, std::int32_t>(in, out, count, factor)
               : ScaleBody<std::uint8_t, std::int64_t>(in, out, count, factor);
    } else {
        narrow ? ScaleBody<std::uint16_t, std::int32_t>(in, out, count, factor)
               : ScaleBody<std::uint16_t, std::int64_t>(in, out, count, factor);
    }
}

} // namespace

void ScaleSamples(gravimund::simd::Form form, int bytes, const std::uint8_t* in, std::uint8_t* out, std::size_t count,
                  int factor)
{
    gravimund::simd::Choose<ScaleFn>(form, ScalePlain, ScaleAvx2)(bytes, in, out, count, factor);
}

} // namespace vyk::image
