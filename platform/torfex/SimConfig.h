#pragma once

#include "platform/torfex/TorfexControl.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace vyk::torfex {

// What the USB sections of the configuration file named by VYK_SIM_CONFIG set (the file the
// FireWire simulator reads too): [torfex] with "nocameras", "shortfall" and the version words
// the library and its driver answer ("libraryversion", "driverversion": major << 16 | minor), one
// [torfex.camera...] section per camera, and [torfex.faults] with "TorFEX_Name[.nth] =
// last error". A camera section's "unplug_after_ms" and "replug_after_ms" script its removal.
// Without a file, or without camera sections: one colour camera.
struct SimConfig {
    struct Fault {
        int function;
        int nth;  // 0 every call
        std::uint32_t lastError;
    };

    // A camera the simulator unplugs by itself, and plugs in again when replugAfterMs is later
    // still: both counted from the camera's first open ("unplug_after_ms", "replug_after_ms").
    struct PlugTimes {
        std::uint32_t unitId;
        std::uint32_t unplugAfterMs;
        std::uint32_t replugAfterMs;  // 0: it stays away
    };

    std::vector<TorFexSimCamera> cameras;
    std::vector<PlugTimes> plugTimes;
    std::vector<Fault> faults;
    std::uint32_t shortfall = 0;
    std::uint32_t libraryVersion = 0x00040002;
    std::uint32_t driverVersion = 0x00030001;

    static TorFexSimCamera defaultCamera();
    static SimConfig defaults();
    static SimConfig fromText(std::string_view iniText);
    // The file named by VYK_SIM_CONFIG, or the defaults when it is unset or unreadable.
    static SimConfig fromEnvironment();
};

}  // namespace vyk::torfex
