#pragma once
// SUSAN filter for a Bayer mosaic whose brightness width follows the centre sample along the
// noise curve of its colour: 40 brightness tables of widths 5, 10, ... 200 and one table per
// curve (red, green, blue) that names the width for each grey value. The tables are built once,
// for the largest grey value the constructor sees; values beyond it are read as that value.
#include <vector>

#include "imaging/filters/CNoisefilterSUSAN.h"

class GRAVIMUND_API CNoisefilterSUSAN1 : public CNoisefilterSUSAN {
public:
    enum Curve { Red = 0, Green = 1, Blue = 2 };
    static constexpr int TableCount = 40;

    CNoisefilterSUSAN1();

    int WorkBM(CBereich_Offset* region, CI2Matrix* in, CI2Matrix* out) override;

    // The curve of site 1-4 for a region of Bayer offset 0-3.
    static Curve CurveOf(int bayerOffset, int position);
    int SigmaEntry(Curve curve, int grey) const;
    int TablesMaxGrey() const { return tablesMaxGrey_; }

protected:
    using CNoisefilterSUSAN::Work;
    int GenerateGrayValueLUTArray();
    int GenerateSigmaLUT();
    // The kernel over the sub-image, the table of each sample chosen along the curve.
    int Work(Curve curve);

    int tablesMaxGrey_ = 0;
    std::vector<float> brightnessTables_;  // TableCount tables of 2M + 1 entries
    std::vector<int> sigmaTables_;         // three tables of M + 1 entries
};
