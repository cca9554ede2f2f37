#pragma once
// Curvature demosaicing with damped iterations: green as in the curvature line's first three
// passes, then two peak iterations over the greens at red and blue pixels, red and blue by
// colour ratios against the finished green, and two peak iterations over all eight colour values
// of each cell. An iteration recomputes a value only when it moved by more than the change
// threshold in the iteration before; each reads one plane of a pair and writes the other (the
// output plane and a curvature plane, free by then), so that the results end in the output
// planes. The steps are logged in the time table. Eight passes of border 2.
#include "imaging/demosaic/BMFarbinterpolation014.h"
#include "imaging/demosaic/PeakIterationRows.h"

class GRAVIMUND_API BMFarbinterpolation026 : public BMFarbinterpolation014 {
public:
    BMFarbinterpolation026();

    int Interpolate(CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* red, CI2Matrix* green,
                    CI2Matrix* blue) override;
    // ints[2] the peak threshold (set back to 2000 by every run), doubles[0] the damping weight.
    // Return 1.
    int SetParameter(int* ints, double* doubles) override;
    int GetParameter(int* ints, double* doubles) override;
    // Colour at green g / mosaic m from the neighbours' colour ratios, in single precision.
    int FarbKorrelation3(uint16_t* g, uint16_t* m, int sg, int sm) override;
    // The damped green at the red or blue mosaic sample m from the read green plane g: the
    // result, nothing written.
    int PikKorrektur(uint16_t* m, uint16_t* g) override;

    // The walk of the colour iterations: the mosaic and the three output planes; a row ends two
    // cells early.
    virtual int InitPointerBereich5();
    virtual int UpdatePointerUndWerteZeilenanfang5();
    virtual int UpdatePointerBayerzelle5();
    virtual int UpdatePointerZeilenende5();
    // The damped colour c[0] of a read colour plane against the green plane g (same position):
    // the result, nothing written.
    virtual int PikKorrektur1(uint16_t* g, uint16_t* c);
    // The ratio estimate at a centre from two neighbours (single precision).
    virtual float FarbRekursion(int p1, int p2, int p3, int p4, int p5, int p6);

    double dampingWeight = 0.8;
    float dampingWeightF = 0.8f;
    int iteration = 0;
    int iterationCount = 2;
    // The alternate planes of green, red and blue.
    CI2Matrix* alternate[3] = {};
    int changeThreshold = 100;

protected:
    // The alternate planes: green and blue with the horizontal-curvature plane, red with the
    // vertical one (the curvature planes are free once the green is blended).
    void AssignAlternates();
    // Alternate plane 0 (red), 1 (green) or 2 (blue) filled with the value.
    Stage FillAlternate(int plane, uint16_t value);
    // The red and blue initialisation and both colour iterations, logged when asked.
    void AppendRedBlueStages(std::vector<Stage>& stages, bool log);
    // Iteration k over the greens at red and blue pixels, or over the red and blue values of
    // every pixel: a value is recomputed when the write plane's value differs from the read
    // plane's by more than the change threshold, else copied; the greens of green pixels are
    // copied. With marks (a plane of the target size) a green is recomputed where its mark
    // exceeds markLimit instead. Where the row form runs, a row's sites recompute together.
    Stage GreenIteration(int k, const uint16_t* marks = nullptr, int markLimit = 0);
    Stage ColourIteration(int k);
    // PikKorrektur and PikKorrektur1 in the row form's terms: the estimate FarbRekursion gives,
    // whether an estimate within the change threshold keeps the value, the green's directions.
    virtual gravimund::demosaic::PeakRule IterationRule() const;
    // A pass over walk 5 with the given cell steps.
    template <class Steps>
    Stage Walk5Stage(Steps steps, int reach)
    {
        return PassStage([this] { InitPointerBereich5(); }, [this] { UpdatePointerUndWerteZeilenanfang5(); }, steps,
                         [this] { UpdatePointerBayerzelle5(); }, [this] { UpdatePointerZeilenende5(); }, reach);
    }
    template <class RowSteps>
    Stage Walk5RowStage(RowSteps steps, int reach)
    {
        return RowPassStage([this] { InitPointerBereich5(); }, [this] { UpdatePointerUndWerteZeilenanfang5(); }, steps,
                            [this] { UpdatePointerZeilenende5(); }, reach);
    }
    // (1 - w) e + w v, truncated and clamped.
    int Damped(float estimate, int value) const;
    // The estimate of two directions that lies closer to the value (the first on a tie).
    static float Closer(int value, float first, float second);
};
