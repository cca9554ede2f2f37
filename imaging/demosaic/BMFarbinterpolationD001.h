#pragma once
// The complete colour-tone demosaicing algorithm. It builds a full green plane from directional
// estimates, works on the colour tone (the share of red and of blue in R+G+B scaled to 32767),
// interpolates and smooths that tone, and turns tone and green back into red and blue. The
// selectable variants derive from it and replace single per-cell operations.
//
// Three work planes A, B and C have the output planes' geometry. In a work plane every red and
// every blue site owns two slots: its horizontal variant at the site and its vertical variant one
// column to the right, so a diagonal step from either slot lands on the same kind of slot of a
// diagonal neighbour site. The groups of A, B and C point at the slots (0,0), (1,1), (0,1), (1,2).
//
// Valid output lies inside the area of the last step: GetMaxRand pixels inside the aligned region
// less 4, shifted two columns to the right. Outside it the planes keep intermediate values.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

#include "imaging/demosaic/BMFarbinterpolationD000.h"
#include "imaging/demosaic/PairedTones.h"
#include "imaging/demosaic/RowStop.h"

class GRAVIMUND_API BMFarbinterpolationD001 : public BMFarbinterpolationD000 {
public:
    static constexpr int kMaxSmoothingPasses = 10;

    BMFarbinterpolationD001();
    ~BMFarbinterpolationD001() override;

    int Interpolate(CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* red, CI2Matrix* green,
                    CI2Matrix* blue) override;
    // The base's checks, then the diagonal offsets, the sum cap, the parameter limits and the
    // three work planes: 0, 1 from the base, or 2 when a work plane cannot be allocated.
    int ParameterInitUndCheck() override;
    // Frees the work planes. Returns 1.
    int ParameterExit() override;
    int GetMaxRand() override;
    int GetMaxSendCount(CBereich_Offset* region, CI2Matrix* mosaic) override;
    // Integer element 4: smoothing passes (at most 10); element 5: the tone offset.
    int SetParameter(int* ints, double* doubles) override;
    int GetParameter(int* ints, double* doubles) override;

    // The green plane stands in for the mosaic, and back. Return 1.
    virtual int ChangeTopologieBMtoGruen();
    virtual int ChangeTopologieBMtoGruenBack();

    // Traversal sets; each places, starts, advances and moves down the groups its step uses.
    virtual int InitPointerBereich1();
    virtual int UpdatePointerUndWerteZeilenanfang1();
    virtual int UpdatePointerBayerzelle1();
    virtual int UpdatePointerZeilenende1();
    virtual int InitPointerBereich2();
    virtual int UpdatePointerUndWerteZeilenanfang2();
    virtual int UpdatePointerBayerzelle2();
    virtual int UpdatePointerZeilenende2();
    virtual int InitPointerBereich3();
    virtual int UpdatePointerUndWerteZeilenanfang3();
    virtual int UpdatePointerBayerzelle3();
    virtual int UpdatePointerZeilenende3();
    virtual int InitPointerBereich4();
    virtual int UpdatePointerUndWerteZeilenanfang4();
    virtual int UpdatePointerBayerzelle4();
    virtual int UpdatePointerZeilenende4();
    virtual int InitPointerBereich5();
    virtual int UpdatePointerUndWerteZeilenanfang5();
    virtual int UpdatePointerBayerzelle5();
    virtual int UpdatePointerZeilenende5();
    virtual int InitPointerBereich6();
    virtual int InitPointerBereich6_1();
    virtual int UpdatePointerUndWerteZeilenanfang6();
    virtual int UpdatePointerBayerzelle6();
    virtual int UpdatePointerZeilenende6();
    virtual int InitPointerBereich7();
    virtual int UpdatePointerUndWerteZeilenanfang7();
    virtual int UpdatePointerBayerzelle7();
    virtual int UpdatePointerZeilenende7();
    virtual int InitPointerBereich8();
    virtual int UpdatePointerUndWerteZeilenanfang8();
    virtual int UpdatePointerBayerzelle8();
    virtual int UpdatePointerZeilenende8();

    // Per-cell operations on the groups of the current set. Return 1.
    virtual int GruenAufBlauInterpolation();
    virtual int GruenAufRotInterpolation();
    virtual int FarbtonAufRotBerechnung();
    virtual int FarbtonAufBlauBerechnung();
    virtual int FarbtonAufRotBerechnungNeu();
    virtual int FarbtonAufBlauBerechnungNeu();
    virtual int FarbtonAnpassungRotUndBlau();
    virtual int GruenUndFarbtonWichtungAufRot();
    virtual int GruenUndFarbtonWichtungAufBlau();
    virtual int GruenWichtungAufRot();
    virtual int GruenWichtungAufBlau();
    virtual int RotWertAnpassungAnGruenRichtung();
    virtual int BlauWertAnpassungAnGruenRichtung();

    // Per-sample estimators at a plane position; offsets are in samples.
    virtual int FarbtonKruemmungsMass(const uint16_t* p, const uint16_t* q, int d);
    // Red and blue from the tones in r and b and the green in g. Returns 1.
    virtual int FarbBerechnung(uint16_t* r, const uint16_t* g, uint16_t* b);
    virtual int KruemmungsInterpolation(const uint16_t* p, int d);
    virtual int KruemmungsInterpolationW(const uint16_t* p);
    virtual int KruemmungsInterpolationS(const uint16_t* p);
    // The sample of w at the site estimated from the guide v; leaves the reliability.
    virtual int FarbKorrelation3(const uint16_t* v, const uint16_t* w, int dv, int dw);
    virtual int FarbKorrelation3alt(const uint16_t* v, const uint16_t* w, int dv, int dw);
    // Both diagonals weighed by each other's reliability: v with plane offsets, w with mosaic
    // offsets (the Neu form: plane offsets for both).
    virtual int FarbKorrelation3m2(const uint16_t* v, const uint16_t* w);
    virtual int FarbKorrelation3m2Neu(const uint16_t* v, const uint16_t* w);
    virtual int KruemmungsMass(const uint16_t* p, int d);
    // Writes p(0) from its axial neighbours. Returns 1.
    virtual int AchsenKreuzInterpolation(uint16_t* p);
    virtual int FarbAnpassung(const uint16_t* m, const uint16_t* g, int dm, int dg);
    // Writes the tone at a green position of p. Returns 1.
    virtual int FarbtonInterpolation(uint16_t* p, const uint16_t* g);
    virtual int FarbtonGlaettung(const uint16_t* p, const uint16_t* g, int d);
    // The smoothed tone of a peak, flagged with 0x8000 when the diagonal dominates; 0 for none.
    virtual int FarbtonGlaettung(const uint16_t* p, const uint16_t* g);
    // Applies the smoothing value w(0) to p(0). Returns 1.
    virtual int FarbtonGlaettung1(const uint16_t* w, uint16_t* p);
    virtual int PikDetektion(const uint16_t* p, int d);

    // A work plane's pointers at the current cell: the two slots of the red and of the blue site.
    struct WorkGroup {
        uint16_t* row = nullptr;
        uint16_t* p00 = nullptr;
        uint16_t* p11 = nullptr;
        uint16_t* p01 = nullptr;
        uint16_t* p12 = nullptr;
    };

    static constexpr unsigned kGroupA = 1u << 4;
    static constexpr unsigned kGroupB = 1u << 5;
    static constexpr unsigned kGroupC = 1u << 6;

    int mosaicDiagMinus = 0;
    int mosaicDiagPlus = 0;
    int planeDiagMinus = 0;
    int planeDiagPlus = 0;
    // Geometry saved by ChangeTopologieBMtoGruen.
    int savedMosaicCols = 0;
    int savedMosaicRows = 0;
    int savedMosaicCols2 = 0;
    int savedMosaicDiagMinus = 0;
    int savedMosaicDiagPlus = 0;
    int savedAreaRow = 0;
    int savedAreaCol = 0;
    int savedPlaneAreaRow = 0;
    int savedPlaneAreaCol = 0;
    CI2Matrix* savedMosaic = nullptr;
    CI2Matrix workA;
    CI2Matrix workB;
    CI2Matrix workC;
    CI2Matrix* planeA = &workA;
    CI2Matrix* planeB = &workB;
    CI2Matrix* planeC = &workC;
    WorkGroup groupA;
    WorkGroup groupB;
    WorkGroup groupC;
    int reliability = 0;
    int toneScale = 32767;
    int sumCap;
    // Second-form tones: red and blue tone of the horizontal and vertical variant, at the red
    // site and at the blue site.
    int redSiteRedH = 0;
    int redSiteRedV = 0;
    int redSiteBlueH = 0;
    int redSiteBlueV = 0;
    int blueSiteRedH = 0;
    int blueSiteRedV = 0;
    int blueSiteBlueH = 0;
    int blueSiteBlueV = 0;
    int smoothingPasses = 2;
    int toneOffset = 1;
    // false: gathered whole-row steps run one after another over their areas, as the cell steps
    // do (the reference a wavefront must equal).
    bool rowWavefront = true;
    // Null, or the stop that a run gathered whole into one wavefront reads between its rounds and
    // tells its progress through (plane rows): set, the run leaves the rows below it to another.
    gravimund::demosaic::RowStop* rowStop = nullptr;
    int nodeCount = 0;
    int extremeCount = 0;
    int smoothingCount = 0;
    const float* reciprocal;

protected:
    // Frees the work planes however the run ends, an abort by the monitor included.
    class WorkPlaneRelease {
    public:
        explicit WorkPlaneRelease(BMFarbinterpolationD001& run) : run_(run) {}
        WorkPlaneRelease(const WorkPlaneRelease&) = delete;
        WorkPlaneRelease& operator=(const WorkPlaneRelease&) = delete;
        ~WorkPlaneRelease() { run_.ParameterExit(); }

    private:
        BMFarbinterpolationD001& run_;
    };

    // Stores the planes, checks them and opens the time table with step 0: 0, or the code of
    // ParameterInitUndCheck (the work planes then already freed).
    int BeginRun(CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue);
    // Steps 0, 1 and 2 (and 3, 4, 5 on the green plane); copyGreens says whether the measured
    // greens go into the green plane.
    void RunGreenSteps(const char* greenName, const char* weightName, bool copyGreens);
    // The working area's first column one to the right, in mosaic and plane coordinates.
    void MoveFirstColumn();
    // The colour adaptation along the green and the second tone form.
    void RunSecondToneSteps();
    // One pass of the tone smoothing: peaks into B and C, then applied.
    void RunSmoothingPass();
    // The tone at the green positions, then red and blue from tone and green.
    void RunToneStep(const char* name);
    void RunColourStep();
    // From the second tone form to the end: tones, smoothing passes, tone at green, colour.
    void RunFinalSteps();
    // The directional green of the curvature interpolation along offset d, before clamping.
    int64_t CurvatureEstimate(const uint16_t* p, int d) const;

    using Slot = uint16_t* WorkGroup::*;
    // First form: the tones of one variant slot from the measured colour and the other colour's
    // estimate, red into B and blue into C (0 for a sum of 0 or less).
    void WriteFirstFormTones(Slot slot, int64_t measured, int64_t estimate, bool redSite);
    // Second form: the red and blue tone of one variant, every value raised by the offset.
    void SecondFormTone(int64_t adapted, int64_t estimate, int64_t greenValue, bool redSite, int& redTone,
                        int& blueTone) const;

    // Applies a flagged smoothing value w(0) to p(0) along its diagonal.
    void ApplySmoothing(const uint16_t* w, uint16_t* p) const;

    // Whole-row forms of per-cell steps, each standing for the operations its step calls: the
    // directional green (the first step), the tone-weighted green (the third), the refined green,
    // and the colour-difference steps. A class whose operations they reproduce bit for bit hands them in
    // with itself as owner; a step takes its row form, where one is set, while the object is
    // exactly of that class, so any further override is called per cell as usual.
    struct RowForms {
        void (*directionalGreen)(const uint16_t* site, int count, std::ptrdiff_t stride, uint16_t* slots, int minimum,
                                 int maximum) = nullptr;
        void (*weighedGreen)(const uint16_t* a, const uint16_t* b, const uint16_t* c, int count, std::ptrdiff_t stride,
                             uint16_t* target, const uint16_t* copyFrom, std::ptrdiff_t copyAt) = nullptr;
        void (*refinedGreen)(const uint16_t* site, int count, std::ptrdiff_t stride, uint16_t* target,
                             std::ptrdiff_t copy, int minimum, int maximum) = nullptr;
        void (*differenceInterpolation)(uint16_t* first, uint16_t* second, const uint16_t* g, int count,
                                        std::ptrdiff_t o1, std::ptrdiff_t o2) = nullptr;
        void (*differenceAdaptation)(const uint16_t* m, std::ptrdiff_t ms, const uint16_t* g, std::ptrdiff_t gs,
                                     int count, uint16_t* out) = nullptr;
        void (*curvatureReduction)(const uint16_t* p, std::ptrdiff_t d2, int count, uint16_t* out) = nullptr;
        void (*colourAddition)(uint16_t* p, const uint16_t* g, int count, int maximum) = nullptr;
        // The paired first tone form (the second step) of the colour-tone variants from 13 on.
        void (*pairedFirstForm)(const gravimund::demosaic::PairedToneRow& row) = nullptr;
    };
    void TakeRowForms(const RowForms& forms, const std::type_info& owner);
    // The row forms this object runs: the ones handed in, or none.
    const RowForms& ApplyingRowForms() const;

    // A whole-row step as placed: the top plane row of its area, its rows of cells, the progress
    // it sends (the interval, then the count after every row of cells), the work of row i, its
    // number and, once queued, its time-table name.
    struct RowStep {
        int top = 0;
        int rows = 0;
        int interval = 0;
        int reported = 0;
        std::function<void(int i)> row;
        int number = 0;
        std::string name;
    };
    // The current step, its set just placed, as a row step doing row.
    RowStep PlacedRowStep(std::function<void(int i)> row) const;
    // Runs the step's rows, sends its progress and ends the step under name; while a wavefront
    // gathers, queues it and moves on to the next step, whose entry then waits for the run.
    void TakeRowStep(RowStep rowStep, const char* name);
    // From a BeginWavefront that returns true (none gathering yet and rowWavefront set) whole-row
    // steps queue until EndWavefront runs them as one wavefront, each a few rows behind the one
    // before it, so the rows they share are still in the core's cache. The progress calls and
    // time-table entries go out in the order the steps in turn send them, each as soon as the
    // rows it counts have run, so a monitor's abort ends the run at the same message.
    // Every step between the two must be a row step. Only a wavefront that ends the run takes a
    // stop (rowStop): no step after it reads the rows the stop leaves out.
    bool BeginWavefront();
    void EndWavefront(gravimund::demosaic::RowStop* stop = nullptr);

    // The groups of a set, D000's and the work planes'.
    void PlaceSet(unsigned groups);
    void StartSetRow(unsigned groups);
    void AdvanceSetCell(unsigned groups);
    void AdvanceSetRow(unsigned groups);

private:
    void FirstFormTones(const uint16_t* site, Slot horizontal, Slot vertical, bool redSite);
    void SecondFormTones(const uint16_t* green, Slot horizontal, Slot vertical, bool redSite, int& redH, int& redV,
                         int& blueH, int& blueV);
    int DiagonalCorrelation(const uint16_t* v, const uint16_t* w, int wMinus, int wPlus);
    void ToneCurvatures(Slot horizontal, Slot vertical, int64_t& a, int64_t& b);
    // Green (and in the second form also the two tones) at a site from its two variants.
    void WeighGreen(Slot horizontal, Slot vertical, uint16_t* green);
    void WeighGreenAndTone(Slot horizontal, Slot vertical, uint16_t* green, uint16_t* red, uint16_t* blue);
    int DirectionalGreen(const uint16_t* p, int d) const;
    // The work planes back to this thread's kept blocks (WorkPlaneAllocation).
    void ReleaseWorkPlanes();

    RowForms rowForms_;
    const std::type_info* rowFormsOwner_ = nullptr;
    bool gathering_ = false;
    std::vector<RowStep> wavefront_;
};
