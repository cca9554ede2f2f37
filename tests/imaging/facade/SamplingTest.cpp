// The sampling, smoothing and preview operations through the facade, with their step entries.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "FacadeFixture.h"
#include "imaging/base/CI2Matrix.h"

namespace {

struct Plane {
    Plane(int rows, int cols, uint16_t fill = 0) : samples(static_cast<size_t>(rows) * cols, fill)
    {
        matrix.Init(rows, cols, samples.data());
    }
    uint16_t& at(int r, int c) { return samples[static_cast<size_t>(r) * matrix.cols + c]; }
    std::vector<uint16_t> samples;
    CI2Matrix matrix;
};

// A mosaic whose samples name their phase: 1000 × phase + row × 10 + column.
Plane PhaseMosaic(int rows, int cols)
{
    Plane mosaic(rows, cols);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            mosaic.at(r, c) = static_cast<uint16_t>(1000 * ((r % 2) * 2 + c % 2) + r * 10 + c);
    return mosaic;
}

class SamplingTest : public FacadeTest {
protected:
    std::vector<std::string> Steps() const
    {
        std::vector<std::string> names;
        for (int i = 0; i < facade.stepTable->count; ++i)
            names.emplace_back(facade.stepTable->names[i]);
        return names;
    }

    void SetSteps(int preview, int smoothing)
    {
        int ints[2] = {preview, smoothing};
        ASSERT_EQ(facade.SetParameter(17001, ints, nullptr), 0);
    }
};

}  // namespace

TEST_F(SamplingTest, MosaicPlanesByCode)
{
    Plane mosaic = PhaseMosaic(4, 6);
    Plane red(2, 3), green(2, 3), blue(2, 3);
    EXPECT_EQ(facade.RGBAbtastung(17004, 1, &mosaic.matrix, &red.matrix, &green.matrix, &blue.matrix), 0);
    // Red from phase 1, the greens from phases 0 and 3, blue from phase 2.
    EXPECT_EQ(red.at(1, 2), mosaic.at(2, 5));
    EXPECT_EQ(green.at(1, 2), (mosaic.at(2, 4) + mosaic.at(3, 5)) >> 1);
    EXPECT_EQ(blue.at(1, 2), mosaic.at(3, 4));
    EXPECT_EQ(Steps(), (std::vector<std::string>{"Start : 4 6 0 0", "RGBAbtastung : 4 6 0 0"}));
    EXPECT_FALSE(facade.operationRunning);

    EXPECT_EQ(facade.RGBAbtastung(17002, 0, &mosaic.matrix, &red.matrix, &green.matrix, &blue.matrix), 0);
    EXPECT_EQ(green.at(0, 0), mosaic.at(0, 1));
    EXPECT_EQ(facade.RGBAbtastung(17003, 0, &mosaic.matrix, &red.matrix, &green.matrix, &blue.matrix), 0);
    EXPECT_EQ(green.at(0, 0), mosaic.at(1, 0));
    EXPECT_EQ(red.at(0, 0), mosaic.at(0, 0));
    EXPECT_EQ(facade.RGBAbtastung(17005, 0, &mosaic.matrix, &red.matrix, &green.matrix, &blue.matrix), 0);
    EXPECT_EQ(red.at(0, 0), mosaic.at(0, 1));
    EXPECT_EQ(blue.at(0, 0), mosaic.at(1, 0));
    EXPECT_EQ(green.at(0, 0), (mosaic.at(0, 1) + mosaic.at(1, 0)) >> 1);
}

TEST_F(SamplingTest, DefaultCodeRunsTheHalfSizeRgb)
{
    Plane flat(6, 8, 900);
    Plane red(3, 4), green(3, 4), blue(3, 4);
    EXPECT_EQ(facade.RGBAbtastung(-1, 0, &flat.matrix, &red.matrix, &green.matrix, &blue.matrix), 0);
    EXPECT_EQ(facade.workPlane3.rows, 6);
    EXPECT_EQ(facade.workPlane3.cols, 8);
    for (const auto* plane : {&red, &green, &blue})
        EXPECT_TRUE(std::all_of(plane->samples.begin(), plane->samples.end(), [](uint16_t v) { return v == 900; }));
    Plane quarter(1, 2);
    EXPECT_EQ(facade.RGBAbtastung2(0, 0, &flat.matrix, &quarter.matrix, &red.matrix, &blue.matrix), 0);
    EXPECT_EQ(quarter.samples, (std::vector<uint16_t>{900, 900}));
    EXPECT_EQ(Steps(), (std::vector<std::string>{"Start : 6 8 0 0", "RGBAbtastung2 : 6 8 0 0"}));
}

TEST_F(SamplingTest, SmoothingAndPreviewFollowSet17001)
{
    Plane in[3] = {Plane(8, 8), Plane(8, 8), Plane(8, 8)};
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 64; ++k)
            in[i].samples[k] = static_cast<uint16_t>(100 * i + k);
    Plane out[3] = {Plane(8, 8, 1), Plane(8, 8, 1), Plane(8, 8, 1)};
    const auto smooth = [&](int code) {
        return facade.GaussKastenGlaettung(code, &in[0].matrix, &in[1].matrix, &in[2].matrix, &out[0].matrix,
                                           &out[1].matrix, &out[2].matrix);
    };
    const auto preview = [&](Plane (&target)[3]) {
        return facade.VorschauAbtastung(0, &in[0].matrix, &in[1].matrix, &in[2].matrix, &target[0].matrix,
                                        &target[1].matrix, &target[2].matrix);
    };

    SetSteps(1, 0);
    EXPECT_EQ(preview(out), 7);
    EXPECT_EQ(out[2].samples, in[2].samples);
    for (auto& plane : out)
        std::fill(plane.samples.begin(), plane.samples.end(), 1);
    EXPECT_EQ(smooth(17011), 7);
    EXPECT_EQ(out[1].samples, in[1].samples);
    EXPECT_EQ(Steps(), (std::vector<std::string>{"Start : 8 8 0 0", "Ende : 8 8 0 0"}));

    SetSteps(4, 2);
    Plane small[3] = {Plane(2, 2), Plane(2, 2), Plane(2, 2)};
    EXPECT_EQ(preview(small), 0);
    EXPECT_EQ(small[1].samples, (std::vector<uint16_t>{100, 104, 132, 136}));
    EXPECT_EQ(smooth(17012), 0);
    EXPECT_NE(out[0].samples, in[0].samples);
    EXPECT_EQ(smooth(17011), 0);
    EXPECT_NE(out[0].samples, in[0].samples);

    SetSteps(0, 2);
    std::fill(small[0].samples.begin(), small[0].samples.end(), 5);
    EXPECT_EQ(preview(small), 7);
    EXPECT_EQ(small[0].samples, std::vector<uint16_t>(4, 5));
}
