/*
 * Checks the step lists, image records, parameter cache, scan assembly, row tables and exposure
 * times of the processing code against small hand-worked numbers. Each test builds its own objects
 * on the stack, so no state passes from one test to another and their order does not matter.
 * Within a test the order does matter: later lines often read what earlier calls stored, moved or
 * overwrote. ASSERT guards calls whose failure would make the rest of that test meaningless, while
 * EXPECT lets the remaining checks run.
 */
#include "camaccess/processing/BvParameterCache.h"
#include "camaccess/processing/CBildverarbeitung.h"
#include "camaccess/processing/ExposureTicks.h"
#include "camaccess/processing/ImageBuffers.h"
#include "camaccess/processing/ImageRecords.h"
#include "camaccess/processing/ScanAssembler.h"
#include "camaccess/processing/StepRecord.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace vyk::lumbrix {
namespace {

TEST(StepRecord, CopyKeepsTheUnusedWordAndTheTail)
{
    LumxProcessingParameters source{};
    source.LumxStepList[0] = 2;
    source.LumxStepList[19] = 34;
    double matrix[9] = {};
    source.MatrixData = matrix;
    source.WindowHeight = 480;
    source.PipelineWords[4] = 9;
    // Source and target hold different values here (111 and 7), so a copy that included this word
    // would show up below.
    source.Unused = 111;
    source.BayerFactors[3] = 1.5;
    source.ColorFactors[2] = 0.5;
    StepRecord target{};
    target.Unused = 7;
    target.Tail[0] = 0xAB;
    CopyProcessingParameters(&source, &target);
    EXPECT_EQ(target.Steps[0], 2);
    EXPECT_EQ(target.Steps[19], 34);
    EXPECT_EQ(target.MatrixData, matrix);
    EXPECT_EQ(target.WindowHeight, 480);
    EXPECT_EQ(target.PipelineWords[4], 9);
    EXPECT_EQ(target.BayerFactors[3], 1.5);
    EXPECT_EQ(target.ColorFactors[2], 0.5);
    EXPECT_EQ(target.Unused, 7);
    EXPECT_EQ(target.Tail[0], 0xAB);
    // A null on either side must make the copy return without touching memory. No expectation
    // follows, so only a crash can fail these two calls.
    CopyProcessingParameters(nullptr, &target);
    CopyProcessingParameters(&source, nullptr);
}

TEST(StepRecord, FindsTheFirstBitmapOutputStep)
{
    struct Case {
        std::vector<std::int32_t> steps;
        std::int32_t kind, index;
    };
    // The search goes from the front and stops at the first output code or the first zero. In {1,
    // 513, 34} the 513 at index 1 wins over the later 34, and in {1, 7, 0, 34} the 34 is never
    // reached, which gives kind 0 at the index of the zero. Twenty sevens leave no room for a
    // terminator, so the index returned is 20, one past the last entry.
    const Case cases[] = {{{1, 7, 34}, 1, 2},
                          {{1, 513, 34}, 3, 1},
                          {{1, 515}, 5, 1},
                          {{1, 7, 0, 34}, 0, 2},
                          {std::vector<std::int32_t>(20, 7), 0, 20}};
    for (const Case& c : cases) {
        // Zero-filling the record terminates the shorter lists, since only the given codes are
        // copied in.
        StepRecord record{};
        std::copy(c.steps.begin(), c.steps.end(), record.Steps);
        const DibOutputStep found = FindDibOutputStep(record);
        EXPECT_EQ(found.kind, c.kind);
        EXPECT_EQ(found.index, c.index);
    }
}

TEST(ImageRecords, FileNameNumber)
{
    // Digits count only in the part after the last separator, and both slash and backslash
    // separate. The 7 of "run7" and the 2 of "dir.v2" are therefore ignored, and a name without
    // digits gives 0.
    EXPECT_EQ(FileNameNumber("image0042.tif"), 42u);
    EXPECT_EQ(FileNameNumber("/data/run7/shot12"), 12u);
    EXPECT_EQ(FileNameNumber("dir.v2/frame"), 0u);
    EXPECT_EQ(FileNameNumber("c:\\dumps\\a17.raw"), 17u);
    EXPECT_EQ(FileNameNumber(""), 0u);
}

TEST(ImageRecords, ConvertImageDepthShiftsAndMarksEightBits)
{
    std::vector<std::uint16_t> wide = {4095, 16, 1024, 0};
    std::vector<std::uint8_t> narrow(4, 0xEE);
    LUMX_IMAGE source{}, target{};
    source.Plane = wide.data();
    source.Channels = target.Channels = 1;
    source.Width = target.Width = 2;
    source.Height = target.Height = 2;
    source.BitsPerSample = 12;
    source.Ticks = 99;
    source.BitMask = 0xFFF;
    target.Plane = narrow.data();
    target.BitsPerSample = 8;
    ConvertImageDepth(source, target);
    // Going from 12 to 8 bits shifts right by 4: 4095 becomes 255, 16 becomes 1 and 1024 becomes
    // 64. The tick count is carried over, but the mask is set for the new depth instead of being
    // copied from the source's 0xFFF.
    EXPECT_EQ(narrow, (std::vector<std::uint8_t>{255, 1, 64, 0}));
    EXPECT_EQ(target.Ticks, 99u);
    EXPECT_EQ(target.BitMask, 255u);
    EXPECT_EQ(target.BitsPerSample, 8u);

    target.Width = 3;  // sizes differ: nothing is done
    // The first conversion wrote to this buffer, so the marker value is restored to show that the
    // refused call leaves the sample alone.
    narrow.assign(4, 0xEE);
    ConvertImageDepth(source, target);
    EXPECT_EQ(narrow[0], 0xEE);
}

TEST(CBildverarbeitung, SettingsStartAtTheirDefaults)
{
    CBildverarbeitung context;
    EXPECT_EQ(context.DeliveryInterval(), 5);
    EXPECT_TRUE(context.InterleaveFlag());
    EXPECT_TRUE(context.PhaseEqualizeFlag());
    EXPECT_FALSE(context.PhaseStatisticsFlag());
    EXPECT_EQ(context.PhaseIndex(), -1);
    std::vector<std::uint16_t> planes(8);
    LUMX_IMAGE input{};
    LUMX_IMAGE output{};
    // Both 2 × 2 images share one vector of eight samples; the output starts at sample 4, so the
    // two do not overlap.
    SetMonoImageRecord(planes.data(), 2, 2, 12, input);
    SetMonoImageRecord(planes.data() + 4, 2, 2, 12, output);
    StepRecord window{};
    window.WindowWidth = 1024;
    window.WindowHeight = 768;
    ASSERT_EQ(context.PrepareProcessing(input, window, nullptr, output, 0, 0, false, 0, 0, 1), 0);
    // Width and height are tracked separately: 640 comes from the first call and 400 from the
    // second, a pair that neither call passed.
    context.TrackMinimumSize(640, 480);
    context.TrackMinimumSize(800, 400);
    EXPECT_EQ(context.MinimumWidth(), 640);
    EXPECT_EQ(context.MinimumHeight(), 400);
}

}  // namespace
}  // namespace vyk::lumbrix

namespace vyk::lumbrix {
namespace {

TEST(BvParameterCache, BlocksKeepTheirFirstSize)
{
    BvParameterCache cache;
    const std::int32_t ints[] = {1, 2, 3};
    const double reals[] = {0.5, 1.5};
    ASSERT_EQ(cache.Set(5, ints, 3, reals, 2), 0);
    // A null value pointer with a count of 2 still creates the block, and its size can be read
    // back later.
    ASSERT_EQ(cache.Set(9, nullptr, 2, nullptr, 0), 0);
    const std::int32_t more[] = {7, 8, 9, 10};
    // Block 5 holds three integers, so 7, 8 and 9 replace them and 10 is dropped. The null real
    // pointer leaves 0.5 and 1.5 as they were, even though a count of 5 is given.
    ASSERT_EQ(cache.Set(5, more, 4, nullptr, 5), 0);  // limited to the stored sizes

    // One slot more than the block holds: its last element must still be 0 after Get, which shows
    // that no more than the stored count is written.
    std::int32_t outInts[4] = {};
    double outReals[2] = {};
    std::int32_t n = 0, m = 0;
    ASSERT_EQ(cache.Get(5, outInts, &n, outReals, &m), 0);
    EXPECT_EQ(n, 3);
    EXPECT_EQ(m, 2);
    EXPECT_EQ(outInts[2], 9);
    EXPECT_EQ(outInts[3], 0);
    EXPECT_EQ(outReals[1], 1.5);
    ASSERT_EQ(cache.GetSizes(9, &n, &m), 0);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(m, 0);
    EXPECT_EQ(cache.Get(4, nullptr, &n, nullptr, &m), -1);
    EXPECT_EQ(cache.GetSizes(4, &n, &m), -1);
    // Blocks 5 and 9 already occupy part of the storage, so a new block of kMaxValues integers is
    // refused with 1, distinct from the -1 for an unknown key.
    EXPECT_EQ(cache.Set(6, nullptr, BvParameterCache::kMaxValues, nullptr, 0), 1) << "the pool would overflow";
    cache.Free();
    EXPECT_EQ(cache.GetSizes(5, &n, &m), -1);
}

}  // namespace
}  // namespace vyk::lumbrix

namespace vyk::lumbrix {
namespace {

// Builds a record from a short list of codes; the rest stays zero, which ends the list. The copy
// has no bounds check, so callers must not pass more codes than Steps holds.
StepRecord steps(std::initializer_list<std::int32_t> codes)
{
    StepRecord record{};
    std::copy(codes.begin(), codes.end(), record.Steps);
    return record;
}

TEST(StepRecord, PrepareInsertsARawStep)
{
    // A list that starts with interpolation gets a raw step put in front, so {7} becomes {1, 7}.
    // The second argument picks the code inserted: 0 gives 1, and 1 gives 2. Factors left at zero
    // become 1.0.
    StepRecord one = steps({7});
    ASSERT_EQ(PrepareStepRecord(one, 0), 0);
    EXPECT_EQ(one.Steps[0], 1);
    EXPECT_EQ(one.Steps[1], 7);
    EXPECT_EQ(one.Steps[2], 0);
    EXPECT_EQ(one.BayerFactors[2], 1.0);

    StepRecord two = steps({7});
    ASSERT_EQ(PrepareStepRecord(two, 1), 0);
    EXPECT_EQ(two.Steps[0], 2);

    StepRecord full{};
    // With all slots taken, the insertion moves the old entries 0 to 17 up to 1 to 18 and keeps
    // slot 19 as the terminating zero. The 34 placed at index 18 is therefore lost along with the
    // entry behind it.
    std::fill_n(full.Steps, LUMX_MAX_STEPS, 10);
    full.Steps[18] = 34;
    ASSERT_EQ(PrepareStepRecord(full, 0), 0);
    EXPECT_EQ(full.Steps[0], 1);
    EXPECT_EQ(full.Steps[18], 10);
    EXPECT_EQ(full.Steps[19], 0) << "the last code is dropped";

    // Code 3 already counts as a raw step, so nothing is inserted and the list keeps its first
    // code.
    StepRecord raw = steps({3, 7});
    ASSERT_EQ(PrepareStepRecord(raw, 0), 0);
    EXPECT_EQ(raw.Steps[0], 3);

    // A single short-form code is expanded into a full list, here 103 into {4, 5, 7}. The list
    // {100, 7} below is refused with 2 instead.
    StepRecord shortForm = steps({103});
    ASSERT_EQ(PrepareStepRecord(shortForm, 1), 0) << "a two-field camera";
    EXPECT_EQ(shortForm.Steps[0], 4);
    EXPECT_EQ(shortForm.Steps[1], 5);
    EXPECT_EQ(shortForm.Steps[2], 7);
    StepRecord badShort = steps({100, 7});
    EXPECT_EQ(PrepareStepRecord(badShort, 0), 2);
}

TEST(StepRecord, ClassifiesAndComparesLists)
{
    StepRecord good = steps({1, 7, 10, 34});
    // The class members are not positions in the list: 34 stands at index 3, yet dib is 1.
    const StepClasses c = ClassifyStepList(good, true);
    EXPECT_EQ(c.flags, 0);
    EXPECT_EQ(c.raw, 1);
    EXPECT_EQ(c.interpolation, 1);
    EXPECT_EQ(c.colour, 1);
    EXPECT_EQ(c.dib, 1);

    // The flags tell the kinds of error apart: 1 for a wrong order or a repeated raw step, 2 for a
    // step that cannot run as given, 4 for a step placed after the bitmap output. The second
    // argument turns on the check for shading data, so {3} gives 2 with it and 0 without.
    EXPECT_EQ(ClassifyStepList(steps({7, 1}), false).flags, 1) << "a raw step after interpolation";
    EXPECT_EQ(ClassifyStepList(steps({1, 1}), false).flags, 1) << "two raw steps";
    EXPECT_EQ(ClassifyStepList(steps({3}), true).flags, 2) << "shading without data";
    EXPECT_EQ(ClassifyStepList(steps({3}), false).flags, 0);
    EXPECT_EQ(ClassifyStepList(steps({1, 34, 10}), false).flags, 4);
    EXPECT_EQ(ClassifyStepList(steps({15}), false).flags, 2);

    // Lists are compared by the work they ask for, not code by code: {1, 7} and {2, 8} count as
    // equal. A difference is reported as 1 for the raw step, 2 for interpolation and 4 for the
    // bitmap output.
    EXPECT_EQ(CompareStepLists(steps({1, 7}), steps({1})), 2);
    EXPECT_EQ(CompareStepLists(steps({1, 7, 34}), steps({1, 7})), 4);
    EXPECT_EQ(CompareStepLists(steps({1, 7}), steps({2, 8})), 0);
    EXPECT_EQ(CompareStepLists(steps({3, 7}), steps({1, 7})), 1);
}

}  // namespace
}  // namespace vyk::lumbrix


namespace vyk::lumbrix {
namespace {

TEST(ScanAssembler, SetupStatesAndGeometry)
{
    struct Case {
        std::int32_t mask, mode, x, y, w, h;
        std::int32_t state, width, height, channels;
        ScanAssembler::Layout layout;
    };
    // The sensor is 200 × 100. In the colour cases both window edges are rounded down to even
    // positions: x from 3 to 12 becomes 2 to 12, and y from 2 to 11 becomes 2 to 10. State 1
    // rejects mode 0, state 2 rejects mode 5, and state 3 rejects a window with a negative origin,
    // a width of 1 or a height beyond the sensor.
    const Case cases[] = {
        {0, 1, 0, 0, 100, 50, 0, 200, 100, 1, ScanAssembler::kMono},
        {2, 2, 0, 0, 100, 50, 0, 300, 150, 1, ScanAssembler::kRaw},
        {2, 1, 1, 1, 100, 50, 0, 100, 50, 3, ScanAssembler::kColour},  // cells of [0, 100) × [0, 50)
        {2, 4, 3, 2, 9, 9, 0, 30, 24, 3, ScanAssembler::kColour},     // [2, 12) × [2, 10): 5 × 4 cells × 6
        {2, 0, 0, 0, 100, 50, 1, 0, 0, 0, ScanAssembler::kColour},
        {2, 5, 0, 0, 100, 50, 2, 0, 0, 0, ScanAssembler::kColour},
        {2, 1, -1, 0, 100, 50, 3, 0, 0, 0, ScanAssembler::kColour},
        {2, 1, 0, 0, 1, 50, 3, 0, 0, 0, ScanAssembler::kColour},
        {2, 1, 0, 0, 100, 500, 3, 0, 0, 0, ScanAssembler::kColour},
    };
    for (const Case& c : cases) {
        ScanAssembler assembler;
        // The mask goes in before Setup because the result depends on it: mode 1 gives one channel
        // with mask 0 but three with mask 2.
        assembler.SetColorMask(c.mask);
        EXPECT_EQ(assembler.Setup(c.mode, 200, 100, 12, c.x, c.y, c.w, c.h), c.state) << c.mode << " " << c.x;
        std::int32_t width = 0, height = 0, channels = 0;
        EXPECT_EQ(assembler.GetImageSize(&width, &height, &channels), c.state);
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
        EXPECT_EQ(channels, c.channels);
        // The layout is compared for successful setups only; in the failing rows of the table the
        // value is just a filler.
        if (c.state == 0) {
            EXPECT_EQ(assembler.GetLayout(), c.layout);
        }
    }
}

TEST(ScanAssembler, FitSizeEqualizerAndShots)
{
    ScanAssembler assembler;
    assembler.SetColorMask(7);
    // Mode 1 doubles the 2 × 2 window in a monochrome assembly, so the result is 4 × 4. The sizes
    // and the shot count below follow from this.
    ASSERT_EQ(assembler.Setup(1, 4, 4, 8, 1, 1, 2, 2), 0);
    EXPECT_FALSE(assembler.SetupChanged(4, 4, 8));
    EXPECT_TRUE(assembler.SetupChanged(4, 4, 12));
    // A width of 3 is too small for the 4-column result, so it is raised to 4 and the return value
    // 1 reports the change.
    std::int32_t w = 3, h = 10;
    EXPECT_EQ(assembler.FitSize(w, h), 1);
    EXPECT_EQ(w, 4);
    // The first argument is checked before the value: 0.5 is unacceptable as well, yet this call
    // returns 1, not the 2 that the next one gives.
    EXPECT_EQ(assembler.SetEqualizer(1, 0.5), 1);
    EXPECT_EQ(assembler.SetEqualizer(0, 0.5), 2);
    EXPECT_EQ(assembler.SetEqualizer(0, 1.5), 0);

    std::vector<std::uint16_t> target(16, 0), shot(16);
    RowTable narrow, rows;
    narrow.Attach(target.data(), 3, 4, 2);
    rows.Attach(target.data(), 4, 4, 2);
    EXPECT_EQ(assembler.BeginMono(narrow, 3, 4), 1) << "target narrower than the result";
    EXPECT_EQ(assembler.Begin(rows, rows, rows, 4, 4), 1) << "a monochrome assembly has one plane";
    ASSERT_EQ(assembler.BeginMono(rows, 4, 4), 0);
    // Doubling in both directions takes 2 × 2 = 4 shots. The assembly must still be incomplete
    // before the fourth one, so completion cannot come early.
    for (int i = 0; i < 4; ++i) {
        EXPECT_FALSE(assembler.IsComplete());
        assembler.AddShot(shot.data());
    }
    EXPECT_TRUE(assembler.IsComplete());
    std::int32_t added = 0, needed = 0;
    assembler.GetProgress(&added, &needed);
    EXPECT_EQ(added, 4);
    EXPECT_EQ(needed, 4);
}

TEST(ScanAssembler, SplitsTheStepListAroundTheAssembly)
{
    std::int32_t shading[2] = {1, 0};
    StepRecord list = steps({3, 5, 7, 10, 12, 11, 34});
    // Step 3 survives the split because its shading data is attached.
    list.ShadingData = shading;
    ScanAssembler colour;
    colour.SetColorMask(2);
    ASSERT_EQ(colour.Setup(1, 100, 100, 12, 0, 0, 100, 100), 0);
    StepRecord raw{}, rest{};
    // Of the seven codes only 3 and 10 remain. Steps lacking their data are left out and reported
    // through the 2, while 7 is unnecessary for this layout and 34 ends up in neither list.
    EXPECT_EQ(colour.SplitStepList(list, raw, rest), 2) << "defect, step 12 and step 11 data are missing";
    EXPECT_EQ(raw.Steps[0], 3);
    EXPECT_EQ(raw.Steps[1], 0);
    EXPECT_EQ(rest.Steps[0], 10) << "a colour assembly needs no interpolation";
    EXPECT_EQ(rest.Steps[1], 0);
    // The list does contain 7, but the answer takes the assembly's layout into account; the raw
    // mosaic below answers true.
    EXPECT_FALSE(colour.HasInterpolationStep(list));

    ScanAssembler mosaic;
    mosaic.SetColorMask(2);
    ASSERT_EQ(mosaic.Setup(2, 100, 100, 12, 0, 0, 100, 100), 0);
    StepRecord bare = steps({7});
    // A raw layout still needs interpolation after assembly, so 7 goes to the second list. The
    // first list would be empty and gets raw step 1 with unit factors.
    EXPECT_EQ(mosaic.SplitStepList(bare, raw, rest), 0);
    EXPECT_EQ(raw.Steps[0], 1);
    EXPECT_EQ(raw.BayerFactors[0], 1.0);
    EXPECT_EQ(rest.Steps[0], 7);
    EXPECT_TRUE(mosaic.HasInterpolationStep(bare));
    EXPECT_TRUE(InvalidScanWindow(10, 9, 2));
    EXPECT_FALSE(InvalidScanWindow(10, 8, 2));
}

}  // namespace
}  // namespace vyk::lumbrix

namespace vyk::lumbrix {
namespace {

TEST(ImageBuffers, AllocateByChannelCode)
{
    PlanarImageBuffer buffer;
    ASSERT_EQ(buffer.Allocate(10, 4, 12, 3), 0);
    EXPECT_EQ(buffer.Record().Channels, 3u);
    EXPECT_NE(buffer.Record().Blue, nullptr);
    EXPECT_EQ(buffer.Record().Plane, nullptr);
    // The same buffer is allocated again without being freed first. The colour planes of the
    // previous call must be gone, since a DIB record uses the single Plane pointer instead.
    ASSERT_EQ(buffer.Allocate(10, 4, 8, LUMX_CHANNELS_DIB), 0);
    EXPECT_EQ(buffer.Record().Channels, static_cast<std::uint32_t>(LUMX_CHANNELS_DIB));
    EXPECT_EQ(buffer.Record().Red, nullptr);
    EXPECT_NE(buffer.Record().Plane, nullptr);
    ASSERT_EQ(buffer.AllocateMono(10, 4, 16), 0);
    EXPECT_EQ(buffer.Record().Channels, 1u);
    buffer.FreePlanes();
}

TEST(ImageBuffers, RowTableWithSpareRows)
{
    std::vector<std::uint16_t> plane(4 * 5);
    RowTable table;
    ASSERT_EQ(table.Attach(plane.data(), 4, 5, 2), 5);
    EXPECT_EQ(table.Row(3), reinterpret_cast<std::uint8_t*>(plane.data() + 12));
    // With two spare rows the table starts two rows into the plane: rows 0 to 2 point at plane
    // rows 2 to 4, and rows 3 and 4 lie in separate memory.
    ASSERT_EQ(table.AttachWithSpare(plane.data(), 4, 5, 2, 2), 5);
    EXPECT_EQ(table.Row(0), reinterpret_cast<std::uint8_t*>(plane.data() + 8));
    EXPECT_EQ(table.Row(2), reinterpret_cast<std::uint8_t*>(plane.data() + 16));
    const std::uint8_t* spare = table.Row(3);
    EXPECT_TRUE(spare < reinterpret_cast<std::uint8_t*>(plane.data()) ||
                spare >= reinterpret_cast<std::uint8_t*>(plane.data() + plane.size()));
    table.FreeRows();
    EXPECT_EQ(table.Rows(), 0);
}

TEST(ImageBuffers, ShiftedRowTableReadsTheImageWhileItsFirstRowsAreOverwritten)
{
    std::vector<std::uint8_t> plane(3 * 5);
    std::vector<std::uint8_t*> source(5);
    for (std::size_t i = 0; i < plane.size(); ++i) {
        plane[i] = static_cast<std::uint8_t>(i);
    }
    for (std::size_t r = 0; r < source.size(); ++r) {
        source[r] = plane.data() + 3 * r;
    }
    // Attaching with a shift moves samples inside the plane, so the comparison needs a copy taken
    // beforehand.
    const std::vector<std::uint8_t> original = plane;
    RowTable table;
    // A reach of 2 moves the image down two rows: rows 0 to 2 go to source rows 2 to 4, and rows 3
    // and 4 go to spare memory. A filter can then write its output from the top without destroying
    // rows it still has to read.
    ASSERT_EQ(table.AttachShifted(source.data(), 3, 5, 1, 2), 5);
    EXPECT_EQ(table.Row(0), source[2]);
    std::fill_n(source[0], 6, 0xEE);  // the first two rows are free for a filter's output
    for (std::int32_t r = 0; r < 5; ++r) {
        EXPECT_TRUE(std::equal(table.Row(r), table.Row(r) + 3, original.begin() + 3 * r)) << r;
    }
    ASSERT_EQ(table.AttachShifted(source.data(), 3, 5, 1, 1), 5);
    EXPECT_EQ(table.Row(4), source[4]) << "one row of reach needs no shift";
    ASSERT_EQ(table.AttachShifted(source.data(), 3, 2, 1, 4), 2) << "a shift beyond the image takes spare rows only";
    // Both rows were filled with 0xEE above, so finding that value in the spare row shows that the
    // contents were copied there.
    EXPECT_EQ(table.Row(1)[0], 0xEE);
}

TEST(ImageBuffers, BinRowsAveragesWholeBlocks)
{
    // 5 × 5 samples binned 2 × 2 in place: the last column and row are left out.
    std::vector<std::uint16_t> plane(25);
    for (std::size_t i = 0; i < plane.size(); ++i) {
        plane[i] = static_cast<std::uint16_t>(1000 * i);
    }
    RowTable rows;
    rows.Attach(plane.data(), 5, 5, 2);
    // Source and target are the same table, so the row spacing stays at five samples and the
    // second output row starts at plane[5], directly below plane[0].
    ASSERT_EQ(rows.BinRows(2, 2, rows), 0);
    EXPECT_EQ(plane[0], 3000);   // (0 + 1000 + 5000 + 6000) / 4
    EXPECT_EQ(plane[1], 5000);   // columns 2 and 3
    EXPECT_EQ(plane[5], 13000);  // rows 2 and 3
    EXPECT_EQ(plane[6], 15000);
    // 7 × 7 samples y · 7 + x by 3 × 3: each block's mean is its centre.
    std::vector<std::uint16_t> ramp(49);
    for (std::size_t i = 0; i < ramp.size(); ++i) {
        ramp[i] = static_cast<std::uint16_t>(i);
    }
    rows.Attach(ramp.data(), 7, 7, 2);
    ASSERT_EQ(rows.BinRows(3, 3, rows), 0);
    // The first block sums to 72, and 72 / 9 = 8, its centre sample. The seventh column and row do
    // not fill a block and are ignored.
    EXPECT_EQ(ramp[0], 8);
    EXPECT_EQ(ramp[1], 11);
    EXPECT_EQ(ramp[7], 29);
    EXPECT_EQ(ramp[8], 32);

    // 8-bit, into another plane, rounding half up; a factor below 1 counts as 1.
    std::vector<std::uint8_t> bytes = {1, 2, 0, 0, 255, 255, 254, 0};
    std::vector<std::uint8_t> binned(4, 9);
    RowTable source, target;
    source.Attach(bytes.data(), 4, 2, 1);
    target.Attach(binned.data(), 2, 2, 1);
    ASSERT_EQ(source.BinRows(2, 0, target), 0);
    EXPECT_EQ(binned, (std::vector<std::uint8_t>{2, 0, 255, 127}));  // (1 + 2 + 1) / 2, (254 + 1) / 2
    ASSERT_EQ(source.BinRows(4, 2, target), 0);
    EXPECT_EQ(binned[0], 96);  // (767 + 4) / 8

    EXPECT_EQ(source.BinRows(1, 1, target), 2) << "target narrower than the result";
    RowTable wide;
    std::vector<std::uint32_t> words(4);
    wide.Attach(words.data(), 2, 2, 4);
    EXPECT_EQ(wide.BinRows(2, 2, wide), 2) << "32-bit samples";
}

TEST(ExposureTicks, ConvertsAtBothReadoutSpeeds)
{
    // Zero ticks still give a non-zero time, so the conversion includes a fixed offset. At
    // 0x3FFFFF ticks speed 1 takes exactly half as long as speed 0: 2 × 305664021 = 611328042.
    EXPECT_EQ(ExposureTicksToTime(0, 0), 187u);
    EXPECT_EQ(ExposureTicksToTime(1, 1), 167u);
    EXPECT_EQ(ExposureTicksToTime(0x3FFFFF, 0), 611328042u) << "64-bit products";
    EXPECT_EQ(ExposureTicksToTime(0x3FFFFF, 1), 305664021u);
    EXPECT_EQ(ExposureTicksToTime(0x3FFFFF, 7), 611328042u) << "an unknown speed counts as 0";
}

}  // namespace
}  // namespace vyk::lumbrix
