#pragma once

#include "Toolkit/Common/TKMemory.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>

namespace vyk::lumbrix {

// The frames of the synthetic camera: a 72-byte header of type 10 (36 16-bit words) before
// 1634 x 1224 pixels of 16-bit (14-bit frames) or 8-bit samples.
namespace synthetic {

constexpr std::int32_t kWidth = 1634;
constexpr std::int32_t kHeight = 1224;
constexpr std::uint32_t kHeaderBytes = 72;
constexpr std::uint32_t kPixels14Bytes = kWidth * kHeight * 2;
constexpr std::uint32_t kPixels8Bytes = kWidth * kHeight;
constexpr std::uint32_t kFrame14Bytes = kHeaderBytes + kPixels14Bytes;  // 4 000 104
constexpr std::uint32_t kFrame8Bytes = kHeaderBytes + kPixels8Bytes;    // 2 000 088
constexpr std::uint16_t kFlags8Bit = 0xA0;  // bit depth 8 and colour code 1 when decoded
constexpr int kDarkColumn = 817;             // the one dark column of the bright reference

enum class Reference { Dark, Bright };

// The folder of test frames named by VYK_SYNTHCAM_FRAMES; nothing when it is unset or empty.
std::optional<std::filesystem::path> TestFramesFolder();

// Frame `index` (0..9) of the 14-bit set with the pattern base: the samples of
// "<index + 1>-14b.raw" in the folder when it holds all 4 000 032 pixel bytes, else the
// pattern. The memory is sized and zeroed first; false when it cannot be had.
bool Build14BitFrame(TKMemory& frame, int index, int base, const std::optional<std::filesystem::path>& folder);
// The same for the 8-bit set and "<index + 1>-8b.raw" (2 000 016 pixel bytes).
bool Build8BitFrame(TKMemory& frame, int index, int base, const std::optional<std::filesystem::path>& folder);
// A 14-bit reference frame: 30 everywhere (dark), or 15000 except column 817, which is 0.
bool BuildReferenceFrame(TKMemory& frame, Reference reference);
// The words that change with each delivery: exposure, frame counter and flags. The exposure
// goes to words 16 (low byte) and 18 (the rest), as the camera places it.
void StampHeader(std::span<std::uint8_t> frame, std::int32_t exposure, std::int32_t counter, bool eightBit);

// The channels an acquisition with this zero-terminated step list delivers: 3 with a colour
// interpolation step, the DIB marker for step 34, else 1.
std::int32_t ChannelsFromSteps(std::span<const std::int32_t> steps);

}  // namespace synthetic

}  // namespace vyk::lumbrix
