#include "camaccess/api/CameraCommand.h"

#include "camaccess/api/DriverBinding.h"

#include <algorithm>

namespace vyk::lumbrix {

std::int32_t SendCameraCommand(std::uint32_t idLo, std::uint32_t idHi, std::uint8_t code, std::uint8_t subCode,
                               std::uint8_t parameter, std::uint8_t selector, std::uint32_t timeoutMs,
                               CommandReply& reply, std::span<const std::uint8_t> parameters)
{
    reply.fill(0);
    AmbrCommandBlock block{};
    block.Code = code;
    block.SubCode = subCode;
    block.Parameter = parameter;
    block.Selector = selector;
    std::copy_n(parameters.begin(), std::min(parameters.size(), sizeof(block.Parameters)), block.Parameters);
    block.Reply = reply.data();
    block.TimeoutMs = timeoutMs;
    return ambr::OperateCommand(idLo, idHi, &block);
}

}  // namespace vyk::lumbrix
