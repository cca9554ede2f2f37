/*
 * Maps the ids 0 to 6 onto three parameter groups of a stack: 0 and 1 are the extra parameters, 2
 * and 3 the depth-sharp ones, 4 to 6 the alignment ones. A set fetches a copy of the whole group,
 * changes one member and hands the group back, so the other members keep their values. A get
 * checks the type code and the pointer before it copies anything out. Failures are recorded in the
 * stack's own error object.
 */
#include "focusstack/DpParameters.h"

#include "focusstack/Deptaris.h"
#include "focusstack/Messages.h"

#include <cstring>

namespace Kandolib {

namespace {

// Copies bytes instead of dereferencing, so the caller's pointer need not be aligned for T.
template <class T>
T Read(const void* value)
{
    T v;
    std::memcpy(&v, value, sizeof v);
    return v;
}

// An unsigned parameter from one, two or four bytes.
int ReadUnsigned(CErrorMsg& error, uint32_t dataType, const void* value, uint32_t& out)
{
    // The type is judged before the pointer, so a null value with a wrong type is reported as a
    // wrong type.
    if (dataType != dtUINT8 && dataType != dtUINT16 && dataType != dtUINT32) {
        return error.Set(BADARG, msg::kSetUnsignedType);
    }
    if (!value) {
        return error.Set(BADARG, msg::kSetNull);
    }
    // Narrower values are widened without a sign: a byte 0xFF becomes 255.
    out = dataType == dtUINT8 ? Read<uint8_t>(value) : dataType == dtUINT16 ? Read<uint16_t>(value) : Read<uint32_t>(value);
    return OKOK;
}

int ReadFloating(CErrorMsg& error, uint32_t dataType, const void* value, double& out)
{
    if (dataType != dtFLOAT && dataType != dtDOUBLE) {
        return error.Set(BADARG, msg::kSetFloatType);
    }
    if (!value) {
        return error.Set(BADARG, msg::kSetNull);
    }
    // Widening a float is exact, but it keeps the float's rounding: 0.1f is stored as about
    // 0.10000000149.
    out = dataType == dtFLOAT ? double{Read<float>(value)} : Read<double>(value);
    return OKOK;
}

} // namespace

int SetParameter(CDeptaris& stack, uint32_t id, uint32_t dataType, const void* value)
{
    CErrorMsg& error = stack.Error();
    // The id is unsigned, so this one comparison covers the whole range; the branches below rely
    // on it.
    if (id > 6) {
        return error.Set(BADARG, msg::kSetParId);
    }
    if (id <= 1) {
        DpExtraParams extra = stack.GetExtraParam();
        if (id == 0) {
            if (const int code = ReadUnsigned(error, dataType, value, extra.value)) {
                return code;
            }
        } else {
            if (dataType != dtBOOL) {
                return error.Set(BADARG, msg::kSetBoolType);
            }
            if (!value) {
                return error.Set(BADARG, msg::kSetNull);
            }
            extra.flag = Read<uint8_t>(value);
        }
        stack.SetExtraParam(extra);
        return OKOK;
    }
    if (id <= 3) {
        DpDepthSharpParams sharp = stack.GetDepthSharpPicParam();
        const int code = id == 2 ? ReadUnsigned(error, dataType, value, sharp.filterSize)
                                 : ReadFloating(error, dataType, value, sharp.weightGain);
        // A failed read returns before the group reaches the stack. Otherwise the stack judges the
        // new value and its code becomes the result.
        return code != OKOK ? code : stack.SetDepthSharpPicParam(sharp);
    }
    DpAlignParams align = stack.GetAlignmentParam();
    // Id 6 is the only one left for the last branch.
    const int code = id == 4   ? ReadUnsigned(error, dataType, value, align.catchRangeX)
                     : id == 5 ? ReadUnsigned(error, dataType, value, align.catchRangeY)
                               : ReadFloating(error, dataType, value, align.alignmentQual);
    return code != OKOK ? code : stack.SetAlignmentParam(align);
}

int GetParameter(CDeptaris& stack, uint32_t id, uint32_t dataType, void* value)
{
    CErrorMsg& error = stack.Error();
    if (id > 6) {
        return error.Set(BADARG, msg::kGetParId);
    }
    // Reading accepts exactly one type for each id: dtBOOL for 1, dtDOUBLE for 3 and 6, dtUINT32
    // for the rest. A value set as dtFLOAT or dtUINT8 must still be read in the wide type.
    const bool floating = id == 3 || id == 6;
    if (id == 1 && dataType != dtBOOL) {
        return error.Set(BADARG, msg::kGetBoolType);
    }
    if (floating && dataType != dtDOUBLE) {
        return error.Set(BADARG, msg::kGetDoubleType);
    }
    if (id != 1 && !floating && dataType != dtUINT32) {
        return error.Set(BADARG, msg::kGetUnsignedType);
    }
    if (!value) {
        return error.Set(BADARG, msg::kGetNull);
    }
    const DpAlignParams align = stack.GetAlignmentParam();
    const DpDepthSharpParams sharp = stack.GetDepthSharpPicParam();
    const DpExtraParams extra = stack.GetExtraParam();
    if (id == 1) {
        // The caller's memory receives 1 byte here, 8 bytes for a floating value and 4 for an
        // unsigned one.
        std::memcpy(value, &extra.flag, 1);
    } else if (floating) {
        const double v = id == 3 ? sharp.weightGain : align.alignmentQual;
        std::memcpy(value, &v, sizeof v);
    } else {
        // Ids 1, 3 and 6 were handled above, so the last choice stands for id 5.
        const uint32_t v = id == 0 ? extra.value : id == 2 ? sharp.filterSize : id == 4 ? align.catchRangeX : align.catchRangeY;
        std::memcpy(value, &v, sizeof v);
    }
    return OKOK;
}

} // namespace Kandolib
