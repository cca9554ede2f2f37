// The codec's kernels in their plain and AVX2 forms give the same values on odd sizes, which
// exercise the vector bodies and their plain tails.
#include "app/image/JpegEncodeKernels.h"
#include "app/image/JpegTables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace {

using gravimund::simd::Form;

std::vector<std::uint8_t> RandomBytes(std::size_t count, std::uint32_t seed)
{
    std::mt19937 random(seed);
    std::vector<std::uint8_t> bytes(count);
    for (auto& byte : bytes) {
        byte = static_cast<std::uint8_t>(random());
    }
    return bytes;
}

TEST(JpegKernelForms, ColourConversionAgreesOnEveryWidth)
{
    for (int width = 1; width <= 70; ++width) {
        SCOPED_TRACE(width);
        // The row ends where its pixels end, so a read past them shows under the sanitiser.
        const std::vector<std::uint8_t> row = RandomBytes(3 * static_cast<std::size_t>(width), static_cast<std::uint32_t>(width));
        std::vector<std::int16_t> plainY(static_cast<std::size_t>(width)), wideY(plainY.size());
        jpeg::ConvertLuminance(Form::Plain, row.data(), width, plainY.data());
        jpeg::ConvertLuminance(Form::Avx2, row.data(), width, wideY.data());
        EXPECT_EQ(plainY, wideY);
        // Chroma samples past the right edge repeat the last pixel's.
        const int count = (width + 15) / 16 * 8;
        std::vector<std::int16_t> plainCb(static_cast<std::size_t>(count)), plainCr(plainCb.size());
        std::vector<std::int16_t> wideCb(plainCb.size()), wideCr(plainCb.size());
        jpeg::ConvertChrominance(Form::Plain, row.data(), width, count, plainCb.data(), plainCr.data());
        jpeg::ConvertChrominance(Form::Avx2, row.data(), width, count, wideCb.data(), wideCr.data());
        EXPECT_EQ(plainCb, wideCb);
        EXPECT_EQ(plainCr, wideCr);
    }
}

// Busy and extreme blocks through the tables of the lowest, a middle and the highest quality
// (whose divisors include 1).
TEST(JpegKernelForms, ForwardDctAndQuantisationAgree)
{
    std::mt19937 random(17);
    for (int scale : {5000, 100, 0}) {
        jpeg::BlockQuantiser quantiser;
        for (std::size_t i = 0; i < 64; ++i) {
            const int entry = std::clamp((jpeg::kLuminanceQuant[i] * scale + 50) / 100, 1, 255);
            quantiser.Set(i, JpegQuantiser((entry * jpeg::kAanScale[i] + 1024) >> 11));
        }
        for (int trial = 0; trial < 200; ++trial) {
            // Rows 11 apart in a wider buffer, as the encoder's rows are.
            std::vector<std::int16_t> samples(8 * 11);
            for (auto& sample : samples) {
                sample = static_cast<std::int16_t>(trial % 4 == 0   ? (random() % 2 == 0 ? -128 : 127)
                                                   : trial % 4 == 1 ? -128 + static_cast<int>(random() % 3)
                                                                    : static_cast<int>(random() % 256) - 128);
            }
            std::vector<std::int32_t> plain(64), wide(64);
            const std::uint64_t plainBits = jpeg::ForwardDctQuantise(Form::Plain, samples.data(), 11, quantiser, plain.data());
            const std::uint64_t wideBits = jpeg::ForwardDctQuantise(Form::Avx2, samples.data(), 11, quantiser, wide.data());
            ASSERT_EQ(plain, wide) << scale << " " << trial;
            ASSERT_EQ(plainBits, wideBits) << scale << " " << trial;
            for (std::size_t k = 0; k < 64; ++k) {
                ASSERT_EQ((plainBits >> k) & 1, plain[jpeg::kZigzag[k]] != 0 ? 1u : 0u);
            }
        }
    }
}

} // namespace
