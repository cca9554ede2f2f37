#pragma once
// A picture: width × height pixels in one or more planes, in memory of its own or a view of
// memory that another picture or the caller owns. Failures answer a result code and, with an
// error sink, record their message there.
#include <cstddef>
#include <cstdint>

namespace Kandolib {

class CErrorMsg;

// Picture type codes (not the interface's data-type codes).
enum PicType : uint32_t {
    kPicUntyped = 0,
    kPicByte = 1,
    kPicInt32 = 2,
    kPicInt16 = 3,
    kPicFloat = 5,
    kPicDouble = 6,
    kPicUInt32 = 8,
    kPicUInt16 = 9,
};

// One memory block, shared by every picture that uses it; freed with the last of them when a
// picture allocated it.
struct VBasePicBuffer {
    bool owns;
    int32_t referenceCount;
    uint8_t* buffer;
};

class VBasePic {
public:
    explicit VBasePic(CErrorMsg* errorSink);
    VBasePic(int32_t fixedPlaneCount, uint32_t dataType, CErrorMsg* errorSink);
    VBasePic(const VBasePic&) = delete;
    VBasePic& operator=(const VBasePic&) = delete;
    virtual ~VBasePic();

    virtual void Release();
    virtual void OnCopy(const VBasePic* source);
    virtual void OnLayoutChanged();
    // A new empty picture of the same class and sink; null when it cannot be allocated.
    virtual VBasePic* CreateInstance() const;

    // width × height × planes in own memory, reused while it is large enough (planes 0: the
    // fixed count, or the present one on reuse). Contents undefined.
    int InitMemInstance(int32_t width, int32_t height, int32_t planes);
    // An owned copy of a region of source (width or height 0: the full extent).
    int InitMemInstance(const VBasePic* source, int32_t x, int32_t y, int32_t width, int32_t height);
    // A view of foreign memory; without a buffer record the memory is never freed here.
    int InitRefInstance(int32_t width, int32_t height, VBasePicBuffer* buffer, int32_t linePitch,
                        int32_t planeSize, uint8_t* data, int32_t planes);
    // Replaces *target by a picture of this class viewing a region of this picture's memory.
    int CreateRefInstance(VBasePic** target, int32_t x, int32_t y, int32_t width, int32_t height) const;
    // Each border is taken only below half the size in its direction.
    void SetBorder(int32_t borderX, int32_t borderY);

    int32_t GetWidth() const { return width_; }
    int32_t GetHeight() const { return height_; }
    int32_t GetBorderX() const { return borderX_; }
    int32_t GetBorderY() const { return borderY_; }
    int32_t GetPlaneCount() const { return planeCount_; }
    int32_t GetElementSize() const { return elementSize_; }
    uint32_t GetDataType() const { return dataType_; }
    int32_t GetLineBytes() const { return linePitch_; }
    int32_t GetPlaneBytes() const { return planeSize_; }
    uint8_t* GetData() const { return data_; }

    // Start of line y of plane p.
    uint8_t* LineAt(int32_t plane, int32_t y) const
    {
        return data_ + static_cast<ptrdiff_t>(plane) * planeSize_ + static_cast<ptrdiff_t>(y) * linePitch_;
    }

protected:
    CErrorMsg* ErrorSink() const { return errorSink_; }
    void SetErrorSink(CErrorMsg* sink) { errorSink_ = sink; }

private:
    int Fail(int code, const char* text) const;
    int ApplyPlaneCountRule(int32_t& planes, const char* message) const;
    static void DropBuffer(VBasePicBuffer* buffer);

    int32_t width_ = 0;
    int32_t height_ = 0;
    int32_t borderX_ = 0;
    int32_t borderY_ = 0;
    int32_t planeCount_ = 0;
    int32_t fixedPlaneCount_ = 0;
    int32_t elementSize_ = 0;
    uint32_t dataType_ = kPicUntyped;
    int32_t linePitch_ = 0;
    int32_t planeSize_ = 0;
    int32_t capacityWidth_ = 0;
    int32_t capacityHeight_ = 0;
    int32_t capacityPlanes_ = 0;
    CErrorMsg* errorSink_ = nullptr;
    uint8_t* data_ = nullptr;
    VBasePicBuffer* buffer_ = nullptr;
};

} // namespace Kandolib
