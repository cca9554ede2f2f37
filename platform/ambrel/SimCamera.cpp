#include "platform/ambrel/SimCamera.h"

#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>
#include <cstring>
#include <string>

namespace vyk::ambrel {

namespace {

// The camera's own firmware: as new as the firmware data the driver holds for the default
// model, so that an attended start with the default camera asks no firmware question.
constexpr std::uint8_t kFirmwareMajor = 3;
constexpr std::uint8_t kFirmwareMinor = 1;

std::vector<std::uint8_t> versionReply(int selector)
{
    std::vector<std::uint8_t> reply(AMBR_REPLY_BYTES, 0);
    reply[0] = 11;
    reply[2] = selector == 1 ? 0x82 : 0;  // the FPGA part: loadable, type 2
    reply[3] = static_cast<std::uint8_t>(selector);
    reply[4] = 1;
    reply[5] = static_cast<std::uint8_t>(selector);
    reply[8] = 5;
    reply[9] = 3;
    reply[10] = 2024 & 0xFF;
    reply[11] = 2024 >> 8;
    const std::string text = "Simulated part " + std::to_string(selector);
    std::memcpy(reply.data() + 12, text.c_str(), text.size() + 1);
    return reply;
}

// Frame features a plausible colour camera reports: readout, binning, gains, exposure ticks
// (48 and 49), signal lines and the sensor window.
std::vector<SimFeature> defaultFeatures()
{
    return {{0, 0, 0xFFFF, 0xFFFF, 0},      {1, 0x1100, 0x4400, 0xFF00, 0x1100}, {2, 0, 0xFFFF, 0xFFFF, 0},
            {3, 0, 0x0FFF, 0x0FFF, 0},      {4, 0, 3, 3, 0},                     {5, 0, 1023, 0xFFFF, 256},
            {7, 0, 1023, 0xFFFF, 256},      {16, 0, 0x7FF, 0x7FF, 0},            {24, 0, 0x2F, 0x2F, 0},
            {48, 1, 0xFFFF, 0xFFFF, 100},   {49, 0, 0xFFFF, 0xFFFF, 0},
            {26, 0, 0xFFFF, 0xFFFF, 0},     {28, 0, 0xFFFF, 0xFFFF, 0},          {44, 1, 0xFFFF, 0xFFFF, 100},
            {45, 0, 0xFFFF, 0xFFFF, 0},     {64, 0, 2080, 0xFFFF, 0},            {65, 0, 1542, 0xFFFF, 0},
            {66, 0, 2080, 0xFFFF, 2080},    {67, 0, 1542, 0xFFFF, 1542}};
}

// The sensor's clock: 12288 exposure ticks take 2.288 s, and every exposure has a fixed part
// of 3357144 / 12288 us for the reset of the pixels.
constexpr double kTickUs = 2288000.0 / 12288.0;
constexpr double kExposureBaseUs = 3357144.0 / 12288.0;
// The analogue amplifier: each code step above the reference code is 0.001765 decades.
constexpr double kGainDecadesPerStep = 0.001765;
constexpr std::int32_t kExposureLow = 48;
constexpr std::int32_t kExposureHigh = 49;

}  // namespace

void SimCamera::setFeatures(std::vector<SimFeature> table)
{
    features = std::move(table);
    for (std::vector<std::int32_t>& set : sets) {
        set.clear();
        for (const SimFeature& feature : features) {
            set.push_back(feature.value);
        }
    }
}

SceneLook SimCamera::sceneLook(std::int32_t set) const
{
    SceneLook look;
    const bool validSet = set >= 0 && set < kFeatureSets;
    bool hasExposure = false;
    std::uint32_t ticks = 0;
    for (std::size_t i = 0; i < features.size(); ++i) {
        const SimFeature& feature = features[i];
        if (feature.id == 66 && feature.maximum > 0) {
            look.sensorWidth = look.width = feature.maximum;
        }
        if (feature.id == 67 && feature.maximum > 0) {
            look.sensorHeight = look.height = feature.maximum;
        }
        const std::vector<std::int32_t>& values = sets[validSet ? static_cast<std::size_t>(set) : 0];
        if (!validSet || i >= values.size()) {
            continue;
        }
        const auto half = static_cast<std::uint32_t>(values[i]) & 0xFFFF;
        if (feature.id == kExposureLow) {
            hasExposure = true;
            ticks |= half;
        } else if (feature.id == kExposureHigh) {
            ticks |= half << 16;
        }
    }
    look.mosaic = colour ? simulation::Mosaic::RGGB : simulation::Mosaic::Mono;
    look.still = stillScene;
    if (hasExposure) {
        look.exposureTicks = ticks;
        look.exposureMs = (ticks * kTickUs + kExposureBaseUs) / 1000.0;
    }
    const AmbrSimRegisters& r = registers.state();
    const int steps = (r.Gain[0].Code & 0x3FF) - (r.Gain[1].Code & 0x3FF);
    look.gain = std::pow(10.0, steps * kGainDecadesPerStep);
    return look;
}

void setFirmwareVersion(SimCamera& camera, std::uint8_t major, std::uint8_t minor)
{
    std::vector<std::uint8_t>& reply = camera.replies[{11, 0}];
    reply.resize(AMBR_REPLY_BYTES, 0);
    reply[4] = major;
    reply[5] = minor;
}

SimCamera makeDefaultCamera(std::uint64_t id, bool colour)
{
    SimCamera camera;
    camera.id = id;
    camera.colour = colour;
    std::vector<std::uint8_t> capability(AMBR_REPLY_BYTES, 0);
    capability[0] = 10;
    capability[2] = 4;
    capability[4] = 3 << 3;
    camera.replies[{10, -1}] = capability;
    for (int selector = 0; selector <= 7; ++selector) {
        camera.replies[{11, selector}] = versionReply(selector);
    }
    setFirmwareVersion(camera, kFirmwareMajor, kFirmwareMinor);
    // Reply words from byte 4; command 83 answers a 23-bit word in bytes 4 to 6.
    const auto words = [](std::uint8_t code, std::initializer_list<std::uint32_t> values) {
        std::vector<std::uint8_t> reply(AMBR_REPLY_BYTES, 0);
        reply[0] = code;
        std::size_t at = 4;
        for (const std::uint32_t value : values) {
            for (int i = 0; i < 4; ++i) {
                reply[at++] = static_cast<std::uint8_t>(value >> (8 * i));
            }
        }
        return reply;
    };
    camera.replies[{83, 13}] = words(83, {1200});
    camera.replies[{83, 14}] = words(83, {300});
    camera.replies[{'3', 0}] = words('3', {250, 1, 10});
    camera.replies[{'4', 1}] = words('4', {2, static_cast<std::uint32_t>(-1), 3, 0, 2});
    camera.configWords = {0, 1, 0};
    camera.setFeatures(defaultFeatures());
    return camera;
}

void makeScanningCamera(SimCamera& camera, char variant)
{
    std::vector<std::uint8_t> info(32, 0);
    info[26] = static_cast<std::uint8_t>(variant);
    camera.memory[{85, 0}] = info;
    // Per layout: shots per side, flag byte offset (the pairs follow it).
    static constexpr std::pair<int, std::size_t> kLayouts[] = {{2, 4}, {3, 13}, {4, 32}, {5, 65}, {6, 116}};
    std::vector<std::uint8_t> block(256, 0);
    for (const auto& [side, flag] : kLayouts) {
        const double step = 128.0 / side;
        const int shots = side * side;
        for (int e = 0; e < shots; ++e) {
            // The last grid cell first, each one step in from the low corner.
            const int cell = shots - 1 - e;
            block[flag + 1 + 2 * static_cast<std::size_t>(e)] = static_cast<std::uint8_t>(72 + step + (cell % side) * step);
            block[flag + 2 + 2 * static_cast<std::size_t>(e)] = static_cast<std::uint8_t>(72 + step + (cell / side) * step);
        }
        block[flag] = side == 5 ? 0 : 2;
    }
    camera.memory[{96, 0}] = block;
}

}  // namespace vyk::ambrel
