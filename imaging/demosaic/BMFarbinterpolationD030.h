#pragma once
// Colour-difference variant number 30 (code 2131). It keeps the green part of the colour-tone
// line (first estimate, tone-weighted green, iterated refinement) and then works on colour
// differences: red − green and blue − green are formed at the measured sites, shrunk by the local
// green correction, smoothed, interpolated to the other positions guided by green and finally
// added back to green. This class interpolates the ratio of difference to green; variants 31 and
// 32 interpolate the difference itself. None of the three is exported: the facade creates them.
//
// A difference d is stored as the low 16 bits of d + 16383 (16383 stands for 0) in the red and
// the blue plane. The stored form holds −16383 … 49152, every difference of samples of at most
// 14 bits; differences of larger samples wrap into that range (defined, but meaningless output).
//
// The smoothing-pass parameter (integer element 4, at most 10) is the number of extra
// interpolation repetitions: 1 after construction, 2 with the facade's parameter set.
#include <cstddef>
#include <cstdint>

#include <array>
#include <span>
#include <vector>

#include "imaging/demosaic/BMFarbinterpolationD018.h"
#include "imaging/demosaic/ColourDifferences.h"

class BMFarbinterpolationD030 : public BMFarbinterpolationD018 {
public:
    // The stored form of a difference of 0.
    static constexpr int kZeroDifference = gravimund::demosaic::kStoredZero;

    BMFarbinterpolationD030();

    int Interpolate(CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* red, CI2Matrix* green,
                    CI2Matrix* blue) override;
    int GetMaxRand() override;
    int GetMaxSendCount(CBereich_Offset* region, CI2Matrix* mosaic) override;
    // Sets 4 and 5: the mosaic (set 4 only) and the three output planes.
    int InitPointerBereich4() override;
    int UpdatePointerUndWerteZeilenanfang4() override;
    int UpdatePointerBayerzelle4() override;
    int UpdatePointerZeilenende4() override;
    int InitPointerBereich5() override;
    int UpdatePointerUndWerteZeilenanfang5() override;
    int UpdatePointerBayerzelle5() override;
    int UpdatePointerZeilenende5() override;

    // The stored colour difference of a red or blue site (m in the mosaic, g in the green plane)
    // shrunk toward 0 by the local green correction; a difference the correction would turn
    // over becomes 0.
    virtual int FarbDifferenzAnpassung(const uint16_t* m, const uint16_t* g);
    // The colour from the stored difference p(0) over green g(0), clipped to [0, maximum] and
    // written into p(0). Returns 1.
    virtual int FarbAddition(uint16_t* p, const uint16_t* g);
    // The difference at p(0) from its neighbours along the axes o1 and o2, guided by the green g;
    // neighbour greens of 0 count as 1. Writes p(0). Returns 1.
    virtual int FarbDifferenzInterpolation(uint16_t* p, const uint16_t* g, int o1, int o2);
    // The difference of a site from the same-colour slots d1 and d2 away around its slot p, its
    // own difference entering only through the weights. Writes out(0). Returns 1.
    virtual int FarbDifferenzKruemmungsreduktion(const uint16_t* p, uint16_t* out, int d1, int d2);

protected:
    // Along one axis of a difference interpolation: the stored neighbours as differences, their
    // greens (0 counted as 1), the green step to each and the axis' activity.
    struct DifferenceAxis {
        DifferenceAxis(const uint16_t* p, const uint16_t* g, int o);
        int64_t plus, minus, greenPlus, greenMinus, stepPlus, stepMinus, activity;
    };

    // The steps after the green part.
    void RunDifferenceSteps();

private:
    // One target position of an interpolation step: the offset from the cell's red site and the
    // planes interpolated there.
    struct Target {
        std::ptrdiff_t at;
        bool red;
        bool blue;
    };
    // An interpolation step: its targets in every cell, along the axes o1 and o2 (one row up or
    // down at most).
    struct InterpolationStep {
        const char* name;
        std::array<Target, 2> targets;
        int o1;
        int o2;
    };

    int Repetitions() const { return smoothingPasses > 0 ? smoothingPasses : 0; }
    int PredictedSteps();
    // The interpolation steps after the curvature reduction, in order.
    std::vector<InterpolationStep> InterpolationSteps() const;
    // One step cell by cell.
    void RunInterpolationCells(const InterpolationStep& interpolation);
    // Whether every step of a run has a row form, so that the whole run is one wavefront.
    bool EveryStepHasRowForm() const;
    // The steps with a row form as one wavefront (or as part of the one gathering), led by the
    // difference adaptation and curvature reduction where formDifferences is set and followed
    // by the colour addition where addColour is.
    void RunInterpolationRows(std::span<const InterpolationStep> steps, bool formDifferences, bool addColour);
};
