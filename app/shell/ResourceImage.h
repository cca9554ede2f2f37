#pragma once

#include "app/image/BitmapResource.h"

#include <QImage>
#include <QPixmap>

// A resource bitmap of 24 or 32 bits per pixel (with its alpha) as a Qt image; a null image for
// another depth or too few bytes.
QImage ResourceImage(const ResourceBitmap& bitmap);
// Bitmap `id` as a pixmap, looked up as RcImages.h says (a named one by RcNamedId("REFRESHU"));
// a null pixmap when there is none.
QPixmap ResourcePixmap(int id);
