// The blinking-pixel and hot-spot operations: which held search a type runs, the frames, the
// repeated search and correction on frames with injected flickering pixels, the two kernels
// against bare runs, the four-shot marks and map through the target argument, the offset
// correctors and the multi-image search.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "InterpolationFixture.h"
#include "imaging/base/CI4Matrix.h"
#include "imaging/defects/BlemishOffsetKorrektur.h"
#include "imaging/facade/CCAP_Blemishes.h"
#include "imaging/facade/ZaleqRepeatedPasses.h"
#include "tests/imaging/defects/DefektTestHilfen.h"

namespace {

using namespace facade_test;
using defekttest::Field;
using defekttest::Point;

// A smooth Bayer scene with 1 % noise and flickering pixels (hot, then dark, alternately) at
// least eight rows and columns apart and away from the border.
struct FlickeringFrame {
    // The scene is written first and the flickering pixels are injected on top, so each of them
    // derives from the noisy value it replaces. The seed is fixed, so noise and positions repeat
    // from run to run.
    FlickeringFrame(int rows, int cols, int count) : field(rows, cols, 0)
    {
        // Indexed by row parity * 2 + column parity, so pixels two rows or columns apart share a
        // factor. Outliers relies on this when it compares neighbours.
        const double channel[4] = {1.0, 0.8, 0.8, 0.6};
        std::mt19937 random(7);
        std::normal_distribution<double> noise(0.0, 0.01);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c) {
                const double scene = 1.0 + 0.3 * std::sin(c / 50.0) * std::cos(r / 70.0);
                const double v = 0.3 * 16383 * channel[(r % 2) * 2 + c % 2] * scene * (1.0 + noise(random));
                field.Set(r, c, static_cast<int>(std::lround(v)));
            }
        // Both bounds are inclusive: 48 rows give 8 to 39, so the neighbours two pixels away
        // always exist. A frame needs at least 17 rows and 17 columns for these ranges to be
        // valid.
        std::uniform_int_distribution<int> row(8, rows - 9), column(8, cols - 9);
        // Draws until count positions are accepted and has no other exit, so count must be small
        // enough for the spacing to fit into the frame.
        while (static_cast<int>(injected.size()) < count) {
            const Point at{row(random), column(random)};
            // A candidate is rejected only when both distances are below 8. Beside (10, 10) the
            // point (17, 17) is refused, while (10, 18) is accepted although it shares the row.
            const bool near = std::any_of(injected.begin(), injected.end(), [&](const Point& p) {
                return std::abs(std::get<0>(p) - std::get<0>(at)) < 8 && std::abs(std::get<1>(p) - std::get<1>(at)) < 8;
            });
            if (near)
                continue;
            const int v = field.At(std::get<0>(at), std::get<1>(at));
            // The number of pixels injected so far picks the kind: even gives a hot pixel, odd a
            // dark one. A value of 5000 becomes 16383, because 20000 is capped, or 625.
            field.Set(std::get<0>(at), std::get<1>(at), injected.size() % 2 == 0 ? std::min(16383, 4 * v) : v / 8);
            injected.insert(at);
        }
    }

    // The injected pixels of image still standing out of their eight same-colour neighbours: more
    // than 2 % (twice the noise) outside their range. The corrections interpolate along the
    // scene, so a corrected pixel may lie a little outside the range of its eight neighbours.
    std::vector<Point> Outliers(const Field& image) const
    {
        std::vector<Point> left;
        for (const auto& [r, c] : injected) {
            int low = 65535;
            int high = 0;
            for (int dr = -2; dr <= 2; dr += 2)
                for (int dc = -2; dc <= 2; dc += 2)
                    if (dr != 0 || dc != 0) {
                        low = std::min(low, image.At(r + dr, c + dc));
                        high = std::max(high, image.At(r + dr, c + dc));
                    }
            // Integer form of the 2 % margin, free of rounding. With low and high both 1000, the
            // values 980 and 1020 still pass, while 979 and 1021 count as standing out.
            if (image.At(r, c) * 50 < low * 49 || image.At(r, c) * 50 > high * 51)
                left.emplace_back(r, c);
        }
        return left;
    }

    Field field;
    std::set<Point> injected;
};

// The held searches whose tables hold entries.
std::vector<std::string> SearchesThatRan(ZaleqInterpolationsInterface1& f)
{
    // Entries in a search's own time table are the evidence that it ran. The result follows the
    // order of this list, and entries from an earlier call on the same object would count too, so
    // callers start with a fresh one.
    const std::pair<const char*, CTimeTable*> tables[] = {
        {"001", f.blinkerSuche001.GetZeitTabelle()},   {"002", f.blinkerSuche002.GetZeitTabelle()},
        {"003", f.blinkerSuche003.GetZeitTabelle()},   {"005", f.blinkerSuche005.GetZeitTabelle()},
        {"A001", f.blinkerSucheA001.GetZeitTabelle()}, {"A002", f.blinkerSucheA002.GetZeitTabelle()},
        {"B001", f.blinkerSucheB001.GetZeitTabelle()}};
    std::vector<std::string> ran;
    for (const auto& [name, table] : tables)
        if (table->count > 0)
            ran.emplace_back(name);
    return ran;
}

class BlinkerOperationsTest : public FacadeTest {
protected:
    // Reads the whole set before changing one integer, because SetParameter takes both arrays
    // together and would otherwise overwrite the remaining values with zeros.
    void SetInt(int set, int index, int value)
    {
        int ints[30] = {};
        double doubles[20] = {};
        facade.GetParameter(set, ints, doubles);
        ints[index] = value;
        facade.SetParameter(set, ints, doubles);
    }
};

TEST_F(BlinkerOperationsTest, EachTypeRunsItsSearchWithTheLargestGreyValueInTheSearchFrame)
{
    // 255, 259 and the unknown type 4711 share B001, which is thus also the fallback for types
    // without a search of their own.
    const struct {
        int type;
        const char* search;
    } cases[] = {{252, "001"}, {253, "002"}, {254, "003"},  {256, "005"}, {257, "A001"},
                 {258, "A002"}, {255, "B001"}, {259, "B001"}, {4711, "B001"}};
    FlickeringFrame frame(48, 64, 4);
    CBereich region;
    // Left, top, right, bottom, all inclusive: 52 - 3 + 1 = 50 columns and 41 - 2 + 1 = 40 rows,
    // which the step entries show as "40 50", rows first.
    region.Init(3, 2, 52, 41);
    for (const auto& c : cases) {
        // A new object for each type keeps table entries of the previous type's search out of
        // SearchesThatRan.
        std::unique_ptr<ZaleqInterpolationsInterface> made(CreateZaleqInterpolationsInterface(16383));
        ZaleqInterpolationsInterface1& f = *dynamic_cast<ZaleqInterpolationsInterface1*>(made.get());
        CBlemishPixel2 list(10000);
        ASSERT_EQ(f.BlinkerSuche(c.type, &region, &frame.field.image, &list), 0) << c.type;
        EXPECT_EQ(SearchesThatRan(f), std::vector<std::string>{c.search}) << c.type;
        EXPECT_EQ(Steps(*f.stepTable),
                  (std::vector<StepEntry>{{0, "Start : 40 50 0 0"}, {1, "BlinkerSuche : 40 50 0 0"}}))
            << c.type;
        EXPECT_GT(f.collectingTable->count, 0) << c.type;
    }
    // The first integer of set 1999 must reach the search as its largest grey value, in place of
    // the 16383 used above.
    facade.satz1999.ints[0] = 4095;
    CBlemishPixel2 list(10000);
    ASSERT_EQ(facade.BlinkerSucheBereich(252, &frame.field.image, &list), 0);
    EXPECT_EQ(facade.blinkerSuche001.MaxGrauwert, 4095);
    EXPECT_EQ(Steps(*facade.stepTable).back(), (StepEntry{1, "BlinkerSuche : 48 64 0 0"}));
    // Equal counts show that the collecting table received the search's entries and nothing
    // besides.
    EXPECT_EQ(facade.collectingTable->count, facade.blinkerSuche001.GetZeitTabelle()->count);
}

TEST_F(BlinkerOperationsTest, ANegativeTypeOfTheWholeImageSearchIsTheDefaultSearch)
{
    FlickeringFrame frame(32, 40, 2);
    CBlemishPixel2 list(10000);
    ASSERT_EQ(facade.BlinkerSucheBereich(-1, &frame.field.image, &list), 0);
    EXPECT_EQ(SearchesThatRan(facade), std::vector<std::string>{"B001"});
    EXPECT_EQ(facade.BlinkerSucheBereich(252, nullptr, &list), gravimund::kNotServed);
}

TEST(RepeatedPasses, RunOnceAndAgainWhileAPassFindsMoreThanTheLimit)
{
    // The first pass runs even with a pass limit of 0, and finding exactly the limit ends the
    // loop. For {30, 12, 4} with limit 10, the passes finding 30 and 12 each call for another and
    // the one finding 4 is the last, which makes 3. {30, 30, 30, 30} is stopped by its pass limit
    // of 3.
    const struct {
        std::vector<int> found;
        int limit;
        int passLimit;
        int passes;
    } cases[] = {
        {{50}, 10, 0, 1},          {{50}, 10, 1, 1},         {{5}, 10, 10, 1},
        {{10}, 10, 10, 1},         {{30, 12, 4}, 10, 10, 3}, {{30, 30, 30, 30}, 10, 3, 3},
        {{30, 11, 11, 2}, 10, 10, 4},
    };
    for (const auto& c : cases) {
        size_t next = 0;
        // at() throws when a pass too many asks for a count beyond the list, so an overrun fails
        // the test instead of reading past the end.
        const int passes = gravimund::RepeatPasses(c.limit, c.passLimit, [&] { return c.found.at(next++); });
        EXPECT_EQ(passes, c.passes) << c.found.size() << " " << c.limit << " " << c.passLimit;
    }
}

TEST_F(BlinkerOperationsTest, TheRepeatedSearchAndCorrectionLeavesNoInjectedPixelStandingOut)
{
    FlickeringFrame frame(1536, 2048, 200);
    // Confirms that all 200 pixels stand out beforehand; without this the empty list after the
    // correction would prove nothing.
    ASSERT_EQ(frame.Outliers(frame.field).size(), 200u);
    SetInt(251, 24, 3);
    ASSERT_EQ(facade.BlinkerSucheUndKorrekturPixel(259, &frame.field.image), 0);
    // Comparing the lists rather than their sizes makes a failure print the coordinates that are
    // left.
    EXPECT_EQ(frame.Outliers(frame.field), std::vector<Point>{});
    EXPECT_EQ(Steps(*facade.stepTable).back(), (StepEntry{1, "BlinkerSucheUndKorrektur : 1536 2048 0 0"}));
    EXPECT_FALSE(facade.operationRunning);
}

// The non-zero return value is what asks the monitor to abort; both arguments are ignored.
int AbortEveryCount(int, int)
{
    return 1;
}

TEST_F(BlinkerOperationsTest, AnAbortDuringTheRepeatedSearchGivesFiveAndTheNextCallRunsNormally)
{
    FlickeringFrame frame(48, 64, 4);
    facade.monitor.SetCountMsg(AbortEveryCount);
    facade.monitor.callbackInterval = 1;
    EXPECT_EQ(facade.BlinkerSucheUndKorrekturPixel(-1, &frame.field.image), gravimund::kAborted);
    EXPECT_FALSE(facade.operationRunning);
    // The callback has to go before the next call, which would be aborted as well. That call then
    // shows that the abort left no state behind that blocks a run.
    facade.monitor.SetCountMsg(nullptr);
    CBlemishPixel2 list(10000);
    EXPECT_EQ(facade.BlinkerSucheBereich(259, &frame.field.image, &list), 0);
    EXPECT_EQ(Steps(*facade.stepTable).back(), (StepEntry{1, "BlinkerSuche : 48 64 0 0"}));
}

TEST_F(BlinkerOperationsTest, TheKernelsRunWithTheirMembersOfTheBlinkingPixelSet)
{
    FlickeringFrame frame(40, 48, 6);
    // Three different values, so that a mix-up of the members shows: the correction kernel below
    // is given 2, the search kernel 7 and then 6. The 0.5 factors are not set here, so the
    // comparison also covers the values the facade passes by itself.
    SetInt(251, 15, 2);
    SetInt(251, 16, 6);
    SetInt(251, 17, 7);
    const BlinkerKernParameter& kernels = *facade.blinkerKernParameter;

    Field bare(frame.field);
    kernels.BlinkerKorrekturKern(48, 40, bare.samples.data(), 2, 0.5f);
    Field inPlace(frame.field);
    ASSERT_EQ(facade.BlinkerSucheUndKorrekturPixel(260, &inPlace.image), 0);
    EXPECT_EQ(inPlace.samples, bare.samples);
    // Rules out that both runs agree merely because neither changed a pixel.
    EXPECT_NE(inPlace.samples, frame.field.samples);

    // Both targets start filled with 9, so pixels the kernel leaves unwritten compare equal as
    // well.
    Field expected(40, 48, 9), output(40, 48, 9), input(frame.field);
    kernels.BlinkerSucheKern(48, 40, input.samples.data(), expected.samples.data(), 7, 0.5f, 6, 0.5f);
    ASSERT_EQ(facade.BlinkerSucheUndKorrektur(0, &input.image, &output.image), 0);
    EXPECT_EQ(output.samples, expected.samples);
    EXPECT_EQ(input.samples, frame.field.samples);
    EXPECT_EQ(Steps(*facade.stepTable),
              (std::vector<StepEntry>{{0, "Start : 40 48 0 0"}, {1, "BlinkerSucheUndKorrektur : 40 48 0 0"}}));

    // One column short of the input's 48. The call must be refused before anything is written, so
    // the fill value 9 survives everywhere.
    Field narrow(40, 47, 9);
    EXPECT_EQ(facade.BlinkerSucheUndKorrektur(0, &input.image, &narrow.image), gravimund::kPlanesDiffer);
    EXPECT_EQ(narrow.samples, Field(40, 47, 9).samples);
}

// Three flat planes, the green one with a bright 2 × 2 block at (6, 8).
struct FourShotPlanes {
    FourShotPlanes() : red(16, 20, 100), green(16, 20, 100), blue(16, 20, 100)
    {
        for (int r = 6; r <= 7; ++r)
            for (int c = 8; c <= 9; ++c)
                green.Set(r, c, 1000);
    }
    Field red, green, blue;
};

TEST_F(BlinkerOperationsTest, TheFourShotSearchesMarkAndMapTheBlockThroughTheTargetArgument)
{
    FourShotPlanes planes;
    std::vector<unsigned short> marks(16 * 20, 0);
    CCAP_Blemishes step(&facade);
    // The buffer belongs to the test and has to be set before the search, which writes its marks
    // there. Sizes are passed width first, and pixel (r, c) lies at r * 20 + c, so (6, 8) is
    // element 128.
    ASSERT_EQ(step.SetBlinkerBuffer(20, 16, marks.data()), 0);
    ASSERT_EQ(step.BlinkerSearch4Shot(20, 16, planes.red.samples.data(), planes.green.samples.data(),
                                      planes.blue.samples.data()),
              0);
    std::vector<Point> marked;
    for (int r = 0; r < 16; ++r)
        for (int c = 0; c < 20; ++c)
            if (marks[static_cast<size_t>(r * 20 + c)] != 0)
                marked.emplace_back(r, c);
    // The four bright pixels yield a single mark, at the top left corner of the block.
    EXPECT_EQ(marked, std::vector<Point>{Point(6, 8)});

    CBlemishPixel2 map(10000);
    // The last argument carries an address as an integer; for this call it is the pixel map that
    // receives the points.
    ASSERT_EQ(facade.BlinkerSuche4ShotBereich2(252, &planes.red.image, &planes.green.image, &planes.blue.image,
                                               reinterpret_cast<intptr_t>(&map)),
              0);
    EXPECT_EQ(defekttest::Points(map.points), std::vector<Point>{Point(6, 8)});
    EXPECT_EQ(Steps(*facade.stepTable),
              (std::vector<StepEntry>{{0, "Start : 16 20 0 0"}, {1, "BlinkerSuche : 16 20 0 0"}}));

    CBereich part;
    part.Init(2, 3, 17, 14);
    ASSERT_EQ(facade.BlinkerSuche4Shot2(252, &part, &planes.red.image, &planes.green.image, &planes.blue.image,
                                        reinterpret_cast<intptr_t>(&map)),
              0);
    // Points are relative to the region, whose top left corner is row 3, column 2: (6 - 3, 8 - 2)
    // = (3, 6). The point (6, 8) of the previous search is gone, so a search replaces the contents
    // of the map.
    EXPECT_EQ(defekttest::Points(map.points), std::vector<Point>{Point(3, 6)});
    Field wrong(16, 19, 0);
    // Here the same integer argument carries an image instead of a map, and its 19 columns do not
    // match the 20 of the planes.
    EXPECT_EQ(facade.BlinkerSuche4Shot(252, &part, &planes.red.image, &planes.green.image, &planes.blue.image,
                                       reinterpret_cast<intptr_t>(&wrong.image)),
              8);
}

// A mask of one bit per pixel, as the hot-spot marking keeps it.
struct Mask {
    Mask(int rows, int cols) : words(static_cast<size_t>(rows) * (cols / 32 + 1), 0)
    {
        mask.rows = rows;
        // Counts words, not pixels: 40 columns need 40 / 32 + 1 = 2 words per row, so bit masks of
        // 12 rows hold 24 words.
        mask.cols = cols / 32 + 1;
        // The matrix points into the vector, so words must not be resized while mask is in use.
        mask.data = words.data();
    }
    std::vector<int32_t> words;
    CI4Matrix mask;
};

TEST_F(BlinkerOperationsTest, TheHotSpotOperationsRunTheOffsetCorrectorsOfTheirTypes)
{
    Field first(12, 40, 1000), second(12, 40, 1000);
    // The steps between the images are 40 here and 100 at (4, 33), on either side of the offset of
    // 50. Pixel (7, 9) is bright in both images, so it shows no difference at all.
    second.Set(3, 5, 1040);
    second.Set(4, 33, 1100);
    first.Set(7, 9, 3000);
    second.Set(7, 9, 3000);
    facade.satz1999.ints[0] = 2500;
    // This entry must survive all the calls below: the hot-spot operations restart the step table
    // but not the collecting table.
    facade.collectingTable->AddEintrag(0, "kept");
    for (const int type : {283, 282}) {
        Mask bare(12, 40), marked(12, 40);
        BlemishOffsetKorrektur000 plain(16383, 50);
        BlemishOffsetKorrektur001 variant(16383, 50);
        BlemishOffsetKorrektur000& corrector = type == 283 ? variant : plain;
        corrector.threshold = 2500;
        // The facade is given only the threshold through set 1999, so equal masks also show that
        // it works with an offset of 50 until the set says otherwise.
        corrector.offset = 50;
        corrector.RauschMarkierungDifferenz(&first.image, &second.image, &bare.mask);
        ASSERT_EQ(facade.RauschBlinkerMarkieren(type, &first.image, &second.image, &marked.mask), 0);
        EXPECT_EQ(marked.words, bare.words) << type;
        EXPECT_EQ(Steps(*facade.stepTable),
                  (std::vector<StepEntry>{{0, "Start : 12 40 0 0"}, {1, "RauschBlinkerMarkieren : 12 40 0 0"}}));
    }
    facade.satz1999.ints[1] = 30;
    Mask low(12, 40);
    ASSERT_EQ(facade.RauschBlinkerMarkieren(283, &first.image, &second.image, &low.mask), 0);
    // Row 3 starts at word 3 * 2 = 6, and column 5 falls into the first word of the row. With the
    // offset at 30 the step of 40 is large enough to be marked.
    EXPECT_NE(low.words[static_cast<size_t>(3 * 2)], 0) << "the offset of set 1999 marks the smaller step";

    Mask single(12, 40);
    ASSERT_EQ(facade.RauschBlinkerMarkieren2(282, &first.image, &single.mask), 0);
    // Needs the mask filled by the marking just before. The value 3000 exceeds the threshold of
    // 2500 and is marked, and the correction brings it back to the 1000 of its surroundings, in
    // place.
    ASSERT_EQ(facade.RauschBlinkerKorrigieren(522, &first.image, &single.mask), 0);
    EXPECT_EQ(first.At(7, 9), 1000);
    EXPECT_EQ(Steps(*facade.stepTable).back(), (StepEntry{1, "RauschBlinkerKorrigieren : 12 40 0 0"}));
    EXPECT_EQ(Steps(*facade.collectingTable), (std::vector<StepEntry>{{0, "kept"}}));

    // The corrector refuses a mask of another size with its 7.
    Mask wrong(11, 40);
    EXPECT_EQ(facade.RauschBlinkerKorrigieren(522, &first.image, &wrong.mask), 7);
}

TEST_F(BlinkerOperationsTest, TheMultiImageSearchAddsTheNonLinearPixelAndReportsZero)
{
    // Pixels: off the line by about 3.3 %, exactly linear, 0 in the first image.
    std::vector<std::vector<uint16_t>> samples = {{100, 50, 0}, {200, 100, 200}, {320, 150, 300}};
    // Sized before the addresses are taken, so the pointers stay valid.
    std::vector<CI2Matrix> images(3);
    std::vector<CI2Matrix*> pointers;
    for (size_t i = 0; i < 3; ++i) {
        images[i].Init(1, 3, samples[i].data());
        pointers.push_back(&images[i]);
    }
    int exposures[3] = {10, 20, 30};
    CBlemishPixel2 list(10000);
    EXPECT_EQ(facade.BlinkerSucheMehrfach(17, 3, pointers.data(), exposures, &list), 0);
    // Divided by the exposures 10, 20 and 30, the pixels give 10, 10, 10.7, then 5, 5, 5, then 0,
    // 10, 10. Only the last one is listed; the return value of 0 does not tell that a pixel was
    // found, so callers have to read the list.
    EXPECT_EQ(defekttest::Points(list.points), std::vector<Point>{Point(0, 2)});
}

}  // namespace
