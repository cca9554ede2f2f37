/*
 * Checks that the preview and zoom steps reach the right image operations. Most preview tests
 * drive the step through a recording facade and inspect the codes, planes and parameter sets that
 * arrive; one runs a real facade and repeats the chain by hand on a second facade with its own
 * planes. The zoom tests compare results sample for sample with direct calls on the algorithm
 * object. A preview run has a fixed order: planes are set, the mosaic is sampled into them,
 * smoothing reads the sampled planes and subsampling reads the smoothed ones.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "imaging/algorithms/BildAlgorithmenInterface.h"
#include "imaging/facade/CCAP_Preview.h"
#include "imaging/facade/CCAP_Zoom.h"
#include "imaging/facade/CCAP_ZoomWorkImage.h"
#include "tests/imaging/facade/StepRecordingFacade.h"

namespace {

using Samples = std::vector<unsigned short>;

// The same size and seed give the same samples again, so a test can rebuild its input later to
// prove that it was not modified. Values stay within 0 to 16383, the maximum the facades and
// algorithm objects here are created with.
Samples Random(int w, int h, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> sample(0, 16383);
    Samples samples(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    for (unsigned short& value : samples)
        value = static_cast<unsigned short>(sample(random));
    return samples;
}

// Init takes rows before columns, so height goes first although this helper takes width first. The
// view works on the vector's own buffer: results written through it appear in samples, which must
// therefore outlive the view and keep its size.
CI2Matrix View(int w, int h, Samples& samples)
{
    CI2Matrix view;
    view.Init(h, w, samples.data());
    return view;
}

// Three equally large planes, reachable as raw pointers for the steps and as matrices for the
// direct facade calls.
struct Rgb {
    // Size is static because it runs while the object is still being built; the w and h passed to
    // it are the parameters, which hide the members here.
    Rgb(int w, int h) : w(w), h(h), planes{Samples(Size(w, h)), Samples(Size(w, h)), Samples(Size(w, h))} {}
    static std::size_t Size(int w, int h) { return static_cast<std::size_t>(w) * static_cast<std::size_t>(h); }
    unsigned short* operator[](int i) { return planes[i].data(); }
    CI2Matrix ViewOf(int i) { return View(w, h, planes[i]); }

    int w;
    int h;
    Samples planes[3];
};

// --- preview ---

struct SamplingCase {
    // In these four settings -1 asks for a derived value: a preview step of -1 becomes half the
    // thumbnail step, and a smoothing length of -1 becomes half the step that is finally written.
    int previewStep;
    int previewSmoothing;
    int thumbnailStep;
    int thumbnailSmoothing;
    bool sampled;  // RGBAbtastung since the planes were set
    std::vector<int> preview;
    std::vector<int> thumbnail;
};

// Preview and thumbnail share parameter set 17001, so each update is checked before the other one
// overwrites it.
TEST(CCAP_Preview, WritesStepAndSmoothingLengthIntoTheSamplingSet)
{
    // In the second row the planes are already sampled, so thumbnail step 16 becomes 8 with length
    // 8 / 2 = 4, and the preview step becomes 16 / 2 / 2 = 4 with length 2. Division truncates: a
    // sampled step of 6 gives 3 and length 1. An explicit length is kept as it is, like the 7 in
    // the fifth row, where the step still drops from 10 to 5.
    const SamplingCase cases[] = {
        {-1, -1, 16, -1, false, {8, 4}, {16, 8}},
        {-1, -1, 16, -1, true, {4, 2}, {8, 4}},
        {6, -1, 16, -1, true, {3, 1}, {8, 4}},
        {6, 5, 10, 0, false, {6, 5}, {10, 0}},
        {-1, -1, 10, 7, true, {2, 1}, {5, 7}},
        {1, -1, 1, -1, false, {1, 0}, {1, 0}},
    };
    for (const SamplingCase& c : cases) {
        StepRecordingFacade facade;
        // Recognisable values that differ from the recording facade's initial ones, so a stray
        // write to this set would show up below.
        facade.SetInts(1999, {4095, 77});
        CCAP_Preview step(&facade);
        step.PreviewSchritt = c.previewStep;
        step.PreviewGlaettung = c.previewSmoothing;
        step.ThumbnailSchritt = c.thumbnailStep;
        step.ThumbnailGlaettung = c.thumbnailSmoothing;
        step.RGBHalbiert = c.sampled;
        ASSERT_EQ(step.UpdateParameterPreviewToInterface(), 0);
        EXPECT_EQ(facade.Ints(17001, 2), c.preview) << c.previewStep << " " << c.sampled;
        ASSERT_EQ(step.UpdateParameterThumbnailToInterface(), 0);
        EXPECT_EQ(facade.Ints(17001, 2), c.thumbnail) << c.thumbnailStep << " " << c.sampled;
        EXPECT_EQ(facade.Ints(1999), (std::vector<int>{4095, 77})) << "the general set is not written";
        // Parameter transfers are not recorded, so an entry here would mean that the update had
        // started an image operation.
        EXPECT_TRUE(facade.calls.empty());
    }
}

// The flag halves the steps written later, so it has to follow the planes: sampling raises it, and
// setting planes lowers it even when they are the same ones as before.
TEST(CCAP_Preview, SamplingSetsHalvedWhateverItsResultAndNewPlanesClearIt)
{
    StepRecordingFacade facade;
    CCAP_Preview step(&facade);
    Samples mosaic(16 * 8);
    Rgb sampled(8, 4), smoothed(8, 4);
    step.SetFilterRGBMatrixes(8, 4, sampled[0], sampled[1], sampled[2], smoothed[0], smoothed[1], smoothed[2]);
    const std::vector<int> before = facade.Ints(17001, 2);
    // A preset answer makes the sampling report a failure without running, which shows that the
    // flag does not depend on success.
    facade.answer = 2;
    EXPECT_EQ(step.RGBAbtastung(16, 8, mosaic.data(), 1), 2);
    EXPECT_TRUE(step.RGBHalbiert);
    step.SetFilterRGBMatrixes(8, 4, sampled[0], sampled[1], sampled[2], smoothed[0], smoothed[1], smoothed[2]);
    EXPECT_FALSE(step.RGBHalbiert);
    EXPECT_EQ(facade.Ints(17001, 2), before) << "sampling writes no parameter";
}

// Only the dispatch is tested: with a preset answer no operation runs, so the planes need neither
// meaningful content nor matching sizes.
TEST(CCAP_Preview, SettingsChooseTheSamplingAndSmoothingCodes)
{
    StepRecordingFacade facade;
    facade.answer = 0;
    CCAP_Preview step(&facade);
    Samples mosaic(16 * 8);
    Rgb sampled(8, 4), smoothed(8, 4), out(2, 1);
    step.SetFilterRGBMatrixes(8, 4, sampled[0], sampled[1], sampled[2], smoothed[0], smoothed[1], smoothed[2]);
    // Modes 3 and -1 have no code of their own and fall back to 17002, the code of mode 0.
    for (const auto& [mode, code] : {std::pair{0, 17002}, {1, 17003}, {2, 17004}, {3, 17002}, {-1, 17002}}) {
        step.RGBAbtastModus = mode;
        step.RGBAbtastung(16, 8, mosaic.data(), 0);
        // The log keeps growing through this loop, so the newest entry is the one that belongs to
        // the current mode.
        EXPECT_EQ(facade.calls.back().code, code) << mode;
        EXPECT_EQ(facade.calls.back().first.data, mosaic.data());
        EXPECT_EQ(facade.calls.back().last.data, sampled[0]);
    }
    // For the filter type only zero or non-zero counts in these cases: 5 selects the same code as
    // 1.
    for (const auto& [type, code] : {std::pair{0, 17011}, {1, 17012}, {5, 17012}}) {
        // The step calls below are checked by position, so entries of earlier rounds have to go
        // first.
        facade.calls.clear();
        step.PreviewFilterTyp = type;
        step.ThumbnailFilterTyp = type;
        step.PreviewFilterung();
        step.ThumbnailFilterung();
        ASSERT_EQ(facade.calls.size(), 2u);
        EXPECT_EQ(facade.calls[0].code, code) << type;
        EXPECT_EQ(facade.calls[1].code, code) << type;
        EXPECT_EQ(facade.calls[0].first.data, sampled[0]);
        EXPECT_EQ(facade.calls[0].last.data, smoothed[0]);
    }
    facade.calls.clear();
    step.PreviewAbtastung(2, 1, out[0], out[1], out[2]);
    step.ThumbnailAbtastung(2, 1, out[0], out[1], out[2]);
    // Both subsamplings reach the same operation with the same kind of arguments; what separates
    // preview from thumbnail is the step written to set 17001 beforehand.
    ASSERT_EQ(facade.Operations(), (std::vector<std::string>{"VorschauAbtastung", "VorschauAbtastung"}));
    EXPECT_EQ(facade.calls[0].code, 17031);
    EXPECT_EQ(facade.calls[0].first.data, smoothed[0]);
    EXPECT_EQ(facade.calls[0].last.data, out[0]);
    // Width 2 and height 1 must arrive as one row of two columns; a swap of the two would show
    // here.
    EXPECT_EQ(facade.calls[0].last.rows, 1);
    EXPECT_EQ(facade.calls[0].last.cols, 2);
}

// No answer is preset, so the base facade really runs and its 7 has to come through the step
// unaltered.
TEST(CCAP_Preview, NothingToDoComesBackFromTheFacadeUnchanged)
{
    StepRecordingFacade facade;
    CCAP_Preview step(&facade);
    // The output is as large as the smoothed planes because a step of 1 reduces nothing.
    Rgb sampled(8, 4), smoothed(8, 4), out(8, 4);
    step.SetFilterRGBMatrixes(8, 4, sampled[0], sampled[1], sampled[2], smoothed[0], smoothed[1], smoothed[2]);
    step.PreviewSchritt = 1;
    EXPECT_EQ(step.PreviewFilterung(), 7) << "a length of 0 leaves nothing to smooth";
    EXPECT_EQ(step.PreviewAbtastung(8, 4, out[0], out[1], out[2]), 7) << "a step of 1 leaves nothing to subsample";
}

// The planes are kept at half the mosaic size, 1024 x 768, and the output at a quarter of that,
// 256 x 192, which fits the step of 4 used below.
TEST(CCAP_Preview, PreviewSequenceEqualsTheFacadeOperationsCalledDirectly)
{
    constexpr int w = 2048, h = 1536, sw = w / 2, sh = h / 2, pw = sw / 4, ph = sh / 4;
    Samples mosaic = Random(w, h, 7);
    Rgb sampled(sw, sh), smoothed(sw, sh), out(pw, ph);
    std::unique_ptr<ZaleqInterpolationsInterface> facade(CreateZaleqInterpolationsInterface(16383));
    CCAP_Preview step(facade.get());
    ASSERT_EQ(step.SetFilterRGBMatrixes(sw, sh, sampled[0], sampled[1], sampled[2], smoothed[0], smoothed[1], smoothed[2]), 0);
    ASSERT_EQ(step.RGBAbtastung(w, h, mosaic.data(), 2), 0);
    ASSERT_EQ(step.PreviewFilterung(), 0);
    ASSERT_EQ(step.PreviewAbtastung(pw, ph, out[0], out[1], out[2]), 0);

    // A separate facade, so that no parameter written by the step can carry over into the direct
    // run.
    std::unique_ptr<ZaleqInterpolationsInterface> direct(CreateZaleqInterpolationsInterface(16383));
    Rgb sampled2(sw, sh), smoothed2(sw, sh), out2(pw, ph);
    CI2Matrix m = View(w, h, mosaic);
    CI2Matrix s[3] = {sampled2.ViewOf(0), sampled2.ViewOf(1), sampled2.ViewOf(2)};
    CI2Matrix g[3] = {smoothed2.ViewOf(0), smoothed2.ViewOf(1), smoothed2.ViewOf(2)};
    CI2Matrix o[3] = {out2.ViewOf(0), out2.ViewOf(1), out2.ViewOf(2)};
    ASSERT_EQ(direct->RGBAbtastung(17002, 2, &m, &s[0], &s[1], &s[2]), 0);
    // Step 4 and length 2 are what the step has to derive from its own defaults once the mosaic
    // has been sampled; they must be in the set before the smoothing reads them.
    int steps[2] = {4, 2};
    direct->SetParameter(17001, steps, nullptr);
    ASSERT_EQ(direct->GaussKastenGlaettung(17012, &s[0], &s[1], &s[2], &g[0], &g[1], &g[2]), 0);
    ASSERT_EQ(direct->VorschauAbtastung(17031, &g[0], &g[1], &g[2], &o[0], &o[1], &o[2]), 0);
    // The intermediate planes are compared as well, so a difference can be traced to the stage
    // where it first appears.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(sampled.planes[i], sampled2.planes[i]) << i;
        EXPECT_EQ(smoothed.planes[i], smoothed2.planes[i]) << i;
        EXPECT_EQ(out.planes[i], out2.planes[i]) << i;
    }
}

// --- zoom ---

struct ZoomSize {
    // The scale is faktor / teiler: teiler 3 with faktor 2 shrinks to two thirds, teiler 1 with
    // faktor 3 triples.
    int teiler;
    int faktor;
    int w;
    int h;
    int expectedW;
    int expectedH;
    int result;
};

TEST(CCAP_Zoom, OutputSizeOfEachScale)
{
    // Halving 7 x 9 gives 3 x 4 and then 2 x 4, because odd results are rounded down to even ones.
    // A reduction to nothing, such as 4 / 5 = 0, still answers 0, while unsupported scales, empty
    // or negative inputs and an overflowing size answer 2. In the last row the width is 2^30, and
    // doubling it exceeds an int by one.
    const ZoomSize cases[] = {
        {1, 1, 101, 75, 100, 74, 0},   // reductions are made even
        {3, 2, 300, 200, 198, 132, 0}, // 199 → 198; 133 − 1
        {1, 3, 10, 10, 30, 30, 0},
        {1, 3, 5, 3, 15, 9, 0},        // enlargements stay odd
        {2, 1, 7, 9, 2, 4, 0},
        {5, 1, 4, 4, 0, 0, 0},
        {3, 2, 2, 2, 0, 0, 0},         // 2 × 2 / 3 − 1 = 0
        {2, 3, 10, 10, 0, 0, 2},
        {3, 4, 10, 10, 0, 0, 2},
        {0, 1, 10, 10, 0, 0, 2},
        {1, 0, 10, 10, 0, 0, 2},
        {1, 1, 0, 10, 0, 0, 2},
        {1, 2, 10, -4, 0, 0, 2},
        {1, 2, INT_MAX / 2 + 1, 4, 0, 0, 2},  // the enlarged size does not fit
    };
    for (const ZoomSize& c : cases) {
        CCAP_Zoom zoom;
        zoom.ZoomTeiler = c.teiler;
        zoom.ZoomFaktor = c.faktor;
        // Starting at -1 proves that a refused call sets both sizes to 0 instead of leaving them
        // alone.
        int w = -1, h = -1;
        EXPECT_EQ(zoom.GetOutputDimensionMin(c.w, c.h, w, h), c.result) << c.faktor << "/" << c.teiler << " " << c.w;
        EXPECT_EQ(w, c.expectedW) << c.faktor << "/" << c.teiler << " " << c.w;
        EXPECT_EQ(h, c.expectedH) << c.faktor << "/" << c.teiler << " " << c.h;
    }
}

struct ZoomRefusal {
    // In this table 1 means that one side of the offered output is wrong, 2 that both are, and 3
    // that the scale or input has no valid output size. For 101 x 75 at scale 1 the right size is
    // 100 x 74, so 100 x 75 gives 1 and 101 x 75 gives 2.
    int teiler;
    int faktor;
    int w;
    int h;
    int outW;
    int outH;
    int result;
};

TEST(CCAP_Zoom, AnOutputOfAnotherSizeOrAnUnsupportedScaleIsRefusedUntouched)
{
    const ZoomRefusal cases[] = {
        {1, 1, 101, 75, 101, 75, 2},
        {1, 1, 101, 75, 100, 75, 1},
        {3, 2, 300, 200, 200, 133, 2},
        {1, 3, 10, 10, 31, 30, 1},
        {2, 3, 10, 10, 0, 0, 3},
        {3, 4, 10, 10, 0, 0, 3},
        {1, 1, 0, 0, 0, 0, 3},
        {1, 1, -2, 4, 0, 0, 3},
    };
    for (const ZoomRefusal& c : cases) {
        CCAP_Zoom zoom;
        zoom.ZoomTeiler = c.teiler;
        zoom.ZoomFaktor = c.faktor;
        // Smoothing is on so that the path with a work image has to refuse before it writes, too.
        zoom.ZoomGlaettung = true;
        // Negative sides are clamped first, since -2 * 4 converted to an unsigned size would
        // request a gigantic vector.
        Samples in(static_cast<std::size_t>(std::max(c.w, 0) * std::max(c.h, 0)), 100);
        // The extra sample keeps the buffer non-empty for a 0 x 0 output and also reveals a write
        // just past the end.
        Samples out(static_cast<std::size_t>(c.outW * c.outH) + 1, 9);
        EXPECT_EQ(zoom.ParameterConversion(c.w, c.h, in.data(), c.outW, c.outH, out.data()), c.result);
        EXPECT_EQ(zoom.BildZoom(c.w, c.h, in.data(), c.outW, c.outH, out.data(), 0), c.result);
        EXPECT_EQ(out, Samples(out.size(), 9));
    }
}

// The step's result and the algorithm object's own operations called directly.
struct Direct {
    // The step and the direct calls share this one object, so both sides of a comparison run under
    // the same settings.
    std::unique_ptr<BildAlgorithmenInterface> algorithms{CreateBildAlgorithmenInterface(16383)};

    Samples Zoom(int teiler, int faktor, bool smoothing, int method, int w, int h, Samples& in, int outW, int outH)
    {
        CCAP_Zoom zoom(algorithms.get());
        zoom.ZoomTeiler = teiler;
        zoom.ZoomFaktor = faktor;
        zoom.ZoomGlaettung = smoothing;
        // The fill value 1 differs from the 0 in most expected vectors, so a sample the step
        // failed to write cannot match by accident.
        Samples out(static_cast<std::size_t>(outW * outH), 1);
        // EXPECT is needed here because a fatal ASSERT can only be used in functions returning
        // void.
        EXPECT_EQ(zoom.BildZoom(w, h, in.data(), outW, outH, out.data(), method), 0);
        return out;
    }
};

// Reductions smooth first, into a work image of the input's size, and subsample afterwards. The
// smoothing strength is 1 for halving and 2 for the two-thirds scale. The sizes follow the rule
// above: 75 * 2 / 3 = 50, minus 1 is 49, made even 48.
TEST(CCAP_Zoom, ReductionsAreTheAlgorithmObjectsSubsampling)
{
    Direct d;
    Samples in = Random(101, 75, 3);
    CI2Matrix input = View(101, 75, in);
    {
        Samples expected(100 * 74, 1);  // a step of 1 leaves the output as it was
        CI2Matrix out = View(100, 74, expected);
        d.algorithms->BildUnterAbtastung(1, 0, 0, &input, &out, 0);
        EXPECT_EQ(d.Zoom(1, 1, false, 0, 101, 75, in, 100, 74), expected);
    }
    {
        Samples smoothed(101 * 75), expected(50 * 36);
        CI2Matrix work = View(101, 75, smoothed), out = View(50, 36, expected);
        d.algorithms->GaussGlaettung(1, &input, &work, 0);
        d.algorithms->BildUnterAbtastung(2, 0, 0, &work, &out, 0);
        EXPECT_EQ(d.Zoom(2, 1, true, 0, 101, 75, in, 50, 36), expected);
    }
    {
        Samples smoothed(101 * 75), expected(66 * 48);
        CI2Matrix work = View(101, 75, smoothed), out = View(66, 48, expected);
        d.algorithms->GaussGlaettung(2, &input, &work, 0);
        d.algorithms->BildUnterAbtastung_2_3(0, 0, &work, &out, 0);
        EXPECT_EQ(d.Zoom(3, 2, true, 0, 101, 75, in, 66, 48), expected);
    }
    EXPECT_EQ(in, Random(101, 75, 3)) << "the input is not changed";
}

// Enlargements reverse the order: the image is enlarged first and smoothed at its final size.
// Factor 2 has its own operation, which takes the method; larger factors replicate pixels, shown
// here with 3 and the stronger smoothing 2.
TEST(CCAP_Zoom, EnlargementsAreTheAlgorithmObjectsDoublingOrReplication)
{
    Direct d;
    Samples in = Random(13, 9, 5);
    CI2Matrix input = View(13, 9, in);
    for (const int method : {0, 1, 2}) {
        Samples doubled(26 * 18), expected(26 * 18);
        CI2Matrix work = View(26, 18, doubled), out = View(26, 18, expected);
        d.algorithms->PixelVerdopplung(16383, &input, &work, method);
        EXPECT_EQ(d.Zoom(1, 2, false, method, 13, 9, in, 26, 18), doubled) << method;
        d.algorithms->GaussGlaettung(1, &work, &out, 0);
        EXPECT_EQ(d.Zoom(1, 2, true, method, 13, 9, in, 26, 18), expected) << method;
    }
    Samples replicated(39 * 27), expected(39 * 27);
    CI2Matrix work = View(39, 27, replicated), out = View(39, 27, expected);
    d.algorithms->PixelVervielfachung(3, &input, &work, 0);
    EXPECT_EQ(d.Zoom(1, 3, false, 0, 13, 9, in, 39, 27), replicated);
    d.algorithms->GaussGlaettung(2, &work, &out, 0);
    EXPECT_EQ(d.Zoom(1, 3, true, 0, 13, 9, in, 39, 27), expected);
}

TEST(CCAP_Zoom, AWorkImageThatCannotBeAllocatedAnswers4WithNothingProcessed)
{
    // Each output size has to be the valid one, otherwise the size check would refuse first: 8 x 6
    // at two thirds gives 5 - 1 = 4 and 4 - 1 = 3, made even 2.
    for (const auto& [teiler, faktor, outW, outH] : {std::tuple{1, 2, 16, 12}, {2, 1, 4, 2}, {3, 2, 4, 2}}) {
        CCAP_Zoom zoom;
        zoom.ZoomTeiler = teiler;
        zoom.ZoomFaktor = faktor;
        zoom.ZoomGlaettung = true;
        Samples in = Random(8, 6, 1);
        Samples out(static_cast<std::size_t>(outW * outH), 9);
        // With 0 the very next work image fails; -1 switches the failure off again and must
        // follow, or later smoothed zooms would be refused as well.
        gravimund::FailZoomWorkImagesAfter(0);
        EXPECT_EQ(zoom.BildZoom(8, 6, in.data(), outW, outH, out.data(), 0), 4) << faktor << "/" << teiler;
        gravimund::FailZoomWorkImagesAfter(-1);
        EXPECT_EQ(out, Samples(out.size(), 9));
        zoom.ZoomGlaettung = false;
        EXPECT_EQ(zoom.BildZoom(8, 6, in.data(), outW, outH, out.data(), 0), 0) << "no work image without smoothing";
    }
}

// A default-constructed step creates its facade and owns it; a step that is given one, copied or
// assigned only borrows the pointer. A copy must therefore not outlive the step it came from.
TEST(CCAP_Zoom, OnlyTheCreatorDeletesTheFacade)
{
    std::unique_ptr<BildAlgorithmenInterface> given(CreateBildAlgorithmenInterface(16383));
    {
        CCAP_Zoom zoom(given.get());
        EXPECT_EQ(zoom.Facade(), given.get());
    }
    Samples in = Random(4, 4, 2), out(16);
    auto owner = std::make_unique<CCAP_Zoom>();
    ASSERT_NE(owner->Facade(), nullptr);
    {
        CCAP_Zoom copy(*owner);
        EXPECT_EQ(copy.Facade(), owner->Facade());
        CCAP_Zoom assigned(given.get());
        assigned = *owner;
        EXPECT_EQ(assigned.Facade(), owner->Facade());
    }
    EXPECT_EQ(owner->BildZoom(4, 4, in.data(), 4, 4, out.data(), 0), 0) << "the copies left the facade alive";
    CCAP_Zoom reassigned;
    reassigned = CCAP_Zoom(given.get());  // its own facade goes, the given one stays
    EXPECT_EQ(reassigned.Facade(), given.get());
    // The given object has by now outlived several borrowing steps, including the temporary above,
    // and must still respond.
    EXPECT_EQ(given->GetLastError(), 0);
}

}  // namespace
