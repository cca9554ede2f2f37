#pragma once

// The exposure state of one camera object: the requested time, the ticks it gives for the
// current mode row and readout speed, and the microseconds those ticks give back. The owning
// camera fills the type and its limits; client calls and frame handling on other threads
// share the state, so its owner serialises every use (the type takes no lock).

#include <array>
#include <cstdint>

namespace vyk::driver {

struct ExposureTiming {
    static constexpr uint32_t kNoTime = 0xFFFFFFFF;

    uint32_t Time = kNoTime;      // requested exposure in microseconds
    uint32_t EffectiveTime = 0;   // microseconds that the ticks give back
    uint32_t Ticks = 0;
    int32_t ModeRow = 0;          // mode-row index of the current mode
    int32_t Speed = 0;
    int32_t LineParam = 0;        // the line parameter of type 4
    uint32_t Type = 0;
    std::array<uint32_t, 2> MaxTicks{};  // per speed
    uint32_t ReadoutP = 0;        // the two readout values of type 5
    uint32_t ReadoutQ = 0;
    uint8_t spare0 = 0;
    bool BinningCorrection = false;
    uint8_t TtMode = 0;           // non-zero: the camera takes Tt pairs
    uint8_t spare1 = 0;
    uint32_t LongLine = 0;        // types 17 and 18

    // Stores a requested time and computes its ticks at mode row 0 and speed 0; returns the
    // microseconds those ticks give back (kNoTime only clears the ticks).
    uint32_t SetTime(uint32_t us);
    // Stores a requested time and recomputes it for the stored mode row and speed.
    uint32_t Refresh(uint32_t us);
    // The ticks of the stored time for a mode row and speed; stores ticks, row and speed.
    uint32_t Recalculate(int32_t row, int32_t speed);
    uint32_t GetTicks();
    uint32_t GetMicroSeconds();
    // Microseconds of ticks for a mode row and speed, times the row's binning factor when asked.
    uint32_t TicksForMode(int32_t row, int32_t speed, uint32_t ticks, bool withBinning) const;
    // The ticks of type 4; 0 for a line parameter of 0.
    uint32_t TicksType4(int32_t row, int32_t speed, int32_t lineParam);
    // The ticks (types 0, 1 and 4) or the Tt pair (types 2, 3, 19, 20) of the stored time;
    // false for the other types.
    bool GetTicksAndTime(uint32_t& low, uint32_t& high, uint8_t ttMode, int32_t row, int32_t speed, int32_t lineParam);
    uint32_t TicksToMicroSecondsBinned(uint32_t ticks) const;
    // The time that Refresh turns back into the ticks at the stored mode row and speed: the
    // ticks held at the speed's limit, in microseconds with the binning correction when it is
    // on, held as SetTime holds types 4 and 5; never kNoTime.
    uint32_t ComputeLimits(uint32_t ticks) const;

    // Types 17 and 18: microseconds to ticks and back, for a mode id and speed.
    uint32_t ToTicks(uint32_t us, int32_t speed, int32_t mode) const;
    uint32_t TicksToTime(uint32_t ticks, int32_t mode, int32_t speed) const;
    uint32_t TicksToTimeForMode(uint32_t ticks) const;

private:
    int32_t ModeOfRow(int32_t row) const;
    uint64_t LineLength1718(int32_t speed) const;
    uint32_t MicroSecondsOfTicks(int32_t row, int32_t speed, uint32_t ticks, bool quantised) const;
    uint32_t LimitTicks(uint32_t ticks, int32_t speed) const;
};

}  // namespace vyk::driver
