/*
 * Checks how the plane and matrix classes allocate, adopt, resize and release their sample memory,
 * and at which byte offsets their fields lie. A typical test calls Create or Init, looks at the
 * public fields, and then calls Clear or Reset. The result codes are not uniform: for CF4Matrix
 * and CD4Matrix 1 means success and a failed Create throws std::bad_alloc, while the other Create
 * calls return 0 on success. The offsets assume 8-byte pointers.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <new>

#include "imaging/base/C3I1Matrix.h"
#include "imaging/base/C3I1Matrizen.h"
#include "imaging/base/C3I2Matrix.h"
#include "imaging/base/C3I2Matrizen.h"
#include "imaging/base/CBayerMatrix.h"
#include "imaging/base/CD4Matrix.h"
#include "imaging/base/CF4Matrix.h"
#include "imaging/base/CI1Matrix.h"
#include "imaging/base/CI2Matrix.h"
#include "imaging/base/CI4Matrix.h"
#include "imaging/base/CI6Matrix.h"
#include "tests/imaging/base/ObjectBytes.h"

#include <malloc.h>

TEST(CI2Matrix, CreateAllocatesRowByRowBlock)
{
    CI2Matrix m;
    ASSERT_EQ(m.Create(3, 4), 0);
    EXPECT_EQ(m.rows, 3);
    EXPECT_EQ(m.cols, 4);
    ASSERT_NE(m.data, nullptr);
    // 3 × 4 samples of 2 bytes need 24 bytes; the allocator may round the block up, hence the
    // lower bound.
    EXPECT_GE(malloc_usable_size(m.data), 24u);
    for (int i = 0; i < 12; ++i)
        m.data[i] = static_cast<uint16_t>(i);
    EXPECT_EQ(m.data[2 * m.cols + 1], 9);

    // Copying takes over the pointer and not the samples, so view is compared before Clear gives
    // the block up.
    CI2Matrix view(m);
    EXPECT_EQ(view.data, m.data);
    EXPECT_EQ(m.Clear(), 1);
    EXPECT_EQ(m.rows, 0);
    EXPECT_EQ(m.cols, 0);
    EXPECT_EQ(m.data, nullptr);
    EXPECT_EQ(m.Clear(), 1);
}

TEST(CI2Matrix, FieldsLieInInterfaceOrder)
{
    CI2Matrix m;
    uint16_t sample = 0;
    // Two different numbers would expose swapped fields; 8 bytes precede rows, and 8 + 4 + 4 + 8
    // gives the 24.
    m.Init(0x1234, 0x5678, &sample);
    EXPECT_EQ(sizeof(CI2Matrix), 24u);
    EXPECT_EQ(ReadAt<int>(m, 8), 0x1234);
    EXPECT_EQ(ReadAt<int>(m, 12), 0x5678);
    EXPECT_EQ(ReadAt<uint16_t*>(m, 16), &sample);
}

TEST(Planes, OversizedCreateFailsWithDimensionsKept)
{
    CI2Matrix plane;
    EXPECT_EQ(plane.Create(-1, 4), 1);
    EXPECT_EQ(plane.data, nullptr);
    EXPECT_EQ(plane.rows, -1);

    C3I1Matrix interleaved;
    EXPECT_EQ(interleaved.Create(0x7FFFFFFF, 0x7FFFFFFF), 1);
    EXPECT_EQ(interleaved.data, nullptr);
    EXPECT_EQ(interleaved.rows, 0x7FFFFFFF);

    CI4Matrix ints;
    EXPECT_EQ(ints.Create(0x7FFFFFFF, 0x7FFFFFFF), 1);
    EXPECT_FALSE(ints.owned);
    EXPECT_EQ(ints.data, nullptr);

    CF4Matrix floats;
    // 65536 × 65536 is 2^32, which a 32-bit product would wrap to 0; the call must throw instead
    // of making an empty block.
    EXPECT_THROW(floats.Create(0x10000, 0x10000), std::bad_alloc);
    CD4Matrix doubles;
    EXPECT_THROW(doubles.Create(-2, 3), std::bad_alloc);
}

TEST(Planes, InterleavedAndThreePlaneForms)
{
    C3I2Matrix rgb;
    rgb.format = 7;
    ASSERT_EQ(rgb.Create(2, 5), 0);
    EXPECT_GE(malloc_usable_size(rgb.data), 60u);
    EXPECT_EQ(rgb.Clear(), 1);
    EXPECT_EQ(rgb.format, 7);

    C3I1Matrix yuv;
    EXPECT_EQ(yuv.format, 0);
    EXPECT_EQ(sizeof(C3I1Matrix), 32u);

    C3I1Matrizen planes8;
    ASSERT_EQ(planes8.Create(4, 4), 0);
    EXPECT_NE(planes8.plane3, nullptr);
    planes8.Clear();

    CI1Matrix bytes;
    uint8_t buffer[6] = {};
    EXPECT_EQ(bytes.Init(2, 3, buffer), 0);
    EXPECT_EQ(bytes.data, buffer);
}

TEST(C3I2Matrizen, UpdateBuffersKeepsPlanesThatAreLargeEnough)
{
    C3I2Matrizen planes;
    ASSERT_EQ(planes.Create(200, 200), 0);
    uint16_t* const first = planes.plane1;
    EXPECT_EQ(planes.UpdateBuffers(100, 100), 0);
    EXPECT_EQ(planes.plane1, first);
    EXPECT_EQ(planes.rows, 100);
    EXPECT_EQ(planes.cols, 100);
    EXPECT_EQ(planes.capacityRows, 200);
    EXPECT_EQ(planes.capacityCols, 200);

    // The fit is judged per dimension: 300 × 100 has fewer samples than 200 × 200, but 300 rows
    // exceed the 200 held, so the planes are made anew at 300 × 100 × 2 = 60000 bytes each.
    EXPECT_EQ(planes.UpdateBuffers(300, 100), 0);
    EXPECT_EQ(planes.capacityRows, 300);
    EXPECT_EQ(planes.capacityCols, 100);
    EXPECT_GE(malloc_usable_size(planes.plane3), 60000u);
    planes.Clear();
}

TEST(C3I2Matrizen, FailedCreateLeavesNoCapacity)
{
    C3I2Matrizen planes;
    ASSERT_EQ(planes.Create(10, 10), 0);
    EXPECT_EQ(planes.Create(-5, 10), 1);
    EXPECT_EQ(planes.capacityRows, 0);
    EXPECT_EQ(planes.capacityCols, 0);
    EXPECT_EQ(planes.rows, -5);
    EXPECT_EQ(planes.cols, 10);

    uint16_t a = 0, b = 0, c = 0;
    // Init also sets the capacity to the given size. The capacity pair follows rows and cols at
    // 16, and the plane pointers start at 24.
    planes.Init(3, 7, &a, &b, &c);
    EXPECT_EQ(planes.capacityRows, 3);
    EXPECT_EQ(planes.capacityCols, 7);
    EXPECT_EQ(ReadAt<int>(planes, 8), 3);
    EXPECT_EQ(ReadAt<int>(planes, 16), 3);
    EXPECT_EQ(ReadAt<uint16_t*>(planes, 24), &a);
    EXPECT_EQ(ReadAt<uint16_t*>(planes, 40), &c);
}

TEST(OwningMatrices, CreateResetAndRelease)
{
    CI4Matrix ints;
    ASSERT_EQ(ints.Create(3, 3), 0);
    EXPECT_TRUE(ints.owned);
    ints.data[8] = 5;
    EXPECT_EQ(ints.Reset(), 1);
    EXPECT_EQ(ints.data[8], 0);

    CF4Matrix floats;
    EXPECT_EQ(floats.Create(2, 2), 1);
    EXPECT_TRUE(floats.owned);
    floats.data[3] = 1.5f;
    EXPECT_EQ(floats.Reset(), 1);
    EXPECT_EQ(floats.data[3], 0.0f);
    EXPECT_EQ(floats.Create(4, 4), 1);

    CD4Matrix doubles;
    EXPECT_EQ(doubles.Reset(), 1);
    EXPECT_EQ(doubles.Create(1, 3), 1);
    doubles.data[2] = 2.0;
    doubles.Reset();
    EXPECT_EQ(doubles.data[2], 0.0);
    // The flag at 8 is padded to 12 for the int, and 4 more bytes after cols align the pointer at
    // 24.
    EXPECT_EQ(ReadAt<bool>(doubles, 8), true);
    EXPECT_EQ(ReadAt<int>(doubles, 12), 1);
    EXPECT_EQ(ReadAt<int>(doubles, 16), 3);
    EXPECT_EQ(ReadAt<double*>(doubles, 24), doubles.data);
}

TEST(WordTriples, ZeroAfterConstruction)
{
    CBayerMatrix bayer;
    CI6Matrix six;
    EXPECT_EQ(sizeof(CBayerMatrix), 12u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(bayer.words[i], 0);
        EXPECT_EQ(six.words[i], 0);
    }
}
