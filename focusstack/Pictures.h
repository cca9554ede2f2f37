#pragma once
// The named picture classes: each fixes its element type and makes new pictures of its own class
// (fixed plane count 0, the same error sink).
#include "focusstack/BasePicTemplate.h"

#include <new>

namespace Kandolib {

template <class Base, uint32_t Code>
class VTypedPic : public Base {
public:
    explicit VTypedPic(int32_t fixedPlaneCount = 0, CErrorMsg* errorSink = nullptr) : Base(fixedPlaneCount, Code, errorSink) {}
    VBasePic* CreateInstance() const override { return new (std::nothrow) VTypedPic(0, this->ErrorSink()); }
};

// Bytes take any plane count.
class VBytePic : public VTypedPic<VBasePicTemplate<unsigned char>, kPicByte> {
public:
    explicit VBytePic(CErrorMsg* errorSink = nullptr) : VTypedPic(0, errorSink) {}
    VBasePic* CreateInstance() const override { return new (std::nothrow) VBytePic(ErrorSink()); }
};

using VInt16Pic = VTypedPic<VBasePicTemplate<short>, kPicInt16>;
using VUInt16Pic = VTypedPic<VBasePicTemplate<unsigned short>, kPicUInt16>;
using VFloatPic = VTypedPic<VBasePicTemplate<float>, kPicFloat>;

// Types the library never creates; targets are tested against them.
using VInt32Pic = VTypedPic<VBasePic, kPicInt32>;
using VUInt32Pic = VTypedPic<VBasePic, kPicUInt32>;
using VDoublePic = VTypedPic<VBasePic, kPicDouble>;

} // namespace Kandolib
