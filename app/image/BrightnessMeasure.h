#pragma once

#include "app/image/VykImg.h"

// What MeasureBrightness reads (image, threshold, region) and writes (per channel red, green,
// blue). An all-zero region means the image less its border.
struct BrightnessMeasure {
    VykImg* image = nullptr;
    int threshold = 0;
    double mean[3] = {0, 0, 0};
    double dark[3] = {0, 0, 0};
    double saturated[3] = {0, 0, 0};
    double nearSaturation[3] = {0, 0, 0};
    ImgRect region;
};
