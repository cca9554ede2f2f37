#pragma once

#include "camaccess/api/Lumbrix.h"

#include <cstdint>

namespace vyk::lumbrix {

#pragma pack(push, 4)
// The pipeline's own step record: the first part of the processing record in the same layout.
struct StepRecord {
    std::int32_t Steps[LUMX_MAX_STEPS];
    void* ShadingData;
    void* DefectData;
    void* Step14Data;
    double* MatrixData;
    std::int32_t Step11Data;
    std::int32_t Step12Data;
    std::int32_t Step13Data;
    std::int32_t WindowX;
    std::int32_t WindowY;
    std::int32_t WindowWidth;
    std::int32_t WindowHeight;
    std::int32_t Binning;
    std::int32_t PipelineWords[5];
    std::int32_t Unused;  // keeps the target's value when copied
    double BayerFactors[4];
    double ColorFactors[3];
    std::uint8_t Tail[8];
};
#pragma pack(pop)

// Fills a step record from the caller's processing record field by field; the unused word
// and the tail keep the target's values. Nothing happens when a pointer is null.
void CopyProcessingParameters(const LumxProcessingParameters* source, StepRecord* target);

// The first bitmap output step up to the list's end: kind 1 for code 34, 2 to 5 for codes 512
// to 515, 0 when none; index is that step's position (or of the ending 0, or 20).
struct DibOutputStep {
    std::int32_t kind;
    std::int32_t index;
};
DibOutputStep FindDibOutputStep(const StepRecord& record);

}  // namespace vyk::lumbrix
