// Each kernel with a plain and an AVX2 form: both forms on odd sizes, which exercise the
// vector bodies and their ragged edges, give the same samples byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "imaging/base/NarrowKernel.h"
#include "imaging/base/TableKernel.h"
#include "imaging/base/TransposeKernel.h"

using gravimund::simd::Form;

namespace {

// The generator's sequence is fixed by the C++ standard, so a seed gives the same samples on every
// platform. The cast keeps the low 16 bits, which covers the full sample range.
std::vector<uint16_t> RandomSamples(size_t count, uint32_t seed)
{
    std::mt19937 random(seed);
    std::vector<uint16_t> samples(count);
    for (auto& sample : samples)
        sample = static_cast<uint16_t>(random());
    return samples;
}

TEST(KernelForms, TransposeAgreesOnOddSizes)
{
    const struct {
        int rows, cols;
    } sizes[] = {{1, 1}, {1, 13}, {13, 1}, {7, 9}, {8, 8}, {16, 24}, {33, 17}, {40, 65}, {71, 39}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(testing::Message() << size.rows << " x " << size.cols);
        const size_t count = static_cast<size_t>(size.rows) * size.cols;
        const std::vector<uint16_t> src = RandomSamples(count, 5);
        std::vector<uint16_t> plain(count), wide(count);
        gravimund::TransposeSamples(Form::Plain, src.data(), size.rows, size.cols, plain.data());
        gravimund::TransposeSamples(Form::Avx2, src.data(), size.rows, size.cols, wide.data());
        EXPECT_EQ(plain, wide);
        // Two forms that agree could still both be wrong, so the plain result is also checked
        // against the definition. In a 7 × 9 plane, sample (1, 2) moves from index 11 to 2 · 7 + 1
        // = 15.
        for (int r = 0; r < size.rows; ++r)
            for (int c = 0; c < size.cols; ++c)
                ASSERT_EQ(plain[static_cast<size_t>(c) * size.rows + r], src[static_cast<size_t>(r) * size.cols + c]);
    }
}

TEST(KernelForms, TableLookUpAgreesOnOddCountsAndTheLastEntry)
{
    const std::vector<uint16_t> table = RandomSamples(65536, 11);
    for (const int64_t count : {0, 1, 7, 8, 15, 16, 17, 1001}) {
        SCOPED_TRACE(count);
        std::vector<uint16_t> plain = RandomSamples(static_cast<size_t>(count), 3);
        // Index 65535 reads the table's last entry, where a look-up that loads more than 16 bits
        // at a time could run past the end. An empty vector has no back(), hence the condition.
        if (count > 0)
            plain.back() = 0xFFFF;
        // With a single sample, front and back are the same, and this would overwrite the 0xFFFF.
        if (count > 1)
            plain.front() = 0;
        std::vector<uint16_t> wide = plain;
        std::vector<uint16_t> expected(plain.size());
        // The kernel replaces the samples in place, so the expected values have to be taken first.
        for (size_t i = 0; i < plain.size(); ++i)
            expected[i] = table[plain[i]];
        gravimund::ApplyTable16(Form::Plain, table.data(), plain.data(), count);
        gravimund::ApplyTable16(Form::Avx2, table.data(), wide.data(), count);
        EXPECT_EQ(plain, expected);
        EXPECT_EQ(wide, expected);
    }
}

}  // namespace

TEST(KernelForms, NarrowingAgreesForEveryShift)
{
    const std::vector<uint16_t> src = RandomSamples(101, 9);
    // 31 is the largest shift defined for the 32-bit value used below. From 16 on every result is
    // 0, while small shifts reach the limit: 1000 >> 1 = 500 becomes 255, and 1000 >> 2 = 250 is
    // kept.
    for (int shift = 0; shift < 32; ++shift) {
        std::vector<uint8_t> plain(src.size()), wide(src.size());
        gravimund::NarrowSamples(Form::Plain, src.data(), plain.data(), static_cast<int64_t>(src.size()), shift);
        gravimund::NarrowSamples(Form::Avx2, src.data(), wide.data(), static_cast<int64_t>(src.size()), shift);
        ASSERT_EQ(plain, wide) << shift;
        for (size_t i = 0; i < src.size(); ++i)
            ASSERT_EQ(plain[i], std::min<uint32_t>(uint32_t{src[i]} >> shift, 255u));
    }
}
