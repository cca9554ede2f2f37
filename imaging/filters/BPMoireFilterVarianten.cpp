/*
 * Takes the band-pass part out of the red and blue shares at marked pixels, in four variants that
 * each derive from the one before. A run reads the shares from redOut and blueOut (and, from 010
 * on, green from greenOut), makes means of growing half-width in work planes and turns their
 * differences into marks. Corrected shares go to redShare and blueShare, so the sources stay
 * readable to the end. Diagnostic steps put marks or amplitudes into the same planes and overwrite
 * greenOut only once green is no longer needed. 011 and 013 share Production and differ there only
 * in the BandMeans object passed in.
 */
#include "imaging/filters/BPMoireFilterVarianten.h"

#include <algorithm>
#include <cstdlib>
#include <initializer_list>

#include "imaging/algorithms/KastenFilter000.h"
#include "imaging/base/BildArithmetik.h"
#include "imaging/base/GaussFilter000.h"
#include "imaging/base/Morphologie.h"
#include "imaging/base/SchnelleMittelung.h"

using gravimund::filters::StepText;
using gravimund::filters::WorkPlane;

namespace gravimund::filters {

// The Gauss and the box mean of half-width n, as one run of a production filter makes them.
class BandMeans {
public:
    // The class sits in the named namespace because the header forward-declares it for the
    // signatures of 011; in the unnamed namespace it would be a different type.
    virtual ~BandMeans() = default;
    virtual void Gauss(int n, const CI2Matrix* src, CI2Matrix* dst) const = 0;
    virtual void Box(int n, CI2Matrix* src, CI2Matrix* dst) const = 0;
};

}  // namespace gravimund::filters

namespace {

using gravimund::filters::BandMeans;

// The fast means; a window they refuse leaves the (zeroed) target as it was.
class FastBandMeans : public BandMeans {
public:
    void Gauss(int n, const CI2Matrix* src, CI2Matrix* dst) const override { SchnelleGaussMittelung(n, src, dst); }
    void Box(int n, CI2Matrix* src, CI2Matrix* dst) const override { SchnelleKastenMittelung(n, src, dst); }
};

// Filter objects made for one run; the box object raises 8, 7 or 2.
class ObjectBandMeans : public BandMeans {
public:
    void Gauss(int n, const CI2Matrix* src, CI2Matrix* dst) const override { gauss_.GaussMittelung(n, src, dst); }
    void Box(int n, CI2Matrix* src, CI2Matrix* dst) const override { box_.KastenMittelung(n, src, dst); }

private:
    // The overrides are const, so mutable is what lets a call change the two filter objects. They
    // live as long as the ObjectBandMeans, which 013 makes anew for each run.
    mutable GaussFilter000 gauss_;
    mutable KastenFilter000 box_;
};

// pixel(i) over every sample when all planes have the first one's size; 1, or -2 untouched.
template <class Pixel>
int EachPixel(std::initializer_list<const CI2Matrix*> planes, Pixel pixel)
{
    // The size test comes before the first pixel call, so a refused set of planes leaves the
    // target untouched. It also has to precede the reads of first, whose size then bounds the
    // index for every plane.
    if (!gravimund::filters::AllSameSize(planes))
        return -2;
    const CI2Matrix* first = *planes.begin();
    // Both factors are widened before the multiplication: 50000 rows of 50000 columns give 2.5
    // billion samples, too many for a 32-bit int.
    const size_t count = static_cast<size_t>(first->rows) * static_cast<size_t>(first->cols);
    for (size_t i = 0; i < count; ++i)
        pixel(i);
    return 1;
}

// Saturates where a plain cast would wrap: -30 is stored as 0 and 70000 as 65535.
uint16_t Stored(int64_t value)
{
    return static_cast<uint16_t>(std::clamp<int64_t>(value, 0, 65535));
}

void CopyPlane(const CI2Matrix* src, CI2Matrix* dst)
{
    // The length comes from src alone, so dst must hold at least as many samples.
    std::copy_n(src->data, static_cast<size_t>(src->rows) * src->cols, dst->data);
}

}  // namespace

// --- 009 ---

BPMoireFilter009::BPMoireFilter009() : middleLength(longLength / 2) {}

BPMoireFilter009::~BPMoireFilter009() = default;

// A null ints changes nothing and still gives 1. middleLength is not among the four values and
// keeps what it had.
int BPMoireFilter009::SetParameter(int* ints, double*)
{
    if (ints != nullptr) {
        shortLength = ints[0];
        longLength = ints[1];
        moireThreshold = ints[2];
        edgeThreshold = ints[3];
    }
    return 1;
}

int BPMoireFilter009::GetParameter(int* ints, double*)
{
    if (ints != nullptr) {
        ints[0] = shortLength;
        ints[1] = longLength;
        ints[2] = moireThreshold;
        ints[3] = edgeThreshold;
    }
    return 1;
}

void BPMoireFilter009::Pyramid(const CI2Matrix* x, CI2Matrix* t, CI2Matrix* fine, CI2Matrix* middle,
                               CI2Matrix* coarse) const
{
    // The four-plane overload has to run first: it leaves the Gauss mean in t, and the middle box
    // mean is taken from that, not from the fine mean.
    Pyramid(x, t, fine, coarse);
    SchnelleKastenMittelung(middleLength, t, middle);
}

// Marks compare each share with its own fine mean, edges the middle with the coarse mean, and both
// shares enter both results. One t serves the two pyramids in turn because nothing reads it after
// its pyramid is done. Dilation comes last and in place, so it widens finished marks and edges.
void BPMoireFilter009::MarksAndEdges(int value, CI2Matrix* marks, CI2Matrix* edges, CI2Matrix* rf, CI2Matrix* rm,
                                     CI2Matrix* bf, CI2Matrix* bm)
{
    WorkPlane t, rc, bc;
    for (WorkPlane* plane : {&t, &rc, &bc})
        MakeTemporary(*plane);
    Pyramid(redOut, &t, rf, rm, &rc);
    Pyramid(blueOut, &t, bf, bm, &bc);
    MoireMarkierung(blueOut, bf, redOut, rf, marks);
    KantenMarkierung(bm, &bc, rm, &rc, edges);
    SchnelleDilatation(edgeDilation, 1, value, edges, edges);
    SchnelleDilatation(moireDilation, 1, value, marks, marks);
}

int BPMoireFilter009::BandpassFilter()
{
    WorkPlane marks, edges, rf, rm, bf, bm;
    for (WorkPlane* plane : {&marks, &edges, &rf, &rm, &bf, &bm})
        MakeTemporary(*plane);
    // The reduction only asks whether a mark or an edge is zero, so 10 merely has to be nonzero.
    // Both shares use the same two planes and are therefore corrected at the same pixels.
    MarksAndEdges(10, &marks, &edges, &rf, &rm, &bf, &bm);
    BandPassReduktion(redOut, &rf, &rm, &marks, &edges, &redShare);
    BandPassReduktion(blueOut, &bf, &bm, &marks, &edges, &blueShare);
    return 1;
}

int BPMoireFilter009::BandpassFilterFaktor()
{
    WorkPlane rf, rm, bf, bm;
    for (WorkPlane* plane : {&rf, &rm, &bf, &bm})
        MakeTemporary(*plane);
    MarksAndEdges(1000, &blueShare, &redShare, &rf, &rm, &bf, &bm);
    return 1;
}

// Replacing the fine mean by the middle one removes the band between them and keeps the finer
// detail: X = 1000, Xf = 1040 and Xm = 1010 give 970. An edge overrides a mark, and the lower
// limit of 1 applies only to corrected pixels.
int BPMoireFilter009::BandPassReduktion(CI2Matrix* x, CI2Matrix* xf, CI2Matrix* xm, CI2Matrix* marks,
                                        CI2Matrix* edges, CI2Matrix* out)
{
    return EachPixel({x, xf, xm, marks, edges, out}, [&](size_t i) {
        if (marks->data[i] != 0 && edges->data[i] == 0)
            out->data[i] = Stored(std::max<int64_t>(int64_t{x->data[i]} + xm->data[i] - xf->data[i], 1));
        else
            out->data[i] = x->data[i];
    });
}

int BPMoireFilter009::FilterSchwellen(CBereich_Offset* newRegion, CI2Matrix* rIn, CI2Matrix* gIn, CI2Matrix* bIn,
                                      CI2Matrix* rOut, CI2Matrix* gOut, CI2Matrix* bOut)
{
    // A pointer to a member of the derived class does not convert to the base's Step by itself,
    // hence the cast. Calling through it is valid because this object is a BPMoireFilter009, and
    // the call stays virtual.
    return DiagnosticFrame(static_cast<Step>(&BPMoireFilter009::BandpassFilterSchwellen), newRegion, rIn, gIn, bIn,
                           rOut, gOut, bOut);
}

int BPMoireFilter009::FilterSchwellenGruen(CBereich_Offset* newRegion, CI2Matrix* rIn, CI2Matrix* gIn,
                                           CI2Matrix* bIn, CI2Matrix* rOut, CI2Matrix* gOut, CI2Matrix* bOut)
{
    return DiagnosticFrame(static_cast<Step>(&BPMoireFilter009::BandpassFilterSchwellenGruen), newRegion, rIn, gIn,
                           bIn, rOut, gOut, bOut);
}

int BPMoireFilter009::BandpassFilterSchwellen()
{
    WorkPlane t, rf, rm, rc, bf, bm, bc;
    for (WorkPlane* plane : {&t, &rf, &rm, &rc, &bf, &bm, &bc})
        MakeTemporary(*plane);
    Pyramid(redOut, &t, &rf, &rm, &rc);
    Pyramid(blueOut, &t, &bf, &bm, &bc);
    KantenMarkierung(&bm, &bc, &rm, &rc, &redShare);
    MoireMarkierung(&bf, &bm, &rf, &rm, greenOut);
    MoireMarkierung(blueOut, &bf, redOut, &rf, &blueShare);
    return 1;
}

// Handing the same pair of planes in twice reduces the edge test to a single difference. The three
// results go from the coarsest band (red) to the finest (blue) with the middle one in green; that
// one is written last because the blue result still reads greenOut.
int BPMoireFilter009::BandpassFilterSchwellenGruen()
{
    WorkPlane t, gf, gm, gc;
    for (WorkPlane* plane : {&t, &gf, &gm, &gc})
        MakeTemporary(*plane);
    Pyramid(greenOut, &t, &gf, &gm, &gc);
    KantenMarkierung(&gm, &gc, &gm, &gc, &redShare);
    KantenMarkierung(greenOut, &gf, greenOut, &gf, &blueShare);
    KantenMarkierung(&gf, &gm, &gf, &gm, greenOut);
    return 1;
}

// With Tm = 50, A = 900 under a mean of 1000 and C = 1100 over a mean of 1000 give dA = 100, dC =
// -100 and the mark 100. If both shares deviate to the same side, or one by 50 or less, the mark
// is 0. The strength always comes from A.
int BPMoireFilter009::MoireMarkierung(CI2Matrix* a, CI2Matrix* af, CI2Matrix* c, CI2Matrix* cf, CI2Matrix* out)
{
    const int64_t tm = moireThreshold;
    return EachPixel({a, af, c, cf, out}, [&](size_t i) {
        const int64_t dA = int64_t{af->data[i]} - a->data[i];
        const int64_t dC = int64_t{cf->data[i]} - c->data[i];
        int64_t mark = 0;
        if (dC < -tm && dA > tm)
            mark = dA;
        else if (dC > tm && dA < -tm)
            mark = -dA;
        out->data[i] = static_cast<uint16_t>(mark);
    });
}

int BPMoireFilter009::KantenMarkierung(CI2Matrix* a1, CI2Matrix* a2, CI2Matrix* b1, CI2Matrix* b2, CI2Matrix* out)
{
    return EachPixel({a1, a2, b1, b2, out}, [&](size_t i) {
        // The samples are promoted to int, so the differences may go negative before abs. With Te
        // = 400, differences of 450 and 120 store 450, while a largest difference of exactly 400
        // stores 0.
        const int e = std::max(std::abs(b1->data[i] - b2->data[i]), std::abs(a1->data[i] - a2->data[i]));
        out->data[i] = e > edgeThreshold ? static_cast<uint16_t>(e) : 0;
    });
}

// --- 010 ---

BPMoireFilter010::~BPMoireFilter010() = default;

// The mark is green's distance from its fine mean, smoothed by a box of half-width 1, and serves
// both shares. t holds the Gauss mean first and becomes scratch once the fine mean has been taken
// from it.
int BPMoireFilter010::BandpassFilter()
{
    WorkPlane t, gf, mark, f, m, c, dfm, dmc;
    for (WorkPlane* plane : {&t, &gf, &mark, &f, &m, &c, &dfm, &dmc})
        MakeTemporary(*plane);
    SchnelleGaussMittelung(shortLength, greenOut, &t);
    SchnelleKastenMittelung(shortLength, &t, &gf);
    BildDifferenzBetrag(&gf, greenOut, &t);
    SchnelleKastenMittelung(1, &t, &mark);
    const struct {
        CI2Matrix* share;
        CI2Matrix* out;
    } shares[] = {{redOut, &redShare}, {blueOut, &blueShare}};
    for (const auto& s : shares) {
        // Each pass refills t and the three means, so a share must be reduced before the next pass
        // begins. Only the middle-to-coarse amplitude is smoothed; the fine-to-middle one is
        // compared with it pixel by pixel.
        Pyramid(s.share, &t, &f, &m, &c);
        BildDifferenzBetrag(&m, &f, &dfm);
        BildDifferenzBetrag(&c, &m, &t);
        SchnelleKastenMittelung(1, &t, &dmc);
        BandPassReduktion(s.share, &f, &c, &dfm, &dmc, &mark, s.out);
    }
    return 1;
}

int BPMoireFilter010::BandpassFilterFaktor()
{
    WorkPlane t, f, m, c;
    for (WorkPlane* plane : {&t, &f, &m, &c})
        MakeTemporary(*plane);
    Pyramid(redOut, &t, &f, &m, &c);
    BildDifferenzBetrag(&m, &f, greenOut);
    BildDifferenzBetrag(&c, &m, &redShare);
    SchnelleKastenMittelung(1, &redShare, &blueShare);
    return 1;
}

// p0 takes part in the size test only. d1 = 80 and d2 = 30 give 50, and so do -80 and -30; d1 = 30
// and d2 = 80 give 0, since the band grows towards the coarser scale.
int BPMoireFilter010::BandPassReduktionFaktor(CI2Matrix* p0, CI2Matrix* p1, CI2Matrix* p2, CI2Matrix* p3,
                                              CI2Matrix* mark, CI2Matrix* out)
{
    return EachPixel({p0, p1, p2, p3, mark, out}, [&](size_t i) {
        int factor = 0;
        if (mark->data[i] > moireThreshold) {
            const int d1 = p1->data[i] - p2->data[i];
            const int d2 = p2->data[i] - p3->data[i];
            if ((d1 >= 0 && d2 < d1) || (d1 < 0 && d2 > d1))
                factor = std::abs(d1 - d2);
        }
        out->data[i] = static_cast<uint16_t>(factor);
    });
}

// The finer band must outweigh the coarser one, which must itself stay below Te, so strong coarse
// structure is left alone. X = 1000, Xf = 1030 and Xc = 990 give 960.
int BPMoireFilter010::BandPassReduktion(CI2Matrix* x, CI2Matrix* xf, CI2Matrix* xc, CI2Matrix* dfm, CI2Matrix* dmc,
                                        CI2Matrix* mark, CI2Matrix* out)
{
    return EachPixel({x, xf, xc, dfm, dmc, mark, out}, [&](size_t i) {
        if (mark->data[i] > moireThreshold && dfm->data[i] > dmc->data[i] && dmc->data[i] < edgeThreshold)
            out->data[i] = Stored(int64_t{x->data[i]} + xc->data[i] - xf->data[i]);
        else
            out->data[i] = x->data[i];
    });
}

int BPMoireFilter010::MoireMarkierung(CI2Matrix* a, CI2Matrix* b, CI2Matrix* out)
{
    return EachPixel({a, b, out},
                     [&](size_t i) { out->data[i] = static_cast<uint16_t>(std::abs(b->data[i] - a->data[i])); });
}

// --- 011 ---

BPMoireFilter011::BPMoireFilter011()
{
    shortLength = 1;
    longLength = 20;
    moireThreshold = 50;
    edgeThreshold = 400;
}

BPMoireFilter011::~BPMoireFilter011() = default;

// A production run counts 8 steps in GreenMarks, 4 in each of two SharePyramid calls and 3 in each
// of two ShareReduction calls, 22 in all. A step added there has to stay within this maximum.
int BPMoireFilter011::GetMaxSendCount(CBereich_Offset*, CI2Matrix*)
{
    return kMaxSendCount;
}

int BPMoireFilter011::MoireMarkierung(CI2Matrix* a, CI2Matrix* b, CI2Matrix* out)
{
    const int64_t tm = moireThreshold;
    // Tm + 1 is the smallest value that passes the reductions' test mark > Tm: 51 against 50. This
    // needs a Tm of 0 or more, as the unmarked 0 would pass a negative one as well.
    const auto marked = static_cast<uint16_t>(tm + 1);
    return EachPixel({a, b, out}, [&](size_t i) {
        out->data[i] = a->data[i] > b->data[i] && a->data[i] > tm ? marked : 0;
    });
}

int BPMoireFilter011::BandPassReduktion(CI2Matrix* x, CI2Matrix* xf, CI2Matrix* xc, CI2Matrix* mark, CI2Matrix* out)
{
    return EachPixel({x, xf, xc, mark, out}, [&](size_t i) {
        if (mark->data[i] > moireThreshold)
            out->data[i] = Stored(int64_t{x->data[i]} + xc->data[i] - xf->data[i]);
        else
            out->data[i] = x->data[i];
    });
}

// The planes change roles on the way: p2 becomes the difference of the two box means and t that of
// the Gauss and the first box mean. Then p1 receives the smoothed finer band and t the smoothed
// next one. t may be overwritten only after p1 has been made from it.
void BPMoireFilter011::GreenMarks(const BandMeans& means, CI2Matrix* t, CI2Matrix* p1, CI2Matrix* p2,
                                  CI2Matrix* mark)
{
    means.Gauss(shortLength, greenOut, t);
    CountedStep(StepText("Gauss Len = %d ", shortLength).text);
    means.Box(shortLength, t, p1);
    CountedStep(StepText("Kasten Len = %d ", shortLength).text);
    means.Box(2 * shortLength, p1, p2);
    CountedStep(StepText("Kasten Len = %d ", 2 * shortLength).text);
    BildDifferenzBetrag(p1, p2);
    CountedStep("Differenz Betrag = ");
    BildDifferenzBetrag(p1, t);
    CountedStep("Differenz Betrag ");
    means.Box(1, t, p1);
    CountedStep(StepText("Kasten Len = %d ", 1).text);
    means.Box(1, p2, t);
    CountedStep(StepText("Kasten Len = %d ", 1).text);
    MoireMarkierung(p1, t, mark);
    CountedStep("MoireMarkierung ");
}

void BPMoireFilter011::SharePyramid(const BandMeans& means, const char* text, const CI2Matrix* x, CI2Matrix* t,
                                    CI2Matrix* fine, CI2Matrix* middle, CI2Matrix* coarse)
{
    means.Gauss(shortLength, x, t);
    CountedStep(StepText(text, shortLength).text);
    means.Box(shortLength, t, fine);
    CountedStep(StepText(text, shortLength).text);
    // All three box means start from the Gauss mean in t, not from one another.
    means.Box(middleLength, t, middle);
    CountedStep(StepText(text, middleLength).text);
    means.Box(longLength, t, coarse);
    CountedStep(StepText(text, longLength).text);
}

void BPMoireFilter011::ShareReduction(CI2Matrix* x, CI2Matrix* fine, CI2Matrix* middle, CI2Matrix* coarse,
                                      CI2Matrix* dfm, CI2Matrix* dmc, CI2Matrix* mark, CI2Matrix* out)
{
    BildDifferenzBetrag(fine, middle, dfm);
    CountedStep("Differenz Betrag ");
    BildDifferenzBetrag(middle, coarse, dmc);
    CountedStep("Differenz Betrag ");
    // The qualified name switches off virtual dispatch, so an override of this seven-plane
    // reduction in a derived class would not be run here.
    BPMoireFilter010::BandPassReduktion(x, fine, coarse, dfm, dmc, mark, out);
    CountedStep("BandPassReduktion ");
}

int BPMoireFilter011::Production(const BandMeans& means)
{
    WorkPlane t, p1, p2, mark, f, m, c, bf, bm, bc, dfm, dmc;
    for (WorkPlane* plane : {&t, &p1, &p2, &mark, &f, &m, &c, &bf, &bm, &bc, &dfm, &dmc})
        MakeTemporary(*plane);
    // Both pyramids are complete before either share is reduced, which is why red and blue have
    // their own mean planes while dfm and dmc are shared.
    UpdateZeitTabelle("Speicherallokierungen");
    GreenMarks(means, &t, &p1, &p2, &mark);
    // Derived anew on each run, as SetParameter can change both lengths: 1 and 20 give 1 + 20 / 2
    // = 11.
    middleLength = shortLength + (longLength - shortLength + 1) / 2;
    SharePyramid(means, "Rot Kasten Len = %d ", redOut, &t, &f, &m, &c);
    SharePyramid(means, "Blau Kasten Len = %d ", blueOut, &t, &bf, &bm, &bc);
    ShareReduction(redOut, &f, &m, &c, &dfm, &dmc, &mark, &redShare);
    ShareReduction(blueOut, &bf, &bm, &bc, &dfm, &dmc, &mark, &blueShare);
    return 1;
}

int BPMoireFilter011::Extraction(const BandMeans& means, Share share)
{
    WorkPlane t, p1, p2, mark, f, m, c;
    for (WorkPlane* plane : {&t, &p1, &p2, &mark, &f, &m, &c})
        MakeTemporary(*plane);
    UpdateZeitTabelle("Speicherallokierungen");
    GreenMarks(means, &t, &p1, &p2, &mark);
    middleLength = shortLength + (longLength - shortLength + 1) / 2;
    const bool red = share == Share::Red;
    SharePyramid(means, red ? "Rot Kasten Len = %d " : "Blau Kasten Len = %d ", red ? redOut : blueOut, &t, &f, &m,
                 &c);
    // The reduction is made as in the production run, then overwritten by the amplitudes.
    ShareReduction(red ? redOut : blueOut, &f, &m, &c, &redShare, &blueShare, &mark, &p1);
    // greenOut is the input of GreenMarks, so the mark can replace it only now.
    CopyPlane(&mark, greenOut);
    return 1;
}

int BPMoireFilter011::BandpassFilter()
{
    return Production(FastBandMeans());
}

int BPMoireFilter011::BandpassFilterFaktor()
{
    WorkPlane t, p1, p2;
    for (WorkPlane* plane : {&t, &p1, &p2})
        MakeTemporary(*plane);
    SchnelleGaussMittelung(shortLength, greenOut, &t);
    SchnelleKastenMittelung(shortLength, &t, &p1);
    SchnelleKastenMittelung(middleLength, &p1, &p2);
    BildDifferenzBetrag(&p1, &p2);
    BildDifferenzBetrag(&p1, &t);
    SchnelleKastenMittelung(1, &t, &redShare);
    SchnelleKastenMittelung(1, &p2, &blueShare);
    // The strengths are compared straight from the output planes, and green shows Tm + 1 or 0.
    MoireMarkierung(&redShare, &blueShare, greenOut);
    return 1;
}

int BPMoireFilter011::BandpassExtraktion()
{
    WorkPlane t, p2, mark;
    for (WorkPlane* plane : {&t, &p2, &mark})
        MakeTemporary(*plane);
    UpdateZeitTabelle("Speicherallokierungen");
    // The work planes stand in for t and p1, so the finer band ends up in red and the next one in
    // blue without a copy.
    GreenMarks(FastBandMeans(), &blueShare, &redShare, &p2, &mark);
    CopyPlane(&mark, greenOut);
    return 1;
}

int BPMoireFilter011::BandpassExtraktion1()
{
    return Extraction(FastBandMeans(), Share::Red);
}

int BPMoireFilter011::BandpassExtraktion2()
{
    return Extraction(FastBandMeans(), Share::Blue);
}

// --- 013 ---

BPMoireFilter013::~BPMoireFilter013() = default;

// Production calls the means only before its first ShareReduction, so a code raised by the box
// object leaves it before any reduced share is written.
int BPMoireFilter013::BandpassFilter()
{
    return Production(ObjectBandMeans());
}
