#include "camaccess/processing/BinningStepRows.h"
#include "imaging/facade/CCAP_Binning.h"
#include "imaging/facade/ZaleqInterpolationsInterface.h"

#include "DemosaicTestImages.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace vyk::lumbrix {
namespace {

using test::ColourPlanes;

std::unique_ptr<ZaleqInterpolationsInterface> Facade()
{
    return std::unique_ptr<ZaleqInterpolationsInterface>(CreateZaleqInterpolationsInterface(16383));
}

// The binning step's settings of the colour interpolation stage, written to the facade.
CCAP_Binning Step(ZaleqInterpolationsInterface& facade, std::int32_t factor)
{
    CCAP_Binning binning(&facade);
    const int settings[5] = {factor, 0, 1, 1, 2};
    std::copy(std::begin(settings), std::end(settings), binning.BinningPrm);
    binning.UpdateParameterToInterface();
    return binning;
}

BinnedFrame FrameOf(std::vector<std::uint16_t>& mosaic, std::int32_t w, std::int32_t h, ColourPlanes& planes)
{
    return {mosaic.data(), w, h, {planes.red.data(), planes.green.data(), planes.blue.data()}, planes.width,
            planes.height};
}

// The planes of one call of the step over the whole mosaic, as the stage's whole runs make them.
ColourPlanes WholeCall(std::int32_t factor, std::int32_t phase, std::vector<std::uint16_t>& mosaic, std::int32_t w,
                       std::int32_t h, std::int32_t outWidth, std::int32_t outRows)
{
    auto facade = Facade();
    CCAP_Binning binning = Step(*facade, factor);
    ColourPlanes planes(outWidth, outRows);
    binning.Interpolate(w, h, phase, mosaic.data(), outWidth, outRows, planes.red.data(), planes.green.data(),
                        planes.blue.data());
    return planes;
}

// Pieces of every length from one row on, odd starts, the last row alone and the frame's last
// rows together give the whole call's planes, for every odd factor, phase and an odd width.
TEST(BinningStepRows, PiecesGiveTheWholeCallsRows)
{
    const std::vector<std::vector<std::int32_t>> splits = {
        {13}, {1, 12}, {2, 11}, {3, 1, 1, 8}, {5, 7, 1}, {6, 6, 1}, {12, 1}, {4, 4, 5}, {1, 1, 1, 1, 1, 1, 7}};
    for (std::int32_t factor = 3; factor <= 15; factor += 2) {
        const std::int32_t w = 4 * factor + 3;
        const std::int32_t h = 13;
        const std::int32_t outWidth = w / factor;
        std::vector<std::uint16_t> mosaic = test::RandomMosaic(w, h, 14, static_cast<std::uint32_t>(factor));
        auto facade = Facade();
        CCAP_Binning binning = Step(*facade, factor);
        for (std::int32_t phase = 0; phase < 4; ++phase) {
            const ColourPlanes whole = WholeCall(factor, phase, mosaic, w, h, outWidth, h);
            for (const auto& split : splits) {
                SCOPED_TRACE("F " + std::to_string(factor) + " phase " + std::to_string(phase) + " first piece " +
                             std::to_string(split[0]) + " of " + std::to_string(split.size()));
                ColourPlanes pieces(outWidth, h);
                std::vector<std::uint16_t> scratch;
                std::int32_t first = 0;
                // Pieces in reverse order: no piece may rely on the rows of another.
                std::vector<std::pair<std::int32_t, std::int32_t>> ranges;
                for (const std::int32_t count : split) {
                    ranges.emplace_back(first, count);
                    first += count;
                }
                for (auto it = ranges.rbegin(); it != ranges.rend(); ++it) {
                    BinningStepRows(binning, *facade, phase, FrameOf(mosaic, w, h, pieces), it->first, it->second,
                                    scratch);
                }
                EXPECT_TRUE(pieces == whole);
            }
        }
    }
}

// A piece writes its own rows only, also when the output holds fewer rows than the mosaic.
TEST(BinningStepRows, APieceWritesOnlyItsRows)
{
    const std::int32_t w = 33;
    const std::int32_t h = 12;
    std::vector<std::uint16_t> mosaic = test::RandomMosaic(w, h, 12, 5);
    const ColourPlanes whole = WholeCall(3, 1, mosaic, w, h, 11, 9);
    auto facade = Facade();
    CCAP_Binning binning = Step(*facade, 3);
    ColourPlanes piece(11, 9);
    std::vector<std::uint16_t> scratch;
    BinningStepRows(binning, *facade, 1, FrameOf(mosaic, w, h, piece), 3, 4, scratch);
    for (std::int32_t row = 0; row < 9; ++row) {
        for (std::int32_t x = 0; x < 11; ++x) {
            const std::size_t at = piece.Index(x, row);
            const bool inside = row >= 3 && row < 7;
            EXPECT_EQ(piece.green[at], inside ? whole.green[at] : 0xABCD) << x << ", " << row;
        }
    }
}

// Frames the whole call refuses (planes wider than the mosaic's cells, more rows than the
// mosaic, a single row) and pieces outside the frame leave every sample as it was.
TEST(BinningStepRows, RefusedFramesAndPiecesWriteNothing)
{
    struct Case {
        const char* what;
        std::int32_t outWidth, outRows, first, count;
    };
    const Case cases[] = {{"cells past the mosaic", 12, 10, 4, 3},   {"cells past the mosaic, one row", 12, 10, 4, 1},
                          {"more rows than the mosaic", 11, 11, 2, 3}, {"one row", 11, 1, 0, 1},
                          {"piece past the frame", 11, 10, 8, 3},      {"negative start", 11, 10, -1, 3},
                          {"empty piece", 11, 10, 2, 0}};
    const std::int32_t w = 34;
    const std::int32_t h = 10;
    std::vector<std::uint16_t> mosaic = test::RandomMosaic(w, h, 14, 9);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto facade = Facade();
        CCAP_Binning binning = Step(*facade, 3);
        ColourPlanes planes(c.outWidth, c.outRows);
        std::vector<std::uint16_t> scratch;
        BinningStepRows(binning, *facade, 0, FrameOf(mosaic, w, h, planes), c.first, c.count, scratch);
        EXPECT_TRUE(planes == ColourPlanes(c.outWidth, c.outRows));
    }
}

}  // namespace
}  // namespace vyk::lumbrix
