/*
 * Computes the gamma value a camera takes and builds the host tables that apply the curve to
 * finished frames. Bit depth and transfer code choose the table kind, and ApplyUsbGamma maps the
 * planes in place with it. It does nothing until Build has succeeded once.
 */
#include "driver/cameras/UsbGamma.h"

#include "driver/cameras/GammaCurve.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace vyk::driver {

uint32_t UsbCameraGammaValue(const UsbRange& caps, bool on, double gamma)
{
    const double g = std::clamp(gamma, 0.2, 5.0);
    // Gamma 2.2 gives 455, which a step of 10 rounds to 460 below if the limits allow it. The 1000
    // of the off state is rounded to the step as well.
    const uint32_t v = std::max(static_cast<uint32_t>(std::floor(1000.0 / g + 0.5)), caps.minimum);
    const uint32_t value = on ? std::min(caps.maximum, v) : 1000;
    const uint32_t step = caps.step;
    return value % step == 0 ? value : step * ((value + step / 2) / step);
}

bool UsbGammaTables::Build(double gamma, uint32_t bits)
{
    const uint32_t b = std::clamp<uint32_t>(bits, 1, 16);
    const size_t size = size_t{1} << b;
    const GammaCurve curve = GammaCurveParams(gamma);
    try {
        std::vector<uint8_t> table8(256);
        std::vector<uint16_t> table16(size);
        std::vector<uint8_t> reduced(size);
        for (size_t i = 0; i < size; ++i) {
            table16[i] = static_cast<uint16_t>(GammaTableLevel(curve, i, size - 1));
            // The 16-bit levels are shifted to 8 bits: for 12 bits 4095 >> 4 = 255, for 6 bits 63
            // << 2 = 252.
            reduced[i] = static_cast<uint8_t>(b >= 8 ? table16[i] >> (b - 8) : table16[i] << (8 - b));
        }
        for (size_t i = 0; i < 256; ++i) {
            table8[i] = static_cast<uint8_t>(GammaTableLevel(curve, i, 255));
        }
        // The members change only after the last allocation, so a failure leaves the previous
        // tables whole.
        table8_ = std::move(table8);
        table16_ = std::move(table16);
        reduced_ = std::move(reduced);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

std::optional<int> UsbGammaTableKind(uint32_t bitDepth, int32_t transferCode)
{
    if (transferCode < 0 || transferCode > 4) {
        return std::nullopt;
    }
    if (bitDepth == 10 || bitDepth == 12) {
        return transferCode == 2 ? 1 : transferCode == 4 ? 0 : 2;
    }
    if (bitDepth == 14) {
        return transferCode == 2 ? 1 : transferCode == 4 ? 0 : 3;
    }
    return std::nullopt;
}

void ApplyUsbGamma(const UsbGammaTables& tables, int kind, const puxImg& image)
{
    if (!tables.Built()) {
        return;
    }
    void* const planes3[] = {image.pRed, image.pGreen, image.pBlue};
    // Other channel counts give an empty span, so the loop does nothing.
    const std::span<void* const> planes = image.channels == 1   ? std::span<void* const>(&image.pBw, 1)
                                          : image.channels == 3 ? std::span<void* const>(planes3)
                                                                : std::span<void* const>();
    for (void* plane : planes) {
        if (!plane) {
            continue;
        }
        if (kind >= 2) {
            // channelBytes counts bytes, so there are half as many 16-bit samples.
            MapThroughTable(std::span(static_cast<uint16_t*>(plane), image.channelBytes / 2), tables.Table16());
        } else {
            MapThroughTable(std::span(static_cast<uint8_t*>(plane), image.channelBytes), tables.Table8());
        }
    }
}

}  // namespace vyk::driver
