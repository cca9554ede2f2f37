/*
 * Records each call's name and integer arguments in the log and returns 0, without reading or
 * changing a pixel or a map.
 */
#include "imaging/defects/BlinkerKern.h"

#include "imaging/facade/StandInLog.h"

using gravimund::StandInLog;

int BlinkerSucheKern(int columns, int rows, const uint16_t* input, uint16_t* output, int threshold1, float,
                     int threshold2, float)
{
    // Pointers are logged only as present or missing, and the two float arguments are left out.
    StandInLog::Record("BlinkerSucheKern", {columns, rows, input != nullptr, output != nullptr, threshold1, threshold2});
    return 0;
}

int BlinkerKorrekturKern(int columns, int rows, uint16_t* data, int threshold, float)
{
    StandInLog::Record("BlinkerKorrekturKern", {columns, rows, data != nullptr, threshold});
    return 0;
}

int ExtractBlinkerPixel(int type, CI2Matrix* image, CBlemishPixel2* map, int first, int second)
{
    StandInLog::Record("ExtractBlinkerPixel", {type, image != nullptr, map != nullptr, first, second});
    return 0;
}
