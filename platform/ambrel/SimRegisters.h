#pragma once

#include "platform/ambrel/Ambrel.h"
#include "platform/ambrel/AmbrelControl.h"

#include <cstdint>
#include <vector>

namespace vyk::ambrel {

// The registers of a simulated camera that commands change and read back: the control register
// (command 79: trigger output, scanning unit, cooling), the current and reference gain pairs
// (81 writes, 82 reads), the Peltier (3) and the scanning unit's position (23).
class SimRegisters {
public:
    static constexpr std::uint8_t kControlCommand = 79;
    static constexpr std::uint8_t kGainWrite = 81;
    static constexpr std::uint8_t kGainRead = 82;
    static constexpr std::uint8_t kPeltierCommand = 3;
    static constexpr std::uint8_t kScanPositionCommand = 23;

    // Answers one of these commands into the reply (its code already echoed); false for any
    // other command.
    bool answer(const AmbrCommandBlock& block, std::vector<std::uint8_t>& reply);

    const AmbrSimRegisters& state() const { return state_; }
    void setState(const AmbrSimRegisters& state) { state_ = state; }

private:
    AmbrSimRegisters state_{0x55, {{0, 0}, {0, 0}}, 0, 0, 255, 255};
};

}  // namespace vyk::ambrel
