#pragma once

#include "platform/ambrel/Ambrel.h"
#include "platform/ambrel/BootLoader.h"
#include "platform/ambrel/FrameSource.h"
#include "platform/ambrel/SimRegisters.h"

#include <array>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace vyk::ambrel {

inline std::uint64_t cameraId(std::uint32_t lo, std::uint32_t hi) { return (std::uint64_t{hi} << 32) | lo; }
inline std::uint32_t idLow(std::uint64_t id) { return static_cast<std::uint32_t>(id); }
inline std::uint32_t idHigh(std::uint64_t id) { return static_cast<std::uint32_t>(id >> 32); }

// The id of a camera: vendor in the top 24 bits, then a 24-bit model code, then the unit.
inline std::uint64_t makeCameraId(std::uint32_t vendor, std::uint32_t model, std::uint32_t unit)
{
    const std::uint32_t hi = (vendor << 8) | ((model >> 16) & 0xFF);
    const std::uint32_t lo = ((model & 0xFFFF) << 16) | (unit & 0xFFFF);
    return cameraId(lo, hi);
}

// One frame feature of a camera: its id, range, field mask and the value every set starts with.
struct SimFeature {
    std::int32_t id;
    std::int32_t minimum;
    std::int32_t maximum;
    std::int32_t mask;
    std::int32_t value;
};

// One simulated camera on the bus.
struct SimCamera {
    static constexpr int kFeatureSets = 40;
    static constexpr int kMaxFrameBuffers = 80;

    std::uint64_t id = 0;
    bool colour = true;
    bool connected = false;
    bool loader = false;  // connected to its boot loader for a firmware upload
    AmbrConnectionCallback connectionCallback = nullptr;
    intptr_t connectionUser = 0;
    std::int32_t transferMode = -1;  // -1 while no frame transfer is open
    std::int32_t transferSets = 1;   // entries of the open frame transfer: the sequence's length
    // What an opened frame transfer reports per frame: the default sensor's 12-bit samples after
    // the 20-word header.
    std::uint32_t frameBytes = 2080u * 1542u * 2u + 40u;
    // The last accepted acquisition start as it was handed in, and whether it still runs.
    bool started = false;
    bool acquiring = false;
    AmbrAcquisition acquisition{};
    std::int32_t startHoldMs = 0;  // Ambr_StartAcquisition waits this long before it answers
    FrameScript frames;            // how a started acquisition's frames are reported
    bool stillScene = false;       // unscripted frames: no drift, the same noise in every frame
    std::int32_t frameRequests = 0;  // made while no acquisition ran; the next start takes them
    std::int32_t fpgaStatus = 2;     // 0 empty, 1 not loadable, 2 loaded
    std::uint32_t fpgaBytes = 0;     // size of a complete bitstream write, 0 any
    // Memory areas by (area, sub-area); a read beyond the contents gives zeros.
    std::map<std::pair<std::int32_t, std::int32_t>, std::vector<std::uint8_t>> memory;
    // Command replies by (code, selector); selector -1 answers every selector.
    std::map<std::pair<std::int32_t, std::int32_t>, std::vector<std::uint8_t>> replies;
    std::vector<SimFeature> features;
    std::vector<std::int32_t> configWords;
    std::array<std::vector<std::int32_t>, kFeatureSets> sets;  // values in the order of `features`
    BootLoader bootLoader;
    SimRegisters registers;

    // Replaces the feature table; every set starts with the features' values.
    void setFeatures(std::vector<SimFeature> table);
    // How unscripted frames taken with a feature set show the scene: the sensor is the widest
    // window the features allow (66 and 67), colour cameras carry a red-first mask; the
    // exposure is the set's ticks (48 the low, 49 the high half) on the sensor's clock and the
    // gain that of the current gain register against the reference one. A camera without an
    // exposure feature, or a set out of range, keeps the look's defaults.
    SceneLook sceneLook(std::int32_t set) const;
};

// A plausible camera: version replies, an FPGA with both capabilities, a feature table, the
// type-5 timing registers (command 83), a temperature of 25.0 (command '3': 250 * 1 / 10) and
// a second measured value of 2.5 (command '4': (0 * 4 + 3 * 2 + -1) / 2).
SimCamera makeDefaultCamera(std::uint64_t id, bool colour);

// The camera's own firmware version: bytes 4 and 5 of its reply to version command 11, selector 0.
void setFirmwareVersion(SimCamera& camera, std::uint8_t major, std::uint8_t minor);

// A micro-scanning camera of a variant letter ('M', 'C' or 'F'): the letter at byte 26 of its
// information block (area 85), and area 96 holds a calibrated scanner positions block, every
// layout's grid between 72 and 200 with the flag byte 2 (the 25-shot layout 0).
void makeScanningCamera(SimCamera& camera, char variant);

}  // namespace vyk::ambrel
