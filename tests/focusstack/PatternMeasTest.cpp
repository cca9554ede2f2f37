/*
 * Tests the search that finds the shift between two pictures, from its parts up to the whole. The
 * parts are the staggered raster of sample points, the variance of the differences at those
 * points, the choice of raster steps and the pruning and widening of the candidate list. The whole
 * search takes a template from a reference picture and its version reduced by three, then matches
 * a source pair coarse first and fine second. CreateTemplate has to succeed before Execute can
 * run, and one template serves several sources.
 */
#include "focusstack/BoxFilter.h"
#include "focusstack/ErrorMsg.h"
#include "focusstack/PatternMeas.h"
#include "focusstack/Pictures.h"
#include "tests/focusstack/SyntheticStack.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <utility>
#include <vector>

namespace Kandolib {
namespace {

using FloatTemplate = CPatternMeas::CPatternMeasTemplate<float, kPicFloat>;

std::vector<std::pair<int32_t, int32_t>> RasterPoints(int32_t width, int32_t height, int32_t sx, int32_t sy)
{
    std::vector<std::pair<int32_t, int32_t>> points;
    // The second callback can end the walk early; answering false collects the complete raster.
    WalkRaster(width, height, sx, sy, [&](int32_t x, int32_t y) { points.emplace_back(x, y); }, [] { return false; });
    return points;
}

TEST(PatternMeas, TheStaggeredRaster)
{
    using Points = std::vector<std::pair<int32_t, int32_t>>;
    // For 12 × 6 with steps 4 and 2 there are 3 columns and 3 rows. Along a row y moves by 2 / 3 +
    // 1 = 1, modulo 2, which gives (0,0), (4,1), (8,0). From row to row x starts 4 / 3 + 1 = 2
    // further, modulo 4, so the second row begins at (2,2) and the third at 0 again.
    EXPECT_EQ(RasterPoints(12, 6, 4, 2), (Points{{0, 0}, {4, 1}, {8, 0}, {2, 2}, {6, 3}, {10, 2}, {0, 4}, {4, 5}, {8, 4}}));
    EXPECT_EQ(RasterPoints(9, 9, 3, 3), (Points{{0, 0}, {3, 2}, {6, 1}, {2, 3}, {5, 5}, {8, 4}, {1, 6}, {4, 8}, {7, 7}}));
    EXPECT_EQ(RasterPoints(8, 6, 4, 3), (Points{{0, 0}, {4, 2}, {3, 3}, {7, 5}}));
    // A step larger than the picture leaves no column and no row.
    EXPECT_TRUE(RasterPoints(2, 2, 3, 3).empty());
}

void FillFloat(VFloatPic& picture, int32_t width, int32_t height, int32_t planes, unsigned seed)
{
    // ASSERT in a helper ends only the helper, not the calling test.
    ASSERT_EQ(picture.InitMemInstance(width, height, planes), OKOK);
    // The fixed seed gives the same picture in every run.
    std::mt19937 generator(seed);
    std::uniform_real_distribution<float> value(0.0f, 255.0f);
    for (int32_t p = 0; p < planes; ++p) {
        for (int32_t y = 0; y < height; ++y) {
            for (int32_t x = 0; x < width; ++x) {
                picture.Line(p, y)[x] = value(generator);
            }
        }
    }
}

// The match measure as a plain loop over the raster's points, in the same order.
double PlainKorrRaster(const VFloatPic& picture, const VFloatPic& tpl, int32_t x, int32_t y, double bound, int32_t sx, int32_t sy)
{
    uint32_t n = 0;
    // Running sum and sum of squares of the differences, from which the variance follows without a
    // second pass. Differences 1 and 3 give n = 2, s = 4, q = 10, and (10 - 4 × 2) / 2 = 1.
    double s = 0, q = 0;
    const int32_t nx = tpl.GetWidth() / sx, ny = tpl.GetHeight() / sy;
    // Stagger increments of x per row and of y per column. The template must be at least one step
    // wide and high, otherwise nx or ny is 0 and this divides by zero.
    const int32_t a = sx / ny + 1, b = sy / nx + 1;
    for (int32_t p = 0; p < picture.GetPlaneCount(); ++p) {
        int32_t c = 0;
        for (int32_t r = 0; r < ny; ++r) {
            int32_t d = 0;
            for (int32_t k = 0; k < nx; ++k) {
                const int32_t tx = c + k * sx, ty = r * sy + d;
                const double difference = double(picture.Line(p, y + ty)[x + tx]) - double(tpl.Line(p, ty)[tx]);
                ++n;
                s += difference;
                q += difference * difference;
                d = (d + b) % sy;
            }
            // Tested once per raster row, not per point. The break ends the current plane only;
            // the next plane still adds at least its first row, and the sums carry on across
            // planes.
            if (bound < DBL_MAX && (q - s * (s / n)) / n > bound) {
                break;
            }
            c = (c + a) % sx;
        }
    }
    return (q - s * (s / n)) / n;
}

TEST(PatternMeas, PicKorrRasterEqualsThePlainLoop)
{
    VFloatPic picture;
    FillFloat(picture, 40, 30, 3, 1);
    VFloatPic tpl;
    FillFloat(tpl, 17, 11, 3, 2);
    FloatTemplate measure(nullptr);
    struct Case {
        int32_t x, y, sx, sy;
        double bound;
    };
    // At (23, 19) the 17 × 11 template ends exactly at the corner of the 40 × 30 picture. Bound 10
    // makes the loop stop early. Bound 1e9 runs the test without stopping, since values up to 255
    // cannot give a variance above 65025.
    for (const Case c : {Case{0, 0, 1, 1, DBL_MAX}, Case{5, 7, 4, 2, DBL_MAX}, Case{23, 19, 3, 5, DBL_MAX},
                         Case{3, 4, 2, 2, 10.0}, Case{10, 2, 1, 1, 1e9}}) {
        double ours = 0;
        ASSERT_EQ(measure.PicKorrRaster(picture, tpl, c.x, c.y, c.bound, c.sx, c.sy, &ours), OKOK);
        const double plain = PlainKorrRaster(picture, tpl, c.x, c.y, c.bound, c.sx, c.sy);
        // Compares bits, not values within a tolerance. Floating-point sums depend on the order of
        // additions, so a reordered or regrouped loop fails here.
        EXPECT_EQ(std::memcmp(&ours, &plain, sizeof ours), 0) << ours << " " << plain;
    }
    double variance = 0;
    // 24 + 17 = 41 columns do not fit into 40. This is no error: the position gets the worst
    // possible variance and so drops out of a search.
    EXPECT_EQ(measure.PicKorrRaster(picture, tpl, 24, 0, DBL_MAX, 1, 1, &variance), OKOK);
    EXPECT_EQ(variance, 1.7976931348623157e308) << "the window leaves the picture";
    EXPECT_EQ(measure.PicKorrRaster(picture, tpl, -1, 0, DBL_MAX, 1, 1, &variance), OKOK);
    EXPECT_EQ(variance, DBL_MAX);
    VBytePic bytes;
    ASSERT_EQ(bytes.InitMemInstance(17, 11, 3), OKOK);
    // A float measure refuses a byte template instead of reading its memory as floats.
    EXPECT_EQ(measure.PicKorrRaster(picture, bytes, 0, 0, DBL_MAX, 1, 1, &variance), INTERNALERROR);
}

TEST(PatternMeas, AConstantOffsetDoesNotChangeTheVariance)
{
    VFloatPic picture;
    FillFloat(picture, 20, 20, 1, 3);
    VBasePic* window = nullptr;
    ASSERT_EQ(picture.CreateRefInstance(&window, 3, 4, 10, 8), OKOK);
    VFloatPic offset;
    // Copies the window into memory of its own. The window only views the picture, and the offset
    // added below must not reach the picture itself. After the copy the view can be deleted.
    ASSERT_EQ(offset.InitMemInstance(window, 0, 0, 0, 0), OKOK);
    delete window;
    for (int32_t y = 0; y < 8; ++y) {
        for (int32_t x = 0; x < 10; ++x) {
            offset.Line(0, y)[x] += 12.0f;
        }
    }
    FloatTemplate measure(nullptr);
    double variance = 1;
    ASSERT_EQ(measure.PicKorrRaster(picture, offset, 3, 4, DBL_MAX, 1, 1, &variance), OKOK);
    // Each of the 80 differences is -12: s = -960, q = 11520, and s × s / n is 11520 as well, so
    // nothing remains. The tolerance covers the float rounding of the added 12.
    EXPECT_NEAR(variance, 0.0, 1e-9);
}

TEST(PatternMeas, RasterSteps)
{
    struct Case {
        int32_t width, height;
        uint32_t n;
        int32_t sx, sy;
    };
    // The steps give at least n points where the template has that many: 120 × 80 with n = 50
    // gives 15 and 11, thus 8 × 7 = 56 points. For n = 0 the step is the whole side, and for an
    // empty template it stays at 1, so it can be divided by.
    const Case cases[] = {{120, 80, 50, 15, 11}, {120, 80, 500, 6, 3}, {120, 80, 2000, 3, 1}, {90, 60, 50, 11, 8},
                          {90, 60, 500, 5, 2},   {90, 60, 5000, 1, 1}, {10, 10, 0, 10, 10},  {0, 0, 50, 1, 1}};
    for (const Case& c : cases) {
        VFloatPic tpl;
        ASSERT_EQ(tpl.InitMemInstance(c.width, c.height, 1), OKOK);
        int32_t sx = 0, sy = 0;
        ComputeRasterSteps(tpl, c.n, &sx, &sy);
        EXPECT_EQ(std::make_pair(sx, sy), std::make_pair(c.sx, c.sy)) << c.width << "x" << c.height << " n=" << c.n;
    }
    EXPECT_EQ(RasterPoints(120, 80, 15, 11).size(), 56u);
    EXPECT_EQ(RasterPoints(120, 80, 6, 3).size(), 520u);
}

TEST(PatternMeas, CandidateListOperations)
{
    CandidateList list{{0, 0, 0, 5.0}, {1, 0, 0, 9.0}, {2, 0, 0, 1.0}, {3, 0, 0, 7.0}, {4, 0, 0, 3.0}};
    double bound = 8.0;
    // Five entries are within the limit of 10, so only the bound of 8 acts and removes the
    // variance 9.
    PruneCandidates(list, bound, 10, false);
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[1].x, 2) << "unsorted: the order stays";
    // Now the limit acts: the two lowest variances, 1 and 3, stay in ascending order, and the
    // bound drops to 3, the worst one kept.
    PruneCandidates(list, bound, 2, false);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].x, 2);
    EXPECT_EQ(list[1].x, 4);
    EXPECT_EQ(bound, 3.0);

    // A reduced pixel stands for a 3 × 3 block, and its candidate moves to the centre of that
    // block: 3 × 4 + 1 = 13 for x, 3 × 0 + 1 = 1 for y.
    ScaleCandidatesUp(list);
    EXPECT_EQ(list[1].x, 13);
    EXPECT_EQ(list[1].y, 1);
    double expandBound = 100.0;
    ExpandCandidates(list, expandBound, 30);
    ASSERT_EQ(list.size(), 25u) << "N / 25 = 1 kept, with its 24 neighbours";
    // The kept candidate (7, 1) comes first, then its surroundings of two pixels each way, from
    // (5, -1) to (9, 3). They are not clipped to the picture, so y can be -1, and they take over
    // its variance until they are measured.
    EXPECT_EQ(list[0].x, 7);
    EXPECT_EQ(list[1].x, 5);
    EXPECT_EQ(list[1].y, -1);
    EXPECT_EQ(list[2].y, 0) << "x outer, y inner";
    EXPECT_EQ(list[24].x, 9);
    EXPECT_EQ(list[24].y, 3);
    EXPECT_EQ(list[24].variance, 1.0);
}

// A float picture of the textured scene, its 3 × 3 mean reduced by three beside it.
struct PicturePair {
    VFloatPic full;
    VFloatPic reduced;
};

std::unique_ptr<PicturePair> Scene(int32_t width, int32_t height, int32_t dx, int32_t dy, float offset = 0)
{
    auto pair = std::make_unique<PicturePair>();
    EXPECT_EQ(pair->full.InitMemInstance(width, height, 1), OKOK);
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            // Sampling the scene at x - dx moves its content by +dx. The offset is added after
            // rounding, so it is exactly equal for all pixels.
            pair->full.Line(0, y)[x] = std::round(float(255 * deptaris_test::Texture(x - dx, y - dy, 0))) + offset;
        }
    }
    VBoxFilter mean;
    VFloatPic filtered;
    // The mean has to come before the reduction: each reduced pixel then carries its whole block
    // instead of one sample.
    EXPECT_EQ(mean.Execute(pair->full, filtered), OKOK);
    EXPECT_EQ(ReduceByThree(pair->reduced, filtered), OKOK);
    return pair;
}

TEST(PatternMeas, FindsTheShiftOfAMovedPicture)
{
    const auto reference = Scene(256, 256, 0, 0);
    CErrorMsg error;
    CPatternMeas measurement(&error);
    DpAlignParams params;
    params.centre = false;
    int32_t dx = 99, dy = 99;
    double quality = 99;
    const auto moved = Scene(256, 256, 7, 3);
    // No template exists yet, and the outputs must keep their start values.
    EXPECT_EQ(measurement.Execute(&moved->full, &moved->reduced, &dx, &dy, &quality), INTERNALERROR);
    EXPECT_NE(error.GetMessage().find("Der Alignmentalgorithmus wurde noch nicht initialisiert!"), std::string::npos);
    EXPECT_EQ(dx, 99);
    EXPECT_EQ(quality, 99);
    ASSERT_EQ(measurement.CreateTemplate(&reference->full, &reference->reduced, params), OKOK);
    ASSERT_EQ(measurement.Execute(&moved->full, &moved->reduced, &dx, &dy, &quality), OKOK) << error.GetMessage();
    EXPECT_EQ(dx, 7);
    EXPECT_EQ(dy, 3);
    EXPECT_GE(quality, 1.0001);

    // The same template is used for a second source. The added brightness of 20 has no effect,
    // because the variance ignores a constant difference.
    const auto brighter = Scene(256, 256, -4, 11, 20.0f);
    ASSERT_EQ(measurement.Execute(&brighter->full, &brighter->reduced, &dx, &dy, &quality), OKOK);
    EXPECT_EQ(dx, -4);
    EXPECT_EQ(dy, 11);

    params.centre = true;
    ASSERT_EQ(measurement.CreateTemplate(&reference->full, &reference->reduced, params), OKOK);
    ASSERT_EQ(measurement.Execute(&moved->full, &moved->reduced, &dx, &dy, &quality), OKOK);
    EXPECT_EQ(dx, 7) << "pictures of equal size: the same shift";
}

TEST(PatternMeas, TemplateFailures)
{
    const auto reference = Scene(60, 60, 0, 0);
    CErrorMsg error;
    CPatternMeas measurement(&error);
    DpAlignParams params;
    // Taking 30 off each side of 60 columns leaves nothing to search with.
    params.catchRangeX = 30;
    EXPECT_EQ(measurement.CreateTemplate(&reference->full, &reference->reduced, params), ILLEGALCUTRANGE);
    EXPECT_EQ(measurement.CreateTemplate(nullptr, &reference->reduced, params), INTERNALERROR);
    EXPECT_NE(error.GetMessage().find("NULL- Zeiger für Referenz- bzw. skaliertes Referenzbild übergeben!"), std::string::npos);
    VBytePic bytes;
    ASSERT_EQ(bytes.InitMemInstance(20, 20, 1), OKOK);
    // The reference and its reduced version must have the same pixel type; here float meets byte.
    EXPECT_EQ(measurement.CreateTemplate(&reference->full, &bytes, params), INTERNALERROR);
    EXPECT_NE(error.GetMessage().find("Unerwarteter Datentyp für Referenzbild!"), std::string::npos);
    VBytePic scaled;
    ASSERT_EQ(scaled.InitMemInstance(6, 6, 1), OKOK);
    params.catchRangeX = params.catchRangeY = 5;
    // The same object recovers from the failures above: a fitting byte pair succeeds, with a 20 ×
    // 20 picture and its third, 6 × 6.
    EXPECT_EQ(measurement.CreateTemplate(&bytes, &scaled, params), OKOK);
    EXPECT_EQ(measurement.Template()->GetTemplateType(), kPicByte) << "a picture of another type gets a new template";
    int32_t dx = 0, dy = 0;
    double quality = 0;
    EXPECT_EQ(measurement.Execute(nullptr, &scaled, &dx, &dy, &quality), INTERNALERROR);
    EXPECT_NE(error.GetMessage().find("NULL- Zeiger für Quell- bzw. skaliertes Quellbild übergeben!"), std::string::npos);
}

TEST(PatternMeas, UniformPicturesHaveNoDistinctMatch)
{
    PicturePair uniform;
    ASSERT_EQ(uniform.full.InitMemInstance(40, 40, 1), OKOK);
    ASSERT_EQ(uniform.reduced.InitMemInstance(13, 13, 1), OKOK);
    // One fill over 40 × 40 = 1600 values relies on the lines lying back to back; the reduced
    // picture has 13 × 13 = 169.
    std::fill(uniform.full.Line(0, 0), uniform.full.Line(0, 0) + 1600, 9.0f);
    std::fill(uniform.reduced.Line(0, 0), uniform.reduced.Line(0, 0) + 169, 9.0f);
    CErrorMsg error;
    CPatternMeas measurement(&error);
    DpAlignParams params;
    params.catchRangeX = params.catchRangeY = 6;
    ASSERT_EQ(measurement.CreateTemplate(&uniform.full, &uniform.reduced, params), OKOK);
    int32_t dx = 5, dy = 5;
    double quality = 5;
    // Each position matches equally well, so the best one does not stand out. The quality is
    // reported as 0 so that the caller sees how far it missed the threshold; the shift stays
    // untouched.
    EXPECT_EQ(measurement.Execute(&uniform.full, &uniform.reduced, &dx, &dy, &quality), ALIGNMENTFAILURE);
    EXPECT_EQ(quality, 0.0);
    EXPECT_EQ(dx, 5) << "no shift written on failure";
    EXPECT_NE(error.GetMessage().find("Der vorgegebene Mindestgütewert von 1.0001 wurde mit 0 unterschritten!"),
              std::string::npos)
        << error.GetMessage();
}

TEST(PatternMeas, ASourceSmallerThanTheRegionLeavesNoCandidate)
{
    const auto reference = Scene(60, 60, 0, 0);
    const auto small = Scene(30, 30, 0, 0);
    CErrorMsg error;
    CPatternMeas measurement(&error);
    DpAlignParams params;
    params.catchRangeX = params.catchRangeY = 6;
    // With 6 taken off, the region of the 60 × 60 reference is still larger than the 30 × 30
    // source, so no position fits and the coarse phase ends empty.
    ASSERT_EQ(measurement.CreateTemplate(&reference->full, &reference->reduced, params), OKOK);
    int32_t dx = 0, dy = 0;
    double quality = 3;
    EXPECT_EQ(measurement.Execute(&small->full, &small->reduced, &dx, &dy, &quality), ALIGNMENTFAILURE);
    EXPECT_EQ(quality, 0.0);
    EXPECT_NE(error.GetMessage().find("CPatternMeas::CPatternMeasTemplate::PicRef: Liste der Kandidaten ist leer (Phase 1)!"),
              std::string::npos);
}

// A template whose measure answers scripted variances: 0 at the true position, 12 beside it.
class ScriptedTemplate : public FloatTemplate {
public:
    using FloatTemplate::FloatTemplate;
    int PicKorrRaster(const VBasePic&, const VBasePic& tpl, int32_t x, int32_t y, double, int32_t, int32_t,
                      double* variance) override
    {
        // The address of the template tells the two phases apart. The coarse match at (1, 1)
        // scales up to 3 × 1 + 1 = 4, which is where the fine phase finds its zero.
        if (&tpl == ScaledReferenceRegion()) {
            *variance = x == 1 && y == 1 ? 0.0 : 100.0;
        } else {
            *variance = x == 4 && y == 4 ? 0.0 : x == 4 && y == 5 ? 12.0 : 50.0;
        }
        return OKOK;
    }
};

TEST(PatternMeas, QualityIsTheSecondBestOverTheBest)
{
    PicturePair pictures;
    ASSERT_EQ(pictures.full.InitMemInstance(20, 20, 1), OKOK);
    ASSERT_EQ(pictures.reduced.InitMemInstance(6, 6, 1), OKOK);
    ScriptedTemplate search(nullptr);
    DpAlignParams params;
    params.catchRangeX = params.catchRangeY = 3;
    // Deliberately too low, to see the search raise it.
    params.candidateLimit = 10;
    ASSERT_EQ(search.SetReference(&pictures.full, &pictures.reduced, params), OKOK);
    // The sources are passed as arrays of picture pointers with a count. Here each array has one
    // element, so the reported index is 0.
    const VBasePic* source = &pictures.full;
    const VBasePic* scaled = &pictures.reduced;
    int32_t index = -1;
    ASSERT_EQ(search.PicRef(search.ReferenceRegion(), search.ScaledReferenceRegion(), &source, &scaled, 1, &index), OKOK);
    // The best variance is 0, and the quality is still a finite 12. The runner-up (4, 5) is a
    // direct neighbour of the best position, so neighbours count as rivals.
    EXPECT_EQ(search.Quality(), 12.0);
    EXPECT_EQ(search.ResultX(), 4);
    EXPECT_EQ(search.ResultY(), 4);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(search.Params().candidateLimit, 150u) << "a limit below 150 is raised";
    EXPECT_EQ(search.PicRef(nullptr, search.ScaledReferenceRegion(), &source, &scaled, 1, &index), INTERNALERROR);
}

} // namespace
} // namespace Kandolib
