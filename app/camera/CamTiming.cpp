#include "app/camera/CamTiming.h"

#include <algorithm>
#include <array>

namespace vyk::camera {

namespace {

// Models 2, 3, 19 and 20 count lines of 1791 clock ticks above a base of 2303.
constexpr std::array<uint64_t, 2> kClock23{12288, 24576};  // ticks per millisecond
constexpr std::array<uint64_t, 2> kHalf23{6144, 12288};
constexpr uint32_t kClock4 = 36864;
constexpr uint32_t kHalf4 = 18432;
constexpr uint64_t kClock5 = 32768;

// Model 1's offset per mode, modes 0-13.
constexpr std::array<int64_t, 14> kT1{1690, 1746, 1746, 1690, 1690, 1690, 1690,
                                      1690, 1690, 1615, 1615, 1615, 1690, 1746};

// Model 4's lines per line index and their minimum base.
constexpr std::array<uint32_t, 3> kLines4{390, 716, 1034};
constexpr std::array<uint32_t, 3> kMinBase4{331, 673, 999};

// Model 5's readout rows {step, group, base} at speeds 0 and 1, and the row of each mode.
struct Readout5 {
    std::array<uint32_t, 2> step;
    std::array<uint32_t, 2> group;
    std::array<uint32_t, 2> base;
};
constexpr std::array<Readout5, 9> kReadout5{{
    {{3835, 3835}, {474, 474}, {5675, 5675}},
    {{4690, 3835}, {144, 113}, {431360, 5675}},
    {{4690, 3835}, {144, 43}, {162910, 5675}},
    {{4690, 3835}, {144, 43}, {162910, 5675}},
    {{4690, 3835}, {144, 43}, {162910, 5675}},
    {{4690, 3835}, {144, 43}, {162910, 5675}},
    {{4459, 4459}, {303, 303}, {6844, 6844}},
    {{4690, 4690}, {144, 144}, {6440, 6440}},
    {{4690, 4690}, {144, 144}, {431360, 431360}},
}};
constexpr std::array<int32_t, 9> kRow5{2, 8, 2, 8, 0, 0, 6, 6, 7};
// Row 8 aligns its lines from this start in these steps.
constexpr uint32_t kAlignStart5 = 436050;
constexpr uint32_t kAlignStep5 = 4690;

// The largest tick count per model (model 20 takes model 2's limit: its cameras are built and
// converted like model 2's).
uint32_t maxTicks(int32_t model)
{
    switch (model) {
    case 0:
    case 1:
        return 0xFFFFF;
    case 4:
        return 0xFFFFFF;
    case 5:
        return 0xFA00FFFF;
    default:
        return 0x3FFFFF;
    }
}

bool isLineModel(int32_t model) { return model == 2 || model == 3 || model == 19 || model == 20; }

bool validMode1(int32_t mode) { return mode >= 0 && mode < int32_t(kT1.size()); }

uint32_t clamp(int64_t ticks, int32_t model) { return uint32_t(std::min<int64_t>(ticks, maxTicks(model))); }

// The line length of model 4 for a line index and the line parameter b.
uint32_t readoutLineTicks(uint32_t index, uint32_t b)
{
    uint32_t extra = 0;
    uint32_t c = 0;
    if (index == 1 && 140 < 2 * b && 2 * b <= 1312) {
        extra = (1313 - 2 * b) / 2;
    } else if (index == 3) {
        index = 2;
    } else if (index != 1 && index != 2) {
        index = 0;
        if (b < 632 || b >= 992) {
            if (b >= 452 && b <= 631) {
                extra = 636 - b;
            } else if (b >= 362 && b <= 451) {
                extra = 531 - b;
            } else if (b >= 352 && b <= 361) {
                extra = 169;
            }
            c = b < 352 ? 132 : 0;
        } else {
            c = b - 631;
        }
    }
    const uint32_t minimum = kMinBase4[index] + index * 316 + c + 316;
    const uint32_t length = kLines4[index] + b + extra;
    return std::max(minimum, length);
}

uint32_t lineLength4(const TimingParams& params)
{
    const uint32_t index = (params.mode >= 1 && params.mode <= 4) ? uint32_t(params.mode - 1) : 0;
    return readoutLineTicks(index, params.lineParam);
}

// Row 8's alignment offset.
uint32_t offset5(uint32_t p, uint32_t q, int32_t row)
{
    if (row != 8) {
        return 0;
    }
    if (p + q >= kAlignStart5) {
        return ((p + q - kAlignStart5) / kAlignStep5) * kAlignStep5 + kAlignStart5 - q;
    }
    return kAlignStart5 - q;
}

// A clock count of model 5 put on its row's grid.
uint32_t quantise5(uint32_t v, uint32_t offset, int32_t row)
{
    if (row < 0 || row > 8) {
        return 0;
    }
    if (row == 8) {
        v += offset;
    }
    const Readout5& readout = kReadout5[row];
    const uint32_t x0 = v + readout.step[0] - 1;
    const uint32_t x1 = v + readout.step[1] - 1;
    const int k = x0 < readout.base[0] ? 1 : 0;
    const uint32_t x = k ? x1 : x0;
    const uint32_t base = readout.base[k];
    const uint32_t h = readout.step[k];
    const uint32_t g = readout.group[k];
    const uint32_t n = x < base ? 0 : (x - base) / h;
    uint32_t result = base + h * (g * (n / g) + std::min(n % g, g - 2));
    if (row == 8) {
        result -= offset;
    }
    return result;
}

int32_t row5(int32_t mode) { return (mode >= 0 && mode < int32_t(kRow5.size())) ? kRow5[mode] : -1; }

}  // namespace

uint32_t MicroSecondsToTicks(uint32_t us, const TimingParams& params)
{
    const int32_t speed = params.speed;
    if (params.model != 1 && speed != 0 && speed != 1) {
        return 0;
    }
    switch (params.model) {
    case 0:
        return clamp((int64_t(us) * 12288 - 2207000) / 2288000, 0);
    case 1:
        if (!validMode1(params.mode)) {
            return 0;
        }
        return clamp(((1447 - kT1[params.mode]) * 1000 + int64_t(us) * 18432) / 2894000, 1);
    case 4: {
        const uint64_t length = lineLength4(params);
        const uint64_t capped = std::min<uint32_t>(us, 3000000);
        return clamp(int64_t((kClock4 * capped + length * 500) / (length * 1000)), 4);
    }
    case 5: {
        const int32_t row = row5(params.mode);
        // Held at the model's limit, which the grid cannot exceed either.
        const uint32_t v = clamp(int64_t((kClock5 * us + 500) / 1000), 5);
        return clamp(quantise5(v, offset5(params.p, params.q, row), row), 5);
    }
    default: {
        if (!isLineModel(params.model)) {
            return 0;
        }
        const uint64_t raw = (uint64_t(us) * kClock23[speed] + 500) / 1000;
        return raw < 2303 ? 0 : clamp(int64_t((raw - 1407) / 1791), params.model);
    }
    }
}

uint32_t TicksToMicroSeconds(uint32_t ticks, const TimingParams& params)
{
    const int32_t speed = params.speed;
    if (params.model != 1 && speed != 0 && speed != 1) {
        return 0;
    }
    switch (params.model) {
    case 0:
        return uint32_t((uint64_t(ticks) * 2288000 + 3357144) / 12288);
    case 1:
        if (!validMode1(params.mode)) {
            return 0;
        }
        return uint32_t(((uint64_t(kT1[params.mode]) + uint64_t(ticks) * 2894) * 1000 + 9216) / 18432);
    case 4:
        return uint32_t((uint64_t(lineLength4(params)) * 1000 * ticks + kHalf4) / kClock4);
    case 5: {
        const int32_t row = row5(params.mode);
        const uint32_t c = quantise5(ticks, offset5(params.p, params.q, row), row);
        return uint32_t((uint64_t(c) * 1000 + 500) / kClock5);
    }
    default:
        if (!isLineModel(params.model)) {
            return 0;
        }
        return uint32_t(((uint64_t(ticks) * 1791 + 2303) * 1000 + kHalf23[speed]) / kClock23[speed]);
    }
}

}  // namespace vyk::camera
