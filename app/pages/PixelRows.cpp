#include "app/pages/PixelRows.h"

#include <immintrin.h>

#include <array>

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

// Byte shuffles that gather plane `plane` of sixteen pixels from the 16-byte block `block` of
// their 48 bytes; a position whose byte lies in another block gets 0x80 (zero).
constexpr std::array<std::uint8_t, 16> SplitMask(int plane, int block)
{
    std::array<std::uint8_t, 16> mask{};
    for (int j = 0; j < 16; ++j) {
        const int source = 3 * j + plane;
        mask[static_cast<std::size_t>(j)] = source / 16 == block ? static_cast<std::uint8_t>(source % 16) : 0x80;
    }
    return mask;
}

template <int Plane>
[[gnu::target("avx2")]] inline __m128i GatherPlane(__m128i a, __m128i b, __m128i c)
{
    static constexpr std::array<std::uint8_t, 16> m0 = SplitMask(Plane, 0);
    static constexpr std::array<std::uint8_t, 16> m1 = SplitMask(Plane, 1);
    static constexpr std::array<std::uint8_t, 16> m2 = SplitMask(Plane, 2);
    const auto load = [](const std::array<std::uint8_t, 16>& m) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(m.data()));
    };
    return _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(a, load(m0)), _mm_shuffle_epi8(b, load(m1))),
                        _mm_shuffle_epi8(c, load(m2)));
}

// Sixteen pixels per step from three byte shuffles per plane; the compiler's own vector form
// of the strided loop needs several times the instructions. The rest goes the plain way.
[[gnu::target("avx2")]] void SplitAvx2(const std::uint8_t* pixels, std::uint8_t* p0, std::uint8_t* p1,
                                       std::uint8_t* p2, std::size_t width)
{
    std::size_t x = 0;
    for (; x + 16 <= width; x += 16) {
        const auto* block = reinterpret_cast<const __m128i*>(pixels + 3 * x);
        const __m128i a = _mm_loadu_si128(block);
        const __m128i b = _mm_loadu_si128(block + 1);
        const __m128i c = _mm_loadu_si128(block + 2);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p0 + x), GatherPlane<0>(a, b, c));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p1 + x), GatherPlane<1>(a, b, c));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p2 + x), GatherPlane<2>(a, b, c));
    }
    Split(pixels + 3 * x, p0 + x, p1 + x, p2 + x, width - x);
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
