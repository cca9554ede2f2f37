#pragma once
// The green refinement of the colour-tone line repeated a configurable number of times, for the
// members that add it to what they inherit (variants 16 and 17). Each pass moves the cell
// topology one column further, so the passes alternately rebuild the green at the measured-green
// positions and at the red and blue positions, each time from the values of the other kind. The
// blue plane is scratch for two or more passes; the last pass always writes the green plane.
//
// Fewer than one pass would leave the green plane as the caller passed it in and the later
// steps would read that; such a count runs one pass.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "imaging/base/CI2Matrix.h"

template <class Base> class BMIteratedGreenRefinement : public Base {
public:
    static constexpr int kMaxRefinementPasses = 6;

    int Interpolate(CBereich_Offset* newRegion, CI2Matrix* newMosaic, CI2Matrix* newRed, CI2Matrix* newGreen,
                    CI2Matrix* newBlue) override
    {
        const int init = this->BeginRun(newRegion, newMosaic, newRed, newGreen, newBlue);
        if (init != 0)
            return init;
        const typename Base::WorkPlaneRelease release(*this);
        this->stepCount = 7 + PassesRun() + 2 * this->smoothingPasses;
        RunIteratedGreen();
        this->RunMaskedSteps();
        return 0;
    }

    int GetMaxRand() override { return this->BorderOver(PredictedSteps()); }
    // One step more than a run performs.
    int GetMaxSendCount(CBereich_Offset* newRegion, CI2Matrix* newMosaic) override
    {
        return this->SendCountOver(PredictedSteps(), newRegion, newMosaic);
    }

    // Integer element 7: the refinement passes (at most 6); then elements 4 to 6 as the base.
    int SetParameter(int* ints, double* doubles) override
    {
        if (ints != nullptr)
            refinementPasses = std::min(ints[7], kMaxRefinementPasses);
        return Base::SetParameter(ints, doubles);
    }

    int GetParameter(int* ints, double* doubles) override
    {
        Base::GetParameter(ints, doubles);
        if (ints != nullptr)
            ints[7] = refinementPasses;
        return 1;
    }

    // The step's shrink; source becomes the mosaic, the green plane's cell pointers go to target.
    virtual int InitPointerBereich1_1(CI2Matrix* source, CI2Matrix* target)
    {
        this->mosaic = source;
        this->PlaceArea(Base::kMosaicGroup | Base::kGreenGroup);
        if (this->cellRows > 0)
            this->PlaceGroup(this->greenGroup, target, this->planeAreaRow, this->planeAreaCol);
        return 1;
    }
    using Base::InitPointerBereich1_1;

    int refinementPasses = 1;

protected:
    int PassesRun() const { return std::clamp(refinementPasses, 1, kMaxRefinementPasses); }

    // The green part of a run: the first estimate into the red plane, the refinement passes (the
    // last one writes the green plane) and back to the mosaic.
    void RunIteratedGreen()
    {
        const int passes = PassesRun();
        this->RunFirstEstimate();
        CI2Matrix* source = this->red;
        CI2Matrix* target = passes % 2 != 0 ? this->green : this->blue;
        for (int pass = 0; pass < passes; ++pass) {
            this->MoveFirstColumn();
            const char* const name = "GruenAufBlauInterpolation1...";
            if (this->ApplyingRowForms().refinedGreen != nullptr) {
                InitPointerBereich1_1(source, target);
                this->TakeRowStep(RefinedGreenRows(), name);
            } else {
                this->VisitCells([this, source, target] { InitPointerBereich1_1(source, target); },
                                 [this] { this->UpdatePointerUndWerteZeilenanfang1_1(); },
                                 [this] { this->RefineGreenCell(); }, [this] { this->UpdatePointerBayerzelle1_1(); },
                                 [this] { this->UpdatePointerZeilenende1_1(); });
                this->EndStep(name);
            }
            source = target;
            target = target == this->green ? this->blue : this->green;
        }
        // The total move is even.
        if (passes % 2 != 0)
            this->MoveFirstColumn();
        this->ChangeTopologieBMtoGruenBack();
    }

private:
    // The placed refinement a row of cells at a time: the red sites with the copied (0,1), the
    // blue sites with the copied (1,0).
    typename Base::RowStep RefinedGreenRows() const
    {
        return this->PlacedRowStep([form = this->ApplyingRowForms().refinedGreen, m = this->mosaicRow,
                                    g = this->greenGroup.row, cols = this->cellCols,
                                    ms = std::ptrdiff_t{this->mosaicCols}, ps = std::ptrdiff_t{this->planeCols},
                                    lo = this->minimum, hi = this->maximum](int i) {
            const uint16_t* site = m + 2 * i * ms;
            uint16_t* target = g + 2 * i * ps;
            form(site, cols, ms, target, 1, lo, hi);
            form(site + ms + 1, cols, ms, target + ps + 1, -1, lo, hi);
        });
    }

    int PredictedSteps()
    {
        this->smoothingPasses = std::min(this->smoothingPasses, int{Base::kMaxSmoothingPasses});
        return PassesRun() + 2 * this->smoothingPasses + 8;
    }
};
