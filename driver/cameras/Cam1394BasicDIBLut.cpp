/*
 * Hands the client's display tables to the camera library and, only once it accepts them, updates
 * the camera's own view of them: the gamma tables are dropped, then the falling direction and the
 * client-table flag are stored.
 */
#include "driver/cameras/Cam1394BasicDIBLut.h"

#include "driver/api/CameraServices.h"
#include "driver/cameras/Cam1394Basic.h"
#include "driver/cameras/LumxBinding.h"

namespace vyk::driver {

int32_t Cam1394BasicDIBLut::SetDIBLuts(const uint8_t* grey, const uint8_t* red, const uint8_t* green,
                                       const uint8_t* blue, int32_t length)
{
    const CameraGuid guid = camera_.Guid();
    const int32_t result = CheckResultToError(LUMX_Set_DIBLuts(guidLow(guid), guidHigh(guid), grey, red, green, blue, length));
    if (result != 0) {
        return result;
    }
    camera_.DropGammaTables();
    // A table falls when its last entry is not above its first.
    const auto falls = [length](const uint8_t* table) { return length > 0 && table[length - 1] <= table[0]; };
    // Grey decides whenever it is given. Without it, green stands for the colours, but only if all
    // three are present.
    if (grey) {
        descending_ = falls(grey);
    } else if (red && green && blue) {
        descending_ = falls(green);
    } else {
        descending_ = false;
    }
    camera_.dibDescending_.store(descending_);
    if (grey || red || green || blue) {
        camera_.clientLuts_.store(true);
    }
    return 0;
}

}  // namespace vyk::driver
