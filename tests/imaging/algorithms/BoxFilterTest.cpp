/*
 * Checks the box filters, on images and on raw buffers, against slow references written from the
 * definition: mirrored window sums, a float recurrence for the deviation filter, and same-colour
 * windows for the Bayer filter. Random images go through filter and reference, and the results
 * must agree exactly, truncation and 16-bit wrap included. Further tests pass unsuitable sizes and
 * windows and demand the thrown or returned code together with an output still at its fill value
 * 0xBEEF. The last tests attach a monitor, which counts rows and can end a run by an exception.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "imaging/algorithms/KastenFilter000.h"
#include "imaging/algorithms/KastenFilter001.h"
#include "imaging/algorithms/KastenFilter002.h"
#include "imaging/algorithms/KastenFilter003.h"
#include "imaging/algorithms/KastenFilterBM000.h"
#include "imaging/algorithms/TKastenFilter.h"
#include "imaging/base/AblaufUeberwachung.h"
#include "tests/imaging/algorithms/FilterImage.h"

namespace {

using gravimund::test::FilterImage;
using gravimund::test::Mirror;

// Window sums straight from the definition: mirrored rows, then mirrored columns, in 64 bits.
std::vector<int64_t> WindowSums(const FilterImage& image, int r)
{
    const int rows = image.matrix.rows;
    const int cols = image.matrix.cols;
    // Summing along the rows first and then down the columns costs 2 · (2r+1) additions per sample
    // where the full window needs (2r+1)². The 64 bits are needed from a window of 183 on: 183² ·
    // 65535 = 2194701615 is already beyond 31 bits.
    std::vector<int64_t> across(image.samples.size());
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < cols; ++x) {
            int64_t sum = 0;
            for (int k = -r; k <= r; ++k) {
                // Mirroring does not repeat the border sample: index −1 reads sample 1, not sample
                // 0.
                sum += image.at(y, Mirror(x + k, cols));
            }
            across[static_cast<std::size_t>(y) * cols + x] = sum;
        }
    }
    std::vector<int64_t> sums(image.samples.size());
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < cols; ++x) {
            int64_t sum = 0;
            for (int k = -r; k <= r; ++k) {
                sum += across[static_cast<std::size_t>(Mirror(y + k, rows)) * cols + x];
            }
            sums[static_cast<std::size_t>(y) * cols + x] = sum;
        }
    }
    return sums;
}

// The int a run throws, 0 when it throws none.
template <typename Run>
int Thrown(Run run)
{
    // Only an int is caught; an exception of another type passes through and fails the test. The
    // result 0 can mean "nothing thrown" because the codes expected in these tests are non-zero.
    try {
        run();
    } catch (int code) {
        return code;
    }
    return 0;
}

// Meaningful only for an image created with the fill value 0xBEEF.
bool Untouched(const FilterImage& image)
{
    return std::all_of(image.samples.begin(), image.samples.end(), [](uint16_t s) { return s == 0xBEEF; });
}

// The order must match the table of names in Name, which is indexed by the enumerator's value.
enum class Kind { Mean000, Sum001, Quotient003, Mean000Template, Sum001Template };

// One random run. The largest sample value is given per case because 65535 drives the sums much
// further than 16383 does.
struct RandomCase {
    Kind kind;
    int rows;
    int cols;
    int radius;
    int maxValue;
};

// Builds names such as Mean000_6x6_r1. The largest sample value is not part of the name, so two
// cases that differ in nothing else would clash, and the test framework requires distinct names.
std::string Name(const testing::TestParamInfo<RandomCase>& info)
{
    static const char* const kinds[] = {"Mean000", "Sum001", "Quotient003", "Mean000Template", "Sum001Template"};
    const RandomCase& c = info.param;
    return std::string(kinds[static_cast<int>(c.kind)]) + "_" + std::to_string(c.rows) + "x" +
           std::to_string(c.cols) + "_r" + std::to_string(c.radius);
}

class RandomBoxTest : public testing::TestWithParam<RandomCase> {};

TEST_P(RandomBoxTest, EqualsTheMirroredWindowSumsOfTheDefinition)
{
    const RandomCase& c = GetParam();
    FilterImage input = FilterImage::Random(c.rows, c.cols, 17u + static_cast<unsigned>(c.radius), c.maxValue);
    // Divisors with zeros among them, as a mask sum has.
    FilterImage divisor = FilterImage::Random(c.rows, c.cols, 5u, 6);
    FilterImage output(c.rows, c.cols, 0xBEEF);
    const std::vector<int64_t> sums = WindowSums(input, c.radius);
    // The window area, the divisor of the mean. It is kept in 64 bits so that the division below
    // runs on the full sum.
    const int64_t area = int64_t{2 * c.radius + 1} * (2 * c.radius + 1);

    // Each filter answers 1 on success. The templates work on bare buffers and take the columns
    // before the rows, the reverse of the order used by the image class here.
    switch (c.kind) {
    case Kind::Mean000: ASSERT_EQ(KastenFilter000().KastenMittelung(c.radius, input.get(), output.get()), 1); break;
    case Kind::Sum001: ASSERT_EQ(KastenFilter001().KastenMittelung(c.radius, input.get(), output.get()), 1); break;
    case Kind::Quotient003:
        ASSERT_EQ(KastenFilter003().KastenMittelung(c.radius, input.get(), output.get(), divisor.get()), 1);
        break;
    case Kind::Mean000Template:
        ASSERT_EQ(TKastenFilter000<unsigned short>().KastenMittelung(c.radius, c.cols, c.rows, input.samples.data(),
                                                                     output.samples.data()),
                  1);
        break;
    case Kind::Sum001Template:
        ASSERT_EQ(TKastenFilter001<unsigned short>().KastenMittelung(c.radius, c.cols, c.rows, input.samples.data(),
                                                                     output.samples.data()),
                  1);
        break;
    }
    for (std::size_t i = 0; i < sums.size(); ++i) {
        // The mean is an integer division and truncates. The sum filter keeps only the low 16
        // bits, so a sum of 65536 would be written as 0. A quotient with divisor 0 is 0, and other
        // quotients are cut to 16 bits too.
        uint16_t expected = 0;
        switch (c.kind) {
        case Kind::Mean000:
        case Kind::Mean000Template: expected = static_cast<uint16_t>(sums[i] / area); break;
        case Kind::Sum001:
        case Kind::Sum001Template: expected = static_cast<uint16_t>(sums[i]); break;
        case Kind::Quotient003:
            expected = divisor.samples[i] > 0 ? static_cast<uint16_t>(sums[i] / divisor.samples[i]) : uint16_t{0};
            break;
        }
        ASSERT_EQ(output.samples[i], expected) << "at " << i / c.cols << ", " << i % c.cols;
    }
}

// The image filters need a window of at most the size less 2 in both directions, while the
// templates accept one as large as the buffer: 3 on 3 × 3, or 185 on 185 rows. The largest cases
// exist to push the running sums past 31 bits.
INSTANTIATE_TEST_SUITE_P(
    Sizes, RandomBoxTest,
    testing::Values(RandomCase{Kind::Mean000, 6, 6, 1, 16383}, RandomCase{Kind::Mean000, 23, 17, 2, 16383},
                    RandomCase{Kind::Mean000, 40, 9, 3, 65535},   // 2r+1 = columns - 2
                    RandomCase{Kind::Mean000, 9, 40, 3, 65535},   // 2r+1 = rows - 2
                    RandomCase{Kind::Mean000, 31, 29, 1, 65535},
                    // Windows of 183 × 183 and more: sums beyond 31 bits.
                    RandomCase{Kind::Mean000, 190, 187, 91, 65535}, RandomCase{Kind::Sum001, 6, 6, 1, 65535},
                    RandomCase{Kind::Sum001, 30, 44, 6, 65535}, RandomCase{Kind::Sum001, 190, 187, 92, 65535},
                    RandomCase{Kind::Quotient003, 6, 6, 1, 16383}, RandomCase{Kind::Quotient003, 21, 33, 4, 65535},
                    RandomCase{Kind::Mean000Template, 3, 3, 1, 65535},  // a window as large as the buffer
                    RandomCase{Kind::Mean000Template, 17, 11, 5, 16383},
                    RandomCase{Kind::Mean000Template, 185, 190, 92, 65535},
                    RandomCase{Kind::Sum001Template, 7, 5, 2, 65535},
                    RandomCase{Kind::Sum001Template, 26, 19, 3, 65535}),
    Name);

TEST(KastenFilter000Test, MirroredCornerPixelCountsFourTimesAndTheCornerItselfOnce)
{
    FilterImage input(6, 6);
    input.at(1, 1) = 9000;
    FilterImage output(6, 6);
    KastenFilter000().KastenMittelung(1, input.get(), output.get());
    // For the corner, rows −1, 0, 1 read 1, 0, 1, and the columns do the same. Sample (1, 1) is
    // thus met 2 · 2 = 4 times, which gives 36000 / 9 = 4000.
    EXPECT_EQ(output.at(0, 0), 4 * 9000 / 9);

    FilterImage corner(6, 6);
    corner.at(0, 0) = 9000;
    KastenFilter000().KastenMittelung(1, corner.get(), output.get());
    // The corner sample lies on both mirror axes and enters its own window once: 9000 / 9 = 1000.
    // The window of (1, 1) also holds it once.
    EXPECT_EQ(output.at(0, 0), 1000);
    EXPECT_EQ(output.at(1, 1), 1000);
}

TEST(KastenFilter000Test, TruncatesTheMean)
{
    FilterImage input(6, 6);
    input.at(3, 3) = 17;
    FilterImage output(6, 6);
    KastenFilter000().KastenMittelung(1, input.get(), output.get());
    // 17 / 9 is about 1.89. Rounding would give 2, so the expected 1 shows the truncation.
    EXPECT_EQ(output.at(3, 3), 1);
    EXPECT_EQ(output.at(2, 2), 1);
}

// What ParameterInitUndCheck answers, by class: a thrown int for 000, 001 and 003, a
// returned code for the others; the output stays untouched.
struct CheckCase {
    const char* what;
    int rows, cols, outRows, outCols, radius;
    int thrown;        // 000, 001, 003
    int deviation;     // 002
    int templateCode;  // templates on the input's buffer
};

// Runs one set of sizes through all the filter classes, since they apply similar limits but report
// a violation in different ways.
class BoxCheckTest : public testing::TestWithParam<CheckCase> {};

TEST_P(BoxCheckTest, RefusesUnsuitableSizesAndWindows)
{
    const CheckCase& c = GetParam();
    FilterImage input = FilterImage::Random(c.rows, c.cols, 3u);
    // The divisor always has the input's size, so the third filter can only object to the output
    // or the window.
    FilterImage divisor(c.rows, c.cols, 1);
    FilterImage output(c.outRows, c.outCols, 0xBEEF);
    EXPECT_EQ(Thrown([&] { KastenFilter000().KastenMittelung(c.radius, input.get(), output.get()); }), c.thrown);
    EXPECT_EQ(Thrown([&] { KastenFilter001().KastenMittelung(c.radius, input.get(), output.get()); }), c.thrown);
    EXPECT_EQ(Thrown([&] { KastenFilter003().KastenMittelung(c.radius, input.get(), output.get(), divisor.get()); }),
              c.thrown);
    // The three throwing filters share one output image. If all of them refuse, it must still hold
    // its fill value after the third call.
    if (c.thrown != 0) {
        EXPECT_TRUE(Untouched(output));
    }
    // This filter can use the same output image because its code is negative in just those cases
    // where the others throw, so nothing has been written before it is asked.
    EXPECT_EQ(KastenFilter002().KastenMittelung(c.radius, input.get(), output.get()), c.deviation);
    if (c.deviation < 0) {
        EXPECT_TRUE(Untouched(output));
    }
    // A template gets one size for both buffers, so a differing output size cannot occur. The last
    // two cases therefore succeed here.
    FilterImage buffer(c.rows, c.cols, 0xBEEF);
    EXPECT_EQ(TKastenFilter000<unsigned short>().KastenMittelung(c.radius, c.cols, c.rows, input.samples.data(),
                                                                 buffer.samples.data()),
              c.templateCode);
    if (c.templateCode < 0) {
        EXPECT_TRUE(Untouched(buffer));
    }
}

// Thrown codes are 7 for the window and 8 for the sizes. Returned ones are −1 for the sizes, −2
// for the radius, −3 for the columns and −4 for the rows, with columns tested first: 4 × 4 with
// window 5 gives −3. On 9 × 6 the same window exceeds 6 − 2 for the image filters but fits the
// template.
INSTANTIATE_TEST_SUITE_P(
    Cases, BoxCheckTest,
    testing::Values(CheckCase{"window_columns_minus_2", 7, 5, 7, 5, 1, 0, 1, 1},
                    CheckCase{"radius_0", 6, 6, 6, 6, 0, 7, -2, -2},
                    CheckCase{"window_columns_minus_1", 9, 6, 9, 6, 2, 7, -3, 1},
                    CheckCase{"window_rows_minus_1", 6, 9, 6, 9, 2, 7, -4, 1},
                    CheckCase{"window_beyond_buffer", 4, 4, 4, 4, 2, 7, -3, -3},
                    CheckCase{"window_beyond_buffer_rows", 4, 5, 4, 5, 2, 7, -3, -4},
                    CheckCase{"output_rows_differ", 6, 6, 7, 6, 1, 8, -1, 1},
                    CheckCase{"output_columns_differ", 6, 6, 6, 5, 1, 8, -1, 1}),
    [](const testing::TestParamInfo<CheckCase>& info) { return std::string(info.param.what); });

TEST(KastenFilter003Test, ADivisorOfAnotherSizeIsRefusedBeforeAnythingIsWritten)
{
    FilterImage input = FilterImage::Random(6, 6, 1u);
    FilterImage output(6, 6, 0xBEEF);
    // One row short is enough. The code is the same 8 that an output of the wrong size causes.
    FilterImage smallDivisor(5, 6, 1);
    EXPECT_EQ(Thrown([&] { KastenFilter003().KastenMittelung(1, input.get(), output.get(), smallDivisor.get()); }),
              8);
    EXPECT_TRUE(Untouched(output));
}

// The float recurrence of the deviation filter, written out with plain indices.
std::vector<uint16_t> DeviationReference(const FilterImage& image, int r)
{
    const int rows = image.matrix.rows;
    const int cols = image.matrix.cols;
    const int n = 2 * r + 1;
    std::vector<std::vector<float>> h(rows, std::vector<float>(cols));
    for (int y = 0; y < rows; ++y) {
        // The square is formed in 64-bit integers and only then turned into a float, so large
        // samples do not overflow on the way.
        const auto x = [&](int k) { return static_cast<float>(int64_t{image.at(y, k)} * image.at(y, k)); };
        float s = 0;
        for (int k = 0; k < r; ++k) {
            s += x(k);
        }
        // The first window is mirrored about column 0, so every sample but that one counts twice.
        // For r = 1 this is 2 · (x0 + x1) − x0 = x0 + 2 · x1.
        h[y][0] = 2 * (s + x(r)) - x(0);
        for (int j = 1; j < cols; ++j) {
            // Both indices are mirrored at the borders. With 6 columns and r = 1, step j = 5 would
            // bring in column 6 and reads 10 − 5 − 1 = 4. Step j = 1 drops column −1, which is
            // sample 1.
            const int entering = j + r <= cols - 1 ? j + r : 2 * cols - 2 - j - r;
            const int leaving = j <= r ? r + 1 - j : j - r - 1;
            h[y][j] = h[y][j - 1] + x(entering) - x(leaving);
        }
    }
    std::vector<uint16_t> out(image.samples.size());
    for (int col = 0; col < cols; ++col) {
        float c = 0;
        for (int i = 0; i < r; ++i) {
            c += h[i][col];
        }
        std::vector<float> window(rows);
        // The same start as in the rows, now over the row sums: everything twice, less the sample
        // on the mirror axis.
        window[0] = 2 * (c + h[r][col]) - h[0][col];
        for (int o = 1; o < rows; ++o) {
            const int entering = o + r <= rows - 1 ? o + r : 2 * rows - 2 - o - r;
            const int leaving = o <= r ? r + 1 - o : o - r - 1;
            // The difference is formed first and then added, unlike in the row pass, which adds
            // and then subtracts. Float addition is not associative, so the order of the
            // operations has to be kept for results that are compared exactly.
            window[o] = window[o - 1] + (h[entering][col] - h[leaving][col]);
        }
        for (int o = 0; o < rows; ++o) {
            // Ten times the root of the windowed sum of squares, divided by n² − 1. The cap comes
            // before the conversion, which then truncates a value that fits 16 bits.
            const float v = std::min(10.0f * std::sqrt(window[o]) / static_cast<float>(n * n - 1), 16383.0f);
            out[static_cast<std::size_t>(o) * cols + col] = static_cast<uint16_t>(v);
        }
    }
    return out;
}

TEST(KastenFilter002Test, FollowsTheFloatRecurrenceOnRandomImages)
{
    for (const auto& [rows, cols, r] : std::vector<std::array<int, 3>>{{6, 6, 1}, {25, 31, 4}, {64, 40, 15}}) {
        const FilterImage input = FilterImage::Random(rows, cols, static_cast<unsigned>(rows), 16383);
        FilterImage output(rows, cols);
        // The filter takes its input through a non-const pointer, hence the cast on the constant
        // image.
        ASSERT_EQ(KastenFilter002().KastenMittelung(r, const_cast<CI2Matrix*>(&input.matrix), output.get()), 1);
        EXPECT_EQ(output.samples, DeviationReference(input, r)) << rows << "x" << cols << " r" << r;
    }
}

TEST(KastenFilter002Test, ConstantImageGivesTheScaledRootCappedAt16383)
{
    for (const auto& [c, r] : std::vector<std::array<int, 2>>{{100, 1}, {4000, 2}, {16383, 1}}) {
        FilterImage input(12, 12, static_cast<uint16_t>(c));
        FilterImage output(12, 12);
        KastenFilter002().KastenMittelung(r, input.get(), output.get());
        const int n = 2 * r + 1;
        // In a constant image the sum of squares is n²c² and its root n · c. For c = 100 and n = 3
        // this gives 3000 / 8 = 375, for 4000 and 5 it gives 8333, and for 16383 and 3 it would be
        // 61436, so the cap applies.
        const int expected = std::min(10 * n * c / (n * n - 1), 16383);
        EXPECT_EQ(output.at(0, 0), expected) << c;
        EXPECT_EQ(output.at(5, 7), expected) << c;
        EXPECT_EQ(output.at(11, 11), expected) << c;
    }
}

TEST(KastenFilter002Test, SamplesAbove46340AreSquaredWithoutOverflow)
{
    // 46340² is the last square below 2³¹, and 65535² = 4294836225 is about twice that. A square
    // that wrapped to a negative number would spoil the root; the right value is far above the
    // cap.
    FilterImage input(6, 6, 65535);
    FilterImage output(6, 6);
    KastenFilter002().KastenMittelung(1, input.get(), output.get());
    EXPECT_EQ(output.at(2, 2), 16383);
}

// The same-colour window mean of the Bayer filter straight from its definition; an odd last
// row and column are copies.
std::vector<uint16_t> BayerReference(const FilterImage& image, int r)
{
    const int rows = image.matrix.rows;
    const int cols = image.matrix.cols;
    // Clearing the lowest bit rounds down to an even number, 7 to 6 for example, so that only
    // complete 2 × 2 cells are filtered.
    const int evenRows = rows & ~1;
    const int evenCols = cols & ~1;
    const int n = 2 * r + 1;
    // Starting from a copy of the input takes care of the odd last row and column, which the loops
    // below do not reach.
    std::vector<uint16_t> out(image.samples);
    for (int y = 0; y < evenRows; ++y) {
        for (int x = 0; x < evenCols; ++x) {
            int64_t sum = 0;
            for (int ky = -r; ky <= r; ++ky) {
                for (int kx = -r; kx <= r; ++kx) {
                    // Mirroring happens on the grid of one colour, at half the resolution, and the
                    // result is scaled back with the parity added. For y = 0 and ky = −1 that is 2
                    // · 1 + 0 = row 2, again the same colour.
                    sum += image.at(2 * Mirror(y / 2 + ky, evenRows / 2) + y % 2,
                                    2 * Mirror(x / 2 + kx, evenCols / 2) + x % 2);
                }
            }
            out[static_cast<std::size_t>(y) * cols + x] = static_cast<uint16_t>(sum / (n * n));
        }
    }
    return out;
}

TEST(KastenFilterBM000Test, EachColourIsFilteredOnItsOwnAndOddEdgesAreCopied)
{
    // The sizes include odd ones for the copied edges, and windows that just fit the half grid: 5
    // on the 10 / 2 = 5 rows of the last case.
    for (const auto& [rows, cols, r] :
         std::vector<std::array<int, 3>>{{6, 6, 1}, {7, 9, 1}, {13, 11, 2}, {25, 30, 5}, {10, 12, 2}}) {
        FilterImage input = FilterImage::Random(rows, cols, static_cast<unsigned>(cols), 65535);
        FilterImage output(rows, cols, 0xBEEF);
        ASSERT_EQ(KastenFilterBM000().KastenMittelung(r, input.get(), output.get()), 1);
        EXPECT_EQ(output.samples, BayerReference(input, r)) << rows << "x" << cols << " r" << r;
    }
}

TEST(KastenFilterBM000Test, ASampleReachesOnlyItsOwnColour)
{
    FilterImage input(9, 11);
    input.at(4, 5) = 9000;
    FilterImage output(9, 11);
    KastenFilterBM000().KastenMittelung(1, input.get(), output.get());
    for (int y = 0; y < 9; ++y) {
        for (int x = 0; x < 11; ++x) {
            // The bright sample is in an even row and an odd column. Positions of any other parity
            // belong to other colours and must stay exactly 0.
            if (y % 2 != 0 || x % 2 != 1) {
                EXPECT_EQ(output.at(y, x), 0) << y << ", " << x;
            }
        }
    }
    // The window covers nine samples of this colour and only one is lit: 9000 / 9 = 1000.
    EXPECT_EQ(output.at(4, 5), 1000);
}

TEST(KastenFilterBM000Test, ReturnsItsCodesWithoutWriting)
{
    struct Case {
        int rows, cols, outRows, radius, code;
    };
    // The window is measured against half the size, rounded down: 9 columns give 4, too few for
    // window 5, hence −3, and 9 rows likewise give −4. For 6 × 7 both halves are 3, which window 3
    // just fits.
    for (const Case& c : {Case{8, 8, 9, 1, -1}, Case{8, 8, 8, 0, -2}, Case{12, 9, 12, 2, -3},
                          Case{9, 12, 9, 2, -4}, Case{6, 7, 6, 1, 1}}) {
        FilterImage input = FilterImage::Random(c.rows, c.cols, 2u);
        FilterImage output(c.outRows, c.cols, 0xBEEF);
        EXPECT_EQ(KastenFilterBM000().KastenMittelung(c.radius, input.get(), output.get()), c.code);
        if (c.code < 0) {
            EXPECT_TRUE(Untouched(output));
        }
    }
}

TEST(BoxMonitorTest, ReportsEveryRowAfterTheFirst)
{
    FilterImage input = FilterImage::Random(10, 8, 4u);
    FilterImage output(10, 8);
    AblaufUeberwachung monitor(42);
    monitor.sendCountInterval = 8;
    KastenFilter001 filter;
    // The filter receives only the address of a local object, so the monitor has to live for as
    // long as the filter may run.
    filter.monitor = &monitor;
    filter.KastenMittelung(2, input.get(), output.get());
    // Ten rows give nine counts, as the first row is not reported.
    EXPECT_EQ(monitor.count, 9);
}

// A non-zero answer asks for the run to end. The comparison is ≥, so it goes on asking if the
// count has already passed 3.
int AbortAtThree(int count, int)
{
    return count >= 3 ? 1 : 0;
}

TEST(BoxMonitorTest, AnAbortLeavesWithTheCodeAndTheFilterStaysUsable)
{
    FilterImage input = FilterImage::Random(12, 12, 4u);
    FilterImage output(12, 12);
    // The number given to the monitor here is the one that arrives as the thrown int when the run
    // is ended.
    AblaufUeberwachung monitor(42);
    monitor.sendCountInterval = 12;
    monitor.callbackInterval = 1;
    monitor.SetCountMsg(AbortAtThree);
    KastenFilter002 deviation;
    deviation.monitor = &monitor;
    EXPECT_EQ(Thrown([&] { deviation.KastenMittelung(2, input.get(), output.get()); }), 42);
    KastenFilter000 mean;
    mean.monitor = &monitor;
    // The monitor is shared by both filters and has counted up to the abort. Resetting it makes
    // the second filter reach the limit through its own rows.
    monitor.ResetCounter();
    EXPECT_EQ(Thrown([&] { mean.KastenMittelung(2, input.get(), output.get()); }), 42);
    mean.monitor = nullptr;
    // The same filter object runs again after being left by an exception. With the monitor
    // detached nothing can stop it, and it completes with 1.
    EXPECT_EQ(mean.KastenMittelung(2, input.get(), output.get()), 1);
}

}  // namespace
