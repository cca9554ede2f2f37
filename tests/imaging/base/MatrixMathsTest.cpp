#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <new>

#include "imaging/base/DMatrix.h"
#include "imaging/base/DVektor.h"
#include "imaging/base/EndianConvertierung.h"
#include "imaging/base/IVektor.h"
#include "imaging/base/LineInterpolation.h"
#include "imaging/base/MatrixMaths.h"

namespace {

DMatrix MatrixOf(int rows, int cols, std::initializer_list<double> values)
{
    DMatrix m(rows, cols);
    int i = 0;
    for (double value : values)
        m.data[i++] = value;
    return m;
}

DVektor VectorOf(std::initializer_list<double> values)
{
    DVektor v(static_cast<int>(values.size()));
    int i = 0;
    for (double value : values)
        v.data[i++] = value;
    return v;
}

}  // namespace

TEST(Containers, CreateCopyAndFill)
{
    DMatrix defaults;
    EXPECT_EQ(defaults.rows, 3);
    EXPECT_EQ(defaults.cols, 3);
    EXPECT_NE(defaults.data, nullptr);

    DMatrix empty(2, 2);
    EXPECT_EQ(empty.Create(0, 5), 1);
    EXPECT_EQ(empty.data, nullptr);
    EXPECT_EQ(empty.cols, 5);
    EXPECT_THROW(empty.Create(0x10000, 0x10000), std::bad_alloc);

    DMatrix m = MatrixOf(1, 2, {1, 2});
    DMatrix copy(m);
    EXPECT_NE(copy.data, m.data);
    EXPECT_EQ(copy.data[1], 2.0);
    DMatrix assigned;
    assigned = m;
    const DMatrix& self = assigned;
    assigned = self;
    EXPECT_EQ(assigned.data[1], 2.0);

    DVektor filled;
    filled.Create(3, 1.5);
    EXPECT_EQ(filled.data[2], 1.5);
    IVektor ints;
    ints.Create(4, 7);
    IVektor other;
    EXPECT_EQ(other.Create(ints), 1);
    EXPECT_EQ(other.size, 4);
    EXPECT_NE(other.data, ints.data);
    EXPECT_EQ(other.data[3], 7);
    const IVektor copied(other);
    EXPECT_EQ(copied.data[0], 7);
}

TEST(MatrixMaths, NormsAndProducts)
{
    const DMatrix m = MatrixOf(2, 2, {1, 2, 3, -4});
    EXPECT_EQ(MNorm(m), 30.0);
    EXPECT_EQ(MNorm1(m), 4.0);
    EXPECT_EQ(MNorm(DMatrix(0, 0)), 0.0);

    DMatrix a = MatrixOf(2, 3, {1, 2, 3, 4, 5, 6});
    DMatrix b = MatrixOf(3, 2, {1, 0, 0, 1, 1, 1});
    DMatrix wrong(3, 3);
    wrong.data[0] = 99;
    EXPECT_EQ(MatrixMultiplikation(a, b, wrong), -2);
    EXPECT_EQ(wrong.data[0], 99);
    EXPECT_EQ(MatrixMultiplikation(a, a, wrong), -1);
    DMatrix c(2, 3);
    EXPECT_EQ(MatrixMultiplikation(a, b, c), -3);
    DMatrix product(2, 2);
    EXPECT_EQ(MatrixMultiplikation(a, b, product), 1);
    EXPECT_EQ(product.data[0], 4.0);
    EXPECT_EQ(product.data[3], 11.0);

    EXPECT_EQ(MatrixMultiplikation(a, 2.0, c), 1);
    EXPECT_EQ(c.data[5], 12.0);
    EXPECT_EQ(MatrixMultiplikation(a, 2.0, product), -1);

    DVektor v = VectorOf({1, 1, 1});
    DVektor w(2);
    EXPECT_EQ(MatrixVektorMultiplikation(a, v, w), 1);
    EXPECT_EQ(w.data[1], 15.0);
    EXPECT_EQ(MatrixVektorMultiplikation(a, w, w), -1);
    EXPECT_EQ(MatrixVektorMultiplikation(a, v, v), -2);

    DMatrix t(3, 2);
    EXPECT_EQ(MatrixTransponierung(a, t), 1);
    EXPECT_EQ(t.data[1], 4.0);
    EXPECT_EQ(MatrixTransponierung(a, a), -1);
    DMatrix square = MatrixOf(2, 2, {1, 2, 3, 4});
    EXPECT_EQ(MatrixTransponierung(square, square), 1);
    EXPECT_EQ(square.data[1], 3.0);

    EXPECT_EQ(MatrixAddition(a, c, c), 1);
    EXPECT_EQ(c.data[5], 18.0);
    EXPECT_EQ(MatrixSubtraktion(a, product, c), -1);
    DVektor sum(3);
    EXPECT_EQ(VektorAddition(v, v, sum), 1);
    EXPECT_EQ(sum.data[2], 2.0);
    EXPECT_EQ(VektorAddition(v, w, sum), -1);

    DMatrix identity;
    EXPECT_EQ(EinheitsMatrix(identity, 3), 1);
    EXPECT_EQ(identity.data[4], 1.0);
    EXPECT_EQ(identity.data[5], 0.0);
}

// Every element of a product is the sum of its terms in k order, bit for bit, also where terms
// cancel and the sum would change with any other order.
TEST(MatrixMaths, ProductsSumEachElementInOrder)
{
    DMatrix a(7, 13), b(13, 5), c(7, 5);
    unsigned state = 7;
    const auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return (static_cast<double>(state >> 8) - 8388608.0) * std::ldexp(1.0, static_cast<int>(state % 40) - 20);
    };
    for (int i = 0; i < 7 * 13; ++i)
        a.data[i] = next();
    for (int i = 0; i < 13 * 5; ++i)
        b.data[i] = next();
    ASSERT_EQ(MatrixMultiplikation(a, b, c), 1);
    for (int r = 0; r < 7; ++r)
        for (int col = 0; col < 5; ++col) {
            double sum = 0.0;
            for (int k = 0; k < 13; ++k)
                sum += a.data[r * 13 + k] * b.data[k * 5 + col];
            EXPECT_EQ(std::memcmp(&c.data[r * 5 + col], &sum, sizeof sum), 0) << r << " " << col;
        }
}

TEST(MatrixMaths, BlocksRowsAndColumns)
{
    DMatrix big = MatrixOf(3, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9});
    DMatrix small(2, 2);
    EXPECT_EQ(MatrixAusschnitt(big, small, 1, 1), 1);
    EXPECT_EQ(small.data[0], 5.0);
    EXPECT_EQ(small.data[3], 9.0);
    EXPECT_EQ(MatrixAusschnitt(big, small, 2, 0), -1);
    EXPECT_EQ(MatrixAusschnitt(big, small, -1, 0), -1);
    small.data[0] = 0;
    EXPECT_EQ(MatrixEinbau(big, small, 0, 0), 1);
    EXPECT_EQ(big.data[0], 0.0);
    EXPECT_EQ(big.data[1], 6.0);
    EXPECT_EQ(big.data[4], 9.0);

    DVektor row(2);
    EXPECT_EQ(ZeilenAusschnitt(big, row, 2, 1), 1);
    EXPECT_EQ(row.data[1], 9.0);
    EXPECT_EQ(ZeilenAusschnitt(big, row, 3, 0), -1);
    EXPECT_EQ(ZeilenAusschnitt(big, row, 0, 2), -1);
    EXPECT_EQ(SpaltenAusschnitt(big, row, 1, 2), 1);
    EXPECT_EQ(row.data[0], 6.0);
    EXPECT_EQ(SpaltenAusschnitt(big, row, 2, 0), -1);
    row.data[0] = -1;
    EXPECT_EQ(SpaltenEinbau(big, row, 0, 0), 1);
    EXPECT_EQ(big.data[0], -1.0);
    EXPECT_EQ(ZeilenEinbau(big, row, 2, 0), 1);
    EXPECT_EQ(big.data[6], -1.0);
    EXPECT_EQ(ZeilenEinbau(big, row, 0, -1), -1);
}

TEST(MatrixMaths, InverseByIteration)
{
    const DMatrix a = MatrixOf(2, 2, {4, 7, 2, 6});
    DMatrix r(2, 2);
    EXPECT_EQ(MInvers(a, r, 1e-12, 1000), 1);
    const double expected[] = {0.6, -0.7, -0.2, 0.4};
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(r.data[i], expected[i], 1e-12) << i;

    const DMatrix singular = MatrixOf(2, 2, {1, 2, 2, 4});
    EXPECT_EQ(MInvers(singular, r, 1e-12, 1000), 1);

    DMatrix wide(2, 3);
    EXPECT_EQ(MInvers(wide, r, 1e-12, 10), -1);
    DMatrix tall(3, 2);
    EXPECT_EQ(MInvers(a, tall, 1e-12, 10), -3);
    EXPECT_EQ(MInvers(a, wide, 1e-12, 10), -2);

    // A tolerance that adding 1 cannot exceed skips the iteration: R = Aᵀ / s².
    const double s = 1.1 * std::sqrt(MNorm(a));
    EXPECT_EQ(MInvers(a, r, INFINITY, 1000), 1);
    EXPECT_EQ(r.data[1], 2 / s / s);
}

TEST(LineInterpolation, FillsFromBothEndValues)
{
    DVektor v = VectorOf({0, 10, 0, 0, 40});
    EXPECT_EQ(VektorInterpolation(v, 2, 1, 4, 2), 1);
    EXPECT_EQ(v.data[2], 20.0);
    EXPECT_EQ(v.data[3], 30.0);
    EXPECT_EQ(VektorInterpolation(v, 4, 1, 4, 2), -1);
    EXPECT_EQ(VektorInterpolation(v, -1, 1, 4, 2), -1);
    EXPECT_EQ(VektorInterpolation(v, 0, 1, 5, 2), -1);

    // The run covers both ends: they are read before anything is written.
    DVektor ends = VectorOf({0, 3, 0, 9});
    EXPECT_EQ(VektorInterpolation(ends, 0, 1, 3, 4), 1);
    EXPECT_EQ(ends.data[0], 0.0);
    EXPECT_EQ(ends.data[3], 9.0);

    DMatrix m = MatrixOf(3, 4, {1, 0, 0, 4, 0, 0, 0, 0, 9, 0, 0, 12});
    EXPECT_EQ(SpaltenInterpolation(m, 0, 1, 0, 3, 2), 1);
    EXPECT_EQ(m.data[1], 2.0);
    EXPECT_EQ(m.data[2], 3.0);
    EXPECT_EQ(ZeilenInterpolation(m, 1, 3, 0, 2, 1), 1);
    EXPECT_EQ(m.data[7], 8.0);
    EXPECT_EQ(ZeilenInterpolation(m, 1, 3, 0, 2, 3), -1);
    EXPECT_EQ(SpaltenInterpolation(m, 3, 1, 0, 3, 2), -1);

    DMatrix d = MatrixOf(3, 3, {2, 0, 0, 0, 0, 0, 0, 0, 6});
    EXPECT_EQ(DiagonaleLORUInterpolation(d, 0, 0, 0, 2, 3), 1);
    EXPECT_EQ(d.data[4], 4.0);
    DMatrix e = MatrixOf(3, 3, {0, 0, 3, 0, 0, 0, 9, 0, 0});
    EXPECT_EQ(DiagonaleROLUInterpolation(e, 0, 2, 0, 2, 3), 1);
    EXPECT_EQ(e.data[4], 6.0);
    EXPECT_EQ(DiagonaleROLUInterpolation(e, 0, 1, 0, 2, 3), -1);
}

TEST(LineInterpolation, RefillsEveryThirdElement)
{
    DVektor v = VectorOf({0, -1, -1, 3, -1, -1, 6, -1});
    RandVektorInterpolation2(v, 3);
    EXPECT_EQ(v.data[1], 1.0);
    EXPECT_EQ(v.data[5], 5.0);
    EXPECT_EQ(v.data[7], -1.0);

    DVektor w = VectorOf({0, -1, -1, 3, -1, -1, 6, -1});
    RandVektorInterpolation0(w, 1);
    EXPECT_EQ(w.data[2], 2.0);
    EXPECT_EQ(w.data[4], -1.0);
    EXPECT_EQ(w.data[7], 7.0);

    DVektor x = VectorOf({0, -1, -1, 3, -1, -1, -1, 7});
    RandVektorInterpolation3(x, 1);
    EXPECT_EQ(x.data[4], 4.0);
    EXPECT_EQ(x.data[6], 6.0);
    DVektor shortVector = VectorOf({0, -1, -1, 3, -1, -1, -1});
    RandVektorInterpolation3(shortVector, 1);
    EXPECT_EQ(shortVector.data[4], -1.0);

    DVektor y = VectorOf({-1, 1, -1, -1, 4, -1, -1, 7});
    RandVektorInterpolation1(y, 1);
    EXPECT_EQ(y.data[0], 0.0);
    EXPECT_EQ(y.data[2], 2.0);
    EXPECT_EQ(y.data[6], 6.0);
}

TEST(EndianConvertierung, ReversesBytes)
{
    uint16_t word = 0x1234;
    EXPECT_EQ(EndianConvertierungShort(word), 0);
    EXPECT_EQ(word, 0x3412);
    int32_t longWord = 1;
    EndianConvertierungLong(longWord);
    EXPECT_EQ(longWord, 16777216);
    uint16_t words[2] = {0x0102, 0x0304};
    EXPECT_EQ(EndianConvertierungShortVektor(2, words), 1);
    EXPECT_EQ(words[1], 0x0403);
    double value = 3.141592653589793;
    EndianConvertierungDouble(value);
    EXPECT_NE(value, 3.141592653589793);
    EndianConvertierungDouble(value);
    EXPECT_EQ(value, 3.141592653589793);
}
