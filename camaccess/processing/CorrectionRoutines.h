#pragma once

#include "camaccess/api/Lumbrix.h"
#include "camaccess/processing/KernelArguments.h"
#include "camaccess/processing/StepRecord.h"

#include <array>
#include <cstdint>

namespace vyk::lumbrix {

// The per-image routines of the raw and colour correction stages: each checks its images and
// step record (2 on missing or mismatching data, or CheckStageImages' code), runs its kernels
// over the step record's window and updates the output record. 0 on success.

// The raw mark, defect mark, colour flag and standard ticks of an image record (not the
// additional ticks or the valid-bit mask).
void CopyFrameWords(const LUMX_IMAGE& source, LUMX_IMAGE& target);
// The output of a raw correction takes the input's layout and attribute words; `mark` is the
// raw mark (word 36).
void MarkRawOutput(const LUMX_IMAGE& input, LUMX_IMAGE& output, std::uint32_t mark);

// Code 2 treats the raw image as two fields stored one after the other; other codes correct
// the mosaic in one pass. Factors from the step record, through the tables when given.
std::int32_t RawFactorsCorrect(const LUMX_IMAGE& input, StepRecord& steps, std::int32_t code, LUMX_IMAGE& output,
                               const BayerTables& tables, const std::array<std::int32_t, 4>& offsets);

// Code 4 treats the raw image as two fields; the step record's shading data give the gain plane
// (first pointer, unused for kinds 3 and 4) and the offset plane (second pointer, unused for
// kind 0). Without gains and with the factor flag set, the data's four factors follow.
std::int32_t ShadingCorrect(const LUMX_IMAGE& input, StepRecord& steps, std::int32_t code, LUMX_IMAGE& output,
                            const BayerTables& tables, const std::array<std::int32_t, 4>& offsets);

// Code 32 or 33 (green mode 1); the step record's matrix on the raw mosaic.
std::int32_t RawMatrixCorrect(std::int32_t code, const LUMX_IMAGE& input, StepRecord& steps, LUMX_IMAGE& output);

// The three white factors (each at least 1.0) on three planes over the sampled window; the
// input may be the output.
std::int32_t WhiteCorrect(const LUMX_IMAGE& input, StepRecord& steps, LUMX_IMAGE& output);

}  // namespace vyk::lumbrix
