// The lens-distortion maps against the model evaluated here, and the two corrections on small
// planes whose samples name their own position.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "imaging/base/C3I2Matrizen.h"
#include "imaging/development/CKameraVerzeichnungskorrektur000.h"

namespace {

// Checks the lens maps directly against a formula written out here, then checks the two
// corrections that read those maps. Planes owns three colour vectors and gives C3I2Matrizen a view
// of them, so results are read back from the vectors. The lens object needs a fixed order of
// calls: SetParameter, then InitKorrektur, then Korrektur or KorrekturMatrizen. A later
// SetParameter makes the maps unusable until InitKorrektur has run again. Korrektur takes the
// mapped pixel as it is, while KorrekturMatrizen also weighs in neighbours by the stored
// fractions.
struct Planes {
    Planes(int rows, int cols, uint16_t fill) : red(size_t(rows) * cols, fill), green(red), blue(red)
    {
        matrices.Init(rows, cols, red.data(), green.data(), blue.data());
    }
    // Red has to stay first: members are initialised in the order of declaration, and green and
    // blue are copied from red.
    std::vector<uint16_t> red, green, blue;
    C3I2Matrizen matrices;
};

// Red x + 100 y, green twice that, blue a constant.
Planes Numbered(int rows, int cols)
{
    Planes planes(rows, cols, 7);
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < cols; ++x) {
            // Red is unique for each position while there are at most 100 columns. The largest
            // plane used, 48 by 64, ends at 63 + 4700 = 4763, and its green at 9526, so 16 bits
            // suffice.
            planes.red[size_t(y) * cols + x] = static_cast<uint16_t>(x + 100 * y);
            planes.green[size_t(y) * cols + x] = static_cast<uint16_t>(2 * (x + 100 * y));
        }
    }
    return planes;
}

struct Lens {
    // A 3 × 3 matrix stored row by row: the focal lengths are at 0 and 4, the centre at 2 and 5.
    double camera[9];
    int model;
    // The order depends on the model. Model 0 has two radial terms, then two tangential ones;
    // model 1 puts a third radial term at index 2, which moves the tangential ones to 3 and 4.
    double coefficients[5];
};

// A failed ASSERT leaves only this helper, and the calling test carries on.
void Build(CKameraVerzeichnungskorrektur000& lens, const Lens& setting, int width, int height)
{
    ASSERT_EQ(lens.SetParameter(setting.camera, setting.model, setting.coefficients, width, height), 0);
    ASSERT_EQ(lens.InitKorrektur(), 0);
}

const Lens kIdentity = {{1, 0, 0, 0, 1, 0, 0, 0, 1}, 0, {0, 0, 0, 0, 0}};

TEST(LensCorrection, TheIdentityCopiesAndInterpolatesTowardsTheUpperLeft)
{
    CKameraVerzeichnungskorrektur000 lens;
    // The lens takes width before height, whereas Planes takes rows before columns: 8, 6 here
    // matches Planes(6, 8).
    Build(lens, kIdentity, 8, 6);
    for (int v = 0; v < 6; ++v) {
        for (int u = 0; u < 8; ++u) {
            const size_t at = size_t(v) * 8 + u;
            ASSERT_EQ(lens.xMap.data[at], u);
            ASSERT_EQ(lens.yMap.data[at], v);
            ASSERT_EQ(lens.xFraction.data[at], 0);
            ASSERT_EQ(lens.yFraction.data[at], 0);
        }
    }
    Planes input = Numbered(6, 8);
    Planes nearest(6, 8, 0);
    EXPECT_EQ(lens.Korrektur(&input.matrices, &nearest.matrices), 0);
    EXPECT_EQ(nearest.red, input.red);
    EXPECT_EQ(nearest.green, input.green);
    EXPECT_EQ(nearest.blue, input.blue);

    // A fraction of 0 gives the neighbour before the pixel the full weight on each axis; at the
    // first row and column that neighbour is the pixel itself.
    Planes interpolated(6, 8, 0);
    EXPECT_EQ(lens.KorrekturMatrizen(&input.matrices, &interpolated.matrices), 0);
    for (int v = 0; v < 6; ++v) {
        for (int u = 0; u < 8; ++u) {
            const int left = (u > 0 ? u - 1 : u) + 100 * v;
            const int up = u + 100 * (v > 0 ? v - 1 : v);
            // For u = 3, v = 2 the neighbours are 202 and 103, and 305 >> 1 is 152. Green gives
            // (404 + 206) >> 1 = 305 rather than 304, because each channel drops its own half.
            ASSERT_EQ(interpolated.red[size_t(v) * 8 + u], (left + up) >> 1) << u << " " << v;
            ASSERT_EQ(interpolated.green[size_t(v) * 8 + u], (2 * left + 2 * up) >> 1) << u << " " << v;
            ASSERT_EQ(interpolated.blue[size_t(v) * 8 + u], 7);
        }
    }
}

// The source position of (u, v) written out term by term.
void Source(const Lens& lens, double u, double v, double& sx, double& sy)
{
    const double fx = lens.camera[0], cx = lens.camera[2], fy = lens.camera[4], cy = lens.camera[5];
    const double* k = lens.coefficients;
    const double k3 = lens.model == 1 ? k[2] : 0;
    const double p1 = lens.model == 1 ? k[3] : k[2];
    const double p2 = lens.model == 1 ? k[4] : k[3];
    const double x = (u - cx) / fx, y = (v - cy) / fy;
    const double r2 = x * x + y * y;
    // Distances are measured in focal lengths from the centre, so the centre itself has r2 = 0 and
    // maps to itself.
    const double radial = 1 + k[0] * r2 + k[1] * r2 * r2 + k3 * r2 * r2 * r2;
    sx = fx * (x * radial + 2 * p1 * x * y + p2 * (r2 + 2 * x * x)) + cx;
    sy = fy * (y * radial + p1 * (r2 + 2 * y * y) + 2 * p2 * x * y) + cy;
}

TEST(LensCorrection, TheMapsFollowTheModelToAFractionOfAPixel)
{
    // The negative first coefficients pull positions towards the centre. Corner (0, 0) of the
    // first lens reads from about x = 35.2, so clamping at the border does not disturb the
    // comparison.
    const Lens lenses[] = {
        {{500, 0, 320, 0, 480, 240, 0, 0, 1}, 0, {-0.2, 0.05, 0.001, -0.0005, 0}},
        {{500, 0, 300, 0, 500, 250, 0, 0, 1}, 1, {-0.15, 0.03, 0.01, 0.002, 0.001}},
    };
    for (const Lens& setting : lenses) {
        CKameraVerzeichnungskorrektur000 lens;
        Build(lens, setting, 640, 480);
        for (int v : {0, 37, 240, 479}) {
            for (int u : {0, 101, 320, 639}) {
                double sx = 0, sy = 0;
                Source(setting, u, v, sx, sy);
                const size_t at = size_t(v) * 640 + u;
                // Fractions count 512ths of a pixel, and the tolerance is one such step. Joining
                // whole and fraction first matters at a carry: pixel 10 with 511 and pixel 11 with
                // 0 are just one step apart.
                EXPECT_NEAR(lens.xMap.data[at] * 512 + lens.xFraction.data[at], sx * 512, 1.0) << u << " " << v;
                EXPECT_NEAR(lens.yMap.data[at] * 512 + lens.yFraction.data[at], sy * 512, 1.0) << u << " " << v;
            }
        }
    }
}

// Strong barrel distortion sends the corners beyond the image: they take the border pixel.
TEST(LensCorrection, PositionsOutsideTakeTheBorderPixel)
{
    const Lens barrel = {{20, 0, 32, 0, 20, 24, 0, 0, 1}, 0, {-0.6, 0, 0, 0, 0}};
    CKameraVerzeichnungskorrektur000 lens;
    Build(lens, barrel, 64, 48);
    // At the corner x = -1.6 and y = -1.2, so r2 = 4 and the radial factor is 1 - 0.6 × 4 = -1.4.
    // The sign flips and the source becomes (76.8, 57.6), past the lower right corner, which
    // clamps to 63 and 47.
    EXPECT_EQ(lens.xMap.data[0], 63);
    EXPECT_EQ(lens.yMap.data[0], 47);
    EXPECT_EQ(lens.xFraction.data[0], 256);
    EXPECT_EQ(lens.yFraction.data[0], 256);
    Planes input = Numbered(48, 64);
    Planes nearest(48, 64, 0);
    Planes interpolated(48, 64, 0);
    ASSERT_EQ(lens.Korrektur(&input.matrices, &nearest.matrices), 0);
    ASSERT_EQ(lens.KorrekturMatrizen(&input.matrices, &interpolated.matrices), 0);
    EXPECT_EQ(nearest.red[0], 63 + 100 * 47);
    // With both fractions at 256 the result is the border pixel's own 4763, without a share of the
    // left neighbour's 4762.
    EXPECT_EQ(interpolated.red[0], 63 + 100 * 47);
    EXPECT_EQ(nearest.red[size_t(24) * 64 + 32], 32 + 100 * 24);
}

TEST(LensCorrection, OnlyModelOneReadsTheFifthCoefficient)
{
    const auto maps = [](int model, double fifth) {
        const Lens setting = {{40, 0, 32, 0, 40, 24, 0, 0, 1}, model, {-0.1, 0.02, 0.3, 0.001, fifth}};
        CKameraVerzeichnungskorrektur000 lens;
        lens.SetParameter(setting.camera, setting.model, setting.coefficients, 64, 48);
        lens.InitKorrektur();
        // Fractions reveal shifts too small to change the whole pixel. The copy lets the values
        // outlive the local lens.
        std::vector<uint16_t> all(lens.xFraction.data, lens.xFraction.data + 64 * 48);
        all.insert(all.end(), lens.yFraction.data, lens.yFraction.data + 64 * 48);
        return all;
    };
    EXPECT_EQ(maps(0, 0.0), maps(0, 0.5));
    EXPECT_NE(maps(1, 0.0), maps(1, 0.5));
    // The third coefficient, 0.3, is tangential in model 0 and radial in model 1, so the maps
    // differ even with a fifth coefficient of 0.
    EXPECT_NE(maps(0, 0.0), maps(1, 0.0));
}

// The corrections run only on maps built for the current parameters and on planes of their size.
TEST(LensCorrection, MissingStaleOrMisfittingMapsAreRefused)
{
    Planes input = Numbered(6, 8);
    Planes output(6, 8, 9);
    const auto untouched = output.red;
    CKameraVerzeichnungskorrektur000 lens;
    EXPECT_EQ(lens.Korrektur(&input.matrices, &output.matrices), -1);

    lens.SetParameter(kIdentity.camera, 0, kIdentity.coefficients, 8, 6);
    // Parameters alone are not enough, since the maps come from InitKorrektur.
    EXPECT_EQ(lens.Korrektur(&input.matrices, &output.matrices), -1);
    lens.InitKorrektur();
    Planes smaller(6, 7, 9);
    EXPECT_EQ(lens.Korrektur(&input.matrices, &smaller.matrices), -1);
    EXPECT_EQ(lens.KorrekturMatrizen(&smaller.matrices, &output.matrices), -1);
    EXPECT_EQ(lens.KorrekturMatrizen(&input.matrices, nullptr), -1);

    lens.SetParameter(kIdentity.camera, 0, kIdentity.coefficients, 8, 6);
    // Setting the same values again still discards the maps; the parameters are not compared with
    // the old ones.
    EXPECT_EQ(lens.KorrekturMatrizen(&input.matrices, &output.matrices), -1);
    // A size the 16-bit maps cannot address leaves no map to use.
    lens.SetParameter(kIdentity.camera, 0, kIdentity.coefficients, 70000, 1);
    lens.InitKorrektur();
    // 70000 columns exceed 65535, the largest index a 16-bit entry can hold.
    EXPECT_FALSE(lens.mapReady);
    EXPECT_EQ(output.red, untouched);
    EXPECT_EQ(lens.SetParameter(nullptr, 0, kIdentity.coefficients, 8, 6), -1);
}

}  // namespace
