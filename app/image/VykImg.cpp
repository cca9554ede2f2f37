#include "app/image/VykImg.h"

#include "app/util/C42Log.h"
#include "app/util/ErrorTable.h"
#include "platform/debug/DebugOutput.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <limits>
#include <new>
#include <thread>

namespace {

void RealSleep(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

std::atomic<VykImg::LockSleep>& LockSleepSlot()
{
    static std::atomic<VykImg::LockSleep> sleep{&RealSleep};
    return sleep;
}

int BytesPerSample(std::uint32_t bits)
{
    return static_cast<int>((bits + 7) / 8);
}

} // namespace

std::uint8_t* VykImg::Plane::Row(int row) const
{
    return (row >= 0 && static_cast<std::size_t>(row) < rows.size()) ? rows[static_cast<std::size_t>(row)] : nullptr;
}

bool VykImg::Plane::Allocate(int rowCount, std::size_t rowBytes, PlaneFill fill)
{
    Free();
    const std::size_t size = static_cast<std::size_t>(rowCount) * rowBytes;
    data.reset(fill == PlaneFill::kZeroed ? new (std::nothrow) std::uint8_t[size]() : new (std::nothrow) std::uint8_t[size]);
    if (!data) {
        return false;
    }
    try {
        rows.resize(static_cast<std::size_t>(rowCount));
    } catch (const std::bad_alloc&) {
        Free();
        return false;
    }
    for (int i = 0; i < rowCount; ++i) {
        rows[static_cast<std::size_t>(i)] = data.get() + static_cast<std::size_t>(i) * rowBytes;
    }
    return true;
}

void VykImg::Plane::Free()
{
    data.reset();
    rows.clear();
    rows.shrink_to_fit();
}

VykImg::VykImg() = default;

VykImg::~VykImg()
{
    FreeTimingRecord();
    FreePlanes();
}

int VykImg::GetDataFlags() const
{
    return (s_.dibBits ? 1 : 0) | (s_.dibInfo ? 2 : 0) | (s_.dibBlock ? 4 : 0);
}

bool VykImg::HasPlanes() const
{
    return s_.red.data && s_.green.data && s_.blue.data;
}

bool VykImg::IsValid() const
{
    const std::uint32_t samples = static_cast<std::uint32_t>(s_.width) * static_cast<std::uint32_t>(s_.height) * s_.bitsPerSample;
    return samples != 0 && (GetDataFlags() != 0 || HasPlanes() || HasGrey());
}

bool VykImg::IsSameFormat(const VykImg& other) const
{
    const Storage& a = s_;
    const Storage& b = other.s_;
    auto both = [](const void* x, const void* y) { return (x != nullptr) == (y != nullptr); };
    return kind == other.kind && a.dibBytesPerPixel == b.dibBytesPerPixel && a.bitsPerSample == b.bitsPerSample
           && a.planeBytes == b.planeBytes && a.bytesPerSample == b.bytesPerSample && a.planeType == b.planeType
           && a.paletteColours == b.paletteColours && a.width == b.width && a.height == b.height
           && a.dibBlockSize == b.dibBlockSize && a.paletteBytes == b.paletteBytes && a.dibBitsSize == b.dibBitsSize
           && a.dibRowBytes == b.dibRowBytes && both(a.dibBlock.get(), b.dibBlock.get())
           && both(a.palette.get(), b.palette.get()) && both(a.dibHeader, b.dibHeader)
           && both(a.blue.data.get(), b.blue.data.get()) && both(a.dibInfo, b.dibInfo)
           && both(a.grey.data.get(), b.grey.data.get()) && both(a.dibBits, b.dibBits)
           && both(a.green.data.get(), b.green.data.get()) && both(a.red.data.get(), b.red.data.get());
}

std::uint32_t VykImg::GetDataSize(int dataKind) const
{
    const std::uint32_t grey = static_cast<std::uint32_t>(s_.greyPlaneSize.width) * static_cast<std::uint32_t>(s_.greyPlaneSize.height);
    const std::uint32_t colour = static_cast<std::uint32_t>(s_.colourPlaneSize.width) * static_cast<std::uint32_t>(s_.colourPlaneSize.height);
    switch (dataKind) {
    case kGrey8:
        return grey;
    case kGrey16:
        return 2 * grey;
    case kColour8:
    case kColour8Size:
        return 3 * colour;
    case kColour16:
    case kColour16Size:
        return 6 * colour;
    case kDib24:
        return s_.dibBitsSize;
    default:
        return 0;
    }
}

ImgInfo VykImg::GetFormat() const
{
    ImgInfo info;
    info.planeType = s_.planeType;
    info.width = s_.width;
    info.height = s_.height;
    info.bitsPerSample = static_cast<int>(s_.bitsPerSample);
    info.kind = kind;
    info.name = name;
    return info;
}

void VykImg::SetFormat(const ImgInfo& info)
{
    FreePlanes();
    s_.planeType = info.planeType;
    s_.width = info.width;
    s_.height = info.height;
    s_.bitsPerSample = static_cast<std::uint32_t>(info.bitsPerSample);
    kind = info.kind;
    name = info.name;
    s_.bytesPerSample = BytesPerSample(s_.bitsPerSample);
    if (!PlaneSize(s_.planeBytes)) {
        s_.planeBytes = 0;
    }
}

std::uint8_t* VykImg::GetColourRow(int channel, int row) const
{
    switch (channel) {
    case 0:
        return s_.red.Row(row);
    case 1:
        return s_.green.Row(row);
    case 2:
        return s_.blue.Row(row);
    default:
        return nullptr;
    }
}

std::uint16_t* VykImg::GetRow16Plane0(int row) const
{
    return reinterpret_cast<std::uint16_t*>(s_.red.Row(row));
}

std::uint16_t* VykImg::GetRow16Plane1(int row) const
{
    return reinterpret_cast<std::uint16_t*>(s_.green.Row(row));
}

std::uint16_t* VykImg::GetRow16Plane2(int row) const
{
    return reinterpret_cast<std::uint16_t*>(s_.blue.Row(row));
}

std::uint8_t* VykImg::GetDibRow(int row) const
{
    return (row >= 0 && static_cast<std::size_t>(row) < s_.dibRows.size()) ? s_.dibRows[static_cast<std::size_t>(row)] : nullptr;
}

std::uint8_t* VykImg::GetDibPixel(int x, int row) const
{
    std::uint8_t* line = GetDibRow(row);
    if (line == nullptr || x < 0 || static_cast<std::uint32_t>(x) * s_.dibBytesPerPixel >= s_.dibRowBytes) {
        return nullptr;
    }
    return line + static_cast<std::size_t>(x) * s_.dibBytesPerPixel;
}

std::span<const PaletteEntry> VykImg::GetPalette() const
{
    if (!s_.palette) {
        return {};
    }
    return *s_.palette;
}

void VykImg::SetPalette(std::span<const PaletteEntry> entries)
{
    s_.palette = std::make_unique<std::vector<PaletteEntry>>(entries.begin(), entries.end());
}

void VykImg::SetGrey16(int x, int row, std::uint16_t value)
{
    std::uint8_t* line = s_.grey.Row(row);
    if (line == nullptr || x < 0 || x >= s_.width) {
        return;
    }
    // An 8-bit plane takes the low byte: a 16-bit store would run past its last pixel.
    if (s_.bytesPerSample == 1) {
        line[x] = static_cast<std::uint8_t>(value);
    } else {
        line[2 * x] = static_cast<std::uint8_t>(value);
        line[2 * x + 1] = static_cast<std::uint8_t>(value >> 8);
    }
    s_.planesChanged = true;
}

bool VykImg::PlaneSize(std::uint32_t& bytes) const
{
    const std::uint64_t size = static_cast<std::uint64_t>(s_.width > 0 ? s_.width : 0) * static_cast<std::uint64_t>(s_.height > 0 ? s_.height : 0)
                               * static_cast<std::uint64_t>(s_.bytesPerSample);
    if (size > std::numeric_limits<std::uint32_t>::max()) {
        return false;
    }
    bytes = static_cast<std::uint32_t>(size);
    return true;
}

bool VykImg::Create(int width, int height, int dataKind)
{
    s_.width = width;
    s_.height = height;
    bool ok = true;
    switch (dataKind & 0xF) {
    case 0:
        break;
    case kGrey8:
    case kGrey16:
        s_.bitsPerSample = (dataKind & 0xF) == kGrey8 ? 8 : 16;
        s_.planeType = kGreyPlane;
        ok = AllocGrey();
        break;
    default:
        return false;
    }
    if (ok && (dataKind & 0xF0) != 0) {
        if ((dataKind & 0xF0) == kColour8) {
            s_.bitsPerSample = 8;
        } else if ((dataKind & 0xF0) == kColour16) {
            s_.bitsPerSample = 16;
        } else {
            return false;
        }
        s_.planeType = kColourPlanes;
        ok = EnsurePlanes();
    }
    if (ok && (dataKind & 0xF00) != 0) {
        ok = EnsureBitmap();
    }
    return ok;
}

bool VykImg::AllocGrey()
{
    const Size size{s_.width, s_.height};
    if (s_.grey.data && s_.greyPlaneSize == size && s_.greyPlaneBits == s_.bitsPerSample && HasSize()) {
        return true;
    }
    FreeGrey();
    if (!HasSize() || (s_.planeType != kGreyPlane && s_.planeType != kGreyAndColour)) {
        return false;
    }
    s_.bytesPerSample = BytesPerSample(s_.bitsPerSample);
    std::uint32_t bytes = 0;
    if (!PlaneSize(bytes) || !s_.grey.Allocate(s_.height, static_cast<std::size_t>(s_.width) * s_.bytesPerSample)) {
        s_.grey.Free();
        s_.planeBytes = 0;
        SetLastErrorCode(8);
        return false;
    }
    s_.planeBytes = bytes;
    s_.greyPlaneSize = size;
    s_.greyPlaneBits = s_.bitsPerSample;
    return true;
}

bool VykImg::AllocColourPlanes(PlaneFill fill)
{
    const std::size_t rowBytes = static_cast<std::size_t>(s_.width) * s_.bytesPerSample;
    if (!s_.red.Allocate(s_.height, rowBytes, fill) || !s_.green.Allocate(s_.height, rowBytes, fill)
        || !s_.blue.Allocate(s_.height, rowBytes, fill)) {
        FreeColourPlanes();
        return false;
    }
    s_.colourPlaneSize = {s_.width, s_.height};
    s_.colourPlaneBits = static_cast<int>(s_.bitsPerSample);
    return true;
}

void VykImg::FreeColourPlanes()
{
    // Against the order of allocation: the allocator then keeps the last plane's pages at the
    // top of its heap for the next image of this size instead of handing all back at once.
    s_.blue.Free();
    s_.green.Free();
    s_.red.Free();
    s_.colourPlaneSize = {};
    s_.colourPlaneBits = 0;
}

bool VykImg::AllocPlanes(PlaneFill fill)
{
    ClearLastErrorCode();
    if (!HasSize()) {
        SetLastErrorCode(17);
        return false;
    }
    const int type = s_.planeType;
    if (type != kGreyPlane && type != kColourPlanes && type != kGreyAndColour) {
        SetLastErrorCode(17);
        return false;
    }
    s_.bytesPerSample = BytesPerSample(s_.bitsPerSample);
    std::uint32_t bytes = 0;
    bool ok = PlaneSize(bytes);
    if (ok && (type == kGreyPlane || type == kGreyAndColour)) {
        ok = s_.grey.Allocate(s_.height, static_cast<std::size_t>(s_.width) * s_.bytesPerSample, fill);
        if (ok) {
            s_.greyPlaneSize = {s_.width, s_.height};
            s_.greyPlaneBits = s_.bitsPerSample;
        }
    }
    if (ok && (type == kColourPlanes || type == kGreyAndColour)) {
        ok = AllocColourPlanes(fill);
    }
    if (!ok) {
        s_.planeBytes = 0;
        SetLastErrorCode(8);
        return false;
    }
    s_.planeBytes = bytes;
    return true;
}

bool VykImg::CreatePlanes(int planeType, int bitsPerSample, int width, int height, PlaneFill fill)
{
    s_.planeType = planeType;
    s_.bitsPerSample = static_cast<std::uint32_t>(bitsPerSample);
    s_.width = width;
    s_.height = height;
    if (!AllocPlanes(fill)) {
        FreePlanes();
        return false;
    }
    return true;
}

bool VykImg::AllocPlanesOrFree(PlaneFill fill)
{
    if (!AllocPlanes(fill)) {
        FreePlanes();
        return false;
    }
    return true;
}

bool VykImg::EnsurePlanes()
{
    if (HasPlanes() && s_.colourPlaneSize == Size{s_.width, s_.height} && s_.colourPlaneBits == static_cast<int>(s_.bitsPerSample)) {
        return true;
    }
    FreePlanes();
    return AllocPlanesOrFree();
}

bool VykImg::InitDib(int bitsPerPixel, int width, int height, std::uint32_t bitsSize, std::uint32_t colours)
{
    if (width != 0) {
        s_.width = width;
    }
    if (height != 0) {
        s_.height = height;
    }
    s_.dibBitsSize = bitsSize;
    if (bitsSize != 0) {
        if (s_.height <= 0 || bitsSize % static_cast<std::uint32_t>(s_.height) != 0) {
            ReportError(kErrorTextOnly, 17);
            return false;
        }
        s_.dibRowBytes = bitsSize / static_cast<std::uint32_t>(s_.height);
    } else {
        const std::int64_t rowBytes = ((static_cast<std::int64_t>(bitsPerPixel) * s_.width - 1) / 32 + 1) * 4;
        const std::int64_t total = rowBytes * s_.height;
        // The whole block, palette included, must stay addressable by the 32-bit sizes.
        if (rowBytes <= 0 || total < 0 || total > std::numeric_limits<std::int32_t>::max() - 40 - 1024) {
            ReportError(kErrorTextOnly, 17);
            return false;
        }
        s_.dibRowBytes = static_cast<std::uint32_t>(rowBytes);
        s_.dibBitsSize = static_cast<std::uint32_t>(total);
    }
    s_.dibBytesPerPixel = static_cast<std::uint32_t>((bitsPerPixel + 7) / 8);
    if (colours != 0) {
        if (colours >= 257) {
            ReportError(kErrorTextOnly, 17);
            return false;
        }
        s_.paletteColours = colours;
        return true;
    }
    switch (bitsPerPixel) {
    case 1:
        s_.paletteColours = 2;
        return true;
    case 4:
        s_.paletteColours = 16;
        return true;
    case 8:
        s_.paletteColours = 256;
        return true;
    case 16:
    case 24:
    case 32:
        s_.paletteColours = 0;
        return true;
    default:
        ReportError(kErrorTextOnly, 17);
        return false;
    }
}

bool VykImg::AllocBitmap()
{
    if (!HasSize() || ((s_.dibBitsSize == 0 || s_.dibRowBytes == 0) && !InitDib(24, 0, 0, 0, 0))) {
        ReportError(kErrorTextOnly, 17);
        return false;
    }
    const std::uint64_t rowsBytes = static_cast<std::uint64_t>(s_.dibRowBytes) * static_cast<std::uint64_t>(s_.height);
    const std::uint64_t block = 40 + 4 * static_cast<std::uint64_t>(s_.paletteColours) + s_.dibBitsSize;
    if (rowsBytes > s_.dibBitsSize || block > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
        ReportError(kErrorTextOnly, 17);
        return false;
    }
    s_.dibBytesPerPixel = 3;
    s_.paletteBytes = static_cast<int>(4 * s_.paletteColours);
    s_.dibBlockSize = static_cast<int>(block);
    std::unique_ptr<std::uint8_t[]> memory(new (std::nothrow) std::uint8_t[block]());
    std::vector<std::uint8_t*> rows;
    try {
        rows.resize(static_cast<std::size_t>(s_.height));
    } catch (const std::bad_alloc&) {
        memory.reset();
    }
    if (!memory) {
        ReportError(kErrorToDebugOutput | kErrorTextOnly | kErrorMessageBox, 8);
        return false;
    }
    if (s_.dibHeader != nullptr) {
        char text[160];
        std::snprintf(text, sizeof text, "##VykImg::AllocBitmap: forgot to release memory!!! pImg=%p, m_pBytes=%p,\n",
                      static_cast<const void*>(this), static_cast<const void*>(s_.dibBits));
        vyk::platform::debugOutput(text);
    }
    s_.dibBlock = std::move(memory);
    s_.dibHeader = new (s_.dibBlock.get()) BitmapInfoHeader{};
    s_.dibInfo = s_.dibHeader;
    s_.dibBits = s_.dibBlock.get() + 40 + s_.paletteBytes;
    for (int i = 0; i < s_.height; ++i) {
        rows[static_cast<std::size_t>(i)] = s_.dibBits + static_cast<std::size_t>(i) * s_.dibRowBytes;
    }
    s_.dibRows = std::move(rows);
    s_.dibSize = {s_.width, s_.height};
    s_.dibColours = s_.paletteColours;
    return true;
}

bool VykImg::EnsureBitmap()
{
    if (s_.dibBlock && s_.dibSize == Size{s_.width, s_.height} && s_.dibColours == s_.paletteColours) {
        return true;
    }
    FreeBitmap();
    return AllocBitmap();
}

void VykImg::InitBitmapInfo()
{
    if (s_.dibHeader != nullptr) {
        FitBitmapInfo24(*s_.dibHeader, s_.width, s_.height);
    }
}

void VykImg::FitBitmapInfo24(BitmapInfoHeader& header, int width, int height)
{
    const std::int64_t pixels = static_cast<std::int64_t>(width) * height;
    if (header.biBitCount == 24 && static_cast<std::int64_t>(header.biWidth) * header.biHeight == pixels) {
        return;
    }
    header = BitmapInfoHeader{};
    header.biSize = 40;
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = 24;
}

void VykImg::FreeGrey()
{
    s_.grey.Free();
    s_.greyPlaneSize = {};
    s_.greyPlaneBits = 0;
}

void VykImg::FreeBitmap()
{
    s_.dibRows.clear();
    s_.dibRows.shrink_to_fit();
    s_.dibBlock.reset();
    s_.palette.reset();
    s_.dibHeader = nullptr;
    s_.dibInfo = nullptr;
    s_.dibBits = nullptr;
    s_.paletteColours = 0;
    s_.dibBitsSize = 0;
    s_.dibRowBytes = 0;
    s_.dibSize = {};
    s_.dibColours = 0;
}

void VykImg::ReleasePlanes()
{
    if (s_.planeType == kGreyPlane || s_.planeType == kGreyAndColour) {
        FreeGrey();
    }
    if (s_.planeType == kColourPlanes || s_.planeType == kGreyAndColour) {
        FreeColourPlanes();
    }
    s_.planeBytes = 0;
    s_.planeType = kNoPlanes;
    s_.planesChanged = false;
}

void VykImg::FreePlanes()
{
    FreeGrey();
    FreeColourPlanes();
    s_.planeBytes = 0;
    s_.planesChanged = false;
    FreeBitmap();
}

bool VykImg::Lock(int budgetMs)
{
    std::unique_lock<std::mutex> hold(lock_);
    if (!inUse_) {
        inUse_ = true;
        return true;
    }
    const LockSleep sleep = LockSleepSlot().load();
    while (inUse_) {
        if (budgetMs < 1) {
            return false;
        }
        hold.unlock();
        sleep(4);
        hold.lock();
        budgetMs -= 4;
    }
    inUse_ = true;
    hold.unlock();
    C42Log::GetInstance().WriteStr("Lock():                       lock...", 0x4000);
    return true;
}

void VykImg::Unlock()
{
    {
        std::lock_guard<std::mutex> hold(lock_);
        if (!inUse_) {
            return;
        }
        inUse_ = false;
    }
    C42Log::GetInstance().WriteStr("Unlock():                     unlock...", 0x4000);
}

bool VykImg::IsInUse() const
{
    std::lock_guard<std::mutex> hold(lock_);
    return inUse_;
}

VykImg::LockSleep VykImg::SetLockSleep(LockSleep sleep)
{
    return LockSleepSlot().exchange(sleep != nullptr ? sleep : &RealSleep);
}

bool VykImg::ResetTimingRecord()
{
    if (timingRecord_) {
        timingRecord_->Free();
        return true;
    }
    timingRecord_.reset(new (std::nothrow) InfoArray());
    return timingRecord_ != nullptr;
}

void VykImg::CopyTimingRecord(const VykImg& other)
{
    FreeTimingRecord();
    if (other.timingRecord_) {
        auto record = std::make_unique<InfoArray>();
        if (record->Copy(*other.timingRecord_) != 0) {
            timingRecord_ = std::move(record);
        }
    }
}
