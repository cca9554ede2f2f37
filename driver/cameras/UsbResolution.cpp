/*
 * Works out the window and binning codes that a USB camera is given for an acquisition. The window
 * comes from the mode's fixed cut-out or the client's bounds, then a table row found by camera
 * type and mode adds the codes and may replace the size, and last the size is rounded down to suit
 * the binning. The order matters: the full-sensor test needs the unrounded window, and the
 * rounding reads the codes that the row set. StandardResolutionCode stands apart and picks one bit
 * out of a mask.
 */
#include "driver/cameras/UsbResolution.h"

#include "driver/api/CameraTypeRecord.h"
#include "driver/cameras/TorfexBinding.h"

#include <array>

namespace vyk::driver {

namespace {

struct BinningRow {
    int32_t type;
    int32_t mode;
    uint32_t firstCode;
    uint32_t secondCode;
    uint16_t specialCode;
    // A window over the whole sensor becomes this size (0: it stays).
    int16_t fullWidth;
    int16_t fullHeight;
};

// Type and mode together are the key and each pair occurs once. The lookup takes the first match,
// so a second row for a pair would have no effect. Only mode 3 of types 15 and 16 replaces the
// full-sensor size.
constexpr BinningRow kBinningRows[] = {
    {6, 6, 0x00010001, 0x00010001, 0, 0, 0},     {7, 6, 0x00010001, 0x00010001, 0, 0, 0},
    {8, 8, 0x00010001, 0x00010001, 0, 0, 0},     {9, 8, 0x00010001, 0x00010001, 0, 0, 0},
    {10, 7, 0x00010001, 0x00010001, 0, 0, 0},    {15, 4, 0x00010001, 0x00010001, 0, 0, 0},
    {16, 4, 0x00010001, 0x00010001, 0, 0, 0},    {10, 8, 0x00020002, 0x00020002, 0, 0, 0},
    {15, 5, 0x00020002, 0x00020002, 0, 0, 0},    {16, 5, 0x00020002, 0x00020002, 0, 0, 0},
    {6, 7, 0x00040004, 0x00040004, 0, 0, 0},     {7, 7, 0x00040004, 0x00040004, 0, 0, 0},
    {8, 9, 0x00040004, 0x00040004, 0, 0, 0},     {9, 9, 0x00040004, 0x00040004, 0, 0, 0},
    {15, 6, 0x00040004, 0x00040004, 0, 0, 0},    {16, 6, 0x00040004, 0x00040004, 0, 0, 0},
    {15, 7, 0x00080008, 0x00080008, 0, 0, 0},    {16, 7, 0x00080008, 0x00080008, 0, 0, 0},
    {6, 8, 0x00400040, 0x00400040, 0, 0, 0},     {7, 8, 0x00400040, 0x00400040, 0, 0, 0},
    {15, 2, 0x00100010, 0, 0, 0, 0},             {15, 3, 0x00100000, 0, 386, 2064, 1536},
    {15, 8, 0x00100000, 0, 386, 0, 0},           {16, 2, 0x00400040, 0, 0, 0, 0},
    {16, 3, 0x00400000, 0, 388, 2576, 1936},     {16, 12, 0x00400000, 0, 388, 0, 0},
    {16, 8, 0x00010000, 0, 129, 0, 0},           {16, 9, 0x00010000, 0, 256, 0, 0},
    {16, 11, 0x00010000, 0, 256, 0, 0},          {16, 10, 0x00010001, 0, 0, 0, 0},
};

const BinningRow* FindBinningRow(int32_t type, int32_t mode)
{
    for (const BinningRow& row : kBinningRows) {
        if (row.type == type && row.mode == mode) {
            return &row;
        }
    }
    return nullptr;
}

bool AlignsToBinning(int32_t type) { return (type >= 6 && type <= 10) || type == 15 || type == 16; }

int16_t AlignDown(int16_t size, uint32_t alignment)
{
    // Integer division drops the remainder: 1541 at alignment 8 gives 192 * 8 = 1536. Alignment 0
    // returns the size as it is, which also avoids dividing by zero.
    return alignment == 0 ? size : int16_t(int32_t(alignment) * (size / int32_t(alignment)));
}

}  // namespace

UsbResolutionRecord ComputeUsbResolution(const puxAcquisParams& params, int32_t type, const CameraTypeInfo& typeInfo,
                                         bool standardResolution)
{
    UsbResolutionRecord record;
    const AcqModeProps& mode = type_info::FindMode(typeInfo, params.mode);
    // A mode with a fixed cut-out ignores the client's bounds.
    if (mode.FixRes) {
        record.x = int16_t(mode.left);
        record.y = int16_t(mode.top);
        record.width = int16_t(mode.width);
        record.height = int16_t(mode.height);
    } else {
        const int32_t* bounds = params.rcsensorBounds;
        record.x = int16_t(bounds[0]);
        record.y = int16_t(bounds[1]);
        // The right and bottom bounds are exclusive: 0 to 2080 is a width of 2080. The results are
        // stored in 16 bits, so sizes up to 32767 fit.
        record.width = int16_t(bounds[2] - bounds[0]);
        record.height = int16_t(bounds[3] - bounds[1]);
    }
    if (params.mode >= 2 && !standardResolution) {
        // A pair without a row keeps the record's default codes of 0.
        if (const BinningRow* row = FindBinningRow(type, params.mode)) {
            record.firstCode = row->firstCode;
            record.secondCode = row->secondCode;
            record.specialCode = row->specialCode;
            const bool fullSensor = record.x == 0 && record.y == 0 && uint32_t(record.width) == typeInfo.SensorX &&
                                    uint32_t(record.height) == typeInfo.SensorY;
            // A smaller window, or one that does not start at 0, 0, keeps its size even if the row
            // has a full size.
            if (row->fullWidth != 0 && fullSensor) {
                record.width = row->fullWidth;
                record.height = row->fullHeight;
            }
        }
    }
    if (AlignsToBinning(type)) {
        // b comes from the low half of secondCode, c and d from the low and high halves of
        // firstCode.
        const uint32_t b = usb::GetSkipBinValue(record.secondCode, 0xFFFF, 0);
        const uint32_t c = usb::GetSkipBinValue(record.firstCode, 0xFFFF, 0);
        const uint32_t d = usb::GetSkipBinValue(record.firstCode, 0xFFFF0000, 16);
        uint32_t alignWidth = 4 * b;
        uint32_t alignHeight = 2 * b;
        // Only when b is 1 do c and d have a say, c for the width and d for the height. With b = 2
        // the alignment is 8 by 4, so 1541 x 1030 becomes 1536 x 1028.
        if (b == 1) {
            alignWidth = c > 1 ? 4 * c : alignWidth;
            alignHeight = d > 1 ? 2 * d : alignHeight;
        }
        // Without a factor above 1 the size stays, even if it is no multiple of 4. The origin is
        // not aligned in either case.
        if (b > 1 || c > 1 || d > 1) {
            record.width = AlignDown(record.width, alignWidth);
            record.height = AlignDown(record.height, alignHeight);
        }
    }
    return record;
}

uint32_t StandardResolutionCode(uint32_t mask, int32_t mode)
{
    if (mode < 2) {
        return 0;
    }
    int32_t seen = 0;
    for (uint32_t bit = 0; bit <= 30; ++bit) {
        // The counter moves only on set bits, because the mask test comes first. Mask 0x16 has
        // bits 1, 2 and 4 set, so mode 2 returns 4, mode 3 returns 16 and mode 4 finds nothing.
        if ((mask & (1u << bit)) != 0 && ++seen == mode) {
            return 1u << bit;
        }
    }
    return 0;
}

}  // namespace vyk::driver
