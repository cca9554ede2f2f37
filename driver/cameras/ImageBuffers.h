#pragma once

// An image record paired with the memory of its planes. A buffer is empty, owning (its planes
// were allocated here and are freed here, exactly once) or referring (the planes belong to
// the client or to another buffer and are never freed here). Image kinds are the records'
// channel words: 1 (grey), 3 (red, green, blue planes) and "DIB " (packed 24-bit rows).

#include "camaccess/api/Lumbrix.h"
#include "driver/api/pux.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

namespace vyk::driver {

inline constexpr int32_t kKindGrey = 1;
inline constexpr int32_t kKindColour = 3;
inline constexpr int32_t kKindDib = PUX_CHANNELS_DIB;

// The bytes of one plane of the geometry (a DIB row rounded down to a multiple of 4 after
// adding 3); none for an unknown kind, a negative size or one beyond 32 bits.
std::optional<uint32_t> PlaneBytes(const LumxImageInfo& geometry);

// The planes that a kind needs (the grey plane, or all three colour planes) are all set.
bool HasPlanesOfKind(int32_t kind, const void* grey, const void* red, const void* green, const void* blue);

class PuxImageBuffer {
public:
    PuxImageBuffer() { Init(); }
    PuxImageBuffer(const PuxImageBuffer&) = delete;
    PuxImageBuffer& operator=(const PuxImageBuffer&) = delete;

    // An empty "300V" record; frees what the buffer owned.
    void Init();
    bool HasCapacity(int32_t kind, uint32_t bytes) const;
    // Frees owned planes (one block for a single-block colour image) and clears them.
    void Release();
    // Release when owning; otherwise the planes are only forgotten.
    void Reset();
    bool Allocate(int32_t kind, uint32_t bytes);
    // Planes for the geometry, with size, kind, sample size and orientation in the record.
    bool AllocateForGeometry(const LumxImageInfo& geometry);
    // The same, keeping the record's sample size and orientation.
    bool AllocateForShot(const LumxImageInfo& geometry);
    // Refers to planes of somebody else: planes[0] alone for grey and DIB images, the three
    // colour planes (or one block of three when single-block) for colour images.
    bool Attach(int32_t kind, uint32_t bytes, const std::array<void*, 3>& planes);
    // Refers to the planes of a client record, as a copy of that record.
    void Adopt(const puxImg& client);

    void SetSingleBlock(bool singleBlock) { singleBlock_ = singleBlock; }
    bool SingleBlock() const { return singleBlock_; }
    bool Owned() const { return owned_; }
    uint32_t Capacity() const { return capacity_; }
    puxImg& Record() { return record_; }
    const puxImg& Record() const { return record_; }

private:
    bool AllocateFor(const LumxImageInfo& geometry, bool describeSamples);
    void SetColourPlanes(uint8_t* red, uint32_t bytes);
    void DropBlocks();

    puxImg record_{};
    uint32_t capacity_ = 0;
    bool owned_ = false;
    bool singleBlock_ = false;
    // The blocks allocated here; a single-block colour image holds all three planes in the first.
    std::array<std::unique_ptr<uint8_t[]>, 3> blocks_;
    bool ownsOneColourBlock_ = false;
};

class LumxImageBuffer {
public:
    LumxImageBuffer() { Init(); }
    LumxImageBuffer(const LumxImageBuffer&) = delete;
    LumxImageBuffer& operator=(const LumxImageBuffer&) = delete;

    // An empty record; frees what the buffer owned.
    void Init();
    void Clear() { Init(); }
    bool HasCapacity(int32_t kind, uint32_t bytes) const;
    void Release();
    void Reset();
    bool AllocateForGeometry(const LumxImageInfo& geometry);
    // Refers to the four planes (grey, red, green, blue) of somebody else.
    bool Attach(int32_t kind, uint32_t bytes, const std::array<void*, 4>& planes);

    bool Owned() const { return owned_; }
    uint32_t Capacity() const { return capacity_; }
    LUMX_IMAGE& Record() { return record_; }
    const LUMX_IMAGE& Record() const { return record_; }

private:
    void DropBlocks();

    LUMX_IMAGE record_{};
    uint32_t capacity_ = 0;
    bool owned_ = false;
    std::array<std::unique_ptr<uint8_t[]>, 3> blocks_;
};

}  // namespace vyk::driver
