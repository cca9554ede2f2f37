/*
 * Reads which functions a camera has and keeps one capability buffer for each, so that later
 * queries need no call to the library. Load fetches the function mask and then runs ReadCaps for
 * the resolution and every set bit; gain and pixel type records are also evaluated on the way.
 * Caps hands out views into the stored buffers, which Reread and Free may change, so a view must
 * not be kept across those calls.
 */
#include "driver/cameras/UsbFunctionTable.h"

#include "driver/cameras/LittleEndian.h"
#include "driver/cameras/TorfexBinding.h"
#include "driver/cameras/UsbCapabilities.h"

#include <algorithm>
#include <bit>

namespace vyk::driver {

namespace {

constexpr uint16_t kType16GainDefault = 1600;
constexpr size_t kGainDefaultOffset = 6;
constexpr size_t kGainRangesOffset = 8;
constexpr size_t kPixelTypeNameBytes = 64;

}  // namespace

int UsbFunctionTable::IndexOf(uint64_t id)
{
    if (id == 0) {
        return 0;
    }
    // Slot 0 belongs to the resolution, so bit n goes to slot n + 1: id 0x8 has slot 4 and bit 63
    // has slot 64. An id with several bits has no slot.
    return std::has_single_bit(id) ? std::countr_zero(id) + 1 : -1;
}

int32_t UsbFunctionTable::Load(uint8_t camera, int32_t type)
{
    // The type must be set before the capabilities are read, because NoteGainRanges depends on it.
    type_ = type;
    uint64_t mask = 0;
    uint32_t standard = 0;
    if (!usb::TorFEX_GetCameraFunctions(&mask, camera) || !usb::TorFEX_GetStandardResCaps(&standard, camera)) {
        return 2;
    }
    mask_ = mask;
    standardResolutions_ = standard;
    // The resolution has id 0 and therefore no bit in the mask, so the loop below would miss it.
    ReadCaps(camera, usbfn::kResolution);
    for (int bit = 0; bit < 64; ++bit) {
        const uint64_t id = uint64_t{1} << bit;
        if (mask_ & id) {
            // A function whose capabilities cannot be read does not fail the load.
            ReadCaps(camera, id);
        }
    }
    loaded_ = true;
    return 0;
}

bool UsbFunctionTable::ReadCaps(uint8_t camera, uint64_t id)
{
    const auto low = uint32_t(id);
    const auto high = uint32_t(id >> 32);
    uint32_t size = 0;
    // The first call passes no buffer and only asks for the size; the second one fetches the data.
    if (!usb::TorFEX_GetFunctionCaps(low, high, nullptr, &size, camera) || size == 0) {
        return false;
    }
    std::vector<uint8_t>& buffer = caps_[size_t(IndexOf(id))];
    // The buffer is kept when the size did not change.
    if (buffer.size() != size) {
        buffer.assign(size, 0);
    }
    uint32_t read = size;
    if (!usb::TorFEX_GetFunctionCaps(low, high, buffer.data(), &read, camera)) {
        // A failed read must not leave partly filled data, so the buffer is emptied and Caps gives
        // an empty span.
        buffer.clear();
        return false;
    }
    if (id == usbfn::kGain) {
        NoteGainRanges(buffer);
    } else if (id == usbfn::kPixelType) {
        NotePixelTypes(buffer);
    }
    return true;
}

bool UsbFunctionTable::Reread(uint8_t camera, uint64_t id) { return IndexOf(id) >= 0 && ReadCaps(camera, id); }

void UsbFunctionTable::NoteGainRanges(std::vector<uint8_t>& caps)
{
    if (caps.size() < kGainRangesOffset) {
        return;
    }
    if (type_ == 16) {
        const uint16_t old = le::Get16(caps.data() + kGainDefaultOffset);
        if (old < kType16GainDefault) {
            // The stored record itself is changed, so later readers of Caps see the raised
            // default. An old default of 800 gives a scale of 2. Each new read overwrites the
            // change, which is why it is applied again here.
            le::Put16(caps.data() + kGainDefaultOffset, kType16GainDefault);
            // A default of 0 gives no ratio: the analog gain keeps its scale.
            if (old != 0) {
                analogScale_ = double(kType16GainDefault) / old;
            }
        }
    }
    const auto gain = UsbGainCapabilities(caps);
    if (!gain || gain->ranges.empty()) {
        return;
    }
    uint32_t smallest = UINT32_MAX;
    uint32_t largest = 0;
    for (const UsbRange& range : gain->ranges) {
        smallest = std::min(smallest, range.minimum);
        largest = std::max(largest, range.maximum);
    }
    // Ranges that give no usable span leave the earlier limits in force.
    if (largest >= smallest) {
        smallestGain_ = smallest;
        largestGain_ = largest;
    }
}

void UsbFunctionTable::NotePixelTypes(std::span<const uint8_t> caps)
{
    pixelTypeNames_.clear();
    if (caps.size() < 4) {
        return;
    }
    // The count in the record is limited to the entries that fit: a buffer of 20 bytes yields at
    // most 4. The size check above keeps the subtraction from wrapping.
    const size_t count = std::min<size_t>(le::Get32(caps.data()), (caps.size() - 4) / 4);
    for (size_t i = 0; i < count; ++i) {
        char name[kPixelTypeNameBytes] = {};
        usb::GetPixelTypeString(le::Get32(caps.data() + 4 + 4 * i), name, sizeof name);
        // Guarantees an end for a name that fills the array, leaving at most 63 characters.
        name[sizeof name - 1] = '\0';
        pixelTypeNames_.emplace_back(name);
    }
}

void UsbFunctionTable::Free()
{
    for (auto& buffer : caps_) {
        buffer = {};
    }
    pixelTypeNames_.clear();
    mask_ = 0;
    standardResolutions_ = 0;
    loaded_ = false;
}

std::span<const uint8_t> UsbFunctionTable::Caps(uint64_t id) const
{
    const int index = IndexOf(id);
    // An id without a slot and a function without data look the same to the caller: both give an
    // empty span.
    return index < 0 ? std::span<const uint8_t>{} : std::span<const uint8_t>(caps_[size_t(index)]);
}

}  // namespace vyk::driver
