#include "camaccess/processing/KernelDispatch.h"

#include <gtest/gtest.h>

#include <vector>

namespace vyk::lumbrix {
namespace {

// One sample per Bayer position, each factor different, so that the output tells which
// kernel ran: the Bayer kernel gives each position its factor, the one-channel kernel
// position 0's factor everywhere.
constexpr RawFactorSet kFactors{{1.5, 2.0, 3.0, 0.5}, {0, 0, 0, 0}};
const int kMono = 1;

TEST(KernelDispatch, RawFactorKernelPicksTheKernelByItsSwitch)
{
    const std::vector<std::uint16_t> input{100, 100, 100, 100};
    std::vector<std::uint16_t> output(4);
    const SampleWindow window{0, 0, 2, 2};
    RawFactorKernel({}, kFactors, {input.data(), 2, 2}, 12, window, {output.data(), 2, 2}, nullptr);
    EXPECT_EQ(output, (std::vector<std::uint16_t>{150, 200, 300, 50}));
    RawFactorKernel({}, kFactors, {input.data(), 2, 2}, 12, window, {output.data(), 2, 2}, &kMono);
    EXPECT_EQ(output, (std::vector<std::uint16_t>{150, 150, 150, 150}));
}

TEST(KernelDispatch, RawFactorsInPlaceCorrectsTheWholePlane)
{
    std::vector<std::uint16_t> plane{100, 100, 100, 100, 10, 10, 10, 10};
    RawFactorsInPlace(kFactors, {plane.data(), 4, 2}, 12, nullptr);
    EXPECT_EQ(plane, (std::vector<std::uint16_t>{150, 200, 150, 200, 30, 5, 30, 5}));
}

TEST(KernelDispatch, RawFactorKernel8PicksTheKernelByItsSwitch)
{
    // Linear codes of 8 bits to 8 bits: the entry is trunc(factor × code + 0.5).
    const std::vector<std::uint8_t> codes{10, 10, 10, 10};
    std::vector<std::uint16_t> output(4);
    const CompandedFormat format{2, 8, 8};
    RawFactorKernel8({}, kFactors, {codes.data(), 2, 2}, {0, 0, 2, 2}, format, {output.data(), 2, 2}, nullptr);
    EXPECT_EQ(output, (std::vector<std::uint16_t>{15, 20, 30, 5}));
    RawFactorKernel8({}, kFactors, {codes.data(), 2, 2}, {0, 0, 2, 2}, format, {output.data(), 2, 2}, &kMono);
    EXPECT_EQ(output, (std::vector<std::uint16_t>{15, 15, 15, 15}));
}

TEST(KernelDispatch, ShadingKernelsPassTheReferenceOn)
{
    // Gains of 2.0 and offsets of 5 at every reference sample.
    const std::vector<std::uint16_t> gains(4, 8192);
    const std::vector<std::int16_t> offsets(4, 5);
    const ShadingReference reference{gains.data(), offsets.data(), 0, 0, 2, 2};
    const std::vector<std::uint16_t> input{10, 20, 30, 40};
    const std::vector<std::uint8_t> codes{10, 20, 30, 40};
    const CompandedFormat format{2, 8, 8};
    for (const void* monoSwitch : {static_cast<const void*>(nullptr), static_cast<const void*>(&kMono)}) {
        std::vector<std::uint16_t> output(4);
        ShadingKernel({}, {input.data(), 2, 2}, 12, {0, 0, 2, 2}, reference, {output.data(), 2, 2}, monoSwitch);
        EXPECT_EQ(output, (std::vector<std::uint16_t>{25, 45, 65, 85}));
        std::vector<std::uint16_t> expanded(4);
        ShadingKernel8({}, {codes.data(), 2, 2}, {0, 0, 2, 2}, format, reference, {expanded.data(), 2, 2},
                       monoSwitch);
        EXPECT_EQ(expanded, (std::vector<std::uint16_t>{25, 45, 65, 85}));
    }
}

}  // namespace
}  // namespace vyk::lumbrix
