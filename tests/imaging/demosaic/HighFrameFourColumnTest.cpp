// The four-column HighFrame classes: geometry, flat mosaics, the sources of each pass for an
// interior cell, and runs on buffers only as large as their area.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "HighFrameFixture.h"
#include "imaging/demosaic/HFFarbinterpolationD001Cells.h"
#include "imaging/demosaic/HFFarbinterpolationD002.h"

namespace {

using namespace highframe_test;

template <class T>
void RunD(T& object, const CBereich_Offset& area, Plane& mosaic, RgbPlanes& out)
{
    CBereich_Offset region = area;
    object.Interpolate(&region, &mosaic.matrix, &out.red.matrix, &out.green.matrix, &out.blue.matrix);
}

TEST(HighFrameFourColumns, HundredColumnsGiveFortyAndTwentyRowsForty)
{
    HFFarbinterpolationD001 object(10);
    Plane mosaic(40, 200, 300);
    RgbPlanes out(80, 80);
    // Rows 2 .. 21 and columns 2 .. 101: 20 rows and 100 columns from a red site.
    RunD(object, Region(2, 2, 21, 101, 0), mosaic, out);
    EXPECT_EQ(object.n, 20);
    EXPECT_EQ(object.m, 100);
    EXPECT_EQ(object.nr, 40);
    EXPECT_EQ(object.nc, 40);
    EXPECT_EQ(object.oy, 0);
    EXPECT_EQ(object.ox, 0);
    EXPECT_EQ(object.GetMaxRand(), 6);
    EXPECT_EQ((std::vector<int>{object.sites, object.sites + 4}), (std::vector<int>{0, 3, 5, 8}));
}

// The last two row pairs' red and blue rows (they lean on the last pair, which pass 2 leaves out)
// and the first pair's blue at red sites belong to the border.
TEST(HighFrameFourColumns, FlatMosaicStaysFlatInsideTheArea)
{
    HFFarbinterpolationD001 d001(10);
    HFFarbinterpolationD002 d002(10);
    for (HFFarbinterpolationD001* object : std::initializer_list<HFFarbinterpolationD001*>{&d001, &d002}) {
        Plane mosaic(40, 200, 4321);
        RgbPlanes out(80, 80);
        RunD(*object, Region(0, 0, 39, 199, 0), mosaic, out);
        ASSERT_GT(object->nc, 8);
        for (const Plane* plane : {&out.red, &out.green, &out.blue})
            for (int r = object->oy + 2; r < object->oy + object->nr - 9; ++r)
                for (int c = object->ox; c < object->ox + object->nc; ++c)
                    ASSERT_EQ(plane->at(r, c), 4321) << r << ", " << c;
    }
}

// Pass 2 and 3 of an interior cell against the mosaic and the finished green, for P = 10 (red at
// columns 0 and 8, green at 3 and 5 in the first row; green at 0 and 8, blue at 3 and 5 in the
// second).
TEST(HighFrameFourColumns, PassesReadTheirSites)
{
    HFFarbinterpolationD001 object(10);
    Plane mosaic = RandomMosaic(40, 200, 31);
    RgbPlanes out(80, 80);
    RunD(object, Region(0, 0, 39, 199, 0), mosaic, out);
    const int row = object.ys + 6, col = object.xs + 30, o = object.oy + 12, c = object.ox + 12;
    const auto in = [&](int dr, int dc) { return int(mosaic.at(row + dr, col + dc)); };
    const auto G = [&](int dr, int k) { return int(out.green.at(o + dr, c + k)); };
    const auto R = [&](int dr, int k) { return int(out.red.at(o + dr, c + k)); };
    const auto B = [&](int dr, int k) { return int(out.blue.at(o + dr, c + k)); };
    const auto limit = [](int v) { return std::clamp(v, 1, 16383); };
    EXPECT_EQ(G(0, 1), in(0, 3));
    EXPECT_EQ(G(0, 2), in(0, 5));
    EXPECT_EQ(G(2, 0), in(1, 0));
    EXPECT_EQ(G(2, 3), in(1, 8));
    EXPECT_EQ(R(0, 0), in(0, 0));
    EXPECT_EQ(R(0, 3), in(0, 8));
    EXPECT_EQ(R(0, 1), (in(0, 2) + in(0, 4)) >> 1);
    EXPECT_EQ(R(2, 0), limit(G(2, 0) + ((in(0, 0) + in(2, 0) - G(0, 0) - G(4, 0)) >> 1)));
    EXPECT_EQ(B(2, 1), in(1, 3));
    EXPECT_EQ(B(2, 3), (in(1, 7) + in(1, 9)) >> 1);
    EXPECT_EQ(B(0, 2), limit(G(0, 2) + ((in(-1, 5) + in(1, 5) - G(-2, 2) - G(2, 2)) >> 1)));
    EXPECT_EQ(R(2, 1), limit(G(2, 1) + ((R(0, 1) + R(4, 1) - G(0, 1) - G(4, 1)) >> 1)));
    EXPECT_EQ(B(0, 3), limit(G(0, 3) + ((B(-2, 3) + B(2, 3) - G(-2, 3) - G(2, 3)) >> 1)));
    for (const Plane* plane : {&out.red, &out.green, &out.blue})
        EXPECT_EQ(plane->at(o + 1, c + 2), (plane->at(o, c + 2) + plane->at(o + 2, c + 2)) >> 1);
}

// The four passes whole and in turn through the object's own steps, into planes whose samples
// outside what the passes write are random too.
void PassByPass(HFFarbinterpolationD001& o, CBereich_Offset region, RgbPlanes& out)
{
    o.region = &region;
    o.red = &out.red.matrix;
    o.green = &out.green.matrix;
    o.blue = &out.blue.matrix;
    o.ParameterInitUndCheck();
    o.pass = 0;
    const auto packed = [](int row, int col) { return row * HFFarbinterpolationD001::kRowStep + col; };
    const auto cells = [&](int rows, auto&& rowStart, auto&& cell, auto&& next, auto&& rowEnd) {
        for (int row = 0; row < rows; row += 2) {
            rowStart();
            for (int col = 0; col < o.m; col += o.period) {
                cell();
                next();
            }
            rowEnd();
        }
    };
    o.InitPointerBereich_Gruen1();
    cells(o.n, [&] { o.UpdatePointerUndWerteZeilenanfang_Gruen1(); },
          [&] {
              o.BayermaskenFarbuebernahme_Gruen1();
              for (int k = 0; k < 4; ++k)
                  o.GruenAufFarbeInterpolation(packed(o.sites[k] % 2, o.sites[k]), packed(2 * (o.sites[k] % 2), k));
          },
          [&] { o.UpdatePointerBayerzelle_Gruen1(); }, [&] { o.UpdatePointerZeilenende_Gruen1(); });
    for (const bool atGreen : {true, false}) {
        o.InitPointerBereich_RotBlau();
        cells(o.n - 2, [&] { o.UpdatePointerUndWerteZeilenanfang_RotBlau(); },
              [&] {
                  if (atGreen) {
                      o.RotAufGruenInterpolation();
                      o.BlauAufGruenInterpolation();
                  } else {
                      o.RotAufBlauInterpolation();
                      o.BlauAufRotInterpolation();
                  }
              },
              [&] { o.UpdatePointerBayerzelle_RotBlau(); }, [&] { o.UpdatePointerZeilenende_RotBlau(); });
    }
    o.InitPointerBereich_Gruen2();
    for (int row = 1; row < o.nr; row += 2) {
        o.UpdatePointerUndWerteZeilenanfang_Gruen2();
        for (int col = 0; col < o.nc; ++col) {
            o.GruenMittenInterpolation();
            o.UpdatePointerPixelzelle_Gruen2();
        }
        o.UpdatePointerZeilenende_Gruen2();
    }
}

// A run may interleave its passes, but must give what the passes one after another give, also at
// the area's edges, with the rows of cells that only the first pass walks, and with an inset
// that shrinks the area between passes.
TEST(HighFrameFourColumns, TheRunGivesThePassesInTurn)
{
    const auto randomPlanes = [](int rows, int cols) {
        RgbPlanes planes(rows, cols);
        planes.red = RandomMosaic(rows, cols, 41);
        planes.green = RandomMosaic(rows, cols, 42);
        planes.blue = RandomMosaic(rows, cols, 43);
        return planes;
    };
    for (const auto& [period, inset] : {std::pair{4, 0}, {6, 0}, {10, 0}, {14, 0}, {10, 2}}) {
        HFFarbinterpolationD001 d001(period);
        HFFarbinterpolationD002 d002(period);
        for (HFFarbinterpolationD001* object : std::initializer_list<HFFarbinterpolationD001*>{&d001, &d002}) {
            SCOPED_TRACE(std::to_string(period) + (object == &d001 ? " D001" : " D002") + " inset " +
                         std::to_string(inset));
            object->insets[1] = inset;
            Plane mosaic = RandomMosaic(31, 97, 37);
            RgbPlanes run = randomPlanes(58, 4 * 97 / period);
            const CBereich_Offset area = Region(1, 3, 29, 96, 1);
            RunD(*object, area, mosaic, run);
            ASSERT_GT(object->n, 4);
            RgbPlanes inTurn = randomPlanes(58, 4 * 97 / period);
            PassByPass(*object, area, inTurn);
            EXPECT_TRUE(run.red.samples() == inTurn.red.samples());
            EXPECT_TRUE(run.green.samples() == inTurn.green.samples());
            EXPECT_TRUE(run.blue.samples() == inTurn.blue.samples());
        }
    }
}

// A mosaic of random samples of the given width in bits.
Plane RandomSamples(int rows, int cols, int bits, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> sample(0, (1 << bits) - 1);
    Plane mosaic(rows, cols);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            mosaic.at(r, c) = static_cast<uint16_t>(sample(random));
    return mosaic;
}

// The batches of eight cells against the cell-by-cell form: both periods' site patterns, samples
// of 12, 14 and 16 bits, every Bayer offset, regions that reach every edge of an odd-sized mosaic
// and planes that end at the filled area's last row and column (so that an access beyond the
// buffers is seen), a highest value below the lowest, and an inset that splits the passes.
TEST(HighFrameFourColumns, BatchesGiveTheCellByCellValues)
{
    struct Case {
        int period, bits, highest, inset;
    };
    const Case cases[] = {{4, 12, 4095, 0}, {6, 14, 16383, 0}, {8, 16, 65535, 0},  {10, 12, 4095, 0}, {10, 14, 16383, 0},
                          {10, 16, 65535, 0}, {12, 16, 16383, 0}, {14, 14, 0, 0},     {16, 12, 4095, 0},
                          {10, 14, 16383, 2}};
    for (const Case& test : cases) {
        Plane mosaic = RandomSamples(37, 173, test.bits, 60 + test.bits);
        for (const int offset : {0, 1, 2, 3}) {
            for (const CBereich_Offset& area : {Region(0, 0, 36, 172, offset), Region(3, 5, 33, 170, offset)}) {
                HFFarbinterpolationD001 d001(test.period);
                HFFarbinterpolationD002 d002(test.period);
                for (HFFarbinterpolationD001* object : std::initializer_list<HFFarbinterpolationD001*>{&d001, &d002}) {
                    SCOPED_TRACE(std::to_string(test.period) + " bits " + std::to_string(test.bits) + " offset " +
                                 std::to_string(offset) + " first column " + std::to_string(area.firstCol) +
                                 (object == &d001 ? " D001" : " D002"));
                    object->highest = test.highest;
                    object->insets[1] = test.inset;
                    const auto run = [&](gravimund::simd::Form form, int rows, int cols) {
                        RgbPlanes out(rows, cols);
                        out.red = RandomMosaic(rows, cols, 71);
                        out.green = RandomMosaic(rows, cols, 72);
                        out.blue = RandomMosaic(rows, cols, 73);
                        object->form = form;
                        RunD(*object, area, mosaic, out);
                        return out;
                    };
                    const auto same = [&](int rows, int cols) {
                        const RgbPlanes cellByCell = run(gravimund::simd::Form::Plain, rows, cols);
                        const int cellRow = object->cellRow, outRow = object->outRow, outCol = object->outCol;
                        const RgbPlanes batches = run(gravimund::simd::Form::Avx2, rows, cols);
                        EXPECT_TRUE(batches.red.samples() == cellByCell.red.samples());
                        EXPECT_TRUE(batches.green.samples() == cellByCell.green.samples());
                        EXPECT_TRUE(batches.blue.samples() == cellByCell.blue.samples());
                        EXPECT_EQ(object->cellRow, cellRow);
                        EXPECT_EQ(object->outRow, outRow);
                        EXPECT_EQ(object->outCol, outCol);
                    };
                    same(2 * 37, 4 * 173 / test.period);
                    ASSERT_GT(object->nc, 2 * gravimund::hfinterp::kCellBatch);
                    same(object->oy + object->nr + object->insets[1], object->ox + object->nc + object->insets[1]);
                }
            }
        }
    }
}

// Planes that share their samples (or the mosaic's) see each write as the cell-by-cell form
// makes it.
TEST(HighFrameFourColumns, SharedBuffersGiveTheCellByCellValues)
{
    const Plane mosaic = RandomSamples(29, 173, 14, 81);
    for (const bool inPlace : {false, true}) {
        HFFarbinterpolationD002 object(10);
        const auto run = [&](gravimund::simd::Form form) {
            // Planes larger than the mosaic, so that it fits into one of them.
            Plane shared = RandomMosaic(74, 69, 82);
            Plane other = RandomMosaic(74, 69, 83);
            std::copy(mosaic.samples().begin(), mosaic.samples().end(), &shared.at(0, 0));
            Plane input(29, 173);
            std::copy(mosaic.samples().begin(), mosaic.samples().end(), &input.at(0, 0));
            CI2Matrix inShared;
            inShared.Init(29, 173, &shared.at(0, 0));
            CI2Matrix* in = inPlace ? &inShared : &input.matrix;
            object.form = form;
            CBereich_Offset region = Region(0, 0, 28, 172, 0);
            object.Interpolate(&region, in, &shared.matrix, &other.matrix, &shared.matrix);
            return std::pair{shared.samples(), other.samples()};
        };
        EXPECT_TRUE(run(gravimund::simd::Form::Avx2) == run(gravimund::simd::Form::Plain)) << inPlace;
    }
}

TEST(HighFrameFourColumns, StaysInsideBuffersOnlyAsLargeAsTheArea)
{
    for (const int period : {4, 8, 10, 12, 16}) {
        SCOPED_TRACE(period);
        HFFarbinterpolationD002 object(period);
        Plane mosaic = RandomMosaic(24, 120, 33);
        RgbPlanes wide(48, 120);
        RunD(object, Region(2, 2, 21, 119, 0), mosaic, wide);
        const int nr = object.nr, nc = object.nc;
        ASSERT_GT(nc, 0);
        RgbPlanes exact(nr, nc);
        RunD(object, Region(object.ys, object.xs, object.ys + object.n - 1, object.xs + object.m - 1, 0), mosaic,
            exact);
        EXPECT_EQ(object.nc, nc);
        Plane three = RandomMosaic(3, 120, 35);
        RgbPlanes untouched(6, 48, 55);
        RunD(object, Region(0, 0, 2, 119, 0), three, untouched);
        EXPECT_EQ(std::count(untouched.green.samples().begin(), untouched.green.samples().end(), 55), 6 * 48);
    }
}

}  // namespace
