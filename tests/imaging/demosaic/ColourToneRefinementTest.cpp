// The members of the colour-tone line that refine the green plane from the first estimate kept
// in the red plane: steps, borders, the reliability mix and what the refinement leaves.
#include <gtest/gtest.h>

#include <string>

#include "imaging/demosaic/BMFarbinterpolationD012.h"
#include "tests/imaging/demosaic/MosaicFixture.h"

namespace {

using namespace demosaic_test;

// The entries of a run, without the sizes every step appends.
std::vector<std::string> StepNames(const CTimeTable& table)
{
    std::vector<std::string> names;
    for (int i = 0; i < table.count; ++i) {
        const std::string name = table.names[i];
        names.push_back(name.substr(0, name.find(" : ")));
    }
    return names;
}

TEST(SinglePassRefinement, StepsBordersAndTimeTable)
{
    BMFarbinterpolationD012 algorithm;
    EXPECT_EQ(algorithm.GetMaxRand(), 28);
    const RgbScene scene = ColourRamps(80, 96, 16383);
    Plane mosaic = Mosaic(scene, 0);
    const CBereich_Offset region = Region(0, 0, 79, 95, 0);
    RgbPlanes planes(region);
    ASSERT_EQ(Demosaic(algorithm, region, mosaic, planes), 0);
    const std::vector<std::string> expected = {"ParameterInitUndCheck",
                                               "GruenAufBlauInterpolation...",
                                               "FarbtonAufRotBerechnung... KntAnz 0 ExtAnz 0",
                                               "GruenWichtungAufRot...",
                                               "GruenAufBlauInterpolation1...",
                                               "RotWertAnpassungAnGruenRichtung...",
                                               "FarbtonAufRotBerechnung... KntAnz 0 ExtAnz 0",
                                               "FarbtonGlaettung...",
                                               "FarbtonGlaettung1... Anz ",
                                               "FarbtonGlaettung...",
                                               "FarbtonGlaettung1... Anz ",
                                               "FarbtonInterpolation...",
                                               "FarbBerechnung..."};
    const std::vector<std::string> names = StepNames(*algorithm.timeTable);
    ASSERT_EQ(names.size(), expected.size());
    for (size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(names[i].rfind(expected[i], 0), 0u) << names[i];
    EXPECT_EQ(algorithm.step, 12);
    EXPECT_EQ(algorithm.stepCount, 12);

    // The last step's area: 24 inside the aligned region, two columns to the right.
    const int border = algorithm.GetMaxRand() - 4;
    EXPECT_EQ(border, 24);
    EXPECT_EQ(algorithm.planeAreaRow, border);
    EXPECT_EQ(algorithm.planeAreaCol, border + 2);
    EXPECT_EQ(algorithm.planeAreaRows, 80 - 2 * border);
}

// A flat mosaic keeps its value up to the tone scale's truncations on the whole valid area.
TEST(SinglePassRefinement, FlatMosaicIsValidTwentyFourInside)
{
    const uint16_t v = 3000;
    Plane mosaic(64, 72, v);
    const CBereich_Offset region = Region(0, 0, 63, 71, 0);
    RgbPlanes planes(region);
    BMFarbinterpolationD012 algorithm;
    ASSERT_EQ(Demosaic(algorithm, region, mosaic, planes), 0);
    for (int r = 24; r < 64 - 24; ++r) {
        for (int c = 26; c < 72 - 24 + 2; ++c) {
            ASSERT_EQ(planes.green.at(r, c), v) << r << " " << c;
            ASSERT_NEAR(planes.red.at(r, c), v, 2);
            ASSERT_NEAR(planes.blue.at(r, c), v, 2);
        }
    }
}

// One scratch-mosaic cell: x0 at (0,0) and (1,1) with their neighbours at distance 1 and 2.
struct ScratchCell {
    static constexpr int kCols = 8;
    uint16_t samples[8 * kCols] = {};
    uint16_t target[2 * kCols] = {};

    uint16_t* at(int r, int c) { return samples + r * kCols + c; }

    // Points the algorithm's mosaic cell at (3, 3) and the green group at target.
    void Attach(BMFarbinterpolationD012& algorithm)
    {
        algorithm.mosaicCols = kCols;
        algorithm.mosaicCell = at(3, 3);
        algorithm.greenGroup.p00 = target;
        algorithm.greenGroup.p11 = target + kCols + 1;
    }
};

TEST(SinglePassRefinement, ReliabilityOfTheCurvatureEstimates)
{
    BMFarbinterpolationD012 algorithm;
    // Flat neighbourhood: both estimates are the measured value, both reliabilities 0, the
    // green the mean of the two.
    ScratchCell cell;
    for (uint16_t& s : cell.samples)
        s = 500;
    cell.Attach(algorithm);
    EXPECT_EQ(algorithm.KruemmungsInterpolation1W(cell.at(3, 3)), 500);
    EXPECT_EQ(algorithm.curvatureReliability, 0);
    EXPECT_EQ(algorithm.KruemmungsInterpolation1S(cell.at(3, 3)), 500);
    EXPECT_EQ(algorithm.curvatureReliability, 0);
    algorithm.GruenAufRotInterpolation1();
    EXPECT_EQ(cell.target[0], 500);

    // A row step: the value is the one of the extended-precision form, the reliability
    // |x0 - result| + |g1 - g2| taken before the clamp.
    ScratchCell row;
    for (uint16_t& s : row.samples)
        s = 500;
    *row.at(3, 2) = 400;
    *row.at(3, 4) = 700;
    row.Attach(algorithm);
    const int value = algorithm.KruemmungsInterpolation1W(row.at(3, 3));
    EXPECT_EQ(value, algorithm.KruemmungsInterpolationW(row.at(3, 3)));
    EXPECT_EQ(algorithm.curvatureReliability, std::abs(500 - value) + 300);
    const int horizontalReliability = algorithm.curvatureReliability;
    // Vertically flat: reliability 0, so the vertical estimate wins outright.
    EXPECT_EQ(algorithm.KruemmungsInterpolation1S(row.at(3, 3)), 500);
    EXPECT_EQ(algorithm.curvatureReliability, 0);
    algorithm.GruenAufRotInterpolation1();
    EXPECT_GT(horizontalReliability, 0);
    EXPECT_EQ(row.target[0], 500);

    // A maximum below the estimate clamps the value but not the reliability.
    algorithm.maximum = 450;
    EXPECT_EQ(algorithm.KruemmungsInterpolation1S(row.at(3, 3)), 450);
    EXPECT_EQ(algorithm.curvatureReliability, 0);
}

// Records the planes when the refinement has finished: the red plane still holds G1.
class RefinementSpy : public BMFarbinterpolationD012 {
public:
    int ChangeTopologieBMtoGruenBack() override
    {
        firstEstimate.assign(red->data, red->data + static_cast<size_t>(red->rows) * red->cols);
        refined.assign(green->data, green->data + static_cast<size_t>(green->rows) * green->cols);
        return BMFarbinterpolationD012::ChangeTopologieBMtoGruenBack();
    }
    std::vector<uint16_t> firstEstimate;
    std::vector<uint16_t> refined;
};

TEST(SinglePassRefinement, RedAndBluePositionsTakeTheFirstEstimate)
{
    const RgbScene scene = ZonePlate(72, 72, 16383);
    for (int offset = 0; offset < 4; ++offset) {
        Plane mosaic = Mosaic(scene, offset);
        const CBereich_Offset region = Region(0, 0, 71, 71, offset);
        RgbPlanes planes(region);
        RefinementSpy algorithm;
        ASSERT_EQ(Demosaic(algorithm, region, mosaic, planes), 0);
        int copied = 0, refinedDiffers = 0;
        for (int r = 12; r < 60; ++r) {
            for (int c = 12; c < 60; ++c) {
                const size_t i = static_cast<size_t>(r) * 72 + c;
                if (FilterColour(offset, r, c) != Colour::Green) {
                    ASSERT_EQ(algorithm.refined[i], algorithm.firstEstimate[i]) << r << " " << c;
                    ++copied;
                } else if (algorithm.refined[i] != algorithm.firstEstimate[i]) {
                    ++refinedDiffers;
                }
            }
        }
        EXPECT_EQ(copied, 48 * 48 / 2);
        // The measured greens are re-estimated, not copied.
        EXPECT_GT(refinedDiffers, 100) << offset;
    }
}

} // namespace
