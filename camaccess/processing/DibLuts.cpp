#include "camaccess/processing/DibLuts.h"

#include <algorithm>
#include <cstring>

namespace vyk::lumbrix {

namespace {

bool isBayerCode(std::uint32_t code) { return code >= 1 && code <= 4; }

std::uint32_t sample(const void* plane, std::size_t index, std::uint32_t bits)
{
    return bits <= 8 ? static_cast<const std::uint8_t*>(plane)[index] : static_cast<const std::uint16_t*>(plane)[index];
}

std::uint8_t look(const std::uint8_t* table, std::int32_t length, std::uint32_t value)
{
    return table[std::min<std::uint32_t>(value, static_cast<std::uint32_t>(length - 1))];
}

}  // namespace

std::int32_t LutSizeForBitDepth(std::int32_t bits) { return std::int32_t{1} << std::max(bits, 8); }

std::int32_t DibSize(const LUMX_IMAGE& image)
{
    const std::int64_t stride = (static_cast<std::int64_t>(image.Width) * 3 + 3) & ~std::int64_t{3};
    return static_cast<std::int32_t>(stride * image.Height);
}

void DibLuts::Resize(std::int32_t length)
{
    m_nLength = std::max(length, 0);
    m_tables.assign(static_cast<std::size_t>(m_nLength) * 4, 0);
    for (int k = 0; k < 4 && m_nLength > 0; ++k) {
        FillRamp(MutableTable(k));
    }
}

void DibLuts::FillRamp(std::uint8_t* table)
{
    if (m_nLength == 1) {
        table[0] = 0;
        return;
    }
    const std::int64_t step = 8355840 / (m_nLength - 1);  // 255 · 32768 spread over the table
    for (std::int32_t i = 0; i < m_nLength; ++i) {
        table[i] = static_cast<std::uint8_t>((16384 + i * step) >> 15);
    }
}

std::uint8_t* DibLuts::MutableTable(int k)
{
    const int index = (k >= 0 && k <= 2) ? k + 1 : 0;
    return m_tables.data() + static_cast<std::size_t>(index) * static_cast<std::size_t>(m_nLength);
}

const std::uint8_t* DibLuts::Table(int k) const { return const_cast<DibLuts*>(this)->MutableTable(k); }

std::int32_t DibLuts::Set(const std::uint8_t* grey, const std::uint8_t* red, const std::uint8_t* green,
                          const std::uint8_t* blue, std::int32_t length)
{
    if (m_nLength == 0) {
        Resize(length);
    }
    const std::int32_t count = std::max(0, std::min(m_nLength, length));
    const std::uint8_t* given[4] = {red, green, blue, grey};
    for (int k = 0; k < 4; ++k) {
        std::uint8_t* table = MutableTable(k < 3 ? k : -1);
        if (given[k]) {
            std::memcpy(table, given[k], static_cast<std::size_t>(count));
        } else {
            FillRamp(table);
        }
    }
    return length == m_nLength ? 0 : (length < m_nLength ? 1 : 2);
}

std::int32_t CheckDibConversion(const LUMX_IMAGE& image, std::int32_t* kind, std::int32_t* size)
{
    *size = DibSize(image);
    *kind = 0;
    if (image.Width == 0 || image.Height == 0 || static_cast<std::int32_t>(image.Width) < 0 ||
        static_cast<std::int32_t>(image.Height) < 0) {
        return 1;
    }
    if (image.Channels == 1 && image.Plane) {
        *kind = isBayerCode(image.CameraClass) ? 2 : 1;
    } else if (image.Channels == 3 && image.Red && image.Green && image.Blue && isBayerCode(image.CameraClass)) {
        *kind = 3;
    }
    return *kind ? 0 : 1;
}

std::int32_t ConvertImageToDib(const DibLuts& luts, const LUMX_IMAGE& source, std::int32_t kind, std::int32_t size,
                               LUMX_IMAGE* target)
{
    if (!target || kind <= 0) {
        return 1;
    }
    target->BitsPerSample = 8;
    target->Channels = LUMX_CHANNELS_DIB;
    target->CameraClass = source.CameraClass;
    target->Width = source.Width;
    target->Height = source.Height;
    target->Attribute1 = source.Attribute1;
    target->Attribute2 = source.Attribute2;
    target->ColourFlag = source.ColourFlag;
    target->Ticks = source.Ticks;
    target->AdditionalTicks = source.AdditionalTicks;
    target->BitMask = 255;
    if (kind > 3 || !target->Plane) {
        return 1;
    }

    const std::int32_t length = luts.Length();
    const std::size_t stride = (static_cast<std::size_t>(source.Width) * 3 + 3) & ~std::size_t{3};
    if (size < 0 || static_cast<std::size_t>(size) < stride * source.Height) {
        return 1;
    }
    if (length < LutSizeForBitDepth(static_cast<std::int32_t>(source.BitsPerSample))) {
        return 2;
    }
    auto* dib = static_cast<std::uint8_t*>(target->Plane);
    const std::uint8_t* grey = luts.Table(-1);
    for (std::uint32_t y = 0; y < source.Height; ++y) {
        std::uint8_t* out = dib + (source.Height - 1 - y) * stride;  // bottom-up rows
        for (std::uint32_t x = 0; x < source.Width; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * source.Width + x;
            std::uint8_t r, g, b;
            if (kind == 3) {
                r = look(luts.Table(0), length, sample(source.Red, i, source.BitsPerSample));
                g = look(luts.Table(1), length, sample(source.Green, i, source.BitsPerSample));
                b = look(luts.Table(2), length, sample(source.Blue, i, source.BitsPerSample));
            } else {
                r = g = b = look(grey, length, sample(source.Plane, i, source.BitsPerSample));
            }
            out[x * 3] = b;
            out[x * 3 + 1] = g;
            out[x * 3 + 2] = r;
        }
    }
    return 0;
}

}  // namespace vyk::lumbrix
