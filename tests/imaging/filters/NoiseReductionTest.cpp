// The noise-reduction sequence against the real noise-filter step over the real facade: each
// expected plane is the step class run by hand with the block and algorithm a code selects.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "imaging/base/ProzessPrm.h"
#include "imaging/facade/CCAP_NoiseFilter.h"
#include "imaging/facade/ZaleqInterpolationsInterface.h"
#include "imaging/filters/NoiseReduction.h"

namespace {

constexpr int kW = 16;
constexpr int kH = 12;
using Samples = std::vector<unsigned short>;

// A textured plane with noise, different per seed.
Samples NoisyPlane(unsigned seed)
{
    // Every call with one seed gives the same plane, which lets a test compare two runs that each
    // start from new planes. The largest possible sample is 4000 + 15 * 300 + 11 * 150 + 899 =
    // 11049, so it fits the 16383 the facades are made with.
    Samples plane(kW * kH);
    std::uint32_t state = 2463534242u + seed;
    for (int i = 0; i < kW * kH; ++i) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        plane[i] = static_cast<unsigned short>(4000 + (i % kW) * 300 + (i / kW) * 150 + state % 900);
    }
    return plane;
}

// The step's own parameters as one block of the record's layout.
struct Block {
    std::vector<int> ints = std::vector<int>(50, 0);
    std::vector<double> doubles = std::vector<double>(20, 0.0);
};

Block DefaultBlock()
{
    // The values come from a newly built step, so the expected results follow its defaults without
    // repeating them here. The vector lengths must match the 50 and 20 passed on.
    Block block;
    CCAP_NoiseFilter step;
    step.UpdateParameterToVektoren(50, 20, block.ints.data(), block.doubles.data());
    return block;
}

// Block 1 filters much harder than the defaults of block 0.
Block StrongBlock()
{
    Block block = DefaultBlock();
    // Integer 16 is the one the step holds as NoisePrm0To18[16]; it goes from its default 128 to
    // 2000.
    block.ints[16] = block.ints[17] = block.ints[18] = 2000;
    block.doubles[4] = 40.0;
    return block;
}

// Integers 0-49 and 50-99 hold the two blocks, 100 the number of codes and 101 onwards the codes;
// doubles 0-19 and 20-39 belong to the blocks in the same way.
ProzessPrm Record(const std::vector<int>& codes, int intCount = 120, int doubleCount = 40)
{
    // The vectors are made large enough for all codes and both blocks even when the record is told
    // of fewer entries. This lets a test shorten the record without the copies below running past
    // the end.
    std::vector<int> ints(std::max(intCount, 101 + static_cast<int>(codes.size())), 0);
    std::vector<double> doubles(std::max(doubleCount, 40), 0.0);
    const Block blocks[2] = {DefaultBlock(), StrongBlock()};
    for (int b = 0; b < 2; ++b) {
        std::copy(blocks[b].ints.begin(), blocks[b].ints.end(), ints.begin() + 50 * b);
        std::copy(blocks[b].doubles.begin(), blocks[b].doubles.end(), doubles.begin() + 20 * b);
    }
    ints[100] = static_cast<int>(codes.size());
    std::copy(codes.begin(), codes.end(), ints.begin() + 101);
    ProzessPrm record;
    // The requested counts go in here, not the vector sizes: with intCount 100 the number of codes
    // at index 100 lies just outside the record.
    record.Init(0, nullptr, intCount, ints.data(), doubleCount, doubles.data(), "sequence");
    return record;
}

struct Planes {
    // The fixed seeds give every Planes object identical inputs, so a new one also serves as the
    // untouched original of another.
    Samples in[3] = {NoisyPlane(1), NoisyPlane(2), NoisyPlane(3)};
    Samples out[3] = {Samples(kW * kH, 0), Samples(kW * kH, 0), Samples(kW * kH, 0)};
};

class NoiseReductionTest : public testing::Test {
protected:
    // A fresh step class on its own facade, given the block, runs one algorithm over the planes.
    static void RunByHand(Planes& planes, const Block& block, int algorithm, int planeCount)
    {
        // A separate facade and step keep the expected run free of state left in the fixture's
        // step, which lives through all cases of a test.
        std::unique_ptr<ZaleqInterpolationsInterface> facade(CreateZaleqInterpolationsInterface(16383));
        CCAP_NoiseFilter step(facade.get());
        // The step takes pointers to writable data, which a const block can't give.
        Block copy = block;
        step.UpdateParameterFromVektoren(50, 20, copy.ints.data(), copy.doubles.data());
        // Set after the block is loaded, so the requested algorithm is the one in force when the
        // filter runs.
        step.FilterCode = algorithm;
        CBereich_Offset region;
        // The corners are inclusive, so this covers the whole plane, columns 0-15 and rows 0-11.
        region.Init2(0, 0, kW - 1, kH - 1, 0);
        if (planeCount == 1)
            step.NoiseFilter(kW, kH, planes.in[0].data(), &region, planes.out[0].data(), nullptr);
        else
            step.NoiseFilter(kW, kH, planes.in[0].data(), planes.in[1].data(), planes.in[2].data(), &region,
                             planes.out[0].data(), planes.out[1].data(), planes.out[2].data(), nullptr);
    }

    int Run(ProzessPrm& record, Planes& planes, int planeCount)
    {
        if (planeCount == 1)
            return sequence.ProzessFilter(&record, kW, kH, planes.in[0].data(), planes.out[0].data(), nullptr);
        return sequence.ProzessFilter(&record, kW, kH, planes.in[0].data(), planes.in[1].data(), planes.in[2].data(),
                                      planes.out[0].data(), planes.out[1].data(), planes.out[2].data(), nullptr);
    }

    // The order of these three members matters: each is built with a pointer to the one before it,
    // and destruction in reverse order drops the users first.
    std::unique_ptr<ZaleqInterpolationsInterface> facade{CreateZaleqInterpolationsInterface(16383)};
    CCAP_NoiseFilter step{facade.get()};
    NoiseReduction sequence{&step};
};

TEST_F(NoiseReductionTest, ACodeSelectsItsBlockAndAlgorithm)
{
    // The tens digit of a code picks the block and the units digit the table entry: 13 is block 1
    // with entry 3, the same 6009 that code 3 runs with block 0.
    struct Case {
        int code;
        bool strong;
        int algorithm;
    };
    // 12 is table entry 2 (6005): the table and the rule, not a reading of 12 as 6009.
    const Case cases[] = {{0, false, 6003}, {2, false, 6005}, {3, false, 6009}, {5, false, 6017},
                          {12, true, 6005}, {13, true, 6009}, {14, true, 6018}, {19, true, 6005}};
    for (int planeCount : {1, 3}) {
        for (const Case& c : cases) {
            // New planes for each case, because a run may write to its inputs as well as its
            // outputs.
            Planes run;
            ProzessPrm record = Record({c.code});
            EXPECT_EQ(Run(record, run, planeCount), 0);
            Planes expected;
            RunByHand(expected, c.strong ? StrongBlock() : DefaultBlock(), c.algorithm, planeCount);
            for (int p = 0; p < planeCount; ++p)
                EXPECT_EQ(run.out[p], expected.out[p]) << "code " << c.code << ", plane " << p;
            EXPECT_EQ(step.FilterCode, c.algorithm);
        }
    }
    // The cases tell blocks and algorithms apart.
    Planes weak, strong, other;
    RunByHand(weak, DefaultBlock(), 6005, 1);
    RunByHand(strong, StrongBlock(), 6005, 1);
    RunByHand(other, DefaultBlock(), 6009, 1);
    EXPECT_NE(weak.out[0], strong.out[0]);
    EXPECT_NE(weak.out[0], other.out[0]);
}

// The filters themselves may work in their inputs (6009's passes, the three-plane colour
// differences): the first step's result stays in the inputs where the last filter leaves them
// alone, the one-plane 6005.
TEST_F(NoiseReductionTest, TwoStepsRunOnTheFirstStepsResultAndLeaveItInTheInputs)
{
    for (int planeCount : {1, 3}) {
        Planes run;
        ProzessPrm record = Record({3, 12});
        Run(record, run, planeCount);
        Planes expected;
        RunByHand(expected, DefaultBlock(), 6009, planeCount);
        if (planeCount == 1) {
            EXPECT_EQ(run.in[0], expected.out[0]);
        }
        // The hand-run second step reads what the first one wrote, for all planes in use, just as
        // the sequence must chain them.
        for (int p = 0; p < planeCount; ++p)
            expected.in[p] = expected.out[p];
        RunByHand(expected, StrongBlock(), 6005, planeCount);
        for (int p = 0; p < planeCount; ++p)
            EXPECT_EQ(run.out[p], expected.out[p]) << "plane " << p;
    }
}

// Sequences that run no step copy the inputs to the outputs.
TEST_F(NoiseReductionTest, WithoutAStepTheOutputsAreTheInputs)
{
    struct Case {
        const char* what;
        std::vector<int> codes;
        int intCount;
    };
    // The last case holds a valid code 4, but 100 integers end before index 100, so not even the
    // number of codes can be read and nothing runs.
    const Case cases[] = {
        {"n = 0", {}, 120},
        {"codes outside 0-19", {-3, 25}, 120},
        {"no room for n", {4}, 100},
    };
    for (int planeCount : {1, 3}) {
        for (const Case& c : cases) {
            Planes run;
            ProzessPrm record = Record(c.codes, c.intCount);
            EXPECT_EQ(Run(record, run, planeCount), 0);
            const Planes untouched;
            for (int p = 0; p < planeCount; ++p) {
                EXPECT_EQ(run.out[p], untouched.in[p]) << c.what;
                EXPECT_EQ(run.in[p], untouched.in[p]) << c.what;
            }
        }
    }
}

TEST_F(NoiseReductionTest, SkippedCodesLeaveTheOthersInOrder)
{
    Planes run;
    // Of the three codes only 13 lies in 0-19. The result must equal block 1 with 6009 run once on
    // the original input, so a skipped code neither ends the sequence nor counts as a step.
    ProzessPrm record = Record({-3, 13, 25});
    Run(record, run, 1);
    Planes expected;
    RunByHand(expected, StrongBlock(), 6009, 1);
    EXPECT_EQ(run.out[0], expected.out[0]);
}

// Vectors too short for both blocks run the steps with the step's previous parameters; n steps
// run only as far as the codes lie inside the integers.
TEST_F(NoiseReductionTest, ShortVectorsKeepTheStepsParameters)
{
    struct Case {
        const char* what;
        std::vector<int> codes;
        int intCount;
        int doubleCount;
        int steps;
    };
    // The blocks need 120 integers and 40 doubles. With 110 integers both codes, at 101 and 102,
    // are still readable; with 103 the third code would sit at index 103, just outside, so two of
    // three steps run.
    const Case cases[] = {
        {"110 integers", {13, 13}, 110, 40, 2},
        {"39 doubles", {13}, 120, 39, 1},
        {"n beyond the integers", {13, 13, 13}, 103, 40, 2},
    };
    for (const Case& c : cases) {
        step.FilterCode = 6003;
        CCAP_NoiseFilter fresh;
        // 700 is neither the default 128 nor the 2000 of block 1, so loading either block from the
        // record would show. FilterCode starts at 6003 for a like reason: the 6009 result has to
        // come from the code.
        step.NoisePrm0To18[16] = 700;
        Planes run;
        ProzessPrm record = Record(c.codes, c.intCount, c.doubleCount);
        Run(record, run, 1);
        EXPECT_EQ(step.NoisePrm0To18[16], 700) << c.what;
        Block previous = DefaultBlock();
        previous.ints[16] = 700;
        Planes expected;
        for (int s = 0; s < c.steps; ++s) {
            // Later steps take the previous output as input, while the parameters stay the same
            // for all of them.
            if (s > 0)
                expected.in[0] = expected.out[0];
            RunByHand(expected, previous, 6009, 1);
        }
        EXPECT_EQ(run.out[0], expected.out[0]) << c.what;
    }
}

TEST(NoiseReduction, VectorChecksAndBlocks)
{
    CCAP_NoiseFilter step;
    NoiseReduction sequence(&step);
    std::vector<int> ints(120, 0);
    std::vector<double> doubles(40, 0.0);
    // These markers sit in block 1 only, and block 0 is all zeros, so reading from the wrong block
    // would give 0. Integer 33 of a block lands in NoisePrm31To34[2], since that array starts at
    // 31.
    ints[50 + 16] = 321;
    ints[50 + 33] = 9;
    doubles[20 + 5] = 4.5;
    // Each refused call breaks one condition alone: too few integers give -1, too few doubles -2,
    // and a block number other than 0 or 1 gives -3.
    EXPECT_EQ(sequence.UpdateCCAPParameterFromVektoren(1, 119, 40, ints.data(), doubles.data()), -1);
    EXPECT_EQ(sequence.UpdateCCAPParameterFromVektoren(1, 120, 39, ints.data(), doubles.data()), -2);
    EXPECT_EQ(sequence.UpdateCCAPParameterFromVektoren(2, 120, 40, ints.data(), doubles.data()), -3);
    EXPECT_EQ(step.NoisePrm0To18[16], 128) << "refusals change nothing";
    EXPECT_EQ(sequence.UpdateCCAPParameterFromVektoren(1, 120, 40, ints.data(), doubles.data()), 0);
    EXPECT_EQ(step.NoisePrm0To18[16], 321);
    EXPECT_EQ(step.NoisePrm31To34[2], 9);
    EXPECT_EQ(step.NoiseDoubles[5], 4.5);
}

TEST(NoiseReduction, WithoutAStepClassTheSequenceCopies)
{
    NoiseReduction sequence(nullptr);
    // Code 2 would run 6005 if there were a step, so the copied plane shows that the null step is
    // handled and not that the record was empty.
    ProzessPrm record = Record({2});
    Planes run;
    EXPECT_EQ(sequence.ProzessFilter(&record, kW, kH, run.in[0].data(), run.out[0].data(), nullptr), 0);
    EXPECT_EQ(run.out[0], NoisyPlane(1));
    int ints[120] = {};
    double doubles[40] = {};
    EXPECT_EQ(sequence.UpdateCCAPParameterFromVektoren(0, 120, 40, ints, doubles), 0);
}

}  // namespace
