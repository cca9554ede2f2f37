// The mirrored-border Gauss filters against the cascade over mirrored lines, in both kernel
// forms; the streaming two-direction pass against the row pass followed by the column pass.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "MeanReference.h"
#include "TestPlane.h"
#include "imaging/base/GaussFilter000.h"
#include "imaging/base/GaussZeilenFilter000.h"

using gravimund::simd::Form;
using reference::Image;

namespace {

// Both forms are compared with the reference cascade, not just with each other, so an error they
// share still shows.
constexpr Form kForms[] = {Form::Plain, Form::Avx2};

// Owns the samples and the two matrices that point into them. The vectors must not be resized
// after construction, and a copied Planes would have matrices that still point at the original's
// storage.
struct Planes {
    explicit Planes(const Image& image) : src(image.samples), dst(image.samples.size(), 0)
    {
        s.Init(image.rows, image.cols, src.data());
        d.Init(image.rows, image.cols, dst.data());
    }
    std::vector<uint16_t> src, dst;
    CI2Matrix s, d;
};

}  // namespace

TEST(GaussFilters, RowsColumnsAndBothEqualTheMirroredCascade)
{
    uint32_t seed = 40;
    for (const auto& [rows, cols] : {std::pair{7, 9}, std::pair{12, 12}, std::pair{19, 40}, std::pair{33, 21}}) {
        for (const int bits : {12, 16}) {
            const Image source = reference::Random(rows, cols, bits, seed++);
            // The upper limit is the largest n that both directions accept: n = cols - 1 is
            // refused, and so are fewer than n + 2 rows. For 7 x 9 it runs from 1 to 5.
            for (int n = 1; n <= std::min(rows, cols) - 2; ++n) {
                const auto line = [n](const reference::Line& x) { return reference::GaussMirrored(x, n); };
                Image alongRows = source, alongColumns = source;
                reference::Lines(alongRows, true, 1, line);
                reference::Lines(alongColumns, false, 1, line);
                // The column cascade starts from the finished 16-bit row result, so this image
                // includes the rounding between the two passes, and the streaming filter has to
                // reproduce it.
                Image both = alongRows;
                reference::Lines(both, false, 1, line);
                for (const Form form : kForms) {
                    SCOPED_TRACE(testing::Message() << rows << " x " << cols << ", n " << n << ", form " << int(form));
                    GaussZeilenFilter000 single(form);
                    GaussFilter000 streaming(form);
                    Planes a(source), b(source), c(source);
                    ASSERT_EQ(single.ZeilenMittelung(n, &a.s, &a.d), 1);
                    ASSERT_EQ(a.dst, alongRows.samples);
                    ASSERT_EQ(single.SpaltenMittelung(n, &b.s, &b.d), 1);
                    ASSERT_EQ(b.dst, alongColumns.samples);
                    ASSERT_EQ(streaming.GaussMittelung(n, &c.s, &c.d), 1);
                    ASSERT_EQ(c.dst, both.samples);
                    // In place gives the same samples.
                    ASSERT_EQ(single.SpaltenMittelung(n, &b.s, &b.s), 1);
                    // b.s points into b.src, so the filtered samples appear there. The match also
                    // needs the earlier call into b.d to have left the source unchanged.
                    ASSERT_EQ(b.src, alongColumns.samples);
                    ASSERT_EQ(streaming.GaussMittelung(n, &c.s, &c.s), 1);
                    ASSERT_EQ(c.src, both.samples);
                }
            }
        }
    }
}

TEST(GaussFilters, WorkedRowAndConstantImage)
{
    const std::vector<uint16_t> row{100, 200, 400, 800, 1600, 3200, 50, 60, 70, 80};
    TestPlane src(1, 10), dst(1, 10);
    src.samples = row;
    // Assigning to the vector may move its storage, so the matrix is pointed at it again.
    src.matrix.Init(1, 10, src.samples.data());
    GaussZeilenFilter000 filter;
    EXPECT_EQ(filter.ZeilenMittelung(1, &src.matrix, &dst.matrix), 1);
    // Each sample becomes (left + 2 · centre + right) / 4, rounded down: (1600 + 6400 + 50) / 4 =
    // 2012. At the ends the neighbour is mirrored without repeating the edge sample: (200 + 200 +
    // 200) / 4 = 150 and (70 + 160 + 70) / 4 = 75.
    EXPECT_EQ(dst.samples, (std::vector<uint16_t>{150, 225, 450, 900, 1800, 2012, 840, 60, 70, 75}));

    TestPlane constant(9, 8, 777), out(9, 8);
    GaussFilter000 both;
    EXPECT_EQ(both.GaussMittelung(3, &constant.matrix, &out.matrix), 1);
    EXPECT_EQ(out.samples, constant.samples);
    // 6 is the largest n accepted for 8 columns.
    EXPECT_EQ(filter.SpaltenMittelung(6, &constant.matrix, &out.matrix), 1);
    EXPECT_EQ(out.samples, constant.samples);
}

TEST(GaussFilters, ChecksRefuseBeforeWriting)
{
    GaussFilter000 both;
    GaussZeilenFilter000 single;
    TestPlane src(10, 10), dst(10, 10, 9), wide(4, 10), other(10, 11);
    src.Numbered();
    struct Case {
        const char* what;
        int result;
        int expected;
    };
    // The calls run while this array is initialised, so all of them are finished before the check
    // below that dst still holds its fill value 9.
    const Case cases[] = {
        {"rows n 0", single.ZeilenMittelung(0, &src.matrix, &dst.matrix), -2},
        {"rows n = cols - 1", single.ZeilenMittelung(9, &src.matrix, &dst.matrix), -3},
        {"columns n = cols - 1", single.SpaltenMittelung(9, &src.matrix, &dst.matrix), -3},
        {"size", single.SpaltenMittelung(1, &src.matrix, &other.matrix), -1},
        {"missing", both.GaussMittelung(1, nullptr, &dst.matrix), -1},
        {"both n 0", both.GaussMittelung(0, &src.matrix, &dst.matrix), -2},
        {"both n = cols - 1", both.GaussMittelung(9, &src.matrix, &dst.matrix), -3},
        {"both fewer than n + 2 rows", both.GaussMittelung(3, &wide.matrix, &wide.matrix), -4},
        {"columns fewer than n + 2 rows", single.SpaltenMittelung(3, &wide.matrix, &wide.matrix), -4},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.result, c.expected) << c.what;
    EXPECT_TRUE(std::all_of(dst.samples.begin(), dst.samples.end(), [](uint16_t v) { return v == 9; }));
    // The same plane passes with n 1, so the two -4 results above come from n and not from the
    // plane itself.
    EXPECT_EQ(single.ZeilenMittelung(1, &wide.matrix, &wide.matrix), 1);
}
