/*
 * Describes a camera frame in the terms of a puxImg record and copies image bytes into its planes.
 * One table maps each supported pixel type to its layout. ConvertUsbFrame reads dimX and dimY, so
 * they must be set before it is called; UsbImageBytes and CopyUsbImage then rely on the layout
 * fields it has filled.
 */
#include "driver/cameras/UsbFrameConversion.h"

#include "driver/cameras/UsbPixelType.h"

#include <algorithm>
#include <cstring>

namespace vyk::driver {

namespace {

struct Row {
    uint32_t pixelType;
    int32_t channels;
    uint32_t bytesPerSample;
    uint32_t bitmask;
};

constexpr uint32_t kPixelBayerRG12 = 0x01100011;

// Samples of 10 and 12 bits occupy two bytes, so the mask and not the sample size tells the valid
// range. A type missing here is treated as unknown by the functions below.
constexpr Row kRows[] = {
    {kPixelMono8, 1, 1, 255},          {kPixelBayerGR8, 1, 1, 255},
    {kPixelMono10, 1, 2, 1023},        {kPixelBayerGR10, 1, 2, 1023},
    {kPixelMono12, 1, 2, 4095},        {kPixelBayerGR12, 1, 2, 4095},
    {kPixelBayerRG12, 1, 2, 4095},     {kPixelBGR8Packed, PUX_CHANNELS_DIB, 1, 255},
    {kPixelMonoDib, PUX_CHANNELS_DIB, 1, 255}, {kPixelRGB8Planar, 3, 1, 255},
    {kPixelRGB10Planar, 3, 2, 1023},   {kPixelRGB12Planar, 3, 2, 4095},
};

const Row* FindRow(uint32_t pixelType)
{
    const auto it = std::find_if(std::begin(kRows), std::end(kRows), [&](const Row& r) { return r.pixelType == pixelType; });
    return it == std::end(kRows) ? nullptr : &*it;
}

uint32_t PlaneBytesOf(const Row& row, const puxImg& record)
{
    const auto w = uint32_t(std::max(record.dimX, 0));
    const auto h = uint32_t(std::max(record.dimY, 0));
    if (row.channels == PUX_CHANNELS_DIB) {
        // Each row of three-byte pixels is padded to a multiple of 4: a width of 5 takes 15 bytes
        // and is stored in 16. Negative dimensions count as 0.
        return h * ((3 * w + 3) & ~3u);
    }
    return w * h * row.bytesPerSample;
}

}  // namespace

void ConvertUsbFrame(puxImg& record, uint32_t pixelType, void* buffer)
{
    const Row* row = FindRow(pixelType);
    if (!row) {
        return;
    }
    record.channelBytes = PlaneBytesOf(*row, record);
    record.channels = row->channels;
    record.bytesperPixel = row->bytesPerSample;
    record.bitmask = row->bitmask;
    // Without a buffer the layout is already filled in and the plane pointers keep their values.
    if (!buffer) {
        return;
    }
    if (row->channels == 3) {
        auto* red = static_cast<uint8_t*>(buffer);
        record.pRed = red;
        record.pGreen = red + record.channelBytes;
        // The planes follow one another as red, green and blue. Widening before the addition keeps
        // the offset from wrapping at 32 bits.
        record.pBlue = red + 2 * size_t(record.channelBytes);
    } else {
        record.pBw = buffer;
    }
}

uint32_t UsbBitmask(uint32_t pixelType)
{
    const Row* row = FindRow(pixelType);
    return row ? row->bitmask : 0;
}

size_t UsbImageBytes(const puxImg& record)
{
    const auto w = size_t(std::max(record.dimX, 0));
    const auto h = size_t(std::max(record.dimY, 0));
    if (record.channels == PUX_CHANNELS_DIB) {
        return h * ((3 * w + 3) & ~size_t{3});
    }
    // A sample size of 0 counts as 1, so a record whose layout is not yet filled still gets a
    // plane of width times height bytes.
    const size_t plane = w * h * std::max<uint32_t>(record.bytesperPixel, 1);
    return record.channels == 3 ? 3 * plane : plane;
}

void CopyUsbImage(puxImg& record, std::span<const uint8_t> image)
{
    const auto copy = [&](void* plane, size_t offset, size_t bytes) {
        if (plane && offset < image.size()) {
            // The smallest of three limits applies: the plane's share, the room in the record and
            // the bytes left. The offset test before it keeps the subtraction from wrapping.
            std::memcpy(plane, image.data() + offset, std::min({bytes, size_t(record.channelBytes), image.size() - offset}));
        }
    };
    if (record.channels == 3) {
        // The offsets come from the image size and not from channelBytes: 3000 bytes give planes
        // at 0, 1000 and 2000.
        const size_t plane = image.size() / 3;
        copy(record.pRed, 0, plane);
        copy(record.pGreen, plane, plane);
        copy(record.pBlue, 2 * plane, plane);
    } else {
        copy(record.pBw, 0, image.size());
    }
}

}  // namespace vyk::driver
