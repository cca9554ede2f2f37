/*
 * Runs the inherited green part, then turns the red and blue planes into stored differences to
 * green, interpolates these to every position and adds green back. The difference steps work in
 * place in the two output planes, so their order is fixed: adaptation, curvature reduction,
 * interpolation, addition. Each step exists cell by cell through virtual methods and, where a row
 * form is set, as a function over a whole row of cells. Row steps can be gathered into one
 * wavefront, and whoever opens it closes it. The announced step count must match the steps that
 * actually run.
 */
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

// The cast keeps the low 16 bits, so -5 becomes 16378 while -16384 wraps to 65535.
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
    // One repetition adds two interpolation steps to the run.
    smoothingPasses = 1;
}

int BMFarbinterpolationD030::Interpolate(CBereich_Offset* newRegion, CI2Matrix* newMosaic, CI2Matrix* newRed,
                                         CI2Matrix* newGreen, CI2Matrix* newBlue)
{
    const int init = BeginRun(newRegion, newMosaic, newRed, newGreen, newBlue);
    if (init != 0)
        return init;
    // Built only after BeginRun has succeeded and before the first step, so that the work planes
    // are released on every later way out, an exception included.
    const WorkPlaneRelease release(*this);
    // The green part accounts for PassesRun() + 3 steps. Adaptation, reduction, the two fixed
    // interpolation steps and the addition make up the other 5, and each repetition adds 2.
    // PredictedSteps uses the same sum, so change both together.
    stepCount = PassesRun() + 8 + 2 * Repetitions();
    // With a row form for every step the whole run is one wavefront.
    const bool wavefront = EveryStepHasRowForm() && BeginWavefront();
    RunIteratedGreen();
    RunDifferenceSteps();
    // Nothing runs after the whole run's wavefront: it may stop where another run goes on.
    if (wavefront)
        EndWavefront(rowStop);
    return 0;
}

bool BMFarbinterpolationD030::EveryStepHasRowForm() const
{
    const RowForms& rows = ApplyingRowForms();
    return rows.directionalGreen != nullptr && rows.pairedFirstForm != nullptr && rows.weighedGreen != nullptr &&
           rows.refinedGreen != nullptr && rows.differenceAdaptation != nullptr && rows.curvatureReduction != nullptr &&
           rows.differenceInterpolation != nullptr && rows.colourAddition != nullptr;
}

void BMFarbinterpolationD030::RunDifferenceSteps()
{
    // A row form replaces the virtual method of its step, which is then not called at all; both
    // must compute the same values. With all four forms the steps share one wavefront, otherwise
    // each step picks its own way below.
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
                      // The raw difference of the red site goes into the slot to its right, not
                      // onto the site itself. The reduction can then read unreduced neighbours
                      // while it writes the sites. The first interpolation at the green positions
                      // later overwrites these slots.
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
                       // The slot right of the blue site belongs to the next cell's green position
                       // in the lower row, so it too is free until the green positions are
                       // interpolated.
                       blueGroup.p11[1] =
                           static_cast<uint16_t>(FarbDifferenzAnpassung(mosaicCell + mosaicCols + 1, greenGroup.p11));
                   },
                   [this] { UpdatePointerBayerzelle4(); }, [this] { UpdatePointerZeilenende4(); });
    }
    EndStep("FarbDifferenzAnpassung...");

    if (rows.curvatureReduction != nullptr) {
        VisitRows([this] { InitPointerBereich4(); }, [this] { UpdatePointerUndWerteZeilenanfang4(); },
                  [this, &rows] {
                      // Neighbouring raw differences of one colour lie 2 columns and planeCols2
                      // apart. Source and target slots never coincide, so the order of the cells
                      // does not affect the result.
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

    // One list drives the cell path and the row path, which keeps their targets, axes and order
    // identical.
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
                      // A row of cells covers two plane rows of 2 * cellCols samples each; with 3
                      // cells that is columns 0 to 5 of both rows.
                      for (std::ptrdiff_t at : {std::ptrdiff_t{0}, std::ptrdiff_t{planeCols}}) {
                          rows.colourAddition(redGroup.p00 + at, greenGroup.p00 + at, 2 * cellCols, maximum);
                          rows.colourAddition(blueGroup.p00 + at, greenGroup.p00 + at, 2 * cellCols, maximum);
                      }
                  },
                  [this] { UpdatePointerZeilenende5(); });
    } else {
        VisitCells([this] { InitPointerBereich5(); }, [this] { UpdatePointerUndWerteZeilenanfang5(); },
                   [this] {
                       // This must run exactly once per position: afterwards the slot holds a
                       // colour, and a second pass would take that colour for a stored difference.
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
        // Row 1 and column 0 give the offset planeCols, the green position below the red site.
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
    // The green positions need both differences at the red and blue sites around them, which the
    // diagonal step has just completed. Every step reads only positions that it does not write
    // itself, so working in place is independent of the cell order.
    steps.push_back(bothPlanes("FarbDifferenzInterpolation Gruen...", 0, 1, 1, 0));
    // Each repetition renews the sites from the green positions, the measured ones included, and
    // then the green positions from the sites. Two repetitions give 2 + 2 * 2 = 6 interpolation
    // steps in all.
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
                       // The target offset applies equally to the green plane and the output
                       // planes, as they share planeCols.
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
    // True only if this call opened the wavefront. Within the one opened by Interpolate the steps
    // merely join it, and may run after this method has returned. The step lambdas therefore copy
    // pointers, sizes and the interpolation step instead of referring to locals or to the caller's
    // list.
    const bool wavefront = BeginWavefront();
    const RowForms& forms = ApplyingRowForms();
    uint16_t* const r = red->data;
    uint16_t* const g = green->data;
    uint16_t* const b = blue->data;
    const std::ptrdiff_t ps = planeCols, ms = mosaicCols, cellRight = ps + 1;
    // Each step placed as the step would place it; its row i of cells starts 2i plane (and
    // mosaic) rows below its first cell, where work(at, m, cells) runs it.
    auto place = [&](const char* name, auto work) {
        InitPointerBereich5();
        // The area fields and cellCols are read right after InitPointerBereich5, which sets them
        // for this step; the next step may be placed differently. With planeAreaRow 4,
        // planeAreaCol 6 and 100 plane columns, first is 406 and cell row 3 starts at 1006, that
        // is row 10, column 6.
        const std::ptrdiff_t first = static_cast<std::ptrdiff_t>(planeAreaRow) * ps + planeAreaCol;
        const std::ptrdiff_t mosaicFirst = static_cast<std::ptrdiff_t>(areaRow) * ms + areaCol;
        TakeRowStep(PlacedRowStep([work, first, m = mosaic->data, mosaicFirst, ps, ms, cells = cellCols](int i) {
                        work(first + 2 * i * ps, m + mosaicFirst + 2 * i * ms, cells);
                    }),
                    name);
    };
    // The adaptation reads the mosaic and green only and the reduction one cell row around its
    // own, so they lead the wavefront as steps of the same kind; so does the addition at its
    // end, which writes every sample of its rows and reads only those.
    if (formDifferences) {
        place("FarbDifferenzAnpassung...", [form = forms.differenceAdaptation, r, g, b, ps, ms,
                                            cellRight](std::ptrdiff_t at, const uint16_t* m, int cells) {
            // The output offsets match the cell path: the raw difference lands one slot right of
            // its site, and the reduction below moves it onto the site.
            form(m, ms, g + at, ps, cells, r + at + 1);
            form(m + ms + 1, ms, g + at + cellRight, ps, cells, b + at + cellRight + 1);
        });
        place("FarbDifferenzKruemmungsreduktion...",
              [form = forms.curvatureReduction, r, b, d2 = std::ptrdiff_t{planeCols2},
               cellRight](std::ptrdiff_t at, const uint16_t*, int cells) {
                  form(r + at + 1, d2, cells, r + at);
                  form(b + at + cellRight + 1, d2, cells, b + at + cellRight);
              });
    }
    for (const InterpolationStep& interpolation : steps) {
        place(interpolation.name, [form = forms.differenceInterpolation, interpolation, r, g,
                                   b](std::ptrdiff_t at, const uint16_t*, int cells) {
            for (const Target& target : interpolation.targets) {
                const std::ptrdiff_t to = at + target.at;
                // A target for both planes passes red first and blue second. A target for one
                // plane passes that plane first and null as the second.
                form((target.red ? r : b) + to, target.red && target.blue ? b + to : nullptr, g + to, cells,
                     interpolation.o1, interpolation.o2);
            }
        });
    }
    if (addColour) {
        place("FarbAddition...",
              [form = forms.colourAddition, r, g, b, ps, top = maximum](std::ptrdiff_t at, const uint16_t*, int cells) {
                  for (const std::ptrdiff_t row : {at, at + ps}) {
                      form(r + row, g + row, 2 * cells, top);
                      form(b + row, g + row, 2 * cells, top);
                  }
              });
    }
    if (wavefront)
        EndWavefront();
}

int BMFarbinterpolationD030::PredictedSteps()
{
    // Caps the member itself, so asking for the border or the message count already changes the
    // setting. A negative value stays, and Repetitions counts it as 0.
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
    // The mosaic pointer does not follow along the row here, so the cell work of set 5 must not
    // read mosaicCell.
    AdvanceSetCell(kOutputSet);
    return 1;
}
int BMFarbinterpolationD030::UpdatePointerZeilenende5()
{
    return UpdatePointerZeilenende4();
}

int BMFarbinterpolationD030::FarbDifferenzAnpassung(const uint16_t* m, const uint16_t* g)
{
    // Mosaic and green plane have their own row lengths, hence the two strides.
    return Stored(gravimund::demosaic::AdaptedDifference(m, mosaicCols, g, planeCols));
}

int BMFarbinterpolationD030::FarbAddition(uint16_t* p, const uint16_t* g)
{
    // A stored 16378 stands for -5, so over a green of 100 it becomes 95.
    p[0] = static_cast<uint16_t>(gravimund::demosaic::AddedColour(p[0], g[0], maximum));
    return 1;
}

int BMFarbinterpolationD030::FarbDifferenzKruemmungsreduktion(const uint16_t* p, uint16_t* out, int d1, int d2)
{
    *out = Stored(gravimund::demosaic::ReducedDifference(p, d1, d2));
    return 1;
}

// The initialisers build on each other and rely on the declaration order of the members: greens
// before steps, steps before activity. The floor of 1 keeps the greens usable as divisors. Greens
// of 90, 100 and 120 along the axis give stepPlus 20, stepMinus 10 and activity 30 + (10 >> 1) =
// 35.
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
        // With those greens and differences of 24 on the plus side and 9 on the minus side, the
        // ratios are 0.2 and 0.1. Then q is (0.2 * 10 + 0.1 * 20) / 30, about 0.133, and the axis
        // yields 13. The neighbour closer to the site in green counts more. If both steps are 0
        // there is nothing to weigh by, and the plain mean avoids a division by 0.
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
    // The crosswise weights favour the calmer axis: 13 with activity 35 and 20 with activity 5
    // give (13 * 5 + 35 * 20) / 40, cut to 19. When both activities are 0 the two estimates are
    // averaged, and the shift rounds down, so 4 and 7 give 5 but -4 and -7 give -6. The old
    // content of the target slot is never read.
    const int64_t activities = axis1.activity + axis2.activity;
    const int64_t value =
        activities >= 1
            ? Truncate(static_cast<float>(a1 * axis2.activity + axis1.activity * a2) * Reciprocal(T, activities))
            : (a1 + a2) >> 1;
    *p = Stored(value);
    return 1;
}
