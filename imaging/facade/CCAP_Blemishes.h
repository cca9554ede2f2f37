#pragma once
// The defect step: corrects point, column and flickering-pixel defects of plain 16-bit buffers
// with its own defect list, searches flickering pixels and marks and corrects hot spots. It
// mirrors integers 9 to 14 and 18 to 20 of set 251 and integers 0 and 1 of set 501.
#include "gravimund_export.h"
#include "imaging/base/CI2Matrix.h"
#include "imaging/base/CI4Matrix.h"
#include "imaging/defects/CBlemishPixel.h"
#include "imaging/facade/CCAP_Interface.h"

class CBereich;

class GRAVIMUND_API CCAP_Blemishes : public CCAP_Interface {
public:
    explicit CCAP_Blemishes(ZaleqInterpolationsInterface* facade = nullptr);
    CCAP_Blemishes(const CCAP_Blemishes& other);
    CCAP_Blemishes& operator=(const CCAP_Blemishes& other);
    ~CCAP_Blemishes() override;

    int UpdateParameterFromInterface() override;
    // Refreshes the general values from the facade (set 1999 is not written), then writes
    // sets 251 and 501.
    int UpdateParameterToInterface() override;

    // The defect list in the defect-list word-buffer format.
    int ReadFromBuffer(int words, unsigned short* buffer);
    int WriteToBuffer(int capacity, unsigned short* buffer);

    int ParameterConversion(int w, int h, unsigned short* image);
    int ParameterConversion(int w, int h, unsigned short* image, unsigned short* second);
    int ParameterConversion(int w, int h, unsigned short* first, unsigned short* second, unsigned short* third);

    int BlemishCorrect(int w, int h, unsigned short* image);
    int BlemishCorrectColumn(int w, int h, int first, int count, unsigned short* image);
    int BlemishCorrectColumn2(int w, int h, int first, int count, unsigned short* image);
    int BlemishCorrect(int w, int h, unsigned short* first, unsigned short* second, unsigned short* third);
    int BlemishCorrect4Shot(int w, int h, int value, unsigned short* first, unsigned short* second,
                            unsigned short* third);
    // Searches and corrects flickering pixels, repeating while a pass finds more than the
    // defect limit; after the pass limit one last pass runs with a raised threshold.
    int BlinkerSearchAndCorrect(int w, int h, unsigned short* image);
    int BlinkerSearchAndCorrect(int w, int h, unsigned short* image, CBereich* region);
    int ScanBlinkerSearch(int w, int h, unsigned short* image);
    int ScanBlinkerSearch(int w, int h, unsigned short* image, CBereich* region);
    int BlinkerSearch4Shot(int w, int h, unsigned short* first, unsigned short* second, unsigned short* third);
    int SetBlinkerBuffer(int w, int h, unsigned short* buffer);
    int InitBlinkerBuffer();
    int BlinkerBufferCorrect4Shot(int w, int h, int value, unsigned short* first, unsigned short* second,
                                  unsigned short* third);
    int SetHotSpotMBuffer(int w, int h, unsigned int* buffer);
    int HotSpotMark(int w, int h, unsigned short* image);
    int HotSpotMark(int w, int h, unsigned short* image, unsigned short* second);
    int HotSpotCorrect(int w, int h, unsigned short* image);

    int DefectsFound() const { return defectsFound_; }

private:
    void CopyFrom(const CCAP_Blemishes& other);
    // One search and correction pass (over the region, or the whole image without one) with the
    // list emptied first; n gets the point defects found.
    int SearchAndCorrectPass(CBereich* region, CBlemishPixel2& list, int& n);
    // Passes until one finds few enough defects; only the whole-image form counts them.
    int SearchAndCorrectRepeated(CBereich* region);

    CBlemishPixel2 defects_{10000};
    CI2Matrix image_;
    CI2Matrix planes_[3];
    CI4Matrix hotSpots_;
    CI2Matrix markers_;
    int search251_[6] = {256, 500, 1, 1, 5, 5};  // set 251 integers 9 to 14
    int defectLimit_ = 10;
    int passLimit_ = 5;
    int defectsFound_ = 0;
    int escalation_ = 5;
    int hotSpotCode_ = 283;
    int extraction_[3] = {0, 0, 0};
    int search251Tail_[3] = {20, 4, 2};  // set 251 integers 18 to 20
    int correction501_[2] = {0, 0};
};
