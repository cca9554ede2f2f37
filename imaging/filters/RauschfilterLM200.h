/*
 * Declares a filter that smooths planes in repeated passes, with a separate count for green, red
 * and blue. The pass counts, monitor and time table are set first, then one of the run methods is
 * called. Everything a run needs is held in members, so two runs must not use one object at the
 * same time.
 */
#pragma once
// The curvature-smoothing noise filter of RauschfilterKrmGlt000 with its pass counts at ints 5,
// 9 and 13, as a class of its own.
#include "gravimund_export.h"
#include "imaging/base/CBereich.h"
#include "imaging/filters/FilterSteps.h"

class AblaufUeberwachung;
class CI2Matrix;
class CTimeTable;

class GRAVIMUND_API RauschfilterLM200 {
public:
    RauschfilterLM200() = default;
    // Copies the plane, monitor and time table pointers as they are, so both objects then refer to
    // the same ones.
    RauschfilterLM200(const RauschfilterLM200&) = default;
    RauschfilterLM200& operator=(const RauschfilterLM200&) = default;
    virtual ~RauschfilterLM200();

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
    // The pass counts at ints 5, 9, 13 (green, red, blue). Return 1.
    virtual int SetParameter(int* ints, double* doubles);
    virtual int GetParameter(int* ints, double* doubles);

    // Also the plane from which ParameterInitUndCheck takes the region.
    CI2Matrix* inRed = nullptr;
    CI2Matrix* inGreen = nullptr;
    CI2Matrix* inBlue = nullptr;
    CI2Matrix* outRed = nullptr;
    CI2Matrix* outGreen = nullptr;
    CI2Matrix* outBlue = nullptr;
    CBereich_Offset region;
    // Not owned, like the time table: the defaulted destructor deletes neither.
    AblaufUeberwachung* monitor = nullptr;
    int step = 0;
    CTimeTable* timeTable = nullptr;
    int maxGrey = 16383;
    int passesGreen = 1;
    // Also decides the result of GetMaxSendCount0.
    int passesRed = 1;
    int passesBlue = 1;
    // Cleared together with work2 in ParameterExit.
    gravimund::filters::WorkPlane work1;
    gravimund::filters::WorkPlane work2;
};
