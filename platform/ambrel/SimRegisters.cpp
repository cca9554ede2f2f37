#include "platform/ambrel/SimRegisters.h"

namespace vyk::ambrel {

namespace {

constexpr std::uint8_t kWrite = 5;
constexpr std::uint8_t kRead = 12;
constexpr std::uint8_t kPeltierOn = 17;
constexpr std::uint8_t kPeltierOff = 170;
// A command the camera does not understand.
constexpr std::uint8_t kStatusRefused = 1;

std::uint16_t get16(const std::uint8_t* at) { return static_cast<std::uint16_t>(at[0] | at[1] << 8); }

void put16(std::uint8_t* at, std::uint16_t value)
{
    at[0] = static_cast<std::uint8_t>(value);
    at[1] = static_cast<std::uint8_t>(value >> 8);
}

}  // namespace

bool SimRegisters::answer(const AmbrCommandBlock& block, std::vector<std::uint8_t>& reply)
{
    switch (block.Code) {
    case kControlCommand:
        if (block.SubCode == kWrite) {
            // Each 2-bit field: 1 off, 2 on; 0 (and 3) leave the setting as it is.
            for (int field = 0; field < 4; ++field) {
                const int shift = 2 * field;
                const int value = (block.Parameters[0] >> shift) & 3;
                if (value == 1 || value == 2) {
                    state_.Control = static_cast<std::uint8_t>((state_.Control & ~(3 << shift)) | (value << shift));
                }
            }
        } else if (block.SubCode == kRead) {
            reply[4] = state_.Control;
        } else {
            reply[1] = kStatusRefused;
        }
        return true;
    case kGainWrite:
    case kGainRead: {
        const int set = block.SubCode;
        if (set != 1 && set != 2) {
            reply[1] = kStatusRefused;
            return true;
        }
        AmbrSimGainPair& pair = state_.Gain[set - 1];
        if (block.Code == kGainWrite) {
            pair.Code = get16(block.Parameters);
            pair.Offset = get16(block.Parameters + 2);
        } else {
            put16(reply.data() + 4, pair.Code);
            put16(reply.data() + 6, pair.Offset);
        }
        return true;
    }
    case kScanPositionCommand:
        if (block.SubCode == kWrite) {
            state_.ScanX = get16(block.Parameters);
            state_.ScanY = get16(block.Parameters + 2);
        } else if (block.SubCode == kRead) {
            put16(reply.data() + 4, state_.ScanX);
            put16(reply.data() + 6, state_.ScanY);
        } else {
            reply[1] = kStatusRefused;
        }
        return true;
    case kPeltierCommand:
        if (block.SubCode != kPeltierOn && block.SubCode != kPeltierOff) {
            reply[1] = kStatusRefused;
            return true;
        }
        state_.PeltierOn = block.SubCode == kPeltierOn ? 1 : 0;
        state_.PeltierValue = block.Parameter;
        return true;
    default:
        return false;
    }
}

}  // namespace vyk::ambrel
