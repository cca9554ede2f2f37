/*
 * Keeps one typed start pointer and byte pitch per plane beside the base picture's raw memory, so
 * element loops can fetch lines directly. OnLayoutChanged rebuilds this list from the base's
 * current geometry and Release empties it, so Line and GetFirstPlane answer for the layout of the
 * last rebuild.
 */
#pragma once
// A picture of elements T with its list of planes.
#include "focusstack/BasePic.h"

#include <vector>

namespace Kandolib {

template <class T>
class VBasePicTemplate : public VBasePic {
public:
    struct PlaneEntry {
        T* pixels;
        int32_t linePitch;
    };

    VBasePicTemplate(int32_t fixedPlaneCount, uint32_t dataType, CErrorMsg* errorSink)
        : VBasePic(fixedPlaneCount, dataType, errorSink)
    {
    }
    ~VBasePicTemplate() override { planes_ = {}; }

    void Release() override
    {
        VBasePic::Release();
        planes_.clear();
        firstPlane_ = nullptr;
        firstPitch_ = 0;
    }

    void OnLayoutChanged() override
    {
        planes_.clear();
        firstPlane_ = reinterpret_cast<T*>(GetData());
        firstPitch_ = GetLineBytes();
        for (int32_t p = 0; p < GetPlaneCount(); ++p) {
            planes_.push_back({reinterpret_cast<T*>(LineAt(p, 0)), GetLineBytes()});
        }
    }

    size_t GetPlaneListSize() const { return planes_.size(); }
    const PlaneEntry& GetPlaneEntry(size_t plane) const { return planes_.at(plane); }
    T* GetFirstPlane() const { return firstPlane_; }
    int32_t GetFirstPitch() const { return firstPitch_; }

    // Line y of plane p.
    T* Line(int32_t plane, int32_t y) const
    {
        const PlaneEntry& entry = planes_[static_cast<size_t>(plane)];
        return reinterpret_cast<T*>(reinterpret_cast<uint8_t*>(entry.pixels) + static_cast<ptrdiff_t>(y) * entry.linePitch);
    }

private:
    std::vector<PlaneEntry> planes_;
    T* firstPlane_ = nullptr;
    int32_t firstPitch_ = 0;
};

} // namespace Kandolib
