#pragma once
// Whether two defect maps hold the same size, counts and records (cluster masks included).
#include <cstring>

#include "imaging/defects/CBlemishPixel.h"

inline bool SameDefectMaps(CBlemishPixel& a, CBlemishPixel& b, int level)
{
    if (a.rows != b.rows || a.columns != b.columns || a.pointCount != b.pointCount ||
        a.columnCount != b.columnCount || a.rowCount != b.rowCount)
        return false;
    for (int i = 0; i < a.pointCount; ++i) {
        if (!(a.points[i] == b.points[i]))
            return false;
    }
    for (int i = 0; i < a.columnCount; ++i) {
        if (!(a.columnDefects[i] == b.columnDefects[i]))
            return false;
    }
    for (int i = 0; i < a.rowCount; ++i) {
        if (!(a.rowDefects[i] == b.rowDefects[i]))
            return false;
    }
    if (level >= 1) {
        auto& a1 = static_cast<CBlemishPixel1&>(a);
        auto& b1 = static_cast<CBlemishPixel1&>(b);
        if (a1.clusterCount != b1.clusterCount)
            return false;
        for (int i = 0; i < a1.clusterCount; ++i) {
            const ClusterDefekt& x = a1.clusterDefects[i];
            const ClusterDefekt& y = b1.clusterDefects[i];
            if (x.firstRow != y.firstRow || x.firstColumn != y.firstColumn || x.height != y.height ||
                x.width != y.width || (x.mask == nullptr) != (y.mask == nullptr) ||
                (x.mask && std::memcmp(x.mask.get(), y.mask.get(), x.MaskSize()) != 0))
                return false;
        }
    }
    if (level >= 2) {
        auto& a2 = static_cast<CBlemishPixel2&>(a);
        auto& b2 = static_cast<CBlemishPixel2&>(b);
        if (a2.correlationLength != b2.correlationLength || a2.doubleColumnCount != b2.doubleColumnCount)
            return false;
        for (int i = 0; i < a2.doubleColumnCount; ++i) {
            const DoppelSpaltenDefekt& x = a2.doubleColumnDefects[i];
            const DoppelSpaltenDefekt& y = b2.doubleColumnDefects[i];
            if (x.column != y.column || x.firstRow != y.firstRow || x.lastRow != y.lastRow)
                return false;
        }
    }
    return true;
}
