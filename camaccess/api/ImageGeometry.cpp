#include "camaccess/api/ImageGeometry.h"

namespace vyk::lumbrix {

namespace {

// Columns before the window's origin that the dual-output sensor reads first.
constexpr std::int64_t kLeading = 24;

std::int64_t raiseBelowLeading(std::int64_t v, std::int64_t step)
{
    while (step > 0 && v < kLeading) {
        v += step;
    }
    return v;
}

}  // namespace

void AlignDualOutputWindow(const DualOutput& sensor, std::int32_t hfIn, std::int32_t vfIn, std::int32_t s, Window& w)
{
    const std::int64_t hw = sensor.halfWidth;
    const std::int64_t left = std::int64_t{w.x} + kLeading;
    const std::int64_t right = left + w.width - 1;
    std::int64_t bottom = std::int64_t{w.y} + w.height;
    if (bottom > sensor.bottomLimit) {
        bottom = sensor.bottomLimit;
    }
    const bool evenFactor = hfIn % 2 == 0;
    const std::int64_t hf = evenFactor ? hfIn : 2 * std::int64_t{hfIn};
    if (hf <= 0) {
        return;
    }
    std::int64_t m = 0;
    std::int64_t r = 0;
    if (evenFactor && s == 1) {
        m = raiseBelowLeading(hf * (left / hf), hf);
        const std::int64_t e = raiseBelowLeading(hf * ((right + 1) / hf) - 1, hf);
        r = (((e - m + 1) / hf) & ~std::int64_t{1}) * hf + m - 1;
    } else {
        if (left >= hw) {
            std::int64_t t = raiseBelowLeading(hf * ((2 * hw - left) / hf) - 1, hf);
            if (t > hw - hf) {
                t -= hf;
            }
            m = 2 * hw - 1 - t;
        } else {
            m = raiseBelowLeading(hf * (left / hf), hf);
        }
        if (right >= hw) {
            const std::int64_t t = raiseBelowLeading(hf * ((2 * hw - 1 - right) / hf), hf);
            r = 2 * hw - 1 - t;
        } else {
            r = raiseBelowLeading(hf * ((right + 1) / hf) - 1, hf);
            if (r > hw - hf) {
                r -= hf;
            }
        }
    }
    w.x = static_cast<std::int32_t>(m - kLeading);
    w.width = static_cast<std::int32_t>(r - m + 1);
    w.y = (w.y + 1) & ~1;
    const std::int64_t vf = vfIn % 2 != 0 ? 2 * std::int64_t{vfIn} : vfIn;
    w.height = vf > 0 ? static_cast<std::int32_t>(vf * (((bottom & ~std::int64_t{1}) - w.y) / vf)) : w.height;
}

void DualOutputBinnedSize(const DualOutput& sensor, std::int32_t hf, std::int32_t vf, std::int32_t s,
                          const Window& w, std::int32_t* width, std::int32_t* height)
{
    const std::int64_t hw = sensor.halfWidth;
    const std::int64_t left = std::int64_t{w.x} + kLeading;
    const std::int64_t end = left + w.width;
    if (hf == 0 || vf == 0) {
        *width = w.width;
        *height = w.height;
        return;
    }
    if ((s == 1 && hf % 2 == 0) || end < hw || left >= hw) {
        *width = w.width / hf;
    } else {
        *width = static_cast<std::int32_t>((hw - left - s) / hf + (end - s - hw) / hf + 2);
    }
    *height = w.height / vf;
}

}  // namespace vyk::lumbrix
