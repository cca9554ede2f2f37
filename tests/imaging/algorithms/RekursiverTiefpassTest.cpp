/*
 * Tests a recursive low-pass at two levels. The kernel's tables, its limits on the settings block
 * and the agreement of its plain and AVX2 forms are tested directly; the image sequence goes
 * through BildAlgorithmenInterface. There a test sets the block, starts a sequence with a first
 * image, passes frames that a step filters in place, and reads back the reference and the state
 * image. Both persist from step to step, so the result of a frame depends on the earlier ones. The
 * expected numbers follow from integer arithmetic and are exact.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "imaging/algorithms/BildAlgorithmenInterface.h"
#include "imaging/algorithms/RekursiverTiefpass.h"
#include "imaging/base/CI2Matrix.h"
#include "imaging/base/CTimeTable.h"
#include "imaging/base/SimdDispatch.h"

namespace {

using Settings = std::array<int, 8>;
using Samples = std::vector<uint16_t>;

// Places used by the tests: [0] the mode, [1] the bits N of the sample range (12 gives 0 to 4095),
// [2] the exponent of the weight scale (6 gives 64), [3] the strength, [7] the variant taken when
// a step is called with -1. Tests copy this block and change single places, so a new default here
// shifts most expected numbers below.
constexpr Settings kDefaults{2, 12, 6, 32, 6, 1, 6, 2};

// A plane over a vector the test keeps.
struct Plane {
    // The matrix works on this vector's buffer, which is how results written through the matrix
    // show up in samples. The vector must therefore not be resized after construction.
    Samples samples;
    CI2Matrix matrix;

    Plane(int rows, int cols, Samples values) : samples(std::move(values)) { matrix.Init(rows, cols, samples.data()); }
};

class LowPass : public ::testing::Test {
protected:
    // googletest builds a new fixture for every test, so each test begins with an object that has
    // neither settings nor a running sequence. MismatchesChangeNothing depends on that.
    std::unique_ptr<BildAlgorithmenInterface> object{CreateBildAlgorithmenInterface(16383)};

    // Hands over the block without starting a sequence; a test may call it again between Start and
    // a step to change the settings of a running sequence.
    void Configure(const Settings& settings) { object->SetParameter(1100, settings.data(), nullptr); }

    // Starts a sequence and returns the object's code, 0 for started and 1 for refused. The row
    // count comes from an integer division, so cols must divide the number of samples. The plane
    // ends with this call, so the sequence cannot rest on its samples.
    int Start(const Samples& reference, int cols = 1)
    {
        Plane first(static_cast<int>(reference.size()) / cols, cols, reference);
        return object->InitRekursivenTiefpassReferenz(&first.matrix, 0);
    }

    Samples Reference(int rows, int cols)
    {
        // The fill of 0xFFFF makes a sample that the call leaves unwritten stand out in the
        // caller's comparison. The code is checked with EXPECT because the ASSERT macros need a
        // function returning void.
        Plane out(rows, cols, Samples(static_cast<std::size_t>(rows * cols), 0xFFFF));
        EXPECT_EQ(object->GetRekursivenTiefpassReferenz(&out.matrix, 0), 0);
        return out.samples;
    }

    Samples State(int rows, int cols)
    {
        Plane out(rows, cols, Samples(static_cast<std::size_t>(rows * cols), 0xFFFF));
        EXPECT_EQ(object->GetRekursivenTiefpassTPBild(&out.matrix, 0), 0);
        return out.samples;
    }
};

TEST(RekursiverTiefpassTabellen, ThresholdsSlopesAndWeights)
{
    RekursiverTiefpass kernel;
    kernel.InitTabellen(kDefaults.data());
    struct Entry {
        int j;
        int S;
        int R;
    } entries[] = {{63, 64, 64}, {64, 64, 64}, {256, 128, 32}, {1024, 256, 16}, {1050, 259, 15}, {4095, 511, 8}};
    // The expected thresholds fit 8 × sqrt(j) rounded down, with 64 as the least: j = 1050 gives
    // 259. The slopes fit 4096 / S rounded down: 4096 / 259 gives 15.
    for (const auto& e : entries) {
        EXPECT_EQ(kernel.threshold[e.j], e.S) << e.j;
        EXPECT_EQ(kernel.slope[e.j], e.R) << e.j;
    }
    // Has to stop the test on a wrong size, since the next lines form iterators five from the
    // start and four from the end.
    ASSERT_EQ(kernel.sequence.size(), 64u);
    EXPECT_EQ(Samples(kernel.sequence.begin(), kernel.sequence.begin() + 5), (Samples{32, 32, 32, 32, 33}));
    EXPECT_EQ(Samples(kernel.sequence.end() - 4, kernel.sequence.end()), (Samples{61, 62, 63, 63}));

    Settings coarse = kDefaults;
    coarse[2] = 4;
    coarse[3] = 8;
    kernel.InitTabellen(coarse.data());
    // With a weight scale of 16 the entries up to i = 11 equal 256 / (32 - i) rounded down, for
    // example 256 / 28 = 9 at i = 4. From i = 12 on that would stand still, and the entries are i
    // + 1 instead, capped at 15.
    EXPECT_EQ(kernel.sequence, (Samples{8, 8, 8, 8, 9, 9, 9, 10, 10, 11, 11, 12, 13, 14, 15, 15}));
    ASSERT_NE(kernel.dampingTable, nullptr);
}

TEST(RekursiverTiefpassTabellen, LimitsOfTheBlock)
{
    struct Case {
        int index;
        int value;
        bool accepted;
    } cases[] = {
        {1, 12, true},  {1, 0, false},  {1, 17, false}, {4, 13, false}, {4, -1, false},
        {5, 0, false},  {5, 64, true},  {5, 65, false}, {6, -1, false}, {2, -1, false},
        {2, 17, false}, {3, 1 << 18, true}, {3, 1 << 19, false},
    };
    // One place differs from the accepted defaults in each case, so a refusal can be put down to
    // that place. The bounds are met from both sides: a strength of 2^18 passes and 2^19, which
    // times 2^12 is 2^31, does not.
    for (const auto& c : cases) {
        Settings s = kDefaults;
        s[c.index] = c.value;
        EXPECT_EQ(RekursiverTiefpass::Zulaessig(s.data()), c.accepted) << c.index << " = " << c.value;
    }
    Settings wide = kDefaults;
    wide[1] = 16;
    wide[2] = 15;
    EXPECT_FALSE(RekursiverTiefpass::Zulaessig(wide.data())) << "W × 2^N reaches 2^31";
    wide[2] = 14;
    EXPECT_TRUE(RekursiverTiefpass::Zulaessig(wide.data()));
}

// Both kernel forms over a few steps of noisy frames: still and moving pixels, samples above
// the range, a row length that leaves a tail, strengths whose products need 64 bits or are
// negative, thresholds beyond 16 bits, every variant and mode.
TEST(RekursiverTiefpassFormen, VectorFormEqualsPlainForm)
{
    using gravimund::simd::Form;
    constexpr int kRows = 23;
    constexpr int kCols = 41;
    constexpr std::size_t kCount = std::size_t{kRows} * kCols;
    const Settings camera{0, 14, 6, 32, 7, 1, 6, 2};
    const Settings wideThreshold{0, 16, 6, 32, 0, 1, 0, 2};  // S reaches 65536
    struct Case {
        Settings block;
        int strength;
    } cases[] = {{kDefaults, 32},       {camera, 32},      {kDefaults, -5},
                 {kDefaults, 1 << 20}, {camera, 1 << 10}, {wideThreshold, 32}};
    for (const auto& c : cases) {
        RekursiverTiefpass kernel;
        kernel.InitTabellen(c.block.data());
        // Highest sample of the range, 4095 for N = 12 and 65535 for N = 16.
        const int maxv = (1 << c.block[1]) - 1;
        // Variant 7 lies outside the variants 0 to 5 and covers the fallback path in both forms.
        for (int variant : {0, 1, 2, 3, 4, 5, 7}) {
            for (int mode : {0, 1, 2}) {
                // The seed differs for each pair of variant and mode and is fixed, so a failure
                // can be repeated.
                std::mt19937 random(static_cast<unsigned>(variant * 3 + mode));
                std::uniform_int_distribution<int> scene(0, maxv);
                std::normal_distribution<double> noise(0.0, maxv / 40.0);
                Samples start(kCount);
                for (auto& v : start)
                    v = static_cast<uint16_t>(scene(random));
                Settings settings = c.block;
                settings[0] = mode;
                // The strength reaches the kernel through the block given to Step; the tables were
                // built from c.block with its own strength. Zulaessig is not asked here, which
                // lets extreme strengths through.
                settings[3] = c.strength;
                Plane reference[2] = {{kRows, kCols, start}, {kRows, kCols, start}};
                // StartZustand is read after InitTabellen has run for this block. Both forms get
                // equal but separate planes, because a step writes into its frame, reference and
                // state.
                Plane state[2] = {{kRows, kCols, Samples(kCount, kernel.StartZustand())},
                                  {kRows, kCols, Samples(kCount, kernel.StartZustand())}};
                // Reference and state carry over while the frame is new at each step, so a
                // difference between the forms in one step also feeds the next.
                for (int step = 0; step < 3; ++step) {
                    Samples input(kCount);
                    for (std::size_t i = 0; i < kCount; ++i) {
                        const double moved = i % 7 == 0 ? 0.5 * maxv : 0.0;
                        input[i] = static_cast<uint16_t>(std::clamp(start[i] + moved + noise(random), 0.0, 65535.0));
                    }
                    input[5] = 65535;
                    Plane frame[2] = {{kRows, kCols, input}, {kRows, kCols, input}};
                    const Form forms[2] = {Form::Plain, Form::Avx2};
                    for (int k = 0; k < 2; ++k)
                        kernel.Step(settings.data(), variant, &frame[k].matrix, &reference[k].matrix, &state[k].matrix,
                                    forms[k]);
                    const std::string what = "block N " + std::to_string(c.block[1]) + " strength " +
                                             std::to_string(c.strength) + " variant " + std::to_string(variant) +
                                             " mode " + std::to_string(mode) + " step " + std::to_string(step);
                    ASSERT_EQ(frame[0].samples, frame[1].samples) << what;
                    ASSERT_EQ(reference[0].samples, reference[1].samples) << what;
                    ASSERT_EQ(state[0].samples, state[1].samples) << what;
                }
            }
        }
    }
}

// The expected values follow by hand. Reference 2000 and frame 2100 in variant 0: S = 357, R = 11,
// d = 100, so the weight is (32 × (4096 - 1100)) >> 12 = 23 and the result 2100 - 23 × 100 / 64,
// cut to 2064. A difference equal to S counts as moving, hence 2357 against 2356. Mode 1 leaves a
// still frame as it is and filters the reference alone.
TEST_F(LowPass, OnePixelCases)
{
    struct Case {
        const char* what;
        int mode;
        int variant;
        uint16_t reference;
        uint16_t frame;
        uint16_t frameAfter;
        uint16_t referenceAfter;
    } cases[] = {
        {"worked example", 2, 2, 1100, 1000, 1031, 1031},
        {"indexed by the reference", 2, 0, 2000, 2100, 2064, 2064},
        {"refined once more", 2, 3, 2000, 2100, 2084, 2084},
        {"difference at the threshold moves", 1, 0, 2000, 2357, 2357, 2357},
        {"just below the threshold is still", 1, 0, 2000, 2356, 2356, 2350},
        {"a moving pixel keeps the frame in mode 2", 2, 0, 2000, 3000, 3000, 3000},
        {"frame values above the range count as 4095", 0, 0, 4095, 5000, 4095, 4095},
        {"still by the reference's threshold", 1, 0, 4095, 3600, 3600, 3607},
        {"moving by the frame's threshold", 1, 1, 4095, 3600, 3600, 3600},
        {"variant out of range runs variant 0, mode 2 keeps the reference", 2, 9, 2000, 2100, 2064, 2000},
        {"variant out of range in mode 0 copies the frame", 0, 6, 2000, 2100, 2064, 2064},
        {"mode 0 copies moving pixels unclamped", 0, 0, 100, 60000, 60000, 60000},
    };
    for (const auto& c : cases) {
        Settings s = kDefaults;
        s[0] = c.mode;
        Configure(s);
        // Restarts the sequence for each case, so no reference or state is left over from the case
        // before.
        ASSERT_EQ(Start({c.reference}), 0);
        Plane frame(1, 1, {c.frame});
        EXPECT_EQ(object->RekursiverTiefpassStep(&frame.matrix, c.variant), 0);
        EXPECT_EQ(frame.samples[0], c.frameAfter) << c.what;
        EXPECT_EQ(Reference(1, 1)[0], c.referenceAfter) << c.what;
    }
}

// A frame equal to the reference has d = 0, so no weight can change it, while the state of variant
// 4 still rises. Its weight is then the state itself: 32 leads to F[32] = 42 and the second step
// to F[42] = 47.
TEST_F(LowPass, TheInitialFrameStaysAndTheStateRunsUp)
{
    const Samples first{0, 1, 500, 2047, 4095, 4000};
    for (int variant = 0; variant <= 5; ++variant) {
        Configure(kDefaults);
        ASSERT_EQ(Start(first, 3), 0);
        EXPECT_EQ(State(2, 3), Samples(6, 32));
        Plane frame(2, 3, first);
        object->RekursiverTiefpassStep(&frame.matrix, variant);
        if (variant <= 4) {
            EXPECT_EQ(frame.samples, first) << variant;
        }
        if (variant == 4) {
            EXPECT_EQ(State(2, 3), Samples(6, 42));
            object->RekursiverTiefpassStep(&frame.matrix, variant);
            EXPECT_EQ(State(2, 3), Samples(6, 47));
        }
    }
}

TEST_F(LowPass, VariantsFourAndFiveWeighByTheState)
{
    // Reference 2000, frame 2100: index 2050, d = 100, d × R = 1100, state 32 at the start.
    struct Case {
        int variant;
        uint16_t result;
        uint16_t state;
    } cases[] = {
        {4, 2064, 39},  // w = (32 × 2996) >> 12 = 23, F[23] = 39
        {5, 2056, 40},  // damping[1100] = 538: w = (3558 × 32 + 2048) >> 12 = 28, F[28] = 40
    };
    for (const auto& c : cases) {
        Configure(kDefaults);
        ASSERT_EQ(Start({2000, 2000}, 2), 0);
        // The first pixel is still and the second moves by 1000, far above its threshold. The
        // weights 23 and 28 give 2100 - 35.9 = 2064 and 2100 - 43.75 = 2056 after cutting.
        Plane frame(1, 2, {2100, 3000});
        object->RekursiverTiefpassStep(&frame.matrix, c.variant);
        EXPECT_EQ(frame.samples, (Samples{c.result, 3000})) << c.variant;
        EXPECT_EQ(Reference(1, 2), (Samples{c.result, 3000})) << c.variant;
        EXPECT_EQ(State(1, 2), (Samples{c.state, 32})) << "a moving pixel restarts at F[0]";
    }
}

// The block changes after the sequence has started, and the step with -1 must follow it. Variant 3
// gives 2084 for this pixel where variant 2 of the defaults would give 2064, so the result tells
// which block was read.
TEST_F(LowPass, TheNegativeVariantReadsTheBlockAtEachStep)
{
    Configure(kDefaults);
    ASSERT_EQ(Start({2000}), 0);
    Settings s = kDefaults;
    s[7] = 3;
    Configure(s);
    Plane frame(1, 1, {2100});
    object->RekursiverTiefpassStep(&frame.matrix, -1);
    EXPECT_EQ(frame.samples[0], 2084);
}

// With a weight scale of 2^4 = 16 the state begins at 8, whatever the samples of the first image
// are.
TEST_F(LowPass, StateImageStartsAtHalfTheWeight)
{
    Settings s = kDefaults;
    s[2] = 4;
    s[3] = 8;
    Configure(s);
    ASSERT_EQ(Start({5, 6, 7, 8}, 2), 0);
    EXPECT_EQ(State(2, 2), Samples(4, 8));
}

// Reading without a sequence returns 1, but a step returns 0 and leaves the frame alone, so a
// step's code does not tell whether it filtered. A frame of another size must also leave reference
// and state untouched.
TEST_F(LowPass, MismatchesChangeNothing)
{
    Plane out(2, 2, Samples(4, 9));
    EXPECT_EQ(object->GetRekursivenTiefpassReferenz(&out.matrix, 0), 1) << "no sequence yet";
    EXPECT_EQ(object->GetRekursivenTiefpassTPBild(&out.matrix, 0), 1);
    Plane frame(1, 2, {100, 200});
    EXPECT_EQ(object->RekursiverTiefpassStep(&frame.matrix, 0), 0);
    EXPECT_EQ(frame.samples, (Samples{100, 200}));

    Configure(kDefaults);
    ASSERT_EQ(Start({1000, 1000, 1000, 1000}, 2), 0);
    // Variant 4 is tried as well because it updates the state image in addition to the reference.
    for (int variant : {0, 4}) {
        EXPECT_EQ(object->RekursiverTiefpassStep(&frame.matrix, variant), 0);
        EXPECT_EQ(frame.samples, (Samples{100, 200}));
    }
    EXPECT_EQ(Reference(2, 2), Samples(4, 1000));
    EXPECT_EQ(State(2, 2), Samples(4, 32));
    // Holds as many samples as the 2 × 2 reference but in another shape, so comparing the counts
    // alone would not be enough.
    Plane wrong(1, 4, Samples(4, 9));
    EXPECT_EQ(object->GetRekursivenTiefpassReferenz(&wrong.matrix, 0), 1);
    EXPECT_EQ(wrong.samples, Samples(4, 9));
}

// A refused start also ends the sequence that was running: the reference can no longer be read.
// Had the old reference of 1000 stayed in use, the frame value 1010 would have been pulled towards
// it.
TEST_F(LowPass, ABlockOutsideTheLimitsStartsNoSequence)
{
    Configure(kDefaults);
    ASSERT_EQ(Start({1000}), 0);
    for (auto [index, value] : {std::pair{4, 5}, {5, 0}}) {
        Settings s = kDefaults;
        // Place [4] is refused when it exceeds N, so N drops to 2 to put the value 5 above it. The
        // other case keeps N = 12 and fails on place [5] alone.
        s[1] = index == 4 ? 2 : 12;
        s[index] = value;
        Configure(s);
        EXPECT_EQ(Start({1000}), 1);
        Plane frame(1, 1, {1010});
        EXPECT_EQ(object->RekursiverTiefpassStep(&frame.matrix, 0), 0);
        EXPECT_EQ(frame.samples[0], 1010);
        Plane out(1, 1, {0});
        EXPECT_EQ(object->GetRekursivenTiefpassReferenz(&out.matrix, 0), 1);
    }
}

TEST_F(LowPass, StepsAreTimed)
{
    Configure(kDefaults);
    ASSERT_EQ(Start({1000}), 0);
    Plane frame(1, 1, {1010});
    object->RekursiverTiefpassStep(&frame.matrix, 0);
    const CTimeTable* table = object->GetZeitTabelle();
    // Must hold before names[0] and names[1] are read. The start of the sequence adds no entry of
    // its own.
    ASSERT_EQ(table->count, 2);
    EXPECT_STREQ(table->names[0], "Start");
    EXPECT_STREQ(table->names[1], "RekursiverTiefpassStep");
}

}  // namespace
