#include "fuzz/app_image/FuzzImage.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    SilencePrompts();
    ImgMemorySource source({data, size});
    VykImg image;
    if (image.ReadTiff(source) && image.UpdateBitmap()) {
        WriteBack(image);
    }
    return 0;
}
