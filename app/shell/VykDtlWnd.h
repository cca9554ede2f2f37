#pragma once

#include "app/util/C42ImgWnd.h"

class VykImg;
class VykImgWnd;

// The detail (magnifier) window of the control panel: an image object, or the pixels of the
// image window's focus window in its current view or in its second image.
class VykDtlWnd : public C42ImgWnd {
public:
    enum Kind : int { kNone = 0, kImage = 1, kView = 2, kSecondView = 3 };

    explicit VykDtlWnd(QWidget* parent = nullptr) : C42ImgWnd(parent) {}

    bool UpdateBitmap() override;

    int reserved1 = 0;
    int kind = kNone;
    bool enabled = false;
    VykImg* image = nullptr;
    VykImgWnd* imageWindow = nullptr;
    int reserved2 = 0;
};
