#include "camaccess/processing/ImageBuffers.h"

namespace vyk::lumbrix {

namespace {

std::uint32_t planeBytes(std::uint32_t width, std::uint32_t height, std::uint32_t bits)
{
    return width * ((bits + 7) / 8) * height;
}

}  // namespace

void SetMonoImageRecord(void* plane, std::uint32_t width, std::uint32_t height, std::uint32_t bits,
                        LUMX_IMAGE& record)
{
    record.Plane = plane;
    record.Red = record.Green = record.Blue = nullptr;
    record.Channels = 1;
    record.Width = width;
    record.Height = height;
    record.BitsPerSample = bits;
    record.Attribute1 = record.Attribute2 = record.ColourFlag = 0;
}

void SetRgbImageRecord(void* red, void* green, void* blue, std::uint32_t width, std::uint32_t height,
                       std::uint32_t bits, LUMX_IMAGE& record)
{
    record.Plane = nullptr;
    record.Red = red;
    record.Green = green;
    record.Blue = blue;
    record.Channels = 3;
    record.Width = width;
    record.Height = height;
    record.BitsPerSample = bits;
    record.Attribute1 = record.Attribute2 = record.ColourFlag = 0;
}

std::int32_t PlanarImageBuffer::AllocateMono(std::uint32_t width, std::uint32_t height, std::uint32_t bits)
{
    const int failed = m_planes[0].Resize(planeBytes(width, height, bits));
    SetMonoImageRecord(m_planes[0].GetPtr(), width, height, bits, m_record);
    return failed ? 1 : 0;
}

std::int32_t PlanarImageBuffer::Allocate(std::uint32_t width, std::uint32_t height, std::uint32_t bits,
                                         std::uint32_t channels)
{
    if (channels == LUMX_CHANNELS_DIB || channels == 1) {
        const std::uint32_t bytes =
            channels == 1 ? planeBytes(width, height, bits) : ((3 * width + 3) & ~std::uint32_t{1}) * height;
        const int failed = m_planes[0].Resize(bytes);
        m_planes[1].Free();
        m_planes[2].Free();
        SetMonoImageRecord(m_planes[0].GetPtr(), width, height, bits, m_record);
        m_record.Channels = channels;
        return failed ? 1 : 0;
    }
    int failed = 0;
    for (TKMemory& plane : m_planes) {
        failed |= plane.Resize(planeBytes(width, height, bits));
    }
    SetRgbImageRecord(m_planes[0].GetPtr(), m_planes[1].GetPtr(), m_planes[2].GetPtr(), width, height, bits, m_record);
    return failed ? 1 : 0;
}

void PlanarImageBuffer::FreePlanes()
{
    for (TKMemory& plane : m_planes) {
        plane.Free();
    }
}

std::int32_t RowTable::Attach(void* base, std::int32_t width, std::int32_t rows, std::int32_t bytesPerSample)
{
    return AttachWithSpare(base, width, rows, bytesPerSample, 0);
}

std::int32_t RowTable::AttachWithSpare(void* base, std::int32_t width, std::int32_t rows, std::int32_t bytesPerSample,
                                       std::int32_t spare)
{
    rows = rows > 0 ? rows : 0;
    spare = spare > 0 ? (spare < rows ? spare : rows) : 0;
    const std::size_t rowBytes = static_cast<std::size_t>(width > 0 ? width : 0) * static_cast<std::size_t>(bytesPerSample);
    auto* bytes = static_cast<std::uint8_t*>(base);
    m_rows.assign(static_cast<std::size_t>(rows), nullptr);
    m_spare.assign(rowBytes * static_cast<std::size_t>(spare), 0);
    for (std::int32_t i = 0; i < rows - spare; ++i) {
        m_rows[static_cast<std::size_t>(i)] = bytes + static_cast<std::size_t>(i + spare) * rowBytes;
    }
    for (std::int32_t k = 0; k < spare; ++k) {
        m_rows[static_cast<std::size_t>(rows - spare + k)] = m_spare.data() + static_cast<std::size_t>(k) * rowBytes;
    }
    return rows;
}

void RowTable::FreeRows()
{
    m_rows.clear();
    m_rows.shrink_to_fit();
    m_spare.clear();
    m_spare.shrink_to_fit();
}

}  // namespace vyk::lumbrix
