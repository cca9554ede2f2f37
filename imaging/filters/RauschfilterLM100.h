#pragma once
// The edge-weighted noise filter that mixes with its first low-pass: the structure map is the
// difference between the once and the twice smoothed plane, as in RauschfilterLM000, but the
// smoothed value of the mix is the once smoothed one. A class of its own with the members and
// work methods of RauschfilterLM000; its stages are not virtual.
#include "gravimund_export.h"
#include "imaging/base/CBereich.h"
#include "imaging/filters/FilterSteps.h"

class AblaufUeberwachung;
class CI2Matrix;
class CTimeTable;

class GRAVIMUND_API RauschfilterLM100 {
public:
    RauschfilterLM100() = default;
    RauschfilterLM100(const RauschfilterLM100&) = default;
    RauschfilterLM100& operator=(const RauschfilterLM100&) = default;
    virtual ~RauschfilterLM100();

    virtual int Filterung(CI2Matrix* in, CI2Matrix* out);
    virtual int Filterung(CI2Matrix* inRed, CI2Matrix* inGreen, CI2Matrix* inBlue, CI2Matrix* outRed,
                          CI2Matrix* outGreen, CI2Matrix* outBlue);
    virtual int FilterungBayermask(CI2Matrix* in, CI2Matrix* out);
    virtual int ParameterInitUndCheck();
    virtual int ParameterExit();
    virtual int GetMaxSendCount(CBereich_Offset* region, CI2Matrix* plane);
    virtual int GetMaxSendCount0(CBereich_Offset* region, CI2Matrix* plane);
    virtual int UpdateUeberwachung(const char* name, int a, int b);
    virtual int UpdateZeitTabelle(const char* text);
    virtual int SetAblaufUeberwachung(AblaufUeberwachung* newMonitor);
    virtual int SetZeitTabelle(CTimeTable* table);
    virtual int SetParameter(int* ints, double* doubles);
    virtual int GetParameter(int* ints, double* doubles);

    int SetParameterZQIA(int* ints, double* doubles);
    int GetParameterZQIA(int* ints, double* doubles);
    // TP1 into out, TP2 of it into work, |TP1 − TP2| into work, the mix with TP1.
    int FilterA(CI2Matrix* orig, CI2Matrix* out, CI2Matrix* work, int threshold, int typeTP1, int sizeTP1, int typeTP2,
                int sizeTP2);
    int FilterB(CI2Matrix* orig, CI2Matrix* out, CI2Matrix* work, int thresholdA, int thresholdB, int typeTP3,
                int sizeTP3, int typeTP4, int sizeTP4);
    int TPFilter(int type, int size, CI2Matrix* src, CI2Matrix* dst);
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
    int lowPass[12] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    int thresholdRed = 128;
    int thresholdGreen = 128;
    int thresholdBlue = 128;
    CI2Matrix* greenStructure = nullptr;
    gravimund::filters::WorkPlane work1;
    gravimund::filters::WorkPlane work2;
    gravimund::filters::WorkPlane work3;

private:
    void Stage(bool colour, CI2Matrix* orig, CI2Matrix* out, CI2Matrix* work, int thresholdA, int thresholdB,
               const int* lp);
};
