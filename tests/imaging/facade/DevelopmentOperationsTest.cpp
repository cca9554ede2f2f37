// The development operations through the facade: the variant of each code (its output and its
// steps against a bare run with the same set 21001), the frames and flags, the cell size, the
// description and the failures.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include "InterpolationFixture.h"
#include "imaging/development/BMBildEntwicklungA.h"
#include "imaging/development/BMBildEntwicklungB.h"
#include "imaging/development/BMBildEntwicklungC.h"
#include "tests/imaging/development/DevelopmentTestImages.h"
#include "tests/imaging/development/VariantTestImages.h"

namespace {

using namespace facade_test;
using development_test::Bayer;
using development_test::Rgb;
using development_test::Rgb8;

constexpr int kRows = 12;
constexpr int kCols = 16;

// Set 21001 and its four pointer values: a colour matrix, unequal whites, a tone table and the
// work planes; handed to the facade and to bare variants alike.
struct Development {
    std::vector<int> ints = std::vector<int>(20, 0);
    std::vector<double> doubles = std::vector<double>(20, 0.0);
    Bayer green{kRows, kCols};
    Rgb half{kRows / 2, kCols / 2};
    std::vector<uint16_t> lut = std::vector<uint16_t>(16384);
    Bayer mosaic{kRows, kCols};

    Development()
    {
        const std::vector<int> used{64, 16383, 1};
        const std::vector<double> matrix{0.8, 1.0, 0.6, 1.2, -0.1, -0.1, -0.2, 1.3, -0.1, 0.0, -0.3, 1.3};
        std::copy(used.begin(), used.end(), ints.begin());
        std::copy(matrix.begin(), matrix.end(), doubles.begin());
        for (size_t i = 0; i < lut.size(); ++i)
            lut[i] = static_cast<uint16_t>((i * 3 / 4 + 100) % 16384);
        std::mt19937 random(5);
        for (int i = 0; i < kRows * kCols; ++i)
            mosaic.data[i] = static_cast<uint16_t>(random() % 16384);
    }
    void Record(intptr_t (&record)[4])
    {
        record[0] = reinterpret_cast<intptr_t>(&green);
        record[1] = reinterpret_cast<intptr_t>(&half);
        record[2] = reinterpret_cast<intptr_t>(lut.data());
        record[3] = 0;
    }
    void HandTo(ZaleqInterpolationsInterface1& facade)
    {
        facade.SetParameter(21001, ints.data(), doubles.data());
        intptr_t record[4];
        Record(record);
        void* values[4];
        for (int i = 0; i < 4; ++i)
            values[i] = reinterpret_cast<void*>(record[i]);
        facade.SetZeigerParameter(21001, values);
    }
    template <class Variant>
    void HandTo(Variant& variant)
    {
        variant.SetParameterDaten(ints.data(), doubles.data());
        intptr_t record[4];
        Record(record);
        variant.SetDaten(record);
    }
};

std::vector<std::string> Names(const CTimeTable& table)
{
    std::vector<std::string> names;
    for (int i = 0; i < table.count; ++i)
        names.emplace_back(table.names[i]);
    return names;
}

// A bare run of a variant: its output and its step names.
struct BareRun {
    std::vector<uint8_t> bytes;
    std::vector<std::string> steps;
};

std::vector<uint8_t> Bytes(const Rgb& planes)
{
    std::vector<uint8_t> bytes;
    for (int i = 0; i < 3; ++i) {
        const std::vector<uint16_t> plane = planes.Plane(i);
        const auto* first = reinterpret_cast<const uint8_t*>(plane.data());
        bytes.insert(bytes.end(), first, first + plane.size() * 2);
    }
    return bytes;
}

template <class Variant>
BareRun Planes16()
{
    Development d;
    Variant variant;
    d.HandTo(variant);
    Rgb out(kRows, kCols, 3);
    variant.Entwicklung(&d.mosaic, &out);
    return {Bytes(out), Names(*variant.GetZeitTabelle())};
}

template <class Variant>
BareRun Rgb8Bytes()
{
    Development d;
    Variant variant;
    d.HandTo(variant);
    Rgb8 out(kRows, kCols, 3);
    if constexpr (std::is_base_of_v<BMBildEntwicklungA001, Variant>)
        variant.EntwicklungRGB8(&d.mosaic, &out);
    else
        variant.Entwicklung(&d.mosaic, &out);
    return {out.Bytes(), Names(*variant.GetZeitTabelle())};
}

using DevelopmentOperationsTest = FacadeTest;

TEST_F(DevelopmentOperationsTest, ThePlanesEntryRunsTheAColumnOfItsCode)
{
    const struct {
        int code;
        const char* name;
        std::function<BareRun()> bare;
    } cases[] = {
        {21002, "A001", Planes16<BMBildEntwicklungA001>}, {21004, "A003", Planes16<BMBildEntwicklungA003>},
        {21006, "A005", Planes16<BMBildEntwicklungA005>}, {21008, "A007", Planes16<BMBildEntwicklungA007>},
        {21105, "A001", Planes16<BMBildEntwicklungA001>}, {21210, "A001", Planes16<BMBildEntwicklungA001>},
        {4711, "A001", Planes16<BMBildEntwicklungA001>},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        Development d;
        d.HandTo(facade);
        ASSERT_TRUE(facade.satz21001.changed);
        Rgb out(kRows, kCols, 3);
        EXPECT_EQ(facade.BMBildEntwicklung(c.code, &d.mosaic, &out), 0);
        const BareRun bare = c.bare();
        EXPECT_EQ(Bytes(out), bare.bytes) << c.name;
        EXPECT_EQ(Names(*facade.collectingTable), bare.steps) << c.name;
        EXPECT_EQ(Steps(*facade.stepTable),
                  (std::vector<StepEntry>{{0, "Start : 12 16 0 0"}, {1, "Ende : 12 16 0 0"}}));
        EXPECT_FALSE(facade.satz21001.changed);
        EXPECT_FALSE(facade.interpolationRunning);
    }
}

TEST_F(DevelopmentOperationsTest, TheRgbEntryRunsTheRgbColumnOfItsCode)
{
    const struct {
        int code;
        const char* name;
        std::function<BareRun()> bare;
    } cases[] = {
        {21002, "A001", Rgb8Bytes<BMBildEntwicklungA001>}, {21005, "A004", Rgb8Bytes<BMBildEntwicklungA004>},
        {21103, "B001", Rgb8Bytes<BMBildEntwicklungB001>}, {21105, "B003", Rgb8Bytes<BMBildEntwicklungB003>},
        {21111, "B009", Rgb8Bytes<BMBildEntwicklungB009>}, {21203, "C001", Rgb8Bytes<BMBildEntwicklungC001>},
        {21210, "C008", Rgb8Bytes<BMBildEntwicklungC008>}, {21112, "A001", Rgb8Bytes<BMBildEntwicklungA001>},
        {4711, "A001", Rgb8Bytes<BMBildEntwicklungA001>},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        Development d;
        d.HandTo(facade);
        Rgb8 out(kRows, kCols, 3);
        EXPECT_EQ(facade.BMBildEntwicklungRGB8(c.code, &d.mosaic, &out), 0);
        const BareRun bare = c.bare();
        EXPECT_EQ(out.Bytes(), bare.bytes) << c.name;
        EXPECT_EQ(Names(*facade.collectingTable), bare.steps) << c.name;
        EXPECT_EQ(StepNames(*facade.stepTable), (std::vector<std::string>{"Start", "Ende"}));
        EXPECT_FALSE(facade.satz21001.changed);
        EXPECT_FALSE(facade.interpolationRunning);
    }
}

TEST_F(DevelopmentOperationsTest, UniformGreyWithTheIdentityStaysGreyInAllThreePlanes)
{
    std::vector<int> ints(20, 0);
    std::vector<double> doubles(20, 0.0);
    ints[1] = 16383;
    const std::vector<double> identity{1, 1, 1, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    std::copy(identity.begin(), identity.end(), doubles.begin());
    facade.SetParameter(21001, ints.data(), doubles.data());
    Bayer green(kRows, kCols);
    Rgb half(kRows / 2, kCols / 2);
    void* values[4] = {&green, &half, nullptr, nullptr};
    facade.SetZeigerParameter(21001, values);
    Bayer mosaic(kRows, kCols, 1234);
    Rgb out(kRows, kCols, 3);
    ASSERT_EQ(facade.BMBildEntwicklung(21002, &mosaic, &out), 0);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(out.Plane(i), std::vector<uint16_t>(kRows * kCols, 1234)) << i;
}

TEST_F(DevelopmentOperationsTest, AVariantsFailureIsReturnedWithTheFlagsCleared)
{
    Development d;
    d.HandTo(facade);
    CI2Matrix refused;
    refused.Init(-2, kCols, d.mosaic.data);
    Rgb out(kRows, kCols, 3);
    EXPECT_EQ(facade.BMBildEntwicklung(21008, &refused, &out), gravimund::kAllocationFailed);
    EXPECT_EQ(out.Plane(1), std::vector<uint16_t>(kRows * kCols, 3));
    EXPECT_FALSE(facade.satz21001.changed);
    EXPECT_FALSE(facade.interpolationRunning);
    EXPECT_EQ(facade.BMBildEntwicklung(21002, nullptr, &out), gravimund::kNotServed);
}

TEST_F(DevelopmentOperationsTest, CellSizeAndDescription)
{
    EXPECT_EQ(facade.GetZellenGroesse(21008), 8);
    EXPECT_EQ(facade.GetZellenGroesse(21007), 4);
    EXPECT_EQ(facade.GetZellenGroesse(-1), 4);

    BMBildEntwicklungA001 a001;
    BMBildEntwicklungB003 b003;
    char expected[300] = {};
    int expectedLength = 0;
    const struct {
        int code;
        int capacity;
        std::function<int(int, int*, char*)> bare;
    } cases[] = {
        {21002, 109, [&](int n, int* l, char* t) { return a001.GetBeschreibung(n, l, t); }},
        {21002, 56, [&](int n, int* l, char* t) { return a001.GetBeschreibung(n, l, t); }},
        {21105, 300, [&](int n, int* l, char* t) { return b003.GetBeschreibung(n, l, t); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.capacity);
        std::memset(expected, 0, sizeof expected);
        c.bare(c.capacity, &expectedLength, expected);
        char text[300] = {};
        int count = -1;
        EXPECT_EQ(facade.GetBMBildEntwicklungBeschreibung(c.code, c.capacity, &count, text), 0);
        EXPECT_EQ(count, expectedLength);
        EXPECT_STREQ(text, expected);
    }
    char text[200] = {};
    int count = 0;
    facade.GetBMBildEntwicklungBeschreibung(21002, 109, &count, text);
    EXPECT_EQ(count, 108);
    facade.GetBMBildEntwicklungBeschreibung(21002, 56, &count, text);
    EXPECT_EQ(count, 0);
}

}  // namespace
