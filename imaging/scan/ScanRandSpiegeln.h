#pragma once
// Border mirroring of the assembly planes 1-4 (red, Gr, Gb, blue) outside the area each one's
// samples filled: ScanRandSpiegeln with sample offsets of 0 or 1, ScanRandSpiegelnHalb with 0
// or half a period. A plane whose area does not contain its centre, or a missing plane, is
// left alone. 0; 1 for a Bayer code outside 0-3 or a period below 1 (nothing changed).
#include "gravimund_export.h"

class CI2Matrix;
class RGBScanPosition;

GRAVIMUND_API int ScanRandSpiegeln(int bayer, const RGBScanPosition* pos, CI2Matrix* p1, CI2Matrix* p2, CI2Matrix* p3,
                                   CI2Matrix* p4);
GRAVIMUND_API int ScanRandSpiegelnHalb(int bayer, const RGBScanPosition* pos, CI2Matrix* p1, CI2Matrix* p2,
                                       CI2Matrix* p3, CI2Matrix* p4);
