#pragma once
// Colour moire removal on demosaiced images: green stays, red and blue are rebuilt from green
// and a locally averaged colour tone (R or B × ColMax / (R + G + B)). The complete run smooths
// the tones of all pixels with a box mean; the masked run averages them over the marked pixels
// of each window only (a pixel is marked where its mask value exceeds MarkierSwl) and rebuilds
// the marked pixels alone, a mask without pixels running the complete form instead.
// Three 16-bit planes, three 8-bit planes or one interleaved 8-bit plane (bytes 0, 1, 2 in the
// places of red, green and blue); interleaved planes and 8-bit masks are read at their own column
// count as row stride. A run returns 0, 2 for missing memory, 8 before it reads anything when a
// plane is missing, not of the image's size or a stride too short for the width, and the integer
// raised inside it (the monitor's abort code, the box filters' 7, 8 or 2), always with FilterLen
// restored and the work planes released.
#include <cstdint>
#include <memory>

#include "gravimund_export.h"
#include "imaging/filters/FilterSteps.h"

class AblaufUeberwachung;
class CBereich_Offset;
class CI1Matrix;
class CI2Matrix;
class CTimeTable;

class GRAVIMUND_API MaskMoireFilter000 {
public:
    MaskMoireFilter000();
    // Members one by one; the copy gets its own time table with the same entries.
    MaskMoireFilter000(const MaskMoireFilter000& other);
    MaskMoireFilter000& operator=(const MaskMoireFilter000& other);
    virtual ~MaskMoireFilter000();

    // Interleaved: complete; masked.
    virtual int Korrektur(int width, CI1Matrix* in, CI1Matrix* out);
    virtual int Korrektur(int width, CI1Matrix* mask, CI1Matrix* in, CI1Matrix* out);
    // 8-bit planes: complete; masked.
    virtual int Korrektur(CI1Matrix* redIn, CI1Matrix* greenIn, CI1Matrix* blueIn, CI1Matrix* redOut,
                          CI1Matrix* greenOut, CI1Matrix* blueOut);
    virtual int Korrektur(CI1Matrix* mask, CI1Matrix* redIn, CI1Matrix* greenIn, CI1Matrix* blueIn,
                          CI1Matrix* redOut, CI1Matrix* greenOut, CI1Matrix* blueOut);
    // 16-bit planes: masked with an 8-bit mask; complete; masked with a 16-bit mask. The outputs
    // of the masked forms serve as scratch planes and must not be the inputs.
    virtual int Korrektur(CI1Matrix* mask, CI2Matrix* redIn, CI2Matrix* greenIn, CI2Matrix* blueIn,
                          CI2Matrix* redOut, CI2Matrix* greenOut, CI2Matrix* blueOut);
    virtual int Korrektur(CI2Matrix* redIn, CI2Matrix* greenIn, CI2Matrix* blueIn, CI2Matrix* redOut,
                          CI2Matrix* greenOut, CI2Matrix* blueOut);
    virtual int Korrektur(CI2Matrix* mask, CI2Matrix* redIn, CI2Matrix* greenIn, CI2Matrix* blueIn,
                          CI2Matrix* redOut, CI2Matrix* greenOut, CI2Matrix* blueOut);
    // Sizes, FilterLen clamped to the image, the zeroed work planes (three for 16-bit planes,
    // four otherwise). 0, 2 or 8.
    virtual int ParameterInitUndCheck();
    // FilterLen restored, the work planes released. Return 1.
    virtual int ParameterExit();
    virtual int BParameterInitUndCheck();
    virtual int BParameterExit();
    virtual int RGBParameterInitUndCheck();
    virtual int RGBParameterExit();
    // The tones (of the marked pixels, 0 elsewhere; or of all) into the tone planes, and red
    // and blue rebuilt from the smoothed tones (at the marked pixels; or at all). Return 1.
    virtual int Farb_TonReduziert();
    virtual int Farb_TonReduziertInvers();
    virtual int BFarb_TonReduziert();
    virtual int BFarb_TonReduziertInvers();
    virtual int Farb_TonKomplett();
    virtual int Farb_TonKomplettInvers();
    virtual int BFarb_TonKomplett();
    virtual int BFarb_TonKomplettInvers();
    // The interleaved form's mask widened into the mask plane, row by row. Returns 0.
    virtual int ConvertMrk();
    // The interleaved input into the output at each one's own stride. Returns 0.
    virtual int CopyRGBinRGBout();
    virtual int RGBFarb_TonReduziert();
    virtual int RGBFarb_TonReduziertInvers();
    virtual int RGBFarb_TonKomplett();
    virtual int RGBFarb_TonKomplettInvers();
    // 10 × the plane's rows; the region is not read.
    virtual int GetMaxSendCount(CBereich_Offset* region, CI1Matrix* plane);
    virtual int GetMaxSendCount(CBereich_Offset* region, CI2Matrix* plane);
    // "text : rows cols 0 0 " under the step number, which goes on. Returns 1.
    virtual int UpdateZeitTabelle(const char* text);
    virtual int SetAblaufUeberwachung(AblaufUeberwachung* monitor);
    // FilterLen and MarkierSwl at ints 0 and 1; a value of 0 or less is stored as 1. Return 1.
    virtual int SetParameter(int* ints, double* doubles);
    virtual int GetParameter(int* ints, double* doubles);

    CTimeTable* GetZeitTabelle() { return timeTable.get(); }

    CI2Matrix* redIn16 = nullptr;
    CI2Matrix* greenIn16 = nullptr;
    CI2Matrix* blueIn16 = nullptr;
    CI2Matrix* redOut16 = nullptr;
    CI2Matrix* greenOut16 = nullptr;
    CI2Matrix* blueOut16 = nullptr;
    CI2Matrix* mask16 = nullptr;
    CI1Matrix* redIn8 = nullptr;
    CI1Matrix* greenIn8 = nullptr;
    CI1Matrix* blueIn8 = nullptr;
    CI1Matrix* redOut8 = nullptr;
    CI1Matrix* greenOut8 = nullptr;
    CI1Matrix* blueOut8 = nullptr;
    CI1Matrix* rgbIn = nullptr;
    CI1Matrix* rgbOut = nullptr;
    CI1Matrix* mask8 = nullptr;
    CI2Matrix* maskPlane = nullptr;
    CI2Matrix* countPlane = nullptr;
    CI2Matrix* redTone = nullptr;
    CI2Matrix* blueTone = nullptr;
    CI2Matrix* smoothRed = nullptr;
    CI2Matrix* smoothBlue = nullptr;
    AblaufUeberwachung* monitor = nullptr;
    int rows = 0;
    int cols = 0;
    gravimund::filters::WorkPlane work1;
    gravimund::filters::WorkPlane work2;
    gravimund::filters::WorkPlane work3;
    gravimund::filters::WorkPlane work4;
    int step = 0;
    std::unique_ptr<CTimeTable> timeTable;
    int gwMax = 16383;
    int colMax = 32767;
    int filterLen = 10;
    int savedFilterLen = 10;
    int markierSwl = 20;

protected:
    enum class Kind { Planes16, Planes8, Interleaved };
    // The masked run of a form whose planes are stored; the complete run likewise.
    int MaskedRun(Kind kind);
    int CompleteRun(Kind kind);
    // The bodies of the twelve tone steps: the form's tones, or its rebuild, of the marked pixels
    // or of all.
    int Tones(Kind kind, bool maskedOnly);
    int Rebuild(Kind kind, bool maskedOnly);
    // The check of the form's stored planes: true when every one is there at the image's size.
    bool PlanesFit(Kind kind) const;
    bool MaskHoldsPixels() const;
    // Marked: the mask's value beyond MarkierSwl.
    bool Marked(int row, int col) const;
    // The form's parameter check (its exit after a failure) and the monitor's interval: 0 or 2.
    int InitForm(Kind kind);
    void ExitForm(Kind kind);
    // The size, the clamped FilterLen and count work planes. 0 or 2.
    int Prepare(int imageRows, int imageCols, int count);
    // Reports pixels to the monitor, when one is set.
    void Report(int64_t pixels);
    int64_t Pixels() const;
};
