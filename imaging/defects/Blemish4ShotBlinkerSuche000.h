#pragma once
// The flickering-pixel search over the three full-resolution planes of a four-shot image, where a
// flickering sensor pixel shows as a 2 x 2 block of one plane. Each plane is filtered for blocks
// standing out of the columns on both sides, once as it is and once transposed; a block found by
// exactly one colour in both directions is reported into a map (Extraktion), adds Gewicht to a
// marks image kept over several frames (Suchen), or the two directions' marks are written as one
// image (SuchenRichtungsbild). Parameters: ints 18 Faktor, 19 Shift, 20 Gewicht of the
// flickering-pixel parameter array. The region is clipped to the image; planes of different
// sizes are not searched; a marks or output image of another size than the region raises 8, work
// images that cannot be had raise 2. One search at a time; the object owns no plane.
#include "imaging/base/CBereich.h"
#include "imaging/base/CI2Matrix.h"
#include "imaging/defects/ArbeitsMatrix.h"
#include "imaging/defects/CBlemishPixel.h"
#include "imaging/defects/SchrittProtokoll.h"

class Blemish4ShotBlinkerSuche000 {
public:
    Blemish4ShotBlinkerSuche000() = default;
    Blemish4ShotBlinkerSuche000(const Blemish4ShotBlinkerSuche000&) = default;
    Blemish4ShotBlinkerSuche000& operator=(const Blemish4ShotBlinkerSuche000&) = default;
    virtual ~Blemish4ShotBlinkerSuche000() = default;

    // The three searches; each returns 0.
    virtual int Suchen(CBereich* region, CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue, CI2Matrix* marks);
    virtual int Extraktion(CBereich* region, CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue, CBlemishPixel2* map);
    virtual int SuchenRichtungsbild(CBereich* region, CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue,
                                    CI2Matrix* out);
    // The plane itself, or its region copied out, becomes the searched plane.
    virtual int BereichUebernehmen(CI2Matrix* plane);
    virtual int ParameterInitUndCheck();
    virtual int ParameterExit();
    // Gewicht added wherever exactly one colour found a block in both directions.
    virtual int BlinkerMarkierung(CI2Matrix* marks);
    // Those pixels as points relative to the region; the map's size becomes the region's.
    virtual int BlemishExtraktion(CBlemishPixel2* map);
    // 2 x vertical + horizontal marks.
    virtual int Richtungsbild(CI2Matrix* out);
    // Ints 18, 19, 20; the second argument is not read. Return 1.
    virtual int SetParameter(int* record, double* unused);
    virtual int GetParameter(int* record, double* unused);
    // Adds entry step "label : rows columns 0 0 " with the region's size.
    virtual int ZeitEintrag(const char* label, int step);

    CTimeTable* GetZeitTabelle() { return log.Table(); }

    CI2Matrix* red = nullptr;
    CI2Matrix* green = nullptr;
    CI2Matrix* blue = nullptr;
    CBereich* region = nullptr;
    int imageRows = 0;
    int imageColumns = 0;
    int regionRows = 0;
    int regionColumns = 0;
    int twoRegionRows = 0;
    int twoRegionColumns = 0;
    gravimund::defects::ArbeitsMatrix horizontalMarks;
    gravimund::defects::ArbeitsMatrix verticalMarks;
    gravimund::defects::ArbeitsMatrix regionCopy;
    gravimund::defects::ArbeitsMatrix transposed;
    CI2Matrix* searched = nullptr;
    int Faktor = 20;
    int Shift = 4;
    int Gewicht = 2;
    gravimund::defects::SchrittProtokoll log;

private:
    enum class Ende { Marks, Map, Directions };
    // The steps every search shares, ending with its own last step.
    int Search(CBereich* newRegion, CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, Ende end, CI2Matrix* image,
               CBlemishPixel2* map);
    // Whether the marks of both directions agree at i on exactly one colour.
    bool Found(std::size_t i) const;
    CBereich clipped;
};
