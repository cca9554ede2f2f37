/*
 * Checks the numeric helpers of the camera code against worked values: matrix inversion and
 * product, the gamma curve, integer bit and interpolation functions, and the FireWire type test.
 * The matrix functions work on views that ref lays over row-major vectors, so the test owns the
 * storage, and they answer 0 or a kMatrix code. The tests share no state and may run in any order.
 */
#include "driver/cameras/CameraFamily.h"
#include "driver/cameras/GammaCurve.h"
#include "driver/cameras/IntegerHelpers.h"
#include "driver/cameras/MatrixMath.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace vyk::driver {
namespace {

// The view borrows the vector's storage, so the vector must outlive it and hold at least rows *
// columns elements.
DMatrixRef ref(std::vector<double>& m, int32_t rows, int32_t columns) { return {m.data(), rows, columns}; }

void expectMatrixNear(const std::vector<double>& actual, const std::vector<double>& expected)
{
    // A length mismatch ends this helper before the loop could index past the shorter vector, but
    // the calling test carries on.
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i) {
        EXPECT_NEAR(actual[i], expected[i], 1e-12) << "element " << i;
    }
}

TEST(InvertMatrix, InvertsWellConditionedMatrices)
{
    struct Case {
        std::vector<double> in;
        std::vector<double> inverse;
    };
    // For the 2 x 2 case the determinant is 4 * 6 - 7 * 2 = 10, which gives 6/10, -7/10, -2/10 and
    // 4/10.
    const Case cases[] = {
        {{1, 0, 0, 0, 1, 0, 0, 0, 1}, {1, 0, 0, 0, 1, 0, 0, 0, 1}},
        {{2, 0, 0, 0, 4, 0, 0, 0, 8}, {0.5, 0, 0, 0, 0.25, 0, 0, 0, 0.125}},
        // needs row interchanges: the largest element is off the diagonal
        {{0, 1, 0, 0, 0, 2, 4, 0, 0}, {0, 0, 0.25, 1, 0, 0, 0, 0.5, 0}},
        {{4, 7, 2, 6}, {0.6, -0.7, -0.2, 0.4}},
    };
    for (const Case& c : cases) {
        std::vector<double> in = c.in;
        // Filled with -7 so that an element left unwritten fails the comparison.
        std::vector<double> out(in.size(), -7.0);
        const int32_t n = c.in.size() == 9 ? 3 : 2;
        ASSERT_EQ(InvertMatrix(ref(out, n, n), ref(in, n, n)), 0);
        expectMatrixNear(out, c.inverse);
        EXPECT_EQ(in, c.in) << "the input is left as it was";
    }
}

TEST(InvertMatrix, ProductWithTheInverseIsTheIdentity)
{
    std::vector<double> in{3, -1, 2, 0.5, 7, -4, 1, 1, 9};
    std::vector<double> inverse(9), product(9);
    ASSERT_EQ(InvertMatrix(ref(inverse, 3, 3), ref(in, 3, 3)), 0);
    ASSERT_EQ(MultiplyMatrix(ref(product, 3, 3), ref(in, 3, 3), ref(inverse, 3, 3)), 0);
    expectMatrixNear(product, {1, 0, 0, 0, 1, 0, 0, 0, 1});
}

TEST(InvertMatrix, RejectsSingularAndMisshapenMatrices)
{
    std::vector<double> zeroRow{1, 2, 3, 0, 0, 0, 4, 5, 6};
    std::vector<double> out(9);
    EXPECT_EQ(InvertMatrix(ref(out, 3, 3), ref(zeroRow, 3, 3)), kMatrixSingular);

    // Invertible on paper, but elements this small are treated as singular, so the test is a
    // tolerance and not equality with zero.
    std::vector<double> tiny{1e-13, 0, 0, 1e-13};
    std::vector<double> out2(4);
    EXPECT_EQ(InvertMatrix(ref(out2, 2, 2), ref(tiny, 2, 2)), kMatrixSingular);

    std::vector<double> wide(6, 1.0), out6(6);
    EXPECT_EQ(InvertMatrix(ref(out6, 2, 3), ref(wide, 2, 3)), kMatrixNotSquare);

    // The input is fine here; the 1 x 2 output is what gets refused.
    std::vector<double> square{1, 0, 0, 1}, small(2);
    EXPECT_EQ(InvertMatrix(ref(small, 1, 2), ref(square, 2, 2)), kMatrixSizeMismatch);
}

TEST(MultiplyMatrix, MultipliesAndChecksShapes)
{
    std::vector<double> a{1, 2, 3, 4, 5, 6};        // 2 x 3
    std::vector<double> b{7, 8, 9, 10, 11, 12};     // 3 x 2
    std::vector<double> out(4, 99.0);
    // The first element is 1 * 7 + 2 * 9 + 3 * 11 = 58.
    ASSERT_EQ(MultiplyMatrix(ref(out, 2, 2), ref(a, 2, 3), ref(b, 3, 2)), 0);
    EXPECT_EQ(out, (std::vector<double>{58, 64, 139, 154}));

    // Nine elements are room enough for both wrong shapes, so the refusal goes by the stated rows
    // and columns.
    std::vector<double> out3(9);
    EXPECT_EQ(MultiplyMatrix(ref(out, 2, 2), ref(a, 2, 3), ref(a, 2, 3)), kMatrixSizeMismatch);  // b rows
    EXPECT_EQ(MultiplyMatrix(ref(out3, 2, 3), ref(a, 2, 3), ref(b, 3, 2)), kMatrixSizeMismatch);  // out columns
    EXPECT_EQ(MultiplyMatrix(ref(out3, 3, 2), ref(a, 2, 3), ref(b, 3, 2)), kMatrixSizeMismatch);  // out rows
}

TEST(GammaCurve, ParametersAndValues)
{
    const GammaCurve identity = GammaCurveParams(1.0);
    EXPECT_EQ(identity.p0, 1.0);
    EXPECT_EQ(identity.p1, 1.0);
    EXPECT_EQ(identity.p2, 1.0);

    const GammaCurve half = GammaCurveParams(0.5);
    EXPECT_NEAR(half.p0, 224.0, 1e-6);
    EXPECT_NEAR(half.p1, 14.0, 1e-6);
    EXPECT_EQ(half.p2, 0.5);
    EXPECT_NEAR(GammaCurveApply(half, 1.0), 1.0, 1e-9);
    // Agrees with ((1 + 224 * 0.5) ^ 0.5 - 1) / 14 = 0.688.
    EXPECT_NEAR(GammaCurveApply(half, 0.5), 0.688, 5e-4);

    const GammaCurve two = GammaCurveParams(2.0);
    EXPECT_NEAR(two.p0, 14.0, 1e-6);
    EXPECT_NEAR(two.p1, 224.0, 1e-6);
    EXPECT_EQ(two.p2, 2.0);
    // Gamma 2 swaps p0 and p1 of gamma 0.5 and inverts the exponent, so one curve undoes the
    // other.
    for (double v : {0.01, 0.2, 0.5, 0.9}) {
        EXPECT_NEAR(GammaCurveApply(two, GammaCurveApply(half, v)), v, 1e-9) << v;
    }
    for (const GammaCurve& curve : {identity, half, two}) {
        EXPECT_EQ(GammaCurveApply(curve, 0.0), 0.0);
        EXPECT_EQ(GammaCurveApply(curve, -3.0), 0.0);
    }
}

TEST(GammaCurve, GammaNotAboveZeroGivesTheIdentity)
{
    for (double gamma : {0.0, -2.0}) {
        const GammaCurve curve = GammaCurveParams(gamma);
        EXPECT_EQ(curve.p0, 1.0);
        EXPECT_EQ(curve.p1, 1.0);
        EXPECT_EQ(curve.p2, 1.0);
    }
}

TEST(IntegerHelpers, HighestBit)
{
    struct Case {
        uint32_t value;
        uint32_t mask;
        int32_t index;
    };
    // The mask fills every bit up to the highest one set: 0x1000 gives 0x1FFF and index 12. Zero
    // has no such bit and gives index -1.
    for (const Case& c : {Case{0x0FFF, 4095, 11}, Case{0, 0, -1}, Case{1, 1, 0}, Case{0x1000, 0x1FFF, 12},
                          Case{0x80000000u, 0xFFFFFFFFu, 31}}) {
        const HighestBitResult r = HighestBit(c.value);
        EXPECT_EQ(r.mask, c.mask) << c.value;
        EXPECT_EQ(r.index, c.index) << c.value;
    }
}

TEST(IntegerHelpers, Interpolate)
{
    // The first pair holds the values, the second the positions: 0 + 100 * 50 / 200 = 25.
    EXPECT_EQ(Interpolate({0, 100}, {0, 200}, 50), 25);
    EXPECT_EQ(Interpolate({10, 20}, {0, 3}, 1), 13);  // 13.33 truncated
    // Equal positions, and reversed ones on the next line, give the first value, so no division by
    // zero arises.
    EXPECT_EQ(Interpolate({7, 99}, {10, 10}, 12345), 7);
    EXPECT_EQ(Interpolate({7, 99}, {20, 10}, 15), 7);
    // differences are unsigned: a falling target range wraps
    EXPECT_EQ(Interpolate({100, 0}, {0, 100}, 0), 100);
    // 0 - 100 wraps to 4294967196; times 50 / 100 plus 100 is 2147483698, above INT32_MAX, and the
    // result is INT32_MIN.
    EXPECT_EQ(Interpolate({100, 0}, {0, 100}, 50), INT32_MIN);
}

TEST(CameraFamily, FireWireTypes)
{
    // Running from -1 to 22 passes both ends of each group, so 6, 16 and 21 are checked as
    // outside.
    for (int type = -1; type <= 22; ++type) {
        const bool expected = (type >= 0 && type <= 5) || (type >= 17 && type <= 20);
        EXPECT_EQ(IsFireWireCameraType(type), expected) << type;
    }
}

}  // namespace
}  // namespace vyk::driver
