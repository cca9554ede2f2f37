// The Bayer colour helpers on small mosaics where one rule decides each sample.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "TestPlane.h"
#include "imaging/base/BayerFarbhilfen.h"
#include "imaging/base/C3I2Matrizen.h"
#include "imaging/base/HalfRgb.h"

namespace {

struct Rgb {
    Rgb(int rows, int cols) : r(rows * cols, 7), g(rows * cols, 7), b(rows * cols, 7)
    {
        planes.Init(rows, cols, r.data(), g.data(), b.data());
    }
    std::vector<uint16_t> r, g, b;
    C3I2Matrizen planes;
};

}  // namespace

TEST(BayerFarbhilfen, WhiteBalanceInBothPrecisions)
{
    const double whites[3] = {100, 200, 50};
    for (const auto balance : {BayerWeissAbgleich, BayerWeissAbgleich2}) {
        TestPlane mosaic(2, 3);
        mosaic.samples = {1000, 1000, 1000, 1000, 1200, 1000};  // R G R / G B G in layout 0
        EXPECT_EQ(balance(&mosaic.matrix, 4095, whites, 0, 100), 0);
        EXPECT_EQ(mosaic.samples, (std::vector<uint16_t>{1900, 1000, 1900, 1000, 4095, 1000}));
        const double dark[3] = {100, 0, 50};
        EXPECT_EQ(balance(&mosaic.matrix, 4095, dark, 0, 100), -1);
        EXPECT_EQ(mosaic.samples[0], 1900);
    }
    TestPlane layout3(2, 2, 1000);  // B G / G R
    EXPECT_EQ(BayerWeissAbgleich(&layout3.matrix, 65535, whites, 3, 100), 0);
    EXPECT_EQ(layout3.samples, (std::vector<uint16_t>{3700, 1000, 1000, 1900}));
    TestPlane a(1, 2, 1000), b(1, 2, 1000), c(1, 2, 1000);
    EXPECT_EQ(BayerWeissAbgleichKopie(&a.matrix, &b.matrix, &c.matrix, 4095, whites, 100), 0);
    EXPECT_EQ(a.samples[1], 1900);
    EXPECT_EQ(b.samples[1], 1000);
    EXPECT_EQ(c.samples[1], 3700);
}

TEST(BayerFarbhilfen, DifferencesAndTheirInverse)
{
    // Checkerboard phase 0: colour sites at row + column odd.
    TestPlane diffs(1, 4), thresholds(1, 4), out(1, 4, 9);
    diffs.samples = {1, 5883, 1, 2347};
    thresholds.samples = {0, 146, 0, 1937};
    EXPECT_EQ(BayerFarbDifferenzInvers(&diffs.matrix, &thresholds.matrix, &out.matrix, 0, 4096), 0);
    EXPECT_EQ(out.samples, (std::vector<uint16_t>{9, 5737, 9, 4096}));

    TestPlane mosaic(1, 4), green(1, 4), d(1, 4);
    mosaic.samples = {100, 300, 500, 200};
    green.samples = {150, 250, 400, 250};
    EXPECT_EQ(BayerFarbDifferenz(&mosaic.matrix, &green.matrix, &d.matrix, 0, 4096), 0);
    EXPECT_EQ(d.samples, (std::vector<uint16_t>{50, 4146, 100, 4046}));
    TestPlane other(2, 2);
    EXPECT_EQ(BayerFarbDifferenz(&mosaic.matrix, &other.matrix, &d.matrix, 0, 4096), 1);
}

TEST(BayerFarbhilfen, PeaksSharpeningAndGreen)
{
    TestPlane mosaic(7, 8, 100);
    mosaic.at(3, 3) = 151;  // row + column even: phase 0 sites
    mosaic.at(2, 4) = 150;
    EXPECT_EQ(BayerPikFilter(&mosaic.matrix, 0, 50), 0);
    EXPECT_EQ(mosaic.at(3, 3), 100);
    EXPECT_EQ(mosaic.at(2, 4), 150);
    // Columns up to columns − 4 only.
    TestPlane edge(7, 8, 100);
    edge.at(3, 5) = 400;
    EXPECT_EQ(BayerPikFilter(&edge.matrix, 0, 50), 0);
    EXPECT_EQ(edge.at(3, 5), 400);

    TestPlane constant(5, 6, 3000), sharp(5, 6);
    EXPECT_EQ(GaussSchaerfung(&constant.matrix, &sharp.matrix, 4095), 0);
    EXPECT_EQ(sharp.samples, constant.samples);
    TestPlane bright(5, 6, 3000), clamped(5, 6);
    bright.at(2, 2) = 4000;
    EXPECT_EQ(GaussSchaerfung(&bright.matrix, &clamped.matrix, 4095), 0);
    EXPECT_EQ(clamped.at(2, 2), 4095);

    TestPlane m(4, 4), g(4, 4);
    m.Numbered();
    EXPECT_EQ(BayerGruenEbene(&m.matrix, &g.matrix, 0), 0);
    EXPECT_EQ(g.at(0, 0), 0);  // a green corner is copied
    EXPECT_EQ(g.at(0, 1), (0 + 2) >> 1);  // a colour site of the first row
    EXPECT_EQ(g.at(1, 0), (0 + 2000) >> 1);
    EXPECT_EQ(g.at(1, 1), (4 * 1001 + 0 + 2 + 2000 + 2002) >> 3);
    EXPECT_EQ(g.at(1, 2), (1001 + 1003 + 2 + 2002) >> 2);
    EXPECT_EQ(g.at(0, 3), (2 + 1003) >> 1);  // a colour corner: row and column neighbour

    TestPlane lattice(3, 3, 8);
    lattice.at(0, 0) = 4;
    EXPECT_EQ(BayerGruenLueckenFuellen(&lattice.matrix, 0), 0);
    EXPECT_EQ(lattice.at(1, 1), (4 + 8 + 8 + 8) / 4);
    EXPECT_EQ(lattice.at(0, 0), 4);
}

TEST(BayerFarbhilfen, HalfAndQuarterSizeRgb)
{
    TestPlane mosaic(4, 4);
    mosaic.Numbered();
    Rgb rgb(2, 2);
    EXPECT_EQ(BayerZuHalbRGB(0, &mosaic.matrix, &rgb.planes), 0);
    EXPECT_EQ(rgb.r[1], 2);
    EXPECT_EQ(rgb.g[1], 3);
    EXPECT_EQ(rgb.b[1], 1003);
    EXPECT_TRUE(std::none_of(rgb.g.begin(), rgb.g.end(), [](uint16_t v) { return v == 7; }));

    TestPlane rows(6, 6);
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 6; ++c)
            rows.at(r, c) = static_cast<uint16_t>(100 * r + 50);
    for (const int p : {0, 1}) {
        Rgb out(3, 3);
        EXPECT_EQ(BayerZuHalbRGB(p, &rows.matrix, &out.planes), 0);
        for (int l = 0; l < 3; ++l) {
            EXPECT_EQ(out.r[3 + l], 250);
            EXPECT_EQ(out.g[3 + l], 250);
            EXPECT_EQ(out.b[3 + l], (150 + 350) >> 1);
        }
    }
    Rgb small(1, 2);
    EXPECT_EQ(BayerZuHalbRGB(0, &mosaic.matrix, &small.planes), -1);

    // With the mosaic itself as the green plane the corrected forms keep a flat mosaic flat.
    TestPlane flat(6, 8, 700);
    for (const auto half : {BayerZuHalbRGBKorrigiert, BayerZuHalbRGBKorrigiert2}) {
        Rgb out(3, 4);
        EXPECT_EQ(half(1, &flat.matrix, &flat.matrix, &out.planes), 0);
        EXPECT_TRUE(std::all_of(out.r.begin(), out.r.end(), [](uint16_t v) { return v == 700; }));
        EXPECT_TRUE(std::all_of(out.b.begin(), out.b.end(), [](uint16_t v) { return v == 700; }));
    }

    for (int t = 0; t < 4; ++t) {
        TestPlane constant(8, 9, 1000);
        Rgb quarter(2, 2);
        EXPECT_EQ(BayerZuViertelRGB(t, &constant.matrix, &quarter.planes), 0);
        EXPECT_EQ(quarter.g, std::vector<uint16_t>(4, 1000)) << t;
        EXPECT_EQ(quarter.r, std::vector<uint16_t>(4, 1000)) << t;
    }
    // Layout 0 picks red from x(2, 2) and blue from x(1, 1) of each block.
    TestPlane block(4, 4, 1000);
    block.at(2, 2) = 1400;
    Rgb one(1, 1);
    EXPECT_EQ(BayerZuViertelRGB(0, &block.matrix, &one.planes), 0);
    EXPECT_EQ(one.r[0], 1000 + ((1400 + ((1000 + 1400 + 1000 + 1000) >> 2) - 2000) >> 1) +
                            ((3 * 2000 + 2 * 1000) >> 3) - 1000);
    EXPECT_EQ(one.b[0], 1000);
}

// The half-size engine's vector form against its plain form on random mosaics and greens of
// odd and even sizes (rows shorter and longer than a vector round), every phase and form;
// samples over the whole 16-bit range let sums pass 65535 and differences go negative, samples of
// 0 … 3 meet every comparison at its edge.
TEST(BayerFarbhilfen, HalfSizeRgbFormsAgree)
{
    using gravimund::bayer::HalfForm;
    using gravimund::bayer::HalfRgb;
    using gravimund::simd::Form;
    std::mt19937 random(5);
    const struct Size {
        int rows;
        int cols;
    } sizes[] = {{9, 11}, {6, 37}, {12, 40}, {17, 64}, {8, 83}};
    for (const auto& size : sizes)
        for (const int top : {3, 4095, 65535})
            for (const HalfForm form : {HalfForm::Plain, HalfForm::Corrected, HalfForm::Shrunk})
                for (int p = 0; p < 4; ++p) {
                    std::uniform_int_distribution<int> sample(0, top);
                    TestPlane mosaic(size.rows, size.cols), green(size.rows, size.cols);
                    for (auto& v : mosaic.samples)
                        v = static_cast<uint16_t>(sample(random));
                    // Greens near the mosaic for most samples, far for some.
                    for (std::size_t i = 0; i < green.samples.size(); ++i)
                        green.samples[i] = i % 5 == 0 ? static_cast<uint16_t>(sample(random))
                                                      : static_cast<uint16_t>(std::clamp(
                                                            mosaic.samples[i] + sample(random) % 64 - 32, 0, top));
                    Rgb plain(size.rows / 2, size.cols / 2), vector(size.rows / 2, size.cols / 2);
                    ASSERT_EQ(HalfRgb(Form::Plain, form, p, &mosaic.matrix, &green.matrix, &plain.planes), 0);
                    ASSERT_EQ(HalfRgb(Form::Avx2, form, p, &mosaic.matrix, &green.matrix, &vector.planes), 0);
                    const std::string what = std::to_string(size.rows) + " x " + std::to_string(size.cols) +
                                             " top " + std::to_string(top) + " form " +
                                             std::to_string(static_cast<int>(form)) + " p " + std::to_string(p);
                    EXPECT_EQ(plain.r, vector.r) << what;
                    EXPECT_EQ(plain.g, vector.g) << what;
                    EXPECT_EQ(plain.b, vector.b) << what;
                }
}

// The row forms in pieces from odd and even rows, one past either end too, leave the planes of
// the whole form; the peak filter in place sees the rows above as its whole run left them.
TEST(BayerFarbhilfen, RowPiecesInTurnEqualTheWholeForms)
{
    std::mt19937 random(7);
    for (const auto& [rows, cols] : {std::pair{2, 2}, {5, 6}, {9, 7}, {12, 13}}) {
        const auto noise = [&](TestPlane& plane, int limit) {
            for (uint16_t& v : plane.samples)
                v = static_cast<uint16_t>(random() % limit);
        };
        TestPlane mosaic(rows, cols), other(rows, cols), peaks(rows, cols);
        noise(mosaic, 16384);
        noise(other, 1024);
        // Sparse peaks that the filter removes and whose removal the rows below then see.
        noise(peaks, 200);
        for (size_t i = 0; i < peaks.samples.size(); i += 5)
            peaks.samples[i] = static_cast<uint16_t>(3000 + random() % 1000);
        const std::pair<int, int> pieces[] = {{-1, 1}, {1, 2}, {2, 5}, {5, rows - 1}, {rows - 1, rows + 1}};
        using Form = std::function<int(CI2Matrix*, int, int)>;
        const std::pair<const char*, Form> forms[] = {
            {"green", [&](CI2Matrix* out, int f, int e) { return BayerGruenEbene(&mosaic.matrix, out, 1, f, e); }},
            {"differences",
             [&](CI2Matrix* out, int f, int e) {
                 return BayerFarbDifferenz(&mosaic.matrix, &other.matrix, out, 0, 4096, f, e);
             }},
            {"inverse",
             [&](CI2Matrix* out, int f, int e) {
                 return BayerFarbDifferenzInvers(&mosaic.matrix, &other.matrix, out, 1, 8192, f, e);
             }},
            {"sharpening",
             [&](CI2Matrix* out, int f, int e) { return GaussSchaerfung(&mosaic.matrix, out, 12000, f, e); }},
            {"peaks", [&](CI2Matrix* out, int f, int e) { return BayerPikFilter(out, 1, 400, f, e); }},
        };
        for (const auto& [name, form] : forms) {
            TestPlane whole(rows, cols, 9), inPieces(rows, cols, 9);
            if (std::string(name) == "peaks") {
                whole.samples = peaks.samples;
                inPieces.samples = peaks.samples;
            }
            const int result = form(&whole.matrix, 0, rows);
            for (const auto& [first, end] : pieces)
                EXPECT_EQ(form(&inPieces.matrix, first, end), result) << name;
            EXPECT_EQ(inPieces.samples, whole.samples) << name << " " << rows << " x " << cols;
        }
    }
}
