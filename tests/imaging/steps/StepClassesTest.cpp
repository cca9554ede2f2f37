/*
 * Runs the step classes against a real interpolation facade and checks what passes between them. A
 * step holds its own copy of the parameters: the update calls to the interface write it into the
 * facade, those from the interface read it back. The tests therefore change one side, call an
 * update and look at the other through the helper's id-based access.
 */
#include "imaging/facade/CCAP_Binning.h"
#include "imaging/facade/CCAP_Blemishes.h"
#include "imaging/facade/ZaleqInterpolationsInterface.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

struct Facade {
    std::unique_ptr<ZaleqInterpolationsInterface> facade{CreateZaleqInterpolationsInterface(16383)};

    // The lengths are asked for first, as they depend on the id. At least one element is
    // allocated, so that a set without ints or doubles still gets a usable pointer.
    std::vector<int> Ints(int id)
    {
        int n = 0, m = 0;
        facade->GetParameterLen(id, &n, &m);
        std::vector<int> ints(static_cast<std::size_t>(std::max(n, 1)));
        std::vector<double> doubles(static_cast<std::size_t>(std::max(m, 1)));
        facade->GetParameter(id, ints.data(), doubles.data());
        return ints;
    }
    std::vector<double> Doubles(int id)
    {
        int n = 0, m = 0;
        facade->GetParameterLen(id, &n, &m);
        std::vector<int> ints(static_cast<std::size_t>(std::max(n, 1)));
        std::vector<double> doubles(static_cast<std::size_t>(std::max(m, 1)));
        facade->GetParameter(id, ints.data(), doubles.data());
        return doubles;
    }
    // Sets are written whole, so the current values are read first and one is replaced. The index
    // must lie within the set's int length.
    void SetInt(int id, std::size_t index, int value)
    {
        std::vector<int> ints = Ints(id);
        std::vector<double> doubles = Doubles(id);
        ints[index] = value;
        facade->SetParameter(id, ints.data(), doubles.data());
    }
};

TEST(CCAP_Interface, VersionErrorAndVectorChecks)
{
    Facade f;
    CCAP_Interface step(f.facade.get());
    EXPECT_EQ(step.Facade(), f.facade.get());
    int a = 0, b = 0, c = 0;
    EXPECT_EQ(step.GetVersion(a, b, c), 0);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 20);
    EXPECT_EQ(c, 20);
    EXPECT_EQ(step.GetLastError(), 0);
    int ints[3] = {1, 2, 3};
    double doubles[4] = {};
    // The step needs two ints and three doubles. One int is refused with -1 and two doubles with
    // -2, while larger arrays are accepted.
    EXPECT_EQ(step.UpdateParameterFromVektoren(1, 3, ints, doubles), -1);
    EXPECT_EQ(step.UpdateParameterFromVektoren(2, 2, ints, doubles), -2);
    int out[3] = {};
    ASSERT_EQ(step.UpdateParameterToVektoren(3, 4, out, doubles), 0);
    EXPECT_EQ(out[0], 16383) << "the values were not changed by the refused calls";
    EXPECT_EQ(out[1], 50);
    int n = 0, m = 0;
    EXPECT_EQ(step.GetParameterLenFromInterface(n, m), 0);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(m, 3);
}

TEST(CCAP_Interface, OwnsOnlyTheFacadeItMade)
{
    CCAP_Interface own;
    ASSERT_NE(own.Facade(), nullptr);
    {
        CCAP_Interface copy(own);
        EXPECT_EQ(copy.Facade(), own.Facade());
    }  // the copy leaves the facade alone; the address sanitizer sees a double delete otherwise
    // The facade must still answer after the copy has gone, which shows that the maker kept it.
    int n = 0, m = 0;
    EXPECT_EQ(own.GetParameterLenFromInterface(n, m), 0);
}

TEST(CCAP_Binning, WritesItsSetsAndTheGeneralSet)
{
    Facade f;
    CCAP_Binning step(f.facade.get());
    const int binning[6] = {3, 0, 1, 1, 2, 1};
    std::copy(std::begin(binning), std::end(binning), step.BinningPrm);
    ASSERT_EQ(step.UpdateParameterToInterface(), 0);
    EXPECT_EQ(f.Ints(5001), std::vector<int>(std::begin(binning), std::end(binning)));
    EXPECT_EQ(f.Ints(1999)[0], 16383);

    // The smear set has its own update call. Its integer comes from BinningPrm[0], set to 3 above.
    step.SmearPrm[1] = 300.0;
    ASSERT_EQ(step.UpdateParameterSmearToInterface(), 0);
    EXPECT_EQ(f.Ints(13001)[0], 3) << "the binning factor is also the smear set's integer";
    EXPECT_EQ(f.Doubles(13001)[1], 300.0);

    // The facade is changed behind the step's back. Without the read that follows, the next write
    // would put the old 16383 over the 4095.
    f.SetInt(5001, 0, 5);
    f.SetInt(1999, 0, 4095);
    ASSERT_EQ(step.UpdateParameterFromInterface(), 0);
    EXPECT_EQ(step.BinningPrm[0], 5);
    ASSERT_EQ(step.UpdateParameterToInterface(), 0);
    EXPECT_EQ(f.Ints(1999)[0], 4095) << "the step's general value was read first";
}

TEST(CCAP_Binning, WorkMethodsPassTheFacadeResultAndKeepTheViews)
{
    Facade f;
    CCAP_Binning step(f.facade.get());
    std::vector<unsigned short> mosaic(16), red(4), green(4), blue(4);
    const int result = step.Interpolate(4, 4, 1, mosaic.data(), 2, 2, red.data(), green.data(), blue.data());
    EXPECT_EQ(result, 7) << "the preparation's box filter refuses a mosaic this small";
    // The views are set even though the work was refused, and they point at the caller's buffers,
    // which must outlive their use.
    EXPECT_EQ(step.Mosaic.rows, 4);
    EXPECT_EQ(step.Planes[2].data, blue.data());
    EXPECT_EQ(step.Planes[0].cols, 2);
    EXPECT_EQ(step.DesmearPur(4, 4, mosaic.data()), 0);
}

TEST(CCAP_Blemishes, ParameterWritesLeaveTheGeneralSet)
{
    Facade f;
    CCAP_Blemishes step(f.facade.get());
    // The general set gets a value unlike the step's default, so that a write to it would show.
    f.SetInt(1999, 0, 1000);
    ASSERT_EQ(step.UpdateParameterToInterface(), 0);
    EXPECT_EQ(f.Ints(1999)[0], 1000);
    const std::vector<int> search = f.Ints(251);
    // Only positions 9 to 14 and 18 to 20 of set 251 are compared here.
    EXPECT_EQ(std::vector<int>(search.begin() + 9, search.begin() + 15), (std::vector<int>{256, 500, 1, 1, 5, 5}));
    EXPECT_EQ(std::vector<int>(search.begin() + 18, search.begin() + 21), (std::vector<int>{20, 4, 2}));

    f.SetInt(251, 9, 77);
    f.SetInt(501, 1, 3);
    ASSERT_EQ(step.UpdateParameterFromInterface(), 0);
    // The facade is overwritten after the read, so 77 and 3 can come back only from the step's own
    // copy.
    f.SetInt(251, 9, 1);
    f.SetInt(501, 1, 0);
    ASSERT_EQ(step.UpdateParameterToInterface(), 0);
    EXPECT_EQ(f.Ints(251)[9], 77);
    EXPECT_EQ(f.Ints(501)[1], 3);
}

TEST(CCAP_Blemishes, FlickerSearchWithoutDefectsRunsOnePass)
{
    Facade f;
    CCAP_Blemishes step(f.facade.get());
    std::vector<unsigned short> image(64, 100);
    // The direct facade call works on its own copy of the pixels, so it cannot alter what the step
    // gets to see.
    std::vector<unsigned short> same(image);
    CI2Matrix view;
    view.Init(8, 8, same.data());
    CBlemishPixel2 none(10000);
    const int expected = f.facade->BlemishKorrektur(509, &view, &none);
    EXPECT_EQ(step.BlinkerSearchAndCorrect(8, 8, image.data()), expected);
    EXPECT_EQ(step.DefectsFound(), 0);
    EXPECT_EQ(f.Ints(251)[9], 256) << "no escalated pass";
}

TEST(CCAP_Blemishes, HotSpotsAndMarkerBuffer)
{
    Facade f;
    CCAP_Blemishes step(f.facade.get());
    // The marks start at 9, so the zeros checked below must come from InitBlinkerBuffer.
    std::vector<unsigned short> image(16), marks(16, 9);
    std::vector<unsigned int> spots(16);
    ASSERT_EQ(step.SetBlinkerBuffer(4, 4, marks.data()), 0);
    ASSERT_EQ(step.InitBlinkerBuffer(), 0);
    EXPECT_EQ(marks, std::vector<unsigned short>(16, 0));
    // One mask word per row of four pixels; a mask of another shape is refused with 7.
    ASSERT_EQ(step.SetHotSpotMBuffer(4, 4, spots.data()), 0);
    EXPECT_EQ(step.HotSpotMark(4, 4, image.data()), 7);
    ASSERT_EQ(step.SetHotSpotMBuffer(1, 4, spots.data()), 0);
    // The value 42 serves as a tell-tale: an update of the defect sets during the hot-spot work
    // would replace it.
    f.SetInt(251, 9, 42);
    // Index 5 in rows of four is row 1, column 1, hence bit 1 of mask word 1.
    image[5] = 60000;
    EXPECT_EQ(step.HotSpotMark(4, 4, image.data()), 0);
    EXPECT_EQ(spots[1], 1u << 1);
    EXPECT_EQ(step.HotSpotCorrect(4, 4, image.data()), 0);
    EXPECT_EQ(f.Ints(251)[9], 42) << "hot-spot work writes no defect sets";
    CCAP_Blemishes copy(step);
    EXPECT_EQ(copy.Facade(), f.facade.get());
}

}  // namespace
