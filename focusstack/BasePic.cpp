/*
 * Manages the pixel block behind a picture, held through a reference-counted buffer that several
 * pictures can share. The InitMemInstance overloads give a picture a block of its own, one of them
 * filling it from a region of another picture, while InitRefInstance and CreateRefInstance set up
 * views of existing pixels. Failures go through Fail to the error sink and come back as a code.
 * OnLayoutChanged and OnCopy are hooks for derived classes, called once the geometry is set.
 */
#include "focusstack/BasePic.h"

#include "focusstack/ErrorMsg.h"
#include "focusstack/Messages.h"
#include "focusstack/PixelAllocation.h"
#include "focusstack/deptaris.h"

#include <cstring>
#include <limits>

namespace Kandolib {

namespace {

int32_t ElementSizeOf(uint32_t type)
{
    switch (type) {
    case kPicByte: return 1;
    case kPicInt16:
    case kPicUInt16: return 2;
    case kPicInt32:
    case kPicFloat:
    case kPicUInt32: return 4;
    case kPicDouble: return 8;
    // Size 0 marks a type without pixels; both init paths refuse such a picture.
    default: return 0;
    }
}

// Pitch, plane size and block are 32-bit: a geometry whose block would not fit is refused
// instead of wrapping.
bool FitsInBlock(int32_t width, int32_t height, int32_t planes, int32_t elementSize)
{
    if (width < 0 || height < 0 || planes < 0) {
        return false;
    }
    // Counted in 64 bits: 20000 x 20000 with 3 planes is 1,200,000,000 bytes for 8-bit pixels and
    // fits, but 2,400,000,000 for 16-bit pixels, above the limit of 2,147,483,647.
    const int64_t bytes = int64_t{width} * elementSize * height * planes;
    return bytes <= std::numeric_limits<int32_t>::max();
}

} // namespace

VBasePic::VBasePic(CErrorMsg* errorSink) : VBasePic(0, kPicUntyped, errorSink) {}

VBasePic::VBasePic(int32_t fixedPlaneCount, uint32_t dataType, CErrorMsg* errorSink)
    : fixedPlaneCount_(fixedPlaneCount), elementSize_(ElementSizeOf(dataType)),
      dataType_(elementSize_ ? dataType : kPicUntyped), errorSink_(errorSink)
{
}

VBasePic::~VBasePic()
{
    // Derived parts are already gone at this point, so only the base release can run.
    VBasePic::Release();
}

int VBasePic::Fail(int code, const char* text) const
{
    return ReportFailure(errorSink_, code, text);
}

// Gives up one reference. The last one deletes the record, and frees the pixels only if the record
// owns them; pixels supplied from outside stay with their supplier. Null is accepted.
void VBasePic::DropBuffer(VBasePicBuffer* buffer)
{
    if (buffer && --buffer->referenceCount == 0) {
        if (buffer->owns) {
            FreePixels(buffer->buffer);
        }
        delete buffer;
    }
}

// Empties the picture but keeps its element type, plane rule and error sink, so it can be
// initialised again. Other pictures sharing the block keep it alive.
void VBasePic::Release()
{
    DropBuffer(buffer_);
    buffer_ = nullptr;
    data_ = nullptr;
    width_ = height_ = borderX_ = borderY_ = planeCount_ = 0;
    linePitch_ = planeSize_ = 0;
    capacityWidth_ = capacityHeight_ = capacityPlanes_ = 0;
}

void VBasePic::OnCopy(const VBasePic*) {}

void VBasePic::OnLayoutChanged() {}

VBasePic* VBasePic::CreateInstance() const
{
    // Does not throw when memory runs out; CreateRefInstance tests for null.
    return new (std::nothrow) VBasePic(errorSink_);
}

// With a fixed count of 3, a request of 0 becomes 3, 3 passes and 4 is refused. Without a fixed
// count the caller must name one, and 0 is refused.
int VBasePic::ApplyPlaneCountRule(int32_t& planes, const char* message) const
{
    if (fixedPlaneCount_ != 0) {
        if (planes == 0) {
            planes = fixedPlaneCount_;
        } else if (planes != fixedPlaneCount_) {
            return Fail(INVALIDPLANECOUNT, message);
        }
    } else if (planes == 0) {
        return Fail(INVALIDPLANECOUNT, message);
    }
    return OKOK;
}

int VBasePic::InitMemInstance(int32_t width, int32_t height, int32_t planes)
{
    if (width < 0 || height < 0 || planes < 0) {
        return Fail(INTERNALERROR, FormatText(msg::kMemTooLarge, width, height, planes).c_str());
    }
    // A block that is large enough is reused without allocating. linePitch_ and planeSize_ stay as
    // allocated, so a picture made 100 wide and then set to 50 still steps 100 pixels per line.
    // The last test keeps an empty picture from passing with a request of all zeros; views have
    // zero capacity and therefore do not come through here either.
    if (capacityWidth_ >= width && capacityHeight_ >= height && capacityPlanes_ >= planes && capacityPlanes_ > 0) {
        width_ = width;
        height_ = height;
        if (planes != 0) {
            planeCount_ = planes;
        }
        OnLayoutChanged();
        return OKOK;
    }
    // From here on the old contents are gone, and a failure leaves the picture empty.
    Release();
    if (elementSize_ == 0) {
        return Fail(INTERNALERROR, msg::kMemInvalidInstance);
    }
    if (const int code = ApplyPlaneCountRule(planes, msg::kMemPlaneCount)) {
        return code;
    }
    if (!FitsInBlock(width, height, planes, elementSize_)) {
        return Fail(INTERNALERROR, FormatText(msg::kMemTooLarge, width, height, planes).c_str());
    }
    const int32_t linePitch = width * elementSize_;
    const int32_t planeSize = linePitch * height;
    uint8_t* block = AllocatePixels(static_cast<size_t>(planeSize) * static_cast<size_t>(planes));
    // The block belongs to nobody until the record exists, so it must be freed here if creating
    // the record throws.
    try {
        buffer_ = new VBasePicBuffer{true, 1, block};
    } catch (...) {
        FreePixels(block);
        throw;
    }
    width_ = width;
    height_ = height;
    planeCount_ = planes;
    linePitch_ = linePitch;
    planeSize_ = planeSize;
    data_ = block;
    capacityWidth_ = linePitch / elementSize_;
    capacityHeight_ = height;
    capacityPlanes_ = planes;
    OnLayoutChanged();
    return OKOK;
}

// Copies a region of source, which must not be null, into this picture. All checks on the source
// and region come before the target is changed, so a refused region leaves the target as it was.
int VBasePic::InitMemInstance(const VBasePic* source, int32_t x, int32_t y, int32_t width, int32_t height)
{
    if (source == this) {
        return Fail(INVALIDSRC, msg::kCopySourceIsTarget);
    }
    if (source->elementSize_ != elementSize_) {
        return Fail(INVALIDSRC, msg::kCopyTypeMismatch);
    }
    // Zero means the full size of the source, not the rest from x or y: with x = 20 and a source
    // 100 wide, the region would end at 120 and is refused.
    if (width == 0) {
        width = source->width_;
    }
    if (height == 0) {
        height = source->height_;
    }
    const bool whole = x == 0 && y == 0 && width == source->width_ && height == source->height_;
    if (!whole) {
        // A partial region must stay within the border: for width 100 and border 10, x = 10 with
        // width 80 just fits, since 10 + 80 = 90. The sums are 64-bit so that large values cannot
        // wrap.
        const bool inside = width >= 0 && height >= 0 && x >= source->borderX_ && y >= source->borderY_ &&
                            int64_t{x} + width <= int64_t{source->width_} - source->borderX_ &&
                            int64_t{y} + height <= int64_t{source->height_} - source->borderY_;
        if (!inside) {
            return Fail(ILLEGALCUTRANGE, msg::kCopyBadRegion);
        }
    }
    if (const int code = InitMemInstance(width, height, source->planeCount_)) {
        return code;
    }
    const size_t lineBytes = static_cast<size_t>(width) * static_cast<size_t>(elementSize_);
    for (int32_t p = 0; p < planeCount_; ++p) {
        for (int32_t r = 0; r < height; ++r) {
            // A source viewing this picture's own block may overlap the target lines.
            std::memmove(LineAt(p, r), source->LineAt(p, y + r) + static_cast<ptrdiff_t>(x) * elementSize_, lineBytes);
        }
    }
    // The border is measured from the picture's edges, so it is taken over only when the edges are
    // the same.
    if (whole) {
        SetBorder(source->borderX_, source->borderY_);
    }
    OnCopy(source);
    return OKOK;
}

// Makes this picture a view of data. With a buffer it shares ownership; without one the caller
// must keep data alive for as long as any view uses it.
int VBasePic::InitRefInstance(int32_t width, int32_t height, VBasePicBuffer* buffer, int32_t linePitch,
                              int32_t planeSize, uint8_t* data, int32_t planes)
{
    // Taken before the release, so that a picture re-viewing its own block keeps it.
    if (buffer) {
        ++buffer->referenceCount;
    }
    Release();
    int code = OKOK;
    if (elementSize_ == 0) {
        code = Fail(INTERNALERROR, msg::kRefInvalidInstance);
    } else if ((code = ApplyPlaneCountRule(planes, msg::kRefPlaneCount)) == OKOK &&
               !FitsInBlock(width, height, planes, elementSize_)) {
        code = Fail(INTERNALERROR, FormatText(msg::kRefTooLarge, width, height, planes).c_str());
    }
    if (code != OKOK) {
        // Returns the reference taken at the top; the picture itself is already empty.
        DropBuffer(buffer);
        return code;
    }
    // The record made here does not own the pixels, so the last release leaves data alone.
    // Capacity stays 0, so a later InitMemInstance allocates instead of writing into the viewed
    // pixels.
    buffer_ = buffer ? buffer : new VBasePicBuffer{false, 1, data};
    width_ = width;
    height_ = height;
    planeCount_ = planes;
    borderX_ = borderY_ = 0;
    linePitch_ = linePitch;
    planeSize_ = planeSize;
    data_ = data;
    OnLayoutChanged();
    return OKOK;
}

// Replaces *target by a new picture that shares this one's pixels, so a write through either shows
// in both. *target must be null or a picture that may be deleted; the caller owns the new one.
int VBasePic::CreateRefInstance(VBasePic** target, int32_t x, int32_t y, int32_t width, int32_t height) const
{
    if (!target) {
        return Fail(INVALIDDST, msg::kRefTargetNull);
    }
    if (x < 0 || y < 0 || width < 0 || height < 0) {
        return Fail(ILLEGALCUTRANGE, msg::kRefBadRegion);
    }
    if (width == 0) {
        width = width_;
    }
    if (height == 0) {
        height = height_;
    }
    const bool whole = x == 0 && y == 0 && width == width_ && height == height_;
    if (!whole) {
        const int64_t right = int64_t{width_} - borderX_;
        const int64_t bottom = int64_t{height_} - borderY_;
        if (!(x < right && y < bottom && x + int64_t{width} <= right && y + int64_t{height} <= bottom)) {
            return Fail(ILLEGALCUTRANGE, msg::kRefBadRegion);
        }
    }
    // Done only after the region is accepted, so a bad region leaves the old target in place.
    delete *target;
    *target = CreateInstance();
    if (!*target) {
        return Fail(INTERNALERROR, msg::kRefNoInstance);
    }
    // A picture without pixels yields a view with a null start.
    uint8_t* start = data_ ? LineAt(0, y) + static_cast<ptrdiff_t>(x) * elementSize_ : nullptr;
    // The view keeps the pitch and plane size of the full picture, so stepping a line from its
    // start lands in the same column. It also holds its own reference to the block, which
    // therefore outlives this picture if needed.
    if (const int code = (*target)->InitRefInstance(width, height, buffer_, linePitch_, planeSize_, start, planeCount_)) {
        return code;
    }
    if (whole) {
        (*target)->SetBorder(borderX_, borderY_);
    }
    (*target)->OnCopy(this);
    return OKOK;
}

// Each axis is judged on its own, and a border that is too large is ignored, leaving the previous
// one: at width 100, 49 is taken and 50 is not. The size must be set before the call.
void VBasePic::SetBorder(int32_t borderX, int32_t borderY)
{
    if (borderX < width_ / 2) {
        borderX_ = borderX;
    }
    if (borderY < height_ / 2) {
        borderY_ = borderY;
    }
}

} // namespace Kandolib
