/*
 * Checks the matrices that even out lighting across colour charts of 12 x 20 and 10 x 14 patches.
 * Support patches carry the measured factors, a fill derives the other cells from them, and the
 * result corrects a measurement or is written as a 16-bit shading image. Patch lists run column by
 * column while the matrices are row-major, so much here depends on k = c * rows + r. The tests use
 * constant or linear lighting, for which the right answer is known at every patch, and expect -1
 * for sizes that do not fit.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "imaging/base/CI2Matrix.h"
#include "imaging/base/DMatrix.h"
#include "imaging/base/DVektor.h"
#include "imaging/colour/CCNormKorrektur.h"
#include "imaging/colour/CCNormmatrix.h"
#include "imaging/colour/FarbTripelVektor.h"
#include "ChartSupports.h"

namespace {

using chart_supports::CC140Supports;
using chart_supports::CC240Supports;
using chart_supports::Cell;

// Row-major access without a bounds check; it takes a non-const matrix, so const ones are indexed
// by hand.
double& At(DMatrix& m, int r, int c)
{
    return m.data[r * m.cols + c];
}

struct Layout {
    const char* name;
    int rows, cols;
    std::vector<Cell> supports;
    int (*fill)(DMatrix*);
};

const Layout kLayouts[] = {{"CC240", 12, 20, CC240Supports(), CC240NormMatrixBelegung0},
                           {"CC140", 10, 14, CC140Supports(), CC140NormMatrixBelegung0}};

// A matrix whose supports hold f(r, c) and every other cell `other`, filled.
DMatrix Filled(const Layout& layout, const std::function<double(int, int)>& f, double other)
{
    DMatrix m(layout.rows, layout.cols);
    for (int i = 0; i < layout.rows * layout.cols; ++i)
        m.data[i] = other;
    for (Cell s : layout.supports)
        At(m, s.first, s.second) = f(s.first, s.second);
    // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
    // function that returns a matrix.
    EXPECT_EQ(layout.fill(&m), 1);
    return m;
}

TEST(NormMatrixFill, SupportsDecideEveryCell)
{
    struct Surface {
        const char* name;
        std::function<double(int, int)> f;
    };
    const Surface surfaces[] = {{"constant", [](int, int) { return 1.0; }},
                                {"linear in the column", [](int, int c) { return 3.0 + 0.5 * c; }},
                                {"linear in the row", [](int r, int) { return 2.0 - 0.25 * r; }}};
    for (const Layout& layout : kLayouts) {
        ASSERT_EQ(layout.supports.size(), layout.rows == 12 ? 24u : 16u);
        for (const Surface& s : surfaces) {
            // The same supports are filled twice, once among cells of 1e6 and once among zeros.
            // The two results must be identical to the last bit, which they could not be if a
            // non-support cell leaked into the fill.
            DMatrix m = Filled(layout, s.f, 1e6);
            const DMatrix fromZero = Filled(layout, s.f, 0);
            for (int r = 0; r < layout.rows; ++r)
                for (int c = 0; c < layout.cols; ++c) {
                    EXPECT_NEAR(At(m, r, c), s.f(r, c), 1e-12)
                        << layout.name << " " << s.name << " at " << r << ", " << c;
                    EXPECT_EQ(At(m, r, c), fromZero.data[r * layout.cols + c]) << "a cell kept its measured value";
                }
        }
        DMatrix wrong(layout.rows, layout.cols - 1);
        EXPECT_EQ(layout.fill(&wrong), -1);
    }
}

TEST(NormMatrixFill, QuadrantBlocksAreFilledAffinely)
{
    // The sizes mix even and odd sides, square and not. Only the border holds the plane f; the
    // interior starts at -100 and must come out as f too, for example 3.5 at (1, 1).
    for (Cell size : {Cell{6, 10}, Cell{5, 5}, Cell{6, 5}, Cell{5, 6}, Cell{7, 4}}) {
        const auto f = [](int r, int c) { return 1.0 + 2.0 * r + 0.5 * c; };
        DMatrix m(size.first, size.second);
        for (int r = 0; r < m.rows; ++r)
            for (int c = 0; c < m.cols; ++c) {
                const bool border = r == 0 || c == 0 || r == m.rows - 1 || c == m.cols - 1;
                At(m, r, c) = border ? f(r, c) : -100;
            }
        // Copied before the first fill, so that the diagonal variant starts from the same unfilled
        // interior. That variant accepts 6 x 10 only.
        DMatrix diagonal = m;
        EXPECT_EQ(CCNormQuadrantInterpolation(&m), 1);
        for (int r = 0; r < m.rows; ++r)
            for (int c = 0; c < m.cols; ++c)
                EXPECT_NEAR(At(m, r, c), f(r, c), 1e-12)
                    << size.first << "x" << size.second << " at " << r << ", " << c;
        if (size == Cell{6, 10}) {
            EXPECT_EQ(CC240NormQuadrantInterpolation(&diagonal), 1);
            for (int r = 0; r < 6; ++r)
                for (int c = 0; c < 10; ++c)
                    EXPECT_NEAR(At(diagonal, r, c), f(r, c), 1e-12) << "diagonal fill at " << r << ", " << c;
        } else {
            EXPECT_EQ(CC240NormQuadrantInterpolation(&diagonal), -1);
        }
    }
}

// Each value names its own origin: the thousands give the channel and the rest the patch number.
FarbTripelVektor Numbered(int n)
{
    FarbTripelVektor v(n);
    for (int k = 0; k < n; ++k)
        v.AddFarbTripel(k, 1000 + k, 2000 + k);
    return v;
}

TEST(NormMatrixLayout, PatchesColumnByColumn)
{
    FarbTripelVektor v = Numbered(240);
    DMatrix m(12, 20);
    ASSERT_EQ(CC240VektorZuNormmatrix(&v, 1, &m), 1);
    // Row 1, column 1 is patch 1 * 12 + 1 = 13, and row 5, column 9 is patch 9 * 12 + 5 = 113; the
    // 1000 shows the second channel. Reading row by row would give 21 and 109.
    EXPECT_EQ(At(m, 1, 1), 1013);
    EXPECT_EQ(At(m, 5, 9), 1113);
    DVektor d(240);
    ASSERT_EQ(CC240NormmatrixZuNormVektor(&m, &d), 1);
    for (int k = 0; k < 240; ++k)
        ASSERT_EQ(d.data[k], 1000 + k);

    FarbTripelVektor v140 = Numbered(140);
    DMatrix m140(10, 14);
    ASSERT_EQ(CCVektorZuNormmatrix(&v140, 2, &m140), 1);
    EXPECT_EQ(At(m140, 3, 2), 2023);
    DVektor d140(140);
    ASSERT_EQ(CCNormmatrixZuNormVektor(&m140, &d140), 1);
    EXPECT_EQ(d140.data[139], 2139);

    // Vectors one short and one too long, and matrices short by a row or a column, are all
    // refused: the sizes must match exactly.
    FarbTripelVektor short240 = Numbered(239);
    DMatrix small(11, 20), narrow(12, 19);
    DVektor shortVector(239), other(141);
    EXPECT_EQ(CC240VektorZuNormmatrix(&short240, 0, &m), -1);
    EXPECT_EQ(CC240VektorZuNormmatrix(&v, 0, &small), -1);
    EXPECT_EQ(CC240VektorZuNormmatrix(&v, 0, &narrow), -1);
    EXPECT_EQ(CCVektorZuNormmatrix(&v, 0, &m140), -1);
    EXPECT_EQ(CC240NormmatrixZuNormVektor(&m, &shortVector), -1);
    EXPECT_EQ(CCNormmatrixZuNormVektor(&m140, &other), -1);
    EXPECT_EQ(At(m, 1, 1), 1013) << "unchanged after the refusals";
}

// Reference and measurement of a 240- or 140-patch chart with one grey on every support patch:
// ref from a fixed sequence, mes = ref times the lighting at the patch (and a channel gain).
struct LitChart {
    LitChart(int rows, int cols, const std::function<double(int, int)>& light) : ref(rows * cols), mes(rows * cols)
    {
        const std::vector<Cell> supports = rows == 12 ? CC240Supports() : CC140Supports();
        for (int k = 0; k < rows * cols; ++k) {
            // The inverse of the column-by-column order: patch 13 of a 12-row chart lies at row 1,
            // column 1.
            const int r = k % rows, c = k / rows;
            // The remainders keep the reference values positive, between 10 and 80, so the ratios
            // of measurement to reference never divide by zero. Supports are overwritten with the
            // grey 50 below.
            double base[3] = {20.0 + (k * 37) % 61, 30.0 + (k * 17) % 43, 10.0 + (k * 29) % 53};
            for (Cell s : supports)
                if (s == Cell{r, c})
                    base[0] = base[1] = base[2] = 50;
            ref.AddFarbTripel(base[0], base[1], base[2]);
            const double l = light(r, c);
            mes.AddFarbTripel(base[0] * l, base[1] * 0.5 * l, base[2] * 2 * l);
        }
    }
    FarbTripelVektor ref, mes;
};

TEST(NormKorrektur, UniformLightLeavesMeasurementAndGradientIsRemoved)
{
    struct Case {
        int rows, cols;
        int (*calibrate)(FarbTripelVektor*, FarbTripelVektor*);
    };
    for (const Case& layout : {Case{12, 20, CC240Kalibrierung2}, Case{10, 14, CC140Kalibrierung2}}) {
        LitChart even(layout.rows, layout.cols, [](int, int) { return 2.0; });
        // Calibration changes the measurement in place, so the values to compare with must be
        // copied first.
        FarbTripelVektor before = even.mes;
        ASSERT_EQ(layout.calibrate(&even.ref, &even.mes), 1);
        for (int k = 0; k < layout.rows * layout.cols; ++k) {
            ASSERT_EQ(even.mes[k].first, before[k].first) << k;
            ASSERT_EQ(even.mes[k].third, before[k].third) << k;
        }

        // Light falling off linearly across the chart: after the correction every patch is
        // lit like the centre.
        LitChart graded(layout.rows, layout.cols, [](int r, int c) { return 1.0 + 0.05 * c - 0.02 * r; });
        // Across the 240 chart this light runs from 0.78 at the bottom left to 1.95 at the top
        // right.
        ASSERT_EQ(layout.calibrate(&graded.ref, &graded.mes), 1);
        // All patches should end at one level, so patch 0 can supply it. The second channel keeps
        // its gain of 0.5, since only the lighting is to be removed.
        const double centre = graded.mes[0].first / graded.ref[0].first;
        for (int k = 0; k < layout.rows * layout.cols; ++k) {
            EXPECT_NEAR(graded.mes[k].first / graded.ref[k].first, centre, 1e-9) << k;
            EXPECT_NEAR(graded.mes[k].second / graded.ref[k].second, 0.5 * centre, 1e-9) << k;
        }
    }
    LitChart small(12, 19, [](int, int) { return 1.0; });
    const double kept = small.mes[5].second;
    EXPECT_EQ(CC240Kalibrierung2(&small.ref, &small.mes), -1);
    EXPECT_EQ(small.mes[5].second, kept);
    LitChart larger(12, 20, [](int, int) { return 1.0; });
    EXPECT_EQ(CC140Kalibrierung2(&larger.ref, &larger.mes), -1);
}

// Clear in the destructor pairs with Create, also when an ASSERT leaves the test early. The 7
// marks pixels that a refused call must not touch.
struct Image {
    Image(int rows, int cols)
    {
        plane.Create(rows, cols);
        for (int i = 0; i < rows * cols; ++i)
            plane.data[i] = 7;
    }
    ~Image() { plane.Clear(); }
    CI2Matrix plane;
};

TEST(NormKorrektur, ShadingImages)
{
    LitChart even(12, 20, [](int, int) { return 3.0; });
    Image a(12, 20), b(12, 20), c(12, 20);
    ASSERT_EQ(CC240ShadingMatrix(&even.ref, &even.mes, &a.plane, &b.plane, &c.plane), 1);
    // Even light needs a factor of 1 everywhere, which the image stores as 10000.
    for (CI2Matrix* img : {&a.plane, &b.plane, &c.plane})
        for (int i = 0; i < 240; ++i)
            ASSERT_EQ(img->data[i], 10000) << i;

    LitChart even140(10, 14, [](int, int) { return 0.5; });
    Image d(10, 14), e(10, 14), f(10, 14), wrong(12, 20);
    ASSERT_EQ(CC140ShadingMatrix(&even140.ref, &even140.mes, &d.plane, &e.plane, &f.plane), 1);
    EXPECT_EQ(f.plane.data[77], 10000);
    EXPECT_EQ(CC140ShadingMatrix(&even140.ref, &even140.mes, &d.plane, &wrong.plane, &f.plane), -1);
    EXPECT_EQ(wrong.plane.data[0], 7);

    DMatrix factors(12, 20);
    for (int i = 0; i < 240; ++i)
        factors.data[i] = 1;
    // At a scale of 10000, 7 becomes 70000 and is held at 65535, -0.5 is held at 0, 6.5535 just
    // fits, and 0.12345 gives 1234.5, cut to 1234.
    At(factors, 0, 0) = 7;
    At(factors, 0, 1) = -0.5;
    At(factors, 0, 2) = 6.5535;
    At(factors, 0, 3) = 0.12345;
    Image other(12, 19), image(12, 20);
    EXPECT_EQ(CCNormmatrixZuBildMatrix(10000, 6, 10, &factors, &other.plane), -1);
    EXPECT_EQ(other.plane.data[0], 7);
    // The two numbers are the size of one quadrant: 6 x 10 stands for a chart of 12 x 20, while 12
    // would need 24 rows.
    EXPECT_EQ(CCNormmatrixZuBildMatrix(10000, 12, 10, &factors, &image.plane), -1);
    ASSERT_EQ(CCNormmatrixZuBildMatrix(10000, 6, 10, &factors, &image.plane), 1);
    EXPECT_EQ(image.plane.data[0], 65535) << "above the 16 bits";
    EXPECT_EQ(image.plane.data[1], 0) << "negative";
    EXPECT_EQ(image.plane.data[2], 65535);
    EXPECT_EQ(image.plane.data[3], 1234) << "truncated";
    EXPECT_EQ(image.plane.data[4], 10000);
}

TEST(NormKorrektur, ComparisonSizes)
{
    DMatrix ref(12, 20), mes(12, 20), small(10, 14), small2(10, 14);
    for (int i = 0; i < 240; ++i) {
        ref.data[i] = 2;
        mes.data[i] = 1 + i % 3;
    }
    for (int i = 0; i < 140; ++i) {
        small.data[i] = 4;
        small2.data[i] = 2;
    }
    EXPECT_EQ(CC240NormMatrixXyzRgb0(&small, &mes), -1);
    EXPECT_EQ(CC140NormMatrixXyzRgb0(&ref, &small), -1);
    EXPECT_EQ(CC240NormMatrixXyzRgb1(&ref, &small, 1, 1), -1);
    DMatrix copy = mes;
    // Each cell becomes ref / mes times the ratio of the last argument to the third: 2 / 4 * 2 / 2
    // = 0.5. Working on a copy keeps mes intact for the last check.
    ASSERT_EQ(CC240NormMatrixXyzRgb1(&ref, &copy, 4, 2), 1);
    EXPECT_EQ(copy.data[1], 0.5 * 2 / 2);
    // Here the ratio comes from the centre patches: 8 / 16 * 4 / 2 = 1.
    ASSERT_EQ(CC140NormMatrixXyzRgb0(&small, &small2), 1);
    EXPECT_EQ(small2.data[0], 1);
    // Centre patches of mes: (5, 9) → 1 + 109 % 3 = 2, (5, 10) 3, (6, 9) 1 + 129 % 3 = 1, (6, 10) 2:
    // f = 8 / 8.
    ASSERT_EQ(CC240NormMatrixXyzRgb0(&ref, &mes), 1);
    EXPECT_DOUBLE_EQ(mes.data[0], 8.0 / 8 * 2 / 1);
}

} // namespace
