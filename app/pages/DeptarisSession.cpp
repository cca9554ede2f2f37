/*
 * Keeps a stack of equally sized images and has a library, reached through calls_, compute one
 * sharp image from it. LoadImage reads a file, AddImage converts it into a planar buffer that the
 * library then views, and Compute fetches the sharp result and joins the planes back into a
 * VykImg. The first image sets size and data kind, and later ones are compared with these.
 * buffers_ and imagePaths must stay equally long for Compute to run. Methods report failure
 * through lastError, and a nonzero handle must be set before images can be added.
 */
#include "app/pages/DeptarisSession.h"

#include "app/pages/PixelRows.h"
#include "app/image/VykImg.h"
#include "app/shell/CmdProcText.h"
#include "app/util/C42Log.h"
#include "app/util/FilePath.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

// Kept at file scope because the progress callback receives just an index and a count, with
// nothing that leads to a session. Sessions therefore share this one pointer, and the latest
// SetProgressBar call wins. The bar is not owned here, so its owner must set null before
// destroying it.
DeptarisProgressBar* progressBar = nullptr;

void Log(const std::string& text, int level)
{
    C42Log::GetInstance().Write(text, level, C42Log::kAllDetailBits);
}

// The flags are compared for equality, not tested bit by bit, so an image with part of them set
// does not count as having a bitmap.
bool HasBitmap(const VykImg& image)
{
    return image.GetDataFlags() == 7 && image.DibFitsImage();
}

int BytesOfKind(int kind)
{
    return kind == VykImg::kGrey16 || kind == VykImg::kColour16 ? 2 : 1;
}

// Whatever is not grey counts as three planes, even an unknown kind, so callers check the kind
// first, as the switch in BufferBytes does.
int PlanesOfKind(int kind)
{
    return kind == VykImg::kGrey8 || kind == VykImg::kGrey16 ? 1 : 3;
}

} // namespace

DeptarisSession::DeptarisSession(const DeptarisCalls& calls) : calls_(calls) {}

// The library is closed in the body, before the members are destroyed, so it has let go of its
// views by the time buffers_ frees the pixels.
DeptarisSession::~DeptarisSession()
{
    if (handle != 0)
        calls_.closeAll();
}

// Size of a planar buffer without row padding, or 0 for an empty size or unknown kind, which
// callers take as a refusal. A 4000 x 3000 image needs 12,000,000 bytes as kGrey8 and 72,000,000
// as kColour16 (3 planes of 2 bytes). The factors are widened first so that the product is not
// formed in int.
std::size_t DeptarisSession::BufferBytes(int width, int height, int kind)
{
    if (width <= 0 || height <= 0)
        return 0;
    switch (kind) {
    case VykImg::kGrey8:
    case VykImg::kGrey16:
    case VykImg::kColour16:
    case VykImg::kDib24:
        return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) *
               static_cast<std::size_t>(PlanesOfKind(kind) * BytesOfKind(kind));
    default:
        return 0;
    }
}

// Copies row by row because the buffer is tightly packed, whatever the distance between rows in
// the image. `planes` must hold BufferBytes for this image's size and kind. The data checks come
// before the first write, so a false return leaves the buffer untouched.
bool DeptarisSession::SplitImage(const VykImg& image, int kind, uint8_t* planes)
{
    const int width = image.GetWidth();
    const int height = image.GetHeight();
    const std::size_t n = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    switch (kind) {
    case VykImg::kGrey8:
    case VykImg::kGrey16: {
        if (!image.HasGrey() || image.GetBytesPerSample() != BytesOfKind(kind))
            return false;
        const std::size_t rowBytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(BytesOfKind(kind));
        for (int row = 0; row < height; ++row)
            std::memcpy(planes + static_cast<std::size_t>(row) * rowBytes, image.GetGreyRow(row), rowBytes);
        return true;
    }
    case VykImg::kColour16: {
        if (!image.HasPlanes() || image.GetBytesPerSample() != 2)
            return false;
        const std::size_t rowBytes = 2 * static_cast<std::size_t>(width);
        for (int channel = 0; channel < 3; ++channel) {
            uint8_t* plane = planes + 2 * n * static_cast<std::size_t>(channel);
            for (int row = 0; row < height; ++row)
                std::memcpy(plane + static_cast<std::size_t>(row) * rowBytes, image.GetColourRow(channel, row),
                            rowBytes);
        }
        return true;
    }
    // The interleaved bitmap row is spread over three planes that start at 0, n and 2n, so pixel x
    // of a row lands at `at + x` in each plane.
    case VykImg::kDib24: {
        if (!HasBitmap(image))
            return false;
        const std::size_t w = static_cast<std::size_t>(width);
        for (int row = 0; row < height; ++row) {
            const std::size_t at = static_cast<std::size_t>(row) * w;
            SplitPixelRow(image.GetDibRow(row), planes + at, planes + n + at, planes + 2 * n + at, w);
        }
        return true;
    }
    default:
        return false;
    }
}

// Counterpart of SplitImage that copies just the section out of the full-size planes. `width` and
// `height` describe the source; the target gets the section's size.
bool DeptarisSession::JoinImage(const uint8_t* planes, int width, int height, int kind, const Section& section,
                                VykImg& target)
{
    // The limits are compared by subtraction, so left + width cannot overflow. Create comes last
    // in the chain, so a refused section leaves the target as it was.
    if (section.width <= 0 || section.height <= 0 || section.left < 0 || section.top < 0 ||
        section.left > width - section.width || section.top > height - section.height ||
        BufferBytes(width, height, kind) == 0 || !target.Create(section.width, section.height, kind))
        return false;
    const std::size_t n = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    const std::size_t bytes = static_cast<std::size_t>(BytesOfKind(kind));
    const std::size_t rowBytes = static_cast<std::size_t>(section.width) * bytes;
    // Byte address of the section's row in a plane. With a 100 x 50 source, left 12, top 5, plane
    // 1 and row 0 this is 5000 + 500 + 12 = 5512 samples, thus byte 5512 for 8-bit data and 11024
    // for 16-bit data.
    auto source = [&](int plane, int row) {
        return planes + bytes * (n * static_cast<std::size_t>(plane) +
                                 static_cast<std::size_t>(section.top + row) * static_cast<std::size_t>(width) +
                                 static_cast<std::size_t>(section.left));
    };
    switch (kind) {
    case VykImg::kGrey8:
    case VykImg::kGrey16:
        for (int row = 0; row < section.height; ++row)
            std::memcpy(target.GetGreyRow(row), source(0, row), rowBytes);
        break;
    case VykImg::kColour16:
        for (int channel = 0; channel < 3; ++channel)
            for (int row = 0; row < section.height; ++row)
                std::memcpy(target.GetColourRow(channel, row), source(channel, row), rowBytes);
        target.MarkPlanesChanged();
        break;
    // BufferBytes has already refused unknown kinds, so kDib24 is the one kind that gets here.
    default:
        if (!target.DibFitsImage())
            return false;
        for (int row = 0; row < section.height; ++row)
            JoinPixelRow(source(0, row), source(1, row), source(2, row), target.GetDibRow(row),
                    static_cast<std::size_t>(section.width));
        break;
    }
    return true;
}

// Chooses the data kind from what the image holds and announces it to the library. Colour goes
// before grey, so an 8-bit image with both a bitmap and grey data becomes kDib24, and a 12-bit one
// with planes becomes kColour16.
int DeptarisSession::SetUpFrom(const VykImg& image)
{
    const bool planes = image.HasPlanes();
    const bool grey = image.HasGrey();
    // An image with neither planes nor grey data counts as 8-bit, which lets one with just a
    // bitmap qualify as kDib24.
    const unsigned bits = planes || grey ? image.GetBitsPerSample() : 8;
    int sampleType = 0;
    int planeCount = 0;
    int kind = 0;
    if (bits > 8 && planes) {
        sampleType = dtUINT16, planeCount = 3, kind = VykImg::kColour16;
    } else if (bits > 8 && grey) {
        sampleType = dtUINT16, planeCount = 1, kind = VykImg::kGrey16;
    } else if (bits == 8 && HasBitmap(image)) {
        sampleType = dtUINT8, planeCount = 3, kind = VykImg::kDib24;
    } else if (bits == 8 && grey) {
        sampleType = dtUINT8, planeCount = 1, kind = VykImg::kGrey8;
    } else {
        return kInvalid;
    }
    const auto width = static_cast<unsigned>(image.GetWidth());
    const auto height = static_cast<unsigned>(image.GetHeight());
    const int result = calls_.setImageSize(handle, width, height, static_cast<uint32_t>(planeCount), -1,
                                           static_cast<uint32_t>(sampleType));
    if (result != 0)
        return result;
    // The members change after the library has accepted the size, so a refusal leaves the previous
    // values in place.
    width_ = width;
    height_ = height;
    sampleType_ = sampleType;
    planeCount_ = planeCount;
    dataKind_ = kind;
    return 0;
}

// Sums one constant per difference, or returns 0 when the image fits the stack; AddImage subtracts
// the sum from kMismatch. An image that differs in height alone thus gives kMismatch - kHeight.
// The 16-bit kinds accept more than 8 bits, so 12-bit and 16-bit images can share a stack.
int DeptarisSession::MismatchOf(const VykImg& image) const
{
    int mask = 0;
    if (static_cast<unsigned>(image.GetWidth()) != width_)
        mask += kWidth;
    if (static_cast<unsigned>(image.GetHeight()) != height_)
        mask += kHeight;
    const unsigned bits = image.GetBitsPerSample();
    switch (dataKind_) {
    case VykImg::kGrey8:
        if (!(image.HasGrey() && bits == 8))
            mask += kNot8BitGrey;
        break;
    case VykImg::kGrey16:
        if (!(image.HasGrey() && bits > 8))
            mask += kNot16BitGrey;
        break;
    case VykImg::kColour16:
        if (!(image.HasPlanes() && bits > 8))
            mask += kNot16BitColour;
        break;
    case VykImg::kDib24:
        if (!HasBitmap(image))
            mask += kNoBitmap;
        break;
    default:
        break;
    }
    if (width_ == 0 || height_ == 0)
        mask += kNoSize;
    return mask;
}

int DeptarisSession::BuildBuffer(const VykImg& image, std::unique_ptr<uint8_t[]>& planes) const
{
    const std::size_t bytes = BufferBytes(static_cast<int>(width_), static_cast<int>(height_), dataKind_);
    if (bytes == 0)
        return kInvalid;
    // The non-throwing form turns exhausted memory into kNoMemory instead of an exception.
    planes.reset(new (std::nothrow) uint8_t[bytes]);
    if (!planes)
        return kNoMemory;
    if (!SplitImage(image, dataKind_, planes.get())) {
        planes.reset();
        return kInvalid;
    }
    return 0;
}

bool DeptarisSession::AddImage(VykImg& image)
{
    lastError = 0;
    if (handle == 0) {
        lastError = kNoHandle;
        return false;
    }
    const bool planes = image.HasPlanes();
    // Images with colour planes, and those with no data flags, grey or planes, get their bitmap
    // updated here. It has to happen before SetUpFrom and MismatchOf, which both look at the
    // bitmap.
    if ((image.GetDataFlags() == 0 && !image.HasGrey() && !planes) || planes) {
        if (!image.UpdateBitmap()) {
            lastError = kInvalid;
            return false;
        }
    }
    // The first image that reached the library fixes the stack; a refused one fixes nothing.
    if (buffers_.empty()) {
        lastError = SetUpFrom(image);
    } else if (const int mask = MismatchOf(image); mask != 0) {
        lastError = kMismatch - mask;
    }
    if (lastError != 0)
        return false;
    if ((dataKind_ == VykImg::kGrey8 || dataKind_ == VykImg::kGrey16) && !image.HasGrey())
        image.ComputeLuminance();
    std::unique_ptr<uint8_t[]> buffer;
    lastError = BuildBuffer(image, buffer);
    if (lastError != 0)
        return false;
    // The address is taken before the move, which leaves `buffer` null. It stays valid when the
    // vector grows, because just the owning pointers move and not the pixels.
    const uint8_t* view = buffer.get();
    buffers_.push_back(std::move(buffer));
    lastError = calls_.addImage(handle, view);
    return lastError == 0;
}

bool DeptarisSession::LoadImage(const std::string& path)
{
    lastError = kNoImage;
    VykImg image;
    if (!image.Read(path)) {
        lastError = kUnreadable;
        return false;
    }
    if (!AddImage(image))
        return false;
    // The path is recorded after AddImage has succeeded. AddImage itself records none, and Compute
    // refuses to run when the numbers of paths and buffers differ.
    imagePaths.push_back(path);
    lastImagePath = path;
    return true;
}

// Trims the filter margin and the strips that shifted images do not cover. With width 1000, filter
// 7 and dx from -3 to 5, left is 12 and the width 1000 - 14 - 8 = 978, ending at 990. If nothing
// is left in either direction, the whole image is returned.
DeptarisSession::Section DeptarisSession::CutSection(int width, int height, int filter, int dxMin, int dyMin,
                                                     int dxMax, int dyMax)
{
    const Section section{dxMax + filter, dyMax + filter, width - 2 * filter - (dxMax - dxMin),
                          height - 2 * filter - (dyMax - dyMin)};
    if (section.width <= 0 || section.height <= 0)
        return {0, 0, width, height};
    return section;
}

DeptarisSession::Section DeptarisSession::ResultSection(uint32_t filter)
{
    const int width = static_cast<int>(width_);
    const int height = static_cast<int>(height_);
    if (!cutBorder)
        return {0, 0, width, height};
    // The limits start at 0 to stand for image 0, which the loop does not query. That keeps the
    // minimum at or below 0 and the maximum at or above it, so the section stays inside the image.
    int dxMin = 0, dyMin = 0, dxMax = 0, dyMax = 0;
    for (uint32_t i = 1; i < buffers_.size(); ++i) {
        int32_t dx = 0;
        int32_t dy = 0;
        double quality = 0;
        if (calls_.getAlignment(handle, i, &dx, &dy, &quality) != 0) {
            Log("Compute():                    'dpGetAlignment()' failed => complete image will be retrieved",
                LOG_WARNING);
            // Shifts gathered before the failure are dropped, so that a partial set does not
            // decide the cut.
            dxMin = dyMin = dxMax = dyMax = 0;
            break;
        }
        dxMax = std::max(dxMax, dx);
        dyMax = std::max(dyMax, dy);
        dxMin = std::min(dxMin, dx);
        dyMin = std::min(dyMin, dy);
    }
    // A filter size beyond the image makes the section empty as well.
    const int f = filter > static_cast<uint32_t>(std::max(width, height)) ? std::max(width, height)
                                                                           : static_cast<int>(filter);
    // The limited filter size keeps the arithmetic in int range: for 1000 x 800 and a huge filter,
    // f is 1000, the width turns negative and CutSection falls back to the whole image.
    return CutSection(width, height, f, dxMin, dyMin, dxMax, dyMax);
}

// Needs at least two images. The target keeps its content until the library has delivered a
// result; if joining then fails, its planes are freed and lastError is kNoMemory.
bool DeptarisSession::Compute(VykImg* target)
{
    lastError = 0;
    if (!target)
        lastError = kInvalid;
    if (imagePaths.size() < 2)
        lastError = kTooFewImages;
    if (imagePaths.size() != buffers_.size())
        lastError = kInvalid;
    if (lastError != 0)
        return false;

    // The zeros stand in for values the library does not write. Apart from the log, just the
    // filter size is used further on, for the border cut.
    uint32_t catchX = 0, catchY = 0, filter = 0;
    double quality = 0, gain = 0;
    calls_.getValue(handle, CATCHRANGEX, dtUINT32, &catchX);
    calls_.getValue(handle, CATCHRANGEY, dtUINT32, &catchY);
    calls_.getValue(handle, FILTER_SIZE, dtUINT32, &filter);
    calls_.getValue(handle, ALIGNMENTQUAL, dtDOUBLE, &quality);
    calls_.getValue(handle, WEIGHTGAIN, dtDOUBLE, &gain);
    Log(FormatText("Compute():                    dp-Parameter: CATCHRANGEX,Y =%i, %i, ALIGNMENTQUAL =%lf, "
                   "WEIGHTGAIN =%lf, FILTER_SIZE =%i",
                   static_cast<int>(catchX), static_cast<int>(catchY), quality, gain, static_cast<int>(filter)),
        LOG_INFO);

    const int width = static_cast<int>(width_);
    const int height = static_cast<int>(height_);
    const std::size_t bytes = BufferBytes(width, height, dataKind_);
    // The byte count is passed to the library as 32 bits, so a larger buffer is refused here
    // instead of being passed with a truncated size.
    std::unique_ptr<uint8_t[]> sharp(bytes != 0 && bytes <= UINT32_MAX ? new (std::nothrow) uint8_t[bytes] : nullptr);
    if (!sharp) {
        lastError = kNoMemory;
        return false;
    }
    const int result = calls_.getSharpImage(handle, sharp.get(), static_cast<uint32_t>(bytes), 0, 0, width_, height_,
                                            &DeptarisSession::ProgressCallback);
    if (result == ALIGNMENTFAILURE)
        Log("Compute():                    'dpGetSharpImage()' image shift could not be determined. Minimum quality "
            "was not reached.",
            LOG_WARNING);
    // Done before the result is checked, so the bar returns to 0 after a failure too.
    if (progressBar)
        progressBar->SetPos(0);
    if (result != 0) {
        Log(FormatText("Compute():                    'dpGetSharpImage()' => err %i", result), LOG_WARNING);
        lastError = result;
        return false;
    }
    // The result goes straight into the target, without a second copy of its pixels.
    target->FreePlanes();
    if (!JoinImage(sharp.get(), width, height, dataKind_, ResultSection(filter), *target)) {
        target->FreePlanes();
        lastError = kNoMemory;
        return false;
    }
    return true;
}

// With fewer than two buffers nothing changes and the return value is true. Going from two images
// to one does remove the image, but Compute then returns false with kTooFewImages.
bool DeptarisSession::UndoLastImage(VykImg* target)
{
    lastError = 0;
    if (buffers_.size() < 2)
        return true;
    if (const int result = calls_.undoLastImage(handle); result != 0) {
        lastError = result;
        // When the library refuses the undo, the whole stack is emptied. Reset leaves lastError
        // alone, so the library's code survives for the caller.
        Reset();
        return false;
    }
    // The library no longer views the last buffer.
    buffers_.pop_back();
    if (!imagePaths.empty())
        imagePaths.pop_back();
    lastImagePath = imagePaths.empty() ? std::string() : imagePaths.back();
    return Compute(target);
}

// Empties the stack but keeps the handle, so the session can go on. With buffers_ empty, the next
// AddImage sets size and kind anew through SetUpFrom.
bool DeptarisSession::Reset()
{
    width_ = 0;
    height_ = 0;
    imagePaths.clear();
    // The library lets go of its views before the buffers go.
    if (handle != 0) {
        calls_.delAllImages(handle);
        calls_.resetAlignment(handle);
        calls_.resetSharpImage(handle);
    }
    buffers_.clear();
    return true;
}

// A null `out` or an index outside the list gives kNoImage. If the path comes out empty, the
// return value is false while lastError stays 0.
bool DeptarisSession::GetImagePath(int index, FilePath* out)
{
    lastError = 0;
    if (out && !imagePaths.empty() && index >= 0 && index < static_cast<int>(imagePaths.size())) {
        out->SetPath(imagePaths[static_cast<std::size_t>(index)]);
        return !out->GetFullPath().empty();
    }
    lastError = kNoImage;
    return false;
}

bool DeptarisSession::ProgressCallback(int32_t index, int32_t count)
{
    // Converts to percent, so index 3 of 12 shows 25. The 64-bit product keeps large indexes from
    // overflowing, and a count below 1 shows 0 instead of dividing by it.
    if (progressBar)
        progressBar->SetPos(count < 1 ? 0 : static_cast<int>(static_cast<int64_t>(index) * 100 / count));
    return false;
}

void DeptarisSession::SetProgressBar(DeptarisProgressBar* bar)
{
    progressBar = bar;
}
