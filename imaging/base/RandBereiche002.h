#pragma once
// Border tiles of a HighFrame run whose output has g3 rows for every mosaic row and a column for
// every g2 mosaic columns; the output borders are r·g3 rows and r·g4 columns wide. Source tiles
// as RandBereiche001.
#include "imaging/base/RandBereiche001.h"

class RandBereiche002 : public RandBereiche001 {
public:
    RandBereiche002(const CI2Matrix& mosaic, const CBereich_Offset& region, int g1, int g2, int g3, int g4);
    ~RandBereiche002() override;

    int GetLinkenRandBereich(CBereich_Offset& source, CBereich& target) override;
    int GetRechtenRandBereich(CBereich_Offset& source, CBereich& target) override;
    int GetOberenRandBereich(CBereich_Offset& source, CBereich& target) override;
    int GetUnterenRandBereich(CBereich_Offset& source, CBereich& target) override;
    // The target part's first sample sits at row e·g3, column e of the tile result.
    TileStart TargetStart() const override;
    int SetKernBrc(CBereich& core) override;

protected:
    int outRowFactor;
    int outColFactor;

private:
    TileGeometry Geometry() const;
};
