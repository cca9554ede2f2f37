/*
 * Scores the sharpness of a chosen region of an image and hands the score to a client callback.
 * Arming the callback stores the region and channel flags. Measuring an image then works out its
 * sample layout, scores the wanted channels and keeps the best score, which a separate notify call
 * delivers. One mutex guards the settings, the last score and the two histograms used as working
 * space.
 */
#include "driver/cameras/Cam1394BasicFocus.h"

#include <algorithm>
#include <cstring>

namespace vyk::driver {

int32_t Cam1394BasicFocus::SetFocusCallback(const void* record, intptr_t user)
{
    std::lock_guard lock(mutex_);
    if (!record) {
        callback_ = nullptr;
        user_ = 0;
        return kNullRecord;
    }
    Record r;
    std::memcpy(&r, record, sizeof r);
    callback_ = r.callback;
    user_ = user;
    region_ = {r.left, r.top, r.right, r.bottom};
    channels_ = {r.blue, r.green, r.red};
    return callback_ && (r.right <= r.left || r.bottom <= r.top) ? kEmptyRegion : 0;
}

void Cam1394BasicFocus::NotifyFocus()
{
    // The callback runs after the lock is released: the mutex is not recursive, so a callback that
    // re-arms or clears itself would otherwise deadlock.
    std::unique_lock lock(mutex_);
    const Callback callback = callback_;
    const intptr_t user = user_;
    const int32_t value = last_;
    lock.unlock();
    if (callback) {
        callback(value, user);
    }
}

std::optional<std::array<int32_t, 4>> Cam1394BasicFocus::CallbackRegion() const
{
    std::lock_guard lock(mutex_);
    if (!callback_) {
        return std::nullopt;
    }
    return region_;
}

void Cam1394BasicFocus::ClearFocusCallback()
{
    std::lock_guard lock(mutex_);
    callback_ = nullptr;
    user_ = 0;
}

int32_t Cam1394BasicFocus::LastFocus() const
{
    std::lock_guard lock(mutex_);
    return last_;
}

int32_t Cam1394BasicFocus::Plane::Sample(int32_t x, int32_t y) const
{
    // Bottom-up bitmaps store the last row first, so with height 4, y 0 reads row 3.
    const size_t row = bottomUp ? size_t(height - 1 - uint32_t(y)) : size_t(y);
    const uint8_t* at = base + row * stride + size_t(x) * step;
    int32_t value = at[0];
    if (words) {
        uint16_t word;
        std::memcpy(&word, at, sizeof word);
        value = word;
    }
    // Samples taken unshifted may hold more than 8 bits.
    return std::min(value >> shift, 255);
}

int32_t Cam1394BasicFocus::MeasureFocus(const LUMX_IMAGE& image, const Frame& frame)
{
    // Held for the whole measurement, because Measure fills the member histograms.
    std::lock_guard lock(mutex_);
    if (frame.aborting || !callback_) {
        return last_ = kRefused;
    }
    last_ = kNotMeasured;
    const auto [left, top, right, bottom] = region_;
    if (left < 0 || left > right || int64_t(right) > int64_t(image.Width) || top < 0 || top > bottom ||
        int64_t(bottom) > int64_t(image.Height)) {
        return last_;
    }
    // The shift brings full scale to 255: 1023 >> 2, 4095 >> 4, and 16383 >> 6 for the default.
    int shift = 6;
    bool unshifted = false;
    switch (image.BitsPerSample) {
    case 8: shift = 0; unshifted = true; break;
    case 10: shift = 2; break;
    case 12: shift = 4; break;
    default:
        if (frame.transferCode == 2) {
            shift = 0;
            unshifted = true;
        }
        break;
    }
    // Samples are single bytes just for 8-bit images with transfer code 4; other 8-bit images are
    // read as words and capped at 255.
    const bool words = !(unshifted && frame.transferCode == 4);
    const size_t sampleBytes = words ? 2 : 1;
    const auto plane = [&](const void* data) {
        return Plane{static_cast<const uint8_t*>(data), image.Width * sampleBytes, sampleBytes, words, shift, false,
                     image.Height};
    };
    int32_t best = kNotMeasured;
    if (image.Channels == 1) {
        best = image.Plane ? Measure(plane(image.Plane), region_, false) : kNotMeasured;
    } else if (image.Channels == 3) {
        const void* planes[3] = {image.Blue, image.Green, image.Red};
        for (size_t c = 0; c < 3; ++c) {
            if (channels_[c] && planes[c]) {
                best = std::max(best, Measure(plane(planes[c]), region_, false));
            }
        }
    } else if (image.Channels == LUMX_CHANNELS_DIB && image.Plane) {
        // Rows of 3-byte pixels are padded to a multiple of 4: width 5 needs 15 bytes and takes
        // 16.
        const size_t stride = (size_t(image.Width) * 3 + 3) & ~size_t(3);
        const size_t count = frame.type == 3 ? 1 : 3;
        for (size_t c = 0; c < count; ++c) {
            if (channels_[c] || frame.type == 3) {
                const Plane bytes{static_cast<const uint8_t*>(image.Plane) + c, stride, 3, false, 0, true, image.Height};
                best = std::max(best, Measure(bytes, region_, true));
            }
        }
    }
    return last_ = best;
}

int32_t Cam1394BasicFocus::Measure(const Plane& plane, const std::array<int32_t, 4>& region, bool dib)
{
    const auto [left, top, right, bottom] = region;
    levels_.fill(0);
    differences_.fill(0);
    // Bitmaps compare a row with the one above it, the others with the one below.
    const int32_t vertical = dib ? -1 : 1;
    // The bounds keep both neighbours inside the region, whichever vertical direction is used.
    for (int32_t y = dib ? top + 1 : top; y < bottom - 1; ++y) {
        for (int32_t x = left; x < right - 1; ++x) {
            const int32_t level = plane.Sample(x, y);
            ++levels_[size_t(level)];
            // Differences run from -255 to 255, so adding 256 gives indices 1 to 511.
            ++differences_[size_t(plane.Sample(x + 1, y) - level + 256)];
            ++differences_[size_t(plane.Sample(x, y + vertical) - level + 256)];
        }
    }
    // One per cent of the visited pixels, rounded down. A 10 x 10 plane region visits 81, so b is
    // 0, both tail loops are skipped and the result is kNotMeasured.
    const int64_t b = std::max<int64_t>(0, int64_t(right - left - 1) * int64_t(bottom - top - (dib ? 2 : 1)) / 100);
    int32_t low = 0;
    int32_t high = 255;
    if (b > 0) {
        int64_t sum = 0;
        // Finds the level at which the running count reaches b, so a few outlying pixels don't
        // stretch the range.
        for (low = 0; low < 255 && (sum += levels_[size_t(low)]) < b; ++low) {
        }
        sum = 0;
        for (high = 255; high > 0 && (sum += levels_[size_t(high)]) < b; --high) {
        }
    }
    int64_t squares = 0;
    int64_t total = 0;
    // Takes the most negative differences first, in whole bins, so the tail may exceed b; the next
    // loop does the same from the positive end.
    for (size_t index = 0, taken = 0; index < differences_.size() && int64_t(taken) < b; ++index) {
        const int64_t d = 256 - int64_t(index);
        taken += differences_[index];
        squares += int64_t(differences_[index]) * d * d;
        total += differences_[index];
    }
    for (size_t index = differences_.size(), taken = 0; index-- > 0 && int64_t(taken) < b;) {
        const int64_t d = int64_t(index) - 256;
        taken += differences_[index];
        squares += int64_t(differences_[index]) * d * d;
        total += differences_[index];
    }
    int64_t range = high - low;
    // A nearly flat region would divide by a tiny or zero range and score high on noise; 255 keeps
    // its score low.
    if (range < 24) {
        range = 255;
    }
    return total == 0 ? kNotMeasured : int32_t(squares / total * 255 / (range * range));
}

}  // namespace vyk::driver
