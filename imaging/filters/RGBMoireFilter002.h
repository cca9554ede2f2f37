#pragma once
// The RGB moire correction: a classification pass marks moire sites and their neighbours in a
// mark plane and pulls red and blue of a moire site towards green; a second pass re-interpolates
// green at the marked green sites from their neighbours by mark weight; a third re-estimates red
// and blue around each marked colour site from colour ratios against green. Outputs start as
// copies of the inputs inside the region, so unmarked pixels leave unchanged.
// A run returns 0, 8 for missing planes or a region that does not fit (nothing written), 2 when
// the mark plane cannot be made; the mark plane lives only during a run.
#include <cstdint>

#include "gravimund_export.h"
#include "imaging/filters/FilterSteps.h"
#include "imaging/filters/RGBMoireFilter001.h"

class GRAVIMUND_API RGBMoireFilter002 : public RGBMoireFilter001 {
public:
    static constexpr int kMinOut = 1;
    static constexpr int kUnit = 128;
    static constexpr int kUnitShift = 7;
    static constexpr int kMeanUnit = 4096;
    static constexpr int kMeanShift = 12;
    // The mark of a pixel whose red and blue have been re-estimated.
    static constexpr int kDone = 8192;

    explicit RGBMoireFilter002(int maxGrey);
    ~RGBMoireFilter002() override;

    int Korrektur(CBereich_Offset* region, CI2Matrix* redIn, CI2Matrix* greenIn, CI2Matrix* blueIn,
                  CI2Matrix* redOut, CI2Matrix* greenOut, CI2Matrix* blueOut) override;
    // The classification's check, then the zeroed mark plane (2 when it cannot be made).
    int ParameterInitUndCheck() override;
    // Releases the mark plane. Returns 1.
    int ParameterExit() override;

    // Classification at the current cell's blue or red site, then PixelKorrektur0. Return 1.
    virtual int GruenAufBlauKlassifizierung();
    virtual int GruenAufRotKlassifizierung();
    // The red-blue re-estimate around the current cell's blue or red site. Return 1.
    virtual int GruenAufBlauKorrektur1();
    virtual int GruenAufRotKorrektur1();
    // Marks of a classified colour site (input position in, output position out) with the
    // last moire weight b: direction flags at the green neighbours and b at the diagonal ones,
    // red and blue pulled towards green when b > 0, and 4 × b at the site. Returns 1.
    virtual int PixelKorrektur0(ptrdiff_t in, ptrdiff_t out);
    // Red and blue of the eight neighbours of a marked colour site from colour ratios. Returns 1.
    virtual int PixelKorrektur1(ptrdiff_t in, ptrdiff_t out);
    // Green at a marked green site: the mark-weighted mean of its four neighbours' green inputs
    // with its own (unit 4096); its mark is cleared. Returns 1.
    virtual int PixelKorrektur2(uint16_t* greenOutput, const uint16_t* greenInput, uint16_t* mark);
    // Red and blue at a pixel from its two neighbours along ±direction; the pixel is marked done.
    // Skips a pixel already done. Returns 1.
    virtual int FarbKorrelation1(uint16_t* green, uint16_t* colour1, uint16_t* colour2, uint16_t* mark,
                                 int direction);
    // The same, the mean of the estimates along two directions. Returns 1.
    virtual int FarbKorrelation2(uint16_t* green, uint16_t* colour1, uint16_t* colour2, uint16_t* mark,
                                 int direction1, int direction2);
    // The colour-ratio estimate at a pixel of the green output from the neighbours at −before and
    // +after, in single precision, held to 1 .. the maximum grey value.
    virtual int FarbKorrelation3(const uint16_t* green, const uint16_t* colour, int before, int after);

    int maxGrey;
    gravimund::filters::WorkPlane mark;
    // From a red site to its blue site in the inputs and in the outputs.
    int inCols1 = 0;
    int outCols1 = 0;

protected:
    // The step entry: "text : output rows, output columns, 0, 0 ", or with progressEntries
    // "text : walk rows, walk columns, pending pixels, count".
    void LogStep(const char* text);
    // Both colours at a pixel from the estimates along one or two directions; no mark is touched.
    void Estimate(uint16_t* green, uint16_t* colour1, uint16_t* colour2, int direction);
    void Estimate(uint16_t* green, uint16_t* colour1, uint16_t* colour2, int direction1, int direction2);
    // The run's start: stores the region and planes, resets the time table, logs the first
    // entry, runs the check (the parameter exit after a failure) and copies the inputs.
    int Start(CBereich_Offset* region, CI2Matrix* redIn, CI2Matrix* greenIn, CI2Matrix* blueIn, CI2Matrix* redOut,
              CI2Matrix* greenOut, CI2Matrix* blueOut);
    // A pass with site(in, out) at each cell's red and blue site, or at its two green sites
    // (right of the red site, then below it).
    template <class Site>
    void ColourSites(Site site, bool counted = false)
    {
        Walk([&] {
            site(cellIn, cellOut);
            site(cellIn + inCols1, cellOut + outCols1);
        }, counted);
    }
    template <class Site>
    void GreenSites(Site site, bool counted = false)
    {
        Walk([&] {
            site(cellIn + 1, cellOut + 1);
            site(cellIn + inCols, cellOut + outCols);
        }, counted);
    }
    // The passes the variants share: classification, the three-plane green mean at green sites,
    // the red-blue re-estimate.
    void ClassificationPass(bool counted = false);
    void GreenMeanPass();
    void ColourRatioPass();
    // Red and blue at a site pulled towards its green input by weight b.
    void PullTowardsGreen(ptrdiff_t in, ptrdiff_t out, int b);
    // The marked-neighbour green mean of PixelKorrektur2 without touching the mark.
    static int NeighbourMean(const uint16_t* greenInput, const uint16_t* mark, int inStride, int outStride);
    // A value held to 0 .. the maximum grey value.
    uint16_t ToGrey(int64_t value) const;
    // The largest output value, within 1 .. 65535.
    int Top() const;
    // The curvature 0 when g lies between p and q, else the distance to the nearer of them.
    static int RangeCurvature(const uint16_t* centre, int k);
    // b at the eight neighbours of a site and 4 × b at the site itself.
    void MarkAround(ptrdiff_t out, int b);
    // Green at a colour site from its four green neighbours' outputs by mark weight (unit 2048)
    // with its own green g.
    int ColourSiteGreen(ptrdiff_t out, int g) const;

    // The done mark of a re-estimated pixel: set, or (addsDoneMark) added to its mark.
    void MarkDone(uint16_t* mark) const;

    static constexpr int kColourUnit = 2048;
    static constexpr int kColourShift = 11;
    int step = 0;
    bool progressEntries = false;
    bool addsDoneMark = false;
};
