/*
 * Turns camera images with one grey plane, one mosaic plane or three colour planes into 24-bit
 * bottom-up bitmaps by looking each sample up in an 8-bit display table. CheckDibConversion picks
 * a kind from the image record, ConvertImageToDib describes the target and dispatches on that
 * kind, and the DibLuts methods hand their tables to the free kernels. Each kernel checks bitmap
 * size and table length first, then runs one shared row writer with its own pixel lambda. The
 * tables share one memory block and one length, so they need a Resize or Set before a conversion
 * can pass the length check.
 */
#include "camaccess/processing/DibLuts.h"

#include <algorithm>
#include <cstring>

namespace vyk::lumbrix {

namespace {

// Guards the pattern - 1 row index into kBayerTable, which code 0 would wrap around.
bool isBayerCode(std::uint32_t code) { return code >= 1 && code <= 4; }

// Rounds the row up to a multiple of four bytes: width 5 gives (15 + 3) & ~3 = 16, width 4 stays
// at 12.
std::size_t strideOf(std::uint32_t width) { return (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t{3}; }

// The checks every kernel makes before it writes.
std::int32_t checkKernel(std::uint32_t width, std::uint32_t height, std::uint32_t bits, std::int32_t length,
                         std::int64_t size)
{
    // The sign is tested first because a negative size cast to unsigned would look huge and pass.
    if (size < 0 || static_cast<std::uint64_t>(size) < static_cast<std::uint64_t>(strideOf(width)) * height) {
        return 1;
    }
    return length < LutSizeForBitDepth(static_cast<std::int32_t>(bits)) ? 2 : 0;
}

// Writes the bitmap bottom-up: out(x, y) receives the three bytes of pixel (x, y) from `pixel`,
// which the sample type and the sample row are handed.
template <typename Sample, typename Pixel>
void writeRows(std::uint32_t width, std::uint32_t height, std::uint8_t* dib, Pixel pixel)
{
    const std::size_t stride = strideOf(width);
    for (std::uint32_t y = 0; y < height; ++y) {
        std::uint8_t* out = dib + static_cast<std::size_t>(height - 1 - y) * stride;
        // Source rows are packed without padding, so this index counts samples and serves 8-bit
        // and 16-bit planes alike.
        const std::size_t row = static_cast<std::size_t>(y) * width;
        for (std::uint32_t x = 0; x < width; ++x) {
            pixel(row + x, x, y, out + 3 * static_cast<std::size_t>(x));
        }
        std::fill(out + 3 * static_cast<std::size_t>(width), out + stride, std::uint8_t{0});
    }
}

// Calls body with the samples of the planes typed as 8 or 16 bits.
template <typename Body>
void bySampleType(std::uint32_t bits, Body body)
{
    // The zero value passed on only carries the type; the generic lambdas read it back with
    // decltype.
    if (bits <= 8) {
        body(std::uint8_t{});
    } else {
        body(std::uint16_t{});
    }
}

// The table of a mosaic site, from the site's pattern code, row parity and column parity: rows
// of the table are the pattern codes 1 to 4; entries 0 grey, 1 green, 2 red, 3 blue.
constexpr std::uint8_t kBayerTable[4][4] = {{1, 2, 3, 0}, {2, 1, 0, 3}, {1, 3, 2, 0}, {3, 1, 0, 2}};

}  // namespace

// The upper clamp keeps the shift inside a signed 32-bit integer; 6 bits still give 256 entries,
// 12 bits give 4096.
std::int32_t LutSizeForBitDepth(std::int32_t bits) { return std::int32_t{1} << std::clamp(bits, 8, 30); }

std::int64_t DibSize(std::uint32_t width, std::uint32_t height)
{
    return static_cast<std::int64_t>(strideOf(width)) * height;
}

std::int32_t DibSize(const LUMX_IMAGE& image) { return static_cast<std::int32_t>(DibSize(image.Width, image.Height)); }

void DibLuts::Resize(std::int32_t length)
{
    length = std::max(length, 0);
    // One block holds the four tables; if it cannot be sized, the length falls to 0, which marks
    // the tables as absent.
    if (m_memory.Resize(static_cast<std::uint32_t>(length) * 4) != 0) {
        length = 0;
    }
    // The length must be stored before the ramps are written, since MutableTable and FillRamp both
    // read it.
    m_nLength = length;
    for (int k = -1; k < 3 && m_nLength > 0; ++k) {
        FillRamp(MutableTable(k));
    }
}

void DibLuts::FillRamp(std::uint8_t* table) const
{
    // A single entry would make the divisor below zero.
    if (m_nLength == 1) {
        table[0] = 0;
        return;
    }
    // Fixed point with 15 fraction bits; adding 16384, one half, rounds to nearest. With 256
    // entries the step is 8355840 / 255 = 32768 and entry i is exactly i; with 1024 it is 8167 and
    // entry 512 becomes 4197888 >> 15 = 128.
    const std::int64_t step = 8355840 / (m_nLength - 1);  // 255 · 32768 spread over the table
    for (std::int32_t i = 0; i < m_nLength; ++i) {
        table[i] = static_cast<std::uint8_t>((16384 + i * step) >> 15);
    }
}

std::uint8_t* DibLuts::MutableTable(int k) const
{
    // Grey lies first in memory, then red, green and blue. The offset depends on the current
    // length, so a pointer taken before a Resize no longer matches the layout.
    const int index = (k >= 0 && k <= 2) ? k + 1 : 0;
    return static_cast<std::uint8_t*>(m_memory.GetPtr()) + static_cast<std::size_t>(index) * static_cast<std::size_t>(m_nLength);
}

const std::uint8_t* DibLuts::Table(int k) const { return MutableTable(k); }

std::int32_t DibLuts::Set(const std::uint8_t* grey, const std::uint8_t* red, const std::uint8_t* green,
                          const std::uint8_t* blue, std::int32_t length)
{
    // Tables that already have a length keep it. If sizing fails here, the length stays 0, nothing
    // is copied, and a positive caller length returns 2.
    if (m_nLength == 0) {
        Resize(length);
    }
    const std::int32_t count = std::max(0, std::min(m_nLength, length));
    const std::uint8_t* given[4] = {red, green, blue, grey};
    for (int k = 0; k < 4 && m_nLength > 0; ++k) {
        std::uint8_t* table = MutableTable(k < 3 ? k : -1);
        if (given[k]) {
            std::memcpy(table, given[k], static_cast<std::size_t>(count));
        } else {
            // The ramp covers the whole table, not just the first count entries.
            FillRamp(table);
        }
    }
    // With 1024 entries held and 256 given, the first 256 are replaced and the result is 1.
    return length == m_nLength ? 0 : (length < m_nLength ? 1 : 2);
}

std::int32_t DibLuts::ConvertMono(const LUMX_IMAGE& source, std::uint8_t* dib, std::int64_t size) const
{
    return MonoToDib(source.Plane, source.Width, source.Height, source.BitsPerSample, Table(-1), m_nLength, dib, size);
}

std::int32_t DibLuts::ConvertBayer(const LUMX_IMAGE& source, std::uint8_t* dib, std::int64_t size) const
{
    // Grey comes first here, as BayerToDib expects, whereas RgbToDib takes just the three colours.
    const std::uint8_t* const tables[4] = {Table(-1), Table(0), Table(1), Table(2)};
    return BayerToDib(source.Plane, source.Width, source.Height, source.BitsPerSample, source.CameraClass, tables,
                      m_nLength, dib, size);
}

std::int32_t DibLuts::ConvertRgb(const LUMX_IMAGE& source, std::uint8_t* dib, std::int64_t size) const
{
    const std::uint8_t* const tables[3] = {Table(0), Table(1), Table(2)};
    return RgbToDib(source.Red, source.Green, source.Blue, source.Width, source.Height, source.BitsPerSample, tables,
                    m_nLength, dib, size);
}

std::int32_t MonoToDib(const void* grey, std::uint32_t width, std::uint32_t height, std::uint32_t bits,
                       const std::uint8_t* table, std::int32_t length, std::uint8_t* dib, std::int64_t size)
{
    if (const std::int32_t result = checkKernel(width, height, bits, length, size); result != 0) {
        return result;
    }
    // checkKernel has already ensured at least 256 entries, so this cannot underflow. A 10-bit
    // image whose 16-bit sample holds 5000 reads entry 1023 of a 1024-entry table.
    const std::uint32_t last = static_cast<std::uint32_t>(length - 1);
    bySampleType(bits, [&](auto type) {
        const auto* samples = static_cast<const decltype(type)*>(grey);
        writeRows<decltype(type)>(width, height, dib, [&](std::size_t i, std::uint32_t, std::uint32_t, std::uint8_t* out) {
            const std::uint8_t t = table[std::min<std::uint32_t>(samples[i], last)];
            out[0] = out[1] = out[2] = t;
        });
    });
    return 0;
}

std::int32_t BayerToDib(const void* mosaic, std::uint32_t width, std::uint32_t height, std::uint32_t bits,
                        std::uint32_t pattern, const std::uint8_t* const tables[4], std::int32_t length,
                        std::uint8_t* dib, std::int64_t size)
{
    if (const std::int32_t result = checkKernel(width, height, bits, length, size); result != 0) {
        return result;
    }
    // Entry numbers to tables: 0 grey, 1 green, 2 red, 3 blue.
    const std::uint8_t* const byEntry[4] = {tables[0], tables[2], tables[1], tables[3]};
    const std::uint8_t* site[4];
    for (int position = 0; position < 4; ++position) {
        // Resolving the four parity positions once spares the pixel loop the pattern lookup.
        // Pattern 1 gives green, red on even rows and blue, grey on odd rows.
        site[position] = isBayerCode(pattern) ? byEntry[kBayerTable[pattern - 1][position]] : tables[0];
    }
    const std::uint32_t last = static_cast<std::uint32_t>(length - 1);
    bySampleType(bits, [&](auto type) {
        const auto* samples = static_cast<const decltype(type)*>(mosaic);
        writeRows<decltype(type)>(width, height, dib, [&](std::size_t i, std::uint32_t x, std::uint32_t y, std::uint8_t* out) {
            const std::uint8_t t = site[(y & 1) * 2 + (x & 1)][std::min<std::uint32_t>(samples[i], last)];
            // No interpolation takes place: the mosaic stays visible as grey levels, each site
            // scaled by its own table.
            out[0] = out[1] = out[2] = t;
        });
    });
    return 0;
}

std::int32_t RgbToDib(const void* red, const void* green, const void* blue, std::uint32_t width, std::uint32_t height,
                      std::uint32_t bits, const std::uint8_t* const tables[3], std::int32_t length, std::uint8_t* dib,
                      std::int64_t size)
{
    if (const std::int32_t result = checkKernel(width, height, bits, length, size); result != 0) {
        return result;
    }
    const std::uint32_t last = static_cast<std::uint32_t>(length - 1);
    bySampleType(bits, [&](auto type) {
        using Sample = decltype(type);
        const auto* r = static_cast<const Sample*>(red);
        const auto* g = static_cast<const Sample*>(green);
        const auto* b = static_cast<const Sample*>(blue);
        writeRows<Sample>(width, height, dib, [&](std::size_t i, std::uint32_t, std::uint32_t, std::uint8_t* out) {
            // Bitmap pixels are stored blue, green, red, the reverse of the table order.
            out[0] = tables[2][std::min<std::uint32_t>(b[i], last)];
            out[1] = tables[1][std::min<std::uint32_t>(g[i], last)];
            out[2] = tables[0][std::min<std::uint32_t>(r[i], last)];
        });
    });
    return 0;
}

std::int32_t CheckDibConversion(const LUMX_IMAGE& image, std::int32_t* kind, std::int32_t* size)
{
    *size = DibSize(image);
    *kind = 0;
    // The casts also refuse dimensions above the signed 32-bit range, which turn negative. Kind
    // and size are already written by then, so both pointers must be valid.
    if (static_cast<std::int32_t>(image.Width) <= 0 || static_cast<std::int32_t>(image.Height) <= 0) {
        return 1;
    }
    // A single plane is a mosaic if its pattern code is 1 to 4, otherwise grey; three planes need
    // such a code too, or the kind stays 0.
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
    // The description is written before the buffer is checked, so a target without a buffer, or a
    // kind above 3, returns 1 with its record already changed.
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
    auto* dib = static_cast<std::uint8_t*>(target->Plane);
    if (!dib) {
        return 1;
    }
    switch (kind) {
    // The kernels compare against size alone, so it must not exceed what the target's plane really
    // holds.
    case 1: return luts.ConvertMono(source, dib, size);
    case 2: return luts.ConvertBayer(source, dib, size);
    case 3: return luts.ConvertRgb(source, dib, size);
    default: return 1;
    }
}

std::int32_t ConvertImageToDibIfPossible(const DibLuts& luts, const LUMX_IMAGE& source, LUMX_IMAGE* target)
{
    std::int32_t kind = 0;
    std::int32_t size = 0;
    if (const std::int32_t result = CheckDibConversion(source, &kind, &size); result != 0) {
        return result;
    }
    return ConvertImageToDib(luts, source, kind, size, target);
}

}  // namespace vyk::lumbrix
