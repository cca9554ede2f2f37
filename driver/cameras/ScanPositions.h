#pragma once
// The micro-scanning cameras' positions block (256 bytes read from camera memory): for each
// shot layout a flag byte and the shots' (x, y) byte pairs; a layout with flag 0 is unusable.
// Position 255 on both axes is the unit's rest position.
#include "driver/cameras/SignalSets.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace vyk::driver {

constexpr int32_t kScanPositionsSize = 256;
constexpr uint8_t kScanRestPosition = 255;

struct ScanLayout {
    int32_t shots;
    int32_t side;
    int32_t flagOffset;
    int32_t pairsOffset;
};

// The five layouts, 4 to 36 shots.
std::span<const ScanLayout> ScanLayouts();
// The layout of a shot count, or null.
const ScanLayout* FindScanLayout(int32_t shots);
// The scan layout code of the camera access library: 4 shots 1, 9 2, 16 3, 36 4, else 0.
int32_t ScanLayoutCode(int32_t shots);
// The shot count of a layout code, 0 for another code.
int32_t ShotsOfLayoutCode(int32_t code);

struct ScanPosition {
    int32_t x;
    int32_t y;
};

// n × n grid positions between xa and xb, ya and yb (n below 2 counts as 2) in the given shot
// order; flags bit 0 and bit 1 shift x and y by one step.
std::vector<ScanPosition> GridPositions(int32_t order, int32_t xa, int32_t xb, int32_t ya, int32_t yb, int32_t n,
                                        int32_t flags);
// The positions the cameras are calibrated to by default: every layout's grid, flags 2 except
// for the 25-shot layout, which stays unusable.
void DefaultScanPositions(std::span<uint8_t, kScanPositionsSize> block);

// The scan's progress in percent of step of total, counting four steps of assembly.
int32_t ScanProgressPercent(int32_t step, int32_t total);

// Writes the scanner signals of each shot of the layout into the table's rows (configuration
// word, own and next position, exposure): the layout's flag byte, or 0 for an unknown or
// unusable layout. Shots beyond the table's rows are left out.
int32_t BuildScanSignals(SignalSetTable& table, int32_t layoutCode, int32_t exposure,
                         std::span<const uint8_t, kScanPositionsSize> block, uint32_t configWord);

// A client's calibration record: its positions' flag byte at 40 and its (x, y) pairs from 44,
// room for the largest layout.
constexpr std::size_t kCalibrationFlagOffset = 40;
constexpr std::size_t kCalibrationPairsOffset = 44;
constexpr std::size_t kCalibrationRecordSize = kCalibrationPairsOffset + 2 * 36;

// The layout a calibration of a mode row works on (rows 20 and 35: 4 shots, 21 and 36: 9,
// 22: 16, 23: 36), or null.
const ScanLayout* CalibrationLayout(int32_t modeRow);
// Copies the record's flag byte and the layout's pairs over the block's layout of the mode row:
// true, or false (nothing copied) for a row without a calibration layout.
bool CopyCalibrationPositions(std::span<uint8_t, kScanPositionsSize> block, int32_t modeRow,
                              std::span<const uint8_t, kCalibrationRecordSize> record);

}  // namespace vyk::driver
