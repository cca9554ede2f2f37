#pragma once
// Placement of one Bayer exposure of a sensor-shift scan into the high-resolution planes
// (1 red, 2 Gr, 3 Gb, 4 blue; 5 the saturation count in the exposure's geometry). Each sample
// keeps its physical place: the sample at sensor offset (a, b) of cell (i, j) goes to
// (X + i·PX + a·⌊PX/2⌋, Y + j·PY + b·⌊PY/2⌋); the red-anchored forms put red at
// (X + i·PX, Y + j·PY) and the others at their offset from red times ⌊PX/2⌋. Bayer code and
// position come from camera data: a code outside 0-3 or a period below 1 returns 1 with nothing
// written, and a sample whose plane position falls outside its plane is dropped. 0 otherwise.
#include "gravimund_export.h"

class CI2Matrix;
class RGBRotPosition;
class RGBScanPosition;

// Both greens added into plane 2.
GRAVIMUND_API int ScanZusammensetzen3(int bayer, const RGBScanPosition* pos, const CI2Matrix* exposure, CI2Matrix* p1,
                                      CI2Matrix* p2, CI2Matrix* p4);
// Gr added into plane 2, Gb into plane 3.
GRAVIMUND_API int ScanZusammensetzen4(int bayer, const RGBScanPosition* pos, const CI2Matrix* exposure, CI2Matrix* p1,
                                      CI2Matrix* p2, CI2Matrix* p3, CI2Matrix* p4);
// As ScanZusammensetzen4; each sample of at least maxGrey adds 1 to plane 5 at its own sensor
// position.
GRAVIMUND_API int ScanZusammensetzen4Saettigung(int bayer, const RGBScanPosition* pos, const CI2Matrix* exposure,
                                                CI2Matrix* p1, CI2Matrix* p2, CI2Matrix* p3, CI2Matrix* p4, int maxGrey,
                                                CI2Matrix* p5);
// Red-anchored: both greens added into plane 2.
GRAVIMUND_API int ScanZusammensetzenRot(int bayer, const RGBRotPosition* pos, const CI2Matrix* exposure, CI2Matrix* p1,
                                        CI2Matrix* p2, CI2Matrix* p4);
// Red-anchored: only Gr (red's row neighbour), written into plane 2.
GRAVIMUND_API int ScanZusammensetzenRotH(int bayer, const RGBRotPosition* pos, const CI2Matrix* exposure, CI2Matrix* p1,
                                         CI2Matrix* p2, CI2Matrix* p4);
// Red-anchored: only Gb (red's column neighbour), written into plane 2.
GRAVIMUND_API int ScanZusammensetzenRotV(int bayer, const RGBRotPosition* pos, const CI2Matrix* exposure, CI2Matrix* p1,
                                         CI2Matrix* p2, CI2Matrix* p4);
