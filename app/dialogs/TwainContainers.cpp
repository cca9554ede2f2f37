#include "app/dialogs/TwainContainers.h"

#include "platform/twain/GlobalMemory.h"

#include <cmath>
#include <cstring>

namespace twain_values {
namespace tw = vyk::platform::twain;

namespace {

constexpr std::size_t kStringField = 34;
// A string read from a client keeps its terminator inside the field.
constexpr std::size_t kStringRead = kStringField - 1;
// A string written for a client: at most 32 characters.
constexpr std::size_t kStringWrite = 32;
constexpr std::size_t kItemOffset = sizeof(TW_UINT16);
constexpr std::size_t kEnumerationItems = offsetof(tw::TW_ENUMERATION, ItemList);
constexpr std::size_t kArrayItems = offsetof(tw::TW_ARRAY, ItemList);
// A list container's size: its header, one item place, then the items.
constexpr std::size_t kEnumerationRecord = kEnumerationItems + 1;
constexpr std::size_t kArrayRecord = kArrayItems + 1;

bool isString(TW_UINT16 type)
{
    return type >= tw::TWTY_STR32 && type <= tw::TWTY_STR255;
}

float floatAt(const std::uint8_t* bytes)
{
    float value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

void putFix(float value, std::uint8_t* out)
{
    const TW_FIX32 fix = FloatToFix32(value);
    std::memcpy(out, &fix, sizeof fix);
}

float getFix(const std::uint8_t* in)
{
    TW_FIX32 fix;
    std::memcpy(&fix, in, sizeof fix);
    return Fix32ToFloat(fix);
}

// A new block of `size` bytes, locked; null when the memory cannot be had.
std::uint8_t* allocate(std::size_t size, TW_HANDLE& handle)
{
    handle = tw::GlobalAllocZeroed(size);
    return handle ? static_cast<std::uint8_t*>(tw::GlobalLockAtLeast(handle, size)) : nullptr;
}

void putUint32(std::uint8_t* out, TW_UINT32 value)
{
    std::memcpy(out, &value, sizeof value);
}

TW_UINT32 getUint32(const std::uint8_t* in)
{
    TW_UINT32 value;
    std::memcpy(&value, in, sizeof value);
    return value;
}

TW_HANDLE makeList(TW_UINT16 type, std::span<const std::uint8_t> values, TW_UINT32 count, std::size_t header,
                   std::size_t recordSize, TW_UINT32 currentIndex, TW_UINT32 defaultIndex)
{
    const std::size_t cSize = CFormSize(type);
    const std::size_t itemSize = ContainerValueSize(type);
    if (values.size() < count * cSize)
        return nullptr;
    TW_HANDLE handle = nullptr;
    std::uint8_t* bytes = allocate(recordSize + count * itemSize, handle);
    if (!bytes)
        return nullptr;
    std::memcpy(bytes, &type, sizeof type);
    putUint32(bytes + kItemOffset, count);
    if (header == kEnumerationItems) {
        putUint32(bytes + kItemOffset + 4, currentIndex);
        putUint32(bytes + kItemOffset + 8, defaultIndex);
    }
    for (TW_UINT32 i = 0; i < count; ++i)
        ToContainer(type, values.data() + i * cSize, bytes + header + i * itemSize);
    tw::GlobalUnlock(handle);
    return handle;
}

} // namespace

TW_FIX32 FloatToFix32(float value)
{
    const bool negative = value < 0;
    const auto magnitude = static_cast<std::int32_t>(std::fabs(value) * 65536.0F + 0.5F);
    const std::int32_t fixed = negative ? -magnitude : magnitude;
    return {static_cast<std::int16_t>(fixed >> 16), static_cast<std::uint16_t>(fixed & 0xFFFF)};
}

float Fix32ToFloat(TW_FIX32 value)
{
    return static_cast<float>(value.Whole) + static_cast<float>(value.Frac) / 65536.0F;
}

std::size_t CFormSize(TW_UINT16 itemType)
{
    switch (itemType) {
    case tw::TWTY_INT8:
    case tw::TWTY_UINT8:
        return 1;
    case tw::TWTY_INT32:
    case tw::TWTY_UINT32:
    case tw::TWTY_FIX32:
        return 4;
    case tw::TWTY_FRAME:
        return 16;
    default:
        return isString(itemType) ? kStringField : 2;
    }
}

std::size_t ContainerValueSize(TW_UINT16 itemType)
{
    return CFormSize(itemType);
}

void ToContainer(TW_UINT16 itemType, const std::uint8_t* cForm, std::uint8_t* out)
{
    if (itemType == tw::TWTY_FIX32) {
        putFix(floatAt(cForm), out);
    } else if (itemType == tw::TWTY_FRAME) {
        // Stored top, left, right, bottom; sent left, top, right, bottom.
        putFix(floatAt(cForm + 4), out);
        putFix(floatAt(cForm), out + 4);
        putFix(floatAt(cForm + 8), out + 8);
        putFix(floatAt(cForm + 12), out + 12);
    } else if (isString(itemType)) {
        std::memset(out, 0, kStringField);
        const void* end = std::memchr(cForm, 0, kStringWrite);
        const std::size_t length = end ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(end) - cForm)
                                       : kStringWrite;
        std::memcpy(out, cForm, length);
    } else {
        std::memcpy(out, cForm, CFormSize(itemType));
    }
}

void FromContainer(TW_UINT16 itemType, const std::uint8_t* in, std::uint8_t* cForm)
{
    if (itemType == tw::TWTY_FIX32) {
        const float value = getFix(in);
        std::memcpy(cForm, &value, sizeof value);
    } else if (itemType == tw::TWTY_FRAME) {
        const float frame[4] = {getFix(in + 4), getFix(in), getFix(in + 8), getFix(in + 12)};
        std::memcpy(cForm, frame, sizeof frame);
    } else if (isString(itemType)) {
        std::memset(cForm, 0, kStringField);
        const void* end = std::memchr(in, 0, kStringRead);
        const std::size_t length = end ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(end) - in)
                                       : kStringRead;
        std::memcpy(cForm, in, length);
    } else {
        std::memcpy(cForm, in, CFormSize(itemType));
    }
}

TW_HANDLE MakeOneValue(TW_UINT16 itemType, const std::uint8_t* value)
{
    TW_HANDLE handle = nullptr;
    std::uint8_t* bytes = allocate(sizeof(tw::TW_ONEVALUE) + ContainerValueSize(itemType), handle);
    if (!bytes)
        return nullptr;
    std::memcpy(bytes, &itemType, sizeof itemType);
    ToContainer(itemType, value, bytes + kItemOffset);
    tw::GlobalUnlock(handle);
    return handle;
}

TW_HANDLE MakeEnumeration(TW_UINT16 itemType, std::span<const std::uint8_t> values, TW_UINT32 count,
                          TW_UINT32 currentIndex, TW_UINT32 defaultIndex)
{
    return makeList(itemType, values, count, kEnumerationItems, kEnumerationRecord, currentIndex, defaultIndex);
}

TW_HANDLE MakeArray(TW_UINT16 itemType, std::span<const std::uint8_t> values, TW_UINT32 count)
{
    return makeList(itemType, values, count, kArrayItems, kArrayRecord, 0, 0);
}

TW_HANDLE MakeRange(TW_UINT16 itemType, const std::uint8_t* limits, const std::uint8_t* defaultValue,
                    const std::uint8_t* currentValue)
{
    TW_HANDLE handle = nullptr;
    std::uint8_t* bytes = allocate(sizeof(tw::TW_RANGE), handle);
    if (!bytes)
        return nullptr;
    std::memcpy(bytes, &itemType, sizeof itemType);
    const std::size_t cSize = CFormSize(itemType);
    const std::uint8_t* fields[5] = {limits, limits + cSize, limits + 2 * cSize, defaultValue, currentValue};
    for (int i = 0; i < 5; ++i) {
        // Each field is one 32-bit slot; a wider item type does not fit a range.
        std::uint8_t slot[4] = {};
        if (ContainerValueSize(itemType) <= sizeof slot)
            ToContainer(itemType, fields[i], slot);
        std::memcpy(bytes + kItemOffset + 4 * i, slot, sizeof slot);
    }
    tw::GlobalUnlock(handle);
    return handle;
}

bool ReadOneValue(std::span<const std::uint8_t> container, TW_UINT16 itemType, std::vector<std::uint8_t>& cForm)
{
    const std::size_t itemSize = ContainerValueSize(itemType);
    if (container.size() < kItemOffset + itemSize)
        return false;
    TW_UINT16 type;
    std::memcpy(&type, container.data(), sizeof type);
    if (type != itemType)
        return false;
    cForm.assign(CFormSize(itemType), 0);
    FromContainer(itemType, container.data() + kItemOffset, cForm.data());
    return true;
}

bool ReadEnumerationCurrent(std::span<const std::uint8_t> container, TW_UINT16 itemType,
                            std::vector<std::uint8_t>& cForm)
{
    if (container.size() < kEnumerationItems)
        return false;
    TW_UINT16 type;
    std::memcpy(&type, container.data(), sizeof type);
    const TW_UINT32 count = getUint32(container.data() + kItemOffset);
    const TW_UINT32 current = getUint32(container.data() + kItemOffset + 4);
    const std::size_t itemSize = ContainerValueSize(itemType);
    if (type != itemType || current >= count || count > (container.size() - kEnumerationItems) / itemSize)
        return false;
    cForm.assign(CFormSize(itemType), 0);
    FromContainer(itemType, container.data() + kEnumerationItems + current * itemSize, cForm.data());
    return true;
}

} // namespace twain_values
