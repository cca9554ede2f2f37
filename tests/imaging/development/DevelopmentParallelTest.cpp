// The parallel forms: the part geometry and test, the fallbacks to the sequential forms, the
// joins, and the same output as the sequential run in both parallel modes.
#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <random>
#include <utility>
#include <vector>

#include "imaging/base/C3I1Matrix.h"
#include "imaging/development/BildEntwicklungInterface1.h"
#include "imaging/development/TeilGeometrie.h"
#include "imaging/development/TeilRand.h"
#include "imaging/facade/ZaleqInterpolationsInterface1.h"
#include "tests/imaging/development/DevelopmentTestImages.h"

namespace {

using namespace development_test;
using gravimund::entwicklung::TeilGeometrie;
using gravimund::entwicklung::TeilZeilen;

void Random(uint16_t* p, size_t n, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> value(0, 16383);
    for (size_t i = 0; i < n; ++i)
        p[i] = static_cast<uint16_t>(value(random));
}

void Parts(BildEntwicklungInterface1& object, int mode, int parts) { Set(object, 7000, {mode, parts, 0}); }

// The OpenMP team size for one scope. The image's edge tiles of the demosaicing run as tasks of
// their own only when the team has two threads beyond the parts.
class Team {
public:
    explicit Team(int threads) : before_(omp_get_max_threads()) { omp_set_num_threads(threads); }
    ~Team() { omp_set_num_threads(before_); }
    Team(const Team&) = delete;
    Team& operator=(const Team&) = delete;

private:
    int before_;
};

// No two parts that write the same buffer write the same rows.
void ExpectDisjoint(const BildEntwicklungInterface1& object)
{
    const auto outputs = object.TeilAusgaben();
    for (size_t i = 0; i < outputs.size(); ++i)
        for (size_t j = i + 1; j < outputs.size(); ++j)
            if (outputs[i].puffer == outputs[j].puffer) {
                EXPECT_TRUE(outputs[i].ende <= outputs[j].erste || outputs[j].ende <= outputs[i].erste)
                    << "parts " << i << " and " << j;
            }
}

TEST(PartGeometry, PartsCoresAndTest)
{
    struct Case {
        int rows, parts, border;
        std::vector<std::pair<int, int>> parts_, cores;
    };
    const Case cases[] = {
        {1200, 4, 4, {{0, 304}, {296, 604}, {596, 904}, {896, 1200}}, {{0, 300}, {300, 600}, {600, 900}, {900, 1200}}},
        {1000, 3, 4, {{0, 338}, {330, 672}, {662, 1000}}, {{0, 334}, {334, 668}, {666, 1000}}},
        {100, 2, 3, {{0, 54}, {46, 100}}, {{0, 50}, {50, 100}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows);
        const TeilGeometrie g(c.rows, c.parts, c.border);
        EXPECT_TRUE(g.Moeglich(true));
        for (int i = 0; i < c.parts; ++i) {
            const TeilZeilen p = g.Teil(i);
            const TeilZeilen k = g.Kern(i);
            EXPECT_EQ(std::make_pair(p.erste, p.ende), c.parts_[static_cast<size_t>(i)]) << i;
            EXPECT_EQ(std::make_pair(k.erste, k.ende), c.cores[static_cast<size_t>(i)]) << i;
        }
    }
    // The in-place cutting's last part starts after part N − 2's core.
    const TeilGeometrie inPlace(1000, 3, 0);
    EXPECT_EQ(inPlace.Teil(2, true).erste, 668);
    EXPECT_EQ(inPlace.Kern(2, true).erste, 668);

    struct Test {
        int rows, parts, border;
        bool bayer, passes;
    };
    const Test tests[] = {
        {20, 4, 32, false, false}, {20, 2, 32, false, false}, {1200, 4, 4, false, true},
        {1201, 4, 4, true, false}, {1201, 4, 4, false, true},  {16, 2, 4, false, true},
        {14, 2, 4, false, false},  {100, 8, 6, false, false},  {100, 4, 6, false, true},
    };
    for (const Test& t : tests)
        EXPECT_EQ(TeilGeometrie(t.rows, t.parts, t.border).Moeglich(t.bayer), t.passes)
            << t.rows << ' ' << t.parts << ' ' << t.border;
    EXPECT_EQ(TeilGeometrie::MitFaktor(100, 2, 4, 2).b, 2);
    EXPECT_EQ(TeilGeometrie::MitFaktor(100, 2, 8, 4).b, 2);
    EXPECT_EQ(TeilGeometrie::MitFaktor(100, 2, 6, 4).b, 2);
}

constexpr int kRows = 512;
constexpr int kCols = 96;

struct Size {
    int rows, cols;
};

// The output of the last of some developments of a random mosaic of the given size through block
// 3000 step and RGB pipeline on one object; prepare sees the object once its part facades exist.
std::vector<uint16_t> DevelopSized(Size mosaicSize, int mode, int parts, std::vector<int> step, std::vector<int> rgb,
                                   Size outSize, const std::function<void(BildEntwicklungInterface1&)>& prepare = {},
                                   int runs = 1)
{
    BildEntwicklungInterface1 object;
    Parts(object, mode, parts);
    Set(object, 4000, {64, 0, 16383, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    Set(object, 3000, step);
    Set(object, 2000, rgb);
    if (prepare)
        prepare(object);
    Bayer mosaic(mosaicSize.rows, mosaicSize.cols);
    Random(mosaic.data, static_cast<size_t>(mosaicSize.rows) * static_cast<size_t>(mosaicSize.cols), 7);
    Rgb out(outSize.rows, outSize.cols);
    for (int run = 0; run < runs; ++run)
        EXPECT_EQ(object.Entwicklung(&mosaic, &out), 0);
    std::vector<uint16_t> all;
    for (int p = 0; p < 3; ++p) {
        const std::vector<uint16_t> plane = out.Plane(p);
        all.insert(all.end(), plane.begin(), plane.end());
    }
    return all;
}

std::vector<uint16_t> Develop(int mode, int parts, std::vector<int> step, std::vector<int> rgb, int outRows,
                              int outCols, const std::function<void(BildEntwicklungInterface1&)>& prepare = {},
                              int runs = 1)
{
    return DevelopSized({kRows, kCols}, mode, parts, std::move(step), std::move(rgb), {outRows, outCols}, prepare,
                        runs);
}

TEST(ParallelForms, SameOutputAsTheSequentialRunInBothModes)
{
    struct Case {
        const char* name;
        std::vector<int> step;
        std::vector<int> rgb;
        int outRows, outCols;
    };
    const Case cases[] = {
        {"interpolation", {1, 0, 0, 2133, 0}, {0}, kRows, kCols},
        {"sampling", {1, 16, 0, 17006, 0}, {0}, kRows / 2, kCols / 2},
        {"quarter sampling", {1, 27, 0, 17006, 0}, {0}, kRows / 4, kCols / 4},
        {"in-place RGB functions", {1, 0, 0, 2133, 0},
         {9, 17, 0, 0, 0, 42, 0, 0, 0, 10, 0, 0, 0, 11, 0, 0, 0, 18, 0, 0, 0, 38, 0, 0, 0, 40, 0, 0, 0, 14, 0, 0, 0,
          45, 0, 0, 0},
         kRows, kCols},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint16_t> sequential = Develop(0, 1, c.step, c.rgb, c.outRows, c.outCols);
        for (int parts : {2, 3, 4, 7, 8}) {
            SCOPED_TRACE(parts);
            EXPECT_EQ(Develop(1, parts, c.step, c.rgb, c.outRows, c.outCols), sequential);
            EXPECT_EQ(Develop(0, parts, c.step, c.rgb, c.outRows, c.outCols), sequential);
        }
    }
}

// A demosaicing step, and two RGB pipelines of in-place steps (the second with the noise filter, 6).
const std::vector<int> kDemosaicingStep = {1, 0, 0, 2133, 0};
const std::vector<std::vector<int>> kInPlacePipelines = {
    {4, 17, 0, 0, 0, 42, 0, 0, 0, 10, 0, 0, 0, 14, 0, 0, 0},
    {5, 14, 0, 0, 0, 17, 0, 0, 0, 6, 0, 0, 0, 45, 0, 0, 0, 40, 0, 0, 0},
};

// Consecutive in-place steps run together part by part: in their order, with the values each had
// when it was reached, and only up to a step that reads or moves the planes otherwise.
TEST(ParallelForms, InPlaceStepsRunTogetherInTheirOrder)
{
    const std::vector<int>& step = kDemosaicingStep;
    for (const std::vector<int>& rgb : kInPlacePipelines) {
        SCOPED_TRACE(rgb[1]);
        const std::vector<uint16_t> sequential = Develop(0, 1, step, rgb, kRows, kCols, {}, 2);
        for (int parts : {3, 8})
            for (int mode : {0, 1}) {
                SCOPED_TRACE(parts * 10 + mode);
                EXPECT_EQ(Develop(mode, parts, step, rgb, kRows, kCols, {}, 2), sequential);
            }
    }
}

// Threads of the team without a part wait for the parts; a team smaller than the run time's
// default (a development inside another region gets a team of one) must not wait on itself.
TEST(ParallelForms, RunInsideAnotherRegion)
{
    const std::vector<int> step = {1, 0, 0, 2133, 0};
    const std::vector<int> rgb = {2, 17, 0, 0, 0, 14, 0, 0, 0};
    const std::vector<uint16_t> sequential = Develop(0, 1, step, rgb, kRows, kCols);
    // More threads than parts and edge tiles: some iterations are waiters.
    const Team size(12);
    std::vector<std::vector<uint16_t>> outputs(2);
#pragma omp parallel for num_threads(2)
    for (int i = 0; i < 2; ++i)
        outputs[static_cast<size_t>(i)] = Develop(1, 8, step, rgb, kRows, kCols);
    for (const std::vector<uint16_t>& output : outputs)
        EXPECT_EQ(output, sequential);
}

// The demosaicing's parts run the in-place steps that follow it after the join, in the same
// region when each thread holds one iteration (a team of the parts, or with the edge tasks),
// else in a region after it (a smaller team).
TEST(ParallelForms, DemosaicingAndInPlaceStepsShareARegion)
{
    const std::vector<int>& step = kDemosaicingStep;
    for (const std::vector<int>& rgb : kInPlacePipelines) {
        SCOPED_TRACE(rgb[1]);
        const std::vector<uint16_t> sequential = Develop(0, 1, step, rgb, kRows, kCols, {}, 2);
        for (int parts : {3, 8})
            for (int team : {parts, parts + 2, 2}) {
                SCOPED_TRACE(testing::Message() << parts << " parts, team " << team);
                const Team size(team);
                EXPECT_EQ(Develop(1, parts, step, rgb, kRows, kCols, {}, 2), sequential);
            }
    }
}

// The in-place steps run over blocks of rows (of about 128 KB over the three planes), each block
// through every step, a part's blocks left to other threads when its own comes late; after a
// demosaicing each part runs at once the rows that nothing writes after it. Wide images give
// parts of several blocks, the last one short (4098 columns: blocks of 5 rows, parts of 8 rows,
// too low for a demosaicing in parts); 786 × 520 at 8 parts blocks of 42 rows in demosaicing parts
// of 100 and a part whose rows the join partly overwrites (the last core, rows 686..786, over part
// 6's rows 600..700); a team of parts + 2 the edge tiles; after a sampling step the parts are two
// rows high.
TEST(ParallelForms, InPlaceStepsOverBlocksOfRows)
{
    const std::vector<int> every = {9,  17, 0, 0, 0, 42, 0, 0, 0, 10, 0, 0, 0, 11, 0, 0, 0, 18, 0, 0, 0,
                                    38, 0,  0, 0, 40, 0, 0, 0, 14, 0, 0, 0, 45, 0, 0, 0};
    struct Case {
        Size mosaic;
        std::vector<int> step;
        Size out;
    };
    const Case cases[] = {
        {{64, 4098}, kDemosaicingStep, {64, 4098}},
        {{786, 520}, kDemosaicingStep, {786, 520}},
        {{32, 8192}, {1, 16, 0, 17006, 0}, {16, 4096}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.out.rows << " x " << c.out.cols);
        for (const std::vector<int>& rgb : {kInPlacePipelines[0], every}) {
            const std::vector<uint16_t> sequential = DevelopSized(c.mosaic, 0, 1, c.step, rgb, c.out);
            for (int parts : {3, 8})
                for (int mode : {0, 1})
                    for (int team : {parts + 2, 2}) {
                        SCOPED_TRACE(testing::Message() << parts << " parts, mode " << mode << ", team " << team);
                        const Team threads(team);
                        EXPECT_EQ(DevelopSized(c.mosaic, mode, parts, c.step, rgb, c.out, {}, 2), sequential);
                    }
        }
    }
}

// In a team smaller than the parts a thread runs several parts; one done with its first must
// not wait for the others to end, its own next part among them.
TEST(ParallelForms, TeamsSmallerThanTheParts)
{
    const std::vector<int> step = {1, 0, 0, 2133, 0};
    const std::vector<int> rgb = {2, 17, 0, 0, 0, 14, 0, 0, 0};
    const std::vector<uint16_t> sequential = Develop(0, 1, step, rgb, kRows, kCols);
    for (int team : {2, 3, 5}) {
        SCOPED_TRACE(team);
        const Team size(team);
        EXPECT_EQ(Develop(1, 8, step, rgb, kRows, kCols), sequential);
    }
}

// The border mode and the sieve-moire switch of the colour interpolation on every part facade.
void BorderMode(BildEntwicklungInterface1& object, int mode, int sieve)
{
    for (int i = 0; i < object.Teile(); ++i) {
        ZaleqInterpolationsInterface* facade = object.TeilInterpolation(i);
        int ints[9] = {};
        double doubles[1] = {};
        facade->GetParameter(2000, ints, doubles);
        ints[0] = sieve;
        ints[8] = mode;
        facade->SetParameter(2000, ints, doubles);
    }
}

TEST(PartBorderModes, InteriorEdgesLoseTheirTilesOnly)
{
    using gravimund::entwicklung::TeilRandModus;
    struct Case {
        int mode, part, parts, expected;
    };
    const Case cases[] = {
        {1, 0, 3, 2 | 4 | 8},  {1, 1, 3, 2 | 4},      {1, 2, 3, 2 | 4 | 16}, {0, 1, 3, 0},
        {2 | 8, 0, 2, 2 | 8},  {2 | 8, 1, 2, 2},      {4 | 16, 1, 2, 4 | 16},
        // Left with no side, the mode must neither clear (0) nor select all four (1).
        {8, 1, 3, 32},         {8 | 1, 1, 3, 33},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TeilRandModus(c.mode, c.part, c.parts), c.expected) << c.mode << ' ' << c.part << '/' << c.parts;

    // The image's edges that tasks of their own take over leave parts 0 and N − 1 too.
    struct Outside {
        int mode, part, parts;
        bool top, bottom;
        int expected;
    };
    const Outside outside[] = {
        {1, 0, 3, true, true, 2 | 4},      {1, 2, 3, true, true, 2 | 4},       {1, 1, 3, true, true, 2 | 4},
        {1, 0, 3, false, true, 2 | 4 | 8}, {1, 2, 3, true, false, 2 | 4 | 16}, {2 | 4 | 8, 0, 2, true, false, 2 | 4},
        {0, 0, 2, true, true, 0},
    };
    for (const Outside& c : outside)
        EXPECT_EQ(TeilRandModus(c.mode, c.part, c.parts, {c.top, c.bottom}), c.expected)
            << c.mode << ' ' << c.part << '/' << c.parts << ' ' << c.top << c.bottom;
}

TEST(ParallelForms, InterpolationKeepsItsOutputUnderEveryBorderMode)
{
    struct Case {
        int mode, sieve;
    };
    // The edge tiles run as tasks of their own under 1 and the masks with both sides (2 | 4).
    const Case cases[] = {{0, 0},     {1, 0}, {2 | 8, 0},     {4 | 16, 0},     {8, 0},
                          {8 | 1, 0}, {1, 1}, {2 | 4 | 8, 0}, {2 | 4 | 16, 0}, {2 | 4 | 8 | 16, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " sieve " << c.sieve);
        const auto prepare = [&](BildEntwicklungInterface1& o) { BorderMode(o, c.mode, c.sieve); };
        const std::vector<uint16_t> sequential = Develop(0, 1, {1, 0, 0, 2133, 0}, {0}, kRows, kCols, prepare);
        for (int parts : {2, 3, 8}) {
            for (int team : {parts, parts + 2}) {
                SCOPED_TRACE(testing::Message() << parts << " parts, team " << team);
                const Team size(team);
                EXPECT_EQ(Develop(1, parts, {1, 0, 0, 2133, 0}, {0}, kRows, kCols, prepare), sequential);
            }
        }
    }
}

// The edge tiles' facades compute as the parts' do: here with the maximum grey value that the
// development hands every part facade (a lower one clips the interpolated values).
TEST(ParallelForms, EdgeTileTasksTakeOverThePartsSettings)
{
    const auto prepare = [](BildEntwicklungInterface1& o) {
        Set(o, 4000, {64, 0, 3000, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    };
    const std::vector<uint16_t> sequential = Develop(0, 1, {1, 0, 0, 2133, 0}, {0}, kRows, kCols, prepare);
    ASSERT_NE(sequential, Develop(0, 1, {1, 0, 0, 2133, 0}, {0}, kRows, kCols));
    for (int parts : {2, 7}) {
        SCOPED_TRACE(parts);
        const Team size(parts + 2);
        EXPECT_EQ(Develop(1, parts, {1, 0, 0, 2133, 0}, {0}, kRows, kCols, prepare), sequential);
    }
}

class ParallelForm : public testing::Test {
protected:
    BildEntwicklungInterface1 object;
};

TEST_F(ParallelForm, CutsIntoDisjointPartsAndJoinsTheOddOnes)
{
    const Team size(3);
    Parts(object, 1, 3);
    Set(object, 3000, {1, 0, 0, 2133, 0});
    Bayer mosaic(1000, kCols, 100);
    Rgb out(1000, kCols);
    EXPECT_EQ(object.Entwicklung(&mosaic, &out), 0);
    EXPECT_EQ(object.AktiveTeile(), 3);
    const int border = object.TeilInterpolation(0)->GetMaxRand(2133);
    const TeilGeometrie g(1000, 3, border);
    const auto outputs = object.TeilAusgaben();
    ASSERT_EQ(outputs.size(), 4u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(outputs[static_cast<size_t>(i)].erste, g.Teil(i).erste);
        EXPECT_EQ(outputs[static_cast<size_t>(i)].ende, g.Teil(i).ende);
    }
    // Parts 0 and 2 write the output itself, part 1 the odd parts' buffer, and then the rows of
    // its core between its neighbours' outputs into the output; the join copies the rest.
    EXPECT_EQ(outputs[0].puffer, &out);
    EXPECT_EQ(outputs[2].puffer, &out);
    EXPECT_NE(outputs[1].puffer, &out);
    EXPECT_EQ(outputs[3].puffer, &out);
    EXPECT_EQ(outputs[3].erste, g.Teil(0).ende);
    EXPECT_EQ(outputs[3].ende, g.Teil(2).erste);
    ExpectDisjoint(object);
    EXPECT_EQ(out.Plane(1), std::vector<uint16_t>(1000 * kCols, 100));
    EXPECT_TRUE(HasEntry(object, "CopyParallelisierungsBildRGB Start", 2));
    EXPECT_TRUE(HasEntry(object, "CopyParallelisierungsBildRGB Ende", 2));
    EXPECT_FALSE(HasEntry(object, "Oberer Rand", 4));

    // With two threads to spare, the image's top and bottom tiles run as tasks of their own, each
    // into its own rows of a buffer of their own.
    {
        const Team more(5);
        EXPECT_EQ(object.Entwicklung(&mosaic, &out), 0);
    }
    const auto withEdges = object.TeilAusgaben();
    ASSERT_EQ(withEdges.size(), 6u);
    EXPECT_EQ(withEdges[4].puffer, withEdges[5].puffer);
    for (const auto* other : {&withEdges[0], &withEdges[1]})
        EXPECT_NE(withEdges[4].puffer, other->puffer);
    EXPECT_EQ(withEdges[4].erste, 0);
    EXPECT_EQ(withEdges[5].erste, withEdges[4].ende);
    ExpectDisjoint(object);
    EXPECT_TRUE(HasEntry(object, "Oberer Rand", 4));
    EXPECT_TRUE(HasEntry(object, "Unterer Rand", 5));
    EXPECT_EQ(out.Plane(1), std::vector<uint16_t>(1000 * kCols, 100));

    // Every other form keeps its writers apart as well.
    for (std::vector<int> rgb : {std::vector<int>{1, 17, 0, 0, 0}, std::vector<int>{1, 6, 0, 0, 0}}) {
        Set(object, 2000, rgb);
        for (int parts : {2, 3, 4, 8}) {
            Parts(object, 1, parts);
            object.Entwicklung(&mosaic, &out);
            ExpectDisjoint(object);
        }
    }
}

TEST_F(ParallelForm, PartFacadesGetTheirBorderModesBack)
{
    Parts(object, 1, 8);
    BorderMode(object, 2 | 8 | 16, 0);
    Set(object, 3000, {1, 0, 0, 2133, 0});
    Bayer mosaic(kRows, kCols, 100);
    Rgb out(kRows, kCols);
    EXPECT_EQ(object.Entwicklung(&mosaic, &out), 0);
    EXPECT_EQ(object.AktiveTeile(), 8);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(dynamic_cast<ZaleqInterpolationsInterface1&>(*object.TeilInterpolation(i)).borderMode, 2 | 8 | 16)
            << i;
}

TEST_F(ParallelForm, TooSmallImagesRunTheSameFunctionSequentially)
{
    // Function 6 has a border of 32: 20 rows allow no count of parts.
    Parts(object, 1, 4);
    Rgb image(20, 8, 50);
    Set(object, 2000, {1, 6, 0, 0, 0});
    EXPECT_EQ(object.EntwicklungRGB(&image), 0);
    EXPECT_EQ(object.AktiveTeile(), 1);

    // Function 38 falls back to its own sequential form, not to that of function 18.
    const auto develop = [](int function, int parts) {
        BildEntwicklungInterface1 o;
        Parts(o, 1, parts);
        Set(o, 4000, {64, 0, 16383, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
        Set(o, 2000, {1, function, 0, 0, 0});
        Rgb small(2, 4);
        Random(small.plane1, 8, 1);
        Random(small.plane2, 8, 2);
        Random(small.plane3, 8, 3);
        o.EntwicklungRGB(&small);
        return small.Plane(0);
    };
    EXPECT_EQ(develop(38, 4), develop(38, 1));
}

TEST_F(ParallelForm, HighFramePartsWriteTheirRows)
{
    // Three parts: the last one is even and writes straight into the output.
    const int in[2] = {kRows, kCols};
    Set(object, 3000, {1, 23, 0, 3014, 0});
    int size[2] = {};
    object.GetAusgabeGroesse(in, size, 0);
    Parts(object, 1, 3);
    Bayer mosaic(kRows, kCols, 300);
    Rgb out(size[0], size[1]);
    EXPECT_NE(object.Entwicklung(&mosaic, &out), 3);
    EXPECT_EQ(object.AktiveTeile(), 3);
    const auto outputs = object.TeilAusgaben();
    ASSERT_EQ(outputs.size(), 3u);
    EXPECT_EQ(outputs[2].puffer, outputs[0].puffer);
    EXPECT_NE(outputs[1].puffer, outputs[0].puffer);
    EXPECT_EQ(outputs[2].ende, size[0]);
    ExpectDisjoint(object);
    EXPECT_TRUE(HasEntry(object, "CopyParallelisierungsBildRGBHF Ende", 2));
}

TEST_F(ParallelForm, FastDevelopmentsRunEveryPartAndReportTheImageState)
{
    Parts(object, 1, 4);
    Set(object, 13000, {1, 37, 0, 0, 0});
    Bayer mosaic(kRows, kCols, 10);
    C3I1Matrix rgb8;
    rgb8.Create(kRows, kCols);
    const int result8 = object.ProcessingFast(&mosaic, &rgb8);
    EXPECT_GE(object.AktiveTeile(), 2);
    EXPECT_EQ(result8, 0);
    int inOut[8] = {};
    object.GetParameter(6000, inOut, nullptr);
    EXPECT_EQ(inOut[2], 255);
    ExpectDisjoint(object);
    EXPECT_TRUE(HasEntry(object, "CopyParallelisierungsBildRGBFast End", 2));
    rgb8.Clear();

    Set(object, 12000, {1, 36, 0, 0, 0});
    Rgb out(kRows, kCols);
    const int result = object.ProcessingCI2(&mosaic, &out);
    EXPECT_EQ(result, 0);
    ExpectDisjoint(object);
}

TEST_F(ParallelForm, FailingBuffersAndThrowingPartsAreContained)
{
    const std::vector<uint16_t> sequential = Develop(0, 1, {1, 0, 0, 2133, 0}, {0}, kRows, kCols);
    // The odd parts' buffer cannot be made: the sequential form runs, with the same output.
    Parts(object, 1, 4);
    Set(object, 4000, {64, 0, 16383, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    Set(object, 3000, {1, 0, 0, 2133, 0});
    Bayer mosaic(kRows, kCols);
    Random(mosaic.data, kRows * kCols, 7);
    Rgb out(kRows, kCols);
    object.SetzePufferGrenze(0);
    EXPECT_EQ(object.Entwicklung(&mosaic, &out), 0);
    std::vector<uint16_t> all;
    for (int p = 0; p < 3; ++p) {
        const std::vector<uint16_t> plane = out.Plane(p);
        all.insert(all.end(), plane.begin(), plane.end());
    }
    EXPECT_EQ(all, sequential);

    // A part whose operation throws is that part's failure; the others and the join still run.
    object.SetzePufferGrenze(-1);
    object.SetzeTeilFehler(1, 8);
    EXPECT_EQ(object.Entwicklung(&mosaic, &out), 4);
    EXPECT_EQ(out.Plane(0)[0], sequential[0]);

    // Also when the parts go on to in-place steps: the failure is the demosaicing step's, in the
    // result and in its log entry.
    Set(object, 2000, {1, 17, 0, 0, 0});
    for (int team : {6, 2}) {
        const Team size(team);
        EXPECT_EQ(object.Entwicklung(&mosaic, &out), 4);
        std::vector<int> log(1 + 6 * 40);
        object.GetParameter(9000, log.data(), nullptr);
        std::vector<std::pair<int, int>> results;
        for (int i = 0; i < log[0]; ++i)
            results.emplace_back(log[static_cast<size_t>(1 + 6 * i)], log[static_cast<size_t>(1 + 6 * i + 4)]);
        EXPECT_EQ(std::count(results.begin(), results.end(), std::pair{0, 4}), 1);
        EXPECT_EQ(std::count(results.begin(), results.end(), std::pair{17, 0}), 1);
    }
}

}  // namespace
