/*
 * Tests the image pipeline from a caller's step list to the processed image. A list is checked and
 * compiled into fewer, merged steps, the steps are routed through numbered buffers, and the run
 * then carries the samples along that route. The tests follow this order, from the compile and its
 * helpers to routing, cropping and whole runs, and end with the per-frame run and its low pass.
 * The context keeps the compiled list, routing, buffers and low-pass count between calls, so
 * preparation has to come before a run. The step data belongs to the test and must outlive the
 * lists that point to it.
 */
#include "camaccess/processing/CBildverarbeitung.h"
#include "camaccess/processing/ColourCorrectionKernels.h"
#include "camaccess/processing/DemosaicKernels.h"
#include "camaccess/processing/ImageRecords.h"
#include "camaccess/processing/StepRecord.h"
#include "camaccess/processing/StepRouting.h"
#include "tests/camaccess/processing/PipelineFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <memory>
#include <cstring>
#include <string>
#include <vector>

namespace vyk::lumbrix {
namespace {

using testing::Codes;
using testing::Steps;
using testing::TestImage;

// The off-diagonal values differ and are not mirrored, so a transposed matrix or a product in the
// wrong order gives another result.
constexpr std::array<double, 9> kMatrix = {1.0, 0.5, 0.0, 0.0, 1.0, 0.25, 0.125, 0.0, 1.0};

// The data that the steps of a list may need, owned by the test.
struct StepData {
    LumxShadingData shading{};
    std::array<std::uint8_t, 152> modelBlock{};
    std::array<double, 9> matrix = kMatrix;
    std::vector<double> tables = std::vector<double>(16, 0.0);
    LumxLinearity linearity{1, 16, nullptr};
    std::int32_t defects[2] = {};

    // The model block is an int32 count of 18 at byte 0 and 18 doubles from byte 8, which makes 8
    // + 144 = 152 bytes. The doubles are 0.1, 0.2 and so on up to about 1.8, so a misplaced
    // coefficient shows. They go in by memcpy because the block is a plain byte array. The
    // linearity table points into this object's own vector.
    StepData()
    {
        shading.DimX = 1;
        linearity.Table = tables.data();
        const std::int32_t count = 18;
        std::memcpy(modelBlock.data(), &count, sizeof count);
        std::array<double, 18> model{};
        for (int i = 0; i < 18; ++i) {
            model[static_cast<std::size_t>(i)] = 0.1 * (i + 1);
        }
        std::memcpy(modelBlock.data() + 8, model.data(), sizeof model);
    }
    std::array<double, 18> Model() const
    {
        std::array<double, 18> model{};
        std::memcpy(model.data(), modelBlock.data() + 8, sizeof model);
        return model;
    }
    // The record gets pointers into this object, not copies, so a test can still change the matrix
    // or the model block after this call and the list sees it. The factors differ from each other
    // and from 1.0, which shows whether a compile kept, merged or reset them. The 4 by 4 window
    // matches the small images of most tests.
    StepRecord List(std::initializer_list<std::int32_t> codes)
    {
        StepRecord record = Steps(codes);
        record.ShadingData = &shading;
        record.DefectData = defects;
        record.Step14Data = modelBlock.data();
        record.MatrixData = matrix.data();
        record.BayerFactors[0] = 2.0;
        record.BayerFactors[3] = 3.0;
        record.ColorFactors[0] = 2.0;
        record.ColorFactors[1] = 1.5;
        record.ColorFactors[2] = 0.5;
        record.WindowWidth = 4;
        record.WindowHeight = 4;
        record.Binning = 1;
        return record;
    }
};

// White factors as a matrix, the form in which they are merged into a colour matrix or model.
std::array<double, 9> diagonal(const double (&f)[3]) { return {f[0], 0, 0, 0, f[1], 0, 0, 0, f[2]}; }

TEST(WindowOutputSize, ChecksTheWindowAndBins)
{
    struct Case {
        std::int32_t left, top, width, height, binning;
        std::int32_t result, outWidth, outHeight;
    };
    // The origin is rounded before the fit is checked: left 1 becomes 0 and 1024 columns fit,
    // while left 2 stays and 2 + 1024 = 1026 is refused. The sizes in the refused rows are fillers
    // and are not compared.
    const Case cases[] = {
        {0, 0, 1024, 768, 1, 0, 1024, 768},
        {0, 0, 1000, 700, 2, 0, 500, 350},
        {0, 0, 10, 10, 3, 0, 3, 3},     // 3 counts as 4: (10 - 2) / 4 + 1
        {1, 1, 1024, 768, 1, 0, 1024, 768},  // the origin is rounded down to even
        {2, 0, 1024, 768, 1, 1, 0, 0},
        {0, 0, 1024, 800, 2, 1, 0, 0},  // taller than the image
        {-2, 0, 4, 4, 1, 1, 0, 0},
        {0, 0, 0, 4, 1, 1, 0, 0},
    };
    for (const Case& c : cases) {
        OutputSize size;
        const std::int32_t result = WindowOutputSize(1024, 768, c.left, c.top, c.width, c.height, c.binning, c.binning, size);
        EXPECT_EQ(result, c.result) << c.left << " " << c.width << " " << c.binning;
        if (c.result == 0) {
            EXPECT_EQ(size.width, c.outWidth);
            EXPECT_EQ(size.height, c.outHeight);
        }
    }
}

// ---- Compilation ----------------------------------------------------------------------------

struct CompileCase {
    // The name becomes part of the test's name, so it must be unique and made of letters and
    // digits.
    std::string name;
    std::vector<std::int32_t> codes;
    bool threePlaneInput;
    std::int32_t result;
    std::vector<std::int32_t> compiled;
};

class CompileTest : public ::testing::TestWithParam<CompileCase> {};

TEST_P(CompileTest, CompilesTheList)
{
    const CompileCase& c = GetParam();
    StepData data;
    // The list starts with data for its steps, so a refusal comes from the codes, their order or
    // the kind of input, not from a missing pointer.
    StepRecord list = data.List({});
    std::copy(c.codes.begin(), c.codes.end(), list.Steps);
    TestImage input = c.threePlaneInput ? TestImage::Rgb(4, 4, 12) : TestImage::Mono(4, 4, 12);
    TestImage output = TestImage::Rgb(4, 4, 12);
    CBildverarbeitung context;
    ASSERT_EQ(context.CompileStepList(input.Record(), output.Record(), list, &data.linearity), c.result);
    if (c.result == 0) {
        EXPECT_EQ(Codes(context.CompiledSteps()), c.compiled);
        // Codes stops at the first zero, so this also checks that the stored count agrees with
        // where the list ends.
        EXPECT_EQ(context.CompiledCount(), static_cast<std::int32_t>(c.compiled.size()));
    }
}

// The cases show which steps merge. White balance 10 disappears into a matrix 15 or a model 14
// before it. A closing bitmap step 34 joins what precedes it: alone after the interpolation it
// becomes 513, with 10 it becomes 514, with 15 it becomes 515. So {1, 7, 10, 34} ends as {1, 7,
// 514}. Raw steps have to come before the interpolation, and an input that already has three
// planes accepts none. An empty list still compiles to one raw step, so that the samples get
// moved.
INSTANTIATE_TEST_SUITE_P(
    StepList, CompileTest,
    ::testing::Values(CompileCase{"Empty", {}, false, 0, {1}}, CompileCase{"TwoRawSteps", {1, 1}, false, 2, {}},
                      CompileCase{"RawFactorsIntoLinearity", {28, 1}, false, 0, {28}},
                      CompileCase{"ShadingAfterInterpolation", {7, 3}, false, 2, {}},
                      CompileCase{"WhiteIntoMatrix", {1, 7, 15, 10}, false, 0, {1, 7, 15}},
                      CompileCase{"WhiteIntoModel", {1, 7, 14, 10}, false, 0, {1, 7, 14}},
                      CompileCase{"WhiteAndBitmap", {1, 7, 10, 34}, false, 0, {1, 7, 514}},
                      CompileCase{"MatrixAndBitmap", {1, 7, 15, 34}, false, 0, {1, 7, 515}},
                      CompileCase{"BitmapAfterInterpolation", {1, 7, 34}, false, 0, {1, 7, 513}},
                      CompileCase{"EightBitsOfAMosaic", {1, 49}, false, 0, {1, 516}},
                      CompileCase{"LaterRawStepsTakeOneField", {29, 2}, false, 0, {29}},
                      CompileCase{"TwoInterpolations", {1, 7, 8}, false, 2, {}},
                      CompileCase{"RawMatrixAfterInterpolation", {1, 7, 32}, false, 2, {}},
                      CompileCase{"ThreePlaneInputWithARawStep", {1}, true, 2, {}},
                      CompileCase{"ThreePlaneInputWithAColourStep", {10}, true, 0, {10}},
                      CompileCase{"EndsAtCode46", {1, 46, 7, 10}, false, 0, {1}}),
    [](const ::testing::TestParamInfo<CompileCase>& info) { return info.param.name; });

TEST(CompileStepList, FactorsMatricesAndCopies)
{
    StepData data;
    TestImage input = TestImage::Mono(4, 4, 12);
    TestImage output = TestImage::Rgb(4, 4, 12);
    CBildverarbeitung context;

    // The list carries the factors 2.0 and 3.0, so finding 1.0 in all places shows that the
    // compile replaced them.
    StepRecord empty = data.List({});
    ASSERT_EQ(context.CompileStepList(input.Record(), output.Record(), empty, nullptr), 0);
    for (double f : context.CompiledSteps().BayerFactors) {
        EXPECT_EQ(f, 1.0) << "the empty list's raw step leaves the samples alone";
    }

    StepRecord linearity = data.List({28, 1});
    ASSERT_EQ(context.CompileStepList(input.Record(), output.Record(), linearity, &data.linearity), 0);
    EXPECT_EQ(context.CompiledSteps().BayerFactors[0], 2.0) << "the caller's raw factors";
    EXPECT_EQ(context.CompiledSteps().BayerFactors[3], 3.0);
    // Step 28 cannot do without the linearity record, so the same list is refused once that is
    // null.
    EXPECT_EQ(context.CompileStepList(input.Record(), output.Record(), linearity, nullptr), 2);

    StepRecord matrix = data.List({1, 7, 15, 10});
    ASSERT_EQ(context.CompileStepList(input.Record(), output.Record(), matrix, nullptr), 0);
    std::array<double, 9> expected{};
    // The expected values come from the same function that is declared for this product, because
    // the comparison is exact and another order of operations could round differently.
    MultiplyMatrix3x3(diagonal(matrix.ColorFactors), kMatrix, expected);
    const double* compiled = context.CompiledSteps().MatrixData;
    // Merging changes the matrix. Had it been done in the caller's memory, a second compile of the
    // same list would apply the white factors twice.
    EXPECT_NE(compiled, data.matrix.data()) << "the context's own copy";
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), compiled));
    EXPECT_EQ(data.matrix, kMatrix) << "the caller's matrix stays";

    StepRecord model = data.List({1, 7, 14, 10});
    ASSERT_EQ(context.CompileStepList(input.Record(), output.Record(), model, nullptr), 0);
    std::array<double, 18> expectedModel{};
    // Here the model is the first operand and the white factors the second, the reverse of the
    // matrix case above.
    ComposeColourModel(data.Model(), diagonal(model.ColorFactors), expectedModel);
    std::array<double, 18> compiledModel{};
    // The coefficients start behind the 8 bytes that hold the count.
    std::memcpy(compiledModel.data(), static_cast<const std::uint8_t*>(context.CompiledSteps().Step14Data) + 8,
                sizeof compiledModel);
    EXPECT_EQ(compiledModel, expectedModel);

    StepRecord dib = data.List({1, 7, 10, 34});
    ASSERT_EQ(context.CompileStepList(input.Record(), output.Record(), dib, nullptr), 0);
    EXPECT_TRUE(context.DibFlag());
    EXPECT_EQ(context.CompiledSteps().ColorFactors[1], 1.5) << "514 applies the white factors";

    // Two white steps merge into one by multiplying their factors: 2.0 * 2.0 = 4.0 for the first
    // colour.
    StepRecord twice = data.List({1, 7, 10, 10});
    ASSERT_EQ(context.CompileStepList(input.Record(), output.Record(), twice, nullptr), 0);
    EXPECT_EQ(Codes(context.CompiledSteps()), (std::vector<std::int32_t>{1, 7, 10}));
    EXPECT_EQ(context.CompiledSteps().ColorFactors[0], 4.0);

    // A step whose data pointer is null is refused at compile time, before a run could read it.
    StepRecord missing = data.List({1, 7, 15});
    missing.MatrixData = nullptr;
    EXPECT_EQ(context.CompileStepList(input.Record(), output.Record(), missing, nullptr), 2);
    StepRecord noShading = data.List({3});
    noShading.ShadingData = nullptr;
    EXPECT_EQ(context.CompileStepList(input.Record(), output.Record(), noShading, nullptr), 2);

    TestImage marked = TestImage::Mono(4, 4, 12);
    // The mark on the input makes the raw step a second application of the factors, so a list that
    // is otherwise accepted gives 2.
    marked.Record().Attribute1 = 1;  // raw factors already applied
    StepRecord again = data.List({1, 7});
    EXPECT_EQ(context.CompileStepList(marked.Record(), output.Record(), again, nullptr), 2);
}

// ---- Short forms and checks -----------------------------------------------------------------

TEST(ExpandShortStepList, ShortForms)
{
    struct Case {
        std::vector<std::int32_t> codes;
        std::int32_t fields;
        std::int32_t result;
        std::vector<std::int32_t> expanded;
    };
    // The field count selects the first raw step: 101 becomes {1, 5, 7} for count 0 but {2, 5, 7}
    // for count 2. A short form has to stand alone, so {101, 7} is refused, while 512 expands to
    // an empty list. A list without a short form passes unchanged.
    const Case cases[] = {
        {{101}, 0, 0, {1, 5, 7}}, {{101}, 2, 0, {2, 5, 7}}, {{100}, 1, 0, {1, 5}},   {{103}, 2, 0, {4, 5, 7}},
        {{102}, 0, 0, {3, 5}},    {{101, 7}, 0, 2, {}},     {{512}, 0, 0, {}},       {{7, 10}, 0, 0, {7, 10}},
    };
    for (const Case& c : cases) {
        StepRecord record{};
        std::copy(c.codes.begin(), c.codes.end(), record.Steps);
        ASSERT_EQ(ExpandShortStepList(record, c.fields), c.result) << c.codes[0];
        if (c.result == 0) {
            EXPECT_EQ(Codes(record), c.expanded) << c.codes[0] << " with " << c.fields;
        }
    }
}

TEST(PrepareStepRecord, ShortFormsOfATwoFieldCamera)
{
    // The second argument counts differently from that of ExpandShortStepList: here 1 already
    // means two fields, there it takes 2.
    StepRecord record = Steps({101});
    ASSERT_EQ(PrepareStepRecord(record, 1), 0);
    EXPECT_EQ(Codes(record), (std::vector<std::int32_t>{2, 5, 7})) << "field count 1: two fields per frame";
    StepRecord single = Steps({101});
    ASSERT_EQ(PrepareStepRecord(single, 0), 0);
    EXPECT_EQ(Codes(single), (std::vector<std::int32_t>{1, 5, 7}));
}

TEST(StepListChecks, CompareAndImageInfo)
{
    // The differences add up: an extra interpolation counts 2 and an extra bitmap step 4, so a
    // list with both gives 6.
    EXPECT_EQ(CompareStepLists(Steps({1, 7}), Steps({1})), 2);
    EXPECT_EQ(CompareStepLists(Steps({1, 7, 34}), Steps({1, 7})), 4);
    EXPECT_EQ(CompareStepLists(Steps({1, 7, 34}), Steps({1})), 6);
    EXPECT_EQ(CompareStepLists(Steps({3}), Steps({1})), 1) << "shading without its data";

    LumxImageInfo info{};
    // This record has no window, so the full 1024 by 768 is reported. Step 49 reduces the samples
    // to 8 bits and thus to one byte.
    ASSERT_EQ(ImageInfoForSteps(1024, 768, 12, 1, Steps({1, 49}), info), 0);
    EXPECT_EQ(info.BitsPerSample, 8);
    EXPECT_EQ(info.BytesPerSample, 1);
    EXPECT_EQ(info.Width, 1024);
    EXPECT_EQ(info.Height, 768);
    EXPECT_EQ(info.Channels, 1);

    // With binning 2 the window of 1000 by 700 gives 500 by 350. The interpolation makes three
    // channels, and 12 bits still take two bytes per sample.
    StepRecord windowed = Steps({1, 7});
    windowed.WindowWidth = 1000;
    windowed.WindowHeight = 700;
    windowed.Binning = 2;
    ASSERT_EQ(ImageInfoForSteps(1024, 768, 12, 1, windowed, info), 0);
    EXPECT_EQ(info.Width, 500);
    EXPECT_EQ(info.Height, 350);
    EXPECT_EQ(info.Channels, 3);
    EXPECT_EQ(info.BitsPerSample, 12);
    EXPECT_EQ(info.BytesPerSample, 2);
    windowed.WindowHeight = 800;
    EXPECT_EQ(ImageInfoForSteps(1024, 768, 12, 1, windowed, info), 2) << "taller than the image";
}

// ---- Routing ----------------------------------------------------------------------------------

TEST(RouteSteps, BuffersOfTheSteps)
{
    // Entry i of a routing is the buffer that step i reads and entry i + 1 the one it writes.
    // Buffer 1 is the input, 2 the output, 3 and 5 are work buffers. So {1, 3, 2, 2} reads the
    // input into 3, goes from 3 to the output, and lets the last step work within the output.
    struct Case {
        std::vector<std::int32_t> kinds;
        bool inPlace;
        std::int32_t result;
        std::vector<std::int32_t> routing;
    };
    const Case cases[] = {
        {{3, 4, 5}, false, 0, {1, 3, 2, 2}},
        {{3, 4, 7}, false, 0, {1, 3, 5, 2}},       // [1, 7, 34]: interpolation into 5, 513 into the output
        {{3}, false, 0, {1, 2}},                   // the empty list: raw factors straight into the output
        {{3, 8, 3}, false, 0, {1, 3, 2, 2}},       // a step that needs another buffer: the output next
        {{3, 3}, true, 0, {1, 3, 2}},
        {{3}, true, 1, {}},
        {{3, 6}, false, 0, {1, 3, 2}},             // a bitmap of the mosaic
        {{4, 4}, false, 1, {}},
        {{7}, false, 0, {1, 2}},                   // [10, 34] on three planes: 514 reads the input
        {{5, 7}, false, 0, {1, 5, 2}},             // [10, 15, 34]: 515 reads buffer 5
        {{5, 9, 5}, false, 0, {1, 5, 2, 2}},
    };
    for (const Case& c : cases) {
        // One entry more than there are steps, since the last step needs a destination too. The -1
        // would expose an entry that was never written.
        std::vector<std::int32_t> routing(c.kinds.size() + 1, -1);
        ASSERT_EQ(RouteSteps(c.kinds, c.inPlace, routing), c.result) << ::testing::PrintToString(c.kinds);
        if (c.result == 0) {
            EXPECT_EQ(routing, c.routing) << ::testing::PrintToString(c.kinds);
        }
    }
}

TEST(PrepareProcessing, PreparesTheBuffersOfTheRouting)
{
    StepData data;
    TestImage input = TestImage::Mono(8, 6, 12);
    TestImage output = TestImage::Dib(8, 6);
    CBildverarbeitung context;
    // The three compiled steps use both work buffers: the raw step fills the one-channel buffer 3
    // and the interpolation the three-plane buffer 5, from which 513 writes the bitmap.
    StepRecord list = data.List({1, 7, 34});
    ASSERT_EQ(context.PrepareProcessing(input.Record(), list, nullptr, output.Record(), 0, 0, false, 0, 0, 1), 0);
    EXPECT_EQ(Codes(context.CompiledSteps()), (std::vector<std::int32_t>{1, 7, 513}));
    const auto& routing = context.Routing();
    // Three steps have four routing entries; whatever lies behind them is not compared.
    EXPECT_EQ(std::vector<std::int32_t>(routing.begin(), routing.begin() + 4), (std::vector<std::int32_t>{1, 3, 5, 2}));
    const LUMX_IMAGE& b3 = context.WorkBuffer(3);
    EXPECT_EQ(b3.Channels, 1u);
    EXPECT_EQ(b3.Width, 8u);
    EXPECT_NE(b3.Plane, nullptr);
    const LUMX_IMAGE& b5 = context.WorkBuffer(5);
    EXPECT_EQ(b5.Channels, 3u);
    EXPECT_EQ(b5.BitsPerSample, 12u) << "the input's bits before a bitmap";
    EXPECT_NE(b5.Red, nullptr);
    EXPECT_NE(b5.Blue, nullptr);

    // Only the enlarging flag differs from the call above, and buffer 3 becomes 2 * 8 = 16 wide.
    ASSERT_EQ(context.PrepareProcessing(input.Record(), list, nullptr, output.Record(), 0, 0, true, 0, 0, 1), 0);
    EXPECT_EQ(context.WorkBuffer(3).Width, 16u) << "enlarged for a bitmap";
}

// ---- Copy, crop and run ----------------------------------------------------------------------

TEST(CopyImage, ChecksAndAttributes)
{
    CBildverarbeitung context;
    TestImage mono = TestImage::Mono(4, 4, 12, 7);
    TestImage rgb = TestImage::Rgb(4, 4, 12);
    EXPECT_EQ(context.CopyImage(mono.Record(), rgb.Record()), 2) << "channel codes differ";
    TestImage planeless = TestImage::Mono(4, 4, 12);
    // Only the pointer in the record goes; the samples stay in the image's vector.
    planeless.Record().Plane = nullptr;
    EXPECT_EQ(context.CopyImage(planeless.Record(), mono.Record()), 2);
    EXPECT_EQ(context.CopyImage(mono.Record(), planeless.Record()), 2);
    EXPECT_EQ(ValidateImage(planeless.Record()), 2);
    // The codes of ValidateImage tell the cases apart: 1 for an all-zero record, 2 for a missing
    // single plane, 3 for a missing colour plane.
    EXPECT_EQ(ValidateImage(LUMX_IMAGE{}), 1);
    TestImage missing = TestImage::Rgb(4, 4, 12);
    missing.Record().Green = nullptr;
    EXPECT_EQ(ValidateImage(missing.Record()), 3);

    LUMX_IMAGE& from = mono.Record();
    from.CameraClass = 2;
    from.Attribute1 = 1;
    from.Attribute2 = 1;
    // Set here only so that the 0 in the target proves that this field is left out.
    from.ColourFlag = 1;
    from.Ticks = 100;
    from.AdditionalTicks = 5;
    from.BitMask = 0xFFF;
    TestImage target = TestImage::Mono(2, 2, 16);
    ASSERT_EQ(context.CopyImage(from, target.Record()), 0);
    const LUMX_IMAGE& to = target.Record();
    EXPECT_EQ(to.CameraClass, 2u);
    EXPECT_EQ(to.Attribute1, 1u);
    EXPECT_EQ(to.Attribute2, 1u);
    EXPECT_EQ(to.Ticks, 100u);
    EXPECT_EQ(to.AdditionalTicks, 5u);
    EXPECT_EQ(to.BitMask, 0xFFFu);
    EXPECT_EQ(to.BitsPerSample, 12u);
    EXPECT_EQ(to.ColourFlag, 0u) << "not the colour flag";
    EXPECT_EQ(to.Width, 2u) << "not the size";
    // The copy runs through the samples in memory order and does not crop. The top left 2 by 2
    // corner of the source would have been 7, 8, 11 and 12.
    EXPECT_EQ(target.Plane(0), (std::vector<std::uint16_t>{7, 8, 9, 10})) << "as much as the target holds";
}

TEST(CropColourMatrix, ChecksAndWindow)
{
    StepData data;
    CBildverarbeitung context;
    TestImage source = TestImage::Rgb(8, 8, 12);
    TestImage target = TestImage::Rgb(4, 4, 12);
    source.Record().Ticks = 9;
    StepRecord steps = data.List({15});
    steps.WindowX = 3;  // rounded down to 2
    steps.WindowY = 2;
    ASSERT_EQ(context.CropColourMatrix(source.Record(), steps, target.Record()), 0);
    // The call rewrites the list it is given: once the window has been cut out, it starts at 0 in
    // the target. A caller that needs the old origin has to keep it.
    EXPECT_EQ(steps.WindowX, 0);
    EXPECT_EQ(steps.WindowWidth, 4);
    EXPECT_EQ(steps.Binning, 1);
    EXPECT_EQ(target.Record().Ticks, 9u);

    StepRecord large = data.List({15});
    large.WindowWidth = 6;
    EXPECT_EQ(context.CropColourMatrix(source.Record(), large, target.Record()), 2) << "the target is too small";
    StepRecord outside = data.List({15});
    // 6 + 4 = 10 columns would be needed, but the source has 8.
    outside.WindowX = 6;
    EXPECT_EQ(context.CropColourMatrix(source.Record(), outside, target.Record()), 2);
    StepRecord noModel = data.List({14});
    // The list points to this block, so clearing its count after List still takes effect.
    std::memset(data.modelBlock.data(), 0, 4);
    EXPECT_EQ(context.CropColourModel(source.Record(), noModel, target.Record()), 2) << "word 0 must be 18";
    TestImage eightBit = TestImage::Rgb(8, 8, 8);
    // The window in these steps was accepted above, so only the 8-bit source can cause the
    // refusal.
    EXPECT_EQ(context.CropColourMatrix(eightBit.Record(), steps, target.Record()), 2) << "16-bit planes only";
}

TEST(RunSteps, ACropRunRestoresTheWindow)
{
    StepData data;
    CBildverarbeitung context;
    TestImage input = TestImage::Rgb(8, 8, 12);
    TestImage output = TestImage::Rgb(4, 4, 12);
    StepRecord list = data.List({15});
    list.WindowX = 2;
    // Row 4 plus the height of 4 ends exactly at the last of the 8 rows.
    list.WindowY = 4;
    list.Binning = 1;
    ASSERT_EQ(context.PrepareProcessing(input.Record(), list, nullptr, output.Record(), 0, 0, false, 0, 0, 1), 0);
    ASSERT_EQ(context.RunSteps(input.Record(), output.Record(), 0, 20, 0, 0, 0), 0);
    const StepRecord& after = context.CompiledSteps();
    // Cropping sets the origin of its list to 0. If that remained in the compiled list, the next
    // run with the same preparation would cut out a different window.
    EXPECT_EQ(after.WindowX, 2);
    EXPECT_EQ(after.WindowY, 4);
    EXPECT_EQ(after.WindowWidth, 4);
    EXPECT_EQ(after.WindowHeight, 4);
    EXPECT_EQ(after.Binning, 1);
}

// ---- Mended faults ----------------------------------------------------------------------------

// A colour-only list that ends in a bitmap reads the caller's three planes and writes the
// bitmap; it never copies the input into the bitmap or runs on missing planes.
TEST(MendedFaults, ColourOnlyListsIntoABitmap)
{
    for (const std::int32_t code : {10, 15}) {
        StepData data;
        CBildverarbeitung context;
        TestImage input = TestImage::Rgb(4, 4, 12, 1);
        // This copy has its own samples, so it keeps the state before the run for the comparison
        // below.
        const TestImage before = input;
        TestImage output = TestImage::Dib(4, 4);
        StepRecord list = data.List({code, 34});
        ASSERT_EQ(context.PrepareProcessing(input.Record(), list, nullptr, output.Record(), 0, 0, false, 0, 0, 1), 0);
        // Both codes merge into a single step, so the route has only a source and a destination
        // and no work buffer takes part.
        EXPECT_EQ(Codes(context.CompiledSteps()), (std::vector<std::int32_t>{code == 10 ? 514 : 515}));
        EXPECT_EQ(context.Routing()[0], 1) << "the run starts on the input";
        EXPECT_EQ(context.Routing()[1], 2) << "and writes the bitmap";
        context.RunSteps(input.Record(), output.Record(), 0, 20, 0, 0, 0);
        for (int p = 0; p < 3; ++p) {
            EXPECT_EQ(input.Plane(p), before.Plane(p)) << "the input is never written";
        }
    }
}

TEST(MendedFaults, TheRunEndsWithTheCompiledSteps)
{
    StepData data;
    CBildverarbeitung context;
    TestImage input = TestImage::Rgb(4, 4, 12, 100);
    TestImage output = TestImage::Rgb(4, 4, 12);
    data.matrix = {2, 0, 0, 0, 2, 0, 0, 0, 2};
    // Compilation ends at 46, which leaves only 13. If the matrix behind it ran, the first sample
    // would be 200 instead of 100.
    StepRecord list = data.List({13, 46, 15});
    ASSERT_EQ(context.ProcessImage(input.Record(), list, nullptr, output.Record()), 0);
    EXPECT_EQ(context.CompiledCount(), 1);
    EXPECT_EQ(output.Plane(0), input.Plane(0)) << "the matrix behind 46 is not applied";

    data.matrix = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    StepRecord full = data.List({});
    // Eighteen steps 13 and then 15 and 10 fill entries 0 to 19. The 10 merges into the 15, which
    // leaves 19 steps and a zero in entry 19. The run is thus tested where the list has hardly any
    // room behind its end.
    std::fill_n(full.Steps, 18, 13);
    full.Steps[18] = 15;
    full.Steps[19] = 10;
    TestImage result = TestImage::Rgb(4, 4, 12);
    ASSERT_EQ(context.ProcessImage(input.Record(), full, nullptr, result.Record()), 0);
    EXPECT_EQ(context.CompiledCount(), 19);
    EXPECT_EQ(context.CompiledSteps().Steps[19], 0) << "the folded 10 is not run again";
    for (std::size_t i = 0; i < input.Plane(0).size(); ++i) {
        // Red runs from 100 to 115, so a second white balance would give 400 instead of 200 for
        // the first sample. Blue starts at 132, and odd values lose their half: 133 becomes 66.
        EXPECT_EQ(result.Plane(0)[i], 2 * input.Plane(0)[i]) << "red by 2.0, once";
        EXPECT_EQ(result.Plane(2)[i], input.Plane(2)[i] / 2) << "blue by 0.5, once";
    }
}

TEST(MendedFaults, StepsWithoutAnOperationHandTheirSourceOn)
{
    StepData data;
    CBildverarbeitung context;
    TestImage input = TestImage::Mono(4, 4, 12, 5);
    TestImage output = TestImage::Mono(4, 4, 12);
    StepRecord list = data.List({1, 35, 13});
    // List sets raw factors of 2.0 and 3.0. They are made neutral here so that the output can be
    // compared directly with the input.
    std::fill_n(list.BayerFactors, 4, 1.0);
    ASSERT_EQ(context.PrepareProcessing(input.Record(), list, nullptr, output.Record(), 0, 0, false, 0, 0, 1), 0);
    const auto& routing = context.Routing();
    // Step 35 has to read buffer 3 and write the output, and 13 then works within the output. If
    // 35 moved nothing, the output would still hold its initial zeros.
    ASSERT_EQ(std::vector<std::int32_t>(routing.begin(), routing.begin() + 4), (std::vector<std::int32_t>{1, 3, 2, 2}));
    ASSERT_EQ(context.RunSteps(input.Record(), output.Record(), 0, 20, 0, 0, 0), 0);
    EXPECT_EQ(output.Plane(0), input.Plane(0)) << "35 handed buffer 3 on to the output";
}

// ---- Per-frame run and live low-pass ------------------------------------------------------------

class FrameStepsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // One preparation serves all frames of a test; the frames themselves only run the compiled
        // steps.
        StepRecord list = data.List({1, 10});
        ASSERT_EQ(context.PrepareProcessing(frame.Record(), list, nullptr, output.Record(), 0, 0, false, 0, 0, 1), 0);
    }
    std::int32_t Frame(const std::int32_t* lowPass)
    {
        // The counter starts at 0 for each frame, so what carries over from one frame to the next
        // is the state of the context.
        std::int32_t counter = 0;
        return context.ProcessFrameSteps(frame.Record(), 0, 0, 0, lowPass, nullptr, &counter, 0, 0);
    }

    StepData data;
    // Held by pointer: the context's destructor may throw, a fixture's may not.
    std::unique_ptr<CBildverarbeitung> owned = std::make_unique<CBildverarbeitung>();
    // The reference is bound to the object held by owned, so owned has to be declared before it.
    CBildverarbeitung& context = *owned;
    TestImage frame = TestImage::Mono(4, 4, 12);
    TestImage output = TestImage::Rgb(4, 4, 12);
};

TEST_F(FrameStepsTest, LowPassAbsorbsItsFrames)
{
    struct Case {
        std::int32_t frames;
        std::vector<std::int32_t> results;
    };
    // Result 53 means that the low pass kept the frame, 0 that the steps ran. With word 7 = 4
    // three frames are absorbed and the fourth goes through, as do those after it. At least the
    // first frame is absorbed, even for -1, 0 and 1.
    const Case cases[] = {{4, {53, 53, 53, 0, 0}}, {-1, {53, 0, 0}}, {0, {53, 0}}, {1, {53, 0}}};
    for (const Case& c : cases) {
        const std::int32_t lowPass[8] = {1, 2, 3, 4, 5, 6, 7, c.frames};
        // The count lives in the context, so without the reset a case would carry on where the one
        // before it stopped.
        context.ResetLowPassCount();
        std::vector<std::int32_t> results;
        for (std::size_t i = 0; i < c.results.size(); ++i) {
            results.push_back(Frame(lowPass));
        }
        EXPECT_EQ(results, c.results) << "word 7 = " << c.frames;
    }
    EXPECT_EQ(Frame(nullptr), 0) << "without parameters the steps just run";
}

TEST_F(FrameStepsTest, LowPassNeedsAPlane)
{
    const std::int32_t lowPass[8] = {0, 0, 0, 0, 0, 0, 0, 2};
    LUMX_IMAGE planeless{};
    // Both refusals leave the count alone: after the valid start below it is 1.
    EXPECT_EQ(context.LowPassStart(planeless, lowPass), 1);
    EXPECT_EQ(context.LowPassAdd(planeless), 1);
    EXPECT_EQ(context.LowPassStart(frame.Record(), lowPass), 53);
    EXPECT_EQ(context.LowPassCount(), 1);
    // Word 7 asks for 2 frames, so the second one completes the low pass and gives 0 instead of
    // 53.
    EXPECT_EQ(context.LowPassAdd(frame.Record()), 0);
}

TEST_F(FrameStepsTest, LowPassBlendsEachFrameWithTheReference)
{
    // Mode 0, 12 bits, weights in 1/64, strength 32, threshold shift 6, knee 1 >> 6; the block's
    // variant 2 stays. A still pixel moves from 1010 to 1005, a moving one keeps its value.
    const std::int32_t lowPass[8] = {0, 12, 6, 32, 6, 1, 6, 3};
    TestImage live = TestImage::Mono(2, 1, 12);
    std::vector<std::uint16_t>& samples = live.Plane(0);
    samples[0] = samples[1] = 1000;
    EXPECT_EQ(context.LowPassStart(live.Record(), lowPass), 53);
    // The first frame becomes the reference and comes back unchanged.
    EXPECT_EQ(samples, (std::vector<std::uint16_t>{1000, 1000}));
    samples[0] = 1010;
    samples[1] = 3000;
    EXPECT_EQ(context.LowPassAdd(live.Record()), 53);
    // The strength of 32 in 64 is one half: 1010 lies 10 above the reference and drops by 5. The
    // step of 2000 in the second pixel counts as movement. The result was 53 because word 7 = 3
    // still waits for another frame.
    EXPECT_EQ(samples, (std::vector<std::uint16_t>{1005, 3000}));
}

TEST_F(FrameStepsTest, ADefectStepRunsBeforeTheLowPass)
{
    // A frame large enough for the correction's border tiles, with an empty defect list of its size.
    TestImage large = TestImage::Mono(64, 64, 12, 100);
    TestImage largeOutput = TestImage::Rgb(64, 64, 12);
    StepRecord list = data.List({1, 5, 10});
    CBlemishPixel2 map;
    map.rows = 64;
    map.columns = 64;
    // Called with no room, WriteToBuffer returns the number of words it needs as a negative value.
    // The second call then fills a buffer of exactly that size.
    std::vector<std::uint16_t> words(static_cast<std::size_t>(-map.WriteToBuffer(0, nullptr)));
    map.WriteToBuffer(static_cast<int>(words.size()), words.data());
    // The first field is a size in bytes, hence two for each 16-bit word.
    LumxDefectBuffer defects{static_cast<std::int32_t>(2 * words.size()), words.data()};
    list.DefectData = &defects;
    ASSERT_EQ(context.PrepareProcessing(large.Record(), list, nullptr, largeOutput.Record(), 0, 0, false, 0, 0, 1),
              0);
    // The position counts from 0, so 1 is the second entry of {1, 5, 10}.
    EXPECT_EQ(context.FindDefectStep(), 1);
    const std::int32_t lowPass[8] = {0, 0, 0, 0, 0, 0, 0, 2};
    std::int32_t counter = 0;
    EXPECT_EQ(context.ProcessFrameSteps(large.Record(), 0, 0, 0, lowPass, nullptr, &counter, 0, 0), 53);
    EXPECT_EQ(large.Record().Attribute2, 1U) << "corrected before the low pass took the frame";
    // The frame is already marked as corrected here, and the second call still accepts it and
    // completes the low pass of two frames.
    EXPECT_EQ(context.ProcessFrameSteps(large.Record(), 0, 0, 0, lowPass, nullptr, &counter, 0, 0), 0);
}

}  // namespace
}  // namespace vyk::lumbrix
