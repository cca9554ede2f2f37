// The transforms work in the arrays their objects built: a transform allocates nothing.
#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "AllocationCounter.h"
#include "imaging/base/DWT00.h"
#include "imaging/base/FFT01.h"

namespace {

TEST(TransformAllocations, NoneWhileTransforming)
{
    FFT01 fft(14);
    DWT01 d4(14);
    DWT02 haar(14);
    // The buffers are built before the first reading of the counter, as an allocation between the
    // two readings would count against the transforms.
    std::vector<double> in(16384, 1.5), re(16384), im(16384), back(16384);
    in[7] = -3.0;
    const long before = Allocations();
    // 16384 = 2^14 fills the tables completely; 5000 is no power of two, so the input has to be
    // extended without a temporary buffer.
    for (const int n : {16384, 5000}) {
        ASSERT_EQ(fft.Transformiere(n, in.data(), re.data(), im.data()), 0);
        ASSERT_EQ(fft.TransformiereKomplex(n, in.data(), in.data(), re.data(), im.data()), 0);
        for (DWT00* wavelet : {static_cast<DWT00*>(&d4), static_cast<DWT00*>(&haar)}) {
            ASSERT_EQ(wavelet->Transformiere(n, in.data(), re.data()), 0);
            ASSERT_EQ(wavelet->Ruecktransformiere(n, re.data(), back.data()), 0);
        }
    }
    EXPECT_EQ(Allocations(), before);
}

}  // namespace
