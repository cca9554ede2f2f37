#pragma once

// The words of the camera access library's acquisition and processing parameters that follow
// from a client's acquisition record alone: the acquisition mode and its binning, the kind of
// acquisition, the processing window, the white-balance gains and correction factors, and the
// colour-interpolation index. The camera adds signal sets, colour matrix, shading, geometry and
// exposure.

#include "driver/api/pux.h"
#include "driver/cameras/FireWireModeTable.h"

#include "camaccess/api/Lumbrix.h"

#include <array>
#include <cstdint>

namespace vyk::driver {

// Option bytes of the acquisition record.
inline constexpr size_t kOptionFullSensor = 0;  // byte 88: the whole sensor in the types 17/18 fast mode
inline constexpr size_t kOptionDorvaStep = 1;   // byte 89
inline constexpr size_t kOptionDorvaRow = 2;    // byte 90

inline constexpr int32_t kFullSensorAcquisitionCode = 512;

// The acquisition kinds of the acquisition parameters.
inline constexpr int32_t kKindSingle = 0;
inline constexpr int32_t kKindLive = 1;
inline constexpr int32_t kKindSingleDorva = 3;
inline constexpr int32_t kKindLiveDorva = 4;

bool IsLiveRunas(int32_t runas);

// The acquisition mode code of a translated row: 512 for the types 17 and 18 with option byte
// 88, runas 0 and one of the mode rows 134, 138, 140; else the row's code.
int32_t AcquisitionModeCode(const ModeTranslation& row, int32_t type, int32_t modeRow, const puxAcquisParams& record);

// Mode code, binning code and factors, kind, transfer code and the fixed words; the signal-set
// words are cleared. Answers whether the Dorva row of option byte 90 is to be sent.
bool FillAcquisitionMode(LumxAcquisitionParameters& acq, const ModeTranslation& row, int32_t type, int32_t modeRow,
                         const AcqModeProps& mode, const puxAcquisParams& record);

// The window (the mode's own when it has a fixed resolution, else the record's rectangle) and
// the binning word.
void FillProcessingWindow(LumxProcessingParameters& proc, int32_t modeRow, const AcqModeProps& mode,
                          const puxAcquisParams& record);

// The white-correction factors of the mode row and the four gains (all 1.0 without white
// balance; the type-5 modes 6-8 take their sites in another order). Gains are per Bayer site.
void FillWhiteBalanceWords(LumxProcessingParameters& proc, int32_t type, int32_t modeRow,
                           const puxAcquisParams& record, const std::array<double, 4>& gains);

// The record's ciCode when the mode offers it (0 otherwise), and 0 for code 1 in the live modes
// and runas above 4.
int32_t InterpolationIndex(const AcqModeProps& mode, const puxAcquisParams& record);

// The client's geometry answer of the camera access library's: its first five words.
puxImgInfo ImageInfoOf(const LumxImageInfo& geometry);

}  // namespace vyk::driver
