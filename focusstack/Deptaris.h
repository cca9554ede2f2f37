#pragma once
// One focus stack: the images of a focus series as views of the caller's memory, the parameters
// they share, each image's alignment and accumulation state, the maximum-confidence table and
// the last failure's message.
#include "focusstack/BasePic.h"
#include "focusstack/ErrorMsg.h"
#include "focusstack/MaxConfidenceTable.h"
#include "focusstack/deptaris.h"

#include <cstdint>
#include <deque>
#include <memory>

namespace Kandolib {

template <class Base, uint32_t Code>
class VTypedPic;
template <class T>
class VBasePicTemplate;
using VFloatPic = VTypedPic<VBasePicTemplate<float>, kPicFloat>;

struct DpImageParams {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t planes = 0;
    int32_t bitMask = 0; // ANDed with every integer pixel on conversion to float
    uint32_t dataType = 0;
    bool operator==(const DpImageParams&) const = default;
};

// Interface parameters 2 and 3.
struct DpDepthSharpParams {
    uint32_t filterSize = 1;
    double weightGain = 5.0;
    bool operator==(const DpDepthSharpParams&) const = default;
};

// Interface parameters 0 and 1: kept and reported, read by nothing else.
struct DpExtraParams {
    uint32_t value = 1;
    uint8_t flag = 0; // the caller's byte, kept as given
};

// The pattern measurement's parameters; compared and copied whole.
struct DpAlignParams {
    double level1 = 2.2;
    double level2 = 1.8;
    double level3 = 1.4;
    uint32_t candidateLimit = 1500;
    uint32_t varianceBound = 1225;
    uint32_t catchRangeX = 50;
    uint32_t catchRangeY = 50;
    bool centre = true;
    double alignmentQual = 1.0001;
    bool flagB = false;
    uint32_t countB = 2;
    uint32_t countC = 3;
    bool operator==(const DpAlignParams&) const = default;
};

struct DpStackEntry {
    std::unique_ptr<VBasePic> picture;
    bool aligned = false;
    uint32_t accumulationMarker = 0; // FILTER_SIZE of the last accumulation, 0 = none
    int32_t dx = 0;                  // pixel (x + dx, y + dy) shows pixel (x, y) of the first image
    int32_t dy = 0;
    double quality = 0.0;

    DpStackEntry() = default;
    // The copy views the same pixels through a picture of its own.
    DpStackEntry(const DpStackEntry& other);
    DpStackEntry& operator=(const DpStackEntry& other);
    DpStackEntry(DpStackEntry&&) = default;
    DpStackEntry& operator=(DpStackEntry&&) = default;
};

class CDeptaris {
public:
    CDeptaris();
    CDeptaris(const CDeptaris&) = delete;
    CDeptaris& operator=(const CDeptaris&) = delete;
    virtual ~CDeptaris();

    int SetImageParam(const DpImageParams& params);
    const DpImageParams& GetImageParam() const { return imageParams_; }
    int SetDepthSharpPicParam(const DpDepthSharpParams& params);
    DpDepthSharpParams GetDepthSharpPicParam() const { return sharpParams_; }
    int SetAlignmentParam(const DpAlignParams& params);
    DpAlignParams GetAlignmentParam() const { return alignParams_; }
    void SetExtraParam(const DpExtraParams& params) { extraParams_ = params; }
    DpExtraParams GetExtraParam() const { return extraParams_; }

    // Keeps a view of the caller's pixels (planes one after another, no gaps).
    int AddImage(const void* image);
    int DelLastImage();
    int UndoLastImage();
    void DelAllImages();
    void ResetSharpImage();
    void ResetAlignment();
    int GetAlignment(uint32_t index, int32_t* dx, int32_t* dy, double* quality);

    // Aligns the new images, accumulates their focus criteria and writes the sharp image of the
    // rectangle into the buffer (planes one after another, no gaps); a null buffer or an empty
    // rectangle aligns only.
    int GetSharpImage(void* buffer, uint32_t bufferBytes, uint32_t left, uint32_t top, uint32_t width, uint32_t height,
                      DpProgressCallback callback);
    int ComputeSharpImage(VBasePic* target, uint32_t left, uint32_t top, DpProgressCallback callback);
    bool NeedsAlignment(size_t index) const;
    bool NeedsAccumulation(size_t index, bool targetGiven) const;

    int ConvertPicToFloat(const VBasePic* source, VBasePic* target);
    int GetMinMax(const VBasePic* source, float* minimum, float* maximum);

    size_t ImageCount() const { return images_.size(); }
    const DpStackEntry& Entry(size_t index) const { return images_[index]; }
    const CMaxConfidenceTable& Table() const { return table_; }
    CErrorMsg& Error() { return error_; }

protected:
    // The state the sharp-image computation leaves, for derived checks.
    DpStackEntry& MutableEntry(size_t index) { return images_[index]; }
    CMaxConfidenceTable& MutableTable() { return table_; }

private:
    struct SharpImageRun;
    // Last to first, as the images were added.
    void DropImages();
    int AlignImage(SharpImageRun& run, size_t index);
    int AccumulateImage(SharpImageRun& run, size_t index, const VFloatPic& full);
    int Blend(VBasePic& target, uint32_t left, uint32_t top);

    CErrorMsg error_;
    std::deque<DpStackEntry> images_;
    DpExtraParams extraParams_;
    DpImageParams imageParams_;
    DpDepthSharpParams sharpParams_;
    DpAlignParams alignParams_;
    CMaxConfidenceTable table_;
};

// 3:1 reduction of a float picture: target pixel (k, j) is source pixel (3k + 1, 3j + 1),
// clamped to the picture; after a 3 × 3 mean, the mean of each 3 × 3 block.
int ReduceByThree(VBasePic& target, const VBasePic& source);

} // namespace Kandolib
