// The half-resolution developments: each variant against the same base functions and kernels
// called one after another, the logged steps, the parameters and the description.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "DevelopmentTestImages.h"
#include "VariantTestImages.h"
#include "imaging/algorithms/BildVerdopplung.h"
#include "imaging/algorithms/LutFunktionen.h"
#include "imaging/base/BayerFarbhilfen.h"
#include "imaging/base/C3I1Matrix.h"
#include "imaging/development/BMBildEntwicklungA.h"
#include "imaging/development/EntwicklungsParameter.h"
#include "imaging/development/FarbTransformation_3x3.h"

namespace {

using development_test::Bayer;
using development_test::Factory;
using development_test::Rgb;
using development_test::Rgb8;
using development_test::Steps;
using gravimund::development::EntwicklungsParameter;

// The parameters of one run and the buffers a variant is handed.
struct Inputs {
    // Black level, largest sample value and mosaic offset, in the order SetParameterDaten expects.
    std::vector<int> ints{64, 16383, 0};
    // Three whites, then the 3 x 3 colour matrix. Each matrix row sums to 1, while the unequal
    // whites give gains of 1.25, 1 and 1.67, so a forgotten or doubled white balance changes the
    // result.
    std::vector<double> doubles{0.8, 1.0, 0.6, 1.2, -0.1, -0.1, -0.2, 1.3, -0.1, 0.0, -0.3, 1.3};
    // Decides whether HandTo passes the tone table or a null address; the table itself is filled
    // either way.
    bool table = false;

    // The half-size planes have one pixel per 2 x 2 cell of the mosaic, while the green work plane
    // has the mosaic's full size. Changing one size means changing the others and the fixed 6 and
    // 8 in Transform.
    Bayer mosaic{12, 16};
    Bayer green{12, 16};
    Rgb half{6, 8};
    std::vector<uint16_t> lut = std::vector<uint16_t>(16384);

    // The same seed gives the same mosaic, so a variant and its reference can each work on their
    // own buffers and still be comparable.
    explicit Inputs(unsigned seed, int offset = 0, bool withTable = false) : table(withTable)
    {
        ints[2] = offset;
        std::mt19937 random(seed);
        for (int i = 0; i < mosaic.rows * mosaic.cols; ++i)
            mosaic.data[i] = static_cast<uint16_t>(random() % 16384);
        // The table differs clearly from an identity, for example 1000 becomes 850, so a skipped
        // or repeated look-up shows. The largest entry is 12287 + 100 = 12387, which stays inside
        // the table's own range.
        for (size_t i = 0; i < lut.size(); ++i)
            lut[i] = static_cast<uint16_t>((i * 3 / 4 + 100) % 16384);
    }
    // The variant works in these buffers through their addresses, so this object has to outlive
    // the run. A failing ASSERT_EQ leaves just this function, not the calling test.
    void HandTo(BMBildEntwicklungA001& variant)
    {
        ASSERT_EQ(variant.SetParameterDaten(ints.data(), doubles.data()), 0);
        // Slot order: green work plane, half-size planes, tone table. A 0 in the third slot means
        // developing without a table.
        intptr_t record[4] = {reinterpret_cast<intptr_t>(&green), reinterpret_cast<intptr_t>(&half),
                              table ? reinterpret_cast<intptr_t>(lut.data()) : 0, 0};
        ASSERT_EQ(variant.SetDaten(record), 0);
    }
    EntwicklungsParameter Parameter() const
    {
        EntwicklungsParameter p;
        p.Set(ints.data(), doubles.data());
        return p;
    }
};

// The reference of a variant: fills half (and green) from the mosaic as the variant's steps would.
using Reference = std::function<void(Inputs&)>;

// The clipped kernels are chosen first and take the table themselves, so lutInside matters just
// for the unclipped ones. Without a table, lutInside has no effect and the plain matrix runs.
void Transform(Inputs& s, const double* matrix, bool lutInside, bool clipped)
{
    const EntwicklungsParameter p = s.Parameter();
    uint16_t *r = s.half.plane1, *g = s.half.plane2, *b = s.half.plane3;
    const uint16_t* lut = s.table ? s.lut.data() : nullptr;
    if (clipped && lut != nullptr)
        FarbTransformationInt_3x3mGLut(p.ClipLevels(), matrix, 8, 6, r, g, b, lut);
    else if (clipped)
        FarbTransformationInt_3x3mG(p.ClipLevels(), matrix, 8, 6, r, g, b);
    else if (lutInside && lut != nullptr)
        FarbTransformationInt_3x3Lut(p.max, matrix, 8, 6, r, g, b, lut);
    else
        FarbTransformationInt_3x3(p.max, matrix, 8, 6, r, g, b);
    // The separate look-up runs after the matrix and only where no kernel above has applied the
    // table; otherwise 1000 would go to 850 and then on to 737.
    if (!lutInside && !clipped && lut != nullptr)
        LookUpTransformation(6, 8, r, g, b, p.max, lut);
}

// Builds the reference for variants whose half-size step also reads a green plane. The function
// pointer and flags are captured by value, because the closure is kept in the static list long
// after this call returns.
Reference Corrected(int (*half)(int, const CI2Matrix*, const CI2Matrix*, C3I2Matrizen*), bool lutInside,
                    bool clipped)
{
    return [=](Inputs& s) {
        const EntwicklungsParameter p = s.Parameter();
        // The green plane has to be filled first, since the next call reads it.
        BayerGruenEbene(&s.mosaic, &s.green, p.GreenPhase());
        half(p.offset, &s.mosaic, &s.green, &s.half);
        Transform(s, p.combined, lutInside, clipped);
    };
}

// Reference for variants that take the half-size colours straight from the mosaic; the green work
// plane is not touched.
Reference Plain(bool lutInside, bool clipped)
{
    return [=](Inputs& s) {
        const EntwicklungsParameter p = s.Parameter();
        BayerZuHalbRGB(p.offset, &s.mosaic, &s.half);
        Transform(s, p.combined, lutInside, clipped);
    };
}

// Here the white balance is applied to the mosaic samples before anything is interpolated, so the
// green plane and the half-size colours both come from balanced data. It works on a copy because
// the caller's mosaic has to stay unchanged.
void BalancedCopy(Inputs& s)
{
    const EntwicklungsParameter p = s.Parameter();
    Bayer copy(s.mosaic.rows, s.mosaic.cols);
    // The size is in bytes, two for each 16-bit sample.
    std::memcpy(copy.data, s.mosaic.data, s.mosaic.Samples().size() * 2);
    BayerWeissAbgleich(&copy, p.max, p.whites, p.offset, p.black);
    BayerGruenEbene(&copy, &s.green, p.GreenPhase());
    BayerZuHalbRGBKorrigiert2(p.offset, &copy, &s.green, &s.half);
    // Uses the colour matrix as set. The combined matrix already contains the white gains and
    // would apply them a second time.
    Transform(s, p.colour, true, false);
}

struct Variant {
    const char* name;
    Factory<BMBildEntwicklungA001> make;
    Reference reference;
    // Selects which bilinear doubling the expected full-size planes are built with.
    bool diagonalPairs;
    std::vector<std::string> steps;  // after "Start", with a tone table set
};

// Fixes the base class so that the table below names just the variant. The call needs its
// namespace, as this template has the same name.
template <class T>
Factory<BMBildEntwicklungA001> Make()
{
    return development_test::Make<BMBildEntwicklungA001, T>();
}

// The list is built on the first call and shared by the tests. It holds factories rather than
// objects, so each test gets a fresh variant with no state from an earlier run.
// "LookUpTransformation" is listed just where the look-up is a step of its own; the others apply
// the table within the matrix step, whose name stays the same.
const std::vector<Variant>& Variants()
{
    static const std::vector<Variant> variants = {
        {"A001", Make<BMBildEntwicklungA001>(), Corrected(BayerZuHalbRGBKorrigiert, false, false), false,
         {"SchachbrettFilter00", "ExtractRGBAusBayermatrix", "FarbTransformationInt_3x3", "LookUpTransformation",
          "BildVerdopplung"}},
        {"A002", Make<BMBildEntwicklungA002>(), Plain(false, false), false,
         {"ExtractRGBAusBayermatrix", "FarbTransformationInt_3x3", "LookUpTransformation", "BildVerdopplung"}},
        {"A003", Make<BMBildEntwicklungA003>(), Plain(true, false), false,
         {"ExtractRGBAusBayermatrix", "FarbTransformationInt_3x3", "BildVerdopplung"}},
        {"A004", Make<BMBildEntwicklungA004>(), Plain(true, true), true,
         {"ExtractRGBAusBayermatrix", "FarbTransformationInt_3x3", "BildVerdopplung"}},
        {"A005", Make<BMBildEntwicklungA005>(), Corrected(BayerZuHalbRGBKorrigiert2, false, false), false,
         {"SchachbrettFilter00", "ExtractRGBAusBayermatrix", "FarbTransformationInt_3x3", "LookUpTransformation",
          "BildVerdopplung"}},
        {"A006", Make<BMBildEntwicklungA006>(), Corrected(BayerZuHalbRGBKorrigiert2, true, true), false,
         {"SchachbrettFilter00", "ExtractRGBAusBayermatrix", "FarbTransformationInt_3x3", "BildVerdopplung"}},
        {"A007", Make<BMBildEntwicklungA007>(), BalancedCopy, false,
         {"BM2 Create", "WeissAbgleich01", "SchachbrettFilter00", "ExtractRGBAusBayermatrix", "BM2 Clear",
          "FarbTransformationInt_3x3", "BildVerdopplung"}},
    };
    return variants;
}

TEST(DevelopmentVariantsA, EachVariantEqualsItsBaseFunctionsInSequence)
{
    for (const Variant& v : Variants())
        for (int offset = 0; offset < 4; ++offset)
            for (const bool table : {false, true}) {
                SCOPED_TRACE(std::string(v.name) + " offset " + std::to_string(offset) + (table ? " table" : ""));
                // Two equal sets of inputs: the variant writes into the first and the reference
                // into the second, so neither can see the other's results.
                Inputs ours(17 + offset, offset, table);
                Inputs expected(17 + offset, offset, table);
                const auto variant = v.make();
                ours.HandTo(*variant);

                // The prefilled value 5 makes pixels that the variant fails to write differ from
                // the expected planes.
                Rgb out(12, 16, 5);
                ASSERT_EQ(variant->Entwicklung(&ours.mosaic, &out), 0);
                v.reference(expected);
                EXPECT_EQ(ours.half.Plane(0), expected.half.Plane(0));
                EXPECT_EQ(ours.half.Plane(2), expected.half.Plane(2));
                EXPECT_EQ(ours.mosaic.Samples(), expected.mosaic.Samples()) << "the mosaic stays as it was";
                Rgb full(12, 16);
                for (int c = 0; c < 3; ++c) {
                    uint16_t* planes[3] = {expected.half.plane1, expected.half.plane2, expected.half.plane3};
                    uint16_t* outs[3] = {full.plane1, full.plane2, full.plane3};
                    CI2Matrix h, f;
                    // The matrix headers are laid over the existing planes, so the doubling reads
                    // the reference's half-size data and writes directly into full.
                    h.Init(6, 8, planes[c]);
                    f.Init(12, 16, outs[c]);
                    if (v.diagonalPairs)
                        BildVerdopplungBilinear2(&h, &f);
                    else
                        BildVerdopplungBilinear(&h, &f);
                    EXPECT_EQ(out.Plane(c), full.Plane(c)) << "plane " << c;
                }

                Rgb8 out8(12, 16);
                // Fresh inputs for the second run, because the first one has already used the work
                // buffers. The variant object is kept on purpose, which also checks that it can be
                // handed new buffers.
                Inputs again(17 + offset, offset, table);
                again.HandTo(*variant);
                ASSERT_EQ(variant->EntwicklungRGB8(&again.mosaic, &out8), 0);
                Rgb8 expected8(12, 16);
                // The shift of 6 brings 14-bit data into a byte: 16383 >> 6 = 255. This doubling
                // is the same for all variants, whatever diagonalPairs says.
                HalbRGBZuRGB8Verdopplung(&expected.half, &expected8, 6);
                EXPECT_EQ(out8.Bytes(), expected8.Bytes());
            }
}

TEST(DevelopmentVariantsA, StepsAreLoggedInOrderAndTheTableStepOnlyWithATable)
{
    for (const Variant& v : Variants())
        for (const bool table : {false, true}) {
            SCOPED_TRACE(std::string(v.name) + (table ? " table" : ""));
            Inputs s(3, 0, table);
            const auto variant = v.make();
            s.HandTo(*variant);
            Rgb out(12, 16);
            variant->Entwicklung(&s.mosaic, &out);
            std::vector<std::string> expected{"Start"};
            // The look-up step is expected only when a table was handed over. A wrong step number
            // would also fail the comparison, because Steps adds an extra entry for it.
            for (const std::string& step : v.steps)
                if (table || step != "LookUpTransformation")
                    expected.push_back(step);
            EXPECT_EQ(Steps(variant->GetZeitTabelle()), expected);
        }
}

// The 8-bit image is the bilinear 16-bit development shifted right by 6 for 14-bit data, and not
// shifted for 8-bit data.
TEST(DevelopmentVariantsA, EightBitOutputIsTheSixteenBitOneShiftedToFitAByte)
{
    for (const int max : {16383, 255}) {
        SCOPED_TRACE(max);
        Inputs s(5);
        s.ints = {0, max, 0};
        // Brings the 14-bit random samples into the range of the tested maximum: for 255, a sample
        // of 1000 becomes 232.
        for (int i = 0; i < s.mosaic.rows * s.mosaic.cols; ++i)
            s.mosaic.data[i] = static_cast<uint16_t>(s.mosaic.data[i] % (max + 1));
        BMBildEntwicklungA001 variant;
        s.HandTo(variant);
        Rgb out(12, 16);
        Rgb8 out8(12, 16);
        const std::vector<uint16_t> mosaic = s.mosaic.Samples();
        variant.Entwicklung(&s.mosaic, &out);
        variant.EntwicklungRGB8(&s.mosaic, &out8);
        const int shift = max == 16383 ? 6 : 0;
        const std::vector<uint8_t> bytes = out8.Bytes();
        // The 8-bit image interleaves its channels while the 16-bit one keeps them in planes,
        // hence the two index forms.
        for (int i = 0; i < 12 * 16; ++i)
            for (int c = 0; c < 3; ++c)
                ASSERT_EQ(bytes[3 * i + c], out.Plane(c)[i] >> shift) << "pixel " << i << " channel " << c;
    }
}

TEST(DevelopmentVariantsA, AUniformGreyMosaicDevelopsToItsValueInEveryVariant)
{
    for (const Variant& v : Variants()) {
        SCOPED_TRACE(v.name);
        Inputs s(1);
        s.ints = {0, 16383, 2};
        // Equal whites give gains of 3 / 3 = 1 and clip levels at the full 16383, and the matrix
        // is the identity. With black 0 and no table, averaging equal samples is all that remains,
        // so 1234 has to come back exactly.
        s.doubles = {3, 3, 3, 1, 0, 0, 0, 1, 0, 0, 0, 1};
        s.mosaic.Fill(1234);
        const auto variant = v.make();
        s.HandTo(*variant);
        Rgb out(12, 16);
        ASSERT_EQ(variant->Entwicklung(&s.mosaic, &out), 0);
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(out.Plane(c), std::vector<uint16_t>(12 * 16, 1234)) << "plane " << c;
    }
}

TEST(DevelopmentVariantsA, ParametersComeBackAsSetAndDerivedValuesFollowTheWhites)
{
    BMBildEntwicklungA004 variant;
    int ints[3] = {-1, -1, -1};
    double doubles[12];
    // The prefilled -1 shows that the zeros expected below are really written by the getter.
    std::fill_n(doubles, 12, -1.0);
    EXPECT_EQ(variant.GetParameterDaten(ints, doubles), 0);
    EXPECT_EQ(std::vector<int>(ints, ints + 3), (std::vector<int>{0, 16383, 0}));
    EXPECT_EQ(std::vector<double>(doubles, doubles + 12), std::vector<double>(12, 0.0)) << "zeros before any set";

    int n = 0, d = 0;
    EXPECT_EQ(variant.GetParameterLen(&n, &d), 0);
    EXPECT_EQ(n, 3);
    EXPECT_EQ(d, 12);

    int set[3] = {32, 4095, 3};
    // Unequal whites make the combined matrix differ from the one set, so returning the wrong one
    // would be noticed.
    double values[12] = {1, 2, 4, 0.5, 0.25, 0, 0, 1, 0, 0, 0, 2};
    EXPECT_EQ(variant.SetParameterDaten(set, values), 0);
    EXPECT_EQ(variant.GetParameterDaten(ints, doubles), 0);
    EXPECT_EQ(std::vector<int>(ints, ints + 3), std::vector<int>(set, set + 3));
    EXPECT_EQ(std::vector<double>(doubles, doubles + 12), std::vector<double>(values, values + 12))
        << "the colour matrix as set, not the combined one";
    EXPECT_EQ(variant.SetParameterDaten(nullptr, values), 1);

    struct Case {
        std::vector<double> whites;
        std::vector<double> gains;
        std::vector<int> levels;
    };
    // A positive white gets the gain wmax / white, any other white gets 1. The level is max ·
    // white / wmax, cut towards zero: white 1 of 4 gives 16383 / 4 = 4095.75, so 4095, and white
    // -1 of 2 gives -8191.
    const Case cases[] = {
        {{1, 2, 4}, {4, 2, 1}, {4095, 8191, 16383}},
        {{0, 2, 4}, {1, 2, 1}, {0, 8191, 16383}},
        {{-1, 2, 1}, {1, 1, 2}, {-8191, 16383, 8191}},
        {{0, 0, -2}, {1, 1, 1}, {0, 0, -32766}},  // no positive white: wmax is 1 for the levels
    };
    for (const Case& c : cases) {
        EntwicklungsParameter p;
        const int pi[3] = {0, 16383, 0};
        const double pd[12] = {c.whites[0], c.whites[1], c.whites[2], 1, 0, 0, 0, 1, 0, 0, 0, 1};
        ASSERT_EQ(p.Set(pi, pd), 0);
        // With an identity colour matrix the diagonal of the combined matrix is exactly the three
        // gains.
        EXPECT_EQ((std::vector<double>{p.combined[0], p.combined[4], p.combined[8]}), c.gains);
        const FarbClipLevels l = p.ClipLevels();
        EXPECT_EQ((std::vector<int>{l.red, l.green, l.blue}), c.levels);
    }
}

TEST(DevelopmentVariantsA, GreenPhaseAndByteShiftFollowOffsetAndLargestValue)
{
    EntwicklungsParameter p;
    const int phases[4] = {1, 0, 0, 1};
    for (int offset = 0; offset < 4; ++offset) {
        p.offset = offset;
        EXPECT_EQ(p.GreenPhase(), phases[offset]) << offset;
    }
    // The shift is the smallest one that brings the largest value down to 255 or less. 255 needs
    // none, 256 already needs 1, and 65535 needs 8.
    const std::pair<int, int> shifts[] = {{16383, 6}, {4095, 4}, {1023, 2}, {255, 0}, {256, 1}, {65535, 8}, {0, 0}};
    for (const auto& [max, k] : shifts) {
        p.max = max;
        EXPECT_EQ(p.Shift8(), k) << max;
    }
}

// Offsets 0 and 3 take the green plane of phase 1, offsets 1 and 2 that of phase 0.
TEST(DevelopmentVariantsA, TheGreenWorkPlaneIsBuiltForTheOffsetsGreenSites)
{
    for (int offset = 0; offset < 4; ++offset) {
        Inputs s(9, offset);
        BMBildEntwicklungA001 variant;
        s.HandTo(variant);
        Rgb out(12, 16);
        variant.Entwicklung(&s.mosaic, &out);
        Bayer expected(12, 16);
        // The phase is spelled out here instead of calling GreenPhase, so a mistake in that method
        // cannot hide itself. The mosaic can be reused because the run leaves it unchanged.
        BayerGruenEbene(&s.mosaic, &expected, offset == 0 || offset == 3 ? 1 : 0);
        EXPECT_EQ(s.green.Samples(), expected.Samples()) << offset;
    }
}

TEST(DevelopmentVariantsA, BuffersOfTheWrongSizeLeaveTheirStepsOutputAlone)
{
    Inputs s(4);
    BMBildEntwicklungA001 variant;
    s.HandTo(variant);
    Rgb out(10, 16, 77);  // not twice the half-size planes
    // A step that cannot run because of a size mismatch is skipped, yet the development still
    // returns 0. Callers cannot tell from the result that the image was not written.
    EXPECT_EQ(variant.Entwicklung(&s.mosaic, &out), 0);
    EXPECT_EQ(out.Plane(0), std::vector<uint16_t>(160, 77));
    // "Start" and four steps: the doubling is logged although it wrote nothing, and the look-up is
    // absent because no table was set.
    EXPECT_EQ(variant.GetZeitTabelle()->count, 5);

    Rgb8 small(12, 14, 9);
    EXPECT_EQ(variant.EntwicklungRGB8(&s.mosaic, &small), 0);
    EXPECT_EQ(small.Bytes(), std::vector<uint8_t>(12 * 14 * 3, 9));

    intptr_t none[4] = {};
    variant.SetDaten(none);
    EXPECT_EQ(variant.Entwicklung(&s.mosaic, &out), 0) << "no work buffers: every step passes over";
    EXPECT_EQ(variant.GetZeitTabelle()->count, 5);
}

TEST(DevelopmentVariantsA, TheDataRecordComesBackAsSet)
{
    BMBildEntwicklungA006 variant;
    // These numbers are not valid addresses. They may be stored and read back, but no development
    // may follow with them.
    intptr_t record[4] = {11, 22, 33, 44};
    EXPECT_EQ(variant.SetDaten(record), 0);
    intptr_t back[4] = {};
    EXPECT_EQ(variant.GetDaten(back), 0);
    EXPECT_EQ(std::vector<intptr_t>(back, back + 4), std::vector<intptr_t>(record, record + 4));
}

// A mosaic whose copy cannot be made stops A007 after its first entry.
TEST(DevelopmentVariantsA, WithoutItsPrivateCopyA007StopsAfterStart)
{
    Inputs s(2);
    BMBildEntwicklungA007 variant;
    s.HandTo(variant);
    CI2Matrix refused;
    // A negative row count makes creating the copy fail.
    refused.Init(-2, 16, s.mosaic.data);
    Rgb out(12, 16, 3);
    // The result 2 reports the failed copy, unlike a size mismatch in A001, which still returns 0.
    EXPECT_EQ(variant.Entwicklung(&refused, &out), 2);
    // "BM2 Create" is missing, so a step name is logged only after the copy exists.
    EXPECT_EQ(Steps(variant.GetZeitTabelle()), std::vector<std::string>{"Start"});
    EXPECT_EQ(variant.Entwicklung(nullptr, &out), 2);
    EXPECT_EQ(out.Plane(1), std::vector<uint16_t>(12 * 16, 3));
}

TEST(DevelopmentVariantsA, TheDescriptionTakesTheLinesThatFitTheCapacity)
{
    const std::string first = "Basisklasse der BildEntwicklung [BMBildEntwicklungA000]\n";
    const std::string second = "Algorithmenbeschreibung nicht vorhanden beschrieben\n";
    // A line is taken only if it fits together with the terminating zero. The first line has 56
    // characters, so 57 is enough and 56 is not; both lines have 108, which fits in 120. A line
    // that does not fit is left out whole, not cut.
    const std::pair<int, std::string> cases[] = {{57, first}, {56, ""}, {10, ""}, {120, first + second}};
    for (const Variant& v : Variants())
        for (const auto& [capacity, text] : cases) {
            char buffer[200];
            // Filling with x means the comparison below works only if the call writes its own
            // terminating zero, including for an empty description.
            std::memset(buffer, 'x', sizeof buffer);
            int length = -1;
            EXPECT_EQ(v.make()->GetBeschreibung(capacity, &length, buffer), 0);
            EXPECT_EQ(std::string(buffer), text) << v.name << " capacity " << capacity;
            EXPECT_EQ(length, static_cast<int>(text.size()));
        }
}

}  // namespace
