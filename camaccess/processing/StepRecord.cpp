/*
 * Copies, normalizes and evaluates the zero-ended list of step codes that describes a processing
 * run. Short forms are expanded before a raw step is put in front, since the expansion itself can
 * supply one. ClassifyStepList is the common basis for comparing two lists and for deriving the
 * output geometry: the comparison rejects flagged lists, while the geometry uses only the counts.
 * Code 0 ends a list, and a full list has no terminator, so the loops also stop at LUMX_MAX_STEPS.
 */
#include "camaccess/processing/StepRecord.h"

#include "camaccess/processing/DemosaicKernels.h"

#include <algorithm>

namespace vyk::lumbrix {

void CopyProcessingParameters(const LumxProcessingParameters* source, StepRecord* target)
{
    if (!source || !target) {
        return;
    }
    std::copy_n(source->LumxStepList, LUMX_MAX_STEPS, target->Steps);
    target->ShadingData = source->ShadingData;
    target->DefectData = source->DefectData;
    target->Step14Data = source->Step14Data;
    target->MatrixData = source->MatrixData;
    target->Step11Data = source->Step11Data;
    target->Step12Data = source->Step12Data;
    target->Step13Data = source->Step13Data;
    target->WindowX = source->WindowX;
    target->WindowY = source->WindowY;
    target->WindowWidth = source->WindowWidth;
    target->WindowHeight = source->WindowHeight;
    target->Binning = source->Binning;
    std::copy_n(source->PipelineWords, 5, target->PipelineWords);
    std::copy_n(source->BayerFactors, 4, target->BayerFactors);
    std::copy_n(source->ColorFactors, 3, target->ColorFactors);
}

DibOutputStep FindDibOutputStep(const StepRecord& record)
{
    for (std::int32_t i = 0; i < LUMX_MAX_STEPS; ++i) {
        const std::int32_t code = record.Steps[i];
        if (code == 0) {
            return {0, i};
        }
        if (code == 34) {
            return {1, i};
        }
        if (code >= 512 && code <= 515) {
            // Maps 512 to kind 2 and 515 to kind 5.
            return {code - 510, i};
        }
    }
    return {0, LUMX_MAX_STEPS};
}

std::int32_t ExpandShortStepList(StepRecord& record, std::int32_t fieldCount)
{
    const std::int32_t first = record.Steps[0];
    if (first < 100) {
        return 0;
    }
    // Tested before the list is cleared, so a result of 2 leaves the record unchanged.
    if (record.Steps[1] != 0) {
        return 2;
    }
    std::fill_n(record.Steps, LUMX_MAX_STEPS, 0);
    // A first code above 103 has no expansion and leaves an empty list, still with result 0.
    if (first > 103) {
        return 0;
    }
    const bool twoFields = fieldCount == 2;
    // For example, 103 with two fields becomes 4, 5, 7, and 100 with one field becomes 1, 5.
    record.Steps[0] = first <= 101 ? (twoFields ? 2 : 1) : (twoFields ? 4 : 3);
    record.Steps[1] = 5;
    if (first == 101 || first == 103) {
        record.Steps[2] = 7;
    }
    return 0;
}

std::int32_t PrepareStepRecord(StepRecord& record, std::int32_t fieldCount)
{
    // The parameter here is one less than the number of fields, while the expansion expects the
    // number itself.
    if (const std::int32_t result = ExpandShortStepList(record, fieldCount + 1)) {
        return result;
    }
    const std::int32_t first = record.Steps[0];
    const bool raw = (first >= 1 && first <= 4) || first == 28 || first == 29;
    if (!raw) {
        // Moves the codes one place up, copying from the end because the ranges overlap. With a
        // field count of 0, the list 5, 7 becomes 1, 5, 7.
        std::copy_backward(record.Steps, record.Steps + LUMX_MAX_STEPS - 1, record.Steps + LUMX_MAX_STEPS);
        record.Steps[0] = fieldCount == 1 ? 2 : 1;
        // Clearing the last place drops the 20th code and guarantees an ending 0.
        record.Steps[LUMX_MAX_STEPS - 1] = 0;
        std::fill_n(record.BayerFactors, 4, 1.0);
    }
    return 0;
}

namespace {

bool shadingMissing(const void* shading)
{
    if (!shading) {
        return true;
    }
    const auto* words = static_cast<const std::int32_t*>(shading);
    // The data counts as missing only when both leading 32-bit words are 0; it must therefore be
    // at least 8 bytes long.
    return words[0] == 0 && words[1] == 0;
}

}  // namespace

// Walks the list once, counting each class and testing every step against the counts so far, which
// is how order violations show up. The flags accumulate, so one list can report several problems.
// Classes M, K, L and X affect only the flags and are not returned.
StepClasses ClassifyStepList(const StepRecord& record, bool checkShading)
{
    std::int32_t R = 0, D = 0, I = 0, C = 0, M = 0, K = 0, L = 0, X = 0, B = 0;
    std::int32_t flags = 0;
    // The first three entries are addresses of words in the record, the fourth is the data pointer
    // itself. Steps 11 to 13 are therefore present when their word is not 0, step 14 when its
    // pointer is not null.
    const void* stepData[4] = {&record.Step11Data, &record.Step12Data, &record.Step13Data, record.Step14Data};
    for (std::int32_t i = 0; i < LUMX_MAX_STEPS && record.Steps[i] != 0; ++i) {
        const std::int32_t code = record.Steps[i];
        switch (code) {
        case 1:
        case 2:
        case 3:
        case 4:
        case 5:
        case 6:
            if ((code == 3 || code == 4) && checkShading && shadingMissing(record.ShadingData)) {
                flags |= 2;
            }
            if ((code == 5 || code == 6) && !record.DefectData) {
                flags |= 2;
            }
            (code <= 4 ? R : D) += 1;
            // Raw and defect steps have to come before interpolation, colour steps and codes 35 to
            // 40.
            if (I > 0 || C > 0 || K > 0 || L > 0) {
                flags |= 1;
            }
            break;
        case 7:
        case 8:
        case 30:
        case 31:
        case 44:
        case 45:
            ++I;
            if (C > 0) {
                flags |= 1;
            }
            break;
        case 10:
            ++C;
            break;
        case 11:
        case 12:
        case 13:
        case 14: {
            const bool present = code == 14 ? stepData[3] != nullptr
                                            : *static_cast<const std::int32_t*>(stepData[code - 11]) != 0;
            if (!present) {
                flags |= 2;
            }
            ++C;
            break;
        }
        case 15:
            // Flag 2 also marks a matrix step that follows a code 32 or 33, even when the matrix
            // data is there.
            if (!record.MatrixData || M > 0) {
                flags |= 2;
            }
            ++C;
            break;
        case 32:
        case 33:
            if (!record.MatrixData) {
                flags |= 2;
            }
            ++M;
            if (I > 0 || C > 0) {
                flags |= 1;
            }
            break;
        case 34:
            ++B;
            // The bound keeps a code 34 in the last place from reading past the list.
            if (i + 1 < LUMX_MAX_STEPS && record.Steps[i + 1] != 0) {
                flags |= 4;
            }
            break;
        case 35:
        case 36:
        case 37:
            ++K;
            if (I > 0 || C > 0 || L > 0) {
                flags |= 1;
            }
            break;
        case 38:
        case 39:
        case 40:
            ++L;
            if (I > 0 || C > 0 || K > 0) {
                flags |= 1;
            }
            break;
        case 41:
        case 42:
        case 43:
            ++X;
            // After a raw step these codes need an interpolation first; a list without a raw step
            // may use them directly.
            if ((R > 0 && I == 0) || C > 0) {
                flags |= 1;
            }
            break;
        case 49:
            // The place of code 49 decides its class: after an interpolation it is a colour step,
            // otherwise a raw one. The list 1, 49 thus reaches R = 2 and gets flag 1 below.
            if (I > 0) {
                ++C;
                if (I > 1) {
                    flags |= 1;
                }
            } else {
                ++R;
            }
            break;
        case 100:
        case 102:
            // Short forms set the totals outright, and R = 2 makes the count check below set flag
            // 1. A list should be expanded before its flags are used.
            R = 2;
            break;
        case 101:
        case 103:
            I = 1;
            R = 2;
            break;
        default:
            break;
        }
    }
    // Colour steps and bitmap conversions are left out of this limit, so repeating them is not a
    // count violation.
    if (I > 1 || R > 1 || D > 1 || M > 1 || K > 1 || L > 1 || X > 1) {
        flags |= 1;
    }
    return StepClasses{flags, D + R, I, C, B};
}

std::int32_t CompareStepLists(const StepRecord& first, const StepRecord& second)
{
    const StepClasses a = ClassifyStepList(first, true);
    const StepClasses b = ClassifyStepList(second, true);
    // Returns before the sums below, which are always even, so 1 cannot be mistaken for a
    // difference.
    if (a.flags != 0 || b.flags != 0) {
        return 1;
    }
    const bool threePlanesA = a.interpolation > 0 || a.colour > 0;
    const bool threePlanesB = b.interpolation > 0 || b.colour > 0;
    // Differences add up: the acceptable lists 1, 5, 7, 34 and 1, 5 give 2 + 4 = 6.
    return (threePlanesA != threePlanesB ? 2 : 0) + (a.dib != b.dib ? 4 : 0);
}

std::int32_t ImageInfoForSteps(std::int32_t width, std::int32_t height, std::int32_t bits, std::int32_t channels,
                               const StepRecord& list, LumxImageInfo& info)
{
    // Only the counts are used here, so the shading data need not be checked.
    const StepClasses classes = ClassifyStepList(list, false);
    for (std::int32_t i = 0; i < LUMX_MAX_STEPS && list.Steps[i] != 0; ++i) {
        if (list.Steps[i] == 49) {
            bits = 8;
            break;
        }
    }
    info.BitsPerSample = bits;
    // Rounds up to whole bytes: 12 bits take (12 + 7) / 8 = 2.
    info.BytesPerSample = (bits + 7) / 8;
    info.Channels = channels;
    // Without interpolation or colour steps the window and binning are ignored and the input size
    // stands.
    if (classes.interpolation == 0 && classes.colour == 0) {
        info.Width = width;
        info.Height = height;
        return 0;
    }
    info.Channels = 3;
    OutputSize size;
    if (WindowOutputSize(width, height, list.WindowX, list.WindowY, list.WindowWidth, list.WindowHeight, list.Binning,
                         list.Binning, size) != 0) {
        // At this point the depth and channel fields are already written, while Width and Height
        // keep the caller's values.
        return 2;
    }
    info.Width = size.width;
    info.Height = size.height;
    return 0;
}

}  // namespace vyk::lumbrix
