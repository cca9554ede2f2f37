#pragma once
// Sharpening of a colour image given as three planes: unsharp masking of green, and the two
// colour differences pulled towards grey by the detail of green, so that sharpening leaves no
// coloured fringes. The inputs are work planes (red and blue become colour differences). A run
// returns 0 or the int code raised inside it (7 and 8 from the box mean, 2 memory, the monitor's
// abort code); 8 also before any work when a plane is missing or the planes differ in size.
#include <cstdint>
#include <cstdlib>
#include <functional>

#include "gravimund_export.h"
#include "imaging/base/CBereich.h"
#include "imaging/base/CI2Matrix.h"
#include "imaging/filters/FilterSteps.h"

class AblaufUeberwachung;
class CTimeTable;

class GRAVIMUND_API SchaerfeFilter000 {
public:
    SchaerfeFilter000() = default;
    SchaerfeFilter000(const SchaerfeFilter000&) = default;
    SchaerfeFilter000& operator=(const SchaerfeFilter000&) = default;
    virtual ~SchaerfeFilter000();

    virtual int Schaerfung(CI2Matrix* inRed, CI2Matrix* inGreen, CI2Matrix* inBlue, CI2Matrix* outRed,
                           CI2Matrix* outGreen, CI2Matrix* outBlue);
    // Per pixel with d = G − mask: green G + ((S·d) >> kS) limited to 0 .. M, the colour
    // differences moved towards M by |E·d| >> kE and never past it. 0; 8 unequal planes.
    virtual int SchaerfungPlusEntsaettigung();
    // The region from input red. Returns 0.
    virtual int ParameterInitUndCheck();
    virtual int ParameterExit();
    virtual int GetMaxSendCount(CBereich_Offset* region, CI2Matrix* plane);
    // Step 0 of a reset time table and the monitor's interval. Returns 0.
    virtual int InitZeitTabelleUndUeberwachung(const char* text);
    // One time-table entry and one count. Returns 1.
    virtual int UpdateZeitTabelleUndUeberwachung(const char* text);
    // The entry alone. Returns 0.
    virtual int UpdateZeitTabelle(const char* text);
    virtual int SetAblaufUeberwachung(AblaufUeberwachung* newMonitor);
    virtual int SetZeitTabelle(CTimeTable* table);
    virtual int SetAblaufUeberwachungUndZeitTabelle(AblaufUeberwachung* newMonitor, CTimeTable* table);
    // Ints 0-4 and 7 of the sharpening set (L and the shifts limited below). Return 1.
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
    int meanType = 1;
    int sharpenGain = 1;
    int sharpenShift = 0;
    int desaturationGain = 1;
    int desaturationShift = 0;

protected:
    // The run around the pre-smoothing steps and the mask's mean.
    int Run(CI2Matrix* inRed, CI2Matrix* inGreen, CI2Matrix* inBlue, CI2Matrix* outRed, CI2Matrix* outGreen,
            CI2Matrix* outBlue, const std::function<void()>& preSmoothing, bool gaussMask);
    // The pixel step with d replaced by damp(d, mask).
    template <class Damp>
    int SharpenPixels(Damp damp);
};

template <class Damp>
int SchaerfeFilter000::SharpenPixels(Damp damp)
{
    if (!gravimund::filters::AllSameSize({inGreen, inRed, inBlue, outRed, outGreen, outBlue}))
        return 8;
    const int64_t m = maxGrey;
    const auto limit = [m](int64_t v) { return v < 0 ? 0 : (v > m ? m : v); };
    const int ks = sharpenShift < 0 ? 0 : (sharpenShift > 63 ? 63 : sharpenShift);
    const int ke = desaturationShift < 0 ? 0 : (desaturationShift > 63 ? 63 : desaturationShift);
    const size_t n = static_cast<size_t>(inGreen->rows) * static_cast<size_t>(inGreen->cols);
    for (size_t i = 0; i < n; ++i) {
        const int g = inGreen->data[i];
        const int mask = outGreen->data[i];
        const int64_t d = damp(g - mask, mask);
        outGreen->data[i] = static_cast<uint16_t>(limit(g + ((sharpenGain * d) >> ks)));
        const int64_t h = std::llabs(desaturationGain * d) >> ke;
        const auto towardsGrey = [m, h](int64_t x) { return x > m ? (x - h > m ? x - h : m) : (x + h < m ? x + h : m); };
        outRed->data[i] = static_cast<uint16_t>(towardsGrey(inRed->data[i]));
        outBlue->data[i] = static_cast<uint16_t>(towardsGrey(inBlue->data[i]));
    }
    return 0;
}
