#pragma once
// The five kinds of defect record: a pixel, a run in one column, a run in one row, a run over two
// neighbouring columns and a cluster (a box with a pixel mask). Each has a plain form and a
// sortable form (suffix mS) with a signed sort key. Coordinates are zero-based (row, column),
// ends inclusive.
//
// The less-than operators answer whether *this* record is the greater one, so that sorting with
// them puts the largest key first; the defect maps rely on that sense.
#include <cstddef>
#include <memory>

#include "gravimund_export.h"

class GRAVIMUND_API PunktDefekt {
public:
    PunktDefekt() = default;
    PunktDefekt(int row, int column) : row(row), column(column) {}

    bool operator<(const PunktDefekt& other) const;
    bool operator==(const PunktDefekt& other) const;

    int row = 0;
    int column = 0;
};

class GRAVIMUND_API SpaltenDefekt {
public:
    SpaltenDefekt() = default;
    SpaltenDefekt(int column, int firstRow, int lastRow) : column(column), firstRow(firstRow), lastRow(lastRow) {}

    bool operator<(const SpaltenDefekt& other) const;
    bool operator==(const SpaltenDefekt& other) const;

    int column = 0;
    int firstRow = 0;
    int lastRow = 0;
};

class GRAVIMUND_API ZeilenDefekt {
public:
    ZeilenDefekt() = default;
    ZeilenDefekt(int row, int firstColumn, int lastColumn) : row(row), firstColumn(firstColumn), lastColumn(lastColumn)
    {
    }

    bool operator<(const ZeilenDefekt& other) const;
    bool operator==(const ZeilenDefekt& other) const;

    int row = 0;
    int firstColumn = 0;
    int lastColumn = 0;
};

// Covers the columns column and column + 1 over the same rows.
class GRAVIMUND_API DoppelSpaltenDefekt {
public:
    DoppelSpaltenDefekt() = default;
    DoppelSpaltenDefekt(int column, int firstRow, int lastRow) : column(column), firstRow(firstRow), lastRow(lastRow)
    {
    }

    int column = 0;
    int firstRow = 0;
    int lastRow = 0;
};

// Owns its mask of height x width bytes (row by row, non-zero marks a defective pixel), or holds
// none: the default record (-1, -1, -1, -1) and any box with a height or width below 1. Copies
// copy the mask. A mask that cannot be allocated raises the integer 2.
class GRAVIMUND_API ClusterDefekt {
public:
    ClusterDefekt() = default;
    ClusterDefekt(const ClusterDefekt& other);
    ClusterDefekt& operator=(const ClusterDefekt& other);
    ClusterDefekt(ClusterDefekt&& other) noexcept = default;
    ClusterDefekt& operator=(ClusterDefekt&& other) noexcept = default;
    ~ClusterDefekt() = default;

    // Sets the box and gives it a mask of all 1. Returns 1.
    int Init(int firstRow, int firstColumn, int height, int width);
    // Becomes a copy of other with its own mask. Returns 1.
    int Init(const ClusterDefekt& other);

    // Bytes of the mask: height x width, or 0 for a box without one.
    std::size_t MaskSize() const;
    // Height x width as the sortable form keys it.
    int Area() const;

    int firstRow = -1;
    int firstColumn = -1;
    int height = -1;
    int width = -1;
    std::unique_ptr<unsigned char[]> mask;
};

class GRAVIMUND_API PunktDefektmS : public PunktDefekt {
public:
    PunktDefektmS() = default;
    PunktDefektmS(int row, int column, int key) : PunktDefekt(row, column), key(key) {}

    bool operator<(const PunktDefektmS& other) const { return other.key < key; }

    int key = 0;
};

class GRAVIMUND_API SpaltenDefektmS : public SpaltenDefekt {
public:
    SpaltenDefektmS() = default;
    SpaltenDefektmS(int column, int firstRow, int lastRow, int key) : SpaltenDefekt(column, firstRow, lastRow), key(key)
    {
    }

    bool operator<(const SpaltenDefektmS& other) const { return other.key < key; }

    int key = 0;
};

class GRAVIMUND_API ZeilenDefektmS : public ZeilenDefekt {
public:
    ZeilenDefektmS() = default;
    ZeilenDefektmS(int row, int firstColumn, int lastColumn, int key)
        : ZeilenDefekt(row, firstColumn, lastColumn), key(key)
    {
    }

    bool operator<(const ZeilenDefektmS& other) const { return other.key < key; }

    int key = 0;
};

class GRAVIMUND_API DoppelSpaltenDefektmS : public DoppelSpaltenDefekt {
public:
    DoppelSpaltenDefektmS() = default;
    DoppelSpaltenDefektmS(int column, int firstRow, int lastRow, int key)
        : DoppelSpaltenDefekt(column, firstRow, lastRow), key(key)
    {
    }

    bool operator<(const DoppelSpaltenDefektmS& other) const { return other.key < key; }

    int key = 0;
};

class GRAVIMUND_API ClusterDefektmS : public ClusterDefekt {
public:
    ClusterDefektmS() = default;
    // A copy of the cluster (own mask), keyed by its area.
    explicit ClusterDefektmS(const ClusterDefekt& cluster) : ClusterDefekt(cluster), key(cluster.Area()) {}

    bool operator<(const ClusterDefektmS& other) const { return other.key < key; }

    using ClusterDefekt::Init;
    // Becomes a copy of other with its own mask, keyed by its area. Returns 1.
    int Init(const ClusterDefektmS& other);
    // Whether the two boxes share a pixel (boxes that only touch do not).
    bool Ueberlagerung(const ClusterDefektmS& other) const;
    // Grows this box to cover both, with the union of both masks; returns the new area (key).
    int Vereinigung(const ClusterDefektmS& other);

    int key = 0;
};
