#pragma once
// The marking band-pass moire filters: the band-pass part of the shares is taken out only where
// a moire mark was found (and, in some variants, not at strong edges).
// 009 marks where the red and blue shares leave their fine means in opposite directions and
// keeps away from edges of the coarse bands; 010 marks by green's fine detail and reduces with
// three scales of each share; 011, the production filter, marks where green's finest band is
// stronger than its next band and reduces at three scales with the fast means; 013 runs the same
// steps with a box-filter and a Gauss-filter object made for the run, whose raised codes (8, 7,
// 2) end the run. The pixel steps return 1, or -2 with nothing written when a plane is missing
// or not of the first plane's size.
#include "imaging/filters/BPMoireFilter001.h"

namespace gravimund::filters {
class BandMeans;
}

class GRAVIMUND_API BPMoireFilter009 : public BPMoireFilter001 {
public:
    BPMoireFilter009();
    BPMoireFilter009(const BPMoireFilter009&) = default;
    BPMoireFilter009& operator=(const BPMoireFilter009&) = default;
    ~BPMoireFilter009() override;

    // Ints 0-3: S, L, Tm, Te, unchecked. Return 1.
    int SetParameter(int* ints, double* doubles) override;
    int GetParameter(int* ints, double* doubles) override;
    int BandpassFilter() override;
    // Edge marks into the red, moire marks into the blue work plane, dilated with the value 1000.
    int BandpassFilterFaktor() override;
    // out = X + Xm − Xf (at least 1) where a mark and no edge lies, X elsewhere.
    int BandPassReduktion(CI2Matrix* x, CI2Matrix* xf, CI2Matrix* xm, CI2Matrix* marks, CI2Matrix* edges,
                          CI2Matrix* out) override;
    // The threshold diagnostics, in the frame of the other diagnostic runs.
    virtual int FilterSchwellen(CBereich_Offset* region, CI2Matrix* redIn, CI2Matrix* greenIn, CI2Matrix* blueIn,
                                CI2Matrix* redOut, CI2Matrix* greenOut, CI2Matrix* blueOut);
    virtual int FilterSchwellenGruen(CBereich_Offset* region, CI2Matrix* redIn, CI2Matrix* greenIn,
                                     CI2Matrix* blueIn, CI2Matrix* redOut, CI2Matrix* greenOut, CI2Matrix* blueOut);
    virtual int BandpassFilterSchwellen();
    virtual int BandpassFilterSchwellenGruen();
    // ±(Af − A) where A and C leave their fine means in opposite directions by more than Tm.
    virtual int MoireMarkierung(CI2Matrix* a, CI2Matrix* af, CI2Matrix* c, CI2Matrix* cf, CI2Matrix* out);
    // e = max(|B1 − B2|, |A1 − A2|) where e > Te, else 0.
    virtual int KantenMarkierung(CI2Matrix* a1, CI2Matrix* a2, CI2Matrix* b1, CI2Matrix* b2, CI2Matrix* out);

    int middleLength;
    int moireThreshold = 50;
    int edgeThreshold = 400;
    int moireDilation = 2;
    int edgeDilation = 3;

protected:
    // The fast-mean pyramid with the middle mean Box(M, t) as well.
    void Pyramid(const CI2Matrix* x, CI2Matrix* t, CI2Matrix* fine, CI2Matrix* middle, CI2Matrix* coarse) const;
    using BPMoireFilter001::Pyramid;
    // The dilated moire marks and edges of both shares' pyramids (steps 1-3 of the run).
    void MarksAndEdges(int value, CI2Matrix* marks, CI2Matrix* edges, CI2Matrix* rf, CI2Matrix* rm, CI2Matrix* bf,
                       CI2Matrix* bm);
};

class GRAVIMUND_API BPMoireFilter010 : public BPMoireFilter009 {
public:
    BPMoireFilter010() = default;
    BPMoireFilter010(const BPMoireFilter010&) = default;
    BPMoireFilter010& operator=(const BPMoireFilter010&) = default;
    ~BPMoireFilter010() override;

    int BandpassFilter() override;
    // The red pyramid's amplitudes: green |Rm − Rf|, red |Rc − Rm|, blue Box(1, |Rc − Rm|).
    int BandpassFilterFaktor() override;
    // Where mark > Tm: |d1 − d2| of d1 = P1 − P2, d2 = P2 − P3 when the band shrinks, else 0.
    int BandPassReduktionFaktor(CI2Matrix* p0, CI2Matrix* p1, CI2Matrix* p2, CI2Matrix* p3, CI2Matrix* mark,
                                CI2Matrix* out) override;
    // out = X + Xc − Xf (0 when negative) where mark > Tm, Dfm > Dmc and Dmc < Te, X elsewhere.
    virtual int BandPassReduktion(CI2Matrix* x, CI2Matrix* xf, CI2Matrix* xc, CI2Matrix* dfm, CI2Matrix* dmc,
                                  CI2Matrix* mark, CI2Matrix* out);
    using BPMoireFilter009::BandPassReduktion;
    // out = |B − A|.
    virtual int MoireMarkierung(CI2Matrix* a, CI2Matrix* b, CI2Matrix* out);
    using BPMoireFilter009::MoireMarkierung;
};

class GRAVIMUND_API BPMoireFilter011 : public BPMoireFilter010 {
public:
    BPMoireFilter011();
    BPMoireFilter011(const BPMoireFilter011&) = default;
    BPMoireFilter011& operator=(const BPMoireFilter011&) = default;
    ~BPMoireFilter011() override;

    // The production run's fixed maximum, whatever the region.
    int GetMaxSendCount(CBereich_Offset* region, CI2Matrix* redIn) override;
    // The production step: 22 counts of 100 pixels, each logged.
    int BandpassFilter() override;
    // The two band strengths and the mark, unlogged: red P1, blue T, green the mark.
    int BandpassFilterFaktor() override;
    // Green's band strengths and the mark (mode 0, 3-5), the red or the blue share's band
    // amplitudes with the mark (modes 1 and 2); logged and counted as the production run.
    int BandpassExtraktion() override;
    int BandpassExtraktion1() override;
    int BandpassExtraktion2() override;
    // Tm + 1 where A > B and A > Tm, else 0.
    int MoireMarkierung(CI2Matrix* a, CI2Matrix* b, CI2Matrix* out) override;
    // out = X + Xc − Xf (0 when negative) where mark > Tm, X elsewhere.
    virtual int BandPassReduktion(CI2Matrix* x, CI2Matrix* xf, CI2Matrix* xc, CI2Matrix* mark, CI2Matrix* out);
    using BPMoireFilter010::BandPassReduktion;
    using BPMoireFilter010::MoireMarkierung;

    static constexpr int kMaxSendCount = 25;

protected:
    // The production steps over the given means. Which share's amplitudes an extraction puts out.
    enum class Share { Red, Blue };
    int Production(const gravimund::filters::BandMeans& means);
    int Extraction(const gravimund::filters::BandMeans& means, Share share);
    // Steps 1 and 2: green's band strengths into p1 and t, the marks into mark.
    void GreenMarks(const gravimund::filters::BandMeans& means, CI2Matrix* t, CI2Matrix* p1, CI2Matrix* p2,
                    CI2Matrix* mark);
    // One share's pyramid of S, M, L, each mean logged under text and counted.
    void SharePyramid(const gravimund::filters::BandMeans& means, const char* text, const CI2Matrix* x, CI2Matrix* t,
                      CI2Matrix* fine, CI2Matrix* middle, CI2Matrix* coarse);
    // The band amplitudes and the reduced share, each logged and counted.
    void ShareReduction(CI2Matrix* x, CI2Matrix* fine, CI2Matrix* middle, CI2Matrix* coarse, CI2Matrix* dfm,
                        CI2Matrix* dmc, CI2Matrix* mark, CI2Matrix* out);
};

class GRAVIMUND_API BPMoireFilter013 : public BPMoireFilter011 {
public:
    BPMoireFilter013() = default;
    BPMoireFilter013(const BPMoireFilter013&) = default;
    BPMoireFilter013& operator=(const BPMoireFilter013&) = default;
    ~BPMoireFilter013() override;

    int BandpassFilter() override;
};
