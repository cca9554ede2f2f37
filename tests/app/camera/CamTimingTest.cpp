// The application's exposure conversion, against values worked out by hand from the timing
// formulas of the driver library.
#include "app/camera/CamTiming.h"

#include <gtest/gtest.h>

namespace vyk::camera {
namespace {

TimingParams model(int32_t number, int32_t speed = 0, int32_t mode = 0)
{
    TimingParams params;
    params.model = number;
    params.speed = speed;
    params.mode = mode;
    return params;
}

// Models 0, 1 (mode 0, offset 1690) and 2 at both speeds. Model 0: (t * 12288 - 2207000) /
// 2288000; model 1: (-243000 + t * 18432) / 2894000; model 2: c = (t * rate + 500) / 1000, then
// (c - 1407) / 1791 from c = 2303 on. Models 0 and 1 do not depend on the speed.
TEST(CamTiming, TimesToTicksAtBothSpeeds)
{
    struct Row {
        uint32_t us;
        uint32_t model0;
        uint32_t model1;
        uint32_t model2Slow;
        uint32_t model2Fast;
    };
    const Row rows[] = {
        {0, 0, 0, 0, 0},
        {150, 0, 0, 0, 1},  // speed 1: c = 3686, (3686 - 1407) / 1791 = 1
        {180, 0, 1, 0, 1},
        {1000, 4, 6, 6, 12},
        {100000, 536, 636, 685, 1371},
        {2000000, 10740, 12737, 13721, 27443},
        {1000000000, 1048575, 1048575, 4194303, 4194303},  // each model's limit
    };
    for (const Row& row : rows) {
        for (int32_t speed : {0, 1}) {
            EXPECT_EQ(MicroSecondsToTicks(row.us, model(0, speed)), row.model0) << row.us;
            EXPECT_EQ(MicroSecondsToTicks(row.us, model(1, speed)), row.model1) << row.us;
        }
        EXPECT_EQ(MicroSecondsToTicks(row.us, model(2, 0)), row.model2Slow) << row.us;
        EXPECT_EQ(MicroSecondsToTicks(row.us, model(2, 1)), row.model2Fast) << row.us;
        EXPECT_EQ(MicroSecondsToTicks(row.us, model(3, 1)), row.model2Fast) << row.us;
    }
}

TEST(CamTiming, TicksToTimesAtBothSpeeds)
{
    struct Row {
        uint32_t ticks;
        uint32_t model0;
        uint32_t model1;
        uint32_t model2Slow;
        uint32_t model2Fast;
    };
    const Row rows[] = {
        {0, 273, 92, 187, 94},
        {536, 100075, 84249, 78310, 39155},
        {685, 127818, 107643, 100028, 50014},
        {1371, 255550, 215352, 200013, 100007},
        {1048575, 195242753, 164636379, 152832042, 76416021},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(TicksToMicroSeconds(row.ticks, model(0)), row.model0) << row.ticks;
        EXPECT_EQ(TicksToMicroSeconds(row.ticks, model(1, 1)), row.model1) << row.ticks;
        EXPECT_EQ(TicksToMicroSeconds(row.ticks, model(2, 0)), row.model2Slow) << row.ticks;
        EXPECT_EQ(TicksToMicroSeconds(row.ticks, model(2, 1)), row.model2Fast) << row.ticks;
    }
    // Model 1's offset depends on the mode: mode 1 has 1746.
    EXPECT_EQ(TicksToMicroSeconds(536, model(1, 0, 1)), 84252u);
}

TEST(CamTiming, UnsupportedArgumentsGiveZero)
{
    EXPECT_EQ(MicroSecondsToTicks(100000, model(0, 2)), 0u);
    EXPECT_EQ(MicroSecondsToTicks(100000, model(1, 0, 14)), 0u);
    EXPECT_EQ(TicksToMicroSeconds(100, model(1, 0, -1)), 0u);
    EXPECT_EQ(MicroSecondsToTicks(100000, model(6)), 0u);
    EXPECT_EQ(MicroSecondsToTicks(100000, model(21)), 0u);
    EXPECT_EQ(TicksToMicroSeconds(100, model(-1)), 0u);
    EXPECT_EQ(MicroSecondsToTicks(100000, model(5, 0, 9)), 0u);
    // Model 20 converts like model 2 and has its limit.
    EXPECT_EQ(MicroSecondsToTicks(100000, model(20)), 685u);
    EXPECT_EQ(MicroSecondsToTicks(1000000000, model(20)), 4194303u);
}

// Model 4: line length L from the line index (mode - 1 for modes 1..4, else 0; index 3 folds to
// 2) and the line parameter b; ticks = (36864 * us + L * 500) / (L * 1000), us capped at 3000000.
TEST(CamTiming, LineModelFollowsItsLineLength)
{
    struct Row {
        int32_t mode;
        uint32_t b;
        uint32_t us;
        uint32_t ticks;
    };
    const Row rows[] = {
        // b below 352: c = 132, minimum 331 + 132 + 316 = 779 above the length 690: L = 779.
        {0, 300, 100000, 4732},
        // 632 <= b < 992: c = 69, minimum 716, length 390 + 700 = 1090: L = 1090.
        {0, 700, 100000, 3382},
        // 362..451: extra 531 - 400 = 131, length 921 above the minimum 647.
        {5, 400, 100000, 4003},
        // Index 1 with 140 < 2b <= 1312: extra (1313 - 1000) / 2 = 156, length 1372.
        {2, 500, 100000, 2687},
        // Index 3 folds to 2: minimum 999 + 632 + 316 = 1947 above the length 1134.
        {4, 100, 100000, 1893},
        // The time is capped at 3000000 us.
        {0, 300, 5000000, 141967},
        {0, 300, 3000000, 141967},
    };
    for (const Row& row : rows) {
        TimingParams params = model(4, 0, row.mode);
        params.lineParam = row.b;
        EXPECT_EQ(MicroSecondsToTicks(row.us, params), row.ticks) << row.mode << " " << row.b;
    }
    TimingParams params = model(4);
    params.lineParam = 300;
    // (779 * 1000 * 4732 + 18432) / 36864.
    EXPECT_EQ(TicksToMicroSeconds(4732, params), 99995u);
    // Kept whole past 2^32, as in the driver: (1090 * 1000 * 5000 + 18432) / 36864.
    params.lineParam = 700;
    EXPECT_EQ(TicksToMicroSeconds(5000, params), 147841u);
}

// Model 5: v = (32768 * us + 500) / 1000, put on the grid of the mode's readout row
// (modes 0..8 -> rows 2, 8, 2, 8, 0, 0, 6, 6, 7); row 8 is aligned from 436050 in steps of
// 4690 with the timing parameters.
TEST(CamTiming, GridModelQuantisesPerRow)
{
    struct Row {
        int32_t mode;
        uint32_t p;
        uint32_t q;
        uint32_t us;
        uint32_t ticks;
    };
    const Row rows[] = {
        // Row 0: n = (36602 - 5675) / 3835 = 8, 5675 + 3835 * 8.
        {4, 0, 0, 1000, 36355},
        // Row 2: x0 below 162910 takes the second column: 5675 + 3835 * 8.
        {0, 0, 0, 1000, 36355},
        // Row 0, n = 512 = 474 + 38: 5675 + 3835 * (474 + 38).
        {4, 0, 0, 60000, 1969195},
        // Row 0, n mod 474 = 473 is held at 472: 5675 + 3835 * 472.
        {4, 0, 0, 55415, 1815795},
        // Row 8 with p + q below the start: offset 436050; 431360 + 4690 * 8 - 436050.
        {1, 0, 0, 1000, 32830},
        // Row 8 aligned: offset 4690 + 436050 - 1000 = 439740; 431360 + 4690 * 9 - 439740.
        {3, 440000, 1000, 1000, 33830},
        // 32768 * 200000 passes 2^32 and is kept whole, as in the driver: v = 6553600,
        // n = 1708 = 3 * 474 + 286; 5675 + 3835 * 1708.
        {4, 0, 0, 200000, 6555855},
    };
    for (const Row& row : rows) {
        TimingParams params = model(5, 0, row.mode);
        params.p = row.p;
        params.q = row.q;
        EXPECT_EQ(MicroSecondsToTicks(row.us, params), row.ticks) << row.mode << " " << row.us;
    }
    // Back: the grid value is kept, (36355 * 1000 + 500) / 32768.
    EXPECT_EQ(TicksToMicroSeconds(36355, model(5, 1, 4)), 1109u);
}

}  // namespace
}  // namespace vyk::camera
