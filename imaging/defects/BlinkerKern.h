#pragma once
// Stand-ins for the flickering-pixel kernels on 16-bit Bayer data and for the extraction of
// flickering pixels into a defect map, replaced by the defect-pixel subsystem. They log their
// call and leave the data as it is.
#include <cstdint>

#include "gravimund_export.h"

class CBlemishPixel2;
class CI2Matrix;

int BlinkerSucheKern(int columns, int rows, const uint16_t* input, uint16_t* output, int threshold1, float factor1,
                     int threshold2, float factor2);
int BlinkerKorrekturKern(int columns, int rows, uint16_t* data, int threshold, float factor);
GRAVIMUND_API int ExtractBlinkerPixel(int type, CI2Matrix* image, CBlemishPixel2* map, int first, int second);
