/*
 * Tests the in-place conversion between RGB and a luma and chroma form, and the parameter set
 * calls of the same facade. For the conversion a Pixel puts one sample into each of three planes,
 * the forward result is compared and then converted back in the same planes. The parameter tests
 * show a facade without real parameters: its records carry a key and a fixed name but no values.
 */
#include "imaging/colour/ZaleqFarbraumtransformationsInterface1.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <vector>

#include "imaging/base/CI2Matrix.h"
#include "imaging/base/ProzessPrm.h"
#include "imaging/base/ProzessPrmListe2.h"

namespace {

using Triple = std::array<int, 3>;

// One pixel in three planes of one sample each.
struct Pixel {
    explicit Pixel(Triple v) : samples{static_cast<uint16_t>(v[0]), static_cast<uint16_t>(v[1]),
                                        static_cast<uint16_t>(v[2])}
    {
        // The planes refer to samples and hold no copy, which is why Value sees what a conversion
        // wrote.
        for (int c = 0; c < 3; ++c) {
            planes[c].Init(1, 1, &samples[c]);
        }
    }
    Triple Value() const { return {samples[0], samples[1], samples[2]}; }
    std::array<uint16_t, 3> samples;
    CI2Matrix planes[3];
};

std::unique_ptr<ZaleqFarbraumtransformationsInterface> Make()
{
    // The factory hands over a raw pointer; the unique_ptr takes ownership and deletes it.
    return std::unique_ptr<ZaleqFarbraumtransformationsInterface>(CreateZaleqFarbraumtransformationsInterface(0));
}

TEST(ColourSpace, ConvertsToCrYCbAndBack)
{
    struct Case {
        int max;
        Triple rgb, crycb, back;
    };
    const Case cases[] = {
        {4095, {1000, 3000, 500}, {1251, 2115, 1135}, {998, 2999, 498}},
        {16383, {2000, 1000, 0}, {8773, 1184, 7522}, {1999, 999, 0}},
        // Inputs above max are limited first.
        {4095, {5000, 4095, 4095}, {2047, 4095, 2047}, {4094, 4095, 4094}},
    };
    auto facade = Make();
    for (const Case& c : cases) {
        Pixel p(c.rgb);
        EXPECT_EQ(facade->RGBzuYCbCr(&p.planes[0], &p.planes[1], &p.planes[2], c.max, 0), 0);
        EXPECT_EQ(p.Value(), c.crycb) << c.max;
        EXPECT_EQ(facade->YCbCrzuRGB(&p.planes[0], &p.planes[1], &p.planes[2], c.max, 0), 0);
        EXPECT_EQ(p.Value(), c.back) << c.max;
    }
}

TEST(ColourSpace, UnfitMaxOrPlanesChangeNothing)
{
    auto facade = Make();
    // The return value is 0 here as well, so a caller cannot tell from it that nothing was
    // converted.
    for (const int max : {65530, 65535, -1}) {
        Pixel p({100, 200, 300});
        EXPECT_EQ(facade->RGBzuYCbCr(&p.planes[0], &p.planes[1], &p.planes[2], max, 0), 0);
        EXPECT_EQ(facade->YCbCrzuRGB(&p.planes[0], &p.planes[1], &p.planes[2], max, 0), 0);
        EXPECT_EQ(p.Value(), (Triple{100, 200, 300})) << max;
    }
    Pixel p({100, 200, 300});
    // One empty plane is enough to leave the other two untouched.
    CI2Matrix empty;
    EXPECT_EQ(facade->RGBzuYCbCr(&p.planes[0], &empty, &p.planes[2], 4095, 0), 0);
    EXPECT_EQ(p.Value(), (Triple{100, 200, 300}));
}

TEST(ColourSpace, ParameterSetsAreEmptyRecordsOfKindEight)
{
    auto facade = Make();
    int major = 0, minor = 0, build = 0;
    facade->GetVersion(major, minor, build);
    EXPECT_EQ((Triple{major, minor, build}), (Triple{1, 2, 0}));
    for (const int id : {0, 1000, 4711}) {
        char name[256] = "x";
        // The name is accepted without effect: the query returns the fixed name for all three ids.
        facade->SetParameterName(id, "mine");
        facade->GetParameterName(id, name);
        EXPECT_STREQ(name, "ID_UNBEKANNT_PRM");
    }
    ProzessPrmListe2 list;
    facade->ExportParameterSatz(1000, 7, &list);
    // The same key again replaces its record, so three exports leave two.
    facade->ExportParameterSatz(1000, 7, &list);
    facade->ExportParameterSatz(1000, 9, &list);
    ASSERT_EQ(list.count, 2);
    // The key consists of kind 8, the parameter id and the number of the set.
    const int key[3] = {8, 1000, 7};
    ProzessPrm record;
    ASSERT_EQ(list.FindPrmByKey(3, key, record), 0);
    EXPECT_EQ(record.iPrmLen, 0);
    EXPECT_EQ(record.dPrmLen, 0);
    EXPECT_STREQ(record.name, "ID_UNBEKANNT_PRM");
    int keys[4] = {};
    int n = -1;
    facade->GetParameterSatzSchluessel(1000, 4, n, keys, &list);
    EXPECT_EQ(n, 2);
    // The second argument limits how many keys are written: with room for one, n is 1 although two
    // records match.
    facade->GetParameterSatzSchluessel(1000, 1, n, keys, &list);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(facade->ImportParameterSatz(1000, 7, &list), 0);
    facade->EntferneParameterSatz(1000, 7, &list);
    EXPECT_EQ(list.count, 1);
    EXPECT_NE(facade->GetTimeTable(), nullptr);
}

}  // namespace
