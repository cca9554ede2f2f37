#pragma once
// 030 with green in one pass: the row and column estimates weighted by each other's fitting
// error; the peak iterations then correct only the red and blue sites whose green bends more
// than the mark threshold in both directions. Logs nothing. Seven passes of border 2.
#include "imaging/demosaic/BMFarbinterpolation030.h"

class GRAVIMUND_API BMFarbinterpolation031 : public BMFarbinterpolation030 {
public:
    BMFarbinterpolation031();

    int Interpolate(CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* red, CI2Matrix* green,
                    CI2Matrix* blue) override;
    // The error-weighted green at the red (blue) sample, into the green plane.
    int GruenAufRotInterpolation() override;
    int GruenAufBlauInterpolation() override;
    // 030's estimate; the error is the largest misfit of the three fitted pairs.
    int KruemmungsInterpolation(uint16_t* p, int s) override;
    // p1 unless both bends exceed the mark threshold (as 033).
    float FarbRekursion(int p1, int p2, int p3, int p4, int p5, int p6) override;

    // The walk of the green pass: mosaic and output planes.
    virtual int InitPointerBereich0();
    virtual int UpdatePointerUndWerteZeilenanfang0();
    virtual int UpdatePointerBayerzelle0();
    virtual int UpdatePointerZeilenende0();
    // The measured greens into the green plane, unclamped. Returns 1.
    virtual int BayermaskenFarbuebernahme0();
    // At the red and the blue site the smaller of the green's row and column bends, as the
    // site's mark in the vertical-curvature plane. Returns 1.
    virtual int GruenPikMarkierungAufRotUndBlau();

protected:
    // The row form of its FarbRekursion.
    gravimund::demosaic::PeakRule IterationRule() const override;

private:
    // A pass over walk 0 with the given cell steps.
    template <class Steps>
    Stage Walk0Stage(Steps steps, int reach)
    {
        return PassStage([this] { InitPointerBereich0(); }, [this] { UpdatePointerUndWerteZeilenanfang0(); }, steps,
                         [this] { UpdatePointerBayerzelle0(); }, [this] { UpdatePointerZeilenende0(); }, reach);
    }
    // Green at the mosaic sample p from its row and column estimates.
    uint16_t WeightedGreen(uint16_t* p);
};
