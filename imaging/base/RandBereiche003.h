#pragma once
// Border tiles of a HighFrame run with two border widths: r for the columns and r2 for the
// rows. The region's rows are rounded up to whole groups of g1 as its columns are to groups of
// g2; the output has g3 rows for every g1 mosaic rows and g4 columns for every g2 mosaic
// columns. Both widths are 3 after construction.
#include "imaging/base/RandBereiche001.h"

class RandBereiche003 : public RandBereiche001 {
public:
    RandBereiche003(const CI2Matrix& mosaic, const CBereich_Offset& region, int g1, int g2, int g3, int g4);
    ~RandBereiche003() override;

    // Both widths = max(width, 2). Returns 1.
    int SetRand(int width) override;
    int GetLinkenRandBereich(CBereich_Offset& source, CBereich& target) override;
    int GetRechtenRandBereich(CBereich_Offset& source, CBereich& target) override;
    int GetOberenRandBereich(CBereich_Offset& source, CBereich& target) override;
    int GetUnterenRandBereich(CBereich_Offset& source, CBereich& target) override;
    // The target part's first sample sits at row (2·r2 + 2)·g3, column (2r + 2)·g4 of the tile
    // result.
    TileStart TargetStart() const override;
    int SetKernBrc(CBereich& core) override;
    // r = max(width, 2), r2 = max(rowWidth, 2). Returns 1.
    virtual int SetRand(int width, int rowWidth);

protected:
    int rowBorderWidth = 3;
    int outRowFactor;
    int outColFactor;

private:
    TileGeometry Geometry() const;
};
