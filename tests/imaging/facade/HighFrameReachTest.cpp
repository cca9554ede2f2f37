// The HighFrame entries cut their border tiles to what their objects read around the samples a
// tile keeps. The planes must equal those of the tiled form with the full margins, and one group
// less on any side must change them (so the reach is the least that works).
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "InterpolationFixture.h"

namespace {

using namespace facade_test;
using demosaic_test::Region;
using Line = ZaleqInterpolationsInterface1::HighFrameLine;
using Reach = RandBereiche000::Reach;
using F = ZaleqInterpolationsInterface1;

using Entry = int (F::*)(int, CBereich_Offset*, CI2Matrix*, CI2Matrix*, CI2Matrix*, CI2Matrix*);
struct EntryRow {
    const char* name;
    Entry entry;
    Entry tiled;
    Line line;
    int outRowsPerRow;
    int outCols, perMosaicCols;  // output columns per mosaic columns
};

const std::vector<int> kALineCodes = {3002, 3003, 3004, 3014};
const std::vector<int> kBLineCodes = {3008, 3009, 3010, 3011, 3012, 3013, 3015};

const EntryRow kEntries[] = {
    {"A12", &F::HFInterpolateA12, &F::HFInterpolateAMitRand, Line::A, 1, 1, 6},
    {"A16", &F::HFInterpolateA16, &F::HFInterpolateAMitRand, Line::A, 1, 1, 8},
    {"A4", &F::HFInterpolateA4, &F::HFInterpolateAMitRand, Line::A, 1, 1, 2},
    {"A8", &F::HFInterpolateA8, &F::HFInterpolateAMitRand, Line::A, 1, 1, 4},
    {"A10", &F::HFInterpolateA10, &F::HFInterpolateAMitRand, Line::A, 1, 1, 5},
    {"B12", &F::HFInterpolateB12, &F::HFInterpolateBMitRand, Line::B, 2, 1, 3},
    {"B16", &F::HFInterpolateB16, &F::HFInterpolateBMitRand, Line::B, 2, 1, 4},
    {"B4", &F::HFInterpolateB4, &F::HFInterpolateBMitRand, Line::B, 2, 1, 1},
    {"B8", &F::HFInterpolateB8, &F::HFInterpolateBMitRand, Line::B, 2, 1, 2},
    {"D10", &F::HFInterpolateD10, &F::HFInterpolateDMitRand, Line::D, 2, 4, 10},
};

const std::vector<int>& Codes(const EntryRow& row)
{
    static const std::vector<int> d = {3015};
    return row.line == Line::A ? kALineCodes : (row.line == Line::B ? kBLineCodes : d);
}

// Random samples of 12, 14 or 16 bits (every other mosaic three levels, for ties and flat
// gradients), odd and even widths, every Bayer offset, the whole mosaic or an inner region whose
// tiles read the mosaic around it.
struct Input {
    int bits, cols, offset;
    bool inner;
    unsigned seed;
};

std::vector<Input> Inputs()
{
    std::vector<Input> inputs;
    unsigned seed = 1;
    for (const int bits : {12, 14, 16})
        for (const int cols : {240, 251})
            for (const int offset : {0, 1, 2, 3})
                for (const bool inner : {false, true})
                    inputs.push_back({bits, cols, offset, inner, seed++});
    return inputs;
}

class HighFrameReachTest : public FacadeTest {
protected:
    struct Result {
        std::vector<uint16_t> planes;
        std::string bottomStep;
        std::string kernelStep;
    };

    // The entry itself (reach unset), or, after the entry has set the geometry and the periods,
    // the tiled form on its own with the given reach (none: the full margins).
    Result Run(const EntryRow& row, int code, const Input& in, bool viaEntry, std::optional<Reach> reach = {})
    {
        // Odd heights end the bottom tile's target mid row pair, as odd widths end a target mid cell.
        const int rows = in.seed % 4 < 2 ? 48 : 47;
        Plane mosaic(rows, in.cols);
        std::mt19937 random(in.seed);
        const int top = (1 << in.bits) - 1;
        std::uniform_int_distribution<int> value(0, top);
        std::uniform_int_distribution<int> level(0, 2);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < in.cols; ++c)
                mosaic.at(r, c) = static_cast<uint16_t>(in.seed % 2 == 1 ? level(random) * (top / 2) : value(random));
        int ints[20] = {};
        double doubles[20] = {};
        facade.GetParameter(1999, ints, doubles);
        ints[0] = top;
        facade.SetParameter(1999, ints, doubles);

        const CBereich_Offset region = in.inner ? Region(3, 5, rows - 4, in.cols - 9, in.offset)
                                                : Region(0, 0, rows - 1, in.cols - 1, in.offset);
        const auto planes = [&] {
            return RgbPlanes(rows * row.outRowsPerRow, in.cols * row.outCols / row.perMosaicCols, 0x5A5A);
        };
        RgbPlanes out = planes();
        CBereich_Offset area = region;
        std::invoke(row.entry, facade, code, &area, &mosaic.matrix, &out.red.matrix, &out.green.matrix,
                    &out.blue.matrix);
        if (!viaEntry) {
            out = planes();
            area = region;
            facade.hfTileReach = reach;
            facade.stepTable->Reset();
            std::invoke(row.tiled, facade, code, &area, &mosaic.matrix, &out.red.matrix, &out.green.matrix,
                        &out.blue.matrix);
            facade.hfTileReach.reset();
        }
        const std::vector<StepEntry> steps = Steps(*facade.stepTable);
        std::string kernelStep;
        for (const StepEntry& step : steps)
            if (step.text.rfind("Kernbereich", 0) == 0)
                kernelStep = step.text;
        return {Samples(out), steps.empty() ? std::string() : steps.back().text, kernelStep};
    }
    // Every entry and code, on every input: the entry's planes equal its tiled form's.
    void ExpectEntriesGiveTheTiledFormsPlanes()
    {
        const std::vector<Input> inputs = Inputs();
        for (const EntryRow& row : kEntries) {
            for (const int code : Codes(row)) {
                for (const Input& in : inputs) {
                    SCOPED_TRACE(std::string(row.name) + " code " + std::to_string(code) + ", " +
                                 std::to_string(in.bits) + " bits, width " + std::to_string(in.cols) + ", offset " +
                                 std::to_string(in.offset) + (in.inner ? ", inner region" : ", whole mosaic"));
                    ASSERT_EQ(Run(row, code, in, true).planes, Run(row, code, in, false).planes);
                }
            }
        }
    }
};

TEST_F(HighFrameReachTest, EntriesGiveThePlanesOfTheFullMargins)
{
    ASSERT_NO_FATAL_FAILURE(ExpectEntriesGiveTheTiledFormsPlanes());
}

// The cleared border mode keeps only the core: the entries run the kernel over the core's rows
// and their reach only, which must leave the planes of the whole kernel (the tiled form on its
// own), from stale plane contents, for every code, input and Bayer offset.
TEST_F(HighFrameReachTest, ClearedBorderModeRunsTheKernelOverTheCoreRowsAndTheirReach)
{
    facade.hfBorderMode = 0;
    ASSERT_NO_FATAL_FAILURE(ExpectEntriesGiveTheTiledFormsPlanes());
    // A16 (A003, eight border rows): the kernel's 48 rows cut to the 32 core rows, four before
    // and two after them.
    const Input tall{12, 240, 0, false, 4};
    EXPECT_EQ(Run(kEntries[1], 3014, tall, true).kernelStep.rfind("Kernbereich : 38 240 ", 0), 0u);
    EXPECT_EQ(Run(kEntries[1], 3014, tall, false).kernelStep.rfind("Kernbereich : 48 240 ", 0), 0u);
}

// Each side's reach less one group (before a target: one cell, to keep the cell grid) changes
// some tile's planes.
TEST_F(HighFrameReachTest, OneGroupLessOnAnySideChangesThePlanes)
{
    const std::vector<Input> inputs = Inputs();
    for (const EntryRow& row : kEntries) {
        for (const int code : Codes(row)) {
            Run(row, code, inputs[0], true);
            const std::optional<Reach> known = facade.HighFrameReach(row.line, code);
            ASSERT_TRUE(known.has_value());
            const int rowCell = row.line == Line::D ? 1 : 2;
            const int colCell = row.line == Line::A ? 2 : (row.line == Line::B ? 4 : 1);
            const struct {
                const char* side;
                int Reach::*groups;
                int step;
            } sides[] = {{"rows before", &Reach::rowsBefore, rowCell},
                         {"rows after", &Reach::rowsAfter, 1},
                         {"columns before", &Reach::colsBefore, colCell},
                         {"columns after", &Reach::colsAfter, 1}};
            for (const auto& side : sides) {
                SCOPED_TRACE(std::string(row.name) + " code " + std::to_string(code) + ", " + side.side);
                Reach less = *known;
                less.*side.groups -= side.step;
                ASSERT_GE(less.*side.groups, 0);
                bool changed = false;
                for (size_t i = 0; i < inputs.size() && !changed; ++i)
                    changed = Run(row, code, inputs[i], false, less).planes != Run(row, code, inputs[i], false).planes;
                EXPECT_TRUE(changed);
            }
        }
    }
}

// A12's bottom tile (A003) holds its eight target rows and the four rows above and below them,
// and 240 columns with four and three groups of six beside them, not the full margins of 18
// rows and groups on either side.
TEST_F(HighFrameReachTest, TheEntriesTilesHoldTheirTargetAndTheReach)
{
    const Input in{12, 240, 0, false, 2};
    EXPECT_EQ(Run(kEntries[0], 3014, in, true).bottomStep.rfind("Unterer Rand : 16 282 ", 0), 0u);
    EXPECT_EQ(Run(kEntries[0], 3014, in, false).bottomStep.rfind("Unterer Rand : 44 456 ", 0), 0u);
}

}  // namespace
