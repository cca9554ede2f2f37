#pragma once
// The band-pass moire filter: a scale pyramid of Gauss and box means of each plane (the fine
// and the coarse mean of a share), the share's band-pass part reduced to the relative band-pass
// strength green shows at the same place, and diagnostic runs that put out reduction factors or
// band amplitudes in place of corrected colours. The production frame reports two counts of its
// own (100 pixels each) to the monitor; the diagnostic frames report nothing.
#include "imaging/filters/BPMoireFilter000.h"

class GRAVIMUND_API BPMoireFilter001 : public BPMoireFilter000 {
public:
    BPMoireFilter001() = default;
    BPMoireFilter001(const BPMoireFilter001&) = default;
    BPMoireFilter001& operator=(const BPMoireFilter001&) = default;
    ~BPMoireFilter001() override;

    // The production frame: split, BandpassFilter, rebuild.
    int Korrektur(CBereich_Offset* region, CI2Matrix* redIn, CI2Matrix* greenIn, CI2Matrix* blueIn,
                  CI2Matrix* redOut, CI2Matrix* greenOut, CI2Matrix* blueOut) override;
    // The diagnostic frames: BandpassFilterFaktor, or the extraction of the band-pass mode, with
    // the work planes put out as red and blue.
    virtual int KorrekturFaktor(CBereich_Offset* region, CI2Matrix* redIn, CI2Matrix* greenIn, CI2Matrix* blueIn,
                                CI2Matrix* redOut, CI2Matrix* greenOut, CI2Matrix* blueOut);
    virtual int Bandpass(CBereich_Offset* region, CI2Matrix* redIn, CI2Matrix* greenIn, CI2Matrix* blueIn,
                         CI2Matrix* redOut, CI2Matrix* greenOut, CI2Matrix* blueOut);
    // The share planes after the split into the corrected share planes. Return 1.
    virtual int BandpassFilter();
    virtual int BandpassFilterFaktor();
    // Into xc: X − d + d·m / t, at least 1, with m green's relative band-pass strength and d the
    // share's band-pass part. 1; -1 gf, -2 another plane not of g's size (nothing written).
    virtual int BandPassReduktion(CI2Matrix* g, CI2Matrix* gf, CI2Matrix* gc, CI2Matrix* x, CI2Matrix* xf,
                                  CI2Matrix* xc);
    // Into xc: the thousandths of the band-pass part the reduction removes, at least 1.
    virtual int BandPassReduktionFaktor(CI2Matrix* g, CI2Matrix* gf, CI2Matrix* gc, CI2Matrix* x, CI2Matrix* xf,
                                        CI2Matrix* xc);
    // Into xc: |xf − max(xc, 1)|. 1; -1 xf, -2 xc not of x's size.
    virtual int BandpassExtraktion(CI2Matrix* x, CI2Matrix* xf, CI2Matrix* xc);
    // The band amplitudes of green, red and blue share; 1 to 5 run the plain one here.
    virtual int BandpassExtraktion();
    virtual int BandpassExtraktion1();
    virtual int BandpassExtraktion2();
    virtual int BandpassExtraktion3();
    virtual int BandpassExtraktion4();
    virtual int BandpassExtraktion5();

    int bandPassMode = 0;
    int shortLength = 1;
    int longLength = 20;

protected:
    using Step = int (BPMoireFilter001::*)();
    // The frame of the diagnostic runs around step.
    int DiagnosticFrame(Step step, CBereich_Offset* region, CI2Matrix* redIn, CI2Matrix* greenIn,
                        CI2Matrix* blueIn, CI2Matrix* redOut, CI2Matrix* greenOut, CI2Matrix* blueOut);
    // Runs body between the frame's opening and ParameterExit, releasing the work planes when
    // body raises. 0 or the opening's code.
    template <class Body>
    int Framed(CBereich_Offset* region, CI2Matrix* redIn, CI2Matrix* greenIn, CI2Matrix* blueIn, CI2Matrix* redOut,
               CI2Matrix* greenOut, CI2Matrix* blueOut, Body body)
    {
        const int code = OpenRun(region, redIn, greenIn, blueIn, redOut, greenOut, blueOut);
        if (code != 0)
            return code;
        try {
            body();
        } catch (...) {
            ParameterExit();
            throw;
        }
        ParameterExit();
        return 0;
    }
    int NoStep() { return 1; }
    // A zeroed output-sized plane for one step.
    void MakeTemporary(gravimund::filters::WorkPlane& plane) const;
    // The fast-mean pyramid: t = Gauss(S, x), fine = Box(S, t), coarse = Box(L, t).
    void Pyramid(const CI2Matrix* x, CI2Matrix* t, CI2Matrix* fine, CI2Matrix* coarse) const;
    // Steps shared by BandpassFilter and BandpassFilterFaktor; reduce is one of the reductions.
    using Reduction = int (BPMoireFilter001::*)(CI2Matrix*, CI2Matrix*, CI2Matrix*, CI2Matrix*, CI2Matrix*,
                                                CI2Matrix*);
    int ReducedShares(Reduction reduce);
};
