#include "app/image/VykImg.h"

#include "app/image/PlaneSamples.h"
#include "app/util/C42Log.h"
#include "app/util/ErrorTable.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

namespace {

using vyk::image::SampleAt;
using vyk::image::StoreSample;

// Truncated luminance of one pixel.
unsigned Luminance(unsigned red, unsigned green, unsigned blue)
{
    return static_cast<unsigned>(0.299 * red + 0.587 * green + 0.114 * blue);
}

template <typename Sample>
void ColourRowsToDib(const std::uint8_t* red, const std::uint8_t* green, const std::uint8_t* blue, std::uint8_t* dib, int width, int shift)
{
    for (int x = 0; x < width; ++x) {
        dib[3 * x] = static_cast<std::uint8_t>(SampleAt<Sample>(blue, x) >> shift);
        dib[3 * x + 1] = static_cast<std::uint8_t>(SampleAt<Sample>(green, x) >> shift);
        dib[3 * x + 2] = static_cast<std::uint8_t>(SampleAt<Sample>(red, x) >> shift);
    }
}

template <typename Sample>
void GreyRowToDib(const std::uint8_t* grey, std::uint8_t* dib, int width, int shift)
{
    for (int x = 0; x < width; ++x) {
        const auto value = static_cast<std::uint8_t>(SampleAt<Sample>(grey, x) >> shift);
        dib[3 * x] = value;
        dib[3 * x + 1] = value;
        dib[3 * x + 2] = value;
    }
}

template <typename Sample>
void LuminanceRow(const std::uint8_t* red, const std::uint8_t* green, const std::uint8_t* blue, std::uint8_t* grey, int width)
{
    for (int x = 0; x < width; ++x) {
        const unsigned value = Luminance(SampleAt<Sample>(red, x), SampleAt<Sample>(green, x), SampleAt<Sample>(blue, x));
        StoreSample<Sample>(grey, x, static_cast<Sample>(value));
    }
}

// dst[x] = src[x] >> shift for 16-bit source samples.
void ReduceRow(const std::uint8_t* source, std::uint8_t* target, int width, int shift)
{
    for (int x = 0; x < width; ++x) {
        target[x] = static_cast<std::uint8_t>(SampleAt<std::uint16_t>(source, x) >> shift);
    }
}

// The DIB shows the top eight significant bits of a sample.
int DibShift(std::uint32_t bits)
{
    return std::max(static_cast<int>(bits) - 8, 0);
}

int ReductionShift(std::uint32_t bits)
{
    switch (bits) {
    case 10:
        return 2;
    case 12:
        return 4;
    case 14:
        return 6;
    case 16:
        return 8;
    default:
        return -1;
    }
}

} // namespace

bool VykImg::DibFitsImage() const
{
    return GetDataFlags() == 7 && HasSize() && s_.dibSize == Size{s_.width, s_.height} && s_.dibBytesPerPixel == 3
           && s_.dibRowBytes >= 3u * static_cast<std::uint32_t>(s_.width) && s_.dibRows.size() == static_cast<std::size_t>(s_.height);
}

void VykImg::FillDibFromPlanes(int shift, const ImgRect& rect)
{
    const bool wide = s_.bytesPerSample == 2;
    const int width = rect.right - rect.left;
    const std::size_t offset = static_cast<std::size_t>(rect.left) * static_cast<std::size_t>(s_.bytesPerSample);
    for (int y = rect.top; y < rect.bottom; ++y) {
        std::uint8_t* dib = s_.dibRows[static_cast<std::size_t>(y)] + 3 * static_cast<std::size_t>(rect.left);
        if (s_.planeType == kGreyPlane) {
            if (wide) {
                GreyRowToDib<std::uint16_t>(s_.grey.Row(y) + offset, dib, width, shift);
            } else {
                GreyRowToDib<std::uint8_t>(s_.grey.Row(y) + offset, dib, width, shift);
            }
        } else if (wide) {
            ColourRowsToDib<std::uint16_t>(s_.red.Row(y) + offset, s_.green.Row(y) + offset, s_.blue.Row(y) + offset, dib, width, shift);
        } else {
            ColourRowsToDib<std::uint8_t>(s_.red.Row(y) + offset, s_.green.Row(y) + offset, s_.blue.Row(y) + offset, dib, width, shift);
        }
    }
}

bool VykImg::CanFillDib() const
{
    const bool colour = (s_.planeType == kColourPlanes || s_.planeType == kGreyAndColour) && HasPlanes();
    const bool grey = s_.planeType == kGreyPlane && HasGrey();
    return (colour || grey) && (s_.bytesPerSample == 1 || s_.bytesPerSample == 2);
}

bool VykImg::UpdateBitmap()
{
    if (GetDataFlags() != 0) {
        if (!s_.planesChanged) {
            return true;
        }
        // The planes changed since the DIB was made: it is rebuilt, in place when it fits.
        if (!DibFitsImage()) {
            FreeBitmap();
        }
    }
    if (!HasPlanes() && !HasGrey()) {
        return false;
    }
    if (!CanFillDib()) {
        return false;
    }
    if (!EnsureBitmap() || !DibFitsImage()) {
        return false;
    }
    const int shift = DibShift(s_.bitsPerSample);
    C42Log::GetInstance().WriteStr("UpdateBitmap():               channels=" + std::to_string(s_.planeType) + ", bypp="
                                       + std::to_string(s_.bytesPerSample) + ", shift=" + std::to_string(shift),
                                   256);
    FillDibFromPlanes(shift, ImgRect{0, 0, s_.width, s_.height});
    s_.planesChanged = false;
    return true;
}

bool VykImg::UpdateBitmapRect(const ImgRect& rect)
{
    if (s_.planesChanged || !DibFitsImage() || !CanFillDib()) {
        s_.planesChanged = true;
        return UpdateBitmap();
    }
    const ImgRect inside{std::max(rect.left, 0), std::max(rect.top, 0), std::min(rect.right, s_.width), std::min(rect.bottom, s_.height)};
    if (inside.left < inside.right && inside.top < inside.bottom) {
        FillDibFromPlanes(DibShift(s_.bitsPerSample), inside);
    }
    return true;
}

bool VykImg::PreparePlanes()
{
    if (HasPlanes()) {
        return true;
    }
    const bool hasDib = GetDataFlags() != 0;
    if (!hasDib && !HasGrey()) {
        return false;
    }
    if (s_.planeType == kNoPlanes || s_.planeType == kColourPlanes) {
        s_.planeType = kColourPlanes;
        if (hasDib) {
            s_.bitsPerSample = 8;
        }
    } else if (s_.planeType == kGreyPlane) {
        s_.planeType = kGreyAndColour;
    } else {
        return false;
    }
    if (!HasSize()) {
        SetLastErrorCode(17);
        return false;
    }
    const bool fromDib = s_.planeType == kColourPlanes && hasDib;
    if ((fromDib && !DibFitsImage()) || (!fromDib && !HasGrey())) {
        SetLastErrorCode(17);
        return false;
    }
    FreeColourPlanes();
    s_.bytesPerSample = (s_.bitsPerSample + 7) / 8;
    std::uint32_t bytes = 0;
    if (!PlaneSize(bytes) || !AllocColourPlanes(PlaneFill::kZeroed)) {
        s_.planeBytes = 0;
        SetLastErrorCode(8);
        return false;
    }
    s_.planeBytes = bytes;
    if (fromDib) {
        for (int y = 0; y < s_.height; ++y) {
            const std::uint8_t* dib = s_.dibRows[static_cast<std::size_t>(y)];
            std::uint8_t* red = s_.red.Row(y);
            std::uint8_t* green = s_.green.Row(y);
            std::uint8_t* blue = s_.blue.Row(y);
            for (int x = 0; x < s_.width; ++x) {
                blue[x] = dib[3 * x];
                green[x] = dib[3 * x + 1];
                red[x] = dib[3 * x + 2];
            }
        }
    } else {
        const std::size_t copy = std::min<std::size_t>(bytes, static_cast<std::size_t>(s_.greyPlaneSize.width) * s_.greyPlaneSize.height
                                                                  * ((s_.greyPlaneBits + 7) / 8));
        std::memcpy(s_.red.data.get(), s_.grey.data.get(), copy);
        std::memcpy(s_.green.data.get(), s_.grey.data.get(), copy);
        std::memcpy(s_.blue.data.get(), s_.grey.data.get(), copy);
    }
    return true;
}

bool VykImg::ComputeLuminance()
{
    if (HasPlanes()) {
        s_.planeType = kGreyAndColour;
        if (!AllocGrey()) {
            return false;
        }
        if (s_.bytesPerSample != 1 && s_.bytesPerSample != 2) {
            FreeGrey();
            return false;
        }
        for (int y = 0; y < s_.height; ++y) {
            if (s_.bytesPerSample == 2) {
                LuminanceRow<std::uint16_t>(s_.red.Row(y), s_.green.Row(y), s_.blue.Row(y), s_.grey.Row(y), s_.width);
            } else {
                LuminanceRow<std::uint8_t>(s_.red.Row(y), s_.green.Row(y), s_.blue.Row(y), s_.grey.Row(y), s_.width);
            }
        }
        return true;
    }
    if (GetDataFlags() != 0) {
        if (!DibFitsImage()) {
            return false;
        }
        s_.planeType = kGreyPlane;
        s_.bitsPerSample = 8;
        if (!AllocGrey()) {
            return false;
        }
        for (int y = 0; y < s_.height; ++y) {
            const std::uint8_t* dib = s_.dibRows[static_cast<std::size_t>(y)];
            std::uint8_t* grey = s_.grey.Row(y);
            for (int x = 0; x < s_.width; ++x) {
                grey[x] = static_cast<std::uint8_t>(Luminance(dib[3 * x + 2], dib[3 * x + 1], dib[3 * x]));
            }
        }
        return true;
    }
    return false;
}

bool VykImg::Make8Bit(VykImg* target)
{
    const ImgInfo format = GetFormat();
    if (format.bitsPerSample == 8) {
        return true;
    }
    const int shift = ReductionShift(s_.bitsPerSample);
    if (shift < 0) {
        C42Log::GetInstance().Write("Make8Bit():                   -- 'nBitsPerPix' invalid --", LOG_INFO, 0);
        return false;
    }
    const bool colour = s_.planeType == kColourPlanes || s_.planeType == kGreyAndColour;
    const bool grey = s_.planeType == kGreyPlane || s_.planeType == kGreyAndColour;
    if ((colour && !HasPlanes()) || (grey && !HasGrey()) || s_.bytesPerSample != 2) {
        return false;
    }
    VykImg reduced;
    if (!reduced.CreatePlanes(format.planeType, 8, format.width, format.height)) {
        return false;
    }
    reduced.kind = kind;
    reduced.name = name;
    reduced.exposure = exposure;
    reduced.auxWord = auxWord;
    reduced.auxFlag = auxFlag;
    for (int y = 0; y < s_.height; ++y) {
        if (colour) {
            ReduceRow(s_.red.Row(y), reduced.s_.red.Row(y), s_.width, shift);
            ReduceRow(s_.green.Row(y), reduced.s_.green.Row(y), s_.width, shift);
            ReduceRow(s_.blue.Row(y), reduced.s_.blue.Row(y), s_.width, shift);
        }
        if (grey) {
            ReduceRow(s_.grey.Row(y), reduced.s_.grey.Row(y), s_.width, shift);
        }
    }
    reduced.s_.planesChanged = true;
    if (GetDataFlags() != 0) {
        reduced.UpdateBitmap();
    }
    (target != nullptr ? *target : *this).MoveFrom(reduced);
    return true;
}

bool VykImg::FlipVertical()
{
    if (GetDataFlags() != 7 || !HasSize() || s_.dibRowBytes < static_cast<std::uint32_t>(s_.width) * s_.dibBytesPerPixel
        || s_.dibBitsSize < static_cast<std::uint32_t>(s_.width) * static_cast<std::uint32_t>(s_.height)
        || s_.dibRows.size() < static_cast<std::size_t>(s_.height)) {
        return false;
    }
    for (int i = 0; i < s_.height / 2; ++i) {
        std::uint8_t* top = s_.dibRows[static_cast<std::size_t>(i)];
        std::uint8_t* bottom = s_.dibRows[static_cast<std::size_t>(s_.height - 1 - i)];
        std::swap_ranges(top, top + s_.dibRowBytes, bottom);
    }
    return true;
}

bool VykImg::CopyPalette(const VykImg& other)
{
    if (!other.s_.palette) {
        s_.palette.reset();
        return true;
    }
    if (other.s_.palette->size() < other.s_.paletteColours) {
        FreePlanes();
        ReportError(kErrorTextOnly, 16);
        return false;
    }
    const auto first = other.s_.palette->begin();
    s_.palette = std::make_unique<std::vector<PaletteEntry>>(first, first + other.s_.paletteColours);
    return true;
}

bool VykImg::CopyBuffers(const VykImg& other)
{
    auto copyPlane = [this](Plane& target, const Plane& source) {
        if (target.data && source.data) {
            std::memcpy(target.data.get(), source.data.get(), s_.planeBytes);
        }
    };
    copyPlane(s_.grey, other.s_.grey);
    copyPlane(s_.red, other.s_.red);
    copyPlane(s_.green, other.s_.green);
    copyPlane(s_.blue, other.s_.blue);
    if (other.s_.dibHeader != nullptr && s_.dibBlock) {
        std::memcpy(s_.dibBlock.get(), other.s_.dibBlock.get(), static_cast<std::size_t>(s_.dibBlockSize));
    }
    s_.planesChanged = other.s_.planesChanged;
    return CopyPalette(other);
}

bool VykImg::Copy(const VykImg& other)
{
    if (&other == this) {
        return true;
    }
    if (!IsSameFormat(other)) {
        FreePlanes();
        s_.width = other.s_.width;
        s_.height = other.s_.height;
        s_.bitsPerSample = other.s_.bitsPerSample;
        s_.planeType = other.s_.planeType;
        kind = other.kind;
        if (other.HasPlanes() || other.HasGrey()) {
            if (!AllocPlanesOrFree()) {
                ReportError(kErrorTextOnly, 8);
                return false;
            }
        }
        if (other.GetDataFlags() > 4) {
            s_.dibBitsSize = other.s_.dibBitsSize;
            s_.dibRowBytes = other.s_.dibRowBytes;
            s_.dibBytesPerPixel = other.s_.dibBytesPerPixel;
            s_.paletteColours = other.s_.paletteColours;
            if (!AllocBitmap() || s_.dibBlockSize != other.s_.dibBlockSize) {
                FreePlanes();
                ReportError(kErrorTextOnly, 8);
                return false;
            }
        }
    }
    if (!CopyBuffers(other)) {
        return false;
    }
    CarryCopiedFields(other);
    return true;
}

void VykImg::CarryCopiedFields(const VykImg& other)
{
    // Both ways carry what the copy of an image carries.
    name = "<Copied_VykImg>";
    auxWord = other.auxWord;
    exposure = other.exposure;
    auxValue = other.auxValue;
    auxReal = other.auxReal;
    borderWidth = other.borderWidth;
    auxFlag = other.auxFlag;
    frameWord = other.frameWord;
    CopyTimingRecord(other);
}

bool VykImg::TakeFrom(VykImg& other)
{
    if (&other == this) {
        return true;
    }
    const Storage& o = other.s_;
    const std::uint64_t planeBytes = static_cast<std::uint64_t>(o.width) * static_cast<std::uint64_t>(o.height) * o.bitsPerSample / 8;
    // Only three colour planes just as Copy would allocate them can be handed over unchanged.
    const bool handOver = o.planeType == kColourPlanes && other.HasPlanes() && !other.HasGrey() && other.GetDataFlags() == 0
                          && !o.palette && (o.bitsPerSample == 8 || o.bitsPerSample == 16) && o.colourPlaneSize == Size{o.width, o.height}
                          && o.colourPlaneBits == static_cast<int>(o.bitsPerSample) && o.bytesPerSample == static_cast<int>(o.bitsPerSample / 8)
                          && o.planeBytes == planeBytes && !IsSameFormat(other);
    if (!handOver) {
        return Copy(other);
    }
    // The steps of Copy for another format, with the planes moved instead of allocated and copied.
    FreePlanes();
    s_.width = o.width;
    s_.height = o.height;
    s_.bitsPerSample = o.bitsPerSample;
    s_.planeType = o.planeType;
    s_.bytesPerSample = o.bytesPerSample;
    s_.planeBytes = o.planeBytes;
    s_.red = std::move(other.s_.red);
    s_.green = std::move(other.s_.green);
    s_.blue = std::move(other.s_.blue);
    s_.colourPlaneSize = o.colourPlaneSize;
    s_.colourPlaneBits = o.colourPlaneBits;
    s_.planesChanged = o.planesChanged;
    kind = other.kind;
    other.FreePlanes();
    CarryCopiedFields(other);
    return true;
}

void VykImg::MoveFrom(VykImg& other)
{
    if (&other == this) {
        return;
    }
    FreePlanes();
    s_ = std::move(other.s_);
    other.s_ = Storage{};
    s_.greyPlaneSize = {};
    s_.greyPlaneBits = 0;
    name = std::move(other.name);
    other.name.clear();
    kind = other.kind;
    auxWord = other.auxWord;
    auxFlag = other.auxFlag;
    exposure = other.exposure;
    borderWidth = other.borderWidth;
}

bool VykImg::CopySection(const VykImg& source, int x, int y, int width, int height, int dataKind)
{
    if (&source == this || source.GetDataFlags() == 0) {
        return false;
    }
    // The section lies inside the source, so every row read stays in its DIB.
    if (x < 0 || y < 0 || width <= 0 || height <= 0 || !source.DibFitsImage() || x > source.s_.width - width
        || y > source.s_.height - height) {
        return false;
    }
    FreePlanes();
    if (!Create(width, height, dataKind)) {
        return false;
    }
    frameWord = source.frameWord;
    if (dataKind == kDib24) {
        if (!DibFitsImage()) {
            return false;
        }
        for (int i = 0; i < height; ++i) {
            std::memcpy(s_.dibRows[static_cast<std::size_t>(i)], source.GetDibPixel(x, y + i), 3 * static_cast<std::size_t>(width));
        }
    }
    return true;
}

bool VykImg::CopyReduced(std::span<std::uint8_t> target, int width, int height) const
{
    if (!DibFitsImage() || width <= 0 || height <= 0 || width > s_.width || height > s_.height
        || target.size() < 3 * static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
        return false;
    }
    const int stepX = s_.width / width;
    const int stepY = s_.height / height;
    if (stepX == 0 || stepY == 0) {
        return false;
    }
    std::uint8_t* out = target.data();
    for (int i = 0; i < height; ++i) {
        const std::uint8_t* row = s_.dibRows[static_cast<std::size_t>(i * stepY)];
        for (int j = 0; j < width; ++j) {
            std::memcpy(out, row + 3 * static_cast<std::size_t>(j * stepX), 3);
            out += 3;
        }
    }
    return true;
}

bool VykImg::CopyRows(std::span<std::uint8_t> target, int width, int height, bool withoutBorder) const
{
    const int border = withoutBorder ? borderWidth : 0;
    if (!DibFitsImage() || border < 0 || width != s_.width - 2 * border || height != s_.height - 2 * border || width <= 0
        || height <= 0 || target.size() < 3 * static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
        return false;
    }
    const std::size_t rowBytes = 3 * static_cast<std::size_t>(width);
    for (int i = 0; i < height; ++i) {
        std::memcpy(target.data() + i * rowBytes, s_.dibRows[static_cast<std::size_t>(border + i)] + 3 * static_cast<std::size_t>(border), rowBytes);
    }
    return true;
}

ImgRect VykImg::ClampRect(ImgRect rect, int mode) const
{
    if (mode == 1) {
        rect.left = std::max(rect.left, 0);
        rect.top = std::max(rect.top, 0);
        rect.right = std::min(rect.right, s_.width - 1);
        rect.bottom = std::min(rect.bottom, s_.height - 1);
    } else if (mode == 2) {
        const int border = borderWidth;
        auto clampSpan = [border](int& low, int& high, int extent) {
            const int length = high - low;
            if (low < border) {
                low = border;
                high = std::min(border + length, extent - border);
            }
            if (high > extent - border) {
                high = extent - border;
                low = std::max(border, high - length);
            }
        };
        clampSpan(rect.left, rect.right, s_.width);
        clampSpan(rect.top, rect.bottom, s_.height);
    }
    return rect;
}

bool VykImg::MakeEdgeImage(int mode, VykImg* target)
{
    if (mode != 1 || !HasGrey() || (s_.bytesPerSample != 1 && s_.bytesPerSample != 2)) {
        return false;
    }
    VykImg edges;
    if (!edges.CreatePlanes(kGreyPlane, static_cast<int>(s_.bitsPerSample), s_.width, s_.height)) {
        return false;
    }
    // Samples wider than a byte are read at their top eight bits.
    const int shift = s_.bytesPerSample == 2 ? std::max(static_cast<int>(s_.bitsPerSample) - 8, 0) : 0;
    auto b = [this, shift](int row, int column) -> int {
        const std::uint8_t* line = s_.grey.Row(row);
        return s_.bytesPerSample == 2 ? (SampleAt<std::uint16_t>(line, column) >> shift) & 0xFF : line[column];
    };
    for (int i = 1; i < s_.height - 3; ++i) {
        for (int j = 1; j < s_.width - 3; ++j) {
            const int value = (std::abs(b(i + 1, j + 2) - b(i + 1, j)) + std::abs(b(i + 2, j + 1) - b(i, j + 1))
                               + std::abs(b(i + 2, j + 2) - b(i, j)) / 2 + std::abs(b(i + 2, j) - b(i, j + 2)) / 2)
                              / 3;
            edges.SetGrey16(j, i, static_cast<std::uint16_t>(value));
        }
    }
    (target != nullptr ? *target : *this).MoveFrom(edges);
    return true;
}
