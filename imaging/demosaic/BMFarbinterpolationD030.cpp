#include "imaging/demosaic/BMFarbinterpolationD030.h"

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <span>
#include <typeinfo>
#include <vector>

#include "imaging/demosaic/ColourDifferences.h"
#include "imaging/demosaic/DemosaicArithmetic.h"
#include "imaging/demosaic/PairedTones.h"

using gravimund::demosaic::Abs;
using gravimund::demosaic::Reciprocal;
using gravimund::demosaic::Truncate;

namespace {

constexpr unsigned kOutputSet =
    BMFarbinterpolationD000::kRedGroup | BMFarbinterpolationD000::kGreenGroup | BMFarbinterpolationD000::kBlueGroup;
constexpr unsigned kSet4 = BMFarbinterpolationD000::kMosaicGroup | kOutputSet;
constexpr int kZero = BMFarbinterpolationD030::kZeroDifference;

uint16_t Stored(int64_t difference)
{
    return static_cast<uint16_t>(difference + kZero);
}

} // namespace

BMFarbinterpolationD030::BMFarbinterpolationD030()
{
    RowForms forms;
    forms.pairedFirstForm = &gravimund::demosaic::PairedFirstFormRow;
    TakeRowForms(forms, typeid(BMFarbinterpolationD030));
    for (int k = 0; k < kMaxSteps; ++k) {
        border[k] = 2;
        sendInterval[k] = 10000;
    }
    smoothingPasses = 1;
}

int BMFarbinterpolationD030::Interpolate(CBereich_Offset* newRegion, CI2Matrix* newMosaic, CI2Matrix* newRed,
                                         CI2Matrix* newGreen, CI2Matrix* newBlue)
{
    const int init = BeginRun(newRegion, newMosaic, newRed, newGreen, newBlue);
    if (init != 0)
        return init;
    const WorkPlaneRelease release(*this);
    stepCount = PassesRun() + 8 + 2 * Repetitions();
    RunIteratedGreen();
    RunDifferenceSteps();
    return 0;
}

void BMFarbinterpolationD030::RunDifferenceSteps()
{
    const RowForms& rows = ApplyingRowForms();
    if (rows.differenceAdaptation != nullptr && rows.curvatureReduction != nullptr &&
        rows.differenceInterpolation != nullptr && rows.colourAddition != nullptr) {
        // Every step after the green part in one wavefront.
        RunInterpolationRows(InterpolationSteps(), true, true);
        return;
    }
    if (rows.differenceAdaptation != nullptr) {
        VisitRows([this] { InitPointerBereich4(); }, [this] { UpdatePointerUndWerteZeilenanfang4(); },
                  [this, &rows] {
                      rows.differenceAdaptation(mosaicCell, mosaicCols, greenGroup.p00, planeCols, cellCols,
                                                redGroup.p01);
                      rows.differenceAdaptation(mosaicCell + mosaicCols + 1, mosaicCols, greenGroup.p11, planeCols,
                                                cellCols, blueGroup.p11 + 1);
                  },
                  [this] { UpdatePointerZeilenende4(); });
    } else {
        VisitCells([this] { InitPointerBereich4(); }, [this] { UpdatePointerUndWerteZeilenanfang4(); },
                   [this] {
                       *redGroup.p01 = static_cast<uint16_t>(FarbDifferenzAnpassung(mosaicCell, greenGroup.p00));
                       blueGroup.p11[1] =
                           static_cast<uint16_t>(FarbDifferenzAnpassung(mosaicCell + mosaicCols + 1, greenGroup.p11));
                   },
                   [this] { UpdatePointerBayerzelle4(); }, [this] { UpdatePointerZeilenende4(); });
    }
    EndStep("FarbDifferenzAnpassung...");

    if (rows.curvatureReduction != nullptr) {
        VisitRows([this] { InitPointerBereich4(); }, [this] { UpdatePointerUndWerteZeilenanfang4(); },
                  [this, &rows] {
                      rows.curvatureReduction(redGroup.p01, planeCols2, cellCols, redGroup.p00);
                      rows.curvatureReduction(blueGroup.p11 + 1, planeCols2, cellCols, blueGroup.p11);
                  },
                  [this] { UpdatePointerZeilenende4(); });
    } else {
        VisitCells([this] { InitPointerBereich4(); }, [this] { UpdatePointerUndWerteZeilenanfang4(); },
                   [this] {
                       FarbDifferenzKruemmungsreduktion(redGroup.p01, redGroup.p00, 2, planeCols2);
                       FarbDifferenzKruemmungsreduktion(blueGroup.p11 + 1, blueGroup.p11, 2, planeCols2);
                   },
                   [this] { UpdatePointerBayerzelle4(); }, [this] { UpdatePointerZeilenende4(); });
    }
    EndStep("FarbDifferenzKruemmungsreduktion...");

    const std::vector<InterpolationStep> steps = InterpolationSteps();
    if (rows.differenceInterpolation != nullptr && rows.colourAddition != nullptr) {
        // The colour addition follows the interpolation steps in the same wavefront.
        RunInterpolationRows(steps, false, true);
        return;
    }
    if (rows.differenceInterpolation != nullptr) {
        RunInterpolationRows(steps, false, false);
    } else {
        for (const InterpolationStep& interpolation : steps)
            RunInterpolationCells(interpolation);
    }

    if (rows.colourAddition != nullptr) {
        // Both rows of the cells, every position.
        VisitRows([this] { InitPointerBereich5(); }, [this] { UpdatePointerUndWerteZeilenanfang5(); },
                  [this, &rows] {
                      for (std::ptrdiff_t at : {std::ptrdiff_t{0}, std::ptrdiff_t{planeCols}}) {
                          rows.colourAddition(redGroup.p00 + at, greenGroup.p00 + at, 2 * cellCols, maximum);
                          rows.colourAddition(blueGroup.p00 + at, greenGroup.p00 + at, 2 * cellCols, maximum);
                      }
                  },
                  [this] { UpdatePointerZeilenende5(); });
    } else {
        VisitCells([this] { InitPointerBereich5(); }, [this] { UpdatePointerUndWerteZeilenanfang5(); },
                   [this] {
                       for (std::ptrdiff_t at : {std::ptrdiff_t{0}, std::ptrdiff_t{1}, std::ptrdiff_t{planeCols},
                                                 std::ptrdiff_t{planeCols} + 1}) {
                           FarbAddition(redGroup.p00 + at, greenGroup.p00 + at);
                           FarbAddition(blueGroup.p00 + at, greenGroup.p00 + at);
                       }
                   },
                   [this] { UpdatePointerBayerzelle5(); }, [this] { UpdatePointerZeilenende5(); });
    }
    EndStep("FarbAddition...");
}

std::vector<BMFarbinterpolationD030::InterpolationStep> BMFarbinterpolationD030::InterpolationSteps() const
{
    // Both planes at two positions of every cell (row and column from the cell's red site).
    auto bothPlanes = [this](const char* name, int row1, int col1, int row2, int col2) {
        const std::ptrdiff_t first = static_cast<std::ptrdiff_t>(row1) * planeCols + col1;
        const std::ptrdiff_t second = static_cast<std::ptrdiff_t>(row2) * planeCols + col2;
        return InterpolationStep{name, {{{first, true, true}, {second, true, true}}}, 1, planeCols};
    };
    std::vector<InterpolationStep> steps;
    // The red difference at the blue site and the blue difference at the red site, along the
    // diagonals.
    steps.push_back({"FarbDifferenzInterpolation...",
                     {{{std::ptrdiff_t{planeCols} + 1, true, false}, {0, false, true}}},
                     planeDiagMinus,
                     planeDiagPlus});
    steps.push_back(bothPlanes("FarbDifferenzInterpolation Gruen...", 0, 1, 1, 0));
    for (int k = Repetitions(); k > 0; --k) {
        steps.push_back(bothPlanes("FarbDifferenzInterpolation Farbe...", 0, 0, 1, 1));
        steps.push_back(bothPlanes("FarbDifferenzInterpolation Gruen...", 0, 1, 1, 0));
    }
    return steps;
}

void BMFarbinterpolationD030::RunInterpolationCells(const InterpolationStep& interpolation)
{
    VisitCells([this] { InitPointerBereich5(); }, [this] { UpdatePointerUndWerteZeilenanfang5(); },
               [&] {
                   for (const Target& target : interpolation.targets) {
                       const uint16_t* g = greenGroup.p00 + target.at;
                       if (target.red)
                           FarbDifferenzInterpolation(redGroup.p00 + target.at, g, interpolation.o1, interpolation.o2);
                       if (target.blue)
                           FarbDifferenzInterpolation(blueGroup.p00 + target.at, g, interpolation.o1, interpolation.o2);
                   }
               },
               [this] { UpdatePointerBayerzelle5(); }, [this] { UpdatePointerZeilenende5(); });
    EndStep(interpolation.name);
}

void BMFarbinterpolationD030::RunInterpolationRows(std::span<const InterpolationStep> steps, bool formDifferences,
                                                  bool addColour)
{
    // Each step's area as the step would place it: its first cell, its top plane row, its rows
    // and cells, and how far it has got.
    struct Placed {
        std::ptrdiff_t first;
        std::ptrdiff_t mosaicFirst;
        int top;
        int rows;
        int cols;
        int interval;
        int reported;
        int done;
    };
    std::vector<Placed> placed;
    placed.reserve(steps.size() + 3);
    auto place = [&](const char* name) {
        InitPointerBereich5();
        placed.push_back({static_cast<std::ptrdiff_t>(planeAreaRow) * planeCols + planeAreaCol,
                          static_cast<std::ptrdiff_t>(areaRow) * mosaicCols + areaCol, planeAreaRow, cellRows, cellCols,
                          sendInterval[step], planeAreaCols, 0});
        EndStep(name);
    };
    // The adaptation reads the mosaic and green only and the reduction one cell row around its
    // own, so they lead the wavefront as steps of the same kind; so does the addition at its
    // end, which writes every sample of its rows and reads only those.
    const std::size_t lead = formDifferences ? 2 : 0;
    if (formDifferences) {
        place("FarbDifferenzAnpassung...");
        place("FarbDifferenzKruemmungsreduktion...");
    }
    for (const InterpolationStep& interpolation : steps)
        place(interpolation.name);
    if (addColour)
        place("FarbAddition...");

    const RowForms& forms = ApplyingRowForms();
    auto runRow = [&](std::size_t s) {
        Placed& p = placed[s];
        const std::ptrdiff_t at = p.first + std::ptrdiff_t{2} * planeCols * p.done;
        const std::ptrdiff_t cellRight = std::ptrdiff_t{planeCols} + 1;
        if (s < lead) {
            if (s == 0) {
                const uint16_t* m = mosaic->data + p.mosaicFirst + std::ptrdiff_t{2} * mosaicCols * p.done;
                forms.differenceAdaptation(m, mosaicCols, green->data + at, planeCols, p.cols, red->data + at + 1);
                forms.differenceAdaptation(m + mosaicCols + 1, mosaicCols, green->data + at + cellRight, planeCols,
                                           p.cols, blue->data + at + cellRight + 1);
            } else {
                forms.curvatureReduction(red->data + at + 1, planeCols2, p.cols, red->data + at);
                forms.curvatureReduction(blue->data + at + cellRight + 1, planeCols2, p.cols,
                                         blue->data + at + cellRight);
            }
        } else if (s == lead + steps.size()) {
            for (const std::ptrdiff_t row : {at, at + planeCols}) {
                forms.colourAddition(red->data + row, green->data + row, 2 * p.cols, maximum);
                forms.colourAddition(blue->data + row, green->data + row, 2 * p.cols, maximum);
            }
        } else {
            const InterpolationStep& interpolation = steps[s - lead];
            for (const Target& target : interpolation.targets) {
                const std::ptrdiff_t to = at + target.at;
                forms.differenceInterpolation((target.red ? red->data : blue->data) + to,
                                              target.red && target.blue ? blue->data + to : nullptr, green->data + to,
                                              p.cols, interpolation.o1, interpolation.o2);
            }
        }
        ++p.done;
    };
    // A row of a step reads at most two plane rows above and below its own two, and no step
    // reads what another sample of its own writes. So a row may run once the step before has
    // run every row that starts at most four plane rows below this one's top: the rows this one
    // reads are then final, and the rows the earlier step still has to run read nothing this
    // one writes. The steps further back are further ahead.
    auto ready = [&](std::size_t s) {
        const Placed& p = placed[s];
        if (p.done >= p.rows)
            return false;
        if (s == 0)
            return true;
        const Placed& before = placed[s - 1];
        return before.done >= before.rows || before.top + 2 * before.done > p.top + 2 * p.done + 4;
    };
    for (bool ran = true; ran;) {
        ran = false;
        // The first step sets the pace, one row per round; each later one follows as far as it may.
        if (ready(0)) {
            runRow(0);
            ran = true;
        }
        for (std::size_t s = 1; s < placed.size(); ++s) {
            while (ready(s)) {
                runRow(s);
                ran = true;
            }
        }
    }

    if (monitor == nullptr)
        return;
    for (const Placed& p : placed) {
        monitor->SetSendCountIntervall(p.interval);
        for (int i = 0; i < p.rows; ++i)
            monitor->UpdatePixelCounter(p.reported);
    }
}

int BMFarbinterpolationD030::PredictedSteps()
{
    smoothingPasses = std::min(smoothingPasses, int{kMaxSmoothingPasses});
    return PassesRun() + 8 + 2 * Repetitions();
}

int BMFarbinterpolationD030::GetMaxRand()
{
    return BorderOver(PredictedSteps());
}

int BMFarbinterpolationD030::GetMaxSendCount(CBereich_Offset* newRegion, CI2Matrix* newMosaic)
{
    return SendCountOver(PredictedSteps(), newRegion, newMosaic);
}

// Sets 4 and 5 share their placing and their move down; set 5 leaves the mosaic alone.
int BMFarbinterpolationD030::InitPointerBereich4()
{
    PlaceSet(kSet4);
    return 1;
}
int BMFarbinterpolationD030::UpdatePointerUndWerteZeilenanfang4()
{
    StartSetRow(kSet4);
    return 1;
}
int BMFarbinterpolationD030::UpdatePointerBayerzelle4()
{
    AdvanceSetCell(kSet4);
    return 1;
}
int BMFarbinterpolationD030::UpdatePointerZeilenende4()
{
    AdvanceSetRow(kSet4);
    return 1;
}
int BMFarbinterpolationD030::InitPointerBereich5()
{
    return InitPointerBereich4();
}
int BMFarbinterpolationD030::UpdatePointerUndWerteZeilenanfang5()
{
    StartSetRow(kOutputSet);
    return 1;
}
int BMFarbinterpolationD030::UpdatePointerBayerzelle5()
{
    AdvanceSetCell(kOutputSet);
    return 1;
}
int BMFarbinterpolationD030::UpdatePointerZeilenende5()
{
    return UpdatePointerZeilenende4();
}

int BMFarbinterpolationD030::FarbDifferenzAnpassung(const uint16_t* m, const uint16_t* g)
{
    return Stored(gravimund::demosaic::AdaptedDifference(m, mosaicCols, g, planeCols));
}

int BMFarbinterpolationD030::FarbAddition(uint16_t* p, const uint16_t* g)
{
    p[0] = static_cast<uint16_t>(gravimund::demosaic::AddedColour(p[0], g[0], maximum));
    return 1;
}

int BMFarbinterpolationD030::FarbDifferenzKruemmungsreduktion(const uint16_t* p, uint16_t* out, int d1, int d2)
{
    *out = Stored(gravimund::demosaic::ReducedDifference(p, d1, d2));
    return 1;
}

BMFarbinterpolationD030::DifferenceAxis::DifferenceAxis(const uint16_t* p, const uint16_t* g, int o)
    : plus(int64_t{p[o]} - kZero), minus(int64_t{p[-o]} - kZero), greenPlus(std::max<int64_t>(g[o], 1)),
      greenMinus(std::max<int64_t>(g[-o], 1)), stepPlus(Abs(greenPlus - g[0])), stepMinus(Abs(greenMinus - g[0])),
      activity(Abs(greenPlus - greenMinus) + (Abs(greenMinus + greenPlus - 2 * int64_t{g[0]}) >> 1))
{}

// The ratio of difference to green along each axis, each neighbour weighed by the green step to
// the other one, scaled back by the site's green; the axes weighed by each other's activity.
int BMFarbinterpolationD030::FarbDifferenzInterpolation(uint16_t* p, const uint16_t* g, int o1, int o2)
{
    const float* T = reciprocal;
    auto alongAxis = [&](const DifferenceAxis& axis) {
        const float ratioPlus = static_cast<float>(axis.plus) * Reciprocal(T, axis.greenPlus);
        const float ratioMinus = static_cast<float>(axis.minus) * Reciprocal(T, axis.greenMinus);
        const float q =
            axis.stepPlus + axis.stepMinus > 0
                ? (ratioPlus * static_cast<float>(axis.stepMinus) + ratioMinus * static_cast<float>(axis.stepPlus)) *
                      Reciprocal(T, axis.stepPlus + axis.stepMinus)
                : (ratioPlus + ratioMinus) / 2.0f;
        return Truncate(static_cast<float>(g[0]) * q);
    };
    const DifferenceAxis axis1(p, g, o1), axis2(p, g, o2);
    const int64_t a1 = alongAxis(axis1), a2 = alongAxis(axis2);
    const int64_t activities = axis1.activity + axis2.activity;
    const int64_t value =
        activities >= 1
            ? Truncate(static_cast<float>(a1 * axis2.activity + axis1.activity * a2) * Reciprocal(T, activities))
            : (a1 + a2) >> 1;
    *p = Stored(value);
    return 1;
}
