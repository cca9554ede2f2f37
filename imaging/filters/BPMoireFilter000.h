#pragma once
// Colour moire removal on colour shares: each pixel of a region of three 16-bit colour planes is
// split into its sum R + G + B and its red and blue shares (R × GwMax / sum, B × GwMax / sum);
// a run filters only the share planes and rebuilds red and blue from the sum. Green passes
// through. This base owns the frame of every run (region and plane bookkeeping, the split and
// the rebuild, the work planes, the time table, a multi-pass progress counter of its own); its
// own correction changes nothing but what the integer division takes away. Every step is a
// virtual call so that the derived filters replace single steps inside the same frame.
// A run returns 0, or the code of its parameter check (2 no memory, 8 planes that do not match
// the region, -1 a largest grey value outside 1 … 65535) before it writes anything; integers
// raised inside a run (the monitor's abort code, the box filter's codes) leave it with its work
// planes released.
#include <cstdint>
#include <vector>

#include "gravimund_export.h"
#include "imaging/filters/FilterSteps.h"

class AblaufUeberwachung;
class CBereich_Offset;
class CI2Matrix;
class CTimeTable;

namespace gravimund::filters {

// The per-pixel sums of a run, kept exact in 32 bits; like WorkPlane a copy starts empty and
// the block goes with the object.
class SumPlane {
public:
    SumPlane() = default;
    SumPlane(const SumPlane&) {}
    SumPlane& operator=(const SumPlane&) { return *this; }

    // rows × cols zeroes; raises 2 when they cannot be allocated.
    void Make(int rows, int cols);
    void Clear();
    uint32_t* Data() { return sums_.data(); }
    const uint32_t* Data() const { return sums_.data(); }

private:
    std::vector<uint32_t> sums_;
};

}  // namespace gravimund::filters

class GRAVIMUND_API BPMoireFilter000 {
public:
    using CountCallback = int (*)(int count, int maxCount);
    static constexpr int kPasses = 20;

    BPMoireFilter000();
    // Members one by one: references and settings; the copy's work planes start empty.
    BPMoireFilter000(const BPMoireFilter000&) = default;
    BPMoireFilter000& operator=(const BPMoireFilter000&) = default;
    virtual ~BPMoireFilter000();

    // The frame without a band-pass step: split, shares copied unchanged, rebuild. The outputs
    // have the region's size; the inputs hold the region.
    virtual int Korrektur(CBereich_Offset* region, CI2Matrix* redIn, CI2Matrix* greenIn, CI2Matrix* blueIn,
                          CI2Matrix* redOut, CI2Matrix* greenOut, CI2Matrix* blueOut);
    // Shares of the work area into the red and blue outputs, sums into the sum plane. Returns 1.
    virtual int FarbtonErzeugung();
    // Red and blue outputs from the sums and the corrected share planes. Returns 1.
    virtual int FarbErzeugung();
    // The corrected share planes unchanged into the red and blue outputs. Returns 1.
    virtual int FarbUebernahme();
    // Sizes from the stored planes and region, the zeroed work planes. 0, 2, 8 or -1.
    virtual int ParameterInitUndCheck();
    // Releases the work planes. Returns 1.
    virtual int ParameterExit();
    // The own multi-pass counter: the next pass's work area and weight; one output row counted.
    virtual int UpdateArbeitsbereich();
    virtual int UpdatePixelCounter();
    // 1 + the region's pixels over the passes' weights, remainders carried.
    virtual int GetMaxSendCount(CBereich_Offset* region, CI2Matrix* redIn);
    // "text : rows cols 0 0 " with the output size under the step number, which goes on.
    virtual int UpdateZeitTabelle(const char* text);
    virtual int SetAblaufUeberwachung(AblaufUeberwachung* monitor);
    virtual int SetZeitTabelle(CTimeTable* table);
    // The base takes no parameters. Return 1.
    virtual int SetParameter(int* ints, double* doubles);
    virtual int GetParameter(int* ints, double* doubles);
    // GwMax at int 0 of the general set. Return 1.
    virtual int SetParameterZQIA(int* ints, double* doubles);
    virtual int GetParameterZQIA(int* ints, double* doubles);

    CBereich_Offset* region = nullptr;
    CI2Matrix* redIn = nullptr;
    CI2Matrix* greenIn = nullptr;
    CI2Matrix* blueIn = nullptr;
    CI2Matrix* redOut = nullptr;
    CI2Matrix* greenOut = nullptr;
    CI2Matrix* blueOut = nullptr;
    int passCount = 1;
    int pass = 0;
    int border[kPasses] = {};
    AblaufUeberwachung* monitor = nullptr;
    int pendingPixels = 0;
    int startPixels = 0;
    int weight[kPasses] = {2967, 20410, 19230};
    int currentWeight = 1000;
    int ownCount = 0;
    int ownMaxCount = 0;
    int ownReportStep = 1;
    int inputRows = 0;
    int inputCols = 0;
    int workFirstRow = 0;
    int workFirstCol = 0;
    int workRows = 0;
    int workCols = 0;
    int outputRows = 0;
    int outputCols = 0;
    gravimund::filters::WorkPlane redShare;
    gravimund::filters::WorkPlane blueShare;
    gravimund::filters::SumPlane sums;
    int step = 0;
    CTimeTable* timeTable = nullptr;
    CountCallback ownCallback = nullptr;
    int gwMax = 16383;

protected:
    // Stores the region and the six planes.
    void Attach(CBereich_Offset* region, CI2Matrix* redIn, CI2Matrix* greenIn, CI2Matrix* blueIn, CI2Matrix* redOut,
                CI2Matrix* greenOut, CI2Matrix* blueOut);
    // Steps 1-4 of every frame: table reset and "Start BP", the check, the green copy and the
    // split. The check's code, or 0.
    int OpenRun(CBereich_Offset* region, CI2Matrix* redIn, CI2Matrix* greenIn, CI2Matrix* blueIn, CI2Matrix* redOut,
                CI2Matrix* greenOut, CI2Matrix* blueOut);
    // A logged step that also reports 100 pixels to the monitor, when one is set.
    void CountedStep(const char* text);
    void ReportToMonitor();
};
