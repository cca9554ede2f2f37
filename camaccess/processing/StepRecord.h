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

// Short forms 100 to 103 as the only step become their full lists (two-field steps for 2
// fields); 0, or 2 when a short form is followed by another step.
std::int32_t ExpandShortStepList(StepRecord& record, std::int32_t fieldCount);

// Expands short forms (with the number of fields, fieldCount + 1), then puts a raw-factor step (2 for a field count of 1, else 1) with
// factors 1.0 in front of a list that does not begin with a raw step (1 to 4, 28, 29); the
// 20th code is dropped. The field count is the camera's fields per frame minus one. 0, or the
// expansion's 2.
std::int32_t PrepareStepRecord(StepRecord& record, std::int32_t fieldCount);

// Counts the kinds of step up to the list's end and checks their order and data. Flags: 1 an
// order or count violation, 2 missing data, 4 a step after a bitmap conversion.
struct StepClasses {
    std::int32_t flags = 0;
    std::int32_t raw = 0;            // raw and defect steps
    std::int32_t interpolation = 0;  // colour interpolation
    std::int32_t colour = 0;         // steps on colour planes
    std::int32_t dib = 0;            // bitmap conversions
};
StepClasses ClassifyStepList(const StepRecord& record, bool checkShading);

// 0 when both lists give the same output; +2 when one gives three planes and the other one,
// +4 when their bitmap conversions differ; 1 when either list is not acceptable.
std::int32_t CompareStepLists(const StepRecord& first, const StepRecord& second);

// The geometry of the image that the list makes of a width × height input: 8 bits after a
// code 49; three channels and the window's output size after an interpolation or a colour
// step. 0, or 2 for a window outside the image.
std::int32_t ImageInfoForSteps(std::int32_t width, std::int32_t height, std::int32_t bits, std::int32_t channels,
                               const StepRecord& list, LumxImageInfo& info);

}  // namespace vyk::lumbrix
