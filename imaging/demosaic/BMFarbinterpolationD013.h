#pragma once
// Colour-tone variant number 13 (code 2114). The tone steps estimate the missing colour of the
// horizontal and the vertical variant in one call per diagonal; the tone smoothing treats only
// peaks above a threshold and keeps, in work plane A, a mask of the sites a later pass still has
// to examine; the tone at the green positions is interpolated for red and blue together. The
// working area stops shrinking after step 6. Every later member of the line derives from it.
//
// Mask plane: the red tone of a red site at (0,0), of a blue site at (1,1); the blue tone of a
// red site at (0,1), of a blue site at (1,2). Non-zero: examined by the next smoothing step.
#include "imaging/demosaic/BMFarbinterpolationD012.h"

class GRAVIMUND_API BMFarbinterpolationD013 : public BMFarbinterpolationD012 {
public:
    static constexpr int kDefaultThreshold = 100;

    BMFarbinterpolationD013();

    int Interpolate(CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* red, CI2Matrix* green,
                    CI2Matrix* blue) override;
    // Integer element 6: the peak threshold (negative: 0); then elements 4 and 5 as the base.
    int SetParameter(int* ints, double* doubles) override;
    int GetParameter(int* ints, double* doubles) override;
    // Set 6 (and 6_1): the tones, B, C and the masks in A.
    int InitPointerBereich6() override;
    int InitPointerBereich6_1() override;
    int UpdatePointerUndWerteZeilenanfang6() override;
    int UpdatePointerBayerzelle6() override;
    int UpdatePointerZeilenende6() override;
    int FarbtonAufRotBerechnung() override;
    int FarbtonAufBlauBerechnung() override;
    int FarbtonAufRotBerechnungNeu() override;
    int FarbtonAufBlauBerechnungNeu() override;
    using BMFarbinterpolationD008::FarbtonInterpolation;

    virtual int UpdatePointerUndWerteZeilenanfang6_1();
    virtual int UpdatePointerBayerzelle6_1();
    virtual int UpdatePointerZeilenende6_1();
    // Mosaic p at the site, guides q and r (the horizontal and vertical green) at the site; dm
    // and dp the mosaic and plane offsets of the two neighbours along one diagonal. Leaves the
    // clamped results and their reliabilities for q and r. Returns 1.
    virtual int FarbKorrelation4_0(const uint16_t* p, const uint16_t* q, const uint16_t* r, int dm, int dp);
    // Guide g, the values of p and of q at the two neighbours along offset d. Returns 1.
    virtual int FarbKorrelation4_1(const uint16_t* p, const uint16_t* q, const uint16_t* g, int d);
    // The smoothing value of a peak above the threshold (flagged 0x8000 when the diagonal
    // dominates); none clears the mask and gives 0.
    virtual int FarbtonGlaettungM(const uint16_t* p, const uint16_t* g, uint16_t* mask);
    // Applies w(0) to p(0) and marks the four diagonal neighbours' masks. Returns 1.
    virtual int FarbtonGlaettung1M(const uint16_t* w, uint16_t* p, uint16_t* mask);
    // The tones of pr and pb at a green position of g: divisions through the reciprocal table,
    // directions weighed by the green's own activity. Returns 1.
    virtual int FarbtonInterpolation(uint16_t* pr, uint16_t* pb, const uint16_t* g);
    // The tones of pr and pb at a green position, single precision / integer. Return 1.
    virtual int FarbtonInterpolationFloat(uint16_t* pr, uint16_t* pb, const uint16_t* g);
    virtual int FarbtonInterpolationInt(uint16_t* pr, uint16_t* pb, const uint16_t* g);

    uint16_t* redMaskRow = nullptr;
    uint16_t* redMask00 = nullptr;
    uint16_t* redMask11 = nullptr;
    uint16_t* blueMaskRow = nullptr;
    uint16_t* blueMask01 = nullptr;
    uint16_t* blueMask12 = nullptr;
    int smoothingCount0 = 0;
    int smoothingCount1 = 0;
    int threshold = kDefaultThreshold;
    int pairedResult[2] = {};
    int pairedReliability[2] = {};

protected:
    // Whether the tone step at the green positions takes the integer form for 14-bit data.
    bool integerToneForm = false;

    // From the second tone form to the end: tones, mask fill, masked smoothing, tone at the
    // green positions, colour.
    void RunMaskedSteps();
    // The tones of both planes at two positions of every cell (row and column from the cell's red
    // site) in the form the class takes; the step is named after that form.
    void RunTwoToneStep(int row1, int col1, int row2, int col2);

    // The paired tone forms; halved combines the two diagonals by integer division with halved
    // reliabilities as weights instead of through the reciprocal table.
    void PairedFirstForm(const uint16_t* site, Slot horizontal, Slot vertical, bool redSite, bool halved);
    void PairedSecondForm(const uint16_t* green, Slot horizontal, Slot vertical, bool redSite, bool halved, int& redH,
                          int& redV, int& blueH, int& blueV);

private:
    int64_t CombineDiagonals(int64_t e1, int64_t r1, int64_t e2, int64_t r2, bool halved) const;
    void RunMaskedSmoothingPass();
    void ReportStep();
    void PlaceMasks();
    // Result and reliability of one paired correlation: guide c between or outside lo and hi,
    // values e (at lo's side) and d (at hi's side).
    void Pair(int index, int64_t c, int64_t lo, int64_t hi, int64_t e, int64_t d);
};
