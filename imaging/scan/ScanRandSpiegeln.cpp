/*
 * Derives a rectangle for each colour plane from its Bayer offset and the scan period, and has the
 * border outside it filled by mirroring. Planes must be passed in the order red, Gr, Gb, blue,
 * because one index picks both the plane and its offset.
 */
#include "imaging/scan/ScanRandSpiegeln.h"

#include "imaging/base/CBereich.h"
#include "imaging/base/CI2Matrix.h"
#include "imaging/base/GeometryRecords.h"
#include "imaging/base/RandSpiegelung.h"
#include "imaging/scan/ScanBayer.h"

using namespace gravimund::scan;

namespace {

int Mirror(int bayer, const RGBScanPosition* pos, CI2Matrix* (&planes)[kFarben], bool half)
{
    if (pos == nullptr || !ValidBayer(bayer) || pos->values[2] < 1 || pos->values[3] < 1)
        return 1;
    const int px = pos->values[2];
    const int py = pos->values[3];
    for (int k = 0; k < kFarben; ++k) {
        CI2Matrix* plane = planes[k];
        if (plane == nullptr || plane->data == nullptr)
            continue;
        const CellOffset o = kCellOffsets[bayer][k];
        CBereich area;
        if (half) {
            // At period 4 and 100 columns the area covers columns 0 to 94 for offset 0 and 2 to 96
            // for offset 1: the same width, moved by half a period.
            const int ox = o.col * (px / 2);
            const int oy = o.row * (py / 2);
            area.Init(ox, oy, plane->cols - px - px / 2 + ox, plane->rows - py - py / 2 + oy);
        } else {
            // The same numbers give columns 0 to 95 or 1 to 96 here.
            area.Init(o.col, o.row, plane->cols - px - 1 + o.col, plane->rows - py - 1 + o.row);
        }
        // The mirroring refuses an area that does not contain the plane's centre.
        BVA_RandSpiegelung(&area, plane);
    }
    return 0;
}

} // namespace

int ScanRandSpiegeln(int bayer, const RGBScanPosition* pos, CI2Matrix* p1, CI2Matrix* p2, CI2Matrix* p3, CI2Matrix* p4)
{
    CI2Matrix* planes[kFarben] = {p1, p2, p3, p4};
    return Mirror(bayer, pos, planes, false);
}

int ScanRandSpiegelnHalb(int bayer, const RGBScanPosition* pos, CI2Matrix* p1, CI2Matrix* p2, CI2Matrix* p3,
                         CI2Matrix* p4)
{
    CI2Matrix* planes[kFarben] = {p1, p2, p3, p4};
    return Mirror(bayer, pos, planes, true);
}
