/*
 * Builds and reads the little-endian words of the reference commands, maps library errors to
 * result codes and sizes the client's buffer.
 */
#include "driver/cameras/UsbReferenceRecords.h"

#include "driver/cameras/LittleEndian.h"

namespace vyk::driver {

UsbReferenceCommand MakeUsbReferenceCommand(uint32_t command, uint32_t second, uint32_t third)
{
    UsbReferenceCommand record{};
    le::Put32(record.data() + 0, command);
    le::Put32(record.data() + 4, second);
    le::Put32(record.data() + 8, third);
    return record;
}

uint32_t UsbReferenceAnswerSize(std::span<const uint8_t> answer)
{
    // The size word fills bytes 12 to 15, so a shorter answer counts as size 0.
    return answer.size() >= 16 ? le::Get32(answer.data() + 12) : 0;
}

int32_t UsbBlackReferenceError(uint32_t libraryError)
{
    return libraryError == 1623 ? 12 : 31;
}

int32_t UsbWhiteReferenceError(uint32_t libraryError)
{
    switch (libraryError) {
    case 1620:
        return 39;
    case 1623:
        return 13;
    case 1624:
        return 14;
    default:
        return 31;
    }
}

uint32_t UsbReferenceLength(uint32_t width, uint32_t height, uint32_t hostBlock)
{
    return width * height * 2 + 2048 + hostBlock;
}

uint32_t UsbReferenceCapacity(uint32_t width, uint32_t height)
{
    // The 8 bytes taken off are the size and tag words: a 100 x 100 sensor has length 22048 and
    // room for 22040 camera bytes.
    return UsbReferenceLength(width, height, 0) - 8;
}

}  // namespace vyk::driver
