#pragma once

#include "camaccess/api/Lumbrix.h"

#include <cstddef>
#include <cstdint>

namespace vyk::lumbrix {

// The dump settings a client hands a camera: which frames of an acquisition go to data files.
struct DumpSettings {
    std::uint8_t Flags;  // bit 0 "raw", 1 "lli", 2 "blc", 3 "res"
    std::uint8_t Unused[3];
    std::int32_t FrameCount;
    char Folder[260];   // kept as given; never used as a location
    char Pattern[128];  // e.g. "img0005.tif": first frame number 5, extension ".tif"
};
static_assert(sizeof(DumpSettings) == 396);

// The run of digits just before the pattern's extension as a number (0 without digits; limited
// to the largest int instead of overflowing).
std::int32_t FileNameNumber(const DumpSettings& settings);
// The pattern's extension from its last '.', ".bia" without one, at most 15 characters; the
// text is always terminated within the capacity.
void DumpFileExtension(const DumpSettings& settings, char* text, std::size_t capacity);
// The pattern before its trailing digits, or "testimage" (see the source for when).
void DumpBaseName(const DumpSettings& settings, char* text, std::size_t capacity);

// Kinds of stage dump: 0 "raw", 1 "lli", 2 "blc" (3 "res" is the result dump).
// Low byte 1 when a file was written, with the writer's result from bit 8; else 0. Files are
// written only into the folder VYK_LUMBRIX_DUMP_DIR names; unset, nothing is written.
std::uint32_t DumpStageImage(std::int32_t kind, std::int32_t counter, const DumpSettings* settings, const void* plane,
                             std::int32_t width, std::int32_t height, std::int32_t bytesPerSample,
                             const LUMX_IMAGE* record, const std::uint32_t* callerValue);
// The finished one- or three-plane image; true when a file was written.
bool DumpResultImage(std::int32_t counter, const DumpSettings* settings, const LUMX_IMAGE& record);

// For each position of the 2 × 2 cell, every x-step-th column and y-step-th row of it (steps
// rounded up to even), so the Bayer pattern is kept. 16-bit samples for 2 bytes, else 8-bit.
void SubsampleBayer(const void* plane, std::int32_t width, std::int32_t height, std::int32_t bytesPerSample,
                    std::int32_t xStep, std::int32_t yStep, void* target, std::int32_t targetWidth,
                    std::int32_t targetHeight);
// Target (c, r) takes source (c · x step, r · y step).
void CopyPlaneStrided(const void* plane, std::int32_t width, std::int32_t height, std::int32_t bytesPerSample,
                      std::int32_t xStep, std::int32_t yStep, void* target, std::int32_t targetWidth,
                      std::int32_t targetHeight);

}  // namespace vyk::lumbrix
