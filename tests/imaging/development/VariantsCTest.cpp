// The developments through full-size work planes: colour fields for every variant and offset,
// the steps, the output stages on planes set by hand (desaturation, threshold, YCbCr), the
// refused inputs and the descriptions.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "DevelopmentTestImages.h"
#include "VariantTestImages.h"
#include "imaging/base/C3I1Matrix.h"
#include "imaging/development/BMBildEntwicklungC.h"

namespace {

using development_test::Bayer;
using development_test::Lines;
using development_test::Parameters;
using development_test::Rgb8;
using development_test::Steps;

const std::vector<development_test::Factory<BMBildEntwicklungC001>>& Variants()
{
    static const auto variants = development_test::Factories<BMBildEntwicklungC001, BMBildEntwicklungC001, BMBildEntwicklungC002, BMBildEntwicklungC003, BMBildEntwicklungC004,
                                                             BMBildEntwicklungC005, BMBildEntwicklungC006, BMBildEntwicklungC007, BMBildEntwicklungC008>();
    return variants;
}

// A field of one colour: every difference is constant and every deviation 0, so each variant
// gives back the colour of the field; red and blue trade places if a lattice phase is wrong.
TEST(DevelopmentVariantsC, AColourFieldDevelopsToItsColourInEveryVariantAndOffset)
{
    for (size_t v = 0; v < Variants().size(); ++v)
        for (int offset = 0; offset < 4; ++offset) {
            SCOPED_TRACE("C00" + std::to_string(v + 1) + " offset " + std::to_string(offset));
            Parameters p;
            p.ints[2] = offset;
            const auto variant = Variants()[v]();
            p.HandTo(*variant);
            Bayer mosaic(16, 18);
            for (int r = 0; r < 16; ++r)
                for (int c = 0; c < 18; ++c) {
                    const int phase = (r % 2) * 2 + c % 2;
                    mosaic.data[r * 18 + c] = static_cast<uint16_t>(phase == offset ? 200 : phase == 3 - offset ? 50 : 100);
                }
            Rgb8 out(16, 18);
            ASSERT_EQ(variant->Entwicklung(&mosaic, &out), 0);
            std::vector<uint8_t> expected;
            for (int i = 0; i < 16 * 18; ++i)
                expected.insert(expected.end(), {200, 100, 50});
            EXPECT_EQ(out.Bytes(), expected);
            EXPECT_EQ(out.format, 0);
        }
}

TEST(DevelopmentVariantsC, EachVariantLogsItsSteps)
{
    const std::vector<std::string> common = {"Start", "Create", "Copy", "WeissAbgleich01", "Gruenfilterung",
                                             "BM-Gruen-Differenzen"};
    const std::vector<std::string> averaged = {"RB-Gruen-Mittelungen", "G-Gruen-Mittelungen", "RGBEntwicklung"};
    const std::vector<std::string> lattice = {"G-Gruen-Mittelungen", "B-Gruen-Mittelungen", "R-Gruen-Mittelungen",
                                              "RGBEntwicklung"};
    const std::vector<std::string> shrunk = {"G-Gruen-Mittelungen", "BM-Gruen-Differenzen1",
                                             "BM-Gruen-SchachbrettPikfilter00", "RB-Gruen-Mittelungen",
                                             "RGBEntwicklung"};
    const std::vector<std::string>* tails[8] = {&averaged, &averaged, &averaged, &averaged,
                                                &lattice,  &lattice,  &lattice,  &shrunk};
    for (size_t v = 0; v < Variants().size(); ++v) {
        Parameters p;
        const auto variant = Variants()[v]();
        p.HandTo(*variant);
        Bayer mosaic(12, 12, 40);
        Rgb8 out(12, 12);
        ASSERT_EQ(variant->Entwicklung(&mosaic, &out), 0);
        std::vector<std::string> expected = common;
        expected.insert(expected.end(), tails[v]->begin(), tails[v]->end());
        EXPECT_EQ(Steps(variant->GetZeitTabelle()), expected) << "C00" << v + 1;
    }
}

// Output-stage fixture: GG, the red and blue differences and G_GM of a 1-row image set by hand.
struct Stage {
    BMBildEntwicklungC001 variant;
    Parameters p;

    Stage(const std::vector<int>& gg, const std::vector<int>& red, const std::vector<int>& blue,
          const std::vector<int>& deviation, int rows = 1)
    {
        p.HandTo(variant);
        const int cols = static_cast<int>(gg.size()) / rows;
        EXPECT_EQ(variant.ErzeugeArbeitsebenen(rows, cols), 0);
        const std::pair<BMBildEntwicklungC001::Ebene, const std::vector<int>*> planes[] = {
            {BMBildEntwicklungC001::GG, &gg},
            {BMBildEntwicklungC001::RminusGG, &red},
            {BMBildEntwicklungC001::BminusGG, &blue},
            {BMBildEntwicklungC001::G_GM, &deviation}};
        for (const auto& [plane, values] : planes)
            for (size_t i = 0; i < values->size(); ++i)
                variant.Arbeitsebene(plane).data[i] = static_cast<uint16_t>((*values)[i]);
    }
};

TEST(DevelopmentVariantsC, DifferencesMoveTowardsNoColourByTheDeviationWithoutPassingIt)
{
    // max 255: red differences max + 10, max + 10, max, max − 10 under deviations 4, 20, 50, 4.
    Stage s({100, 100, 100, 100}, {265, 265, 255, 245}, {255, 255, 255, 255}, {4, 20, 50, 4});
    Rgb8 out(1, 4);
    ASSERT_EQ(s.variant.RGBEntwicklungRGB(&out), 0);
    const std::vector<uint8_t> bytes = out.Bytes();
    EXPECT_EQ((std::vector<uint8_t>{bytes[0], bytes[3], bytes[6], bytes[9]}), (std::vector<uint8_t>{106, 100, 100, 94}));

    Rgb8 thresholded(1, 4);
    ASSERT_EQ(s.variant.RGBEntwicklungMitSchwelle(&thresholded, 10), 0);
    const std::vector<uint8_t> t = thresholded.Bytes();
    EXPECT_EQ((std::vector<uint8_t>{t[0], t[3], t[6], t[9]}), (std::vector<uint8_t>{110, 100, 100, 90}))
        << "deviations up to the threshold leave the difference";
}

TEST(DevelopmentVariantsC, ThresholdZeroIsThePlainStageAndC007EqualsC006BelowSixteenBits)
{
    std::mt19937 random(4);
    std::vector<int> gg(64), red(64), blue(64), deviation(64);
    for (int i = 0; i < 64; ++i) {
        gg[i] = static_cast<int>(random() % 256);
        red[i] = static_cast<int>(random() % 511);
        blue[i] = static_cast<int>(random() % 511);
        deviation[i] = static_cast<int>(random() % 40);
    }
    Stage s(gg, red, blue, deviation, 8);
    Rgb8 plain(8, 8), zero(8, 8);
    s.variant.RGBEntwicklungRGB(&plain);
    s.variant.RGBEntwicklungMitSchwelle(&zero, 0);
    EXPECT_EQ(plain.Bytes(), zero.Bytes());

    for (const int max : {255, 16383, 65535}) {
        Parameters p(max);
        BMBildEntwicklungC006 c6;
        BMBildEntwicklungC007 c7;
        p.HandTo(c6);
        p.HandTo(c7);
        Bayer mosaic(14, 16);
        for (int i = 0; i < 14 * 16; ++i)
            mosaic.data[i] = static_cast<uint16_t>(random() % (static_cast<unsigned>(max) + 1));
        Rgb8 out6(14, 16), out7(14, 16);
        ASSERT_EQ(c6.Entwicklung(&mosaic, &out6), 0);
        ASSERT_EQ(c7.Entwicklung(&mosaic, &out7), 0);
        EXPECT_EQ(out6.Bytes(), out7.Bytes()) << max;
    }
}

TEST(DevelopmentVariantsC, YCbCrAlternatesChromaOverAllPixelsInMemoryOrder)
{
    // (r, g, b) = (200, 100, 50) with the identity matrix: differences r − g + max and b − g + max.
    Stage colour({100, 100, 100, 100, 100, 100, 100, 100, 100}, std::vector<int>(9, 355), std::vector<int>(9, 205),
                 std::vector<int>(9, 0), 3);
    Rgb8 out(3, 3);
    out.format = 11;
    ASSERT_EQ(colour.variant.RGBEntwicklung(&out), 0);
    EXPECT_EQ(out.format, 11);
    const std::vector<uint8_t> bytes = out.Bytes(2);
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(bytes[2 * i + 1], 124) << "Y of pixel " << i;
        EXPECT_EQ(bytes[2 * i], i % 2 == 0 ? 182 : 86) << "chroma of pixel " << i;
    }
    EXPECT_EQ(bytes[2 * 3], 86) << "the second row starts with Cb";
    EXPECT_EQ(std::vector<uint8_t>(out.data + 18, out.data + 27), std::vector<uint8_t>(9, 7)) << "two bytes a pixel";

    Stage extremes({0, 255}, {255, 255}, {255, 255}, {0, 0});
    Rgb8 pair(1, 2);
    ASSERT_EQ(extremes.variant.RGBEntwicklungYUV(&pair), 0);
    EXPECT_EQ(pair.Bytes(2), (std::vector<uint8_t>{128, 0, 128, 254})) << "black, then white";

    Rgb8 rgb(1, 2);
    rgb.format = 5;
    ASSERT_EQ(extremes.variant.RGBEntwicklung(&rgb), 0);
    EXPECT_EQ(rgb.format, 0);
    EXPECT_EQ(rgb.Bytes(), (std::vector<uint8_t>{0, 0, 0, 255, 255, 255}));
}

TEST(DevelopmentVariantsC, RefusedInputsLeaveTheOutputAlone)
{
    for (size_t v = 0; v < Variants().size(); ++v) {
        SCOPED_TRACE("C00" + std::to_string(v + 1));
        Parameters p;
        const auto variant = Variants()[v]();
        p.HandTo(*variant);
        Bayer mosaic(12, 12, 50);
        Rgb8 smaller(12, 10, 9);
        EXPECT_EQ(variant->Entwicklung(&mosaic, &smaller), 1);
        EXPECT_EQ(smaller.Bytes(), std::vector<uint8_t>(12 * 10 * 3, 9));
        EXPECT_EQ(Steps(variant->GetZeitTabelle()), std::vector<std::string>{"Start"});

        intptr_t none[4] = {};
        variant->SetDaten(none);
        Rgb8 out(12, 12, 9);
        EXPECT_EQ(variant->Entwicklung(&mosaic, &out), 1);
        EXPECT_EQ(out.Bytes(), std::vector<uint8_t>(12 * 12 * 3, 9));
        EXPECT_EQ(variant->RGBEntwicklungRGB(&out), 1) << "the output stage needs the table as well";
    }
}

// Planes that cannot be made stop the run after "Start".
TEST(DevelopmentVariantsC, WithoutItsWorkPlanesTheRunReturnsTwo)
{
    Parameters p;
    BMBildEntwicklungC005 variant;
    p.HandTo(variant);
    Bayer mosaic(12, 12, 50);
    CI2Matrix refused;
    refused.Init(-2, 12, mosaic.data);
    Rgb8 out(12, 12, 9);
    C3I1Matrix view;
    view.Init(-2, 12, out.data);
    EXPECT_EQ(variant.ErzeugeArbeitsebenen(-2, 12), 6);
    EXPECT_EQ(variant.Entwicklung(&refused, &view), 2);
    EXPECT_EQ(Steps(variant.GetZeitTabelle()), std::vector<std::string>{"Start"});
    EXPECT_EQ(out.Bytes(), std::vector<uint8_t>(12 * 12 * 3, 9));
}

TEST(DevelopmentVariantsC, DescriptionsKeepTheirBlanks)
{
    BMBildEntwicklungC001 c1;
    BMBildEntwicklungC004 c4;
    BMBildEntwicklungC007 c7;
    BMBildEntwicklungC008 c8;
    EXPECT_EQ(Lines(c1), (std::vector<std::string>{
                             "Basisklasse der Farbinterpolation [BMBildEntwicklungC001]",
                             "BM               : memcpy",
                             "BM               : Weissabgleich",
                             "Gruen            : SchachbrettFilter000 = G+dG (=GG )",
                             "BM   - GG        : SchachbrettDifferenz00 ",
                             "Farbe   - Gruen  : SchachbrettFilter002 = F - GG ",
                             "BMGruen - Gruen  : SchachbrettFilter002 = G - GG (normaler Mittelwert) ",
                             "Farbe     1      : Farbdifferenz  + Gruen (- G_GM)",
                             "Farbe     2      : Transformation + LUT ",
                         }));
    EXPECT_EQ(Lines(c4)[3], "Gruen            : SchachbrettFilter003 = G+dG (=GG )");
    EXPECT_EQ(Lines(c4)[5], "Farbe   - Gruen  : SchachbrettFilter004 = F - GG ");
    EXPECT_EQ(Lines(c4)[6], "BMGruen - Gruen  : SchachbrettFilter00 (Betrag dG) = G_GM ");
    const std::vector<std::string> seven = Lines(c7);
    EXPECT_EQ(seven[0], "Basisklasse der Farbinterpolation [BMBildEntwicklungC007]");
    EXPECT_EQ(seven[3], "Gruen            : SchachbrettFilter00 = G (einfache Mittelung)");
    EXPECT_EQ(seven[5], "Farbe   - Gruen  : SchachbrettFilter02 + SchachbrettFilter00 = F - GG ");
    EXPECT_EQ(seven[7], "Farbe     1      : Farbdifferenz  + Gruen (- G_GM, wenn groesser als Rausch-swl");
    EXPECT_EQ(Lines(c8).size(), 11u);
    EXPECT_EQ(Lines(c8)[7], "BM   - GG        : SchachbrettPikfilter00 ");
}

}  // namespace
