#pragma once
// The plain defect vectors that the defect maps, the list formats and the corrections hold. The
// camera access library adds and deletes their records directly and then stores the count that
// the add or delete returns in the map.
#include "gravimund_export.h"
#include "imaging/defects/DefektRecords.h"
#include "imaging/defects/DefektSpeicher.h"

class CBereich;

class GRAVIMUND_API PunktDefektVektor : public gravimund::DefektSpeicher<PunktDefekt> {
public:
    explicit PunktDefektVektor(int n = 1) : DefektSpeicher(n) {}

    int AddPunktDefekt(int row, int column) { return Append(PunktDefekt(row, column)); }
    int DelPunktDefekt(int i) { return DeleteUnordered(i); }
};

class GRAVIMUND_API SpaltenDefektVektor : public gravimund::DefektSpeicher<SpaltenDefekt> {
public:
    explicit SpaltenDefektVektor(int n = 1) : DefektSpeicher(n) {}

    int AddSpaltenDefekt(int column, int firstRow, int lastRow)
    {
        return Append(SpaltenDefekt(column, firstRow, lastRow));
    }
    int DelSpaltenDefekt(int i) { return DeleteUnordered(i); }
};

class GRAVIMUND_API ZeilenDefektVektor : public gravimund::DefektSpeicher<ZeilenDefekt> {
public:
    explicit ZeilenDefektVektor(int n = 1) : DefektSpeicher(n) {}

    int AddZeilenDefekt(int row, int firstColumn, int lastColumn)
    {
        return Append(ZeilenDefekt(row, firstColumn, lastColumn));
    }
    int DelZeilenDefekt(int i) { return DeleteUnordered(i); }
};

class GRAVIMUND_API DoppelSpaltenDefektVektor : public gravimund::DefektSpeicher<DoppelSpaltenDefekt> {
public:
    explicit DoppelSpaltenDefektVektor(int n = 1) : DefektSpeicher(n) {}

    int AddSpaltenDefekt(int column, int firstRow, int lastRow)
    {
        return Append(DoppelSpaltenDefekt(column, firstRow, lastRow));
    }
    int DelSpaltenDefekt(int i) { return DeleteUnordered(i); }
};

// Clusters own their masks; a copy of the vector copies every mask.
class GRAVIMUND_API ClusterDefektVektor : public gravimund::DefektSpeicher<ClusterDefekt> {
public:
    explicit ClusterDefektVektor(int n = 1) : DefektSpeicher(n) {}

    // Empties the vector and makes its storage n default clusters (nothing for n < 0). Returns 1.
    int Create(int n);
    // A cluster whose mask is all 1.
    int AddClusterDefekt(int firstRow, int firstColumn, int height, int width);
    // A cluster whose mask row r is read from mask + r x stride (non-zero bytes become 1).
    int AddClusterDefekt(int firstRow, int firstColumn, int height, int width, const unsigned char* mask,
                         int stride);
    // The cluster of the region, its mask read at the region's own positions of image; the
    // stored first row and column are moved back by the offsets.
    int AddClusterDefekt(const CBereich& region, const unsigned char* image, int stride);
    int AddClusterDefekt(const CBereich& region, const unsigned char* image, int stride, int rowOffset,
                         int columnOffset);
    int DelClusterDefekt(int i) { return DeleteUnordered(i); }
    // Releases every mask and sets the count to 0. Returns 1.
    int Reset();
};
