#pragma once
// Colour-tone variant number 12 (code 2113): the green plane is refined in a single step. The
// first green estimate is kept in the red plane as scratch; at the measured-green positions a
// horizontal and a vertical curvature estimate are mixed by their reliabilities, at the red and
// blue positions the first estimate is taken over. Every later member of the line derives from it.
#include "imaging/demosaic/BMFarbinterpolationD008.h"

class GRAVIMUND_API BMFarbinterpolationD012 : public BMFarbinterpolationD008 {
public:
    int Interpolate(CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* red, CI2Matrix* green,
                    CI2Matrix* blue) override;
    int GetMaxRand() override;
    int GetMaxSendCount(CBereich_Offset* region, CI2Matrix* mosaic) override;
    // The red plane, holding the first green estimate, stands in for the mosaic.
    int ChangeTopologieBMtoGruen() override;
    // Set 3 with the green plane's cell pointers in the red plane.
    int InitPointerBereich3() override;

    // Set 1_1: the cells of the scratch mosaic and the green plane's cell pointers.
    virtual int InitPointerBereich1_1();
    virtual int UpdatePointerUndWerteZeilenanfang1_1();
    virtual int UpdatePointerBayerzelle1_1();
    virtual int UpdatePointerZeilenende1_1();
    // The green at the scratch mosaic's (1,1) and (0,0) from the two directional estimates.
    virtual int GruenAufBlauInterpolation1();
    virtual int GruenAufRotInterpolation1();
    // The curvature interpolations that also leave their reliability.
    virtual int KruemmungsInterpolation1(const uint16_t* p, int d);
    virtual int KruemmungsInterpolation1W(const uint16_t* p);
    virtual int KruemmungsInterpolation1S(const uint16_t* p);

    // Reliability of the last curvature interpolation: |x0 - result| + |g1 - g2|.
    int curvatureReliability = 0;

protected:
    // The first estimate, the refinement step and back to the mosaic.
    void RunRefinedGreen();
    // Steps up to the first green estimate and the topology change.
    void RunFirstEstimate();
    // The single refinement step on set 1_1.
    void RunRefinementStep();
    // The refinement step's cells on the current set: G1 copied at (0,1) and (1,0), the
    // reliability mix at (1,1) and (0,0).
    void RefineGreenCell();
    // After the refinement: back to the mosaic and the second column move.
    void LeaveScratchMosaic();
    // GetMaxRand and GetMaxSendCount over the given number of steps (stored as the step count):
    // 4 + the borders of those steps, and the prediction of the base.
    int BorderOver(int steps);
    int SendCountOver(int steps, CBereich_Offset* region, CI2Matrix* mosaic);
    // Stores the reliability of result at p along d and returns result clamped.
    int KeepReliability(const uint16_t* p, int d, int64_t result);

private:
    void MixDirections(const uint16_t* site, uint16_t* target);
};
