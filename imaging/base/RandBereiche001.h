#pragma once
// Border tiles of a HighFrame run whose output has a column for every g2 mosaic columns: the
// region's columns are aligned to the Bayer offset and rounded up to whole groups of g2, and
// tiles reach g1 mosaic rows and g2 mosaic columns per sample of margin. Geometry factors below
// 1 count as 1.
#include "imaging/base/RandBereiche000.h"

class RandBereiche001 : public RandBereiche000 {
public:
    RandBereiche001(const CI2Matrix& mosaic, const CBereich_Offset& region, int g1, int g2);
    ~RandBereiche001() override;

    int GetLinkenRandBereich(CBereich_Offset& source, CBereich& target) override;
    int GetRechtenRandBereich(CBereich_Offset& source, CBereich& target) override;
    int GetOberenRandBereich(CBereich_Offset& source, CBereich& target) override;
    int GetUnterenRandBereich(CBereich_Offset& source, CBereich& target) override;
    int SetRotOffset(CBereich_Offset& region) override;
    // Wraps the columns by g2 into the mosaic (so they keep their alignment), the last at least
    // the first; clamps the rows as the plain geometry does. Returns 1.
    int RandBereichMatrixAbgleich() override;
    int SetKernBrc(CBereich& core) override;

protected:
    // roundRows also rounds the region's rows up to whole groups of g1 before the adjustment.
    RandBereiche001(const CI2Matrix& mosaic, const CBereich_Offset& region, int g1, int g2, bool roundRows);

    int rowFactor;
    int colStep;

private:
    TileGeometry Geometry() const;
};
