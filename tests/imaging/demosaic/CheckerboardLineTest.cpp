// The checkerboard green line: green phases by Bayer offset, the colour-difference steps on a
// small fixture, the filter forms against their helpers composed here, the row wavefront against
// the steps in turn, the limits of the results, the monitor, the time table, the descriptions
// and a failing work plane.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "imaging/algorithms/SchachbrettFilter003.h"
#include "imaging/algorithms/SchachbrettFilter004.h"
#include "imaging/base/BayerFarbhilfen.h"
#include "imaging/demosaic/BMFarbinterpolationG001.h"
#include "imaging/demosaic/BMFarbinterpolationG002.h"
#include "imaging/demosaic/BMFarbinterpolationG003.h"
#include "imaging/demosaic/BMFarbinterpolationG004.h"
#include "imaging/demosaic/WorkPlaneAllocation.h"
#include "tests/imaging/demosaic/MosaicFixture.h"

namespace {

using namespace demosaic_test;

// Numbers 1 to 4 choose the class; any other number also gives G004.
std::unique_ptr<BMFarbinterpolationG000> MakeG(int number)
{
    switch (number) {
    case 1: return std::make_unique<BMFarbinterpolationG001>();
    case 2: return std::make_unique<BMFarbinterpolationG002>();
    case 3: return std::make_unique<BMFarbinterpolationG003>();
    default: return std::make_unique<BMFarbinterpolationG004>();
    }
}

// Passes on the result of Interpolate: 0 after a run, 1 when the plane sizes do not match. The
// planes go in as red, green, blue, and an int thrown for a failing work plane passes through to
// the caller.
int RunOn(BMFarbinterpolationG000& g, int offset, Plane& mosaic, RgbPlanes& planes)
{
    return g.Interpolate(offset, &mosaic.matrix, &planes.red.matrix, &planes.green.matrix, &planes.blue.matrix);
}

// Reads only the first count entries and copies each name into a string, so the list stays as it
// was when later runs write to the table.
std::vector<std::string> Names(const CTimeTable& table)
{
    std::vector<std::string> names;
    for (int i = 0; i < table.count; ++i)
        names.emplace_back(table.names[i]);
    return names;
}

// The parameter is the class number that MakeG and MakeInTurn take, so each TEST_P below runs once
// for every class of the line.
class EveryClass : public testing::TestWithParam<int> {};

INSTANTIATE_TEST_SUITE_P(CheckerboardLine, EveryClass, testing::Values(1, 2, 3, 4),
                         [](const testing::TestParamInfo<int>& info) { return "G00" + std::to_string(info.param); });

// The green plane of every class is that of its green helper at phase 1 for offsets 0 and 3 and
// phase 0 for offsets 1 and 2.
TEST_P(EveryClass, GreenPhaseFollowsTheOffsetsParities)
{
    // The phase is 1 when both bits of the offset are equal and 0 otherwise. With red at (0, 0)
    // the first green sample of row 0 is in column 1, with red at (0, 1) it is in column 0.
    for (const auto& [offset, phase] : {std::pair{0, 1}, {1, 0}, {2, 0}, {3, 1}}) {
        EXPECT_EQ(BMFarbinterpolationG000::GreenPhase(offset), phase);
        Plane mosaic = Mosaic(ZonePlate(24, 26, 12000), offset);
        RgbPlanes planes(24, 26);
        auto g = MakeG(GetParam());
        ASSERT_EQ(RunOn(*g, offset, mosaic, planes), 0);
        Plane expected(24, 26), smoothed(24, 26);
        // The expected plane is built by the helper of each class. Class 1 compares the bare
        // helper result, class 2 sharpens it from a second plane with the maximum as limit, and
        // classes 3 and 4 share one filter whose result is then cut to the maximum, as the filter
        // call itself is not given one.
        switch (GetParam()) {
        case 1: BayerGruenEbene(&mosaic.matrix, &expected.matrix, phase); break;
        case 2:
            BayerGruenEbene(&mosaic.matrix, &smoothed.matrix, phase);
            GaussSchaerfung(&smoothed.matrix, &expected.matrix, g->maximum);
            break;
        default: {
            SchachbrettFilter003 filter;
            filter.SetFilterKoeffizienten(0);
            filter.Filterung(phase, &mosaic.matrix, &expected.matrix);
            for (uint16_t& v : const_cast<std::vector<uint16_t>&>(expected.samples()))
                v = std::min<uint16_t>(v, static_cast<uint16_t>(g->maximum));
        }
        }
        EXPECT_EQ(planes.green.samples(), expected.samples()) << "offset " << offset;
    }
}

// Three rows of five with red at (0, 0): colour columns 0, 2, 4 of row 0 hold 100, 200, 300
// above green, the green columns the means, and row 1 (below the last colour row) copies row 0.
// With red at (0, 1) the colour columns are 1 and 3, and the green columns 0 and 4 on the edges
// take the nearest difference.
TEST(CheckerboardLine, ColourDifferencesSpreadAlongAndAcrossTheRows)
{
    // For offset 0 the mosaic holds 1100, 1200 and 1300 over a green of 1000; between the
    // differences 100 and 200 the green column takes 150. For offset 1 only columns 1 and 3 have
    // differences, so column 0 repeats 100 and column 4 repeats 200.
    struct Case {
        int offset;
        std::vector<int> row0;
    };
    const Case cases[] = {{0, {100, 150, 200, 250, 300}}, {1, {100, 100, 150, 200, 200}}};
    for (const Case& c : cases) {
        Plane mosaic(3, 5, 1000), green(3, 5, 1000), red(3, 5);
        int d = 100;
        for (int col = c.offset; col < 5; col += 2, d += 100)
            mosaic.at(0, col) = static_cast<uint16_t>(1000 + (c.offset == 1 && col == 3 ? 200 : d));
        // A sample below green: 950 - 1000 = -50 is stored in an unsigned plane as 65486 and reads
        // as -50 only through the cast to int16_t.
        mosaic.at(2, c.offset) = 1000 - 50;
        BMFarbinterpolationG001 g;
        // The order matters: the first step writes the differences of the colour rows into red,
        // and the second gets no mosaic, only red, and fills the rows between from what it finds
        // there.
        g.FarbdifferenzInFarbzeile(c.offset, &mosaic.matrix, &green.matrix, &red.matrix);
        g.FarbdifferenzInGruenzeile(c.offset, &red.matrix);
        for (int col = 0; col < 5; ++col) {
            EXPECT_EQ(static_cast<int16_t>(red.at(0, col)), c.row0[col]) << c.offset << " column " << col;
            const int below = static_cast<int16_t>(red.at(2, col));
            // Row 1 lies between two colour rows and takes the mean of both. For offset 0, column
            // 0 gives (100 - 50) >> 1 = 25, which is right only if the stored values are summed as
            // signed numbers.
            EXPECT_EQ(static_cast<int16_t>(red.at(1, col)), (c.row0[col] + below) >> 1) << c.offset << " " << col;
        }
        EXPECT_EQ(static_cast<int16_t>(red.at(2, c.offset)), -50) << "a negative difference stays signed";
    }
}

// The filter forms composed from their helpers: green from SchachbrettFilter003, the
// differences, their spreading and the green error, then the reconstruction. Each run follows
// one on another scene, whose work-plane blocks the thread hands to it with their samples.
TEST(CheckerboardLine, FilterFormsAreTheirHelpersInTurn)
{
    // The objects keep the maximum they start with, since none is set here, so m has to equal it
    // for the helpers and the classes to use the same limit and the same zero point.
    const int m = 16383, rows = 28, cols = 30;
    for (const int number : {3, 4}) {
        for (int a = 0; a < 4; ++a) {
            const int p = BMFarbinterpolationG000::GreenPhase(a);
            // Offset 3 - a flips both parity bits, so the earlier run leaves red and blue
            // exchanged and other content in the blocks. A class that read a work-plane sample
            // before writing it would then differ from the fresh planes below.
            Plane earlierMosaic = Mosaic(ZonePlate(rows, cols, 16383), 3 - a);
            RgbPlanes earlier(rows, cols);
            ASSERT_EQ(RunOn(*MakeG(3), 3 - a, earlierMosaic, earlier), 0);
            Plane mosaic = Mosaic(ColourBars(rows, cols, 12000), a);
            RgbPlanes planes(rows, cols);
            auto g = MakeG(number);
            ASSERT_EQ(RunOn(*g, a, mosaic, planes), 0);

            Plane green(rows, cols), red(rows, cols), blue(rows, cols), d(rows, cols), e(rows, cols);
            SchachbrettFilter003 greenFilter;
            greenFilter.SetFilterKoeffizienten(0);
            greenFilter.Filterung(p, &mosaic.matrix, &green.matrix);
            // Differences are stored with m added, so m stands for no difference. Form 3 takes
            // them straight into d and keeps the green error e for the last step. Form 4 uses red
            // as a scratch plane, works e into the differences at once and then filters peaks at
            // the colour places, phase 1 - p, with the threshold 16383 / 4 = 4095.
            if (number == 3) {
                BayerFarbDifferenz(&mosaic.matrix, &green.matrix, &d.matrix, p, m);
                BayerGruenEbene(&d.matrix, &e.matrix, p);
            } else {
                BayerFarbDifferenz(&mosaic.matrix, &green.matrix, &red.matrix, p, m);
                BayerGruenEbene(&red.matrix, &e.matrix, p);
                BayerFarbDifferenzInvers(&red.matrix, &e.matrix, &d.matrix, p, m);
                BayerPikFilter(&d.matrix, 1 - p, m / 4);
            }
            SchachbrettFilter004 spread;
            // Both calls only read d, which must be complete by now; red may be overwritten
            // because its scratch content has been used up. Blue takes the same filter with the
            // opposite offset, 3 - a.
            spread.Filterung(a, &d.matrix, &red.matrix);
            spread.Filterung(3 - a, &d.matrix, &blue.matrix);
            for (int r = 0; r < rows; ++r) {
                for (int c = 0; c < cols; ++c) {
                    const int gv = green.at(r, c), s = e.at(r, c);
                    for (auto [plane, out] : {std::pair{&red, &planes.red}, {&blue, &planes.blue}}) {
                        int diff = plane->at(r, c);
                        // The green error pulls the difference towards m but not past it. With m =
                        // 16383 and a stored 16483, s = 30 leaves 16453, which adds 70 to green,
                        // while s = 200 stops at m and adds nothing. Form 4 skips this because its
                        // error is already in d.
                        if (number == 3)
                            diff = diff > m ? std::max(diff - s, m) : std::min(diff + s, m);
                        // The sum can leave the range on either side, so it is held to 0 and m
                        // before it is compared. Note that gv is still the unlimited green here;
                        // cutting it first would change the sum for green values above m.
                        ASSERT_EQ(out->at(r, c), std::clamp(gv + diff - m, 0, m)) << number << " " << a;
                    }
                    ASSERT_EQ(planes.green.at(r, c), std::min(gv, m));
                }
            }
        }
    }
}

// A class derived from one of the line's runs the steps one after another (it could replace
// any); the class itself runs them as a row wavefront. Both must leave the same planes on noise
// (16-bit samples under a lowered maximum too, so the limits act), on smooth content, on odd
// and even sizes down to the smallest each class serves, on heights around the wavefront's
// chunks and on heights over which the work planes' row windows move their rows several times.
template <class G> class InTurn : public G {};

// Mirrors MakeG number for number. InTurn adds no members, so the dynamic type is the one thing
// that differs between the two objects, and it alone decides whether the steps run in turn or as a
// wavefront.
std::unique_ptr<BMFarbinterpolationG000> MakeInTurn(int number)
{
    switch (number) {
    case 1:
        return std::make_unique<InTurn<BMFarbinterpolationG001>>();
    case 2:
        return std::make_unique<InTurn<BMFarbinterpolationG002>>();
    case 3:
        return std::make_unique<InTurn<BMFarbinterpolationG003>>();
    default:
        return std::make_unique<InTurn<BMFarbinterpolationG004>>();
    }
}

TEST_P(EveryClass, TheRowWavefrontLeavesThePlanesOfTheStepsInTurn)
{
    struct Size {
        int rows, cols;
    };
    const Size sizes[] = {{2, 2}, {3, 5}, {7, 7}, {8, 9}, {9, 8}, {16, 11}, {17, 13}, {25, 6}, {31, 33}, {40, 7},
                          {49, 8}, {75, 11}, {130, 9}};
    // Seeded with the class number, so each class gets the same noise in every run and a failing
    // size can be repeated.
    std::mt19937 random(GetParam());
    for (const Size size : sizes) {
        for (int a = 0; a < 4; ++a) {
            for (const int maximum : {16383, 4095}) {
                Plane noise(size.rows, size.cols);
                // With the maximum 16383 the noise stays within the limit; with 4095 it goes up to
                // 65535, far above it, so the places where each step cuts its values must agree
                // between the two ways of running.
                for (int r = 0; r < size.rows; ++r)
                    for (int c = 0; c < size.cols; ++c)
                        noise.at(r, c) = static_cast<uint16_t>(random() % (maximum == 4095 ? 65536 : 16384));
                Plane smooth = Mosaic(ZonePlate(size.rows, size.cols, maximum), a);
                for (Plane* mosaic : {&noise, &smooth}) {
                    // Both sets start at 7. A pixel that only one way of running writes then
                    // differs, and a size that is refused leaves both sets alike.
                    RgbPlanes fused(size.rows, size.cols, 7), inTurn(size.rows, size.cols, 7);
                    auto g = MakeG(GetParam());
                    auto plain = MakeInTurn(GetParam());
                    g->maximum = plain->maximum = maximum;
                    const int result = RunOn(*g, a, *mosaic, fused);
                    // Compares the two results with each other and not with 0, so a size that a
                    // class refuses is fine as long as both objects refuse it with the same code.
                    ASSERT_EQ(result, RunOn(*plain, a, *mosaic, inTurn));
                    const auto where = [&] {
                        return testing::Message() << size.rows << " x " << size.cols << " offset " << a << " maximum "
                                                  << maximum << (mosaic == &noise ? " noise" : " zone plate");
                    };
                    EXPECT_EQ(fused.red.samples(), inTurn.red.samples()) << where();
                    EXPECT_EQ(fused.green.samples(), inTurn.green.samples()) << where();
                    EXPECT_EQ(fused.blue.samples(), inTurn.blue.samples()) << where();
                    // The wavefront interleaves the rows of several steps but must still leave the
                    // time table entries of a run in turn, with the same names in the same order.
                    EXPECT_EQ(Names(*g->timeTable), Names(*plain->timeTable)) << where();
                }
            }
        }
    }
}

// A lowered maximum under 16-bit samples: red and blue stay within 0 … maximum and green at
// most the maximum; a run with a monitor gives the same planes as one without.
TEST_P(EveryClass, ResultsStayInRangeAndTheMonitorChangesNothing)
{
    Plane mosaic = Mosaic(ZonePlate(30, 32, 65535), 1);
    RgbPlanes quiet(30, 32), monitored(30, 32);
    // One object does both runs, so the second also shows that nothing kept from the first changes
    // the planes.
    auto g = MakeG(GetParam());
    g->maximum = 4095;
    ASSERT_EQ(RunOn(*g, 1, mosaic, quiet), 0);
    AblaufUeberwachung monitor(5);
    monitor.maxCount = 10;
    g->SetAblaufUeberwachung(&monitor);
    ASSERT_EQ(RunOn(*g, 1, mosaic, monitored), 0);
    EXPECT_EQ(quiet.red.samples(), monitored.red.samples());
    EXPECT_EQ(quiet.green.samples(), monitored.green.samples());
    EXPECT_EQ(quiet.blue.samples(), monitored.blue.samples());
    // Classes 1 and 2 report to the monitor once per step, 4 and 5 times, while classes 3 and 4
    // report once for the whole run.
    const int steps[] = {4, 5, 1, 1};
    EXPECT_EQ(monitor.count, steps[GetParam() - 1]);
    // The upper bound is checked for classes 3 and 4. It covers the lower end as well: a negative
    // result stored in uint16_t wraps, -1 becoming 65535, and would exceed 4095.
    if (GetParam() >= 3) {
        for (const Plane* plane : {&quiet.red, &quiet.green, &quiet.blue})
            EXPECT_LE(*std::max_element(plane->samples().begin(), plane->samples().end()), 4095);
    }
}

// The planes are one column narrower than the mosaic, so 10 * 11 = 110 samples must keep their 3.
// The empty time table shows that the sizes are checked before even the Start entry is written.
TEST_P(EveryClass, RefusesPlanesOfAnotherSizeWithoutWriting)
{
    Plane mosaic(10, 12, 700);
    RgbPlanes planes(10, 11, 3);
    auto g = MakeG(GetParam());
    EXPECT_EQ(RunOn(*g, 0, mosaic, planes), 1);
    EXPECT_EQ(planes.green.samples(), std::vector<uint16_t>(110, 3));
    EXPECT_EQ(g->timeTable->count, 0);
}

TEST(CheckerboardLine, EveryStepLeavesItsEntryAndTheEntryNumberKeepsCounting)
{
    // Every entry name ends with the rows and columns of the run and two zeros, including the
    // blank at the end, which the comparison needs.
    const std::string size = " : 12 14 0 0 ";
    // Classes 3 and 4 do the two averaging steps in opposite order: class 4 needs the green error
    // for its second difference, which must be ready before red and blue are spread.
    const std::vector<std::vector<std::string>> expected = {
        {"Start", "InterpolateGruen...", "FarbdifferenzInFarbzeile...", "FarbdifferenzInGruenzeile...",
         "FarbRekonstruktion..."},
        {"Start", "InterpolateGruen...", "SchaerfungGruen...", "FarbdifferenzInFarbzeile...",
         "FarbdifferenzInGruenzeile...", "FarbRekonstruktion..."},
        {"Start", "Create", "SchachbrettFilter003...", "BM-Gruen-Differenzen", "RB-Gruen-Mittelungen",
         "G-Gruen-Mittelungen", "RotBlauRekonstruktion"},
        {"Start", "Create", "SchachbrettFilter003...", "BM-Gruen-Differenzen", "G-Gruen-Mittelungen",
         "BM-Gruen-Differenzen1", "BM-Gruen-SchachbrettPikfilter00", "RB-Gruen-Mittelungen",
         "RotBlauRekonstruktion"},
    };
    for (int number = 1; number <= 4; ++number) {
        auto g = MakeG(number);
        Plane mosaic(12, 14, 900);
        RgbPlanes planes(12, 14);
        // The table is started afresh by each run, while the numbering goes on. For class 1 with
        // five entries, the first run uses 0 to 4, so the second begins at 5 and entryNumber ends
        // at 10.
        ASSERT_EQ(RunOn(*g, 2, mosaic, planes), 0);
        ASSERT_EQ(RunOn(*g, 2, mosaic, planes), 0);
        std::vector<std::string> names;
        for (const std::string& name : expected[number - 1])
            names.push_back(name + size);
        EXPECT_EQ(Names(*g->timeTable), names) << number;
        const int perRun = static_cast<int>(names.size());
        EXPECT_EQ(g->timeTable->stepNumbers[0], perRun) << "the second run goes on from the first";
        EXPECT_EQ(g->entryNumber, 2 * perRun);
    }
}

// Takes the text by its returned length and splits it at line breaks. Every line must end with
// one, the last too: without it find gives npos, and end + 1 would wrap to 0 and start again from
// the front.
std::vector<std::string> Description(BMFarbinterpolationG000& g)
{
    char text[1024] = {};
    int length = 0;
    EXPECT_EQ(g.GetBeschreibung(sizeof text, length, text), 0);
    std::vector<std::string> lines;
    const std::string packed(text, static_cast<size_t>(length));
    for (size_t at = 0, end = 0; at < packed.size(); at = end + 1) {
        end = packed.find('\n', at);
        lines.push_back(packed.substr(at, end - at));
    }
    return lines;
}

TEST(CheckerboardLine, DescriptionsAndCountsPerClass)
{
    const std::vector<std::string> g001 = {
        "Basisklasse der Farbinterpolation [BMFarbinterpolationG001]",
        "Gruen                           : Schachbrettfilter000",
        "Farbe - Gruen in der Farbzeile  : Wert oder Zeilenmittelung ",
        "Farbe - Gruen in der Gruenzeile : einfache Mittelung ",
        "Farbe                           : Farbdifferenz + Gruen"};
    // Class 2 differs from class 1 by its sharpening step alone, so its line goes in at index 2,
    // right after the title and the first green line.
    std::vector<std::string> g002 = g001;
    g002.insert(g002.begin() + 2, "Gruen                           : GaussSchaerfung00");
    const std::vector<std::vector<std::string>> lines = {
        g001, g002,
        {"Basisklasse der Farbinterpolation [BMFarbinterpolationG003]",
         "Gruen            : SchachbrettFilter003 = G+dG (=GG )", "BM   - GG        : SchachbrettDifferenz00 ",
         "Farbe   - Gruen  : SchachbrettFilter004 = F - GG ",
         "BMGruen - Gruen  : SchachbrettFilter00 (Betrag dG) = G_GM ",
         "Farbe            : Farbdifferenz  + Gruen (- G_GM)"},
        {"Basisklasse der Farbinterpolation [BMFarbinterpolationG004]",
         "Gruen            : SchachbrettFilter003 = G+dG (=GG )", "BM   - GG        : SchachbrettDifferenz00 ",
         "BMGruen - Gruen  : SchachbrettFilter00 (Betrag dG) = G_GM ",
         "Farbe   - Gruen  : SchachbrettDifferenz01 = Entsaettigung ",
         "Farbe   - Gruen  : SchachbrettFilter004 = F - GG ",
         "Farbe            : Farbdifferenz  + Gruen (- G_GM)"},
    };
    // The send counts are upper bounds: the monitored runs above count 4, 5, 1 and 1, so classes 3
    // and 4 announce more than they send.
    const int sendCounts[] = {4, 5, 5, 5}, borders[] = {4, 6, 6, 6};
    for (int number = 1; number <= 4; ++number) {
        auto g = MakeG(number);
        EXPECT_EQ(Description(*g), lines[number - 1]) << number;
        EXPECT_EQ(g->GetMaxSendCount(nullptr, nullptr), sendCounts[number - 1]) << number;
        EXPECT_EQ(g->GetMaxRand(), borders[number - 1]) << number;
    }
}

// Either work plane failing: the int 2, nothing left allocated (the leak checker watches).
TEST(CheckerboardLine, AFailingWorkPlaneRaisesTwo)
{
    // Only classes 3 and 4 are run, the ones with a Create entry in their time table. With 0
    // successes the first work plane fails; with 1 the second does, while the first is already
    // held and has to be released as the exception leaves.
    for (const int number : {3, 4}) {
        for (const int successes : {0, 1}) {
            Plane mosaic(12, 12, 600);
            RgbPlanes planes(12, 12);
            auto g = MakeG(number);
            gravimund::demosaic::FailWorkPlaneAllocationsAfter(successes);
            // Stays 0 if nothing is thrown, so a run that wrongly succeeds fails the check.
            int raised = 0;
            try {
                RunOn(*g, 0, mosaic, planes);
            } catch (int code) {
                raised = code;
            }
            // The failure count belongs to the process and not to g, so it is set back before the
            // check and before the next case; otherwise later runs would also meet failing work
            // planes.
            gravimund::demosaic::FailWorkPlaneAllocationsAfter(-1);
            EXPECT_EQ(raised, 2) << number << " after " << successes;
        }
    }
}

}  // namespace
