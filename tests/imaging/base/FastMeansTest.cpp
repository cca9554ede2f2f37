// The fast means against their per-sample reference loops, on random 12- and 16-bit images of
// odd and even sizes, every radius the checks let through, in both kernel forms; then the
// cases where a border rule, a check or the monitor decides.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

#include "MeanReference.h"
#include "TestPlane.h"
#include "imaging/base/AblaufUeberwachung.h"
#include "imaging/base/FastMeans.h"
#include "imaging/base/SchnelleFilterBMmitAbbruch.h"
#include "imaging/base/SchnelleMittelung.h"

using gravimund::mean::Lines;
using gravimund::simd::Form;
using reference::Image;

namespace {

// The forms must agree with the reference to the last bit, so no tolerance is allowed for either
// of them.
constexpr Form kForms[] = {Form::Plain, Form::Avx2};

struct Size {
    int rows, cols;
};
// The column box filters allow n up to rows / 4 - 4, so only the sizes with 40 and 44 rows reach
// them, with n up to 6 and 7. The smaller sizes serve the other filters.
constexpr Size kSizes[] = {{9, 11}, {12, 10}, {17, 24}, {40, 37}, {44, 70}};

// The library's run: src → dst, dst starting as a copy of src (in place when asked).
using FilterRun = std::function<int(const CI2Matrix*, CI2Matrix*)>;

// Runs one filter over copies of the source and returns the samples it wrote. In place, both
// matrices point at src, so the filter reads and writes one block and src is the result; otherwise
// dst is. The source image itself stays unchanged and can be used again for the next form.
std::vector<uint16_t> Filtered(const Image& source, bool inPlace, const FilterRun& run, int expected = 0)
{
    std::vector<uint16_t> src = source.samples;
    std::vector<uint16_t> dst = source.samples;
    CI2Matrix s, d;
    s.Init(source.rows, source.cols, src.data());
    d.Init(source.rows, source.cols, inPlace ? src.data() : dst.data());
    EXPECT_EQ(run(&s, &d), expected);
    return inPlace ? src : dst;
}

// Every size, both bit depths, every radius up to limit(size), both forms, in and out of place.
void CompareAll(const std::function<int(Size)>& limit,
                const std::function<int(Form, int, const CI2Matrix*, CI2Matrix*)>& library,
                const std::function<void(Image&, int)>& formula, bool inPlaceToo = true)
{
    // The seed moves on with each image, so the images differ from one another but are the same in
    // each run of the test.
    uint32_t seed = 1;
    for (const Size size : kSizes) {
        for (const int bits : {12, 16}) {
            const Image source = reference::Random(size.rows, size.cols, bits, seed++);
            // A limit of zero or less skips the size, as happens for 9 rows in the column box
            // filters: 9 / 4 - 4 is -2.
            for (int n = 1; n <= limit(size); ++n) {
                // The reference is computed once per radius, in place on a copy, and then serves
                // both forms and both placements.
                Image expected = source;
                formula(expected, n);
                for (const Form form : kForms) {
                    for (const bool inPlace : {false, true}) {
                        if (inPlace && !inPlaceToo)
                            continue;
                        SCOPED_TRACE(testing::Message() << size.rows << " x " << size.cols << ", " << bits
                                                        << " bits, n " << n << ", form " << int(form)
                                                        << (inPlace ? ", in place" : ""));
                        // A mismatch leaves CompareAll at once, so one wrong radius does not flood
                        // the output; the trace above names the combination that failed.
                        ASSERT_EQ(Filtered(source, inPlace,
                                           [&](const CI2Matrix* s, CI2Matrix* d) { return library(form, n, s, d); }),
                                  expected.samples);
                    }
                }
            }
        }
    }
}

// Largest n for which a window of 2n + 1 samples fits into a line. With step 2 a line takes every
// second sample, so the shorter one has size / 2 of them: 9 rows give n = 4 at step 1, but 9 / 2 =
// 4 samples and n = 1 at step 2. Column-only filters pass false for rowsToo, as the row length
// does not limit them.
int GaussLimit(Size size, int step, bool rowsToo)
{
    int limit = (size.rows / step - 1) / 2;
    if (rowsToo)
        limit = std::min(limit, (size.cols / step - 1) / 2);
    return limit;
}

}  // namespace

TEST(FastMeans, GaussFormsEqualTheCascadeOfEveryLine)
{
    for (const Lines lines : {Lines::Plain, Lines::Bayer}) {
        // On a Bayer image neighbours of the same colour lie two samples apart, so the reference
        // filters every second sample as a line of its own.
        const int step = lines == Lines::Bayer ? 2 : 1;
        CompareAll([&](Size s) { return GaussLimit(s, step, true); },
                   [&](Form f, int n, const CI2Matrix* s, CI2Matrix* d) {
                       return gravimund::mean::GaussMean(f, n, s, d, lines, true, nullptr);
                   },
                   [&](Image& image, int n) {
                       const auto line = [n](const reference::Line& x) { return reference::GaussShrinking(x, n); };
                       // Rows come first and columns work on their already truncated results.
                       // Swapping the passes could change the low bits and break the exact
                       // comparison.
                       reference::Lines(image, true, step, line);
                       reference::Lines(image, false, step, line);
                   });
    }
    // The column-only form has no row pass, so its reference filters columns alone and its limit
    // ignores the width.
    CompareAll([&](Size s) { return GaussLimit(s, 2, false); },
               [&](Form f, int n, const CI2Matrix* s, CI2Matrix* d) {
                   return gravimund::mean::GaussMean(f, n, s, d, Lines::Bayer, false, nullptr);
               },
               [&](Image& image, int n) {
                   reference::Lines(image, false, 2,
                                    [n](const reference::Line& x) { return reference::GaussShrinking(x, n); });
               });
}

TEST(FastMeans, BoxFormsEqualTheirWindowSums)
{
    // The plain and the Bayer box differ in more than the step: the plain one is held against
    // BoxPassed, the Bayer one against BoxMirrored, so their border samples follow different
    // rules.
    CompareAll([](Size s) { return (std::min(s.rows, s.cols) - 1) / 2; },
               [](Form f, int n, const CI2Matrix* s, CI2Matrix* d) {
                   return gravimund::mean::BoxMean(f, n, s, d, Lines::Plain, nullptr);
               },
               [](Image& image, int n) {
                   const auto line = [n](const reference::Line& x) { return reference::BoxPassed(x, n); };
                   reference::Lines(image, true, 1, line);
                   reference::Lines(image, false, 1, line);
               });
    // The halving comes before the window check, since a Bayer line has half the samples: 12 x 10
    // leaves five per row and n = 2.
    CompareAll([](Size s) { return (std::min(s.rows, s.cols) / 2 - 1) / 2; },
               [](Form f, int n, const CI2Matrix* s, CI2Matrix* d) {
                   return gravimund::mean::BoxMean(f, n, s, d, Lines::Bayer, nullptr);
               },
               [](Image& image, int n) {
                   const auto line = [n](const reference::Line& x) { return reference::BoxMirrored(x, n); };
                   reference::Lines(image, true, 2, line);
                   reference::Lines(image, false, 2, line);
               });
    // The column filters demand more rows than their window needs. 40 rows would hold a Bayer
    // window of n = 9, yet the check stops at 40 / 4 - 4 = 6.
    CompareAll([](Size s) { return s.rows / 4 - 4; },
               [](Form f, int n, const CI2Matrix* s, CI2Matrix* d) {
                   return gravimund::mean::BoxColumnMean(f, n, s, d, nullptr);
               },
               [](Image& image, int n) {
                   reference::Lines(image, false, 2, [n](const reference::Line& x) { return reference::BoxMirrored(x, n); });
               });
    CompareAll([](Size s) { return s.rows / 4 - 4; },
               [](Form f, int n, const CI2Matrix* s, CI2Matrix* d) {
                   return gravimund::mean::TrimmedColumnMean(f, n, s, d, nullptr);
               },
               [](Image& image, int n) {
                   reference::Lines(image, false, 2, [n](const reference::Line& x) { return reference::BoxTrimmed(x, n); });
               });
}

TEST(FastMeans, TrimmedMeanOnRepeatedExtremes)
{
    // Few grey levels make extremes repeat in nearly every window, the case where the border
    // divisor shrinks or vanishes.
    for (const int n : {1, 2, 3}) {
        // Two bits leave four grey levels. With 28 rows the check allows n up to 28 / 4 - 4 = 3,
        // the largest radius used here.
        Image image = reference::Random(28, 37, 2, 7 + n);
        Image expected = image;
        reference::Lines(expected, false, 2, [n](const reference::Line& x) { return reference::BoxTrimmed(x, n); });
        for (const Form form : kForms)
            EXPECT_EQ(Filtered(image, false,
                               [n, form](const CI2Matrix* s, CI2Matrix* d) {
                                   return gravimund::mean::TrimmedColumnMean(form, n, s, d, nullptr);
                               }),
                      expected.samples)
                << "n " << n << ", form " << int(form);
    }
}

TEST(FastMeans, WorkedExamples)
{
    // Gauss n = 1: the end samples keep their value, the others are the truncated cascade.
    Image rows{3, 5, {}};
    // The three rows are equal, so the column pass changes nothing and the result shows the row
    // pass alone.
    for (int r = 0; r < 3; ++r)
        for (const int v : {100, 200, 400, 800, 1600})
            rows.samples.push_back(static_cast<uint16_t>(v));
    // With n = 1 the weights are 1, 2, 1: (100 + 400 + 400) / 4 is 225, (200 + 800 + 800) / 4 is
    // 450 and (400 + 1600 + 1600) / 4 is 900.
    const std::vector<uint16_t> gauss =
        Filtered(rows, false, [](const CI2Matrix* s, CI2Matrix* d) { return SchnelleGaussMittelung(1, s, d); });
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(std::vector<uint16_t>(gauss.begin() + 5 * r, gauss.begin() + 5 * r + 5),
                  (std::vector<uint16_t>{100, 225, 450, 900, 1600}));

    // Box BM n = 1 on one Bayer line x0 … x5 (the even columns of a 6 × 12 row pair).
    const reference::Line x{90, 30, 600, 17, 4000, 250};
    const reference::Line y = reference::BoxMirrored(x, 1);
    // The sample before the line is taken from x[1], so the window sums to 90 + 2 * 30 = 150 and
    // the mean is 50.
    EXPECT_EQ(y[0], (x[0] + 2 * x[1]) / 3);
    // The far end is not mirrored in the same way. It repeats the mean of the sample before it,
    // (17 + 4000 + 250) / 3 = 1422, where mirroring would give (2 * 4000 + 250) / 3 = 2750.
    EXPECT_EQ(y[5], y[4]);

    // Trimmed n = 1: the median of three away from the ends.
    const reference::Line trimmed = reference::BoxTrimmed({5, 9, 1, 7, 3, 8, 2, 6}, 1);
    // Taking the smallest and the largest out of the window leaves one value: 9, 1, 7 gives 7,
    // then 1, 7, 3 gives 3 and 7, 3, 8 gives 7.
    EXPECT_EQ(trimmed[2], 7);
    EXPECT_EQ(trimmed[3], 3);
    EXPECT_EQ(trimmed[4], 7);
}

TEST(FastMeans, ConstantImagesComeBackUnchanged)
{
    // A constant image shows up wrong divisors and lost fractions, because any deviation from 3001
    // is an error. For 40 rows, 9 is the largest radius of the Gauss column filter and 6 that of
    // the box column filter.
    const Image constant{40, 36, std::vector<uint16_t>(40 * 36, 3001)};
    const std::vector<FilterRun> runs = {
        [](const CI2Matrix* s, CI2Matrix* d) { return SchnelleGaussMittelung(5, s, d); },
        [](const CI2Matrix* s, CI2Matrix* d) { return SchnelleGaussMittelungBM(4, s, d); },
        [](const CI2Matrix* s, CI2Matrix* d) { return SchnelleGaussMittelungBMSpalte(9, s, d); },
        [](const CI2Matrix* s, CI2Matrix* d) { return SchnelleKastenMittelung(7, s, d); },
        [](const CI2Matrix* s, CI2Matrix* d) { return SchnelleKastenMittelungBM(3, s, d); },
        [](const CI2Matrix* s, CI2Matrix* d) { return SchnelleKastenMittelungBMSpalte(6, s, d); },
        [](const CI2Matrix* s, CI2Matrix* d) {
            return SchnelleFilterBMmitAbbruch(nullptr).SchnelleKastenMittelungOhneMinMaxBMSpalte(2, s, d);
        },
    };
    for (size_t i = 0; i < runs.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Filtered(constant, false, runs[i]), constant.samples);
    }
}

// The codes tell which check failed: -1 the images, -2 the radius, -3 the row length and -4 the
// column length.
TEST(FastMeans, ChecksRefuseBeforeWriting)
{
    struct Case {
        const char* what;
        int rows, cols;
        std::function<int(const CI2Matrix*, CI2Matrix*)> run;
        int expected;
    };
    // Radius 1001 is also far too long for 20 samples but answers -2, so the radius is checked
    // before the lengths. The Bayer cases count samples of one colour: 13 columns give 6, one
    // short of the 7 that n = 3 needs. For the box column filters 20 rows allow 20 / 4 - 4 = 1, so
    // n = 1 passes and n = 2 does not.
    const Case cases[] = {
        {"gauss radius 0", 20, 20, [](auto s, auto d) { return SchnelleGaussMittelung(0, s, d); }, -2},
        {"gauss radius 1001", 20, 20, [](auto s, auto d) { return SchnelleGaussMittelung(1001, s, d); }, -2},
        {"gauss row of 2n samples", 20, 6, [](auto s, auto d) { return SchnelleGaussMittelung(3, s, d); }, -3},
        {"gauss column of 2n samples", 6, 20, [](auto s, auto d) { return SchnelleGaussMittelung(3, s, d); }, -4},
        {"gauss BM Bayer row too short", 20, 13, [](auto s, auto d) { return SchnelleGaussMittelungBM(3, s, d); }, -3},
        {"gauss BM Spalte ignores the rows' length", 14, 3,
         [](auto s, auto d) { return SchnelleGaussMittelungBMSpalte(3, s, d); }, 0},
        {"gauss BM Spalte column too short", 12, 40,
         [](auto s, auto d) { return SchnelleGaussMittelungBMSpalte(3, s, d); }, -4},
        {"box radius 0", 20, 20, [](auto s, auto d) { return SchnelleKastenMittelung(0, s, d); }, -2},
        {"box n > cols - 2", 20, 4, [](auto s, auto d) { return SchnelleKastenMittelung(3, s, d); }, -3},
        {"box row shorter than the window", 20, 6, [](auto s, auto d) { return SchnelleKastenMittelung(3, s, d); }, -3},
        {"box column shorter than the window", 6, 20, [](auto s, auto d) { return SchnelleKastenMittelung(3, s, d); }, -4},
        {"box BM Bayer row shorter than the window", 20, 12,
         [](auto s, auto d) { return SchnelleKastenMittelungBM(3, s, d); }, -3},
        {"box BM Spalte 20 rows n 2", 20, 8, [](auto s, auto d) { return SchnelleKastenMittelungBMSpalte(2, s, d); }, -4},
        {"box BM Spalte 20 rows n 1", 20, 8, [](auto s, auto d) { return SchnelleKastenMittelungBMSpalte(1, s, d); }, 0},
        {"trimmed 20 rows n 2", 20, 8,
         [](auto s, auto d) { return SchnelleFilterBMmitAbbruch(nullptr).SchnelleKastenMittelungOhneMinMaxBMSpalte(2, s, d); },
         -4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestPlane src(c.rows, c.cols), dst(c.rows, c.cols, 77);
        src.Numbered();
        const int result = c.run(&src.matrix, &dst.matrix);
        EXPECT_EQ(result, c.expected);
        // The accepted cases do write, so the fill value 77 is looked for only after a refusal.
        if (result < 0) {
            EXPECT_TRUE(std::all_of(dst.samples.begin(), dst.samples.end(), [](uint16_t v) { return v == 77; }));
        }
    }
    TestPlane a(10, 10), b(10, 11);
    EXPECT_EQ(SchnelleGaussMittelung(1, &a.matrix, &b.matrix), -1);
    EXPECT_EQ(SchnelleKastenMittelungBM(1, &a.matrix, nullptr), -1);
    EXPECT_EQ(SchnelleKastenMittelungBMSpalte(1, &a.matrix, &b.matrix), -1);
}

TEST(FastMeans, GaussAcceptsRadius1000OnALongEnoughLine)
{
    TestPlane src(2001, 2001), dst(2001, 2001);
    // 2001 rows leave 1000 samples in the shorter Bayer column, too few for a window of 2001. The
    // answer is -4 and not -2, so the radius itself is within the limit.
    EXPECT_EQ(SchnelleGaussMittelungBMSpalte(1000, &src.matrix, &dst.matrix), -4);
    // 4002 rows give exactly 2 * 1000 + 1 samples per colour. Three columns are enough, since this
    // filter ignores the row length.
    TestPlane tall(4002, 3), out(4002, 3);
    EXPECT_EQ(SchnelleGaussMittelungBMSpalte(1000, &tall.matrix, &out.matrix), 0);
}

TEST(FastMeans, PlainBoxKeepsItsCornerBlocks)
{
    const Image source = reference::Random(15, 17, 16, 3);
    // The filter call below has its own literal 3, which must stay equal to n.
    const int n = 3;
    const std::vector<uint16_t> out =
        Filtered(source, false, [](const CI2Matrix* s, CI2Matrix* d) { return SchnelleKastenMittelung(3, s, d); });
    // The plain box passes the first and last n samples of a line through. A pixel near the end of
    // both its row and its column is therefore untouched by either pass, which gives four n x n
    // blocks, here starting at rows 0 and 12 and columns 0 and 14.
    for (const int r0 : {0, source.rows - n})
        for (const int c0 : {0, source.cols - n})
            for (int r = r0; r < r0 + n; ++r)
                for (int c = c0; c < c0 + n; ++c)
                    EXPECT_EQ(out[static_cast<size_t>(r) * source.cols + c], source.Get(r, c));
}

TEST(FastMeans, LowPassWeighsSourceAndState)
{
    struct Case {
        int a, b, expected;
    };
    // The result is (a * source + b * state) / (a + b), truncated. With 100 and 200, weights 1 and
    // 3 give 700 / 4 = 175, and so do 2 and 6; 2 and 4 give 1000 / 6, cut to 166; 3 and 5 give
    // 1300 / 8, cut to 162.
    for (const Case c : {Case{1, 3, 175}, Case{2, 6, 175}, Case{2, 4, 166}, Case{3, 3, 150}, Case{5, 5, 150},
                         Case{6, 2, 125}, Case{3, 5, 162}, Case{40000, 1, 100}}) {
        for (const Form form : kForms) {
            // The odd width leaves samples over after any even block size, so the end of each row
            // is covered as well.
            TestPlane src(3, 37, 100), dst(3, 37, 200);
            ASSERT_EQ(gravimund::mean::LowPass(form, c.a, c.b, &src.matrix, &dst.matrix), 0);
            EXPECT_TRUE(std::all_of(dst.samples.begin(), dst.samples.end(), [&](uint16_t v) { return v == c.expected; }))
                << c.a << ", " << c.b;
        }
    }
    const Image src = reference::Random(5, 29, 16, 9), state = reference::Random(5, 29, 16, 10);
    // The sums 2, 4, 8 and 16 are powers of two and 18, 32767 and 40003 are not, so exact and
    // inexact divisions both occur.
    for (const auto& [a, b] : {std::pair{7, 11}, std::pair{1, 1}, std::pair{1, 3}, std::pair{3, 5}, std::pair{5, 11},
                                std::pair{32000, 767}, std::pair{40000, 3}}) {
        for (const Form form : kForms) {
            // LowPass writes its result over the state, so each form needs a fresh copy of it.
            std::vector<uint16_t> s = src.samples, d = state.samples;
            CI2Matrix sm, dm;
            sm.Init(5, 29, s.data());
            dm.Init(5, 29, d.data());
            ASSERT_EQ(gravimund::mean::LowPass(form, a, b, &sm, &dm), 0);
            // The products need 64 bits: 40000 * 65535 is about 2.6 billion, more than a 32-bit
            // int holds.
            for (size_t i = 0; i < d.size(); ++i)
                ASSERT_EQ(d[i], (int64_t{a} * src.samples[i] + int64_t{b} * state.samples[i]) / (a + b)) << a << ", " << b;
        }
    }
    TestPlane src1(2, 2), dst1(2, 2), other(2, 3);
    EXPECT_EQ(BildTiefpass(0, 1, &src1.matrix, &dst1.matrix), 1);
    EXPECT_EQ(BildTiefpass(1, 0, &src1.matrix, &dst1.matrix), 2);
    // Both weights and the size are wrong here and the answer is 1, so the checks run in the order
    // first weight, second weight, images.
    EXPECT_EQ(BildTiefpass(0, 0, &src1.matrix, &other.matrix), 1);
    EXPECT_EQ(BildTiefpass(1, 1, &src1.matrix, &other.matrix), 3);
}

TEST(FastMeans, ThreePlaneFormsFilterEachPlane)
{
    const Image source = reference::Random(12, 12, 12, 21);
    std::vector<uint16_t> planes[3] = {source.samples, source.samples, source.samples};
    CI2Matrix m[3];
    for (int i = 0; i < 3; ++i)
        m[i].Init(12, 12, planes[i].data());
    // A 2 x 2 plane is too small for radius 2. The call still returns 0 and filters the first two
    // planes, so a refused plane neither stops the others nor shows in the result.
    TestPlane tooSmall(2, 2);
    EXPECT_EQ(SchnelleKastenMittelung(2, &m[0], &m[1], &tooSmall.matrix, &m[0], &m[1], &tooSmall.matrix), 0);
    const std::vector<uint16_t> expected =
        Filtered(source, false, [](const CI2Matrix* s, CI2Matrix* d) { return SchnelleKastenMittelung(2, s, d); });
    EXPECT_EQ(planes[0], expected);
    EXPECT_EQ(planes[1], expected);
    EXPECT_EQ(SchnelleGaussMittelung(2, &m[2], &m[2], &m[2], &m[2], &m[2], &m[2]), 0);
}

namespace {

// Counts every pixel the filters report, besides what the monitor does with them.
class CountingMonitor : public AblaufUeberwachung {
public:
    // The 5 is the code that the base class throws on an abort, which the last part of the test
    // catches.
    CountingMonitor() : AblaufUeberwachung(5) {}
    // Counts before handing the pixels on, because the base call may throw and would otherwise
    // leave the last report uncounted.
    int UpdatePixelCounter(int pixels) override
    {
        reported += pixels;
        ++calls;
        return AblaufUeberwachung::UpdatePixelCounter(pixels);
    }
    int64_t reported = 0;
    int calls = 0;
};

// The reply of the callback below. Answer has no access to the test's local variables, so the test
// sets the reply through this global.
int g_answer = 0;
int Answer(int, int)
{
    return g_answer;
}

}  // namespace

TEST(FastMeans, ClassCountsProgressAndPassesTheAbort)
{
    const int rows = 40, cols = 30;
    TestPlane src(rows, cols), dst(rows, cols);
    src.Numbered();
    CountingMonitor monitor;
    SchnelleFilterBMmitAbbruch filter(&monitor);
    // 1000 * 2000 pixels at one message per 10000 make 200, and at one per 20000 make 100. The
    // Gauss and box cases below expect the same two intervals.
    EXPECT_EQ(filter.GetMaxSendCount_SGM(7, 1000, 2000), 200);
    EXPECT_EQ(filter.GetMaxSendCount_SKM(7, 1000, 2000), 100);

    struct Case {
        const char* what;
        std::function<int()> run;
        int interval;
        int64_t pixels;
        int calls;
    };
    // Progress is reported once per line with the line's length. Two passes over 40 x 30 make 40
    // row calls and 30 column calls for 2400 pixels in all; a column filter makes 30 calls for
    // 1200.
    const Case cases[] = {
        {"gauss BM", [&] { return filter.SchnelleGaussMittelungBM(2, &src.matrix, &dst.matrix); }, 10000,
         2 * rows * cols, rows + cols},
        {"gauss BM Spalte", [&] { return filter.SchnelleGaussMittelungBMSpalte(2, &src.matrix, &dst.matrix); }, 10000,
         rows * cols, cols},
        {"box BM", [&] { return filter.SchnelleKastenMittelungBM(2, &src.matrix, &dst.matrix); }, 20000,
         2 * rows * cols, rows + cols},
        {"box BM Spalte", [&] { return filter.SchnelleKastenMittelungBMSpalte(2, &src.matrix, &dst.matrix); }, 20000,
         rows * cols, cols},
        {"trimmed", [&] { return filter.SchnelleKastenMittelungOhneMinMaxBMSpalte(2, &src.matrix, &dst.matrix); },
         20000, rows * cols, cols},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The monitor is shared by the cases, so its counters start again at zero for each one.
        monitor.reported = 0;
        monitor.calls = 0;
        // Starting from 1 proves that the filter itself sets the interval.
        monitor.sendCountInterval = 1;
        EXPECT_EQ(c.run(), 0);
        EXPECT_EQ(monitor.sendCountInterval, c.interval);
        EXPECT_EQ(monitor.reported, c.pixels);
        EXPECT_EQ(monitor.calls, c.calls);
    }

    // An answer of 1 raises the monitor's abort code out of the filter, its temporary freed.
    monitor.sendCountInterval = 1;
    monitor.callbackInterval = 1;
    monitor.maxCount = 1 << 30;
    // The callback is attached only now, so the counting runs above could not be aborted by it.
    monitor.SetCountMsg(Answer);
    g_answer = 1;
    try {
        filter.SchnelleKastenMittelungBM(2, &src.matrix, &dst.matrix);
        FAIL() << "no abort";
    } catch (int code) {
        EXPECT_EQ(code, 5);
    }
    // Puts the global back, so a later use of Answer does not ask for an abort.
    g_answer = 0;
}
