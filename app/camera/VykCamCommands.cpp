// The operate values, camera commands 82 (read) and 81 (write).
#include "app/camera/VykCam.h"

#include "app/camera/CamCommand.h"

#include <algorithm>
#include <cstdlib>

using vyk::camera::CamCommand;
using vyk::camera::CamReply;

namespace {

constexpr uint8_t kReadOperateValue = 82;
constexpr uint8_t kWriteOperateValue = 81;

} // namespace

bool VykCam::ReadOperateValue(int* value, int* value2, int selector)
{
    CamCommand command;
    command.code = kReadOperateValue;
    command.sub[0] = static_cast<uint8_t>(selector);
    command.timeoutMs = 1000;
    CamReply reply;
    lastError_ = vyk::camera::SendCamCommand(id_, command, reply);
    if (lastError_ != 0)
        return false;
    const unsigned word = reply[6] | reply[7] << 8;
    *value = (word & 0x100) ? -static_cast<int>(word & 0xFF) : static_cast<int>(word & 0xFF);
    *value2 = reply[4] | reply[5] << 8;
    return true;
}

// The value travels as its magnitude, plus 0x100 when negative, in the first parameter word,
// value 2 in the second.
bool VykCam::WriteOperateValue(int value, int value2, int selector)
{
    value = std::clamp(value, -255, 255);
    operateValues_ = {value, value2};
    const unsigned encoded = static_cast<unsigned>(std::abs(value)) + (value < 0 ? 0x100u : 0u);
    CamCommand command;
    command.code = kWriteOperateValue;
    command.sub[0] = static_cast<uint8_t>(selector);
    command.parameters[0] = static_cast<uint8_t>(encoded);
    command.parameters[1] = static_cast<uint8_t>(encoded >> 8);
    command.parameters[4] = static_cast<uint8_t>(value2);
    command.parameters[5] = static_cast<uint8_t>(value2 >> 8);
    command.timeoutMs = 6000;
    CamReply reply;
    lastError_ = vyk::camera::SendCamCommand(id_, command, reply);
    return lastError_ == 0;
}
