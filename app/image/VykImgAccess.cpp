#include "app/image/VykImgAccess.h"

#include "app/image/VykImgEx.h"

void VykImgAccess::SetImage(VykImgEx*, bool) {}

VykImgRefAccess::~VykImgRefAccess()
{
    if (owned_) {
        delete image_;
    }
}

bool VykImgRefAccess::GetImage(VykImg& image)
{
    return image_ != nullptr && image.Copy(*image_);
}

void VykImgRefAccess::SetImage(VykImgEx* image, bool owned)
{
    if (owned_ && image_ != image) {
        delete image_;
    }
    image_ = image;
    owned_ = owned;
}

bool VykImgFileAccess::GetImage(VykImg& image)
{
    image.FreePlanes();
    return image.Read(path_);
}
