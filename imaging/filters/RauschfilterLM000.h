#pragma once
// Edge-weighted noise filter: each stage smooths a plane twice, takes the absolute difference of
// the two smoothed planes as its structure map and mixes unfiltered and smoothed values by it,
// the smoothed value winning where the map stays below the threshold. Three colour planes are
// filtered as green and two colour differences, whose mixing also listens to green's map; one
// plane and the four sites of a Bayer mosaic go through the green stage alone. Every step of a
// run is a virtual call, so that variants replace single stages. A run returns 0 or the int
// code raised inside it (2 a work plane, 7 and 8 from the box mean, the monitor's abort code),
// with its work planes released; 8 also before any work when a plane is missing or the planes
// differ in size.
#include "gravimund_export.h"
#include "imaging/base/CBereich.h"
#include "imaging/filters/FilterSteps.h"

class AblaufUeberwachung;
class CI2Matrix;
class CTimeTable;

class GRAVIMUND_API RauschfilterLM000 {
public:
    RauschfilterLM000() = default;
    // Settings, parameters, attachments and plane references; the copy's work planes are empty.
    RauschfilterLM000(const RauschfilterLM000&) = default;
    RauschfilterLM000& operator=(const RauschfilterLM000&) = default;
    virtual ~RauschfilterLM000();

    // One plane through the green stage with the green threshold.
    virtual int Filterung(CI2Matrix* in, CI2Matrix* out);
    // Three planes of one size; the inputs are overwritten as work planes.
    virtual int Filterung(CI2Matrix* inRed, CI2Matrix* inGreen, CI2Matrix* inBlue, CI2Matrix* outRed,
                          CI2Matrix* outGreen, CI2Matrix* outBlue);
    // The four sites of a mosaic, each through the green stage with the thresholds red, green,
    // green, blue; an odd last row or column of out stays as it was.
    virtual int FilterungBayermask(CI2Matrix* in, CI2Matrix* out);
    // The green stage: result in out, structure map in work (then the green structure map).
    virtual int FilterA(CI2Matrix* orig, CI2Matrix* out, CI2Matrix* work, int threshold, int typeTP1, int sizeTP1,
                        int typeTP2, int sizeTP2);
    // The colour-difference stage, mixing with green's map as well.
    virtual int FilterB(CI2Matrix* orig, CI2Matrix* out, CI2Matrix* work, int thresholdA, int thresholdB, int typeTP3,
                        int sizeTP3, int typeTP4, int sizeTP4);
    // The region from the first input plane. Returns 0.
    virtual int ParameterInitUndCheck();
    // Releases the work planes. Returns 0.
    virtual int ParameterExit();
    // Progress steps of the three-plane run and of the one-plane run (per Bayer site).
    virtual int GetMaxSendCount(CBereich_Offset* region, CI2Matrix* plane);
    virtual int GetMaxSendCount0(CBereich_Offset* region, CI2Matrix* plane);
    // "name a b " into the time table and one count of the monitor. Returns 0.
    virtual int UpdateUeberwachung(const char* name, int a, int b);
    // "text : rows rows 0 0 " under the step number, which goes on. Returns 1.
    virtual int UpdateZeitTabelle(const char* text);
    virtual int SetAblaufUeberwachung(AblaufUeberwachung* newMonitor);
    virtual int SetZeitTabelle(CTimeTable* table);
    // Integers 4-18 of the noise-filter set, unchecked; doubles unused. Return 1.
    virtual int SetParameter(int* ints, double* doubles);
    virtual int GetParameter(int* ints, double* doubles);
    // The largest grey value at int 0 of the general set. Return 1.
    virtual int SetParameterZQIA(int* ints, double* doubles);
    virtual int GetParameterZQIA(int* ints, double* doubles);

    // One low-pass: type 1 Gauss, any other box; size 0 or less copies. Returns 0.
    int TPFilter(int type, int size, CI2Matrix* src, CI2Matrix* dst);
    // The two mixing rules over whole planes; the result replaces smooth. 0, 1 orig and smooth
    // differ in size, 2 a structure plane does.
    int WichtungsFilterA(CI2Matrix* orig, CI2Matrix* smooth, CI2Matrix* structure, int threshold);
    int WichtungsFilterB(CI2Matrix* orig, CI2Matrix* smooth, CI2Matrix* structureA, int thresholdA,
                         CI2Matrix* structureB, int thresholdB);

    CI2Matrix* inRed = nullptr;
    CI2Matrix* inGreen = nullptr;
    CI2Matrix* inBlue = nullptr;
    CI2Matrix* outRed = nullptr;
    CI2Matrix* outGreen = nullptr;
    CI2Matrix* outBlue = nullptr;
    CBereich_Offset region;
    AblaufUeberwachung* monitor = nullptr;
    int step = 0;
    CTimeTable* timeTable = nullptr;
    int maxGrey = 16383;
    // (type, size) of TP1 and TP2 of green, TP3 and TP4 of red, TP3 and TP4 of blue.
    int lowPass[12] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    int thresholdRed = 128;
    int thresholdGreen = 128;
    int thresholdBlue = 128;
    CI2Matrix* greenStructure = nullptr;
    gravimund::filters::WorkPlane work1;
    gravimund::filters::WorkPlane work2;
    gravimund::filters::WorkPlane work3;

private:
    // Both stages: colour selects TP3/TP4 and mixing B; lp holds the stage's two (type, size).
    void Stage(bool colour, CI2Matrix* orig, CI2Matrix* out, CI2Matrix* work, int thresholdA, int thresholdB,
               const int* lp);
};
