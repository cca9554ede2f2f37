#include "app/camera/CamCommand.h"

#include "app/camera/CamLibRecords.h"
#include "app/camera/LumxBinding.h"

namespace vyk::camera {

int32_t SendCamCommand(uint64_t id, CamCommand& command, CamReply& reply)
{
    reply.fill(0);
    command.reply = reply.data();
    command.zero = 0;
    return lumx::LUMX_OperateCommand(IdLow(id), IdHigh(id), &command);
}

}  // namespace vyk::camera
