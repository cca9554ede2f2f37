#include "app/pages/PixelRows.h"

namespace {

using gravimund::simd::Form;
using SplitKernel = void (*)(const std::uint8_t*, std::uint8_t*, std::uint8_t*, std::uint8_t*, std::size_t);
using JoinKernel = void (*)(const std::uint8_t*, const std::uint8_t*, const std::uint8_t*, std::uint8_t*, std::size_t);

// The one body of each kernel; the AVX2 form inlines it, so the compiler takes its pixels in
// vector blocks.
[[gnu::always_inline]] inline void Split(const std::uint8_t* __restrict pixels, std::uint8_t* __restrict p0,
                                         std::uint8_t* __restrict p1, std::uint8_t* __restrict p2, std::size_t width)
{
    for (std::size_t x = 0; x < width; ++x) {
        p0[x] = pixels[3 * x];
        p1[x] = pixels[3 * x + 1];
        p2[x] = pixels[3 * x + 2];
    }
}

[[gnu::always_inline]] inline void Join(const std::uint8_t* __restrict p0, const std::uint8_t* __restrict p1,
                                        const std::uint8_t* __restrict p2, std::uint8_t* __restrict pixels,
                                        std::size_t width)
{
    for (std::size_t x = 0; x < width; ++x) {
        pixels[3 * x] = p0[x];
        pixels[3 * x + 1] = p1[x];
        pixels[3 * x + 2] = p2[x];
    }
}

void SplitPlain(const std::uint8_t* pixels, std::uint8_t* p0, std::uint8_t* p1, std::uint8_t* p2, std::size_t width)
{
    Split(pixels, p0, p1, p2, width);
}

[[gnu::target("avx2")]] void SplitAvx2(const std::uint8_t* pixels, std::uint8_t* p0, std::uint8_t* p1,
                                       std::uint8_t* p2, std::size_t width)
{
    Split(pixels, p0, p1, p2, width);
}

void JoinPlain(const std::uint8_t* p0, const std::uint8_t* p1, const std::uint8_t* p2, std::uint8_t* pixels,
               std::size_t width)
{
    Join(p0, p1, p2, pixels, width);
}

[[gnu::target("avx2")]] void JoinAvx2(const std::uint8_t* p0, const std::uint8_t* p1, const std::uint8_t* p2,
                                      std::uint8_t* pixels, std::size_t width)
{
    Join(p0, p1, p2, pixels, width);
}

} // namespace

void SplitPixelRow(Form form, const std::uint8_t* pixels, std::uint8_t* p0, std::uint8_t* p1, std::uint8_t* p2,
                   std::size_t width)
{
    gravimund::simd::Choose<SplitKernel>(form, SplitPlain, SplitAvx2)(pixels, p0, p1, p2, width);
}

void JoinPixelRow(Form form, const std::uint8_t* p0, const std::uint8_t* p1, const std::uint8_t* p2,
                  std::uint8_t* pixels, std::size_t width)
{
    gravimund::simd::Choose<JoinKernel>(form, JoinPlain, JoinAvx2)(p0, p1, p2, pixels, width);
}

void SplitPixelRow(const std::uint8_t* pixels, std::uint8_t* p0, std::uint8_t* p1, std::uint8_t* p2,
                   std::size_t width)
{
    static const SplitKernel kernel = gravimund::simd::Choose<SplitKernel>(SplitPlain, SplitAvx2);
    kernel(pixels, p0, p1, p2, width);
}

void JoinPixelRow(const std::uint8_t* p0, const std::uint8_t* p1, const std::uint8_t* p2, std::uint8_t* pixels,
                  std::size_t width)
{
    static const JoinKernel kernel = gravimund::simd::Choose<JoinKernel>(JoinPlain, JoinAvx2);
    kernel(p0, p1, p2, pixels, width);
}
