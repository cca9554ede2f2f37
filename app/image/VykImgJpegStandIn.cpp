#include "app/image/VykImg.h"

#include "platform/debug/DebugOutput.h"

// JPEG files are not handled yet: both directions report failure.
bool VykImg::WriteJpeg(ImgByteSink&, int)
{
    vyk::platform::debugOutput("WriteJpeg(): JPEG files are not supported in this build\n");
    return false;
}

bool VykImg::ReadJpeg(ImgByteSource&)
{
    vyk::platform::debugOutput("ReadJpeg(): JPEG files are not supported in this build\n");
    FreePlanes();
    return false;
}
