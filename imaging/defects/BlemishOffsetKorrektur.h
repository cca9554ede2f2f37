#pragma once
// Stand-ins for the marking and correction of noisy (too bright) pixels through a bit mask,
// replaced by the defect-pixel subsystem. Made with a threshold and an allowed offset; they log
// their call and leave image and mask as they are.
#include "imaging/facade/StandInObject.h"

class CI2Matrix;
class CI4Matrix;

class BlemishOffsetKorrektur000 : public gravimund::StandInObject {
public:
    BlemishOffsetKorrektur000(int threshold, int offset)
        : BlemishOffsetKorrektur000("BlemishOffsetKorrektur000", threshold, offset)
    {
    }

    virtual int RauschMarkierung(CI2Matrix* image, CI4Matrix* mask)
    {
        Log("RauschMarkierung", {image != nullptr, mask != nullptr, threshold});
        return 0;
    }
    virtual int RauschMarkierungDifferenz(CI2Matrix* first, CI2Matrix* second, CI4Matrix* mask)
    {
        Log("RauschMarkierungDifferenz", {first != nullptr, second != nullptr, mask != nullptr, threshold, offset});
        return 0;
    }
    virtual int Korrektur(CI2Matrix* image, CI4Matrix* mask)
    {
        Log("Korrektur", {image != nullptr, mask != nullptr});
        return 0;
    }

    int threshold;
    int offset;

protected:
    BlemishOffsetKorrektur000(const char* name, int threshold, int offset)
        : StandInObject(name, threshold), threshold(threshold), offset(offset)
    {
    }
};

class BlemishOffsetKorrektur001 : public BlemishOffsetKorrektur000 {
public:
    BlemishOffsetKorrektur001(int threshold, int offset)
        : BlemishOffsetKorrektur000("BlemishOffsetKorrektur001", threshold, offset)
    {
    }
};
