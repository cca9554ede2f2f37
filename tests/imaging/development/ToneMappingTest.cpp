// Tone mapping per input kind on small images with hand-worked values.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "imaging/development/CToneMapping.h"

namespace {

// Each test sets up a CToneMapping with SetParameter and then Init, runs one of its mapping calls
// and compares the samples with values worked out by hand. The Map helper owns the output buffer
// and prefills it with this sentinel, so a sample that was not written stands out from a mapped 0.
// Some tests also read the mean, the luminance or the smoothed luminance that the run leaves in
// the object, so those checks must follow the mapping call.
constexpr uint16_t kUntouched = 0xBEEF;

// The input is untyped because the kind given to Init decides how it is read. The outputs argument
// counts 16-bit samples, so a 2 x 2 RGB image needs 12. EXPECT_EQ does not stop the test, so the
// buffer is returned even when the call fails.
std::vector<uint16_t> Map(CToneMapping& mapping, const void* input, size_t outputs, bool local = false)
{
    std::vector<uint16_t> out(outputs, kUntouched);
    EXPECT_EQ(local ? mapping.ToneMapLocal(input, out.data()) : mapping.ToneMap(input, out.data()), 0);
    return out;
}

// Mean 1000 with k = 1: v / (v + 1000) of full scale.
TEST(ToneMapping, TheGlobalOperatorDividesByTheScaledMean)
{
    CToneMapping mapping;
    mapping.SetParameter(1.0, 1.0, 0);
    mapping.Init(2, 2, 1, 0);
    // The mean is (1000 + 3000) / 4 = 1000. The first pixel gives 1000 / 2000 · 65535 = 32767.5
    // and the second 3000 / 4000 · 65535 = 49151.25, both cut to an integer.
    const uint16_t grey16[4] = {1000, 3000, 0, 0};
    EXPECT_EQ(Map(mapping, grey16, 4), (std::vector<uint16_t>{32767, 49151, 0, 0}));
    EXPECT_DOUBLE_EQ(mapping.m_dMittelwert, 1000.0);

    mapping.Init(2, 2, 0, 0);
    // The mean is now 10. The operator depends on the ratio of value to mean alone, so the results
    // match the 16-bit image without any scaling to 16 bits.
    const uint8_t grey8[4] = {10, 30, 0, 0};
    EXPECT_EQ(Map(mapping, grey8, 4), (std::vector<uint16_t>{32767, 49151, 0, 0}));

    // RGB grey pixels have their own value as luminance; with p = 0 every channel takes T.
    mapping.SetParameter(1.0, 0.0, 0);
    // Planar layout: four red samples, then four green, then four blue.
    const uint16_t rgb16[12] = {1000, 3000, 0, 0, 1000, 3000, 0, 0, 1000, 3000, 0, 0};
    mapping.Init(2, 2, 5, 0);
    EXPECT_EQ(Map(mapping, rgb16, 12), (std::vector<uint16_t>{32767, 49151, 0, 0, 32767, 49151, 0, 0, 32767,
                                                             49151, 0, 0}));
    const uint8_t rgb8[12] = {10, 30, 0, 0, 10, 30, 0, 0, 10, 30, 0, 0};
    mapping.Init(2, 2, 4, 0);
    EXPECT_EQ(Map(mapping, rgb8, 12)[1], 49151);
}

// One cell of TL 1000, TR 2000, BL 3000, BR 4000: the luminance names which sample is red.
TEST(ToneMapping, TheBayerLayoutPlacesRedAndBlue)
{
    struct Case {
        int layout;
        uint16_t luminance;
    };
    // Both green samples average to 2500 in every layout, so red and blue alone make the
    // difference. Layout 0 has red 1000 and blue 4000: 0.299 · 1000 + 0.587 · 2500 + 0.114 · 4000
    // = 2222.5, cut to 2222. Layouts 1, 2 and 3 move red to the top right, bottom right and bottom
    // left.
    const Case cases[] = {{0, 2222}, {1, 2407}, {2, 2777}, {3, 2592}};
    const uint16_t mosaic16[4] = {1000, 2000, 3000, 4000};
    const uint8_t mosaic8[4] = {10, 20, 30, 40};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.layout);
        CToneMapping mapping;
        mapping.SetParameter(1.0, 1.0, 0);
        mapping.Init(2, 2, 3, test.layout);
        const auto out = Map(mapping, mosaic16, 4);
        EXPECT_EQ(mapping.m_pLuminanz[0], test.luminance);
        // With p = 1 each sample gives 65535 · c / (Y + k·Y).
        EXPECT_EQ(out[3], static_cast<uint16_t>(65535.0 * (0.5 * (4000.0 / test.luminance))));
        mapping.Init(2, 2, 2, test.layout);
        Map(mapping, mosaic8, 4);
        // The integer division matches the cut in the 8-bit luminance: 2777 / 100 and 27.775 both
        // become 27.
        EXPECT_EQ(mapping.m_pLuminanz[0], test.luminance / 100);
    }
}

// A gradient Y = x + 20 y keeps its value under a box mean; the border repeats the nearest
// computed values.
TEST(ToneMapping, TheLocalMeanFillsItsBorderFromTheComputedPart)
{
    // The window is symmetric and the values are linear, so each mean equals its centre, as at (5,
    // 5): 5 + 100 + 1 = 106. The added 1 keeps the first luminance above 0.
    std::vector<uint16_t> gradient(400);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            gradient[size_t(y) * 20 + x] = static_cast<uint16_t>(x + 20 * y + 1);
    CToneMapping mapping;
    mapping.SetParameter(1.0, 1.0, 1);
    mapping.Init(20, 20, 1, 0);
    Map(mapping, gradient.data(), 400, true);
    const auto s = [&](int x, int y) { return mapping.m_pLuminanzGlatt[size_t(y) * 20 + x]; };
    EXPECT_EQ(s(5, 5), 106);
    // Filter 1 has radius 2, so means exist for columns and rows 2 to 17. Outside that range each
    // coordinate is clamped to it separately.
    EXPECT_EQ(s(0, 0), s(2, 2));
    EXPECT_EQ(s(1, 7), s(2, 7));
    EXPECT_EQ(s(19, 19), s(17, 17));
    EXPECT_EQ(s(18, 3), s(17, 3));
    EXPECT_EQ(s(4, 0), s(4, 2));
    EXPECT_EQ(s(4, 19), s(4, 17));
    EXPECT_EQ(s(17, 17), 17 + 340 + 1);
}

TEST(ToneMapping, TheFilterSetsTheWindow)
{
    struct Case {
        int filter;
        int radius;
        uint16_t mean;  // 2500 spread over the window
    };
    // The window has (2 · radius + 1)² pixels: 2500 / 25 = 100 for filter 1, and 2500 / 121 =
    // 20.66, cut to 20, for filter 4.
    for (const Case test : {Case{1, 2, 100}, Case{4, 5, 20}}) {
        SCOPED_TRACE(test.filter);
        std::vector<uint16_t> impulse(900, 0);
        // Row 15, column 15 is far enough inside that no window touching the impulse is cut by the
        // border, even with radius 5.
        impulse[15 * 30 + 15] = 2500;
        CToneMapping mapping;
        mapping.SetParameter(1.0, 1.0, test.filter);
        mapping.Init(30, 30, 1, 0);
        const auto out = Map(mapping, impulse.data(), 900, true);
        // The two neighbouring checks fix the window's edge: the impulse still counts at the
        // radius and no longer one pixel further.
        EXPECT_EQ(mapping.m_pLuminanzGlatt[15 * 30 + 15 + test.radius], test.mean);
        EXPECT_EQ(mapping.m_pLuminanzGlatt[15 * 30 + 15 + test.radius + 1], 0);
        // A pixel much brighter than its neighbourhood goes beyond 1 and is limited.
        EXPECT_EQ(out[15 * 30 + 15], 65535);
        EXPECT_EQ(out[0], 0);
    }
}

TEST(ToneMapping, ThreePlanesMapAsOneImageOfThePlanes)
{
    std::vector<uint16_t> planes(3 * 64);
    for (size_t i = 0; i < planes.size(); ++i)
        planes[i] = static_cast<uint16_t>((i * 733) % 5000);
    for (int filter : {0, 2}) {
        SCOPED_TRACE(filter);
        CToneMapping mapping;
        mapping.SetParameter(0.8, 0.7, filter);
        mapping.Init(8, 8, 5, 0);
        const auto whole = Map(mapping, planes.data(), planes.size(), filter != 0);
        std::vector<uint16_t> red(64), green(64), blue(64);
        // This call also runs with filter 0, where its result has to equal the global mapping held
        // in whole.
        ASSERT_EQ(mapping.ToneMapRGBLocal(planes.data(), planes.data() + 64, planes.data() + 128, red.data(),
                                          green.data(), blue.data()),
                  0);
        EXPECT_EQ(std::vector<uint16_t>(whole.begin(), whole.begin() + 64), red);
        EXPECT_EQ(std::vector<uint16_t>(whole.begin() + 128, whole.end()), blue);
        if (filter == 0) {
            std::vector<uint16_t> global(64);
            mapping.ToneMapRGB(planes.data(), planes.data() + 64, planes.data() + 128, global.data(), green.data(),
                               blue.data());
            EXPECT_EQ(global, red);
        }
    }
}

// Luminance 0 (also with a mean of 0) maps to 0; unsupported kinds, layouts, filters and images
// smaller than the window are refused with nothing written.
TEST(ToneMapping, ZerosAndUnsupportedInputs)
{
    const std::vector<uint16_t> zeros(36, 0);
    CToneMapping mapping;
    mapping.SetParameter(1.0, 1.0, 0);
    mapping.Init(6, 6, 1, 0);
    EXPECT_EQ(Map(mapping, zeros.data(), 36), std::vector<uint16_t>(36, 0));
    mapping.Init(6, 6, 3, 0);
    EXPECT_EQ(Map(mapping, zeros.data(), 36), std::vector<uint16_t>(36, 0));
    mapping.SetParameter(1.0, 1.0, 1);
    mapping.Init(6, 6, 1, 0);
    EXPECT_EQ(Map(mapping, zeros.data(), 36, true), std::vector<uint16_t>(36, 0));

    struct Refused {
        const char* name;
        int kind, layout, filter;
        bool local;
    };
    // Each row breaks one condition. A 6 x 6 mosaic has just 3 x 3 cells, so the 5-pixel window
    // that suits a 6 x 6 grey image is too large for it.
    const Refused cases[] = {
        {"kind 6", 6, 0, 0, false},        {"layout 4", 3, 4, 0, false}, {"window 11 on 6", 1, 0, 4, true},
        {"filter 5", 1, 0, 5, true},       {"mosaic cells 3 x 3 with window 5", 3, 0, 1, true},
    };
    for (const Refused& test : cases) {
        SCOPED_TRACE(test.name);
        std::vector<uint16_t> out(36, kUntouched);
        // The object is shared by all cases, so each one sets its parameters and size anew.
        mapping.SetParameter(1.0, 1.0, test.filter);
        mapping.Init(6, 6, test.kind, test.layout);
        const int result = test.local ? mapping.ToneMapLocal(zeros.data(), out.data())
                                      : mapping.ToneMap(zeros.data(), out.data());
        EXPECT_EQ(result, 1);
        EXPECT_EQ(out, std::vector<uint16_t>(36, kUntouched));
    }
    // Kind 1 is a single grey plane, so the three-plane call is refused.
    mapping.Init(6, 6, 1, 0);
    std::vector<uint16_t> out(36);
    EXPECT_EQ(mapping.ToneMapRGB(zeros.data(), zeros.data(), zeros.data(), out.data(), out.data(), out.data()), 1);
}

}  // namespace
