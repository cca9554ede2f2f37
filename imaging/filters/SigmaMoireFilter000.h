#pragma once
// Colour moire removal in flat image parts: each input plane is classified by its local
// variation (its deviation from the local box mean, measured again at a second level); where the
// summed classification of the three planes stays below the threshold Swl, the red and blue
// colour shares are replaced by their local box mean. Green is never changed. 003 and 004 take
// a relative gradient as the classification's second level.
// Every logged step reports 100 pixels to the monitor (26 counts for 000, 23 for 003 and 004).
// A run returns 0, 2 for missing memory, 8 for planes that are missing or not of the red input's
// size (nothing written then), or the integer raised inside (the monitor's abort code, the box
// filter's 7, 8 or 2), with its work planes released.
#include <memory>

#include "gravimund_export.h"
#include "imaging/filters/FilterSteps.h"

class AblaufUeberwachung;
class CBereich_Offset;
class CI2Matrix;
class CTimeTable;

class GRAVIMUND_API SigmaMoireFilter000 {
public:
    SigmaMoireFilter000();
    // Members one by one; the copy gets its own time table with the same entries.
    SigmaMoireFilter000(const SigmaMoireFilter000& other);
    SigmaMoireFilter000& operator=(const SigmaMoireFilter000& other);
    virtual ~SigmaMoireFilter000();

    // One share plane x smoothed in place where the classification c is below Swl. Returns 1.
    virtual int Korrektur(CI2Matrix* x, CI2Matrix* work, CI2Matrix* c);
    // The run: three inputs, three outputs.
    virtual int Korrektur(CI2Matrix* redIn, CI2Matrix* greenIn, CI2Matrix* blueIn, CI2Matrix* redOut,
                          CI2Matrix* greenOut, CI2Matrix* blueOut);
    // The classification sum of the three inputs into out.
    virtual int Homogenitaet(CI2Matrix* redIn, CI2Matrix* greenIn, CI2Matrix* blueIn, CI2Matrix* out);
    // Each input's classification into the output of its colour.
    virtual int Homogenitaet(CI2Matrix* redIn, CI2Matrix* greenIn, CI2Matrix* blueIn, CI2Matrix* redOut,
                             CI2Matrix* greenOut, CI2Matrix* blueOut);
    // Size from the red input, the zeroed work planes. 0, 2 or 8.
    virtual int ParameterInitUndCheck();
    // Releases the work planes. Returns 1.
    virtual int ParameterExit();
    // The local variation of x into c, work as scratch. Returns 1.
    virtual int Klassifizierung(CI2Matrix* x, CI2Matrix* work, CI2Matrix* c);
    // The counts of a six-plane run, whatever the arguments.
    virtual int GetMaxSendCount(CBereich_Offset* region, CI2Matrix* plane);
    // "text : rows cols 0 0 " under the step number, which goes on. Returns 1.
    virtual int UpdateZeitTabelle(const char* text);
    virtual int SetAblaufUeberwachung(AblaufUeberwachung* monitor);
    // Len and Swl at ints 0 and 1; a value of 0 or less is stored as 1. Return 1.
    virtual int SetParameter(int* ints, double* doubles);
    virtual int GetParameter(int* ints, double* doubles);

    CTimeTable* GetZeitTabelle() { return timeTable.get(); }

    CI2Matrix* redIn = nullptr;
    CI2Matrix* greenIn = nullptr;
    CI2Matrix* blueIn = nullptr;
    CI2Matrix* redOut = nullptr;
    CI2Matrix* greenOut = nullptr;
    CI2Matrix* blueOut = nullptr;
    AblaufUeberwachung* monitor = nullptr;
    int rows = 0;
    int cols = 0;
    gravimund::filters::WorkPlane scratch;
    gravimund::filters::WorkPlane sum;
    gravimund::filters::WorkPlane second;
    int step = 0;
    std::unique_ptr<CTimeTable> timeTable;
    int gwMax = 16383;
    int len = 10;
    int swl = 20;

protected:
    // A logged step that reports 100 pixels to the monitor, when one is set.
    void CountedStep(const char* text);
    // Stores the planes, starts the monitor and the table, runs the check, then body; the work
    // planes are released on every path. 0, the check's code or the raised one.
    template <class Body>
    int Run(CI2Matrix* rIn, CI2Matrix* gIn, CI2Matrix* bIn, CI2Matrix* rOut, CI2Matrix* gOut, CI2Matrix* bOut,
            Body body);
    // Steps 1-3 of the classification, shared by all variants.
    void LocalDeviation(CI2Matrix* x, CI2Matrix* work, CI2Matrix* c);
    // The variants' classification: steps 1-3, then gradient at distance 2 Len logged by text.
    using Gradient = int (*)(int, const CI2Matrix*, CI2Matrix*);
    int RelativeGradientLevel(Gradient gradient, const char* text, CI2Matrix* x, CI2Matrix* work, CI2Matrix* c);
};

class GRAVIMUND_API SigmaMoireFilter003 : public SigmaMoireFilter000 {
public:
    ~SigmaMoireFilter003() override;
    // Second level: ParallelerGradientenBetragRelativ at distance 2 Len.
    int Klassifizierung(CI2Matrix* x, CI2Matrix* work, CI2Matrix* c) override;
    int GetMaxSendCount(CBereich_Offset* region, CI2Matrix* plane) override;
};

class GRAVIMUND_API SigmaMoireFilter004 : public SigmaMoireFilter000 {
public:
    ~SigmaMoireFilter004() override;
    // Second level: ParallelerGradientenBetragRelativ1 at distance 2 Len.
    int Klassifizierung(CI2Matrix* x, CI2Matrix* work, CI2Matrix* c) override;
    int GetMaxSendCount(CBereich_Offset* region, CI2Matrix* plane) override;
};
