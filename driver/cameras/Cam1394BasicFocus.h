#pragma once

// The focus measure of the FireWire camera: a client callback armed with a region and channel
// flags, and the measure of that region in each delivered image (a one-per-cent tail of the
// neighbour differences over the square of the level range).

#include "camaccess/api/Lumbrix.h"
#include "driver/cameras/FeatureInterfaces.h"

#include <array>
#include <cstdint>
#include <mutex>
#include <optional>

namespace vyk::driver {

class Cam1394BasicFocus : public FocusIF {
public:
    using Callback = void (*)(int32_t focus, intptr_t user);
#pragma pack(push, 4)
    // The client's record: callback, region, then the blue, green and red flags.
    struct Record {
        Callback callback;
        int32_t left, top, right, bottom;
        int32_t blue, green, red;
    };
#pragma pack(pop)
    // What the camera knows of the frame being measured.
    struct Frame {
        bool aborting = false;
        int32_t transferCode = 0;  // the acquisition record's ccdtransferCode
        int32_t type = 0;          // the camera's internal type
    };
    static constexpr int32_t kNotMeasured = -1;
    static constexpr int32_t kRefused = -2;
    static constexpr int32_t kEmptyRegion = 34;
    static constexpr int32_t kNullRecord = 8;

    // 8 for a null record (the callback is cleared); 34 for a callback with an empty region
    // (stored all the same); else 0.
    int32_t SetFocusCallback(const void* record, intptr_t user) override;
    // The last focus value to the callback, when one is set.
    void NotifyFocus() override;
    void ClearFocusCallback() override;
    // The focus value of the image's region, also kept as the last value: -2 while the
    // acquisition is aborted or without a callback, -1 for a region outside the image or
    // nothing measured.
    int32_t MeasureFocus(const LUMX_IMAGE& image, const Frame& frame);
    int32_t LastFocus() const;
    // The region (left, top, right, bottom) while a callback is set.
    std::optional<std::array<int32_t, 4>> CallbackRegion() const;

private:
    // A plane's samples reduced to 8 bits: bytes or 16-bit words, `step` apart in a row of
    // `stride` bytes.
    struct Plane {
        const uint8_t* base;
        size_t stride;
        size_t step;
        bool words;
        int shift;
        bool bottomUp;
        uint32_t height;
        int32_t Sample(int32_t x, int32_t y) const;
    };
    int32_t Measure(const Plane& plane, const std::array<int32_t, 4>& region, bool dib);

    mutable std::mutex mutex_;
    Callback callback_ = nullptr;
    intptr_t user_ = 0;
    std::array<int32_t, 3> channels_{};  // blue, green, red
    std::array<int32_t, 4> region_{};    // left, top, right, bottom
    int32_t last_ = kNotMeasured;
    std::array<uint32_t, 256> levels_{};
    std::array<uint32_t, 512> differences_{};
};

}  // namespace vyk::driver
