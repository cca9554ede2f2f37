/*
 * Checks the work image TImage, the flux tables of InitADLUT, the single diffusion steps and the
 * denoiser ADProcessing001 that chains them. The steps are held against ReferenceSample, a slow
 * per-sample formula driven by the members table, which records a step's arithmetic form,
 * neighbourhood and border rule. The denoiser tests then rebuild their expected planes from those
 * same steps, so they check order, distances, packing and copying back rather than arithmetic. One
 * iteration goes from a first image into a second and back again, which leaves the result in the
 * first. Tests with a callback share the static state in Calls and must set it up before they run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "imaging/base/CBereich.h"
#include "imaging/base/CI2Matrix.h"
#include "imaging/filters/ADProcessing001.h"
#include "imaging/filters/TImage.h"
#include "imaging/filters/TImageAlgorithms001.h"
#include "tests/imaging/algorithms/FilterImage.h"

namespace {

using gravimund::test::FilterImage;

// A one-plane work image of random samples around a level, with both planes filled alike.
TImage RandomImage(unsigned width, unsigned height, unsigned seed, int level = 8000, int spread = 40)
{
    TImage image;
    // The line stride equals the width here, and ReferenceSample relies on that when it indexes
    // samples as y * w + x. The level minus the spread must not be negative, since the samples are
    // cast to unsigned short below.
    image.SetImageParams(width, height, width, 1, true);
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> value(level - spread, level + spread);
    for (unsigned i = 0; i < image.GetSampleCount(); ++i) {
        image.GetDataPtr()[i] = static_cast<unsigned short>(value(random));
    }
    image.Short2Double();
    return image;
}

TEST(TImage, Double2ShortRoundsAndClips)
{
    struct Case {
        unsigned short max;
        double in;
        unsigned short out;
    };
    // 10.5 must become 11, which rules out rounding halves to the even neighbour (that would give
    // 10), while 2047.5 alone would pass either way. The negative inputs must end at 0 instead of
    // wrapping around in the unsigned type.
    const Case cases[] = {{4095, -0.4, 0},     {4095, 2047.49, 2047}, {4095, 2047.5, 2048},
                          {4095, 5000.0, 4095}, {16383, -3.2, 0},     {16383, 10.5, 11}};
    TImage image(1, 1, 1, 1);
    image.CreateData();
    image.CreateDoubleData();
    for (const Case& c : cases) {
        image.GetDoubleDataPtr()[0] = c.in;
        image.Double2Short(c.max);
        EXPECT_EQ(image.GetDataPtr()[0], c.out) << c.in;
    }
}

TEST(TImage, GeometryPlanesAndCopies)
{
    TImage image;
    EXPECT_EQ(image.GetWidth(), 1u);
    EXPECT_EQ(image.GetDataPtr(), nullptr);

    image.SetImageParams(5, 3, 8, 2, true);
    // The count covers the stride, not the visible width: 8 x 3 lines x 2 planes = 48, where width
    // 5 would give 30. Plane 1 therefore starts at sample 24.
    EXPECT_EQ(image.GetSampleCount(), 48u);
    EXPECT_EQ(image.GetLinePtr(1, 2), image.GetDataPtr() + (2 + 1 * 3) * 8);
    EXPECT_EQ(image.GetDoubleLinePtr(0, 1), image.GetDoubleDataPtr() + 8);
    EXPECT_EQ(image.GetPlanePtr(1), image.GetDataPtr() + 24);
    image.GetDataPtr()[7] = 99;
    unsigned short* kept = image.GetDataPtr();
    image.SetImageParams(5, 3, 8, 2, true);
    EXPECT_EQ(image.GetDataPtr(), kept) << "the same geometry keeps both planes";
    EXPECT_EQ(image.GetDataPtr()[7], 99);

    TImage copy(image);
    TImage assigned;
    assigned = image;
    image.GetDataPtr()[7] = 1;
    for (TImage* other : {&copy, &assigned}) {
        EXPECT_NE(other->GetDataPtr(), image.GetDataPtr());
        EXPECT_EQ(other->GetDataPtr()[7], 99);
        EXPECT_TRUE(other->HasDouble());
    }
    // Built from a pointer, the new image takes the geometry and, depending on the flag, the
    // samples, but no double plane. Code that needs one has to call CreateDoubleData itself, as
    // the mosaic test does.
    TImage zeroed(&copy, false);
    TImage copied(&copy, true);
    EXPECT_EQ(zeroed.GetDataPtr()[7], 0);
    EXPECT_EQ(copied.GetDataPtr()[7], 99);
    EXPECT_FALSE(copied.HasDouble());

    TImage other(4, 4, 4, 1);
    other.CreateData();
    other.GetDataPtr()[0] = 5;
    copied.CopyFrom(&other, TImgBoth);
    EXPECT_EQ(copied.GetDataPtr()[0], 0) << "sample counts differ: nothing copied";
}

// An adopted buffer stays the caller's; a double plane made before or after is the image's own
// and goes with it (the leak checker would see it otherwise).
TEST(TImage, AnAdoptedBufferStaysTheCallersAndTheDoublePlaneIsReleased)
{
    std::vector<unsigned short> buffer(12, 7);
    {
        // The inner scope ends before the buffer is compared, so the check also reads the buffer
        // after the image is destroyed. The values go from 7 to 3 because Double2Short writes
        // through into the adopted memory.
        TImage image(4, 3, 4, 1);
        image.CreateDoubleData();
        image.SetData(buffer.data());
        EXPECT_TRUE(image.IsExternal());
        image.Short2Double();
        image.CreateDoubleData();
        std::fill(image.GetDoubleDataPtr(), image.GetDoubleDataPtr() + 12, 3.0);
        image.Double2Short(16383);
    }
    EXPECT_EQ(buffer, std::vector<unsigned short>(12, 3));
}

TEST(InitADLUT, TablesHoldTheFluxOfEachDifferencePattern)
{
    std::vector<int> table;
    // One unit of difference weighs 0.25 x 65536 x sqrt 2 = 23170.47. The expected values add one
    // half and then truncate towards zero, which makes the table slightly asymmetric: +1 gives
    // 23170, while -1, stored at index 65535, gives -23170.47 + 0.5 = -23169.97 and so -23169.
    InitADLUT(&table, 0.25, 10.0, TNBDiagonal, 1, 1.0);
    ASSERT_EQ(table.size(), 65536u);
    EXPECT_EQ(table[0], 0);
    EXPECT_EQ(table[1], 23170);
    EXPECT_EQ(table[65535], -23169);
    EXPECT_EQ(table[4], 92682);
    EXPECT_EQ(table[5], 115852);
    EXPECT_EQ(table[65531], -115851);

    InitADLUT(&table, 0.25, 10.0, TNBEight, 1, 1.0);
    // Two tables of 65536 entries lie one behind the other: differences of axial neighbours first,
    // those of diagonal neighbours from index 65536 on.
    EXPECT_EQ(table.size(), 131072u);
    // The diagonal half of the eight-neighbour table is the four-diagonal table at half the step.
    std::vector<int> diagonal;
    InitADLUT(&diagonal, 0.125, 10.0, TNBDiagonal, 1, 1.0);
    EXPECT_EQ(std::vector<int>(table.begin() + 65536, table.end()), diagonal);

    // Entries next to difference 0 are 0 here; each entry still belongs to its own difference.
    InitADLUT(&table, 1.5e-6, 100000.0, TNBAxial, 1, 1.0);
    ASSERT_EQ(table.size(), 65536u);
    EXPECT_EQ(table[1], 0);
    EXPECT_EQ(table[5], 1);
    // The index is the difference taken as 16 bits, so 32768 stands for -32768, the most negative
    // one. With 0.196608 per unit the value is -6442.45, and adding one half and truncating gives
    // -6441.
    EXPECT_EQ(table[32768], -6441);

    std::vector<int> other;
    InitADLUT(&other, 1.5e-6, 100000.0, static_cast<TNBTyp>(7), 1, 1.0);
    EXPECT_EQ(other, table) << "an unknown type builds an axial table";
}

// ---- The steps against their formulas, one pixel at a time. ----

enum class Form { Double, Integer, Table };
// Which neighbours a step reads; TapsOf turns this into offsets. The Green kinds work on greens
// packed two mosaic rows to a line, where adjacent columns come from different mosaic rows.
enum class Hood { Axial, Eight, Diagonal, Green8, Green4One, Green4Two };
// What replaces a neighbour row outside the plane: the sample's own row, or a clamped one, which
// is row 0 above and row height - 2 below. The two differ above the plane only for distances over
// 1: row 1 at distance 3 reads row 1 under Own but row 0 under Clamped.
enum class Rows { Own, Clamped, OwnAboveClampedBelow };

// One step function together with the facts ReferenceSample needs to predict it. The run member
// gives the differing signatures one common shape, and table matters just for the Table form,
// where it selects what InitADLUT builds.
struct Member {
    const char* name;
    Form form;
    Hood hood;
    Rows rows;
    bool planar;
    TNBTyp table;
    std::function<void(TImage*, TImage*, double, double, std::vector<int>*, unsigned)> run;
};

// An argument such as 4NDouble is a single preprocessing number, so pasting it behind
// ADDenoiseStep_ yields one identifier, and # n turns the same text into the name shown in failure
// traces.
#define DOUBLE_MEMBER(n, form, hood, rows, planar)                                                        \
    Member{#n, Form::form, Hood::hood, Rows::rows, planar, TNBAxial,                                      \
           [](TImage* i, TImage* o, double a, double b, std::vector<int>*, unsigned c) { ADDenoiseStep_##n(i, o, a, b, c); }}
// The limit b is dropped on the way to the step, because it has already gone into the table when
// InitADLUT built it.
#define TABLE_MEMBER(n, hood, rows, planar, type)                                                         \
    Member{#n, Form::Table, Hood::hood, Rows::rows, planar, type,                                          \
           [](TImage* i, TImage* o, double a, double, std::vector<int>* t, unsigned c) { ADDenoiseStep_##n(i, o, a, t, c); }}
// These steps take no distance; they read the nearest greens, so the test hands ReferenceSample a
// distance of 1 whatever the case says.
#define GREEN_MEMBER(n, form, hood)                                                                       \
    Member{#n, Form::form, Hood::hood, Rows::OwnAboveClampedBelow, false, TNBAxial,                        \
           [](TImage* i, TImage* o, double a, double b, std::vector<int>*, unsigned) { ADDenoiseStep_##n(i, o, a, b); }}
#define GREEN_TABLE_MEMBER(n, hood)                                                                        \
    Member{#n, Form::Table, Hood::hood, Rows::OwnAboveClampedBelow, false, TNBDiagonal,                    \
           [](TImage* i, TImage* o, double a, double, std::vector<int>* t, unsigned) { ADDenoiseStep_##n(i, o, a, t); }}

const Member members[] = {
    DOUBLE_MEMBER(4NDouble, Double, Axial, Own, true),
    DOUBLE_MEMBER(8NDouble, Double, Eight, Own, true),
    DOUBLE_MEMBER(42NDouble, Double, Diagonal, Own, true),
    DOUBLE_MEMBER(4NOptStep, Integer, Axial, Clamped, true),
    DOUBLE_MEMBER(8NOptStep, Integer, Eight, Own, true),
    DOUBLE_MEMBER(42NOptStep, Integer, Diagonal, Clamped, true),
    TABLE_MEMBER(4NOptStepLUT, Axial, Clamped, true, TNBAxial),
    TABLE_MEMBER(8NOptStepLUT, Eight, Own, true, TNBEight),
    TABLE_MEMBER(42NOptStepLUT, Diagonal, Clamped, true, TNBDiagonal),
    DOUBLE_MEMBER(4NRBDouble, Double, Axial, Own, false),
    DOUBLE_MEMBER(8NRBDouble, Double, Eight, Own, false),
    DOUBLE_MEMBER(42NRBDouble, Double, Diagonal, Own, false),
    DOUBLE_MEMBER(4NRBOptStep, Integer, Axial, Clamped, false),
    DOUBLE_MEMBER(8NRBOptStep, Integer, Eight, Own, false),
    DOUBLE_MEMBER(42NRBOptStep, Integer, Diagonal, Clamped, false),
    TABLE_MEMBER(4NRBOptStepLUT, Axial, Clamped, false, TNBAxial),
    TABLE_MEMBER(8NRBOptStepLUT, Eight, Own, false, TNBEight),
    TABLE_MEMBER(42NRBOptStepLUT, Diagonal, Clamped, false, TNBDiagonal),
    GREEN_MEMBER(4NGDouble1, Double, Green4One),
    GREEN_MEMBER(4NGDouble2, Double, Green4Two),
    GREEN_MEMBER(42NGOptStep1, Integer, Green4One),
    GREEN_MEMBER(42NGOptStep2, Integer, Green4Two),
    GREEN_TABLE_MEMBER(42NGOptStep1LUT, Green4One),
    GREEN_TABLE_MEMBER(42NGOptStep2LUT, Green4Two),
    DOUBLE_MEMBER(8NGDouble, Double, Green8, Clamped, false),
    DOUBLE_MEMBER(8NGOptStep, Integer, Green8, Clamped, false),
    TABLE_MEMBER(8NGOptStepLUT, Green8, Clamped, false, TNBEight),
};

// An offset to one neighbour, with the kind that decides its limit and weight in ReferenceSample.
struct Tap {
    int dy, dx;
    char kind;  // 'a' axial, '8' eight-neighbour diagonal, 'd' four-diagonal, 'g' nearest green
};

// The order of the taps is part of the reference: double sums depend on the order of addition and
// are compared exactly, so reordering a list can break the test in the last bit.
std::vector<Tap> TapsOf(Hood hood, int c, int column)
{
    switch (hood) {
    case Hood::Axial:
        return {{-c, 0, 'a'}, {c, 0, 'a'}, {0, -c, 'a'}, {0, c, 'a'}};
    case Hood::Diagonal:
        return {{-c, -c, 'd'}, {-c, c, 'd'}, {c, -c, 'd'}, {c, c, 'd'}};
    case Hood::Eight:
        return {{-c, 0, 'a'}, {c, 0, 'a'}, {0, -c, 'a'}, {0, c, 'a'}, {-c, -c, '8'}, {-c, c, '8'}, {c, -c, '8'}, {c, c, '8'}};
    case Hood::Green8:
        // Columns step by 2c because x + 1 in a packed line belongs to the other mosaic row. Two
        // columns on lies the next green of the same mosaic row, and one packed line down is two
        // mosaic rows, so both directions span the same distance.
        return {{-c, 0, 'a'},      {c, 0, 'a'},      {0, -2 * c, 'a'}, {0, 2 * c, 'a'},
                {-c, -2 * c, '8'}, {-c, 2 * c, '8'}, {c, -2 * c, '8'}, {c, 2 * c, '8'}};
    case Hood::Green4One:
    case Hood::Green4Two:
        break;
    }
    // Two of the four nearest greens share the packed line, the other two lie in the line above or
    // below, depending on whether this column came from the lower or upper mosaic row. For
    // Green4One an even column gives r = 1 and an odd one r = -1; Green4Two is the reverse.
    const bool even = column % 2 == 0;
    const int r = (hood == Hood::Green4One) == even ? 1 : -1;
    return {{0, -1, 'g'}, {0, 1, 'g'}, {r, -1, 'g'}, {r, 1, 'g'}};
}

// The new value of one sample, from the formulas: double fluxes limited to b / (2c) (axial),
// b / (2c sqrt 2) (diagonal) or b / sqrt 2 (nearest greens), integer fluxes kept under the
// squared limits, table fluxes looked up; planar members with the limit doubled.
double ReferenceSample(const Member& m, const TImage& in, int y, int x, double a, double b, int c,
                       const std::vector<int>& table)
{
    const int w = static_cast<int>(in.GetWidth());
    const int h = static_cast<int>(in.GetHeight());
    const bool eight = m.hood == Hood::Eight || m.hood == Hood::Green8;
    // With b = 12 a planar integer step works with 24, so its axial bound is 576 >> 2 = 144 and
    // differences up to 12 count; the others stop at 6. Table members are left out because
    // InitADLUT has already dealt with the limit.
    if (m.planar && m.form != Form::Table) {
        b *= 2;
    }
    auto sample = [&](int yy, int xx) -> double {
        return m.form == Form::Double ? in.GetDoubleDataPtr()[yy * w + xx] : in.GetDataPtr()[yy * w + xx];
    };
    const double centre = sample(y, x);
    double dsum = 0.0;
    int64_t isum = 0;
    for (const Tap& t : TapsOf(m.hood, c, x)) {
        int ny = y + t.dy;
        if (ny < 0 || ny >= h) {
            const bool own = m.rows == Rows::Own || (m.rows == Rows::OwnAboveClampedBelow && t.dy < 0);
            ny = own ? y : (ny < 0 ? 0 : std::max(h - 2, 0));
        }
        int nx = x + t.dx;
        // Beyond the right edge the column is width - 2 at any distance, not a mirror image: with
        // width 9, column 7 at distance 3 reads column 7, where mirroring 10 would read 6.
        nx = nx < 0 ? 0 : (nx > w - 1 ? std::max(w - 2, 0) : nx);  // a single column has no other
        const double d = sample(ny, nx) - centre;
        if (m.form == Form::Double) {
            const double limit = t.kind == 'a' ? b / (2.0 * c) : t.kind == 'g' ? b / std::sqrt(2.0) : b / (2.0 * c * std::sqrt(2.0));
            const double inside = t.kind == '8' ? std::sqrt(2.0) * d : d;
            // Past the limit the flux keeps the size of b and takes the sign of d. With a negative
            // b no difference is within the limit, and copysign turns even d = 0 into +|b|. Both
            // partners of an equal pair then gain, so one flux cannot be reused with its sign
            // flipped for the other.
            dsum += std::fabs(d) <= limit ? inside : std::copysign(b, d);
        } else if (m.form == Form::Integer) {
            const int64_t id = static_cast<int64_t>(d);
            const int64_t square = static_cast<int64_t>((b / c) * (b / c));
            // The squares are truncated before the shifts, so the order matters. For b = 24 and c
            // = 1 an '8' tap has the bound (576 >> 2) >> 1 = 72, which admits differences up to 8.
            // The 'g' bound does not depend on the distance.
            const int64_t bound = t.kind == 'a' ? square >> 2 : t.kind == '8' ? (square >> 2) >> 1 : t.kind == 'd' ? square >> 3 : static_cast<int64_t>(b * b) >> 1;
            // Outside the bound an integer flux is 0, unlike the double form. The factor 3/2
            // stands in for sqrt 2, and the shift rounds down: 5 gives 15 >> 1 = 7, but -5 gives
            // -8.
            isum += id * id <= bound ? (t.kind == '8' ? (3 * id) >> 1 : id) : 0;
        } else {
            // The mask maps a negative difference to the upper part of the table, -1 to 65535. An
            // '8' tap reads the second half, so its table must have 131072 entries.
            const int k = static_cast<int>(d) & 0xFFFF;
            isum += table[static_cast<size_t>(t.kind == '8' ? 65536 + k : k)];
        }
    }
    if (m.form == Form::Double) {
        return centre + (eight ? a / 2 : a) * dsum;
    }
    int64_t v;
    if (m.form == Form::Integer) {
        // The step size becomes a whole number of 256ths: 0.22 gives 56, and halved for eight
        // neighbours 0.11 gives 28. Adding 128 before the shift rounds the product to the nearest
        // unit.
        const int64_t factor = static_cast<int64_t>((eight ? a / 2 : a) * 256 + 0.5);
        v = static_cast<int64_t>(centre) + ((factor * isum + 128) >> 8);
    } else {
        // Table entries carry 16 fraction bits and already contain the step size, so a is not used
        // here. They are summed first and rounded once: a sum of 92682 gives (92682 + 32768) >> 16
        // = 1.
        v = static_cast<int64_t>(centre) + ((isum + 32768) >> 16);
    }
    return static_cast<double>(v < 0 ? 0 : (v > 16383 ? 16383 : v));
}

TEST(DiffusionSteps, EveryMemberFollowsItsFormulas)
{
    struct Case {
        unsigned width, height;
        int spread;
        double a, b;
        unsigned c;
    };
    // At distance 3 in a plane of 7 rows, row 3 alone has both vertical neighbours inside, and for
    // the packed greens, which reach 6 columns, no column of 9 has both horizontal ones. Spread
    // 8000 gives samples from 0 to 16000, still within the unsigned type.
    const Case cases[] = {
        {9, 7, 10, 0.22, 12.0, 1},     // mostly below the limit
        {9, 7, 60, 0.22, 12.0, 1},     // many fluxes beyond it
        {9, 7, 30, 0.22, 12.0, 3},     // the coarse distance, reaching past the borders
        {8, 6, 8000, 0.9, 200.0, 2},   // results clipped at both ends
        {3, 2, 20, 0.5, 30.0, 1},      // barely two rows and columns
        {1, 4, 20, 0.5, 30.0, 1},      // one column
        {16, 11, 15, 0.3, 20.0, 1},    // distance 1: the axial fluxes shared between neighbours
        {9, 7, 15, 0.3, -6.0, 1},      // a negative limit: nothing shared in the double form
    };
    for (const Case& k : cases) {
        for (const Member& m : members) {
            SCOPED_TRACE(testing::Message() << m.name << " " << k.width << "x" << k.height << " spread " << k.spread
                                            << " c " << k.c);
            TImage in = RandomImage(k.width, k.height, 3 + k.c, 8000, k.spread);
            TImage out;
            out.SetImageParams(k.width, k.height, k.width, 1, true);
            std::vector<int> table;
            if (m.form == Form::Table) {
                InitADLUT(&table, k.a, k.b, m.table, static_cast<int>(k.c), 1.0);
            }
            m.run(&in, &out, k.a, k.b, &table, k.c);
            for (unsigned y = 0; y < k.height; ++y) {
                for (unsigned x = 0; x < k.width; ++x) {
                    const double expected = ReferenceSample(m, in, static_cast<int>(y), static_cast<int>(x), k.a, k.b,
                                                            static_cast<int>(m.hood == Hood::Green4One || m.hood == Hood::Green4Two ? 1 : k.c), table);
                    const double got = m.form == Form::Double ? out.GetDoubleDataPtr()[y * k.width + x]
                                                              : out.GetDataPtr()[y * k.width + x];
                    // The comparison is exact for the double form too, so the steps must evaluate
                    // their sums just as the reference does. A first mismatch ends the whole test,
                    // and the trace names the member and case.
                    ASSERT_EQ(got, expected) << y << "," << x;
                }
            }
        }
    }
}

// One interior pixel 1000 with one axial neighbour 1010: the planar limit 24 gives H = 144 and
// A = 56, so the flux 10 moves it by (56 x 10 + 128) >> 8 = 2.
TEST(DiffusionSteps, AnIntegerStepMovesByItsFixedPointShare)
{
    TImage in(5, 5, 5, 1);
    in.CreateData();
    std::fill(in.GetDataPtr(), in.GetDataPtr() + 25, static_cast<unsigned short>(1000));
    // This is the upper neighbour of the pixel checked, and the other three contribute 0. The
    // difference 10 counts just because the planar limit is doubled: with b = 12 the bound would
    // be 144 >> 2 = 36, below 10 x 10, and the pixel would stay 1000.
    in.GetDataPtr()[1 * 5 + 2] = 1010;
    TImage out(5, 5, 5, 1);
    out.CreateData();
    ADDenoiseStep_4NOptStep(&in, &out, 0.22, 12.0, 1);
    EXPECT_EQ(out.GetDataPtr()[2 * 5 + 2], 1002);
}

// The last column's right neighbour is column width - 2, column 0's left neighbour itself; the
// bottom row's lower neighbour is row height - 2 when clamped and itself in the own-row rule.
TEST(DiffusionSteps, NeighboursBeyondThePlane)
{
    struct Case {
        const char* name;
        bool column;  // the raised line is column width - 2 (else row height - 2)
        bool clamped;
        int y, x;
        int change;
    };
    // A step size of 1.0 adds a flux of 5 whole for each raised neighbour read. Column 5 reads
    // column 4 on its left and again for its missing right side, hence 10. The bottom row reads
    // row 3 twice when clamped, but once under the own-row rule, hence 5.
    const Case cases[] = {
        {"last column", true, true, 2, 5, 10},
        {"first column", true, true, 2, 0, 0},
        {"bottom row, clamped", false, true, 4, 2, 10},
        {"bottom row, own row", false, false, 4, 2, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TImage in(6, 5, 6, 1);
        in.CreateData();
        std::fill(in.GetDataPtr(), in.GetDataPtr() + 30, static_cast<unsigned short>(500));
        for (int i = 0; i < (c.column ? 5 : 6); ++i) {
            in.GetDataPtr()[c.column ? i * 6 + 4 : 3 * 6 + i] = 505;
        }
        in.CreateDoubleData();
        in.Short2Double();
        TImage out(6, 5, 6, 1);
        out.CreateData();
        out.CreateDoubleData();
        if (c.clamped) {
            ADDenoiseStep_4NRBOptStep(&in, &out, 1.0, 100.0, 1);
            EXPECT_EQ(out.GetDataPtr()[c.y * 6 + c.x], 500 + c.change);
        } else {
            ADDenoiseStep_4NRBDouble(&in, &out, 1.0, 100.0, 1);
            EXPECT_EQ(out.GetDoubleDataPtr()[c.y * 6 + c.x], 500.0 + c.change);
        }
    }
}

TEST(DiffusionSteps, IntegerResultsAreClippedToFourteenBitsDoubleOnesNot)
{
    TImage in(3, 3, 3, 1);
    in.CreateData();
    in.CreateDoubleData();
    // Each of the four neighbours is 3 higher, so the centre gains 12. A double step may leave the
    // 14-bit range because the clipping is left to Double2Short.
    const unsigned short values[9] = {16383, 16383, 16383, 16383, 16380, 16383, 16383, 16383, 16383};
    std::copy(values, values + 9, in.GetDataPtr());
    in.Short2Double();
    TImage out(3, 3, 3, 1);
    out.CreateData();
    out.CreateDoubleData();
    ADDenoiseStep_4NRBOptStep(&in, &out, 1.0, 100.0, 1);
    EXPECT_EQ(out.GetDataPtr()[4], 16383) << "16380 + 12 = 16392";
    ADDenoiseStep_4NRBDouble(&in, &out, 1.0, 100.0, 1);
    EXPECT_EQ(out.GetDoubleDataPtr()[4], 16392.0);

    std::fill(in.GetDataPtr(), in.GetDataPtr() + 9, static_cast<unsigned short>(0));
    in.GetDataPtr()[4] = 3;
    ADDenoiseStep_4NRBOptStep(&in, &out, 1.0, 100.0, 1);
    EXPECT_EQ(out.GetDataPtr()[4], 0) << "3 - 12";
}

TEST(DiffusionSteps, StepsRefuseOtherGeometriesAndShortTables)
{
    // The input lies around 8000, so a step that ran in spite of the mismatch would leave a
    // nonzero first sample; testing that one sample for 0 is enough.
    TImage in = RandomImage(6, 5, 1);
    TImage other(6, 4, 6, 1);
    other.CreateData();
    ADDenoiseStep_8NOptStep(&in, &other, 0.22, 12.0, 3);
    EXPECT_EQ(other.GetDataPtr()[0], 0);

    TImage out(6, 5, 6, 1);
    out.CreateData();
    std::vector<int> axial;
    InitADLUT(&axial, 0.22, 12.0, TNBAxial, 1, 1.0);
    // A table for axial neighbours has 65536 entries, while the diagonal taps of this step would
    // read from index 65536 on. The step size 0.0 has no influence, as table steps take theirs
    // from the table.
    ADDenoiseStep_8NRBOptStepLUT(&in, &out, 0.0, &axial, 1);
    EXPECT_EQ(out.GetDataPtr()[0], 0) << "an eight-neighbour step needs both halves";
}

// ---- The denoiser. ----

struct Calls {
    // The callback receives just the two counts and no context pointer, so the record has to be
    // static. It outlives a single test; clear it before each run.
    static std::vector<std::pair<int, int>> seen;
    static int stopAt;
    static int Record(int done, int total)
    {
        seen.emplace_back(done, total);
        // A negative stopAt never stops. Otherwise the first stopAt calls go through and the next
        // one returns 1, so with 3 it is the fourth call that asks for the stop.
        return stopAt >= 0 && static_cast<int>(seen.size()) > stopAt ? 1 : 0;
    }
};
std::vector<std::pair<int, int>> Calls::seen;
int Calls::stopAt = -1;

// Noise of +-20 around levels on both sides of 4095, so most differences lie within the limits.
FilterImage NoisyPlane(int rows, int cols, unsigned seed)
{
    FilterImage plane = FilterImage::Random(rows, cols, seed, 40);
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < cols; ++x) {
            // The step of about 2000 in the middle lies far beyond the limits used here, so the
            // tests cover an edge as well as noise. With 9 columns, 0 to 3 are at the lower level.
            plane.at(y, x) = static_cast<uint16_t>(plane.at(y, x) + (x < cols / 2 ? 3000 : 5000));
        }
    }
    return plane;
}

// The seeds are fixed, so two objects of the same size hold the same samples; tests use a second,
// untouched object as the record of the input.
struct Planes {
    explicit Planes(int rows = 7, int cols = 9)
        : red(NoisyPlane(rows, cols, 1)), green(NoisyPlane(rows, cols, 2)), blue(NoisyPlane(rows, cols, 3))
    {
    }
    FilterImage red, green, blue;
};

ADProcessing001 Denoiser(std::vector<int> ints = {}, std::vector<double> doubles = {}, int offset = 0,
                         int maximum = 16383)
{
    ADProcessing001 denoiser;
    int allInts[40] = {};
    double allDoubles[6] = {};
    // The current parameters are read first so that entries not overridden keep their values. The
    // denoiser's own integers start at slot 21 and its doubles at slot 3, and a shorter list
    // changes just the leading ones.
    denoiser.GetParameter(allInts, allDoubles);
    for (size_t i = 0; i < ints.size(); ++i) {
        allInts[21 + i] = ints[i];
    }
    for (size_t i = 0; i < doubles.size(); ++i) {
        allDoubles[3 + i] = doubles[i];
    }
    denoiser.SetParameter(allInts, allDoubles);
    CBereich_Offset region;
    region.Init2(0, 0, 8, 6, offset);
    denoiser.SetBayerMode(&region, maximum);
    return denoiser;
}

TEST(ADProcessing001, ParametersAndCounts)
{
    ADProcessing001 denoiser;
    int ints[40] = {};
    double doubles[6] = {};
    denoiser.GetParameter(ints, doubles);
    EXPECT_EQ(std::vector<int>(ints + 21, ints + 27), (std::vector<int>{8, 1, 2, 1, 0, 0}));
    EXPECT_EQ(doubles[3], 0.22);
    EXPECT_EQ(doubles[4], 12.0);
    // Three planes of 8 iterations each, with the default count of 8.
    EXPECT_EQ(denoiser.GetMaxSendCount(0, nullptr), 24);
    EXPECT_EQ(Denoiser({5, 1, 2, 1, 0, 1}).GetMaxSendCount(0, nullptr), 15) << "separate sites count 4 x 5 all the same";
    for (int offset : {0, 1, 2, 3}) {
        EXPECT_EQ(Denoiser({}, {}, offset).GreenPhase(), offset == 1 || offset == 2 ? 1 : 0) << offset;
    }
}

// Each plane: copied in, iterations of the coarse eight-neighbour and the fine diagonal step,
// copied back.
TEST(ADProcessing001, ProcessRGBRunsTheStepsOfItsForm)
{
    struct Case {
        const char* name;
        int doubleForm, tableForm;
    };
    for (const Case& c : {Case{"double", 1, 0}, Case{"integer", 0, 0}, Case{"table", 0, 1}, Case{"double form 2", 2, 0}}) {
        SCOPED_TRACE(c.name);
        Planes planes;
        const std::vector<uint16_t> original = planes.green.samples;
        // The third integer is not the distance itself: 1 goes with a coarse step at distance 2
        // here, and the 0 of the mosaic test with distance 1.
        ADProcessing001 denoiser = Denoiser({3, c.doubleForm, 1, 1, c.tableForm, 0}, {0.2, 15.0});
        ASSERT_EQ(denoiser.ProcessRGB(planes.red.get(), planes.green.get(), planes.blue.get(), nullptr), 0);

        TImage a(9, 7, 9, 1);
        a.SetImageParams(9, 7, 9, 1, true);
        TImage b;
        b.SetImageParams(9, 7, 9, 1, true);
        a.CopyFrom(original.data());
        a.Short2Double();
        std::vector<int> eight, diagonal;
        InitADLUT(&eight, 0.2, 15.0, TNBEight, 2, 1.0);
        InitADLUT(&diagonal, 0.2, 15.0, TNBDiagonal, 1, 1.0);
        for (int k = 0; k < 3; ++k) {
            // Any nonzero value selects the double form, and it is asked before the table switch.
            // The coarse step writes into b and the fine one back into a, so a holds the result
            // after each round and both images need both kinds of samples.
            if (c.doubleForm != 0) {
                ADDenoiseStep_8NDouble(&a, &b, 0.2, 15.0, 2);
                ADDenoiseStep_42NDouble(&b, &a, 0.2, 15.0, 1);
            } else if (c.tableForm == 1) {
                ADDenoiseStep_8NOptStepLUT(&a, &b, 0.2, &eight, 2);
                ADDenoiseStep_42NOptStepLUT(&b, &a, 0.2, &diagonal, 1);
            } else {
                ADDenoiseStep_8NOptStep(&a, &b, 0.2, 15.0, 2);
                ADDenoiseStep_42NOptStep(&b, &a, 0.2, 15.0, 1);
            }
        }
        if (c.doubleForm != 0) {
            a.Double2Short(16383);
        }
        EXPECT_EQ(planes.green.samples, std::vector<uint16_t>(a.GetDataPtr(), a.GetDataPtr() + 63));
    }
}

TEST(ADProcessing001, ZeroIterationsCopyBackClippedInTheDoubleForm)
{
    for (int doubleForm : {1, 0}) {
        Planes planes;
        const std::vector<uint16_t> red = planes.red.samples;
        ADProcessing001 denoiser = Denoiser({0, doubleForm}, {}, 0, 4095);
        ASSERT_EQ(denoiser.ProcessRGB(planes.red.get(), planes.green.get(), planes.blue.get(), nullptr), 0);
        for (size_t i = 0; i < red.size(); ++i) {
            // The right half of the plane lies above 4095. The double form clips it when it
            // converts back, whereas the integer form, without a step to run, returns the samples
            // untouched.
            EXPECT_EQ(planes.red.samples[i], doubleForm == 1 ? std::min<uint16_t>(red[i], 4095) : red[i]);
        }
    }
}

TEST(ADProcessing001, TheCallbackHearsEveryIterationAndCanStop)
{
    Calls::seen.clear();
    Calls::stopAt = -1;
    Planes planes;
    ADProcessing001 denoiser = Denoiser({2, 0});
    ASSERT_EQ(denoiser.ProcessRGB(planes.red.get(), planes.green.get(), planes.blue.get(), &Calls::Record), 0);
    // Two iterations on three planes make 6, yet there are seven calls, because 0 is reported once
    // more at the start. The count runs on across the planes and ends at total - 1.
    const std::vector<std::pair<int, int>> expected = {{0, 6}, {0, 6}, {1, 6}, {2, 6}, {3, 6}, {4, 6}, {5, 6}};
    EXPECT_EQ(Calls::seen, expected);

    // Stopped in the green plane: red is filtered, green and blue keep their input.
    Planes stopped;
    Planes input;
    Calls::seen.clear();
    // The fourth call reports 2 of 6, the first iteration of green, when red has finished its two.
    // A nonzero answer from the callback leaves ProcessRGB as a thrown int with that value.
    Calls::stopAt = 3;
    try {
        denoiser.ProcessRGB(stopped.red.get(), stopped.green.get(), stopped.blue.get(), &Calls::Record);
        ADD_FAILURE() << "no abort";
    } catch (int code) {
        EXPECT_EQ(code, 1);
    }
    EXPECT_NE(stopped.red.samples, input.red.samples);
    EXPECT_EQ(stopped.green.samples, input.green.samples);
    EXPECT_EQ(stopped.blue.samples, input.blue.samples);
    // The mosaic test uses the same callback and clears just the record, so stopAt has to be back
    // at -1.
    Calls::stopAt = -1;
}

TEST(ADProcessing001, PlanesOfAnotherSizeOrWithoutDataAreRefused)
{
    Planes planes;
    FilterImage small(7, 8, 5);
    const Planes input;
    ADProcessing001 denoiser = Denoiser();
    EXPECT_EQ(denoiser.ProcessRGB(planes.red.get(), planes.green.get(), small.get(), nullptr), 1);
    // Blue is the plane that does not fit, so an unchanged red shows that the sizes are checked
    // before the first plane is processed.
    EXPECT_EQ(planes.red.samples, input.red.samples);
    EXPECT_EQ(small.samples, std::vector<uint16_t>(56, 5));
    CI2Matrix empty;
    EXPECT_EQ(denoiser.ProcessRGB(planes.red.get(), &empty, planes.blue.get(), nullptr), 1);
    EXPECT_EQ(denoiser.ProcessBayer(&empty, nullptr), 1);
}

// Sites as planes of their own; the greens packed row pair by row pair, or as two more sites.
TEST(ADProcessing001, ProcessBayerDiffusesEachSite)
{
    struct Case {
        const char* name;
        int offset, separate, doubleForm, tableForm;
    };
    const Case cases[] = {
        {"phase 0 packed integer", 0, 0, 0, 0}, {"phase 1 packed table", 2, 0, 0, 1},
        {"phase 1 packed double", 1, 0, 1, 0},  {"phase 0 separate integer", 3, 1, 0, 0},
        {"phase 1 separate table", 1, 1, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FilterImage mosaic = NoisyPlane(11, 13, 8);
        const FilterImage original(mosaic);
        ADProcessing001 denoiser = Denoiser({2, c.doubleForm, 0, 1, c.tableForm, c.separate}, {0.25, 20.0}, c.offset);
        Calls::seen.clear();
        ASSERT_EQ(denoiser.ProcessBayer(mosaic.get(), &Calls::Record), 0);
        // There are three work planes, or four with separate sites, at two iterations each: the
        // last call reports 5 of 6 or 7 of 8.
        EXPECT_EQ(Calls::seen.back(), std::make_pair((c.separate ? 8 : 6) - 1, c.separate ? 8 : 6));

        const bool phase1 = c.offset == 1 || c.offset == 2;
        // Row and column of a site within its 2 x 2 cell. The first two are the non-green sites,
        // the last two the greens, so the packed mode can stop after two and handle the greens
        // separately.
        const int sites[4][2] = {{phase1 ? 1 : 0, 0}, {phase1 ? 0 : 1, 1}, {0, phase1 ? 0 : 1}, {1, phase1 ? 1 : 0}};
        std::vector<int> eight, diagonal;
        InitADLUT(&eight, 0.25, 20.0, TNBEight, 1, 2.0);
        InitADLUT(&diagonal, 0.25, 20.0, TNBDiagonal, 1, 2.0);
        auto diffuse = [&](TImage& a, bool packed) {
            TImage b(&a, false);
            b.CreateDoubleData();
            a.CreateDoubleData();
            a.Short2Double();
            if (packed) {
                // This overwrites the shared table, which was built with 2.0 as last argument for
                // the separate sites. The packed greens must therefore be diffused after the site
                // loop; a site processed later would get the wrong table. The table for eight
                // neighbours stays as it is.
                InitADLUT(&diagonal, 0.25, 20.0, TNBDiagonal, 1, 1.0);
            }
            for (int k = 0; k < 2; ++k) {
                if (c.doubleForm) {
                    (packed ? ADDenoiseStep_8NGDouble : ADDenoiseStep_8NRBDouble)(&a, &b, 0.25, 20.0, 1);
                    if (packed) {
                        (phase1 ? ADDenoiseStep_4NGDouble2 : ADDenoiseStep_4NGDouble1)(&b, &a, 0.25, 20.0);
                    } else {
                        ADDenoiseStep_42NRBDouble(&b, &a, 0.25, 20.0, 1);
                    }
                } else if (c.tableForm) {
                    (packed ? ADDenoiseStep_8NGOptStepLUT : ADDenoiseStep_8NRBOptStepLUT)(&a, &b, 0, &eight, 1);
                    if (packed) {
                        (phase1 ? ADDenoiseStep_42NGOptStep2LUT : ADDenoiseStep_42NGOptStep1LUT)(&b, &a, 0, &diagonal);
                    } else {
                        ADDenoiseStep_42NRBOptStepLUT(&b, &a, 0, &diagonal, 1);
                    }
                } else {
                    (packed ? ADDenoiseStep_8NGOptStep : ADDenoiseStep_8NRBOptStep)(&a, &b, 0.25, 20.0, 1);
                    if (packed) {
                        (phase1 ? ADDenoiseStep_42NGOptStep2 : ADDenoiseStep_42NGOptStep1)(&b, &a, 0.25, 20.0);
                    } else {
                        ADDenoiseStep_42NRBOptStep(&b, &a, 0.25, 20.0, 1);
                    }
                }
            }
            if (c.doubleForm) {
                a.Double2Short(16383);
            }
        };
        FilterImage expected(original);
        // An 11 x 13 mosaic holds 5 x 6 whole cells. Row 10 and column 12 belong to none, so
        // expected keeps the original samples there.
        for (int s = 0; s < (c.separate ? 4 : 2); ++s) {
            TImage a(6, 5, 6, 1);
            a.CreateData();
            for (int y = 0; y < 5; ++y) {
                for (int x = 0; x < 6; ++x) {
                    a.GetDataPtr()[y * 6 + x] = original.at(2 * y + sites[s][0], 2 * x + sites[s][1]);
                }
            }
            diffuse(a, false);
            for (int y = 0; y < 5; ++y) {
                for (int x = 0; x < 6; ++x) {
                    expected.at(2 * y + sites[s][0], 2 * x + sites[s][1]) = a.GetDataPtr()[y * 6 + x];
                }
            }
        }
        if (!c.separate) {
            TImage a(12, 5, 12, 1);
            a.CreateData();
            const int upper = phase1 ? 0 : 1;  // the green column parity of the upper row of a pair
            for (int k = 0; k < 5; ++k) {
                for (int x = 0; x < 12; ++x) {
                    a.GetDataPtr()[k * 12 + x] = original.at(2 * k + ((x & 1) == upper ? 0 : 1), x);
                }
            }
            diffuse(a, true);
            for (int k = 0; k < 5; ++k) {
                for (int x = 0; x < 12; ++x) {
                    expected.at(2 * k + ((x & 1) == upper ? 0 : 1), x) = a.GetDataPtr()[k * 12 + x];
                }
            }
        }
        EXPECT_EQ(mosaic.samples, expected.samples) << "the odd last row and column stay as they were";
    }
}

}  // namespace
