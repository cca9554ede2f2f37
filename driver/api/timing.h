#pragma once

// Exposure timing: conversions between milliseconds, microseconds and nanoseconds and the
// camera clocks (plain ticks, lines or Tt pairs), per internal camera type, readout speed
// (0 or 1) and acquisition mode. Conversions return values, not result codes; an unsupported
// type, speed or mode gives 0.
//
// The arithmetic is that of the cameras' firmware and of the application's own copy of these
// formulas: integer division truncates, the products noted as 64-bit are computed in 64 bits
// and every other step is unsigned 32-bit and wraps. Keep it so: both sides must agree on
// every tick.

#include "driver/api/PuxIF.h"
#include "driver/api/pux.h"

#include <array>
#include <cstdint>

namespace vyk::driver {

// Clock ticks per millisecond and their halves (the rounding terms), per readout speed.
namespace timing {
using PerSpeed = std::array<uint32_t, 2>;
inline constexpr PerSpeed kClock23{12288, 24576};  // types 2, 3, 19 and 20
inline constexpr PerSpeed kHalf23{6144, 12288};
inline constexpr PerSpeed kClock4{36864, 36864};
inline constexpr PerSpeed kHalf4{18432, 18432};
inline constexpr PerSpeed kClock5{32768, 32768};
inline constexpr PerSpeed kHalf5{16384, 16384};
inline constexpr PerSpeed kClock1718{12288, 24576};  // types 17 and 18

constexpr bool ValidSpeed(int32_t speed) { return speed == 0 || speed == 1; }
constexpr bool IsLineType(int32_t type) { return type == 2 || type == 3 || type == 19 || type == 20; }
}  // namespace timing

// ---- Limits and the catalogue's mode numbering ----------------------------------------------

// The largest tick count of a type at a speed; 0 for an unknown type or speed.
uint32_t MaxTicksOfType(int32_t type, int32_t speed);

// The catalogue's mode-row numbering (ModeRowIndex, ModeFromRowIndex, the binning table),
// built on first use so that conversions work before the driver is initialised.
int32_t TimingRowOfMode(int32_t type, int32_t mode);
int32_t TimingModeOfRow(int32_t type, int32_t row);
// The binning factor of a mode row; 1 for a row that has none.
uint32_t TimingBinningFactor(int32_t row);

// The binning correction of the binned rows: (ticks + a) / n; other rows keep the ticks.
uint64_t ApplyBinningCorrection(int32_t row, uint64_t ticks);

// ---- Plain ticks and lines ------------------------------------------------------------------

// Microseconds of a line count of types 2, 3, 19 and 20 (64-bit).
uint64_t TicksToMicroSeconds23(uint32_t ticks, int32_t speed);

// Ticks of milliseconds: types 0-3, 19, 20; type 4 with p as its line parameter; type 5 with
// its readout values p and q.
uint32_t MSecToTicksByType(int32_t type, uint32_t ms, int32_t mode, int32_t speed, uint32_t p, uint32_t q);
uint32_t MSecToTicksForGuid(CameraGuid guid, uint32_t ms, int32_t mode, int32_t speed);

// Milliseconds of ticks for types 0-3, 19 and 20.
uint32_t TicksToMSecByType(int32_t type, uint32_t ticks, int32_t mode, int32_t speed);
uint32_t TicksToMSecForGuid(CameraGuid guid, uint32_t ticks, int32_t mode, int32_t speed);

// Ticks of microseconds for types 0-3, 19 and 20 before any limit (type 1 at speed 1).
uint64_t MicroSecondsToTicksUnclamped(uint32_t us, int32_t type, int32_t mode, int32_t speed);
// The same clamped to the type's limit; WithOffset adds type 4 with its line parameter.
uint32_t MicroSecondsToTicksByType(uint32_t us, int32_t type, int32_t mode, int32_t speed);
uint32_t MicroSecondsToTicksWithOffset(uint32_t us, int32_t type, int32_t mode, int32_t speed, uint32_t lineParam);

// Microseconds of ticks: types 0-3, 19, 20; WithOffset adds type 4.
uint32_t TicksToMicroSecondsByType(uint32_t ticks, int32_t type, int32_t mode, int32_t speed);
uint32_t TicksToMicroSecondsWithOffset(uint32_t ticks, int32_t type, int32_t mode, int32_t speed, uint32_t lineParam);

// The arguments of the type-5 conversions: a time or a tick count with the camera's two
// readout values.
struct TimingRecord {
    uint32_t value;  // microseconds or ticks
    int32_t type;
    int32_t mode;
    int32_t speed;
    uint32_t p;
    uint32_t q;
};

// Microseconds of ticks: types 0-3, 19, 20 as TicksToMicroSecondsWithOffset with line
// parameter 0; type 5 on its quantised grid; others 0.
uint32_t TicksToMicroSecondsForRecord(const TimingRecord& record);

// ---- Type 4: lines of a variable length -----------------------------------------------------

// The line length of a line index (0-3) and line parameter; minimum, when given, receives the
// shortest line the index allows.
uint32_t ReadoutLineTicks(int32_t index, uint32_t lineParam, uint32_t* minimum = nullptr);
// The line index of a mode (modes 1-4) or of a mode row (rows 44-47); 0 for any other.
int32_t LineIndexOfMode(int32_t mode);
int32_t LineIndexOfRow(int32_t row);

uint32_t MSecToTicksType4(int32_t mode, uint32_t ms, int32_t type, int32_t speed, uint32_t lineParam);
uint32_t MSecToTicksType4ForGuid(CameraGuid guid, uint32_t ms, int32_t mode, int32_t speed, uint32_t lineParam);

// ---- Type 5: clocks on a quantised grid ----------------------------------------------------

// The readout row of a mode (modes 0-8); -1 for any other.
int32_t Type5RowOfMode(int32_t mode);
uint32_t Type5Offset(uint32_t p, uint32_t q, int32_t row);
// v moved onto the readout row's grid; a row outside 0-8 gives 0.
uint32_t Type5Quantise(uint32_t v, uint32_t offset, uint32_t q, int32_t row);

// Clocks of a time in microseconds at a speed, held at the type's tick limit (which the grid
// cannot exceed either); 0 for an unknown speed.
uint32_t Type5Clocks(uint32_t us, int32_t speed);
uint32_t TimeToTicksType5(const TimingRecord& record);
uint32_t MSecToTicksType5(uint32_t ms, int32_t mode, int32_t speed, uint32_t p, uint32_t q);

// ---- Tt pairs ------------------------------------------------------------------------------

Tt TicksToTt(uint64_t ticks);
uint64_t TtToTicks(uint32_t stdTicks, uint32_t addTicks);
// The register form: the count of whole lines and the clocks that the last line lacks.
Tt TicksToTtComplement(uint64_t ticks);
Tt MicroSecondsToTtBySpeed(uint64_t us, int32_t speed);
uint64_t TtToNanoSecondsBySpeed(uint32_t stdTicks, uint32_t addTicks, int32_t speed);
uint32_t TtToMicroSecondsBySpeed(uint32_t stdTicks, uint32_t addTicks, int32_t speed);
uint32_t TtToMSecBySpeed(uint32_t stdTicks, uint32_t addTicks, int32_t speed);

// The conversions behind the six Tt exports; valid says that the camera takes pairs.
Tt MSecToTtByType(int32_t type, bool valid, uint32_t ms, int32_t mode, int32_t speed, bool corr);
uint32_t TtToMSecByType(int32_t type, bool valid, uint32_t stdTicks, uint32_t addTicks, int32_t mode, int32_t speed);
uint32_t TtToMicroSecondsByType(int32_t type, uint32_t stdTicks, uint32_t addTicks, int32_t mode, int32_t speed);
Tt MicroSecondsToTtByType(int32_t type, bool valid, uint32_t us, int32_t mode, int32_t speed, bool corr);
Tt NanoSecondsToTtByType(int32_t type, bool valid, uint64_t ns, int32_t mode, int32_t speed, bool corr);
uint64_t TtToNanoSecondsByType(int32_t type, bool valid, uint32_t stdTicks, uint32_t addTicks, int32_t speed);

// The internal type of a handle and whether it takes pairs: types 2, 3 and 20 of the newer
// hardware generation (bit 15 of the low half), and type 19.
struct TtClass {
    int32_t type;
    bool valid;
};
TtClass ClassifyForTt(CameraGuid guid);

// ---- Waiting for an image ------------------------------------------------------------------

// Milliseconds to wait for an image of the description: a × b for the exposure plus terms
// for the image's size, and never less than the wait floor.
uint32_t ImageWaitTimeout(const puxImgInfo& imgInfo, uint32_t a, uint32_t b);
// The wait floor: 0 (none) unless set. The formula assumes frames take their real time; test
// runs under a slow instrumentation set a floor (VYK_PUX_IMAGE_WAIT_FLOOR_MS, read when the
// driver starts). A met wait still ends at once.
void SetImageWaitFloor(uint32_t ms);
// The floor VYK_PUX_IMAGE_WAIT_FLOOR_MS names: its decimal milliseconds up to ten minutes, else 0.
uint32_t ImageWaitFloorFromEnvironment();

}  // namespace vyk::driver
