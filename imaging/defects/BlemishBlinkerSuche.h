#pragma once
// Searches for flickering pixels in one 16-bit Bayer frame: single pixels far above or below the
// pixels of their own colour around them, while those agree with each other. The difference
// searches low-pass the frame with a Bayer-aware filter, form an absolute (1, 001) or relative
// (2, 002; with a denominator offset 3, 003, 005) difference to it, mark pixels beyond a
// threshold by how many of their eight same-colour neighbours agree, and extract isolated marks
// (005 with tolerances). 1, 2, 3 search a whole image with fixed parameters; 001 and its
// descendants search a region, in strips when it is tall, and take parameters from the
// flickering-pixel parameter array. The contrast searches (A001, A002) rate each pixel with a
// same-colour contrast filter; B001 drops contrast candidates in crowded areas. Points go into a
// map's point vector (region forms: the region's first row and column added). Regions are clipped
// to the image; marks or counts images of another size than the searched area raise 8; work
// buffers that cannot be had raise 2 and every buffer is released on the way out. One search at
// a time per object; objects share nothing.
#include <cstdint>
#include <vector>

#include "imaging/base/CBereich.h"
#include "imaging/base/CI2Matrix.h"
#include "imaging/defects/ArbeitsMatrix.h"
#include "imaging/defects/CBlemishPixel.h"
#include "imaging/defects/SchrittProtokoll.h"

class BlemishBlinkerSuche1 {
public:
    explicit BlemishBlinkerSuche1(int maxGrey = 16383) : MaxGrauwert(maxGrey) {}
    virtual ~BlemishBlinkerSuche1() = default;

    // Empties the map's points and appends the isolated flickering pixels. Returns 0.
    virtual int Suchen(CI2Matrix* image, CBlemishPixel2* map);
    // Writes mark x 1000 into marks (the image's size) inside its outer two rows and columns.
    virtual int Markieren(CI2Matrix* image, CI2Matrix* marks);
    virtual int ParameterInitUndCheck();
    virtual int ParameterExit();
    // The difference to the low-pass into the work image: 0, or -1 (untouched) when
    // MaxGrauwert / 2 is below 1.
    virtual int BildDifferenz();
    virtual int BlinkerMarkierung(CI2Matrix* marks);
    // 1; -1 (nothing marked) in the absolute form when MaxGrauwert / 2 is below 1.
    virtual int BlinkerMarkierung();
    virtual int BlemishExtraktion();

    CTimeTable* GetZeitTabelle() { return log.Table(); }

    CBlemishPixel2* map = nullptr;
    CI2Matrix* image = nullptr;
    int rows = 0;
    int columns = 0;
    int twoRows = 0;
    int twoColumns = 0;
    gravimund::defects::ArbeitsMatrix work;
    std::vector<std::uint8_t> markMap;
    int MaxGrauwert;
    int GaussGroesse = 1;
    int ObereSchwelle = 300;
    int UntereSchwelle = -300;
    PunktDefektVektor* points = nullptr;
    gravimund::defects::SchrittProtokoll log;

protected:
    // Low-pass, difference and marking; nothing is marked when the low-pass refuses.
    void Steps();
};

class BlemishBlinkerSuche2 : public BlemishBlinkerSuche1 {
public:
    explicit BlemishBlinkerSuche2(int maxGrey = 16383) : BlemishBlinkerSuche1(maxGrey)
    {
        ObereSchwelle = 500;
        UntereSchwelle = -300;
    }
    using BlemishBlinkerSuche1::BlinkerMarkierung;
    int BildDifferenz() override;
    int BlinkerMarkierung() override;
};

class BlemishBlinkerSuche3 : public BlemishBlinkerSuche2 {
public:
    using BlemishBlinkerSuche2::BlemishBlinkerSuche2;
    int BildDifferenz() override;

    int NennerOffset = 250;
};

namespace gravimund::defects {

// The leading members of the region searches: the map, the image, the region (clipped to the
// image) and their sizes, and the work image.
struct BlinkerBereich {
    CBlemishPixel2* map = nullptr;
    CI2Matrix* image = nullptr;
    CBereich* region = nullptr;
    int imageRows = 0;
    int imageColumns = 0;
    int regionRows = 0;
    int regionColumns = 0;
    int twoRegionRows = 0;
    int twoRegionColumns = 0;
    gravimund::defects::ArbeitsMatrix work;

protected:
    // Stores the arguments with the region clipped to the image: false when nothing is left.
    bool Take(CBereich* newRegion, CI2Matrix* newImage, CBlemishPixel2* newMap);
    // The image's and the region's sizes.
    void TakeSizes();
    CBereich clipped;
};

}  // namespace gravimund::defects

class BlemishBlinkerSuche001 : public gravimund::defects::BlinkerBereich {
public:
    explicit BlemishBlinkerSuche001(int maxGrey = 16383) : MaxGrauwert(maxGrey) {}
    virtual ~BlemishBlinkerSuche001() = default;

    // The region in strips of about 262144 pixels when it has at least that many rows (points
    // appended to the map), else in one piece (the map's points replaced). Returns 0.
    virtual int Suchen(CBereich* region, CI2Matrix* image, CBlemishPixel2* map);
    // One strip: empties the map's points and appends what it finds. Returns 0.
    virtual int Suchen1(CBereich* region, CI2Matrix* image, CBlemishPixel2* map);
    // The region in one piece; mark x 1000 into marks (the region's size).
    virtual int Markieren(CBereich* region, CI2Matrix* image, CI2Matrix* marks);
    virtual int ParameterInitUndCheck();
    virtual int ParameterExit();
    virtual int BildDifferenz();
    virtual int BlinkerMarkierung(CI2Matrix* marks);
    virtual int BlinkerMarkierung();
    virtual int BlemishExtraktion();
    // Appends from's points on rows first .. last to to's. Returns 0.
    virtual int AddBlinkerPixel(int first, int last, CBlemishPixel2* from, CBlemishPixel2* to);
    // Ints 0 GaussGroesse, 1 ObereSchwelle, 2 UntereSchwelle. Return 1.
    virtual int SetParameter(int* ints, double* doubles);
    virtual int GetParameter(int* ints, double* doubles);

    CTimeTable* GetZeitTabelle() { return log.Table(); }

    gravimund::defects::ArbeitsMatrix regionCopy;
    CI2Matrix* searched = nullptr;
    std::vector<std::uint8_t> markMap;
    int margin = 3;
    int MaxGrauwert;
    int GaussGroesse = 1;
    int ObereSchwelle = 300;
    int UntereSchwelle = -300;
    int stripBudget = 262144;
    PunktDefektVektor* points = nullptr;
    gravimund::defects::SchrittProtokoll log;

protected:
    // Low-pass, difference and marking; nothing is marked when the low-pass refuses.
    void Steps();
};

class BlemishBlinkerSuche002 : public BlemishBlinkerSuche001 {
public:
    explicit BlemishBlinkerSuche002(int maxGrey = 16383) : BlemishBlinkerSuche001(maxGrey)
    {
        ObereSchwelle = 500;
        UntereSchwelle = -300;
    }
    using BlemishBlinkerSuche001::BlinkerMarkierung;
    int BildDifferenz() override;
    int BlinkerMarkierung() override;
    // Ints 0 GaussGroesse, 3 ObereSchwelle, 4 UntereSchwelle.
    int SetParameter(int* ints, double* doubles) override;
    int GetParameter(int* ints, double* doubles) override;
};

class BlemishBlinkerSuche003 : public BlemishBlinkerSuche002 {
public:
    using BlemishBlinkerSuche002::BlemishBlinkerSuche002;
    int BildDifferenz() override;
    // Adds int 5 NennerOffset.
    int SetParameter(int* ints, double* doubles) override;
    int GetParameter(int* ints, double* doubles) override;

    int NennerOffset = 250;
};

class BlemishBlinkerSuche005 : public BlemishBlinkerSuche003 {
public:
    using BlemishBlinkerSuche003::BlemishBlinkerSuche003;
    using BlemishBlinkerSuche003::BlinkerMarkierung;
    // Marks 1 + the agreeing neighbours.
    int BlinkerMarkierung() override;
    // A mark with at most MaxFehlNachbarn disagreeing and MaxNachbarMarken marked immediate
    // neighbours, and at most MaxFehlSumme of both together.
    int BlemishExtraktion() override;
    // Adds ints 6 MaxFehlSumme, 7 MaxNachbarMarken, 8 MaxFehlNachbarn.
    int SetParameter(int* ints, double* doubles) override;
    int GetParameter(int* ints, double* doubles) override;

    int MaxFehlSumme = 0;
    int MaxNachbarMarken = 0;
    int MaxFehlNachbarn = 0;
};

class BlemishBlinkerSucheA001 : public gravimund::defects::BlinkerBereich {
public:
    explicit BlemishBlinkerSucheA001(int maxGrey = 16383) : MaxGrauwert(maxGrey) {}
    virtual ~BlemishBlinkerSucheA001() = default;

    // Contrast filter, then the isolated responses into the map. Returns 0.
    virtual int Suchen(CBereich* region, CI2Matrix* image, CBlemishPixel2* map);
    virtual int ParameterInitUndCheck();
    virtual int ParameterExit();
    virtual int BlemishExtraktion();
    // Ints 9 Offset, 10 Swl. Return 1.
    virtual int SetParameter(int* ints, double* doubles);
    virtual int GetParameter(int* ints, double* doubles);

    CTimeTable* GetZeitTabelle() { return log.Table(); }

    gravimund::defects::ArbeitsMatrix regionCopy;
    CI2Matrix* searched = nullptr;
    int MaxGrauwert;
    int Offset = 100;
    int Swl = 500;
    PunktDefektVektor* points = nullptr;
    gravimund::defects::SchrittProtokoll log;

protected:
    // The search with the given filter step.
    template <class Filter>
    int Run(CBereich* newRegion, CI2Matrix* newImage, CBlemishPixel2* newMap, Filter filter);
};

class BlemishBlinkerSucheA002 : public BlemishBlinkerSucheA001 {
public:
    using BlemishBlinkerSucheA001::BlemishBlinkerSucheA001;
    int Suchen(CBereich* region, CI2Matrix* image, CBlemishPixel2* map) override;
    int BlemishExtraktion() override;
    // Ints 11 NachbarGrenze, 12 NachbarR2, then the base's.
    int SetParameter(int* ints, double* doubles) override;
    int GetParameter(int* ints, double* doubles) override;

    int NachbarGrenze = 1;
    int NachbarR2 = 1;
};

class BlemishBlinkerSucheB001 : public gravimund::defects::BlinkerBereich {
public:
    explicit BlemishBlinkerSucheB001(int maxGrey = 16383) : MaxGrauwert(maxGrey) {}
    virtual ~BlemishBlinkerSucheB001() = default;

    // Increments counts (the region's size) at every candidate found. Returns 0.
    virtual int Suchen(CBereich* region, CI2Matrix* image, CI2Matrix* counts);
    // Empties the map's points, sets its size to the region's and appends the candidates.
    virtual int Suchen(CBereich* region, CI2Matrix* image, CBlemishPixel2* map);
    // Raises 8 when output is given and differs from the region's size.
    virtual int ParameterInitUndCheck(CI2Matrix* output);
    virtual int ParameterExit();
    virtual int BlemishExtraktion(CI2Matrix* counts);
    virtual int BlemishExtraktion();
    // Ints 9 Offset, 10 Swl, 11 NachbarGrenze, 12 NachbarR2, 13 Area, 14 AreaKante2. Return 1.
    virtual int SetParameter(int* ints, double* doubles);
    virtual int GetParameter(int* ints, double* doubles);

    CTimeTable* GetZeitTabelle() { return log.Table(); }

    gravimund::defects::ArbeitsMatrix regionCopy;
    gravimund::defects::ArbeitsMatrix box;
    CI2Matrix* searched = nullptr;
    int MaxGrauwert;
    int Offset = 100;
    int Swl = 500;
    int NachbarGrenze = 1;
    int NachbarR2 = 1;
    int Area = 5;
    int AreaKante2 = 5;
    PunktDefektVektor* points = nullptr;
    gravimund::defects::SchrittProtokoll log;

private:
    int Run(CBereich* newRegion, CI2Matrix* newImage, CI2Matrix* counts, CBlemishPixel2* newMap);
};
