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

    int mode = AMBR_SIM_MODE_SIMULATOR;
    std::vector<SimCamera> cameras;
    std::vector<Fault> faults;

    static SimConfig defaults();
    static SimConfig fromText(std::string_view iniText);
    // The file named by VYK_SIM_CONFIG, or the defaults when it is unset or unreadable.
    static SimConfig fromEnvironment();
};

// The number of a function by its name ("Ambr_Init" -> 1), 0 when unknown.
int functionByName(std::string_view name);

}  // namespace vyk::ambrel
