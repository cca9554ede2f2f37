#pragma once
// Image shift of an exposure pair from histograms of the normal shift over the gradient
// direction: each edge pixel's grey-value change divided by its gradient magnitude is the shift
// along its gradient. For a translation D those vectors end on the circle through the origin
// with diameter D; the histograms are smoothed, opposite directions superposed, and the circle
// fitted (KMS) or the normal-shift equations solved (VVS). For content moved by s the fits give
// about −s, VerschiebungsAbstand about +s. The plots draw the histograms and the circle for
// inspection.
#include <memory>

#include "imaging/scan/DistanceScanImage002.h"

class GRAVIMUND_API DistanceScanImage003 : public DistanceScanImage002 {
public:
    enum Sector { kRight, kLeft, kDown, kUp, kSectorCount };

    // Counts and normal-shift sums per direction bin of one sector.
    struct Histogram {
        std::unique_ptr<int[]> counts;
        std::unique_ptr<double[]> sums;
    };

    using DistanceScanImage002::DistanceScanImage002;

    // The scan walk of 005 with this estimate; 3 × nx × ny + 2 progress counts.
    virtual int PositionsKorrektur(CBereich_Offset* region, int nx, int ny, CI2Matrix* exposures,
                                   PiezoPxlPos* positions, PiezoPxlPos* measured, double* means);
    // Draws the summaries, the circle and its diameter into the plot, saturating at G.
    virtual int VerschiebungsKreis(CI2Matrix* plot);
    virtual int VerschiebungsKreis(CBereich_Offset* region, CI2Matrix* first, CI2Matrix* second, CI2Matrix* plot);
    // Histograms and fit of the current pair; with fit method 0 or 1 also the plot.
    virtual int GradientenVerschiebungsHistogramm(CI2Matrix* plot);
    // One exposure against itself moved by (dx, dy): the caller's region is shrunk by |dx|, |dy|
    // on every side and then moved by (dx, dy), and stays so.
    virtual int GradientenVerschiebungsHistogramm(CBereich_Offset* region, CI2Matrix* image, int dx, int dy,
                                                  CI2Matrix* plot);
    virtual int GradientenVerschiebungsHistogramm(CBereich_Offset* region, CI2Matrix* first, CI2Matrix* second,
                                                  CI2Matrix* plot);
    // The shift of second against first; one progress count.
    virtual int DistanceMeasure(CBereich_Offset* region, CI2Matrix* first, CI2Matrix* second, double& dx, double& dy);
    virtual int ParameterInitGrad();
    virtual int ParameterExitGrad();
    // Green plane of exposure k into work plane c, its mean into the plane mean and means[k].
    virtual int BerechneGruenBild(int exposure, int plane, double* means);
    virtual int BerechneBildAbstand();
    virtual int GradientenVerschiebungsHistogrammAusRichtungsVektoren0(CI2Matrix* plot);
    // Plots each edge pixel's normal-shift vector and the circle fitted to them directly; the
    // shift members are not changed.
    virtual int GradientenVerschiebungsHistogrammAusBildern0(CI2Matrix* plot);
    // Direct least-squares circle fit over the edge pixels, without histograms.
    virtual int VerschiebungsAbstand(double& dx, double& dy);
    virtual int GradientenVermessung();
    virtual int GradientenZusammenfassungInit();
    // out[i] = sum of the 2W + 1 bins around i, the bins before 0 taken from the end of prev
    // and those after M from the start of next.
    virtual int GradientenZusammenfassung(double* prev, double* cur, double* next, double* out);
    virtual int GradientenZusammenfassung(int* prev, int* cur, int* next, int* out);
    virtual int GradientenZusammenfassung();
    // One vote of normal shift v into the bin of minor cosine c.
    virtual int UpdateGradXY(double c, double v, int* counts, double* sums);
    virtual int VerschiebungsKreisParameter();
    virtual int VerschiebungsKreisParameterKMS();
    virtual int VerschiebungsKreisParameterVVS();
    virtual int VerschiebungsRichtungsUeberlagerung();

    int halfRange = 100;
    int lastBin = 200;
    Histogram raw[kSectorCount];
    Histogram summary[kSectorCount];

protected:
    // The unit gradient direction that bin i of a sector stands for.
    void Direction(int sector, int bin, double& x, double& y) const;

private:
    // The summary half-width, kept within the bins so that the window reads no further than
    // the neighbouring sectors.
    int HalfWidth() const;
    template <class T> void Summarise(const T* prev, const T* cur, const T* next, T* out) const;
    // Histograms, summaries and superposition of the current pair.
    void Histograms();
    // Calls f(x, y) for the point of every summary bin with more than the minimum votes.
    template <class F> void ForVotedBins(F&& f) const;
    void DrawSummaries(CI2Matrix* plot, bool saturate) const;
    // Runs f; on any failure releases the histograms and work planes and raises again.
    template <class F> int Measuring(F&& f);
    void PreparePairWithHistograms(CBereich_Offset* region, CI2Matrix* first, CI2Matrix* second);
};
