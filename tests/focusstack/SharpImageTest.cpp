/*
 * Runs whole focus stacks through GetSharpImage and checks the blended pixels, the shifts found,
 * the progress calls and the refusals. A test sets the image parameters first, then the alignment
 * and filter settings, adds its images, and only then asks for the result. Synthetic series supply
 * images with known shifts, and PlainBlend recomputes the expected pixels from the table and
 * shifts the stack holds after the call. It therefore verifies the blending, while the shifts are
 * compared with the series separately.
 */
#include "focusstack/Deptaris.h"
#include "focusstack/Pictures.h"
#include "tests/focusstack/SyntheticStack.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace Kandolib {
namespace {

// Makes MutableEntry public, so a test can alter a shift behind the stack's back. Text drops the
// first 21 characters so that the comparison starts at "dpError"; on a shorter message substr
// throws, but as a streamed failure note it is evaluated only when the check fails.
class Stack : public CDeptaris {
public:
    using CDeptaris::MutableEntry;
    std::string Text() { return Error().GetMessage().substr(21); }
};

// Reads the alignment settings first, so the fields other than the catch range keep their values.
// An ASSERT in here returns only from this helper, and the calling test runs on.
void SetUnsigned(CDeptaris& stack, uint32_t catchX, uint32_t catchY, uint32_t filterSize = 1)
{
    DpAlignParams align = stack.GetAlignmentParam();
    align.catchRangeX = catchX;
    align.catchRangeY = catchY;
    ASSERT_EQ(stack.SetAlignmentParam(align), OKOK);
    ASSERT_EQ(stack.SetDepthSharpPicParam({filterSize, 5.0}), OKOK);
}

// The blend as a plain loop over the table: the two best images weighted by their squared
// criteria, image 0's pixel where a shift leaves the image.
template <class T>
std::vector<T> PlainBlend(const CDeptaris& stack, const std::vector<const T*>& images, uint32_t left, uint32_t top,
                          uint32_t width, uint32_t height)
{
    const DpImageParams& params = stack.GetImageParam();
    std::vector<T> out(size_t{width} * height * params.planes);
    for (uint32_t p = 0; p < params.planes; ++p) {
        for (uint32_t y = top; y < top + height; ++y) {
            for (uint32_t x = left; x < left + width; ++x) {
                // One cell serves all planes of a pixel, and cells are addressed by the full image
                // width, not by the rectangle's.
                const MaxConfidenceCell& cell = stack.Table().Cells()[size_t{y} * params.width + x];
                const float q1 = cell.first * cell.first, q2 = cell.second * cell.second;
                // Two criteria near zero would make the quotient meaningless, or 0 / 0, so both
                // images then count half.
                const float w1 = q1 + q2 > 1.1920929e-07f ? q1 / (q1 + q2) : 0.5f;
                const float w2 = 1.0f - w1;
                const auto sample = [&](int32_t i) {
                    // A point at x in image 0 lies at x + dx in image i. The sum is formed in 64
                    // bits because x is unsigned: x = 0 with dx = -1 would otherwise become
                    // 4294967295.
                    int64_t sx = int64_t{x} + stack.Entry(size_t(i)).dx, sy = int64_t{y} + stack.Entry(size_t(i)).dy;
                    if (sx < 0 || sy < 0 || sx >= params.width || sy >= params.height) {
                        // If either coordinate is outside, the whole shift is dropped: an x that
                        // would have fitted is reset as well.
                        sx = x;
                        sy = y;
                        i = 0;
                    }
                    return float(images[size_t(i)][(size_t(p) * params.height + size_t(sy)) * params.width + size_t(sx)]);
                };
                // Results are compared exactly, so the order of these float operations matters;
                // regrouping them can change the last bit and with it a rounded pixel.
                const float a = w1 * sample(cell.firstIndex), b = w2 * sample(cell.secondIndex);
                // Adding 0.5 makes the cast round to nearest, and the cap turns 255.5 back into
                // 255. The choice by element size suits only unsigned 8-bit and 16-bit pixels.
                float v = a + b + 0.5f;
                v = std::min(v, sizeof(T) == 1 ? 255.0f : 65535.0f);
                out[(size_t(p) * height + (y - top)) * width + (x - left)] = T(v);
            }
        }
    }
    return out;
}

TEST(SharpImage, OneImageComesBackUnchanged)
{
    Stack stack;
    ASSERT_EQ(stack.SetImageParam({16, 12, 1, -1, dtUINT8}), OKOK);
    const auto series = deptaris_test::MakeSeries<uint8_t>(16, 12, 1, {{0, 0}}, 255);
    ASSERT_EQ(stack.AddImage(series.images[0].data()), OKOK);
    std::vector<uint8_t> out(16 * 12);
    ASSERT_EQ(stack.GetSharpImage(out.data(), uint32_t(out.size()), 0, 0, 16, 12, nullptr), OKOK);
    EXPECT_EQ(out, series.images[0]);
}

TEST(SharpImage, TwoIdenticalImagesWithoutAlignment)
{
    Stack stack;
    ASSERT_EQ(stack.SetImageParam({16, 12, 1, -1, dtUINT8}), OKOK);
    SetUnsigned(stack, 0, 0);
    const auto series = deptaris_test::MakeSeries<uint8_t>(16, 12, 1, {{0, 0}}, 255);
    ASSERT_EQ(stack.AddImage(series.images[0].data()), OKOK);
    ASSERT_EQ(stack.AddImage(series.images[0].data()), OKOK);
    std::vector<uint8_t> out(16 * 12);
    ASSERT_EQ(stack.GetSharpImage(out.data(), uint32_t(out.size()), 0, 0, 16, 12, nullptr), OKOK);
    EXPECT_EQ(out, series.images[0]);
    // Equal criteria weigh 0.5 each and both images are the same, so the pixels cannot show a
    // wrong ranking; only the table can.
    for (const MaxConfidenceCell& cell : stack.Table().Cells()) {
        ASSERT_EQ(cell.first, cell.second) << "the equal criterion takes the second place";
        ASSERT_EQ(cell.secondIndex, 1);
    }
}

// The callback gets no context argument, so its record and its abort index live at namespace
// scope. A test has to set both before each call it examines.
std::vector<std::pair<int32_t, int32_t>> calls;
int32_t abortAt = -1;
bool Record(int32_t index, int32_t count)
{
    calls.emplace_back(index, count);
    // Also answers true on the closing call, where index equals count, to show that an abort
    // request there no longer changes the result.
    return index == abortAt || index == count;
}

TEST(SharpImage, ProgressAndAbort)
{
    Stack stack;
    ASSERT_EQ(stack.SetImageParam({256, 256, 1, -1, dtUINT8}), OKOK);
    SetUnsigned(stack, 20, 20);
    const auto series = deptaris_test::MakeSeries<uint8_t>(256, 256, 1, {{0, 0}, {1, 0}, {0, 2}, {-1, 1}}, 255);
    ASSERT_EQ(stack.AddImage(series.images[0].data()), OKOK);
    ASSERT_EQ(stack.AddImage(series.images[1].data()), OKOK);
    std::vector<uint8_t> out(256 * 256);
    calls.clear();
    abortAt = -1;
    ASSERT_EQ(stack.GetSharpImage(out.data(), uint32_t(out.size()), 0, 0, 256, 256, Record), OKOK) << stack.Text();
    // Index 0 is reported twice, then each further index, and finally the count itself.
    EXPECT_EQ(calls, (std::vector<std::pair<int32_t, int32_t>>{{0, 2}, {0, 2}, {1, 2}, {2, 2}}))
        << "the last answer is ignored";

    ASSERT_EQ(stack.AddImage(series.images[2].data()), OKOK);
    ASSERT_EQ(stack.AddImage(series.images[3].data()), OKOK);
    calls.clear();
    abortAt = 2;
    EXPECT_EQ(stack.GetSharpImage(out.data(), uint32_t(out.size()), 0, 0, 256, 256, Record), ABORTED);
    EXPECT_EQ(stack.Text(), "dpError 1 ABORTED Abbruch durch den Benutzer!");
    // Aborting at index 2 leaves the finished image 1 aligned and entered in the table, and image
    // 2 untouched. The stack stays usable: the next call finds all four shifts.
    EXPECT_TRUE(stack.Entry(1).aligned);
    EXPECT_EQ(stack.Entry(1).accumulationMarker, 1u);
    EXPECT_FALSE(stack.Entry(2).aligned);
    abortAt = -1;
    calls.clear();
    ASSERT_EQ(stack.GetSharpImage(out.data(), uint32_t(out.size()), 0, 0, 256, 256, Record), OKOK) << stack.Text();
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(std::make_pair(stack.Entry(i).dx, stack.Entry(i).dy), series.shifts[i]) << i;
    }
    abortAt = 0;
    calls.clear();
    EXPECT_EQ(stack.GetSharpImage(out.data(), uint32_t(out.size()), 0, 0, 256, 256, Record), ABORTED);
    EXPECT_EQ(calls.size(), 1u) << "index 0 ends the call before any work";
}

TEST(SharpImage, ARectangleOfAThreePlaneSixteenBitStack)
{
    Stack stack;
    ASSERT_EQ(stack.SetImageParam({256, 240, 3, -1, dtUINT16}), OKOK);
    SetUnsigned(stack, 20, 20);
    const auto series = deptaris_test::MakeSeries<uint16_t>(256, 240, 3, {{0, 0}, {2, -1}, {3, 2}}, 65535);
    std::vector<const uint16_t*> images;
    for (const auto& image : series.images) {
        ASSERT_EQ(stack.AddImage(image.data()), OKOK);
        images.push_back(image.data());
    }
    // 10 × 5 pixels in 3 planes of 2 bytes need 300 bytes, which is 150 elements; 299 is the
    // closest size that must fail.
    std::vector<uint16_t> out(150);
    EXPECT_EQ(stack.GetSharpImage(out.data(), 299, 4, 6, 10, 5, nullptr), BADARG);
    EXPECT_EQ(stack.Text(), "dpError 4 BADARG CDeptaris::GetSharpImage: Nicht genügend Speicher (299 Bytes) bereitgestellt! "
                            "300 Bytes werden benötigt.");
    // 0xFFFFFFF0 + 0x20 is 0x10 in 32 bits and would pass as inside the image, so the range check
    // needs a wider sum. The message shows the same left value as -16.
    EXPECT_EQ(stack.GetSharpImage(out.data(), 300, 0xFFFFFFF0u, 6, 0x20, 5, nullptr), BADARG) << "wraps in 32 bits";
    EXPECT_NE(stack.Text().find("Bildausschnitt (left -16, top 6, width 32, height 5) liegt außerhalb"), std::string::npos);
    EXPECT_EQ(stack.GetSharpImage(out.data(), 300, 247, 0, 10, 5, nullptr), BADARG);
    ASSERT_EQ(stack.GetSharpImage(out.data(), 300, 4, 6, 10, 5, nullptr), OKOK) << stack.Text();
    EXPECT_EQ(out, PlainBlend<uint16_t>(stack, images, 4, 6, 10, 5));

    const std::pair<int32_t, int32_t> shift(stack.Entry(2).dx, stack.Entry(2).dy);
    EXPECT_EQ(shift, series.shifts[2]);
    ASSERT_EQ(stack.SetDepthSharpPicParam({2, 5.0}), OKOK);
    ASSERT_EQ(stack.GetSharpImage(out.data(), 300, 4, 6, 10, 5, nullptr), OKOK);
    EXPECT_EQ(std::make_pair(stack.Entry(2).dx, stack.Entry(2).dy), shift) << "FILTER_SIZE keeps every shift";
    // The marker follows the filter size in use: 1 in the tests with size 1, 2 after this change,
    // and 0 where only the alignment ran. A new size thus re-enters the images in the table
    // without a new shift.
    EXPECT_EQ(stack.Entry(2).accumulationMarker, 2u);
    EXPECT_EQ(out, PlainBlend<uint16_t>(stack, images, 4, 6, 10, 5));
}

TEST(SharpImage, AShiftChangedUnderTheTableReadsImageZero)
{
    Stack stack;
    ASSERT_EQ(stack.SetImageParam({40, 30, 1, -1, dtUINT8}), OKOK);
    SetUnsigned(stack, 0, 0);
    auto series = deptaris_test::MakeSeries<uint8_t>(40, 30, 1, {{0, 0}, {0, 0}}, 255);
    std::fill(series.images[1].begin(), series.images[1].begin() + 40 * 15, uint8_t{0});
    ASSERT_EQ(stack.AddImage(series.images[0].data()), OKOK);
    ASSERT_EQ(stack.AddImage(series.images[1].data()), OKOK);
    std::vector<uint8_t> out(40 * 30);
    ASSERT_EQ(stack.GetSharpImage(out.data(), uint32_t(out.size()), 0, 0, 40, 30, nullptr), OKOK);
    // As after an alignment that found another shift while the table was kept.
    stack.MutableEntry(1).dx = 35;
    // With 30 rows, a dy of 1000 puts every row outside, so each cell naming image 1 must fall
    // back to image 0. Without that test the read would land far behind the 1200-byte image.
    stack.MutableEntry(1).dy = 1000;
    ASSERT_EQ(stack.GetSharpImage(out.data(), uint32_t(out.size()), 0, 0, 40, 30, nullptr), OKOK);
    EXPECT_EQ(out, PlainBlend<uint8_t>(stack, {series.images[0].data(), series.images[1].data()}, 0, 0, 40, 30));
}

TEST(SharpImage, NullBufferAlignsOnly)
{
    Stack stack;
    ASSERT_EQ(stack.SetImageParam({256, 256, 1, -1, dtUINT8}), OKOK);
    SetUnsigned(stack, 20, 20);
    const auto series = deptaris_test::MakeSeries<uint8_t>(256, 256, 1, {{0, 0}, {2, 3}}, 255);
    ASSERT_EQ(stack.AddImage(series.images[0].data()), OKOK);
    ASSERT_EQ(stack.AddImage(series.images[1].data()), OKOK);
    // Without a buffer the shifts are found, but no image enters the table: the marker stays 0 and
    // the criteria stay 0. The loop below would also pass on an empty table.
    ASSERT_EQ(stack.GetSharpImage(nullptr, 0, 0, 0, 256, 256, nullptr), OKOK) << stack.Text();
    EXPECT_EQ(stack.Entry(1).dx, 2);
    EXPECT_EQ(stack.Entry(1).dy, 3);
    EXPECT_GT(stack.Entry(1).quality, 1.0001);
    EXPECT_EQ(stack.Entry(1).accumulationMarker, 0u);
    for (const MaxConfidenceCell& cell : stack.Table().Cells()) {
        ASSERT_EQ(cell.first, 0.0f);
    }
    EXPECT_NE(stack.GetAlignmentParam().varianceBound, 1225u) << "the bound follows the first aligned image";
    std::vector<uint8_t> out(256 * 256);
    ASSERT_EQ(stack.GetSharpImage(out.data(), uint32_t(out.size()), 0, 0, 0, 256, nullptr), OKOK) << "width 0: align only";
    EXPECT_EQ(stack.Entry(1).accumulationMarker, 0u);
}

TEST(SharpImage, PixelTypeRules)
{
    for (const uint32_t type : {uint32_t{dtINT16}, uint32_t{dtFLOAT}}) {
        Stack stack;
        ASSERT_EQ(stack.SetImageParam({12, 12, 1, -1, type}), OKOK);
        SetUnsigned(stack, 0, 0);
        std::vector<uint32_t> first(144), second(144);
        // Read as an unsigned pattern, -3 is 65533, which makes the first image by far the
        // brighter one.
        std::vector<int16_t> a16(144, -3), b16(144, 11);
        std::vector<float> af(144, 1.25f), bf(144, 3.5f);
        if (type == dtINT16) {
            ASSERT_EQ(stack.AddImage(a16.data()), OKOK);
            ASSERT_EQ(stack.AddImage(b16.data()), OKOK);
            std::vector<int16_t> out(144);
            ASSERT_EQ(stack.GetSharpImage(out.data(), 288, 0, 0, 12, 12, nullptr), OKOK);
            // Constant images: the interior criterion is tiny, the border band's is the brightness
            // of the unsigned pattern, so image 0 (65533) wins there and blends with 11.
            const float c1 = float(std::sqrt(65533.0)), c2 = float(std::sqrt(11.0));
            // Squaring the roots gives the brightness back, so w1 is about 65533 / 65544 and the
            // blend about 65522. Stored in 16 signed bits, 65522 reads as -14.
            const float w1 = c1 * c1 / (c1 * c1 + c2 * c2);
            const float expected = w1 * 65533.0f + (1.0f - w1) * 11.0f;
            EXPECT_EQ(out[0], int16_t(uint16_t(int32_t(expected)))) << "truncated, low 16 bits";
            // The even mix is 32766.5 + 5.5 = 32772, stored as -32764. Blending the signed values
            // instead would give 4.
            EXPECT_EQ(out[5 * 12 + 5], int16_t(uint16_t(int32_t(0.5f * 65533.0f + 0.5f * 11.0f)))) << "weights 0.5";
        } else {
            ASSERT_EQ(stack.AddImage(af.data()), OKOK);
            ASSERT_EQ(stack.AddImage(bf.data()), OKOK);
            std::vector<float> out(144);
            ASSERT_EQ(stack.GetSharpImage(out.data(), 576, 0, 0, 12, 12, nullptr), OKOK);
            // Float pixels are neither rounded nor capped: 0.625 + 1.75 stays 2.375. The size
            // argument is in bytes, 144 * 4 = 576.
            EXPECT_EQ(out[5 * 12 + 5], 0.5f * 1.25f + 0.5f * 3.5f);
        }
    }
}

} // namespace
} // namespace Kandolib
