#pragma once
// The sharpening variants: the Gauss mask (001); a green pre-smoothing and a choice of mask
// (002); the pre-smoothing of the colour differences as well (003); small differences damped by
// the shared damping table (004), measured in units of the noise expected at the mask's
// brightness through the shared square-root tables (005). 004 and 005 answer 7 from their pixel
// step, and so from the run, while a table they need is not attached.
#include "imaging/filters/SchaerfeFilter000.h"

class DaempfungsLut000;
class WurzelLuts000;

class GRAVIMUND_API SchaerfeFilter001 : public SchaerfeFilter000 {
public:
    ~SchaerfeFilter001() override;
    int Schaerfung(CI2Matrix* inRed, CI2Matrix* inGreen, CI2Matrix* inBlue, CI2Matrix* outRed, CI2Matrix* outGreen,
                   CI2Matrix* outBlue) override;
};

class GRAVIMUND_API SchaerfeFilter002 : public SchaerfeFilter000 {
public:
    ~SchaerfeFilter002() override;
    int Schaerfung(CI2Matrix* inRed, CI2Matrix* inGreen, CI2Matrix* inBlue, CI2Matrix* outRed, CI2Matrix* outGreen,
                   CI2Matrix* outBlue) override;
    int GetMaxSendCount(CBereich_Offset* region, CI2Matrix* plane) override;
    // Also ints 5 (PG) and 8 (TG).
    int SetParameter(int* ints, double* doubles) override;
    int GetParameter(int* ints, double* doubles) override;

    int greenSize = 1;
    int greenType = 1;

protected:
    // Input green smoothed into output green with PG and TG (0 box, 1 Gauss; another type smooths
    // nothing). True when it was smoothed.
    bool SmoothGreen();
};

class GRAVIMUND_API SchaerfeFilter003 : public SchaerfeFilter002 {
public:
    ~SchaerfeFilter003() override;
    int Schaerfung(CI2Matrix* inRed, CI2Matrix* inGreen, CI2Matrix* inBlue, CI2Matrix* outRed, CI2Matrix* outGreen,
                   CI2Matrix* outBlue) override;
    // 8, 7, 6 or 4 by whether PC and PG are above 0.
    int GetMaxSendCount(CBereich_Offset* region, CI2Matrix* plane) override;
    // Also ints 6 (PC) and 9 (TC).
    int SetParameter(int* ints, double* doubles) override;
    int GetParameter(int* ints, double* doubles) override;

    int colourSize = 1;
    int colourType = 1;
};

class GRAVIMUND_API SchaerfeFilter004 : public SchaerfeFilter003 {
public:
    ~SchaerfeFilter004() override;
    // A difference below N becomes the table's entry at |d|, with d's sign.
    int SchaerfungPlusEntsaettigung() override;
    // Also int 10 (N), then UpdateDaempfungsLut.
    int SetParameter(int* ints, double* doubles) override;
    int GetParameter(int* ints, double* doubles) override;
    // Stores the table object and updates from it. Returns 0.
    virtual int SetDaempfungsLut(DaempfungsLut000* lut);
    // 1 without a table object; else rebuilds it for N when its length differs, takes its table, 0.
    virtual int UpdateDaempfungsLut();

    int dampingLength = 256;
    uint16_t* dampingTable = nullptr;
    DaempfungsLut000* dampingLut = nullptr;

protected:
    // The damped |n| below N with n's sign, or -1 when n is not damped.
    int64_t Damped(int64_t n) const;
};

class GRAVIMUND_API SchaerfeFilter005 : public SchaerfeFilter004 {
public:
    ~SchaerfeFilter005() override;
    // d becomes GedaempfteDifferenz(d, mask).
    int SchaerfungPlusEntsaettigung() override;
    // Also ints 11-13 (a, b, c), then UpdateWurzelLuts.
    int SetParameter(int* ints, double* doubles) override;
    int GetParameter(int* ints, double* doubles) override;
    virtual int SetWurzelLuts(WurzelLuts000* luts);
    // 1 without a table set; else rebuilds it for (a, b, c, M) when they differ, takes both
    // tables, 0.
    virtual int UpdateWurzelLuts();
    // n = (d · inverse[m]) >> c; below N in size (damping[|n|] · root[m]) >> b with n's sign,
    // else d. A mean above the tables' length reads their last entry.
    virtual int GedaempfteDifferenz(int d, int m);

    int level = 256;
    int rootShift = 6;
    int inverseShift = 6;
    uint16_t* rootTable = nullptr;
    uint16_t* inverseTable = nullptr;
    WurzelLuts000* roots = nullptr;
};
