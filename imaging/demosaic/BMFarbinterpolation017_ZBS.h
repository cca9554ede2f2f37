#pragma once
// The Bayer-mask demosaicing on the second root, in three green rules, every interpolated value
// limited to 1 … 16383 whatever the maximum grey value:
// - ZBS01: both greens of a cell along the red pixel's flatter direction, the plain mean of the
//   pair, unlimited;
// - ZBS02: the same direction and the red pixel's second difference added to both;
// - ZBS03: each pixel along its own flatter direction with its own second difference.
// One pass of border 2 walks the cells; the cell step is called directly, not through a slot.
#include "imaging/demosaic/BMFarbinterpolation000_ZBS01.h"
#include "imaging/demosaic/BayerMaskCell.h"

class GRAVIMUND_API BMFarbinterpolation017_ZBS : public BMFarbinterpolation000_ZBS01 {
public:
    BMFarbinterpolation017_ZBS();

    // Base geometry, then the strides.
    int ParameterInitUndCheck() override;
    // The line's constant border, 6.
    int GetMaxRand() override;
    // 0, or the non-zero code of ParameterInitUndCheck (after ParameterExit).
    virtual int Interpolate(CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* red, CI2Matrix* green,
                            CI2Matrix* blue) = 0;

    gravimund::demosaic::BayerMaskStrides strides;

    // 16383 from 16384 up, 1 from 0 down.
    static int Fix(int x) { return x >= 16384 ? 16383 : x <= 0 ? 1 : x; }

protected:
    // The run with step() per cell.
    template <class Step>
    int Run(CBereich_Offset* newRegion, CI2Matrix* newMosaic, CI2Matrix* newRed, CI2Matrix* newGreen,
            CI2Matrix* newBlue, Step step)
    {
        StoreInputs(newRegion, newMosaic, newRed, newGreen, newBlue);
        if (const int code = ParameterInitUndCheck(); code != 0) {
            ParameterExit();
            return code;
        }
        pass = 0;
        InitPointerBereich();
        WalkCells([] {}, step, [this] { NextCellWalk(); }, [this] { UpdatePixelCounter(); },
                  [this] { UpdatePointerZeilenende(); });
        RandSpiegelung(1, 1, 1, 1);
        ParameterExit();
        return 0;
    }
    // The cell step with the greens of rule(neighbourhood).
    template <class Rule>
    void Cell(Rule rule)
    {
        gravimund::demosaic::InterpolateBayerCell(gravimund::demosaic::CellOf(*this), rule, Fix);
    }
};

class GRAVIMUND_API BMFarbinterpolation017_ZBS01 : public BMFarbinterpolation017_ZBS {
public:
    int Interpolate(CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* red, CI2Matrix* green,
                    CI2Matrix* blue) override;
    // The cell step. Returns 1.
    int BayermaskenInterpolation();
};

class GRAVIMUND_API BMFarbinterpolation017_ZBS02 : public BMFarbinterpolation017_ZBS {
public:
    int Interpolate(CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* red, CI2Matrix* green,
                    CI2Matrix* blue) override;
    int BayermaskenInterpolation();
};

class GRAVIMUND_API BMFarbinterpolation017_ZBS03 : public BMFarbinterpolation017_ZBS {
public:
    int Interpolate(CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* red, CI2Matrix* green,
                    CI2Matrix* blue) override;
    int BayermaskenInterpolation();
};
