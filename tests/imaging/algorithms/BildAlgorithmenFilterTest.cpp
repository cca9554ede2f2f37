/*
 * Checks that the general algorithm object forwards filter calls and their kind numbers to the
 * intended filters, by running the same input through the object and through the filter itself and
 * comparing the samples. The table-driven test holds such pairs, with the direct call defining the
 * expected result. The remaining tests look at block replication, int exceptions that must pass
 * through, a capacity set through a parameter block, and the step name in the time table.
 */
#include <gtest/gtest.h>

#include <functional>

#include "AlgorithmImage.h"
#include "imaging/algorithms/AKastenFilter000.h"
#include "imaging/algorithms/BildVerdopplung.h"
#include "imaging/algorithms/CKrmGltFilterVarianten.h"
#include "imaging/algorithms/MedianFilter000.h"
#include "imaging/algorithms/SchachbrettFilter002.h"
#include "imaging/base/BayerEbenen.h"
#include "imaging/base/BayerFarbhilfen.h"
#include "imaging/base/CTimeTable.h"
#include "imaging/base/GaussFilter000.h"

namespace gravimund::test {
namespace {

using Op = std::function<void(BildAlgorithmenInterface&, CI2Matrix*, CI2Matrix*)>;
using Direct = std::function<void(CI2Matrix*, CI2Matrix*)>;

// Each operation and kind gives what the filter the table names gives on the same input.
TEST(BildAlgorithmenFilter, OperationsRunTheFiltersOfTheirKinds)
{
    using O = BildAlgorithmenInterface&;
    const struct {
        const char* what;
        int dstRows, dstCols;
        Op op;
        Direct direct;
    } cases[] = {
        {"curvature kind 9 is kind 0", 12, 14, [](O o, auto* s, auto* d) { o.KrmGltFilterungTyp(s, d, 9); },
         [](auto* s, auto* d) { CKrmGltFilter002().Filterung(s, d); }},
        {"curvature kind 3", 12, 14, [](O o, auto* s, auto* d) { o.KrmGltFilterungTyp(s, d, 3); },
         [](auto* s, auto* d) { CKrmGltFilter005().Filterung(s, d); }},
        {"curvature region kind 1", 12, 14, [](O o, auto* s, auto* d) { o.KrmGltFilterungBereich(40, s, d, 1); },
         [](auto* s, auto* d) { CKrmGltFilter008(40).Filterung(s, d); }},
        {"curvature region kind 2", 12, 14, [](O o, auto* s, auto* d) { o.KrmGltFilterungBereich(40, s, d, 2); },
         [](auto* s, auto* d) { CKrmGltFilter006(40).Filterung(s, d); }},
        {"doubling kind 2", 24, 28, [](O o, auto* s, auto* d) { o.PixelVerdopplung(16383, s, d, 2); },
         [](auto* s, auto* d) { BildVerdopplung001().Verdopplung(16383, s, d); }},
        {"doubling kind 7", 24, 28, [](O o, auto* s, auto* d) { o.PixelVerdopplung(16383, s, d, 7); },
         [](auto* s, auto* d) { BildVerdopplung001().Verdopplung(16383, s, d); }},
        {"doubling kind 0", 24, 28, [](O o, auto* s, auto* d) { o.PixelVerdopplung(16383, s, d, 0); },
         [](auto* s, auto* d) { BildVerdopplungBilinear(s, d); }},
        {"subsampling of the RGB sites at step 3 is step 2", 6, 7,
         [](O o, auto* s, auto* d) {
             // The call fills three planes, but the comparison looks at the first; the other two
             // exist to receive their results.
             FilterImage second(6, 7), third(6, 7);
             o.BildUnterAbtastungRGB(3, 2, s, d, second.get(), third.get(), 0);
         },
         [](auto* s, auto* d) { BildUnterAbtastung(2, 1, 0, s, d); }},
        {"checkerboard kind 5, a 0 takes phase 1", 12, 14, [](O o, auto* s, auto* d) { o.SchachbrettFilterung(0, s, d, 5); },
         [](auto* s, auto* d) { SchachbrettFilter002().Filterung(1, s, d); }},
        {"checkerboard kind 6, a 1 takes phase 0", 12, 14, [](O o, auto* s, auto* d) { o.SchachbrettFilterung(1, s, d, 6); },
         [](auto* s, auto* d) {
             // Kind 6 differs from kind 5 in the coefficient setting, which has to be made before
             // the filter runs.
             SchachbrettFilter002 filter;
             filter.SetFilterKoeffizienten(1);
             filter.Filterung(0, s, d);
         }},
        {"checkerboard kind 8 copies and fills the gaps", 12, 14,
         [](O o, auto* s, auto* d) { o.SchachbrettFilterung(1, s, d, 8); },
         [](auto* s, auto* d) {
             // The gap filling works in place, so d first needs the source samples.
             std::copy_n(s->data, 12 * 14, d->data);
             BayerGruenLueckenFuellen(d, 1);
         }},
        {"checkerboard default is the green plane", 12, 14, [](O o, auto* s, auto* d) { o.SchachbrettFilterung(0, s, d, 0); },
         [](auto* s, auto* d) { BayerGruenEbene(s, d, 0); }},
        {"asymmetric box", 12, 14, [](O o, auto* s, auto* d) { o.AKastenGlaettung(2, s, d, 0); },
         [](auto* s, auto* d) { AKastenFilter000().KastenMittelung(2, s, d); }},
        {"median", 12, 14, [](O o, auto* s, auto* d) { o.MedianGlaettung(1, s, d, 0); },
         [](auto* s, auto* d) { MedianFilter000().MedianBerechnung(1, s, d); }},
        {"Bayer Gauss of one site", 12, 14,
         [](O o, auto* s, auto* d) {
             // The object smooths in place, so the source is copied first, here and in the direct
             // path.
             std::copy_n(s->data, 12 * 14, d->data);
             o.BayerFarbeGaussGlaettung(3, 1, d, 0);
         },
         [](auto* s, auto* d) {
             // One colour site of the 12 × 14 mosaic is a 6 × 7 plane; it is extracted, smoothed
             // into a second plane and written back to its site.
             FilterImage plane(6, 7), smoothed(6, 7);
             std::copy_n(s->data, 12 * 14, d->data);
             ExtractFarbeAusBayermatrix(3, d, plane.get());
             GaussFilter000().GaussMittelung(1, plane.get(), smoothed.get());
             CopyFarbeInBayermatrix(3, smoothed.get(), d);
         }},
    };
    const auto object = NewObject();
    for (const auto& c : cases) {
        FilterImage src = FilterImage::Random(12, 14, 21);
        // Both destinations start with the same fill, so samples that neither path writes still
        // compare equal.
        FilterImage viaObject(c.dstRows, c.dstCols, 3);
        FilterImage direct(c.dstRows, c.dstCols, 3);
        c.op(*object, src.get(), viaObject.get());
        c.direct(src.get(), direct.get());
        EXPECT_EQ(viaObject.samples, direct.samples) << c.what;
        // If both paths did nothing the comparison above would hold, so the fill must have changed
        // somewhere.
        EXPECT_NE(viaObject.samples, std::vector<uint16_t>(viaObject.samples.size(), 3)) << c.what;
    }
}

TEST(BildAlgorithmenFilter, ReplicationFillsBlocksAndClearsTheRest)
{
    const auto object = NewObject();
    FilterImage src = Image(2, 2, {1, 2, 3, 4});
    FilterImage dst(7, 7, 9);
    EXPECT_EQ(object->PixelVervielfachung(3, src.get(), dst.get(), 0), 0);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 7; ++x) {
            // The integer divisions find the source sample: y = 4, x = 2 gives 1 + 1 · 2 + 0 = 3.
            // Row and column 6 lie beyond the 6 × 6 blocks and must be 0.
            const int expected = y < 6 && x < 6 ? 1 + (y / 3) * 2 + x / 3 : 0;
            ASSERT_EQ(dst.at(y, x), expected) << y << ", " << x;
        }
    // 5 × 5 cannot hold the 6 × 6 result; the fill of 9 must survive, so no partial copy is made.
    FilterImage small(5, 5, 9);
    object->PixelVervielfachung(3, src.get(), small.get(), 0);
    EXPECT_EQ(small.samples, Samples(25, 9));
}

TEST(BildAlgorithmenFilter, FilterExceptionsReachTheCaller)
{
    const auto object = NewObject();
    FilterImage src = FilterImage::Random(6, 6, 2);
    FilterImage dst(6, 6, 5);
    // The int thrown by the filter must pass through the object with its code unchanged and before
    // dst is written.
    try {
        object->MedianGlaettung(2, src.get(), dst.get(), 0);
        ADD_FAILURE() << "no exception";
    } catch (int code) {
        EXPECT_EQ(code, 7);
    }
    EXPECT_EQ(dst.samples, Samples(36, 5));
    EXPECT_THROW(object->AKastenGlaettung(0, src.get(), dst.get(), 0), int);
}

TEST(BildAlgorithmenFilter, ClusteringTakesBlock1200AsItsCapacity)
{
    const auto object = NewObject();
    FilterImage src = Image(1, 7, {200, 0, 200, 0, 200, 0, 200});
    FilterImage labels(1, 7);
    // Four runs of 200 separated by zeros become clusters 1 to 4 in column order.
    object->PixelClusterung(100, src.get(), labels.get(), 0);
    EXPECT_EQ(labels.samples, (Samples{1, 0, 2, 0, 3, 0, 4}));
    const int capacity[1] = {4};
    // The block stays in the object and affects the next call. With capacity 4 the first two runs
    // are labelled; the later ones had held 3 and 4 and must come back as 0.
    object->SetParameter(1200, capacity, nullptr);
    object->PixelClusterung(100, src.get(), labels.get(), 0);
    EXPECT_EQ(labels.samples, (Samples{1, 0, 2, 0, 0, 0, 0}));
}

TEST(BildAlgorithmenFilter, LoggingOperationsNameTheirStep)
{
    const auto object = NewObject();
    FilterImage src = FilterImage::Random(12, 14, 4);
    FilterImage dst(12, 14), doubled(24, 28);
    object->PixelVerdopplung(16383, src.get(), doubled.get(), 1);
    EXPECT_STREQ(object->GetZeitTabelle()->names[1], "PixelVerdopplung");
    // Index 1 names the latest logged operation; the checkerboard call appears there as
    // SchachbrettFilter, not under its method name.
    object->SchachbrettFilterung(0, src.get(), dst.get(), 1);
    EXPECT_STREQ(object->GetZeitTabelle()->names[1], "SchachbrettFilter");
    object->GaussSchaerfungsFilter(16383, src.get(), dst.get(), 0);
    EXPECT_STREQ(object->GetZeitTabelle()->names[1], "GaussSchaerfungsFilter");
}

}  // namespace
}  // namespace gravimund::test
