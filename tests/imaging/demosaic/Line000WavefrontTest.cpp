// The curvature line's passes as a row wavefront against the same passes run one after the
// other: equal planes, result, progress count and time table on odd widths, planes the passes
// barely leave an area in, and bands of a larger mosaic (whole rows from an odd row, down to
// the last row, inner regions, regions past the mosaic).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/imaging/demosaic/Line000Support.h"

namespace {

using namespace demosaic_test;

constexpr uint16_t kUnwritten = 0xFFFF;

class CurvatureWavefront : public testing::TestWithParam<int> {};
INSTANTIATE_TEST_SUITE_P(Line000, CurvatureWavefront, testing::Values(14, 26, 31, 33, 34, 35, 36, 37, 40),
                         [](const auto& info) { return VariantName(info.param); });

struct Outcome {
    int result = 0;
    RgbPlanes planes;
    std::vector<std::string> entries;
    int messagesSent = 0;
    int pixelRemainder = 0;
    int startRemainder = 0;
};

Outcome RunOnce(int number, bool wavefront, Plane& mosaic, CBereich_Offset region)
{
    auto algorithm = MakeLine000(number);
    static_cast<BMFarbinterpolation014&>(*algorithm).rowWavefront = wavefront;
    Outcome run{0, RgbPlanes(region, kUnwritten), {}, 0, 0, 0};
    run.result = RunLine000(*algorithm, region, mosaic, run.planes);
    const CTimeTable& table = *algorithm->timeTable;
    for (int i = 0; i < table.count; ++i)
        run.entries.push_back(std::to_string(table.stepNumbers[i]) + table.names[i]);
    run.messagesSent = algorithm->messagesSent;
    run.pixelRemainder = algorithm->pixelRemainder;
    run.startRemainder = algorithm->startRemainder;
    return run;
}

TEST_P(CurvatureWavefront, GivesWhatThePassesGiveOneAfterTheOther)
{
    const int number = GetParam();
    // The smallest planes the passes leave a few cell rows and columns in.
    const int small = 2 * Shrink(number) + 2;
    const MosaicRegion cases[] = {
        {"odd width", 97, 113, 0, 0, 96, 112, 1},
        {"small plane", small + 3, small + 5, 0, 0, small + 2, small + 4, 2},
        {"band from an odd row", 190, 101, 37, 0, 150, 100, 0},
        {"band down to the last row", 190, 101, 77, 0, 189, 100, 3},
        {"inner region", 190, 131, 21, 9, 170, 118, 1},
        {"region past the mosaic's corner", 150, 121, 31, 17, 179, 140, 2},
    };
    for (const MosaicRegion& c : cases) {
        SCOPED_TRACE(c.name);
        Plane mosaic = NoisyMosaic(c.rows, c.cols, c.bayerOffset);
        const CBereich_Offset region = c.region();
        const Outcome plain = RunOnce(number, false, mosaic, region);
        const Outcome wavefront = RunOnce(number, true, mosaic, region);
        ASSERT_EQ(plain.result, 0);
        EXPECT_EQ(wavefront.result, plain.result);
        EXPECT_EQ(wavefront.planes.red.samples(), plain.planes.red.samples());
        EXPECT_EQ(wavefront.planes.green.samples(), plain.planes.green.samples());
        EXPECT_EQ(wavefront.planes.blue.samples(), plain.planes.blue.samples());
        EXPECT_EQ(wavefront.entries, plain.entries);
        EXPECT_EQ(wavefront.messagesSent, plain.messagesSent);
        EXPECT_EQ(wavefront.pixelRemainder, plain.pixelRemainder);
        EXPECT_EQ(wavefront.startRemainder, plain.startRemainder);
    }
}

} // namespace
