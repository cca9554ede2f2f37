/*
 * Describes pixel memory in image records and gives row-wise access to it. The buffer class sizes
 * its planes first and then writes their pointers into its record, so the record has to be taken
 * again after each allocation. A row table holds only pointers: an attach call sets geometry and
 * rows together, and binning works purely through those pointers, so it can read and write the
 * same table. Planes behind a table must outlive it, while its spare rows live in the table
 * itself.
 */
#include "camaccess/processing/ImageBuffers.h"

#include "camaccess/processing/DataFiles.h"

#include <algorithm>
#include <cstring>
#include <numeric>

namespace vyk::lumbrix {

namespace {

// Samples take whole bytes, so 10 bits count as 2: a 100 × 50 plane takes 10000 bytes.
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
    // The record is filled even when the resize failed, so the return value has to be checked
    // before the planes are used.
    SetMonoImageRecord(m_planes[0].GetPtr(), width, height, bits, m_record);
    return failed ? 1 : 0;
}

std::int32_t PlanarImageBuffer::Allocate(std::uint32_t width, std::uint32_t height, std::uint32_t bits,
                                         std::uint32_t channels)
{
    if (channels == LUMX_CHANNELS_DIB || channels == 1) {
        // A bitmap row gets 3 · width + 3 bytes rounded down to even, which covers rows padded to
        // four bytes at every width: width 5 gives 18 where 16 are needed, width 3 gives 12 where
        // 12 are needed.
        const std::uint32_t bytes =
            channels == 1 ? planeBytes(width, height, bits) : ((3 * width + 3) & ~std::uint32_t{1}) * height;
        const int failed = m_planes[0].Resize(bytes);
        // Planes 1 and 2 may still hold memory from an earlier three-plane image; one buffer is
        // enough here.
        m_planes[1].Free();
        m_planes[2].Free();
        SetMonoImageRecord(m_planes[0].GetPtr(), width, height, bits, m_record);
        // SetMonoImageRecord has just written 1, so the bitmap's channel code must be put in after
        // it.
        m_record.Channels = channels;
        return failed ? 1 : 0;
    }
    int failed = 0;
    for (TKMemory& plane : m_planes) {
        // Collecting with |= resizes all three planes even when an earlier one failed; one failure
        // is enough for the result 1.
        failed |= plane.Resize(planeBytes(width, height, bits));
    }
    SetRgbImageRecord(m_planes[0].GetPtr(), m_planes[1].GetPtr(), m_planes[2].GetPtr(), width, height, bits, m_record);
    return failed ? 1 : 0;
}

// Leaves the record as it is, so its plane pointers must not be followed again before the next
// allocation.
void PlanarImageBuffer::FreePlanes()
{
    for (TKMemory& plane : m_planes) {
        plane.Free();
    }
}

std::int32_t PlanarImageBuffer::WriteDataFile(const char* path, const std::uint32_t* callerValue) const
{
    return WriteImageDataFile(path, m_record, callerValue);
}

std::int32_t RowTable::Attach(void* base, std::int32_t width, std::int32_t rows, std::int32_t bytesPerSample)
{
    return AttachWithSpare(base, width, rows, bytesPerSample, 0);
}

// Expects rows ≥ 0 and 0 ≤ spare ≤ rows, which the attach methods ensure beforehand. The first
// rows − spare entries stay null until the caller fills them.
std::size_t RowTable::Prepare(std::int32_t width, std::int32_t rows, std::int32_t bytesPerSample, std::int32_t spare)
{
    m_nWidth = width > 0 ? width : 0;
    m_nBytesPerSample = bytesPerSample > 0 ? bytesPerSample : 0;
    const std::size_t rowBytes = static_cast<std::size_t>(m_nWidth) * static_cast<std::size_t>(m_nBytesPerSample);
    m_rows.assign(static_cast<std::size_t>(rows), nullptr);
    // The spare memory gets its final size before any pointer into it is taken, because assign may
    // move it.
    m_spare.assign(rowBytes * static_cast<std::size_t>(spare), 0);
    for (std::int32_t k = 0; k < spare; ++k) {
        m_rows[static_cast<std::size_t>(rows - spare + k)] = m_spare.data() + static_cast<std::size_t>(k) * rowBytes;
    }
    return rowBytes;
}

std::int32_t RowTable::AttachWithSpare(void* base, std::int32_t width, std::int32_t rows, std::int32_t bytesPerSample,
                                       std::int32_t spare)
{
    rows = rows > 0 ? rows : 0;
    // A spare count above the row count would make Prepare index before the first entry.
    spare = std::clamp(spare, 0, rows);
    const std::size_t rowBytes = Prepare(width, rows, bytesPerSample, spare);
    auto* bytes = static_cast<std::uint8_t*>(base);
    for (std::int32_t i = 0; i < rows - spare; ++i) {
        // With 6 rows and 2 spare, entries 0 to 3 point at plane rows 2 to 5, and entries 4 and 5
        // are the zeroed spare rows.
        m_rows[static_cast<std::size_t>(i)] = bytes + static_cast<std::size_t>(i + spare) * rowBytes;
    }
    return rows;
}

// The source list must not be this table's own row list, because Prepare overwrites that before it
// is read.
std::int32_t RowTable::AttachShifted(std::uint8_t* const* source, std::int32_t width, std::int32_t rows,
                                     std::int32_t bytesPerSample, std::int32_t n)
{
    // A null list counts as no rows, so nothing below dereferences it.
    rows = source && rows > 0 ? rows : 0;
    if (n <= 1) {
        Prepare(width, rows, bytesPerSample, 0);
        std::copy_n(source, rows, m_rows.begin());
        return rows;
    }
    // With n at or above the row count every entry is a spare row, and the whole image is copied
    // out of the source.
    n = std::min(n, rows);
    const std::size_t rowBytes = Prepare(width, rows, bytesPerSample, n);
    for (std::int32_t i = 0; i < rows - n; ++i) {
        m_rows[static_cast<std::size_t>(i)] = source[i + n];
    }
    // Bottom up, so that each source row is read before the row n above it lands on it.
    for (std::int32_t k = rows - 1; k >= 0; --k) {
        // With 5 rows and n = 2, rows 4 and 3 go to the spare rows, then row 2 lands on source row
        // 4, row 1 on 3 and row 0 on 2. Source rows 0 and 1 are then free to be overwritten.
        std::memmove(m_rows[static_cast<std::size_t>(k)], source[k], rowBytes);
    }
    return rows;
}

namespace {

// The means of one output row from its column sums: (block sum + count / 2) / count. A square
// factor given when compiled (kFactor) turns the division into a multiplication.
template <typename Sample, typename Sum, std::int32_t kFactor = 0>
void finishRow(const std::vector<Sum>& sums, std::int32_t fx, Sum count, Sample* out, std::size_t columns)
{
    if constexpr (kFactor > 0) {
        fx = kFactor;
        count = kFactor * kFactor;
    }
    for (std::size_t x = 0; x < columns; ++x) {
        const Sum* block = sums.data() + static_cast<std::size_t>(fx) * x;
        // Starting from half the count rounds to nearest, halves upwards: a 2 × 2 block summing to
        // 10 gives (2 + 10) / 4 = 3.
        Sum sum = count / 2;
        for (std::int32_t i = 0; i < fx; ++i) {
            sum += block[i];
        }
        out[x] = static_cast<Sample>(sum / count);
    }
}

// Column sums over the block rows first (one pass per row, which the compiler vectorises),
// then the means of fx neighbouring columns.
template <typename Sample, typename Sum>
void binBlocks(const RowTable& source, std::int32_t fx, std::int32_t fy, std::int32_t columns, std::int32_t rows,
               const RowTable& target)
{
    // Columns right of the last whole block are never read: width 10 with fx 3 gives 3 output
    // columns from 9 input columns.
    const std::size_t used = static_cast<std::size_t>(columns) * static_cast<std::size_t>(fx);
    const auto outputs = static_cast<std::size_t>(columns);
    const Sum count = static_cast<Sum>(fx) * static_cast<Sum>(fy);
    const std::int32_t square = fx == fy ? fx : 0;
    std::vector<Sum> sums(used);
    for (std::int32_t y = 0; y < rows; ++y) {
        std::fill(sums.begin(), sums.end(), 0);
        for (std::int32_t r = 0; r < fy; ++r) {
            const auto* row = reinterpret_cast<const Sample*>(source.Row(fy * y + r));
            for (std::size_t x = 0; x < used; ++x) {
                sums[x] += row[x];
            }
        }
        // The whole block row has been read before its first row (or an earlier one) is written.
        auto* out = reinterpret_cast<Sample*>(target.Row(y));
        // Unequal factors arrive as 0 and take the default, as do squares without a build of their
        // own; the result is the same, only the division differs.
        switch (square) {
        case 2: finishRow<Sample, Sum, 2>(sums, fx, count, out, outputs); break;
        case 3: finishRow<Sample, Sum, 3>(sums, fx, count, out, outputs); break;
        case 4: finishRow<Sample, Sum, 4>(sums, fx, count, out, outputs); break;
        case 6: finishRow<Sample, Sum, 6>(sums, fx, count, out, outputs); break;
        default: finishRow(sums, fx, count, out, outputs); break;
        }
    }
}

template <typename Sample>
void binBlocks(const RowTable& source, std::int32_t fx, std::int32_t fy, std::int32_t columns, std::int32_t rows,
               const RowTable& target)
{
    // 32-bit sums hold blocks of up to 65536 16-bit samples with the rounding half.
    if (static_cast<std::uint64_t>(fx) * static_cast<std::uint64_t>(fy) <= 65536) {
        // The worst case still fits: 65536 × 65535 + 32768 = 4294934528, below 2^32.
        binBlocks<Sample, std::uint32_t>(source, fx, fy, columns, rows, target);
    } else {
        binBlocks<Sample, std::uint64_t>(source, fx, fy, columns, rows, target);
    }
}

}  // namespace

// Leaves the target's width and row count as they were, so after binning in place the table still
// reports the old size and the caller has to keep track of the smaller one. A factor larger than
// the image gives no blocks, and the call succeeds without writing.
std::int32_t RowTable::BinRows(std::int32_t fx, std::int32_t fy, const RowTable& target) const
{
    fx = std::max(fx, 1);
    fy = std::max(fy, 1);
    const std::int32_t columns = m_nWidth / fx;
    const std::int32_t rows = Rows() / fy;
    // Everything is checked before the first write, so a refused call leaves the target untouched.
    if ((m_nBytesPerSample != 1 && m_nBytesPerSample != 2) || target.BytesPerSample() != m_nBytesPerSample ||
        target.Width() < columns || target.Rows() < rows) {
        return 2;
    }
    if (m_nBytesPerSample == 1) {
        binBlocks<std::uint8_t>(*this, fx, fy, columns, rows, target);
    } else {
        binBlocks<std::uint16_t>(*this, fx, fy, columns, rows, target);
    }
    return 0;
}

void RowTable::Reserve(std::int32_t n)
{
    n = std::max(n, 0);
    if (n != Capacity()) {
        // Calling reserve with a smaller number does not shrink a vector, so the old array is
        // swapped away first. This also happens when n grows, hence the row count is 0 afterwards.
        std::vector<std::uint8_t*>().swap(m_rows);
        m_rows.reserve(static_cast<std::size_t>(n));
    }
}

void RowTable::FreeRows()
{
    m_nWidth = 0;
    m_nBytesPerSample = 0;
    // Clearing alone keeps the capacity; shrink_to_fit asks for the memory back.
    m_rows.clear();
    m_rows.shrink_to_fit();
    m_spare.clear();
    m_spare.shrink_to_fit();
}

}  // namespace vyk::lumbrix
