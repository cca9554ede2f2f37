/*
 * Compares three line filters, a mean, a plain sum and a weighted mean with a divisor per pixel,
 * with sums computed directly from their definition, along rows and along columns. The
 * parameterised test fills images with seeded random samples, runs one filter and recomputes each
 * output pixel through LineSum. The remaining tests fix the mirroring at the border, the 16-bit
 * wrap, the zero divisor and the int codes thrown for sizes and windows that are refused.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "imaging/algorithms/ZeilenFilter000.h"
#include "imaging/algorithms/ZeilenFilter001.h"
#include "imaging/algorithms/ZeilenFilter005.h"
#include "tests/imaging/algorithms/FilterImage.h"

namespace {

using gravimund::test::FilterImage;
using gravimund::test::Mirror;

// The mirrored window sum of value(row, col) over 2r+1 samples along a row or a column.
template <typename Value>
int64_t LineSum(int y, int x, int r, bool alongColumns, int rows, int cols, Value value)
{
    // Needs 64 bits: eleven products of 65535 × 65535 come to about 4.7 × 10^10. Mirror folds an
    // index outside the image back inside, in the direction of the window only.
    int64_t sum = 0;
    for (int k = -r; k <= r; ++k) {
        sum += alongColumns ? value(Mirror(y + k, rows), x) : value(y, Mirror(x + k, cols));
    }
    return sum;
}

// The order must match the kinds table in RowCaseName, which is indexed by the enumerator's value.
enum class Kind { Mean000, Sum001, Weighted005 };

struct RowCase {
    Kind kind;
    bool alongColumns;
    int rows, cols, radius;
};

// Builds names such as Mean000_rows_6x6_r1. googletest accepts only letters, digits and
// underscores here and wants the names unique, so two cases must not agree in all five fields.
std::string RowCaseName(const testing::TestParamInfo<RowCase>& info)
{
    static const char* const kinds[] = {"Mean000", "Sum001", "Weighted005"};
    const RowCase& c = info.param;
    return std::string(kinds[static_cast<int>(c.kind)]) + (c.alongColumns ? "_columns_" : "_rows_") +
           std::to_string(c.rows) + "x" + std::to_string(c.cols) + "_r" + std::to_string(c.radius);
}

class RandomRowTest : public testing::TestWithParam<RowCase> {};

// Fixed seeds make the images the same on every run; the input's seed changes with the radius.
TEST_P(RandomRowTest, EqualsTheMirroredLineSumsOfTheDefinition)
{
    const RowCase& c = GetParam();
    FilterImage input = FilterImage::Random(c.rows, c.cols, 11u + static_cast<unsigned>(c.radius), 65535);
    FilterImage weights = FilterImage::Random(c.rows, c.cols, 12u, 65535);
    // Divisors with zeros among them; sums beyond 31 bits with these weights.
    FilterImage divisor = FilterImage::Random(c.rows, c.cols, 13u, 3);
    // Filled with a pattern so that a pixel the filter skips does not pass as a plausible zero.
    FilterImage output(c.rows, c.cols, 0xBEEF);
    const int n = 2 * c.radius + 1;
    switch (c.kind) {
    case Kind::Mean000:
        // The filters return 1 on success and report a refusal by throwing an int.
        ASSERT_EQ(c.alongColumns ? ZeilenFilter000().SpaltenMittelung(c.radius, input.get(), output.get())
                                 : ZeilenFilter000().ZeilenMittelung(c.radius, input.get(), output.get()),
                  1);
        break;
    case Kind::Sum001:
        ASSERT_EQ(c.alongColumns ? ZeilenFilter001().SpaltenMittelung(c.radius, input.get(), output.get())
                                 : ZeilenFilter001().ZeilenMittelung(c.radius, input.get(), output.get()),
                  1);
        break;
    case Kind::Weighted005:
        ASSERT_EQ(c.alongColumns ? ZeilenFilter005().SpaltenFilterung(c.radius, input.get(), output.get(),
                                                                      divisor.get(), weights.get())
                                 : ZeilenFilter005().Filterung(c.radius, input.get(), output.get(), divisor.get(),
                                                               weights.get()),
                  1);
        break;
    }
    for (int y = 0; y < c.rows; ++y) {
        for (int x = 0; x < c.cols; ++x) {
            uint16_t expected = 0;
            if (c.kind == Kind::Weighted005) {
                const int64_t sum = LineSum(y, x, c.radius, c.alongColumns, c.rows, c.cols, [&](int yy, int xx) {
                    return int64_t{input.at(yy, xx)} * weights.at(yy, xx);
                });
                const int64_t d = divisor.at(y, x);
                // Adding d / 2 rounds to the nearest: a sum of 7 over d = 2 gives (7 + 1) / 2 = 4.
                // A divisor of 0 passes the input sample through. The cast keeps the low 16 bits,
                // as a quotient can be far larger with these small divisors.
                expected = d > 0 ? static_cast<uint16_t>((sum + d / 2) / d) : input.at(y, x);
            } else {
                const int64_t sum = LineSum(y, x, c.radius, c.alongColumns, c.rows, c.cols,
                                            [&](int yy, int xx) { return input.at(yy, xx); });
                // The mean is cut, not rounded, unlike the weighted form. The plain sum is kept
                // modulo 65536, which nine large samples exceed easily.
                expected = static_cast<uint16_t>(c.kind == Kind::Mean000 ? sum / n : sum);
            }
            ASSERT_EQ(output.at(y, x), expected) << y << ", " << x;
        }
    }
}

// The sizes have to satisfy the filters' own check on window and image, since a refusal would
// throw out of the test body.
INSTANTIATE_TEST_SUITE_P(
    Sizes, RandomRowTest,
    testing::Values(RowCase{Kind::Mean000, false, 6, 6, 1}, RowCase{Kind::Mean000, true, 6, 6, 1},
                    RowCase{Kind::Mean000, false, 9, 40, 3}, RowCase{Kind::Mean000, true, 40, 9, 3},
                    RowCase{Kind::Sum001, false, 17, 23, 4}, RowCase{Kind::Sum001, true, 23, 17, 4},
                    RowCase{Kind::Weighted005, false, 11, 13, 2}, RowCase{Kind::Weighted005, true, 13, 13, 5}),
    RowCaseName);

// The window at column 0 reaches column -1, which mirrors to column 1: (10 + 7 + 7) / 3 = 8.
// Repeating the edge sample instead would give (10 + 10 + 7) / 3 = 9.
TEST(ZeilenFilterTest, FirstOutputOfARowMirrorsItsSecondSample)
{
    FilterImage input(6, 6);
    input.at(2, 0) = 10;
    input.at(2, 1) = 7;
    FilterImage output(6, 6);
    ZeilenFilter000().ZeilenMittelung(1, input.get(), output.get());
    EXPECT_EQ(output.at(2, 0), (10 + 2 * 7) / 3);
}

TEST(ZeilenFilterTest, ConstantLines)
{
    FilterImage input(8, 8, 30000);
    FilterImage output(8, 8);
    ZeilenFilter000().SpaltenMittelung(2, input.get(), output.get());
    EXPECT_EQ(output.at(0, 3), 30000);
    ZeilenFilter001().ZeilenMittelung(2, input.get(), output.get());
    // 150000 modulo 65536 is 18928; the sum wraps and does not saturate.
    EXPECT_EQ(output.at(7, 7), (5 * 30000) % 65536);

    // Constant weight w and the divisor n·w give the constant back; a divisor 0 the input.
    FilterImage weights(8, 8, 1000);
    FilterImage divisor(8, 8, 5000);
    divisor.at(4, 4) = 0;
    // Lies in row 4, so the row-wise window of output (0, 0) does not see it.
    input.at(4, 4) = 123;
    ZeilenFilter005().Filterung(2, input.get(), output.get(), divisor.get(), weights.get());
    EXPECT_EQ(output.at(0, 0), 30000);
    EXPECT_EQ(output.at(4, 4), 123);
}

// The exceptions of ParameterInitUndCheck; nothing is written on a refusal.
TEST(ZeilenFilterTest, RefusesSizesAndWindowsInEitherDirection)
{
    struct Case {
        int rows, cols, outRows, outCols, divisorRows, radius, code;
    };
    // Turns a thrown int into a return value, with 0 for a run that did not throw. Exceptions of
    // other types are not caught and fail the test.
    const auto thrown = [](auto run) {
        try {
            run();
        } catch (int code) {
            return code;
        }
        return 0;
    };
    // Code 7 stands for a window that does not fit, code 8 for images of different sizes. A side
    // of 5 is refused with radius 2 but accepted with radius 1, and the short side counts even
    // when the filter runs along the long one.
    for (const Case& c : {Case{20, 5, 20, 5, 20, 2, 7}, Case{5, 20, 5, 20, 5, 2, 7}, Case{6, 6, 6, 6, 6, 0, 7},
                          Case{6, 6, 6, 7, 6, 1, 8}, Case{6, 6, 6, 6, 5, 1, 8}, Case{6, 5, 6, 5, 6, 1, 0}}) {
        FilterImage input = FilterImage::Random(c.rows, c.cols, 1u);
        FilterImage output(c.outRows, c.outCols, 0xBEEF);
        FilterImage divisor(c.divisorRows, c.cols, 1);
        FilterImage weights(c.rows, c.cols, 1);
        // The first two filters take no divisor. In the case where only the divisor has a wrong
        // size they would accept the call and write to the output, so they are left out there.
        const bool divisorFits = c.divisorRows == c.rows;
        if (divisorFits) {
            EXPECT_EQ(thrown([&] { ZeilenFilter000().SpaltenMittelung(c.radius, input.get(), output.get()); }), c.code);
            EXPECT_EQ(thrown([&] { ZeilenFilter001().ZeilenMittelung(c.radius, input.get(), output.get()); }), c.code);
        }
        EXPECT_EQ(thrown([&] {
                      ZeilenFilter005().SpaltenFilterung(c.radius, input.get(), output.get(), divisor.get(),
                                                         weights.get());
                  }),
                  c.code);
        // The accepted case with code 0 writes its output, so the fill can be expected only after
        // a refusal.
        if (c.code != 0) {
            EXPECT_TRUE(std::all_of(output.samples.begin(), output.samples.end(),
                                    [](uint16_t s) { return s == 0xBEEF; }));
        }
    }
}

// The call form without divisor and weights exists on this filter too, but it must throw an int
// instead of computing a mean without them.
TEST(ZeilenFilterTest, WeightedMeanWithoutItsImagesIsRefused)
{
    FilterImage input = FilterImage::Random(6, 6, 1u);
    FilterImage output(6, 6);
    EXPECT_THROW(ZeilenFilter005().ZeilenMittelung(1, input.get(), output.get()), int);
}

}  // namespace
