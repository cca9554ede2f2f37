#pragma once

// How a FireWire acquisition is described to the camera access library: the acquisition mode
// code, binning code and binning factors of each (type, mode id) pair, the buffers and start
// flags of each run mode, and the colour-interpolation step of each interpolation index.

#include <array>
#include <cstdint>
#include <span>

namespace vyk::driver {

struct ModeTranslation {
    int32_t type;
    int32_t mode;
    int32_t acquisitionCode;
    int32_t binningCode;
    std::array<int32_t, 4> binningFactors;
};

inline constexpr int32_t kNoTranslationType = 21;
inline constexpr int32_t kNoTranslationMode = 0x7FFFFFFF;

// The 87 constant rows; types 19 and 20 have none of their own.
std::span<const ModeTranslation> ModeTranslationTable();

// The row of a pair (types 19 and 20 take type 2's); a pair without row answers a translation
// of type kNoTranslationType and mode kNoTranslationMode, which cannot be acquired.
ModeTranslation FindModeTranslation(int32_t type, int32_t mode);
inline bool IsTranslated(const ModeTranslation& row) { return row.type != kNoTranslationType; }

// Start flags of a run mode.
inline constexpr uint32_t kStartLive = 1;       // runas 1, 5, 6, 7
inline constexpr uint32_t kStartTwice = 2;      // runas 2
inline constexpr uint32_t kStartIntoImage = 4;  // runas 3

struct RunasBuffers {
    uint32_t count;
    uint32_t startFlags;
};

// The buffers a start of the run mode needs: the list size (3 without a list) for the live
// modes 1, 5, 6 and 7, 2 for runas 2, else 1.
RunasBuffers BufferCountForRunas(int32_t runas, uint32_t listSize);

// The processing step of a colour-interpolation index: 7, 8, 30, 31, 44, 45; 7 outside 0-5.
int32_t ColorInterpolationSteps(int32_t index);

}  // namespace vyk::driver
