// The Siemens-star analysis and its facade on synthetic stars (N = 144 wedge pairs, area sampled
// on 1024 x 1024 images, sharp and Gaussian-blurred) over the real general and vector facades.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "imaging/algorithms/BildAlgorithmenInterface.h"
#include "imaging/base/CBereich.h"
#include "imaging/base/CI2Matrix.h"
#include "imaging/base/ProzessPrm.h"
#include "imaging/base/ProzessPrmListe.h"
#include "imaging/base/VektorMatrixAlgorithmenInterface.h"
#include "imaging/scan/SiemensSternAnalyse00.h"
#include "imaging/scan/SiemensSternAnalyseInterface.h"
#include "tests/imaging/scan/SyntheticScene.h"

namespace {

using scan_test::OwnedPlane;

// Column and row of the centre differ, so a mix-up of the two axes shows in the tests. The disc
// spans columns 71 to 951 and rows 73 to 953 and so lies wholly inside the image.
constexpr int kSize = 1024;
constexpr double kCentreColumn = 511.0;
constexpr double kCentreRow = 513.0;
constexpr double kStarRadius = 440.0;

// The star's value at a point: bright and dark wedges inside the disc, mid-grey outside.
double StarValue(double x, double y)
{
    const double dx = x - kCentreColumn;
    const double dy = y - kCentreRow;
    if (dx * dx + dy * dy > kStarRadius * kStarRadius)
        return 5000.0;
    // The sine changes sign 288 times per turn, which makes each wedge 1.25 degrees wide. A
    // bright-dark pair measures 2πr / 144 pixels along the arc: one pixel at r = 22.918, two at r
    // = 45.837. The tests below check both radii.
    return std::sin(144.0 * std::atan2(dy, dx)) >= 0.0 ? 9000.0 : 1000.0;
}

// Each pixel the mean of 4 x 4 samples over its area; then, for sigma > 0, a separable Gaussian.
std::vector<double> RenderStar(double sigma)
{
    std::vector<double> image(static_cast<size_t>(kSize) * kSize);
    for (int r = 0; r < kSize; ++r)
        for (int c = 0; c < kSize; ++c) {
            double sum = 0.0;
            for (int i = 0; i < 4; ++i)
                for (int j = 0; j < 4; ++j)
                    sum += StarValue(c - 0.375 + 0.25 * j, r - 0.375 + 0.25 * i);
            image[static_cast<size_t>(r) * kSize + c] = sum / 16.0;
        }
    if (sigma <= 0.0)
        return image;
    // Weights are kept out to three sigma: sigma 2.5 gives a reach of 8 and 17 weights.
    const int reach = static_cast<int>(std::ceil(3 * sigma));
    std::vector<double> weights(2 * reach + 1);
    double total = 0.0;
    for (int k = -reach; k <= reach; ++k)
        total += weights[k + reach] = std::exp(-k * k / (2 * sigma * sigma));
    // The cut-off tails are made up for by scaling the sum to 1. Without this the blur would also
    // change the brightness.
    for (double& w : weights)
        w /= total;
    std::vector<double> pass(image.size());
    // Axis 0 blurs along the rows and axis 1 along the columns. The swap hands the first result to
    // the second pass and leaves the final one in image.
    for (int axis = 0; axis < 2; ++axis) {
        for (int r = 0; r < kSize; ++r)
            for (int c = 0; c < kSize; ++c) {
                double sum = 0.0;
                for (int k = -reach; k <= reach; ++k) {
                    // Beyond the border the edge pixel is repeated, so all weights count there too
                    // and the grey margin keeps its value.
                    const int rr = axis == 0 ? r : std::clamp(r + k, 0, kSize - 1);
                    const int cc = axis == 0 ? std::clamp(c + k, 0, kSize - 1) : c;
                    sum += weights[k + reach] * image[static_cast<size_t>(rr) * kSize + cc];
                }
                pass[static_cast<size_t>(r) * kSize + c] = sum;
            }
        image.swap(pass);
    }
    return image;
}

struct Star {
    explicit Star(double sigma) : plane(kSize, kSize)
    {
        const std::vector<double> values = RenderStar(sigma);
        for (size_t i = 0; i < values.size(); ++i)
            plane.samples[i] = static_cast<uint16_t>(std::lround(values[i]));
    }
    OwnedPlane plane;
};

// The star is rendered at the first call and then shared by the tests of this program. It is const
// because a change by one test would reach the others; callers put its plane into a local matrix
// to get a non-const one.
const Star& Sharp()
{
    static const Star star(0.0);
    return star;
}

const Star& Blurred()
{
    static const Star star(2.5);
    return star;
}

// A facade over its own general and vector facades, with the whole image as work region and the
// circle set to the star.
struct Facade {
    // The star facade gets raw pointers to the other two. They are declared before it, hence built
    // first and destroyed last, and this member order must stay. The circle's radius is 430, ten
    // pixels inside the star's rim.
    Facade()
        : general(CreateBildAlgorithmenInterface(16383)),
          vectors(CreateVektorMatrixAlgorithmenInterface(16383)),
          facade(CreateSiemensSternAnalyseInterface(general.get(), vectors.get(), 0))
    {
        const int region[5] = {0, 0, kSize - 1, kSize - 1, 0};
        general->SetParameter(1800, region, nullptr);
        SetCircle(511, 513, 511 + 430, 513);
    }
    // A circle is its centre and one point on its edge, each as column, then row. It is stored in
    // the general facade, where the star facade finds it and where a centre search puts its
    // result.
    void SetCircle(int cc, int cr, int ec, int er)
    {
        const int circle[4] = {cc, cr, ec, er};
        general->SetParameter(1900, circle, nullptr);
    }
    std::vector<int> Circle()
    {
        // The buffer is larger than the four values used, as the set is read whole.
        int circle[20] = {};
        general->GetParameter(1900, circle, nullptr);
        return {circle[0], circle[1], circle[2], circle[3]};
    }
    std::unique_ptr<BildAlgorithmenInterface> general;
    std::unique_ptr<VektorMatrixAlgorithmenInterface> vectors;
    std::unique_ptr<SiemensSternAnalyseInterface> facade;
};

TEST(SiemensStar, EveryCentreSearchFindsTheCentre)
{
    for (int mode = 0; mode <= 3; ++mode) {
        // A new facade for each mode keeps the centre found by one search from helping the next.
        Facade f;
        // The start centre is 111 columns and 87 rows off. Offsets of 300 and 400 give a radius of
        // exactly 500, so the moved edge point can be checked without rounding.
        f.SetCircle(400, 600, 400 + 300, 600 + 400);
        CI2Matrix image = Sharp().plane.plane;
        ASSERT_EQ(f.facade->SucheSternZentrum(&image, mode), 0) << mode;
        const std::vector<int> circle = f.Circle();
        EXPECT_NEAR(circle[0], kCentreColumn, 1.0) << mode;
        EXPECT_NEAR(circle[1], kCentreRow, 1.0) << mode;
        // The edge point moves with the centre: radius 500 and its angle stay.
        EXPECT_EQ(circle[2] - circle[0], 300) << mode;
        EXPECT_EQ(circle[3] - circle[1], 400) << mode;
    }
}

TEST(SiemensStar, ClusterMustBeSquareWithinTheLimit)
{
    // A bright rectangle: its outline is the one cluster of the gradient. One wedge pair keeps
    // the size test out of the way.
    struct Case {
        int height;
        int result;
    };
    // The rectangle is 300 pixels wide. A height of 303 differs by three and is refused with 1,
    // while 302 differs by two and passes.
    for (const Case& test : {Case{303, 1}, Case{302, 0}}) {
        OwnedPlane image(kSize, kSize, 1000);
        for (int r = 200; r < 200 + test.height; ++r)
            for (int c = 300; c < 600; ++c)
                image.samples[static_cast<size_t>(r) * kSize + c] = 9000;
        Facade f;
        int star[1] = {1};
        f.facade->SetParameter(1000, star, nullptr);
        // A refused search must leave the stored circle alone, so it is noted before the call.
        const std::vector<int> before = f.Circle();
        EXPECT_EQ(f.facade->SucheSternZentrum(&image.plane, 2), test.result) << test.height;
        if (test.result == 1) {
            EXPECT_EQ(f.Circle(), before);
        }
    }
}

TEST(SiemensStar, ProfileGeometry)
{
    Facade f;
    SiemensSternAnalyse00 analysis(f.general.get(), f.vectors.get());
    // 144 / (2π) = 22.918, the radius at which one wedge pair is one pixel long.
    EXPECT_NEAR(analysis.StartRadius(), 22.918, 0.001);
    int count = 0;
    std::vector<int> radii(1024);
    std::vector<int> contrasts(1024);
    // KreisProfil below takes row before column for both points, the reverse of SetKreis. The
    // arrays have room for the full 4096 samples, though divisor 4 fills only a quarter of them.
    int angles[4096];
    int values[4096];
    CI2Matrix image = Sharp().plane.plane;
    // A quarter turn of the 4096-sample circle: 1024 samples.
    f.vectors->KreisProfil(&image, 513, 511, 513, 611, 4096, angles, values, 4096, 4.0, count);
    EXPECT_EQ(count, 1024);
    // This object is used without the star facade, so the arc divisor, circle and search values
    // have to be set by hand before the calls that need them.
    analysis.SetBogenTeiler(4.0);
    // At a radius the wedges are resolved, nearly all energy lies at the wedge frequency (36 bins
    // from the middle); inside the reference radius the wedges blur into grey.
    analysis.SetKreis(511, 513, 941, 513);
    EXPECT_GT(analysis.Kontrast(300.0, 0.3, &image, 1), 700);
    EXPECT_LT(analysis.Kontrast(30.0, 0.3, &image, 1), 150);
    // With 0 as last argument the contrast is on another scale, so only the ratio between the two
    // radii is checked.
    EXPECT_GT(analysis.Kontrast(300.0, 0.3, &image, 0), 3 * analysis.Kontrast(30.0, 0.3, &image, 0));
    SiemensSternErgebnis result;
    // The first value is the contrast threshold and the second belongs to the search as well;
    // ThresholdSearch below uses the same three.
    analysis.SetSuche(100.0, 0.5, 2);
    ASSERT_EQ(analysis.BerechneMittlerenKontrast(1.0, 2 * std::numbers::pi / 32, &image, 1024, &count, radii.data(),
                                                 contrasts.data(), &result, 0),
              0);
    // The reference radius is 144 / π, twice the start radius, where a wedge pair is two pixels
    // long.
    EXPECT_NEAR(result.referenzRadius, 45.837, 0.001);
    // trunc(430 / 1) + 1 columns, made even.
    EXPECT_EQ(count, 432);
    // Evening up 431 to 432 adds a last column at index 431 for radius 431, one beyond the circle.
    EXPECT_EQ(radii[431], 431);

    // An outer radius not above N / (2π): no profile.
    analysis.SetKreis(511, 513, 531, 513);
    // The radius is now 531 - 511 = 20, below 22.918. Starting from -1 shows that the call writes
    // the 0 itself.
    count = -1;
    analysis.BerechneKontrastProfil(1.0, &image, 1024, &count, radii.data(), contrasts.data(), 0);
    EXPECT_EQ(count, 0);
    // The room bounds the profile.
    analysis.SetKreis(511, 513, 941, 513);
    // The fifth element is a guard: with room for four, a write past the end would replace its -7.
    std::vector<int> few(5, -7);
    analysis.BerechneKontrastProfil(1.0, &image, 4, &count, radii.data(), few.data(), 0);
    EXPECT_EQ(count, 4);
    EXPECT_EQ(few[4], -7);
}

TEST(SiemensStar, ThresholdSearch)
{
    Facade f;
    SiemensSternAnalyse00 analysis(f.general.get(), f.vectors.get());
    analysis.SetSuche(100.0, 0.5, 2);
    // All values lie below the threshold of 100, so no crossing exists and the last index, 99,
    // comes back.
    std::vector<int> row(100, 50);
    EXPECT_EQ(analysis.Schwellensuche(row.data(), 100), 99.0);
    // The hit at 46 returns the index itself. Interpolating from index 45 would have given 45 + 50
    // / 250 = 45.2.
    row[46] = 300;
    EXPECT_EQ(analysis.Schwellensuche(row.data(), 100), 46.0);
    // The earlier hit is taken back first, since it would end the search before 60. The values 50
    // at 59 and 150 at 60 reach 100 halfway, which gives 59.5.
    row[46] = 50;
    row[60] = 150;
    EXPECT_DOUBLE_EQ(analysis.Schwellensuche(row.data(), 100), 59.5);
}

TEST(SiemensStar, BlurMovesTheResolutionLimitOutward)
{
    double limits[2] = {};
    const Star* stars[2] = {&Sharp(), &Blurred()};
    for (int i = 0; i < 2; ++i) {
        Facade f;
        CI2Matrix image = stars[i]->plane.plane;
        // The overlay starts at zero, so agreement with the star's samples below proves that the
        // image was copied into it.
        OwnedPlane overlay(kSize, kSize);
        SiemensSternErgebnis result;
        ASSERT_EQ(f.facade->BerechneAufloesung(&image, &overlay.plane, &result, 0), 0);
        limits[i] = result.mittlererRadius;
        EXPECT_NEAR(result.referenzRadius, 45.837, 0.001);
        EXPECT_DOUBLE_EQ(result.verhaeltnis, result.mittlererRadius / result.referenzRadius);
        int changed = 0;
        for (size_t p = 0; p < overlay.samples.size(); ++p) {
            // The exclusive-or leaves the bits that differ. Marks may touch only bits 12 and 13
            // (0x3000); the other bits must still be those of the image.
            const int difference = overlay.samples[p] ^ stars[i]->plane.samples[p];
            ASSERT_EQ(difference & ~0x3000, 0) << p;
            changed += difference != 0 ? 1 : 0;
        }
        EXPECT_GT(changed, 100);
    }
    // Blurred wedges merge at a larger radius, so the limit has to move out by more than five
    // pixels.
    EXPECT_GT(limits[1], limits[0] + 5.0);
}

TEST(SiemensStar, UniformImageHasNoContrast)
{
    Facade f;
    OwnedPlane grey(kSize, kSize, 3000);
    int count = 0;
    std::vector<int> radii(1024);
    // The -1 fill tells a computed zero from an entry never written. Only the first count entries
    // are checked, as the rest keep it.
    std::vector<int> contrasts(1024, -1);
    f.facade->BerechneKontrastProfil(&grey.plane, 1024, &count, radii.data(), contrasts.data(), 0);
    ASSERT_GT(count, 300);
    EXPECT_TRUE(std::all_of(contrasts.begin(), contrasts.begin() + count, [](int c) { return c == 0; }));
    // The map starts at 7 for the same reason: each of its samples must be overwritten with 0.
    OwnedPlane map(32, 440, 7);
    EXPECT_EQ(f.facade->BerechneKontrastKarte(&grey.plane, &map.plane, 0), 0);
    EXPECT_TRUE(std::all_of(map.samples.begin(), map.samples.end(), [](uint16_t v) { return v == 0; }));
}

TEST(SiemensStarFacade, VersionLengthsAndNames)
{
    Facade f;
    int v[3] = {};
    EXPECT_EQ(f.facade->GetVersion(&v[0], &v[1], &v[2]), 0);
    EXPECT_EQ(std::vector<int>(v, v + 3), (std::vector<int>{1, 1, 2}));
    struct Case {
        int id, ints, doubles;
    };
    // Id 999 is none of the four sets. It gets 3 and 3, the largest int and double lengths among
    // them, so buffers of that size fit any of the four.
    for (const Case& test : {Case{1000, 1, 0}, Case{1100, 1, 3}, Case{1200, 3, 1}, Case{1300, 2, 1}, Case{999, 3, 3}}) {
        int ints = -1;
        int doubles = -1;
        f.facade->GetParameterLen(test.id, &ints, &doubles);
        EXPECT_EQ(ints, test.ints) << test.id;
        EXPECT_EQ(doubles, test.doubles) << test.id;
    }
    char name[300] = {};
    f.facade->GetParameterName(1234, name);
    EXPECT_STREQ(name, "IDBA_UNBEKANNT_PRM");
    // A name set by the caller is returned by GetParameterName but not found by the reverse
    // lookup, which gives -1. Setting null brings back the built-in name, and the lookup works
    // again.
    f.facade->SetParameterName(1100, "EIGENER_NAME");
    int id = 0;
    f.facade->GetParameterIdFromName(&id, "EIGENER_NAME");
    EXPECT_EQ(id, -1);
    f.facade->SetParameterName(1100, nullptr);
    f.facade->GetParameterName(1100, name);
    EXPECT_STREQ(name, "IDSSA_KREIS_SEGMENTIERUNG_PRM");
    f.facade->GetParameterIdFromName(&id, "IDSSA_KREIS_SEGMENTIERUNG_PRM");
    EXPECT_EQ(id, 1100);

    // With room for three ids the call reports 1, yet still fills those three and counts them.
    int ids[4] = {};
    int count = 0;
    EXPECT_EQ(f.facade->GetParameterIdListe(3, &count, ids), 1);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(ids[2], 1200);

    // Names are cut to 258 characters.
    const std::string longName(400, 'x');
    f.facade->SetParameterName(1000, longName.c_str());
    f.facade->GetParameterName(1000, name);
    EXPECT_EQ(std::string(name), longName.substr(0, 258));
}

TEST(SiemensStarFacade, ExportAndImport)
{
    Facade f;
    std::unique_ptr<ProzessPrmListe> list(CreateProzessPrmListe());
    int contrast[3] = {1, 3, 0};
    double threshold[1] = {120.0};
    f.facade->SetParameter(1200, contrast, threshold);
    // Exporting the same set under the same number twice leaves one record, not two.
    f.facade->ExportParameterSatz(1200, 5, list.get());
    f.facade->ExportParameterSatz(1200, 5, list.get());
    EXPECT_EQ(list->count, 1);
    int numbers[4] = {};
    int count = 0;
    f.facade->GetParameterSatzNummern(1200, 4, &count, numbers, list.get());
    EXPECT_EQ(count, 1);
    EXPECT_EQ(numbers[0], 5);

    Facade other;
    other.facade->ImportParameterSatz(1200, 5, list.get());
    int ints[3] = {};
    double doubles[1] = {};
    other.facade->GetParameter(1200, ints, doubles);
    EXPECT_EQ(std::vector<int>(ints, ints + 3), (std::vector<int>{1, 3, 0}));
    EXPECT_EQ(doubles[0], 120.0);

    // A record with one int for set 1200 changes nothing; a long name comes in cut.
    const int key[3] = {9, 1200, 6};
    const int one[1] = {7};
    const std::string longName(400, 'n');
    ProzessPrm shortRecord;
    shortRecord.Init(3, key, 1, one, 1, threshold, "KURZ");
    list->InsertPrm(0, shortRecord);
    other.facade->ImportParameterSatz(1200, 6, list.get());
    other.facade->GetParameter(1200, ints, doubles);
    // The set needs three ints and the record has one, so both the values from record 5 and the
    // name stay as they were.
    EXPECT_EQ(ints[0], 1);
    char name[300] = {};
    other.facade->GetParameterName(1200, name);
    EXPECT_STRNE(name, "KURZ");
    const int longKey[3] = {9, 1300, 1};
    const int processing[2] = {2, 3};
    ProzessPrm longRecord;
    longRecord.Init(3, longKey, 2, processing, 1, threshold, longName.c_str());
    list->InsertPrm(0, longRecord);
    other.facade->ImportParameterSatz(1300, 1, list.get());
    other.facade->GetParameterName(1300, name);
    // The record may itself shorten the name, so the expected length is taken from what it stored
    // and not from the 400 characters given.
    EXPECT_EQ(std::string(name), longName.substr(0, std::strlen(longRecord.name)));
    EXPECT_LE(std::strlen(name), 258U);

    // Removal is by number: record 5 goes, and record 6, put into the list by hand, stays.
    f.facade->EntferneParameterSatz(1200, 5, list.get());
    f.facade->GetParameterSatzNummern(1200, 4, &count, numbers, list.get());
    EXPECT_EQ(count, 1);
    EXPECT_EQ(numbers[0], 6);
}

TEST(SiemensStarFacade, ArcDivisorOtherThanAPowerOfTwoIsNotTaken)
{
    Facade f;
    CI2Matrix image = Sharp().plane.plane;
    int count = 0;
    std::vector<int> radii(1024);
    std::vector<int> base(1024);
    std::vector<int> contrasts(1024);
    // The defaults are run first to have a quarter-turn profile to compare with.
    f.facade->BerechneKontrastProfil(&image, 1024, &count, radii.data(), base.data(), 0);
    int kreis[1] = {4096};
    double divisors[3] = {3.0, 1.0, 32.0};
    f.facade->SetParameter(1100, kreis, divisors);
    f.facade->BerechneKontrastProfil(&image, 1024, &count, radii.data(), contrasts.data(), 0);
    // Divisor 3 falls back to the analysis's own 1: a whole turn, not the default quarter.
    Facade whole;
    double one[3] = {1.0, 1.0, 32.0};
    whole.facade->SetParameter(1100, kreis, one);
    std::vector<int> turn(1024);
    whole.facade->BerechneKontrastProfil(&image, 1024, &count, radii.data(), turn.data(), 0);
    // The whole vectors are compared. Entries past count are zero in both, since each began
    // zero-filled.
    EXPECT_EQ(contrasts, turn);
    EXPECT_NE(contrasts, base);
}

TEST(SiemensStarFacade, StepsBeyondTheSamplingGiveNoMap)
{
    Facade f;
    CI2Matrix image = Sharp().plane.plane;
    OwnedPlane overlay(kSize, kSize, 0);
    int kreis[1] = {4096};
    for (double steps : {0.0, -4.0, 1e7}) {
        double doubles[3] = {4.0, 1.0, steps};
        f.facade->SetParameter(1100, kreis, doubles);
        SiemensSternErgebnis result;
        // The call returns 0 even without a map, so the untouched -1 is what shows that no radius
        // was computed.
        result.mittlererRadius = -1.0;
        EXPECT_EQ(f.facade->BerechneAufloesung(&image, &overlay.plane, &result, 0), 0);
        EXPECT_EQ(result.mittlererRadius, -1.0) << steps;
    }
}

}  // namespace
