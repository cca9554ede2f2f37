/*
 * Manages the plane memory behind two kinds of image record, either allocating it or pointing at
 * planes owned elsewhere. Allocation computes the plane size, reuses owned blocks that are large
 * enough, and otherwise resets the buffer before allocating anew. The owned flag decides whether
 * planes are freed or just forgotten, so it is set only once all planes of the kind exist. Record
 * pointers are cleared together with the blocks, which keeps them from dangling.
 */
#include "driver/cameras/ImageBuffers.h"

#include <limits>
#include <new>

namespace vyk::driver {

namespace {

bool knownKind(int32_t kind) { return kind == kKindGrey || kind == kKindColour || kind == kKindDib; }

std::unique_ptr<uint8_t[]> allocateBlock(uint64_t bytes)
{
    if (bytes > std::numeric_limits<size_t>::max()) {
        return nullptr;
    }
    // Failure gives null instead of an exception. A request for 0 bytes still gives a non-null
    // block, so an image of size zero passes the plane checks. The contents start uninitialised.
    return std::unique_ptr<uint8_t[]>(new (std::nothrow) uint8_t[size_t(bytes)]);
}

}  // namespace

std::optional<uint32_t> PlaneBytes(const LumxImageInfo& geometry)
{
    const int64_t width = geometry.Width;
    const int64_t height = geometry.Height;
    int64_t bytes = 0;
    if (geometry.Channels == kKindDib) {
        // A DIB 5 pixels wide and 2 high takes 16 bytes per row and 32 in all. The sample size
        // plays no part here, as the pixels are always 3 bytes.
        bytes = ((width * 3 + 3) & ~int64_t(3)) * height;
    } else if (geometry.Channels == kKindGrey || geometry.Channels == kKindColour) {
        bytes = width * height * geometry.BytesPerSample;
    } else {
        return std::nullopt;
    }
    // Width and height are tested separately because two negative sizes multiply to a positive
    // product: -4 x -4 would pass as 16.
    if (width < 0 || height < 0 || bytes < 0 || bytes > int64_t(std::numeric_limits<uint32_t>::max())) {
        return std::nullopt;
    }
    return uint32_t(bytes);
}

bool HasPlanesOfKind(int32_t kind, const void* grey, const void* red, const void* green, const void* blue)
{
    // A DIB keeps its packed rows in the grey plane pointer, so only that one is needed.
    if (kind == kKindGrey || kind == kKindDib) {
        return grey != nullptr;
    }
    return kind == kKindColour && red && green && blue;
}

// ---- PuxImageBuffer -------------------------------------------------------------------------

void PuxImageBuffer::Init()
{
    // The release must come before the record is overwritten, so that the blocks and the owned
    // flag are cleared along with it. The single-block setting survives.
    Release();
    record_ = puxImg{};
    record_.Version = PUX_VERSION_300V;
    record_.Bytes = sizeof(puxImg);
}

bool PuxImageBuffer::HasCapacity(int32_t kind, uint32_t bytes) const
{
    // Planes that are merely referred to do not count as capacity, so an allocation never hands
    // out a client's memory for reuse.
    if (!owned_ || capacity_ < bytes) {
        return false;
    }
    // A colour image is reused only in the layout asked for: one block or three.
    if (kind == kKindColour && ownsOneColourBlock_ != singleBlock_) {
        return false;
    }
    return HasPlanesOfKind(kind, record_.pBw, record_.pRed, record_.pGreen, record_.pBlue);
}

void PuxImageBuffer::DropBlocks()
{
    for (auto& block : blocks_) {
        block.reset();
    }
    record_.pBw = record_.pRed = record_.pGreen = record_.pBlue = nullptr;
    ownsOneColourBlock_ = false;
}

void PuxImageBuffer::Release()
{
    // For a referring buffer this clears only the capacity and leaves the record's plane pointers;
    // Reset clears those too.
    if (owned_) {
        DropBlocks();
    }
    owned_ = false;
    capacity_ = 0;
}

void PuxImageBuffer::Reset()
{
    if (owned_) {
        Release();
        return;
    }
    record_.pBw = record_.pRed = record_.pGreen = record_.pBlue = nullptr;
    capacity_ = 0;
    owned_ = false;
}

void PuxImageBuffer::SetColourPlanes(uint8_t* red, uint32_t bytes)
{
    record_.pRed = red;
    record_.pGreen = red + bytes;
    // The three planes lie back to back: with 100 bytes each, green starts at 100 and blue at 200.
    // The 64-bit product keeps the doubled size from wrapping in 32 bits.
    record_.pBlue = red + 2 * uint64_t(bytes);
}

bool PuxImageBuffer::Allocate(int32_t kind, uint32_t bytes)
{
    if (HasCapacity(kind, bytes)) {
        return true;
    }
    // The old blocks go before the new ones are requested, so both are not held at once, and a
    // failure leaves the buffer empty rather than with its former image.
    Reset();
    if (!knownKind(kind)) {
        return false;
    }
    if (kind == kKindColour && singleBlock_) {
        blocks_[0] = allocateBlock(3 * uint64_t(bytes));
        if (blocks_[0]) {
            SetColourPlanes(blocks_[0].get(), bytes);
            ownsOneColourBlock_ = true;
        }
    } else {
        const size_t count = kind == kKindColour ? 3 : 1;
        for (size_t i = 0; i < count; ++i) {
            blocks_[i] = allocateBlock(bytes);
        }
        if (kind == kKindColour) {
            record_.pRed = blocks_[0].get();
            record_.pGreen = blocks_[1].get();
            record_.pBlue = blocks_[2].get();
        } else {
            record_.pBw = blocks_[0].get();
        }
    }
    // If one of three colour blocks could not be allocated, the others are freed here, so a partly
    // filled image is not kept.
    if (!HasPlanesOfKind(kind, record_.pBw, record_.pRed, record_.pGreen, record_.pBlue)) {
        DropBlocks();
        return false;
    }
    owned_ = true;
    capacity_ = bytes;
    record_.channels = kind;
    record_.channelBytes = capacity_;
    return true;
}

bool PuxImageBuffer::AllocateFor(const LumxImageInfo& geometry, bool describeSamples)
{
    const std::optional<uint32_t> bytes = PlaneBytes(geometry);
    if (!bytes) {
        Reset();
        return false;
    }
    const int32_t kind = geometry.Channels;
    bool complete = true;
    if (HasCapacity(kind, *bytes)) {
        if (kind == kKindColour && ownsOneColourBlock_) {
            // A reused block is divided again for the new plane size: with a capacity of 1000 and
            // planes of 400, green moves to 400 and blue to 800. The capacity stays 1000, so a
            // later larger image can still fit.
            SetColourPlanes(static_cast<uint8_t*>(record_.pRed), *bytes);
        }
        record_.channelBytes = *bytes;
    } else {
        complete = Allocate(kind, *bytes);
        // After a failed allocation the capacity is 0, so the record then shows no plane bytes,
        // although the size and kind below are still written.
        record_.channelBytes = capacity_;
    }
    record_.dimX = geometry.Width;
    record_.dimY = geometry.Height;
    record_.channels = kind;
    if (describeSamples) {
        record_.bytesperPixel = uint32_t(geometry.BytesPerSample);
        record_.orientation = kind == kKindDib ? 2 : 1;
    }
    return complete;
}

bool PuxImageBuffer::AllocateForGeometry(const LumxImageInfo& geometry) { return AllocateFor(geometry, true); }

bool PuxImageBuffer::AllocateForShot(const LumxImageInfo& geometry) { return AllocateFor(geometry, false); }

bool PuxImageBuffer::Attach(int32_t kind, uint32_t bytes, const std::array<void*, 3>& planes)
{
    Reset();
    if (!knownKind(kind)) {
        return false;
    }
    if (kind == kKindColour && singleBlock_) {
        // A null block is skipped so that no plane pointers are computed from it; the planes stay
        // null from Reset and the final check returns false.
        if (planes[0]) {
            SetColourPlanes(static_cast<uint8_t*>(planes[0]), bytes);
        }
    } else if (kind == kKindColour) {
        record_.pRed = planes[0];
        record_.pGreen = planes[1];
        record_.pBlue = planes[2];
    } else {
        record_.pBw = planes[0];
    }
    // The capacity is per plane, also when one block holds all three.
    capacity_ = bytes;
    record_.channels = kind;
    return HasPlanesOfKind(kind, record_.pBw, record_.pRed, record_.pGreen, record_.pBlue);
}

void PuxImageBuffer::Adopt(const puxImg& client)
{
    Reset();
    // Copies the plane pointers, not the pixels, so the client's planes must outlive their use
    // here. The argument must not be this buffer's own record, whose planes Reset clears before
    // the copy.
    record_ = client;
    capacity_ = client.channelBytes;
}

// ---- LumxImageBuffer ------------------------------------------------------------------------

void LumxImageBuffer::Init()
{
    Release();
    record_ = LUMX_IMAGE{};
}

bool LumxImageBuffer::HasCapacity(int32_t kind, uint32_t bytes) const
{
    // Colour images here always use three separate blocks, so there is no layout to compare.
    return owned_ && capacity_ >= bytes &&
           HasPlanesOfKind(kind, record_.Plane, record_.Red, record_.Green, record_.Blue);
}

void LumxImageBuffer::DropBlocks()
{
    for (auto& block : blocks_) {
        block.reset();
    }
    record_.Plane = record_.Red = record_.Green = record_.Blue = nullptr;
}

void LumxImageBuffer::Release()
{
    if (owned_) {
        DropBlocks();
    }
    owned_ = false;
    capacity_ = 0;
}

void LumxImageBuffer::Reset()
{
    if (owned_) {
        Release();
        return;
    }
    record_.Plane = record_.Red = record_.Green = record_.Blue = nullptr;
    capacity_ = 0;
}

bool LumxImageBuffer::AllocateForGeometry(const LumxImageInfo& geometry)
{
    const std::optional<uint32_t> bytes = PlaneBytes(geometry);
    const int32_t kind = geometry.Channels;
    if (bytes && HasCapacity(kind, *bytes)) {
        return true;
    }
    // Reached for an invalid geometry as well, so that the planes of an earlier image do not
    // remain after a failure.
    Reset();
    if (!bytes) {
        return false;
    }
    if (kind == kKindColour) {
        for (auto& block : blocks_) {
            block = allocateBlock(*bytes);
        }
        record_.Red = blocks_[0].get();
        record_.Green = blocks_[1].get();
        record_.Blue = blocks_[2].get();
        record_.Channels = kKindColour;
    } else {
        // PlaneBytes has already rejected unknown kinds, so this branch sees only grey and DIB
        // images.
        blocks_[0] = allocateBlock(*bytes);
        record_.Plane = blocks_[0].get();
    }
    if (!HasPlanesOfKind(kind, record_.Plane, record_.Red, record_.Green, record_.Blue)) {
        DropBlocks();
        return false;
    }
    owned_ = true;
    capacity_ = *bytes;
    return true;
}

bool LumxImageBuffer::Attach(int32_t kind, uint32_t bytes, const std::array<void*, 4>& planes)
{
    Reset();
    // All four pointers and the capacity are stored before the kind is checked, so they remain set
    // even when the result is false.
    record_.Plane = planes[0];
    record_.Red = planes[1];
    record_.Green = planes[2];
    record_.Blue = planes[3];
    capacity_ = bytes;
    if (!knownKind(kind)) {
        return false;
    }
    record_.Channels = uint32_t(kind);
    return HasPlanesOfKind(kind, record_.Plane, record_.Red, record_.Green, record_.Blue);
}

}  // namespace vyk::driver
