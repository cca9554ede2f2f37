// The codec's kernels in their plain and AVX2 forms give the same values on odd sizes, which
// exercise the vector bodies and their plain tails.
#include "app/image/JpegDecodeKernels.h"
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
        const std::vector<std::uint8_t> row =
            RandomBytes(3 * static_cast<std::size_t>(width), static_cast<std::uint32_t>(width));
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
            const std::uint64_t plainBits =
                jpeg::ForwardDctQuantise(Form::Plain, samples.data(), 11, quantiser, plain.data());
            const std::uint64_t wideBits =
                jpeg::ForwardDctQuantise(Form::Avx2, samples.data(), 11, quantiser, wide.data());
            ASSERT_EQ(plain, wide) << scale << " " << trial;
            ASSERT_EQ(plainBits, wideBits) << scale << " " << trial;
            for (std::size_t k = 0; k < 64; ++k) {
                ASSERT_EQ((plainBits >> k) & 1, plain[jpeg::kZigzag[k]] != 0 ? 1u : 0u);
            }
        }
    }
}

// Coefficients of every magnitude, from those of valid streams to the 16-bit extremes of damaged
// ones (which leave the 32-bit range inside the transform), with small and large multipliers.
TEST(JpegKernelForms, InverseDctAgreesUpToTheExtremes)
{
    std::mt19937 random(23);
    for (int magnitude : {0, 3, 64, 1024, 4096, 32767}) {
        for (int trial = 0; trial < 100; ++trial) {
            std::vector<std::int16_t> coefficients(64);
            std::vector<std::uint16_t> multipliers(64);
            for (std::size_t i = 0; i < 64; ++i) {
                const int span = 2 * magnitude + 1;
                coefficients[i] = static_cast<std::int16_t>(
                    trial % 3 == 0 && i > 0 ? 0 : static_cast<int>(random() % static_cast<unsigned>(span)) - magnitude);
                multipliers[i] = static_cast<std::uint16_t>(1 + random() % (trial % 2 == 0 ? 8 : 2000));
            }
            // Rows 13 apart, as in the decoder's MCU-wide planes.
            std::vector<std::uint8_t> plain(8 * 13), wide(8 * 13);
            jpeg::InverseDct(Form::Plain, coefficients.data(), multipliers.data(), plain.data(), 13);
            jpeg::InverseDct(Form::Avx2, coefficients.data(), multipliers.data(), wide.data(), 13);
            ASSERT_EQ(plain, wide) << magnitude << " " << trial;
            if (trial % 3 == 0) {
                std::vector<std::uint8_t> dcOnly(8 * 13);
                jpeg::InverseDctOfDc(coefficients[0], multipliers[0], dcOnly.data(), 13);
                ASSERT_EQ(plain, dcOnly) << magnitude << " " << trial;
            }
        }
    }
}

TEST(JpegKernelForms, RowConversionAgreesInBothSamplings)
{
    for (int chromaShift : {0, 1}) {
        for (int width = 1; width <= 70; ++width) {
            SCOPED_TRACE(testing::Message() << chromaShift << " " << width);
            // Rows as wide as whole MCUs, as the decoder's planes are.
            const int mcu = 8 << chromaShift;
            const auto padded = static_cast<std::size_t>((width + mcu - 1) / mcu * mcu);
            const std::vector<std::uint8_t> y = RandomBytes(padded, 1);
            const std::vector<std::uint8_t> cb = RandomBytes(padded >> chromaShift, 2);
            const std::vector<std::uint8_t> cr = RandomBytes(padded >> chromaShift, 3);
            std::vector<std::uint8_t> plain(3 * static_cast<std::size_t>(width)), wide(plain.size());
            jpeg::ConvertRow(Form::Plain, y.data(), cb.data(), cr.data(), width, chromaShift, plain.data());
            jpeg::ConvertRow(Form::Avx2, y.data(), cb.data(), cr.data(), width, chromaShift, wide.data());
            EXPECT_EQ(plain, wide);
        }
    }
}

} // namespace
