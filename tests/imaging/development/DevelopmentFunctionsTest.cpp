// The development functions as one-step pipelines over small images: the dark and white images
// with their staleness rules, the Bayer-domain functions, the tone tables, demosaicing without
// parts, the RGB, HighFrame and scan functions, and a whole pipeline against the same facade
// operations called directly.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "imaging/algorithms/BildAlgorithmenInterface.h"
#include "imaging/base/C3I2Matrizen.h"
#include "imaging/base/CBereich.h"
#include "imaging/base/CI2Matrix.h"
#include "imaging/base/CTimeTable.h"
#include "imaging/development/BildEntwicklungInterface1.h"
#include "imaging/development/ScanRaster.h"
#include "imaging/facade/ZaleqInterpolationsInterface.h"
#include "tests/imaging/development/DevelopmentTestImages.h"

namespace {

using namespace development_test;

// Block 4000 (or 6000) with some ints and doubles changed.
void Change(BildEntwicklungInterface1& object, int id, std::vector<std::pair<int, int>> ints,
            std::vector<std::pair<int, double>> doubles = {})
{
    // The block is read first so that entries not named by the caller go back with the values they
    // had. The indices are not checked: ints must stay below 14 and doubles below 6.
    int i[14] = {};
    double d[6] = {};
    object.GetParameter(id, i, d);
    for (auto [k, v] : ints)
        i[k] = v;
    for (auto [k, v] : doubles)
        d[k] = v;
    object.SetParameter(id, i, d);
}

// Block 6000 works in both directions: the tests set it as the state of the next run and read from
// it what the run reports. k must be below 8.
int InOut(BildEntwicklungInterface1& object, int k)
{
    int i[8] = {};
    double d[6] = {};
    object.GetParameter(6000, i, d);
    return i[k];
}

// Fixture with one development object per test, so parameters, references and filter state carry
// over between the runs inside a test but not from one test to the next.
class DevelopmentFunctions : public testing::Test {
protected:
    // A Bayer pipeline of one function, with function 0 as the Bayer-to-RGB step the shading
    // images are prepared for.
    void BayerStep(int function)
    {
        // A step list is the number of steps followed by four values for each step, of which the
        // first is the function. In the demosaicing list below, the third of the four, 2133, is
        // the interpolation.
        Set(object, 1000, {1, function, 0, 0, 0});
        Set(object, 3000, {1, 0, 0, 2133, 0});
    }
    int Run(Bayer& image) { return object.EntwicklungBM(&image); }
    // The current state block: largest grey value and exposure.
    void State(int grey, int exposure) { Change(object, 6000, {{2, grey}, {4, exposure}}); }

    BildEntwicklungInterface1 object;
};

TEST_F(DevelopmentFunctions, DarkImageIsWeighedBetweenItsReferences)
{
    struct Case {
        const char* name;
        int exposure1, exposure2, current;
        int grey, currentGrey;
        uint16_t dark1, dark2;
        int expected;  // −1: not prepared
    };
    // The dark image is interpolated linearly over exposure: 30000 lies halfway between 10000 and
    // 50000, so 100 and 300 give 200, and 10003 between 10000 and 10004 gives 100 + 3/4 * 200 =
    // 250. For differing grey ranges, 1000 shifted left by 2 is 4000, while 5000 would become
    // 20000 and is clipped to 16383.
    const Case cases[] = {
        {"between: weights 5 and 5", 10000, 50000, 30000, 16383, 16383, 100, 300, 200},
        {"above the second: the second alone", 10000, 50000, 60000, 16383, 16383, 100, 300, 300},
        {"below the first: none", 10000, 50000, 5000, 16383, 16383, 100, 300, -1},
        {"weights of 0: the exact differences", 10000, 10001, 10000, 16383, 16383, 100, 300, 100},
        {"weights of 0, nearer the second", 10000, 10004, 10003, 16383, 16383, 100, 300, 250},
        {"data of 16383 from references of 4095: shifted left 2", 10, 20, 20, 4095, 16383, 0, 1000, 4000},
        {"... and clipped", 10, 20, 20, 4095, 16383, 0, 5000, 16383},
        {"data of 4095 from references of 16383: shifted right 2", 10, 20, 20, 16383, 4095, 0, 1000, 250},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        object.InitParameter();
        BayerStep(1);
        Bayer ref1(4, 4, c.dark1);
        Bayer ref2(4, 4, c.dark2);
        // A reference is set without an exposure of its own: it takes grey value and exposure from
        // the state block at that moment. State therefore has to come before each reference, and
        // once more before the run for the image itself.
        State(c.grey, c.exposure1);
        object.SetSchwarzReferenz1(&ref1);
        State(c.grey, c.exposure2);
        object.SetSchwarzReferenz2(&ref2);
        State(c.currentGrey, c.current);
        Bayer image(4, 4, 20000);
        const int result = Run(image);
        // Entry 5 reports which shading was prepared: 1 for dark and -1 for none. In the latter
        // case the run returns 2 and has to leave the samples as they were.
        const int shading = InOut(object, 5);
        CI2Matrix dark;
        object.GetSchwarzBild(&dark);
        if (c.expected < 0) {
            EXPECT_EQ(result, 2);
            EXPECT_EQ(shading, -1);
            EXPECT_EQ(image.Samples(), std::vector<uint16_t>(16, 20000));
        } else {
            EXPECT_EQ(result, 0);
            EXPECT_EQ(shading, 1);
            ASSERT_NE(dark.data, nullptr);
            EXPECT_EQ(std::vector<uint16_t>(dark.data, dark.data + 16), std::vector<uint16_t>(16, c.expected));
        }
    }
}

TEST_F(DevelopmentFunctions, DarkImageStaysUntilExposureGeometryOrStepChange)
{
    BayerStep(1);
    Bayer ref1(4, 4, 100);
    Bayer ref2(4, 4, 300);
    State(16383, 10000);
    object.SetSchwarzReferenz1(&ref1);
    State(16383, 50000);
    object.SetSchwarzReferenz2(&ref2);
    State(16383, 30000);
    Bayer image(4, 4, 1000);
    ASSERT_EQ(Run(image), 0);
    // One pixel stands for the whole image because both references are uniform. The call also
    // writes the state the dark image was made for back into block 6000, so the exposure has to be
    // set again before a run that needs another one.
    const auto dark = [&] {
        CI2Matrix out;
        object.GetSchwarzBild(&out);
        return out.data[0];
    };
    EXPECT_EQ(dark(), 200);
    // The references are views: changed data reaches the dark image only once it is stale.
    ref2.Fill(500);
    image.Fill(1000);
    State(16383, 30000);
    Run(image);
    EXPECT_EQ(dark(), 200);
    // The new exposure makes the dark image stale. It equals that of the second reference, so the
    // refilled value 500 arrives without a share of the first.
    State(16383, 50000);
    Run(image);
    EXPECT_EQ(dark(), 500);
    // Reading the dark image hands back the state it was made for.
    State(16383, 7);
    CI2Matrix out;
    object.GetSchwarzBild(&out);
    EXPECT_EQ(InOut(object, 4), 50000);
    // Another sensor position cuts the references at it.
    Bayer wide(4, 6, 0);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 6; ++c)
            wide.data[r * 6 + c] = static_cast<uint16_t>(10 * c);
    State(16383, 10000);
    object.SetSchwarzReferenz1(&wide);
    object.SetSchwarzReferenz2(&wide);
    // The 2 in entry 6 moves the cut two columns to the right. Each row of the wide reference
    // holds 0, 10, 20, 30, 40, 50, so the four columns left are 20, 30, 40, 50. Both references
    // are the same image, so the weighting cannot change these values.
    Change(object, 6000, {{6, 2}, {7, 0}});
    ASSERT_EQ(Run(image), 0);
    object.GetSchwarzBild(&out);
    EXPECT_EQ(out.cols, 4);
    EXPECT_EQ(out.data[0], 20);
    EXPECT_EQ(out.data[3], 50);
}

TEST_F(DevelopmentFunctions, ShadingByType)
{
    Bayer image(4, 4, 1234);
    BayerStep(28);
    // No reference has been set yet, so types 1 to 3 have nothing to apply and return 2, as does
    // the unknown type 9. Type 0 asks for no shading and succeeds. The samples stay untouched in
    // all five cases.
    for (auto [type, result] : std::vector<std::pair<int, int>>{{0, 0}, {1, 2}, {2, 2}, {3, 2}, {9, 2}}) {
        SCOPED_TRACE(type);
        Change(object, 4000, {{7, type}});
        EXPECT_EQ(Run(image), result);
        EXPECT_EQ(image.Samples(), std::vector<uint16_t>(16, 1234));
    }
    // A white reference alone: function 3 falls back to white shading.
    Bayer white(4, 4, 8000);
    State(16383, 0);
    object.SetWeissReferenz(&white);
    Change(object, 4000, {{7, 3}});
    EXPECT_EQ(Run(image), 0);
    // 2 stands for white shading alone, in contrast to the 1 that a dark image reports.
    EXPECT_EQ(InOut(object, 5), 2);
    CI2Matrix gain;
    object.GetWeissBild(&gain);
    ASSERT_NE(gain.data, nullptr);
    EXPECT_EQ(gain.rows, 4);
}

TEST_F(DevelopmentFunctions, OffsetAndWhiteCorrectionsReportWhatTheyApplied)
{
    Bayer image(4, 4, 1000);
    Change(object, 4000, {{0, 64}});
    // The black offset carried in the state has to shrink with the samples: 1000 - 64 = 936 in the
    // image and 100 - 64 = 36 in entry 0 after the run.
    Change(object, 6000, {{0, 100}});
    BayerStep(44);
    EXPECT_EQ(Run(image), 0);
    EXPECT_EQ(image.Samples(), std::vector<uint16_t>(16, 936));
    EXPECT_EQ(InOut(object, 0), 36);

    Change(object, 4000, {{0, 0}}, {{0, 2.0}, {1, 1.0}, {2, 0.5}, {4, 6500.0}, {5, 0.01}});
    // The order matters: 29 leaves the temperature 6500 in the report, so the last check holds for
    // 31 only if that function writes a temperature of its own. The factors 2.0 and 0.5 are in
    // turn expected from the three functions that take them from block 4000.
    for (int function : {15, 30, 29, 31}) {
        SCOPED_TRACE(function);
        BayerStep(function);
        EXPECT_EQ(Run(image), 0);
        int i[8] = {};
        double d[6] = {};
        object.GetParameter(6000, i, d);
        if (function == 29) {
            // The factors come from the block's temperature and tint, which it reports.
            EXPECT_EQ(d[4], 6500.0);
            EXPECT_EQ(d[5], 0.01);
        } else {
            EXPECT_EQ(d[0], 2.0);
            EXPECT_EQ(d[2], 0.5);
        }
        if (function == 30 || function == 31) {
            EXPECT_NE(d[4], 6500.0);
        }
    }
}

TEST_F(DevelopmentFunctions, TemporalLowPassInitialisesThenSteps)
{
    BayerStep(22);
    Bayer image(4, 4, 1000);
    ASSERT_EQ(Run(image), 0);
    int bits[8] = {};
    double none[1] = {};
    object.TeilAlgorithmen(0)->GetParameter(1100, bits, none);
    EXPECT_EQ(bits[1], 14);
    EXPECT_EQ(image.data[0], 1000);
    // The next run steps: the new frame is blended with the average.
    image.Fill(1010);
    Run(image);
    // Only the direction is checked: the average still holds 1000 from the first frame, so a blend
    // with 1010 has to end below 1010.
    EXPECT_LT(image.data[0], 1010);
    // A run without the filter in between, or a reset, starts again with the frame as it is.
    BayerStep(44);
    Run(image);
    BayerStep(22);
    image.Fill(1010);
    Run(image);
    // An average kept from the earlier frames would have pulled this value below 1010. Getting
    // exactly 1010 shows that the filter started afresh.
    EXPECT_EQ(image.data[0], 1010);
    image.Fill(1020);
    object.ResetDurchlauf();
    Run(image);
    EXPECT_EQ(image.data[0], 1020);
    image.Fill(1030);
    // The run after the reset has filled the average with 1020, so this one blends again and stays
    // below 1030.
    Run(image);
    EXPECT_LT(image.data[0], 1030);
}

TEST_F(DevelopmentFunctions, DefectCorrectionsLeaveTheImageWithoutTheirFacade)
{
    // Without a defect list function 4 does not touch the facade's set 503.
    ZaleqInterpolationsInterface* facade = object.TeilInterpolation(0);
    int nInts = 0;
    int nDoubles = 0;
    facade->GetParameterLen(503, &nInts, &nDoubles);
    // The extra element keeps data() a usable pointer even when the set reports a length of 0.
    std::vector<int> before(static_cast<size_t>(nInts) + 1);
    std::vector<double> doubles(static_cast<size_t>(nDoubles) + 1);
    facade->GetParameter(503, before.data(), doubles.data());
    // The new values differ from what set 503 holds now, so if function 4 passed them on, the
    // second read would show it.
    Change(object, 4000, {{5, before[0] + 11}, {6, before[1] + 12}});
    BayerStep(4);
    Bayer image(4, 4, 10);
    EXPECT_EQ(Run(image), 0);
    std::vector<int> after(before.size());
    facade->GetParameter(503, after.data(), doubles.data());
    EXPECT_EQ(after, before);
    BayerStep(5);
    EXPECT_EQ(Run(image), 0);
    EXPECT_EQ(image.Samples(), std::vector<uint16_t>(16, 10));
}

TEST_F(DevelopmentFunctions, DemosaicingCopiesWhenTheImageIsNotLargerThanItsBorder)
{
    const int border = object.TeilInterpolation(0)->GetMaxRand(2133);
    // Two sizes bracket the limit: 2 * border + 2 still falls back to the copy and 2 * border + 6
    // is interpolated. The copy puts the raw mosaic into all three planes, returns 3 and leaves
    // its own entry in the log.
    const int narrow = 2 * border + 2;
    Set(object, 3000, {1, 0, 0, 2133, 0});
    Bayer mosaic(narrow, narrow, 321);
    Rgb out(narrow, narrow, 0);
    EXPECT_EQ(object.Entwicklung(&mosaic, &out), 3);
    for (int p = 0; p < 3; ++p)
        EXPECT_EQ(out.Plane(p), mosaic.Samples());
    EXPECT_TRUE(HasEntry(object, "Copy ProcessingBM_RGB_I2_Interpolation ", 1));

    Bayer large(narrow + 4, narrow + 4, 321);
    Rgb big(narrow + 4, narrow + 4, 0);
    EXPECT_EQ(object.Entwicklung(&large, &big), 0);
    EXPECT_FALSE(HasEntry(object, "Copy ProcessingBM_RGB_I2_Interpolation ", 1));
}

TEST_F(DevelopmentFunctions, ToneCurvesAreComposedAndRebuiltWhenTheirInputsChange)
{
    int n = 0;
    // The return value is 0 even though 100 entries do not suffice. Only the negative n tells the
    // caller, who has to check it before using the tables.
    EXPECT_EQ(object.GetTonwertKurven(100, n, nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(n, -16383);

    // A gamma curve over the identity base: the table is the curve, its inverse undoes it.
    Change(object, 4000, {{1, 0}, {2, 1023}}, {{3, 0.5}});
    std::vector<int> basis(1024), rgb(1024), invers(1024), kurve(1024);
    object.GetTonwertKurven(1024, n, basis.data(), rgb.data(), invers.data(), kurve.data());
    ASSERT_EQ(n, 1024);
    // The expected curve comes from a separate algorithm object, so it shares no cached table with
    // the object under test. It is widened to int because GetTonwertKurven delivers ints.
    const auto gamma = [](double g) {
        std::unique_ptr<BildAlgorithmenInterface> a(CreateBildAlgorithmenInterface(16383));
        std::vector<uint16_t> t(1024);
        a->LutGamma(1023, g, t.data(), 0);
        return std::vector<int>(t.begin(), t.end());
    };
    EXPECT_EQ(basis[500], 500);
    EXPECT_EQ(rgb, gamma(0.5));
    EXPECT_EQ(invers[rgb[50]], 50);
    EXPECT_EQ(kurve[50], 50);
    // Inverting the gamma and a new gamma both rebuild.
    Change(object, 4000, {{10, 1}});
    object.GetTonwertKurven(1024, n, nullptr, rgb.data(), nullptr, nullptr);
    // Inverting turns the exponent 0.5 into 1 / 0.5 = 2.0.
    EXPECT_EQ(rgb, gamma(2.0));
    Change(object, 4000, {{10, 0}}, {{3, 1.0}});
    object.GetTonwertKurven(1024, n, nullptr, rgb.data(), nullptr, nullptr);
    EXPECT_EQ(rgb[256], 256);
    // A changed base set rebuilds the base: a gamma of 2 as the base, composed with the identity.
    int curve[2] = {2, 0};
    double d[40] = {0, 0, 2.0};
    object.TeilAlgorithmen(0)->SetParameter(1400, curve, d);
    object.GetTonwertKurven(1024, n, basis.data(), rgb.data(), nullptr, nullptr);
    // The gamma was set to 1.0 above, so the composed table has to equal the new base. The check
    // after it makes sure that the base is no longer the identity, where 512 would stay 512.
    EXPECT_EQ(rgb[512], basis[512]);
    EXPECT_LT(basis[512], 512);

    // The RGB tone table on the planes, and the state it leaves.
    Set(object, 2000, {1, 14, 0, 0, 0});
    Rgb image(2, 2, 512);
    EXPECT_EQ(object.EntwicklungRGB(&image), 0);
    EXPECT_EQ(image.plane2[3], basis[512]);
    EXPECT_EQ(InOut(object, 1), 0);
    // The largest grey value in the state follows the table: it becomes what the table gives for
    // the old maximum, 1023.
    EXPECT_EQ(InOut(object, 2), basis[1023]);
}

TEST_F(DevelopmentFunctions, BayerTableIsStretchedAboveTheBlackOffsetFromItsFreshForm)
{
    constexpr int n = 16383;
    // Maps the range from o to n onto 0 to n. For 8000 and an offset of 1000 this is 16383 / 15383
    // * 7000 = 7455.05, cut to 7455, and 500 turns negative and is clamped to 0. The division has
    // to stay first, since truncation can expose a difference in the last digit.
    const auto stretched = [](int i, int o) {
        const double x = std::trunc(static_cast<double>(n) / (n - o) * (i - o));
        return static_cast<uint16_t>(std::clamp(x, 0.0, static_cast<double>(n)));
    };
    BayerStep(43);
    Change(object, 4000, {{0, 1000}, {12, 1}});
    Bayer image(2, 2, 0);
    const uint16_t samples[4] = {500, 1000, 8000, 16383};
    std::copy(samples, samples + 4, image.data);
    EXPECT_EQ(Run(image), 0);
    EXPECT_EQ(image.Samples(), (std::vector<uint16_t>{0, 0, stretched(8000, 1000), stretched(16383, 1000)}));
    // A new offset stretches the unstretched table again, not the stretched one.
    Change(object, 4000, {{0, 2000}});
    // The run overwrites the image in place, so each check needs the original samples again.
    std::copy(samples, samples + 4, image.data);
    Run(image);
    // From the unstretched table this is 16383 / 14383 * 6000, cut to 6834.
    EXPECT_EQ(image.data[2], stretched(8000, 2000));
    // Without the stretch the table is the base again.
    Change(object, 4000, {{12, 0}});
    std::copy(samples, samples + 4, image.data);
    Run(image);
    EXPECT_EQ(image.Samples(), std::vector<uint16_t>(samples, samples + 4));
    // Combined with the curve (gamma 0.5).
    Change(object, 4000, {{1, 0}, {11, 1}}, {{3, 0.5}});
    std::copy(samples, samples + 4, image.data);
    Run(image);
    std::unique_ptr<BildAlgorithmenInterface> a(CreateBildAlgorithmenInterface(n));
    std::vector<uint16_t> curve(n + 1);
    a->LutGamma(n, 0.5, curve.data(), 0);
    EXPECT_EQ(image.data[2], curve[8000]);
}

TEST_F(DevelopmentFunctions, RgbFunctionsWorkInPlaceExceptTheFilters)
{
    Rgb image(4, 4, 1000);
    Change(object, 4000, {{0, 64}});
    Change(object, 6000, {{0, 64}});
    Set(object, 2000, {1, 17, 0, 0, 0});
    EXPECT_EQ(object.EntwicklungRGB(&image), 0);
    EXPECT_EQ(image.Plane(1), std::vector<uint16_t>(16, 936));
    EXPECT_EQ(InOut(object, 0), 0);

    for (int function : {10, 11, 12, 13, 18, 38, 40, 42, 45, 8}) {
        SCOPED_TRACE(function);
        Set(object, 2000, {1, function, 0, 0, 0});
        EXPECT_EQ(object.EntwicklungRGB(&image), 0);
        // For these functions the caller's image is both the current image and the target, so the
        // result lies in it after the run.
        EXPECT_EQ(object.RGBAktuell(), &image);
        EXPECT_EQ(object.RGBZiel(), &image);
    }
    for (int function : {6, 7}) {
        SCOPED_TRACE(function);
        Set(object, 2000, {1, function, 0, 0, 0});
        EXPECT_EQ(object.EntwicklungRGB(&image), 0);
        // A filter cannot overwrite the samples it still reads, so its output becomes current in
        // the internal buffer while the caller's image remains the target. The two pointers differ
        // afterwards.
        EXPECT_EQ(object.RGBAktuell(), object.RGBPuffer());
        EXPECT_EQ(object.RGBZiel(), &image);
    }
}

TEST_F(DevelopmentFunctions, SamplingAndHighFrameWriteTheTargetAndMakeItCurrent)
{
    Bayer mosaic(8, 8, 400);
    Set(object, 3000, {1, 16, 0, 17006, 0});
    // One RGB pixel per 2x2 Bayer cell, so 8x8 becomes 4x4. In a uniform mosaic the value 400
    // survives the sampling.
    Rgb half(4, 4, 0);
    EXPECT_EQ(object.Entwicklung(&mosaic, &half), 0);
    EXPECT_EQ(object.RGBAktuell(), &half);
    EXPECT_EQ(half.Plane(0), std::vector<uint16_t>(16, 400));

    // A region no wider than the border: the copy fallback (same-size copies only).
    for (int function : {20, 21, 23, 24, 25, 26}) {
        SCOPED_TRACE(function);
        Set(object, 3000, {1, function, 0, 3014, 0});
        const int in[2] = {8, 8};
        int size[2] = {};
        // The output size depends on the step list, so it has to be asked for after Set and before
        // the target is created.
        object.GetAusgabeGroesse(in, size, 0);
        Rgb out(size[0], size[1], 7);
        EXPECT_EQ(object.Entwicklung(&mosaic, &out), 3);
        EXPECT_TRUE(HasEntry(object, "Copy ProcessingBM_RGB_I2_Highframe ", 1));
        EXPECT_EQ(object.RGBAktuell(), &out);
    }
    // Wide enough: the HighFrame interpolation of the read-out runs.
    Bayer wide(64, 64, 400);
    for (int function : {20, 21, 23, 24, 25, 26}) {
        SCOPED_TRACE(function);
        // Functions 24 and 26 take 3015, the other four 3014.
        Set(object, 3000, {1, function, 0, function <= 23 || function == 25 ? 3014 : 3015, 0});
        const int in[2] = {64, 64};
        int size[2] = {};
        object.GetAusgabeGroesse(in, size, 0);
        Rgb out(size[0], size[1], 7);
        EXPECT_NE(object.Entwicklung(&wide, &out), 3);
        EXPECT_FALSE(HasEntry(object, "Copy ProcessingBM_RGB_I2_Highframe ", 1));
        // An empty log would lack the copy entry too. The Start entry shows that the run was
        // recorded.
        EXPECT_TRUE(HasEntry(object, "Start", 0));
    }
}

TEST_F(DevelopmentFunctions, FastDevelopmentHandsItsValuesToTheFacade)
{
    Change(object, 4000, {{0, 16}, {3, 2}}, {{0, 1.5}});
    Set(object, 12000, {1, 36, 0, 2, 0});
    Bayer mosaic(8, 8, 100);
    Rgb out(8, 8, 0);
    EXPECT_EQ(object.ProcessingCI2(&mosaic, &out), 0);
    int ints[3] = {};
    double doubles[12] = {};
    void* pointers[4] = {};
    object.TeilInterpolation(0)->GetParameter(21001, ints, doubles);
    object.TeilInterpolation(0)->GetZeigerParameter(21001, pointers);
    EXPECT_EQ((std::vector<int>(ints, ints + 3)), (std::vector<int>{16, 16383, 2}));
    EXPECT_EQ(doubles[0], 1.5);
    EXPECT_EQ(pointers[1], object.RGBPuffer());
    // The buffer handed to the facade has half the size of the mosaic, 4 rows for 8.
    EXPECT_EQ(object.RGBPuffer()->rows, 4);
    EXPECT_NE(pointers[2], nullptr);
    int i[8] = {};
    double d[6] = {};
    object.GetParameter(6000, i, d);
    EXPECT_EQ(d[0], 1.5);
    EXPECT_EQ(i[1], 1);
}

TEST(ScanGrid, ExposuresLandRowByRowOrColumnByColumn)
{
    using gravimund::entwicklung::PlatzImRaster;
    using gravimund::entwicklung::ScanPlatz;
    struct Case {
        std::array<int, 3> raster;
        std::vector<std::pair<int, int>> places;
    };
    // The first number of the raster bounds y, the second x, and the third picks which runs first.
    // Exposure 3 in a raster of 3 and 2 lands at x = 3 % 2 = 1, y = 3 / 2 = 1 with order 0, and at
    // x = 3 / 3 = 1, y = 3 % 3 = 0 with order 1.
    const Case cases[] = {
        {{3, 2, 0}, {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {0, 2}, {1, 2}}},
        {{3, 2, 1}, {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {1, 2}}},
    };
    for (const Case& c : cases) {
        std::vector<std::pair<int, int>> places;
        for (int i = 0; i < 6; ++i) {
            ScanPlatz p;
            ASSERT_TRUE(PlatzImRaster(i, c.raster, p));
            places.emplace_back(p.x, p.y);
        }
        EXPECT_EQ(places, c.places);
    }
    ScanPlatz p;
    // An extent of 0 in either direction is refused, whichever order is chosen.
    EXPECT_FALSE(PlatzImRaster(0, {3, 0, 0}, p));
    EXPECT_FALSE(PlatzImRaster(0, {0, 2, 1}, p));
}

TEST_F(DevelopmentFunctions, ScanFunctionsClearAssembleAndReport)
{
    Set(object, 10000, {4, 32, 0, 15002, 0, 33, 0, 15002, 0, 34, 0, 15002, 0, 35, 0, 15002, 0});
    Set(object, 11000, {3, 2, 0});
    // Filled with 9 so that the zeros expected after a run without exposures can only come from
    // the clearing step.
    Rgb out(4, 4, 9);
    EXPECT_EQ(object.EntwicklungScan(0, nullptr, &out), 0);
    EXPECT_EQ(out.Plane(0), std::vector<uint16_t>(16, 0));
    EXPECT_EQ(object.Ebene()->data[15], 0);
    for (const char* entry : {"ProcessingRGGB_ScanComplete", "ProcessingRGGB_ScanBalance", "ProcessingRGGB_RGB_ScanOut"})
        EXPECT_TRUE(HasEntry(object, entry, 1)) << entry;

    // This vector owns the images and the next one holds plain pointers to them. Allocating each
    // image separately keeps those pointers valid while the vector grows.
    std::vector<std::unique_ptr<Bayer>> mosaics;
    std::vector<CI2Matrix*> exposures;
    for (int i = 0; i < 6; ++i) {
        mosaics.push_back(std::make_unique<Bayer>(4, 4, 10));
        exposures.push_back(mosaics.back().get());
    }
    EXPECT_EQ(object.EntwicklungScan(6, exposures.data(), &out), 0);
    for (int i = 1; i <= 6; ++i)
        EXPECT_TRUE(HasEntry(object, "ProcessingBMV_RGGB_ScanAssemble", i)) << i;
    // A grid without columns has no place for an exposure, and the border mirroring and the
    // balance refuse its period of 0 too.
    Set(object, 11000, {3, 0, 0});
    EXPECT_EQ(object.EntwicklungScan(6, exposures.data(), &out), 3);
    // The run returns 3 as a whole, yet the log still begins with 32, the first step in the list.
    EXPECT_EQ(Log(object)[0], (Record{32, 0, 15002, 0, 1, 0}));
}

TEST_F(DevelopmentFunctions, PipelineEqualsTheFacadeOperationsInOrder)
{
    // Large enough to interpolate.
    const int kSize = 2 * object.TeilInterpolation(0)->GetMaxRand(2133) + 6;
    constexpr int kMax = 16383;
    Bayer dark1(kSize, kSize, 40);
    Bayer dark2(kSize, kSize, 60);
    Bayer white(kSize, kSize, 0);
    Bayer mosaic(kSize, kSize, 0);
    // The periods 11 and 17 are odd, so the pattern shifts against the 2x2 Bayer cells and each
    // colour sees changing values. A skipped or swapped step would hardly go unnoticed in uniform
    // images.
    for (int i = 0; i < kSize * kSize; ++i) {
        white.data[i] = static_cast<uint16_t>(9000 + 37 * (i % 11));
        mosaic.data[i] = static_cast<uint16_t>(2000 + 53 * (i % 17) + 7 * i);
    }
    Change(object, 4000, {{0, 32}}, {{0, 1.25}, {1, 1.0}, {2, 0.75}});
    State(kMax, 100);
    object.SetSchwarzReferenz1(&dark1);
    // This state also stays in force for the run. Its exposure of 200 is that of the second
    // reference, so the dark image is dark2 alone, and the direct call below can pass dark2
    // without weighting.
    State(kMax, 200);
    object.SetSchwarzReferenz2(&dark2);
    object.SetWeissReferenz(&white);
    Set(object, 1000, {4, 44, 0, 0, 0, 3, 0, 0, 0, 15, 0, 0, 0, 43, 0, 0, 0});
    Set(object, 3000, {1, 0, 0, 2133, 0});
    Set(object, 2000, {2, 17, 0, 0, 0, 14, 0, 0, 0});
    Rgb out(kSize, kSize, 0);
    // The Bayer steps change their input in place, so the pipeline gets a copy and the mosaic
    // stays fresh for the direct calls.
    Bayer input(kSize, kSize, 0);
    std::copy_n(mosaic.data, kSize * kSize, input.data);
    EXPECT_EQ(object.Entwicklung(&input, &out), 0);
    // The check, then seven steps whose parameters the run loaded before them.
    const std::vector<Record> log = Log(object);
    ASSERT_EQ(log.size(), 8u);
    std::vector<int> functions;
    for (const Record& r : log) {
        functions.push_back(r[0]);
        EXPECT_EQ(r[3], 0);
        EXPECT_EQ(r[4], 0);
    }
    // 41 is the check, followed by the four Bayer steps, the demosaicing step 0 and the two RGB
    // steps, in the order of the three lists.
    EXPECT_EQ(functions, (std::vector<int>{41, 44, 3, 15, 43, 0, 17, 14}));

    // The same operations, called directly in that order.
    std::unique_ptr<BildAlgorithmenInterface> a(CreateBildAlgorithmenInterface(kMax));
    std::unique_ptr<ZaleqInterpolationsInterface> z(CreateZaleqInterpolationsInterface(kMax));
    a->GrauwertAddition(-32, &mosaic, 0);
    Bayer gain(kSize, kSize, 0);
    a->ShadingGainBerechnung(kMax, 0, &white, &gain, 0);
    a->BlackWhiteShading(kMax, 32, &mosaic, &dark2, &gain, 0);
    const double w[3] = {1.25, 1.0, 0.75};
    a->WeissAbgleich(kMax, w, 0, 32, &mosaic, 0);
    std::vector<uint16_t> identity(kMax + 1);
    a->LutAusParameterBlock(kMax, identity.data(), 1);
    a->LookUpTransformation(kMax, identity.data(), &mosaic, 0);
    Rgb expected(kSize, kSize, 0);
    CI2Matrix r, g, b;
    // These matrices are laid over the planes of the expected image, so the interpolation writes
    // straight into it and nothing has to be copied back.
    r.Init(kSize, kSize, expected.plane1);
    g.Init(kSize, kSize, expected.plane2);
    b.Init(kSize, kSize, expected.plane3);
    CBereich_Offset region;
    // The corners are inclusive, hence kSize - 1.
    region.Init2(0, 0, kSize - 1, kSize - 1, 0);
    ASSERT_EQ(z->Interpolate(2133, &region, &mosaic, &r, &g, &b), 0);
    a->GrauwertAdditionRGB(-32, &expected, 0);
    std::vector<uint16_t> table(kMax + 1);
    // Block 4000 was given no gamma in this test, and the tone table of function 14 is then
    // expected to be the sRGB curve.
    a->LutSRGB(kMax, table.data(), 0);
    a->LookUpTransformationRGB(kMax, table.data(), &expected, 0);
    for (int p = 0; p < 3; ++p)
        EXPECT_EQ(out.Plane(p), expected.Plane(p)) << p;
}

}  // namespace
