#include "app/image/ImgFrameRows.h"

#include <algorithm>

ImgFrameRows SplitterRowsFor(int height, bool showGallery)
{
    if (showGallery)
        return {std::max(0, height - kGalleryRowHeight), kGalleryRowHeight};
    return {std::max(0, height), 0};
}
