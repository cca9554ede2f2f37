/*
 * Checks that the gradient and Bayer difference operations of the algorithm object produce the
 * same samples as the free image functions behind them. A table pairs each object call with its
 * direct call. Both run on one shared random source but write to separate targets, which are then
 * compared sample by sample. The three-plane variant gets its own test because its target is a set
 * of planes rather than a single matrix.
 */
#include <gtest/gtest.h>

#include <functional>

#include "AlgorithmImage.h"
#include "imaging/base/BayerDifferenzBetragBild.h"
#include "imaging/base/C3I2Matrizen.h"
#include "imaging/base/Gradienten.h"

namespace gravimund::test {
namespace {

using O = BildAlgorithmenInterface&;
using Op = std::function<int(O, CI2Matrix*, CI2Matrix*)>;
using Direct = std::function<void(const CI2Matrix*, CI2Matrix*)>;

// Each operation gives what the image function it names gives, and answers 0 also where that
// function refuses the planes.
TEST(BildAlgorithmenGradienten, OperationsForwardToTheirImageFunctions)
{
    // Each row must pass the same leading number to both calls, since the comparison means nothing
    // otherwise. For the typed calls the last argument selects the function, and the row with 7
    // expects the result of type 0.
    const struct {
        const char* what;
        Op op;
        Direct direct;
    } cases[] = {
        {"SchnellerGradient", [](O o, auto* s, auto* d) { return o.SchnellerGradient(s, d, 0); },
         [](auto* s, auto* d) { ::SchnellerGradient(s, d); }},
        {"SchnellerGradientBM", [](O o, auto* s, auto* d) { return o.SchnellerGradientBM(s, d, 0); },
         [](auto* s, auto* d) { ::SchnellerGradientBM(s, d); }},
        {"DiagonalGradient", [](O o, auto* s, auto* d) { return o.DiagonalGradient(s, d, 0); },
         [](auto* s, auto* d) { ::DiagonalGradient(s, d); }},
        {"ZeilenDifferenzBM", [](O o, auto* s, auto* d) { return o.ZeilenDifferenzBM(s, d, 0); },
         [](auto* s, auto* d) { ::ZeilenDifferenzBM(s, d); }},
        {"ZeilenGradientBM", [](O o, auto* s, auto* d) { return o.ZeilenGradientBM(s, d, 0); },
         [](auto* s, auto* d) { ::ZeilenGradientBM(s, d); }},
        {"SpaltenGradient", [](O o, auto* s, auto* d) { return o.SpaltenGradient(s, d, 0); },
         [](auto* s, auto* d) { ::SpaltenGradient(s, d); }},
        {"SpaltenGradientBM", [](O o, auto* s, auto* d) { return o.SpaltenGradientBM(s, d, 0); },
         [](auto* s, auto* d) { ::SpaltenGradientBM(s, d); }},
        {"type 0", [](O o, auto* s, auto* d) { return o.BayerDifferenzBetragBildTyp(2, s, d, 0); },
         [](auto* s, auto* d) { ::BayerDifferenzBetragBild0(2, s, d); }},
        {"type 1", [](O o, auto* s, auto* d) { return o.BayerDifferenzBetragBildTyp(2, s, d, 1); },
         [](auto* s, auto* d) { ::BayerDifferenzBetragBild1(2, s, d); }},
        {"type 2", [](O o, auto* s, auto* d) { return o.BayerDifferenzBetragBildTyp(1, s, d, 2); },
         [](auto* s, auto* d) { ::BayerDifferenzBetragBild2(1, s, d); }},
        {"type 3", [](O o, auto* s, auto* d) { return o.BayerDifferenzBetragBildTyp(0, s, d, 3); },
         [](auto* s, auto* d) { ::BayerDifferenzBetragBild3(0, s, d); }},
        {"type 7 is type 0", [](O o, auto* s, auto* d) { return o.BayerDifferenzBetragBildTyp(3, s, d, 7); },
         [](auto* s, auto* d) { ::BayerDifferenzBetragBild0(3, s, d); }},
        {"two sources", [](O o, auto* s, auto* d) { return o.BayerDifferenzBetragBild2Quellen(1, s, s, d, 0); },
         [](auto* s, auto* d) { ::BayerDifferenzBetragBild2Quellen(1, s, s, d); }},
    };
    const auto object = NewObject();
    FilterImage src = FilterImage::Random(9, 10, 5);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Both targets start at 77, so samples that neither call writes still compare equal.
        FilterImage viaObject(9, 10, 77);
        FilterImage direct(9, 10, 77);
        EXPECT_EQ(c.op(*object, src.get(), viaObject.get()), 0);
        c.direct(src.get(), direct.get());
        EXPECT_EQ(viaObject.samples, direct.samples);
        // Equality alone would also hold if both calls did nothing. At least one of the 9 × 10 =
        // 90 samples must therefore have left the fill value.
        EXPECT_NE(viaObject.samples, Samples(90, 77));

        // One column more than the source makes the sizes disagree. The call still answers 0, so a
        // caller learns of the refusal only from the target, whose 9 × 11 = 99 samples all keep
        // 77.
        FilterImage other(9, 11, 77);
        EXPECT_EQ(c.op(*object, src.get(), other.get()), 0);
        EXPECT_EQ(other.samples, Samples(99, 77));
    }
}

TEST(BildAlgorithmenGradienten, ThreePlaneCheckerboardImage)
{
    const auto object = NewObject();
    // Six rows by eight columns give the 48 samples per plane that the last check counts on.
    FilterImage src = FilterImage::Random(6, 8, 9);
    FilterImage a(6, 8), b(6, 8), c(6, 8), da(6, 8), db(6, 8), dc(6, 8);
    C3I2Matrizen viaObject, direct;
    // The plane sets work on the vectors' own storage, so results are read from a, b and c
    // afterwards. The vectors must stay alive and keep their size until then.
    viaObject.Init(6, 8, a.samples.data(), b.samples.data(), c.samples.data());
    direct.Init(6, 8, da.samples.data(), db.samples.data(), dc.samples.data());
    EXPECT_EQ(object->BayerDifferenzBetragBildRGB(3, src.get(), &viaObject, 0), 0);
    ::BayerDifferenzBetragBildRGB(3, src.get(), &direct);
    EXPECT_EQ(a.samples, da.samples);
    EXPECT_EQ(b.samples, db.samples);
    EXPECT_EQ(c.samples, dc.samples);
    EXPECT_NE(b.samples, Samples(48, 0));
}

}  // namespace
}  // namespace gravimund::test
