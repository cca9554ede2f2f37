/*
 * Converts raw resource pixels to Qt images. ResourcePixmap loads a bitmap by id and passes it
 * through ResourceImage; a failed load or an unsuitable bitmap both end as a null pixmap.
 */
#include "app/shell/ResourceImage.h"

#include "app/image/BitmapResource.h"

QImage ResourceImage(const ResourceBitmap& bitmap)
{
    const int bytes = bitmap.bitsPerPixel / 8;
    // The product is formed in size_t so that large dimensions do not overflow int.
    if ((bytes != 3 && bytes != 4) || bitmap.width <= 0 || bitmap.height <= 0 ||
        bitmap.bits.size() < static_cast<size_t>(bitmap.width) * static_cast<size_t>(bitmap.height) *
                                 static_cast<size_t>(bytes))
        return {};
    // 32-bit images keep their alpha, so toolbar images stay transparent around the drawing.
    QImage image(bitmap.width, bitmap.height, bytes == 4 ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    // Rows are packed without padding, top row first: 5 pixels of 24 bits take 15 bytes, not 16.
    const size_t stride = static_cast<size_t>(bitmap.width) * static_cast<size_t>(bytes);
    for (int y = 0; y < bitmap.height; ++y) {
        const uint8_t* row = bitmap.bits.data() + static_cast<size_t>(y) * stride;
        for (int x = 0; x < bitmap.width; ++x) {
            const uint8_t* pixel = row + static_cast<size_t>(x) * static_cast<size_t>(bytes);
            // Bytes lie in the order blue, green, red, alpha; 24-bit pixels become opaque.
            image.setPixel(x, y, qRgba(pixel[2], pixel[1], pixel[0], bytes == 4 ? pixel[3] : 255));
        }
    }
    return image;
}

QPixmap ResourcePixmap(int id)
{
    ResourceBitmap bitmap;
    if (!LoadResourceBitmap(id, nullptr, bitmap))
        return {};
    return QPixmap::fromImage(ResourceImage(bitmap));
}
