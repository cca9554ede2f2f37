#pragma once

#include "platform/ambrel/Ambrel.h"
#include "platform/ambrel/AmbrelControl.h"

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace vyk::ambrel {

// The boot loader of a simulated camera and the commands around a firmware upload: entering
// the loader drops the application's connection, and the camera is away for a while (or
// until a bus reset) before its loader, or after a restart its application, can be
// connected again. Flash writes are handed back for the simulator's log.
class BootLoader {
public:
    BootLoader();

    void configure(const AmbrSimLoader& config) { config_ = config; }
    const AmbrSimLoader& config() const { return config_; }
    // A fault answers a command code until it is cleared (kind AMBR_SIM_FAULT_NONE).
    void setFault(std::int32_t code, std::int32_t kind, std::int32_t value);
    // The fault scripted for a command code: its reply written (echo or status), and the
    // driver result it answers; nothing without a fault.
    std::optional<std::int32_t> fault(std::int32_t code, std::vector<std::uint8_t>& reply) const;
    // Whether a connection can be made now.
    bool away(std::int64_t nowMs) const { return waitingForReset_ || nowMs < backAtMs_; }
    // The loader runs in place of the application: only the loader can be connected.
    bool running() const { return running_; }
    void busReset() { waitingForReset_ = false; }

    // What the camera answers to one of the commands around an upload; nothing for any other
    // command. `loaderConnected` tells whether the driver is connected to the loader.
    // `dropConnection` is set when the camera leaves the bus to restart; a 241 write is
    // returned in `flash`.
    struct Answer {
        std::int32_t result = AMBR_OK;
        bool dropConnection = false;
    };
    std::optional<Answer> answer(const AmbrCommandBlock& block, bool loaderConnected, std::int64_t nowMs,
                                 std::vector<std::uint8_t>& reply, std::optional<AmbrSimFlashWrite>& flash);

private:
    void restart(bool intoLoader, std::int64_t nowMs);

    AmbrSimLoader config_{};
    struct Fault {
        std::int32_t kind;
        std::int32_t value;
    };
    std::map<std::int32_t, Fault> faults_;
    bool running_ = false;
    bool waitingForReset_ = false;
    std::int64_t backAtMs_ = 0;
};

}  // namespace vyk::ambrel
