#include "app/shell/VykDtlWnd.h"

#include "app/image/VykImg.h"
#include "app/image/VykImgWnd.h"

#include <span>

bool VykDtlWnd::UpdateBitmap()
{
    if (!enabled)
        return false;
    switch (kind) {
    case kImage: {
        if (!image || !AllocBuffer(false, image->GetWidth(), image->GetHeight()) || !picture.main.pixels)
            return false;
        PictureBuffer& buffer = picture.main;
        // CopyRows writes packed 3-byte pixels; they are spread to 4 bytes per pixel in place,
        // from the end so nothing is overwritten before it is read.
        std::span<std::uint8_t> bytes(buffer.pixels.get(), static_cast<size_t>(buffer.bytes));
        if (!image->CopyRows(bytes, buffer.width, buffer.height, false))
            return false;
        for (long i = static_cast<long>(buffer.width) * buffer.height - 1; i >= 0; --i) {
            std::uint8_t* to = bytes.data() + i * 4;
            const std::uint8_t* from = bytes.data() + i * 3;
            const std::uint8_t b = from[0], g = from[1], r = from[2];
            to[0] = b;
            to[1] = g;
            to[2] = r;
            to[3] = 0;
        }
        return true;
    }
    case kView:
    case kSecondView: {
        if (!imageWindow)
            return false;
        const WinRect r = imageWindow->View().Roi(1).GetImageRect();
        if (!AllocBuffer(false, r.Width(), r.Height()) || !picture.main.pixels)
            return false;
        std::span<std::uint8_t> out(picture.main.pixels.get(), static_cast<size_t>(picture.main.bytes));
        return kind == kView ? imageWindow->View().GetPixelBlock(out, r.Width(), r.Height())
                             : imageWindow->View().GetPixelBlock2(out, r.Width(), r.Height());
    }
    default:
        return true;
    }
}
