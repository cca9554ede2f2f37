// The scaling kernel's plain and AVX2 forms give the same samples for odd counts, both sample
// widths and factors that darken, brighten, saturate, turn negative or need 64-bit products.
#include "app/image/ScaleKernel.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

using gravimund::simd::Form;

TEST(ScaleKernel, FormsAgree)
{
    std::mt19937 random(31);
    for (const int bytes : {1, 2}) {
        for (const int factor : {0, 1, 64, 128, 200, 32767, 32768, -5, -32768, -32769, 0x7FFFFFFF}) {
            for (const std::size_t count : {std::size_t{1}, std::size_t{15}, std::size_t{33}, std::size_t{100}}) {
                SCOPED_TRACE(testing::Message() << bytes << " bytes, factor " << factor << ", count " << count);
                std::vector<std::uint8_t> in(count * static_cast<std::size_t>(bytes) + 1);
                for (auto& byte : in) {
                    byte = static_cast<std::uint8_t>(random());
                }
                // One byte in, so that the samples lie off their natural alignment.
                std::vector<std::uint8_t> plain(in.size()), wide(in.size());
                vyk::image::ScaleSamples(Form::Plain, bytes, in.data() + 1, plain.data() + 1, count, factor);
                vyk::image::ScaleSamples(Form::Avx2, bytes, in.data() + 1, wide.data() + 1, count, factor);
                EXPECT_EQ(plain, wide);
            }
        }
    }
}

} // namespace
