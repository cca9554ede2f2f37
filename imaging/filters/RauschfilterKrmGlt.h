#pragma once
// Noise filters that repeat a curvature-adaptive smoothing pass on each plane: three colour
// planes as green and two colour differences with a pass count each, one plane and the four
// sites of a mosaic with the red count. RauschfilterKrmGlt000 passes with CKrmGltFilter002,
// 001 with CKrmGltFilter006 and 002 with CKrmGltFilter008, both at the filter strength. A run
// returns 0 or the int code raised inside it (2 a work plane, the monitor's abort code), with
// its work planes released; 8 before any work when a plane is missing or the planes differ in
// size.
#include "gravimund_export.h"
#include "imaging/base/CBereich.h"
#include "imaging/filters/FilterSteps.h"

class AblaufUeberwachung;
class CI2Matrix;
class CTimeTable;

class GRAVIMUND_API RauschfilterKrmGlt000 {
public:
    RauschfilterKrmGlt000() = default;
    // Settings, parameters, attachments and plane references; the copy's work planes are empty.
    RauschfilterKrmGlt000(const RauschfilterKrmGlt000&) = default;
    RauschfilterKrmGlt000& operator=(const RauschfilterKrmGlt000&) = default;
    virtual ~RauschfilterKrmGlt000();

    virtual int Filterung(CI2Matrix* in, CI2Matrix* out);
    virtual int Filterung(CI2Matrix* inRed, CI2Matrix* inGreen, CI2Matrix* inBlue, CI2Matrix* outRed,
                          CI2Matrix* outGreen, CI2Matrix* outBlue);
    // Each site with the red count; an odd last row or column of out stays as it was.
    virtual int FilterungBayermask(CI2Matrix* in, CI2Matrix* out);
    // One smoothing pass over the whole plane, or over the region (its first pixel at out's
    // origin). Return 0.
    virtual int Glaettung(CI2Matrix* src, CI2Matrix* dst);
    virtual int Glaettung(CBereich* region, CI2Matrix* src, CI2Matrix* dst);
    virtual int ParameterInitUndCheck();
    virtual int ParameterExit();
    // (max(green, 1) + 2) + max(red, 1) + max(blue, 1), and max(red, 1) per plane or site.
    virtual int GetMaxSendCount(CBereich_Offset* region, CI2Matrix* plane);
    virtual int GetMaxSendCount0(CBereich_Offset* region, CI2Matrix* plane);
    virtual int UpdateUeberwachung(const char* name, int a, int b);
    virtual int UpdateZeitTabelle(const char* text);
    virtual int SetAblaufUeberwachung(AblaufUeberwachung* newMonitor);
    virtual int SetZeitTabelle(CTimeTable* table);
    // The pass counts at ints 31-33 (green, red, blue). Return 1.
    virtual int SetParameter(int* ints, double* doubles);
    virtual int GetParameter(int* ints, double* doubles);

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
    int passesGreen = 1;
    int passesRed = 1;
    int passesBlue = 1;
    gravimund::filters::WorkPlane work1;
    gravimund::filters::WorkPlane work2;
};

class GRAVIMUND_API RauschfilterKrmGlt001 : public RauschfilterKrmGlt000 {
public:
    ~RauschfilterKrmGlt001() override;
    int Glaettung(CI2Matrix* src, CI2Matrix* dst) override;
    int Glaettung(CBereich* region, CI2Matrix* src, CI2Matrix* dst) override;
    // Also the strength at int 34.
    int SetParameter(int* ints, double* doubles) override;
    int GetParameter(int* ints, double* doubles) override;

    int strength = 1;
};

class GRAVIMUND_API RauschfilterKrmGlt002 : public RauschfilterKrmGlt001 {
public:
    ~RauschfilterKrmGlt002() override;
    int Glaettung(CI2Matrix* src, CI2Matrix* dst) override;
    int Glaettung(CBereich* region, CI2Matrix* src, CI2Matrix* dst) override;
};
