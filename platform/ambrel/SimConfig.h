#pragma once

#include "platform/ambrel/AmbrelControl.h"
#include "platform/ambrel/SimCamera.h"

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

namespace vyk::ambrel {

// What the optional configuration file named by VYK_SIM_CONFIG sets: the mode, the cameras
// on the bus and scripted results. Without a file: simulator mode with one colour camera.
struct SimConfig {
    struct Fault {
        int function;
        int nth;  // 0 every call
        std::int32_t result;
    };

    // A camera the simulator unplugs by itself, and plugs in again when replugAfterMs is later
    // still: both counted from the camera's first connection ("unplug_after_ms",
    // "replug_after_ms" of its section).
    struct PlugTimes {
        std::uint64_t id;
        bool colour;
        std::uint32_t unplugAfterMs;
        std::uint32_t replugAfterMs;  // 0: it stays away
    };

    int mode = AMBR_SIM_MODE_SIMULATOR;
    std::vector<SimCamera> cameras;
    std::vector<PlugTimes> plugTimes;
    std::vector<Fault> faults;

    static SimConfig defaults();
    static SimConfig fromText(std::string_view iniText);
    // The file named by VYK_SIM_CONFIG, or the defaults when it is unset or unreadable.
    static SimConfig fromEnvironment();
};

// The number of a function by its name ("Ambr_Init" -> 1), 0 when unknown.
int functionByName(std::string_view name);

}  // namespace vyk::ambrel
