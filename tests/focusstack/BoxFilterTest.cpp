#include "focusstack/BoxFilter.h"
#include "focusstack/Pictures.h"
#include "focusstack/deptaris.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace Kandolib {
namespace {

void Fill(VFloatPic& picture, int32_t width, int32_t height, int32_t planes, const std::vector<float>& values)
{
    ASSERT_EQ(picture.InitMemInstance(width, height, planes), OKOK);
    size_t i = 0;
    for (int32_t p = 0; p < planes; ++p) {
        for (int32_t y = 0; y < height; ++y) {
            for (int32_t x = 0; x < width; ++x) {
                picture.Line(p, y)[x] = values[i++ % values.size()];
            }
        }
    }
}

std::vector<float> RandomValues(size_t count, unsigned seed)
{
    std::mt19937 generator(seed);
    std::uniform_real_distribution<float> value(0.0f, 4095.0f);
    std::vector<float> values(count);
    for (float& v : values) {
        v = value(generator);
    }
    return values;
}

// The filter as a plain loop in its order of operations: per line running sums (the entering
// value added, then the leaving one subtracted), per column the same over the lines.
std::vector<float> PlainBoxFilter(const VFloatPic& in, int statistic, int ww, int wh, double gain)
{
    const int width = in.GetWidth(), height = in.GetHeight(), hw = (ww - 1) / 2, hh = (wh - 1) / 2;
    std::vector<float> out;
    for (int p = 0; p < in.GetPlaneCount(); ++p) {
        std::vector<double> s(size_t(width) * height), q(size_t(width) * height);
        for (int y = 0; y < height; ++y) {
            const float* line = in.Line(p, y);
            double a = 0, b = 0;
            for (int k = 0; k < ww; ++k) {
                a += double(line[k]);
                b += double(line[k]) * double(line[k]);
            }
            s[size_t(y) * width + hw] = a;
            q[size_t(y) * width + hw] = b;
            for (int c = hw + 1; c + ww - 1 - hw < width; ++c) {
                const double e = line[c + ww - 1 - hw], l = line[c - hw - 1];
                a = a + e - l;
                b = b + e * e - l * l;
                s[size_t(y) * width + c] = a;
                q[size_t(y) * width + c] = b;
            }
        }
        std::vector<float> plane(in.Line(p, 0), in.Line(p, 0) + size_t(width) * height);
        for (int c = hw; c + ww - 1 - hw < width; ++c) {
            double a = 0, b = 0;
            for (int y = 0; y < height; ++y) {
                if (y < wh) {
                    a += s[size_t(y) * width + c];
                    b += q[size_t(y) * width + c];
                } else {
                    a = a + s[size_t(y) * width + c] - s[size_t(y - wh) * width + c];
                    b = b + q[size_t(y) * width + c] - q[size_t(y - wh) * width + c];
                }
                if (y < wh - 1) {
                    continue;
                }
                const float n = float(ww * wh), g = float(gain);
                const double v = statistic == 1 ? g * a / (ww * wh) : g * (n * b - a * a) / n;
                plane[size_t(y - wh + 1 + hh) * width + c] =
                    float(statistic == 1 ? v : std::clamp(v, 1.17549435e-38, 3.40282347e+38));
            }
        }
        out.insert(out.end(), plane.begin(), plane.end());
    }
    return out;
}

std::vector<float> Pixels(const VFloatPic& picture)
{
    std::vector<float> all;
    for (int32_t p = 0; p < picture.GetPlaneCount(); ++p) {
        for (int32_t y = 0; y < picture.GetHeight(); ++y) {
            all.insert(all.end(), picture.Line(p, y), picture.Line(p, y) + picture.GetWidth());
        }
    }
    return all;
}

std::unique_ptr<VFloatPic> Filtered(const VFloatPic& input, int statistic, uint32_t ww, uint32_t wh, double gain = 1.0)
{
    VBoxFilter filter;
    filter.SetStatistic(statistic);
    filter.SetWindow(ww, wh);
    filter.SetGain(gain);
    filter.Prepare(input);
    auto output = std::make_unique<VFloatPic>();
    EXPECT_EQ(filter.Execute(input, *output), OKOK);
    return output;
}

TEST(BoxFilter, AConstantPicture)
{
    VFloatPic input;
    Fill(input, 9, 7, 2, {6.5f});
    EXPECT_EQ(Pixels(*Filtered(input, 1, 3, 3)), Pixels(input));
    const auto scatter = Filtered(input, 2, 5, 3);
    for (int32_t p = 0; p < 2; ++p) {
        for (int32_t y = 0; y < 7; ++y) {
            for (int32_t x = 0; x < 9; ++x) {
                const bool interior = x >= 2 && x <= 6 && y >= 1 && y <= 5;
                EXPECT_EQ(scatter->Line(p, y)[x], interior ? 1.17549435e-38f : 6.5f) << x << "," << y;
            }
        }
    }
}

TEST(BoxFilter, ScatterOfOneOutlier)
{
    VFloatPic input;
    Fill(input, 3, 3, 1, {1, 1, 1, 1, 10, 1, 1, 1, 1});
    EXPECT_EQ(Filtered(input, 2, 3, 3)->Line(0, 1)[1], 72.0f);
    EXPECT_EQ(Filtered(input, 2, 3, 3, 0.5)->Line(0, 1)[1], 36.0f);
    Fill(input, 3, 3, 1, {0, 1, 2, 3, 4, 5, 6, 7, 8});
    EXPECT_EQ(Filtered(input, 2, 3, 3)->Line(0, 1)[1], 60.0f);
    EXPECT_EQ(Filtered(input, 1, 3, 3)->Line(0, 1)[1], 4.0f);
}

TEST(BoxFilter, OnlyTheInteriorIsWrittenAndTheBorderGrows)
{
    VFloatPic input;
    std::vector<float> ramp(100);
    for (size_t i = 0; i < ramp.size(); ++i) {
        ramp[i] = float(i * i % 17);
    }
    Fill(input, 10, 10, 1, ramp);
    input.SetBorder(1, 2);
    const auto mean = Filtered(input, 1, 3, 3);
    for (int32_t y = 0; y < 10; ++y) {
        for (int32_t x = 0; x < 10; ++x) {
            const bool interior = x >= 1 && x <= 8 && y >= 1 && y <= 8;
            if (!interior) {
                EXPECT_EQ(mean->Line(0, y)[x], input.Line(0, y)[x]) << x << "," << y;
            }
        }
    }
    EXPECT_NE(mean->Line(0, 1)[1], input.Line(0, 1)[1]);
    EXPECT_EQ(mean->GetBorderX(), 2);
    EXPECT_EQ(mean->GetBorderY(), 3);

    VFloatPic narrow;
    Fill(narrow, 2, 6, 1, ramp);
    const auto unchanged = Filtered(narrow, 2, 3, 3);
    EXPECT_EQ(Pixels(*unchanged), Pixels(narrow));
    EXPECT_EQ(unchanged->GetBorderX(), 0) << "1 is not below half of 2";
    EXPECT_EQ(unchanged->GetBorderY(), 1);
}

TEST(BoxFilter, EqualsThePlainLoopBitForBit)
{
    VFloatPic input;
    Fill(input, 37, 23, 2, RandomValues(37 * 23 * 2, 5));
    struct Case {
        int statistic;
        uint32_t ww, wh;
        double gain;
    };
    for (const Case c : {Case{1, 3, 3, 1.0}, Case{2, 3, 3, 1.0}, Case{2, 5, 7, 0.3}, Case{1, 11, 11, 1.7},
                         Case{2, 1, 5, 1.0}, Case{2, 37, 23, 1.0}, Case{1, 1, 1, 2.0}}) {
        const std::vector<float> ours = Pixels(*Filtered(input, c.statistic, c.ww, c.wh, c.gain));
        const std::vector<float> plain = c.ww == 1 && c.wh == 1 ? Pixels(input)
                                                               : PlainBoxFilter(input, c.statistic, int(c.ww), int(c.wh), c.gain);
        ASSERT_EQ(ours.size(), plain.size());
        EXPECT_EQ(std::memcmp(ours.data(), plain.data(), ours.size() * sizeof(float)), 0)
            << c.statistic << " " << c.ww << "x" << c.wh;
    }
}

TEST(BoxFilter, AgreesWithADirectWindowSumWithinRounding)
{
    VFloatPic input;
    Fill(input, 30, 20, 1, RandomValues(600, 9));
    const auto scatter = Filtered(input, 2, 5, 5);
    for (int32_t y = 2; y < 18; ++y) {
        for (int32_t x = 2; x < 28; ++x) {
            double sum = 0;
            for (int32_t j = -2; j <= 2; ++j) {
                for (int32_t i = -2; i <= 2; ++i) {
                    sum += input.Line(0, y + j)[x + i];
                }
            }
            double squares = 0;
            for (int32_t j = -2; j <= 2; ++j) {
                for (int32_t i = -2; i <= 2; ++i) {
                    squares += std::pow(input.Line(0, y + j)[x + i] - sum / 25, 2);
                }
            }
            EXPECT_NEAR(scatter->Line(0, y)[x], squares, squares * 1e-5) << x << "," << y;
        }
    }
}

TEST(BoxFilter, RefusesUnknownStatisticsAndOtherPixelTypes)
{
    VFloatPic input;
    Fill(input, 5, 5, 1, {1});
    VFloatPic output;
    VBoxFilter filter;
    filter.SetStatistic(3);
    EXPECT_NE(filter.Execute(input, output), OKOK);
    filter.SetStatistic(1);
    VBytePic bytes;
    ASSERT_EQ(bytes.InitMemInstance(5, 5, 1), OKOK);
    VBytePic bytesOut;
    EXPECT_NE(filter.Execute(bytes, bytesOut), OKOK);
    // Without Prepare, or after a change of width, the filter prepares itself.
    EXPECT_EQ(filter.Execute(input, output), OKOK);
    VFloatPic wider;
    Fill(wider, 9, 5, 1, {2});
    EXPECT_EQ(filter.Execute(wider, output), OKOK);
    EXPECT_EQ(output.Line(0, 2)[7], 2.0f);
}

} // namespace
} // namespace Kandolib
