/*
 * Checks image records, converts their samples between bit depths and reads the number out of a
 * file name. Conversion goes sample by sample through two small accessors that pick 8-bit or
 * 16-bit storage from each record's own depth, so source and target may differ in storage size.
 * Nothing is allocated: the target's planes must already be large enough for its size and depth.
 */
#include "camaccess/processing/ImageRecords.h"

#include <cstddef>

namespace vyk::lumbrix {

namespace {

std::uint32_t readSample(const void* plane, std::size_t i, std::uint32_t bits)
{
    return bits <= 8 ? static_cast<const std::uint8_t*>(plane)[i] : static_cast<const std::uint16_t*>(plane)[i];
}

void writeSample(void* plane, std::size_t i, std::uint32_t bits, std::uint32_t value)
{
    if (bits <= 8) {
        static_cast<std::uint8_t*>(plane)[i] = static_cast<std::uint8_t>(value);
    } else {
        static_cast<std::uint16_t*>(plane)[i] = static_cast<std::uint16_t>(value);
    }
}

}  // namespace

void CopyImageAttributes(const LUMX_IMAGE& source, LUMX_IMAGE& target)
{
    target.CameraClass = source.CameraClass;
    target.Attribute1 = source.Attribute1;
    target.Attribute2 = source.Attribute2;
    target.ColourFlag = source.ColourFlag;
    target.Ticks = source.Ticks;
    target.AdditionalTicks = source.AdditionalTicks;
    target.BitMask = source.BitMask;
}

std::int32_t ValidateImage(const LUMX_IMAGE& record)
{
    if (record.Width == 0 || record.Height == 0) {
        return 1;
    }
    // Planes are checked for channel counts 1 and 3 only; a record with another count passes once
    // it has a size.
    if (record.Channels == 1 && !record.Plane) {
        return 2;
    }
    if (record.Channels == 3 && (!record.Red || !record.Green || !record.Blue)) {
        return 3;
    }
    return 0;
}

void ConvertImageDepth(const LUMX_IMAGE& source, LUMX_IMAGE& target)
{
    if (source.Width != target.Width || source.Height != target.Height || source.Channels != target.Channels) {
        return;
    }
    void* const sourcePlanes[3] = {source.Red, source.Green, source.Blue};
    void* const targetPlanes[3] = {target.Red, target.Green, target.Blue};
    const int planes = source.Channels == 3 ? 3 : 1;
    const std::size_t count = static_cast<std::size_t>(source.Width) * source.Height;
    // A positive shift drops low bits, a negative one appends zeros: 12 to 8 bits turns 4000 into
    // 4000 >> 4 = 250, and 8 to 12 bits turns 200 into 200 << 4 = 3200.
    const int shift = static_cast<int>(source.BitsPerSample) - static_cast<int>(target.BitsPerSample);
    for (int p = 0; p < planes; ++p) {
        const void* from = planes == 1 ? source.Plane : sourcePlanes[p];
        void* to = planes == 1 ? target.Plane : targetPlanes[p];
        // A missing plane is skipped on its own; the other planes and the attributes are still
        // handled.
        if (!from || !to) {
            continue;
        }
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint32_t v = readSample(from, i, source.BitsPerSample);
            writeSample(to, i, target.BitsPerSample, shift >= 0 ? v >> shift : v << -shift);
        }
    }
    const std::uint32_t bits = target.BitsPerSample;
    CopyImageAttributes(source, target);
    target.BitsPerSample = bits;
    // Has to follow CopyImageAttributes, which brings over the source's mask.
    target.BitMask = 255;
}

std::uint32_t FileNameNumber(std::string_view fileName)
{
    const std::size_t slash = fileName.find_last_of("/\\");
    std::string_view name = slash == std::string_view::npos ? fileName : fileName.substr(slash + 1);
    // The dot is searched after the last slash, so one in a directory name does not count:
    // "v1.2/shot_0042.tif" is cut to "shot_0042" and gives 42.
    const std::size_t dot = name.rfind('.');
    if (dot != std::string_view::npos) {
        name = name.substr(0, dot);
    }
    std::size_t start = name.size();
    while (start > 0 && name[start - 1] >= '0' && name[start - 1] <= '9') {
        --start;
    }
    std::uint32_t number = 0;
    for (std::size_t i = start; i < name.size(); ++i) {
        // Values beyond 32 bits wrap around, as unsigned arithmetic does.
        number = number * 10 + static_cast<std::uint32_t>(name[i] - '0');
    }
    return number;
}

}  // namespace vyk::lumbrix
