/*
 * Packs a command into the library's block, sends it to the camera chosen by its GUID and checks
 * the echoed answer; the caller owns the reply buffer the block points to.
 */
#include "driver/cameras/FireWireCommand.h"

#include "driver/cameras/LittleEndian.h"
#include "driver/cameras/LumxBinding.h"

namespace vyk::driver {

uint32_t FireWireReply::Word(size_t offset) const
{
    // Offset 124 is the last that reads (124 + 4 = 128); 125 answers 0, just like a stored zero
    // word.
    return offset + 4 <= bytes.size() ? le::Get32(bytes.data() + offset) : 0;
}

int32_t SendFireWireCommand(CameraGuid guid, const FireWireCommand& command, FireWireReply& reply)
{
    // Cleared so that an echo left in a reused reply cannot satisfy Done.
    reply.bytes.fill(0);
    FireWireCommandBlock block{};
    block.code = command.code;
    block.subCode = command.subCode;
    block.argument2 = command.argument2;
    block.argument3 = command.argument3;
    block.value = command.value;
    block.reply = reply.bytes.data();
    block.timeoutMs = command.timeoutMs;
    return LUMX_OperateCommand(guidLow(guid), guidHigh(guid), &block);
}

int32_t RunFireWireCommand(CameraGuid guid, const FireWireCommand& command, FireWireReply& reply)
{
    if (const int32_t result = SendFireWireCommand(guid, command, reply); result != 0) {
        return result;
    }
    return reply.Done(command.code) ? 0 : 1;
}

}  // namespace vyk::driver
