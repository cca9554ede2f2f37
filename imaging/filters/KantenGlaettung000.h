#pragma once
// Edge smoothing of a colour image given as three planes: green passes unchanged, red and blue
// (as colour differences against green) are replaced pixel by pixel by a mix of their raw and
// smoothed values, weighted by the detail that green shows there against the colour's own. The
// inputs are work planes. A run returns 0 or the int code raised inside it (7 and 8 from the box
// mean, 2 memory, the monitor's abort code); 8 also before any work when a plane is missing or
// the planes differ in size.
#include <functional>

#include "gravimund_export.h"
#include "imaging/base/CBereich.h"
#include "imaging/filters/FilterSteps.h"

class AblaufUeberwachung;
class CI2Matrix;
class CTimeTable;

class GRAVIMUND_API KantenGlaettung000 {
public:
    KantenGlaettung000() = default;
    KantenGlaettung000(const KantenGlaettung000&) = default;
    KantenGlaettung000& operator=(const KantenGlaettung000&) = default;
    virtual ~KantenGlaettung000();

    virtual int Glaettung(CI2Matrix* inRed, CI2Matrix* inGreen, CI2Matrix* inBlue, CI2Matrix* outRed,
                          CI2Matrix* outGreen, CI2Matrix* outBlue);
    // Per pixel of the colour plane's rows × columns: (gD·Xs + cD·X) / (gD + cD) into xs, with gD
    // = |G − Gs| and cD = |X − Xs|; X when both are 0. Nothing when the planes differ in size.
    // Returns 0.
    virtual int Glaettung0(CI2Matrix* x, CI2Matrix* g, CI2Matrix* xs, CI2Matrix* gs);
    virtual int ParameterInitUndCheck();
    virtual int ParameterExit();
    virtual int GetMaxSendCount(CBereich_Offset* region, CI2Matrix* plane);
    // A reset time table and the monitor's interval, then the text as step 0 with its count.
    // Returns 0.
    virtual int InitZeitTabelleUndUeberwachung(const char* text);
    // One time-table entry and one count. Returns 1.
    virtual int UpdateZeitTabelleUndUeberwachung(const char* text);
    virtual int SetAblaufUeberwachung(AblaufUeberwachung* newMonitor);
    virtual int SetZeitTabelle(CTimeTable* table);
    // Int 0 as L (at least 1) and int 7 as the filter type. Return 1.
    virtual int SetParameter(int* ints, double* doubles);
    virtual int GetParameter(int* ints, double* doubles);
    virtual int SetParameterZQIA(int* ints, double* doubles);
    virtual int GetParameterZQIA(int* ints, double* doubles);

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
    int filterLength = 1;
    int filterType = 1;

protected:
    // Stores the planes, starts, checks them and runs body inside the guard.
    int Run(CI2Matrix* inRed, CI2Matrix* inGreen, CI2Matrix* inBlue, CI2Matrix* outRed, CI2Matrix* outGreen,
            CI2Matrix* outBlue, const std::function<void()>& body);
    // The colour differences of the inputs, logged.
    void ColourDifferences();
    // The colour sums of the outputs, logged.
    void ColourSums();
    // in into out with L and the filter type, logged.
    void Smooth(CI2Matrix* in, CI2Matrix* out);
    // Input green into output green, logged with text.
    void CopyGreen(const char* text);
    // The three planes smoothed into the outputs, then Glaettung0 for red and for blue, logged.
    void SmoothAndMix();
};
